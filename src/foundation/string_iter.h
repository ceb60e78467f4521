// Walking, cutting and editing a ZStr character by character, and the field splitter of the
// description-language parsers and the settings reader.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"

// Flag bits of ZStrIter.
enum : uint16_t {
  kIterReadOnly = 0x01,
  kIterAtEnd = 0x02,         // no current character
  kIterNoField = 0x04,       // splitter: no further field
  kIterCrossedEscape = 0x08, // the last move crossed an escape
};

// A plain record, copied freely. Positions are 0-based byte offsets, indexes 1-based.
struct ZStrIter {
  ZStr* string = nullptr;
  int32_t width = 1;
  int32_t position = -1;
  int32_t index = 0;
  uint32_t value = 0;
  uint8_t code = kCodeAnsi;
  uint16_t flags = kIterAtEnd;
  uint8_t startCode = kCodeAnsi;
  uint8_t endCode = kCodeAnsi;

  void Init(ZStr& s);
  void InitReadOnly(const ZStr& s);
  void InitFromRange(const ZStrRange& range);
  void Begin(bool readOnly);
  ZStrIter Clone() const;
  void Assign(const ZStrIter& other);
  void Resync();
  void SetEnd(int after);
  bool AtEnd() const { return (flags & kIterAtEnd) != 0; }

  ZCodedChar GetChar() const;
  ZCodedChar PeekNext() const;
  uint8_t CodeBefore() const;

  void First(bool skip);
  void ToStart();
  void Last();
  void Next(bool skip);
  void Prev(bool skip);
  void SkipCommandForward();
  void SkipCommandBackward();
  void StepRaw();
  int32_t Seek(int32_t n);
  int32_t Move(int32_t n);
  int32_t FindChar(uint32_t value, uint8_t code, int direction, int skip);

  ZStrRange Span(int32_t n) const;
  ZStrRange SpanRest(int flag) const;
  ZStrRange SpanTo(const ZStrIter& other) const;

  int32_t InsertChar(uint32_t value, uint8_t code);
  int32_t InsertText(const ZStr& text);
  int32_t Delete(int32_t n);
  int32_t DeleteRest();

 private:
  void ReadValue();
  // Takes the escapes at `position`, each setting the code in force; true when there was one.
  bool TakeEscapes();
  void SetEndAfter();
  void SetEndBefore();
  bool EscapeAt(int32_t pos) const;
  bool EscapeEndsAt(int32_t pos) const;
  int32_t Len() const;
};

// A ZStrIter with a separator character and the current field number (1-based).
struct ZStrSplitter : ZStrIter {
  uint32_t separatorValue = ',';
  uint8_t separatorCode = kCodeAnsi;
  int32_t field = 0;

  void Init(const ZStr& s, uint32_t separator, uint8_t code);
  void First();
  bool Next();
  ZStrRange Current();
  int32_t Count() const;
  void SeekField(int32_t n);
  ZStrRange GetField(int32_t n);
  void Assign(const ZStrSplitter& other) { *this = other; }
};

// Quote-aware tokens of a command line: each token appended to out, LF before every token after
// the first; double or single quotes at a token's start run to the matching quote.
void SplitQuoted(const ZStr& source, ZStr& out, const ZStr& separators);
