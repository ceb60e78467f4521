// ZSTR_TEXT, the editor's text file: every row's mixed-charset string exactly as ZStr stores it,
// with the row's own line end. The chart file keeps its comment in this form.
//
//   "$ZORVA/ZSTR_TEXT /002" CR LF     header (the reader takes /001 alike)
//   "$BODY(ZSTR_TEXT)" CR LF          body marker
//   per row: the string bytes, then CR (kind 1), LF (kind 2), CR LF (kind 3) or nothing (0)
//
// The string bytes are the ZStr byte form: units in the width of the code in force, charset
// changes as 3-byte escapes (ESC, new code, previous code), ' ' in force at the start and at the
// end. A line ends only at a CR or LF byte met at a unit boundary of a one-byte run, so the
// writer stores a CR or LF character of a row in its control-charset form: no row can split
// inside a character; an empty row ending in LF right after a row ending in CR carries an escape
// that opens nothing (ESC ' ' ' '), since CR LF would read as one line end. A file that starts
// with neither header is plain text in a given language.
#pragma once

#include <cstdint>

#include "foundation/byte_buffer.h"
#include "foundation/mixed_string.h"
#include "toolkit/edit_rows.h"

inline constexpr char kZStrTextHeader[] = "$ZORVA/ZSTR_TEXT /002";
inline constexpr char kZStrTextHeaderOld[] = "$ZORVA/ZSTR_TEXT /001";
inline constexpr char kZStrTextBody[] = "$BODY(ZSTR_TEXT)";
inline constexpr int kZStrTextHeaderBytes = 21;

// ---- Writing ----

// One row's record: its string bytes, then the line end of the kind.
void AppendZStrTextRecord(const ZStr& text, int endKind, ZMem& out);
// The header line and the body marker line.
void AppendZStrTextHead(ZMem& out);
// The whole file of the rows (every row with its own line end).
void EncodeZStrText(const ZSEditRows& rows, ZMem& out);

// ---- Reading ----

// Receives the rows of a file in order. The text is the sink's to keep (it may be moved from).
class ZTextRowSink {
 public:
  virtual ~ZTextRowSink() = default;
  virtual void AddRow(ZStr& text, int endKind) = 0;
};

struct ZTextFileInfo {
  bool zstrText = false;    // the file had a ZSTR_TEXT header
  int32_t lineCount = 0;    // lines read (0 for a plain file without a line end)
};

// The rows of a file's bytes. ZSTR_TEXT: the lines after the body marker, each decoded from the
// old tagged form first with `convert`, taken as string bytes. Plain text: every line converted
// from `language` (kLang...); a file without any line end is one row with CR LF. Every row's
// text loses its active runs (outside_text.h). A last row without line end comes when the last
// line had one (or there was none), so the rows always end with exactly one last row.
ZTextFileInfo DecodeTextFile(const uint8_t* bytes, int32_t n, int language, bool convert,
                             ZTextRowSink& sink);

// The next line of [*p, end): its bytes and its line-end kind (0 when the bytes ran out).
// `tagged` follows the old tagged widths. False when nothing is left.
struct ZTextLine {
  const uint8_t* bytes = nullptr;
  int32_t length = 0;
  int endKind = kEndNone;
  bool escaped = false;  // an ESC byte came in the line
};
bool NextZStrTextLine(const uint8_t** p, const uint8_t* end, bool tagged, ZTextLine* line);
// The same at every CR, LF or CR LF byte (plain text).
bool NextPlainTextLine(const uint8_t** p, const uint8_t* end, ZTextLine* line);
