/*
 * Walks a string of mixed character codes, in which a three-byte escape (marker, new code,
 * previous code) stands where the code changes. The iterator holds position, width, code and value
 * together; Next and Prev update them by reading escapes forward or backward, and spans and edits
 * are built on those moves. It has two end states, before the first character (position -1) and
 * after the last (position at the length), and later moves depend on which one holds. When
 * something else edits the string, the iterator is stale until Resync. The splitter adds a
 * separator and a field number to this walk.
 */
#include "foundation/string_iter.h"

#include <vector>

namespace {
// The high byte is stored first, so 0x8140 with width 2 becomes 0x81, 0x40.
void EncodeUnit(uint8_t* out, uint32_t value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<uint8_t>(value);
    value >>= 8;
  }
}
}  // namespace

// --- state ---

int32_t ZStrIter::Len() const { return string && string->Buffer() ? string->Length() : 0; }

// Only the marker byte is tested, so pos has to be a unit boundary. When this holds, pos + 1 is
// the new code and pos + 2 the old one.
bool ZStrIter::EscapeAt(int32_t pos) const {
  return pos >= 0 && pos + 3 <= Len() && string->Buffer()[pos] == kEscape;
}

// The mirror test for walking backward: pos is the offset just behind the escape, and pos - 1 then
// holds the code in force before it.
bool ZStrIter::EscapeEndsAt(int32_t pos) const {
  return pos >= 3 && pos <= Len() && string->Buffer()[pos - 3] == kEscape;
}

// The index becomes the character count plus one, so Prev from here lands on the count. ANSI with
// width 1 suits that step because text ending in another code is followed by a closing escape,
// from which Prev takes the real code.
void ZStrIter::SetEndAfter() {
  int32_t n = Len();
  if (n == 0) {
    SetEndBefore();
    return;
  }
  position = n;
  index = string->CharCount() + 1;
  value = 0;
  code = kCodeAnsi;
  width = 1;
  flags |= kIterAtEnd;
}

// Position -1 tells this end from the other one: Next restarts from here with the start code, and
// inserts take it as the place before the first character.
void ZStrIter::SetEndBefore() {
  position = -1;
  index = 0;
  value = 0;
  code = kCodeAnsi;
  width = 1;
  flags |= kIterAtEnd;
}

// A unit that would run past the buffer ends the walk instead of being read in part. Clearing the
// end flag here lets Resync revive an iterator that stood after the last character before text was
// appended.
void ZStrIter::ReadValue() {
  if (position < 0 || position + width > Len()) {
    SetEndAfter();
    return;
  }
  value = string->ReadUnit(width, position + 1);
  flags &= static_cast<uint16_t>(~kIterAtEnd);
}

void ZStrIter::Init(ZStr& s) {
  string = &s;
  startCode = kCodeAnsi;
  endCode = kCodeAnsi;
  Begin(false);
}

void ZStrIter::InitReadOnly(const ZStr& s) {
  // The read-only flag keeps every editing operation away from the string.
  string = const_cast<ZStr*>(&s);
  startCode = kCodeAnsi;
  endCode = kCodeAnsi;
  Begin(true);
}

// Only the starting point and the two codes come from the range. Its byte count is not kept, so
// the walk goes on past the range to the end of the string.
void ZStrIter::InitFromRange(const ZStrRange& range) {
  string = const_cast<ZStr*>(range.string);
  startCode = range.beginCode;
  endCode = range.endCode;
  flags = 0;
  if (!string || range.IsRaw() || range.charCount <= 0 || range.offset < 0 ||
      range.offset >= Len()) {
    SetEnd(0);
    return;
  }
  position = range.offset;
  index = range.first;
  code = range.beginCode;
  width = GetCharsetWidth(code);
  ReadValue();
}

void ZStrIter::Begin(bool readOnly) {
  flags = readOnly ? kIterReadOnly : 0;
  First(false);
}

ZStrIter ZStrIter::Clone() const {
  ZStrIter copy = *this;
  copy.Resync();
  return copy;
}

void ZStrIter::Assign(const ZStrIter& other) {
  *this = other;
  Resync();
}

// Rebuilds code, width and value from the position. Escapes there are taken and a markup run is
// skipped, so the iterator lands on a readable character or at an end. The index is corrected only
// at the ends, so code that shifts the position must adjust it itself.
void ZStrIter::Resync() {
  int32_t n = Len();
  if (n == 0) {
    SetEndBefore();
    return;
  }
  if (position < 0) {
    if (flags & kIterAtEnd) {
      SetEndBefore();
      return;
    }
    position = 0;
  }
  if (position >= n) {
    SetEndAfter();
    return;
  }
  if (TakeEscapes()) flags |= kIterCrossedEscape;
  if (position >= n) {
    SetEndAfter();
    return;
  }
  if (code == kCodeMarkup) {
    SkipCommandForward();
    return;
  }
  ReadValue();
}

bool ZStrIter::TakeEscapes() {
  bool crossed = false;
  // Several escapes can stand in a row; the last one decides code and width.
  while (EscapeAt(position)) {
    code = string->Buffer()[position + 1];
    width = GetCharsetWidth(code);
    position += 3;
    crossed = true;
  }
  return crossed;
}

void ZStrIter::SetEnd(int after) {
  if (after) {
    SetEndAfter();
  } else {
    SetEndBefore();
  }
}

ZCodedChar ZStrIter::GetChar() const {
  if (flags & kIterAtEnd) return {0, kCodeAnsi};
  return {value, code};
}

ZCodedChar ZStrIter::PeekNext() const {
  ZStrIter copy = *this;
  copy.Next(false);
  return copy.GetChar();
}

// Gives the code that text inserted before the current character would continue. Right behind an
// escape this is the escape's old code, not the code of the current character.
uint8_t ZStrIter::CodeBefore() const {
  if (position >= 0 && EscapeEndsAt(position)) return string->Buffer()[position - 1];
  return code;
}

// --- moving ---

void ZStrIter::First(bool skip) {
  // Position -1 with width 1 makes Next land on byte 0 whatever the start code is; Next sets the
  // real width after that step.
  code = startCode;
  width = 1;
  position = -1;
  index = 0;
  flags &= static_cast<uint16_t>(~kIterAtEnd);
  Next(skip);
}

void ZStrIter::ToStart() {
  if (Len() == 0) {
    SetEndBefore();
    return;
  }
  position = 0;
  index = 1;
  code = startCode;
  width = GetCharsetWidth(code);
  // A leading escape is taken: read as a character, its bytes would derail every later step.
  TakeEscapes();
  if (position >= Len()) {
    SetEndAfter();
    return;
  }
  ReadValue();
}

// Starts one past the end with the end code, then steps back over a closing escape and trailing
// markup. With five characters the index goes from 6 to 5.
void ZStrIter::Last() {
  int32_t n = Len();
  if (n == 0) {
    SetEndBefore();
    return;
  }
  position = n;
  index = string->CharCount() + 1;
  code = endCode;
  width = GetCharsetWidth(code);
  flags &= static_cast<uint16_t>(~kIterAtEnd);
  Prev(true);
}

void ZStrIter::Next(bool skip) {
  flags &= static_cast<uint16_t>(~kIterCrossedEscape);
  int32_t n = Len();
  if (n == 0) {
    SetEndBefore();
    return;
  }
  if ((flags & kIterAtEnd) && position >= n) return;  // already past the last
  bool fromStart = position < 0;
  if ((flags & kIterAtEnd) && fromStart) {
    // From before the first: as First, with the start code.
    code = startCode;
    width = 1;
    index = 0;
  }
  position += width;
  if (fromStart) width = GetCharsetWidth(code);
  // The test looks at the code being left, so entering a markup run raises the index and leaving
  // it does not. For A, a command and B, the indexes are 1, 2 and 2.
  if (code != kCodeMarkup) ++index;
  if (position >= n) {
    SetEndAfter();
    return;
  }
  if (TakeEscapes()) flags |= kIterCrossedEscape;
  if (position >= n) {
    SetEndAfter();
    return;
  }
  if (code == kCodeMarkup && skip) {
    SkipCommandForward();
    return;
  }
  ReadValue();
}

void ZStrIter::Prev(bool skip) {
  flags &= static_cast<uint16_t>(~kIterCrossedEscape);
  if (Len() == 0 || position < 0) {
    SetEndBefore();
    return;
  }
  if (position > Len()) position = Len();
  // The unit before an escape has its own width, known only from the escape's last byte. With A at
  // 0, an escape at 1 to 3 and a two-byte unit at 4, start becomes 1, the width 1 and the position
  // 0. Subtracting the current width instead would land at 2, inside the escape.
  if (EscapeEndsAt(position)) {
    if (code != kCodeMarkup) --index;
    int32_t start = position - 3;
    code = string->Buffer()[position - 1];
    while (EscapeEndsAt(start)) {
      code = string->Buffer()[start - 1];
      start -= 3;
    }
    width = GetCharsetWidth(code);
    position = start - width;
    flags |= kIterCrossedEscape;
    if (position < 0) {
      SetEndBefore();
      return;
    }
    if (code == kCodeMarkup && skip) {
      SkipCommandBackward();
      return;
    }
    ReadValue();
    return;
  }
  position -= width;
  if (code != kCodeMarkup) --index;
  if (position < 0) {
    SetEndBefore();
    return;
  }
  if (code == kCodeMarkup && skip) {
    SkipCommandBackward();
    return;
  }
  ReadValue();
}

// Scans byte by byte for an escape that leads out of markup. The index is not touched, because
// Next has already counted the step. Without such an escape the markup runs to the end of the
// string, and the iterator ends there too.
void ZStrIter::SkipCommandForward() {
  int32_t n = Len();
  const uint8_t* b = string ? string->Buffer() : nullptr;
  int32_t pos = position;
  while (b && pos < n) {
    if (EscapeAt(pos) && b[pos + 1] != kCodeMarkup) {
      code = b[pos + 1];
      width = GetCharsetWidth(code);
      position = pos + 3;
      flags |= kIterCrossedEscape;
      TakeEscapes();
      if (position >= n) {
        SetEndAfter();
        return;
      }
      // Stacked escapes may lead straight back into markup; the search then goes on from there.
      if (code == kCodeMarkup) {
        pos = position;
        continue;
      }
      ReadValue();
      return;
    }
    ++pos;
  }
  SetEndAfter();
}

// The escape's last byte gives the code in force before the markup began, and with it the width of
// the unit to land on. Markup that opens the string leaves no such unit, so the walk ends before
// the first character.
void ZStrIter::SkipCommandBackward() {
  const uint8_t* b = string ? string->Buffer() : nullptr;
  int32_t pos = position;
  while (b && pos >= 0) {
    // An escape that ends right before pos and leads out of a code other than 0xFF.
    if (EscapeEndsAt(pos) && b[pos - 1] != kCodeMarkup) {
      int32_t start = pos - 3;
      code = b[pos - 1];
      width = GetCharsetWidth(code);
      position = start - width;
      flags |= kIterCrossedEscape;
      if (position < 0) {
        SetEndBefore();
        return;
      }
      ReadValue();
      return;
    }
    --pos;
  }
  SetEndBefore();
}

// Unlike Next, this counts the step whatever the code is. The splitter leaves a separator with it;
// if that was the last character, the iterator ends after the string, which Current reads as an
// empty last field.
void ZStrIter::StepRaw() {
  position += width;
  ++index;
  if (position >= Len()) {
    SetEndAfter();
    return;
  }
  // The byte after the unit may start an escape; take it so the iterator stands on a unit.
  Resync();
}

// Positive n counts from the first character and negative n from the last, so -1 is the last one.
// The result is the index reached, or 0 when n names no character. The walk goes character by
// character, so a far target costs more.
int32_t ZStrIter::Seek(int32_t n) {
  int32_t count = string ? string->CharCount() : 0;
  if (n == 0) {
    SetEndBefore();
    return 0;
  }
  if (n > count) {
    Last();
    Next(true);
    SetEndAfter();
    return 0;
  }
  if (n > 0) {
    First(true);
    while (!AtEnd() && index < n) Next(true);
    return AtEnd() ? 0 : index;
  }
  // Too far back parks on the first character but still returns 0.
  if (-n > count) {
    First(true);
    return 0;
  }
  Last();
  // With five characters and n = -2 the target index is 4.
  int32_t target = n + count + 1;
  while (!AtEnd() && index > target) Prev(true);
  return AtEnd() ? 0 : index;
}

// Only characters landed on are counted; a step that runs into an end is not, though the iterator
// stays at that end.
int32_t ZStrIter::Move(int32_t n) {
  Resync();
  int32_t steps = 0;
  while (n > 0 && !AtEnd()) {
    Next(true);
    if (AtEnd()) break;
    ++steps;
    --n;
  }
  while (n < 0 && !AtEnd()) {
    Prev(true);
    if (AtEnd()) break;
    ++steps;
    ++n;
  }
  return steps;
}

// The current character is tested first, so a caller wanting the next hit must step off the last
// one. A nonzero skip inverts the test and finds the first character that differs. On success the
// iterator stays on the hit, on failure it returns to where it was.
int32_t ZStrIter::FindChar(uint32_t v, uint8_t c, int direction, int skip) {
  ZStrIter saved = *this;
  while (!AtEnd()) {
    bool equal = value == v && code == c;
    if (equal != (skip != 0)) return index;
    if (direction == 1) {
      Next(true);
    } else {
      Prev(true);
    }
  }
  *this = saved;
  return 0;
}

// --- ranges ---

namespace {
// The range from one iterator's character through another's (same string, from before last).
ZStrRange RangeThrough(const ZStrIter& from, const ZStrIter& last, int32_t chars) {
  ZStrRange r;
  r.string = from.string;
  r.first = from.index;
  r.offset = from.position;
  r.beginCode = from.code;
  r.endCode = last.code;
  // Stepping a copy finds where the following unit starts. If the last unit is at 0 with width 1
  // and the next, behind an escape, at 4, the end is first 4 and the loop below brings it back to
  // 1.
  ZStrIter after = last;
  after.Next(false);
  int32_t end = after.AtEnd() ? from.string->Length() : after.position;
  // An escape right before the end point belongs to what follows (or is the closing escape).
  const uint8_t* b = from.string->Buffer();
  while (end - 3 >= last.position + last.width && b[end - 3] == kEscape) end -= 3;
  r.byteCount = end - from.position;
  r.charCount = chars;
  return r;
}
}  // namespace

ZStrRange ZStrIter::Span(int32_t n) const {
  if (n == 0 || AtEnd() || !string) return ZStrRange();
  // A negative n takes characters ending with the current one: -3 walks back two, then spans three
  // forward. Each step is tried on a copy, because running into an end would lose the last good
  // position.
  if (n < 0) {
    ZStrIter start = *this;
    int32_t taken = 1;
    while (taken < -n) {
      ZStrIter back = start;
      back.Prev(true);
      if (back.AtEnd()) break;
      start = back;
      ++taken;
    }
    return start.Span(taken);
  }
  ZStrIter last = *this;
  // Markup is not part of the character count, so a span that starts on it counts from 0 although
  // it uses up a step.
  int32_t taken = code == kCodeMarkup ? 0 : 1;
  int32_t steps = 1;
  while (steps < n) {
    ZStrIter next = last;
    next.Next(true);
    if (next.AtEnd()) break;
    last = next;
    ++steps;
    ++taken;
  }
  return RangeThrough(*this, last, taken);
}

// Flag 1 spans from the current character to the end, another value from the start through the
// current character. Before the first character, flag 1 yields the whole string and the other form
// nothing; after the last it is the other way round.
ZStrRange ZStrIter::SpanRest(int flag) const {
  ZStrRange r;
  if (!string || Len() == 0) return r;
  if (flag == 1) {
    if (AtEnd()) {
      if (position < 0) return string->WholeRange();
      r.string = string;
      r.first = index;
      r.offset = Len();
      return r;
    }
    r.string = string;
    r.first = index;
    r.offset = position;
    r.beginCode = code;
    // The bytes run through the closing escape, so the range ends in ANSI whatever the last
    // character's code is. At index 3 of 5 the count is 3.
    r.endCode = kCodeAnsi;
    r.byteCount = Len() - position;
    r.charCount = string->CharCount() - index + 1;
    if (r.charCount < 0) r.charCount = 0;
    return r;
  }
  if (AtEnd()) {
    if (position < 0) return r;
    return string->WholeRange();
  }
  ZStrView whole = string->GetView();
  r.string = string;
  r.first = 1;
  r.offset = static_cast<int32_t>(whole.bytes - string->Buffer());
  r.beginCode = static_cast<uint8_t>(whole.beginCode);
  r.endCode = code;
  r.byteCount = position + width - r.offset;
  r.charCount = index;
  return r;
}

// Both iterators must stand on characters of the same string object, in either order. Both ends
// are included, so indexes 2 and 4 give three characters.
ZStrRange ZStrIter::SpanTo(const ZStrIter& other) const {
  if (!string || string != other.string || AtEnd() || other.AtEnd()) return ZStrRange();
  const ZStrIter& a = position <= other.position ? *this : other;
  const ZStrIter& b = position <= other.position ? other : *this;
  int32_t chars = b.index - a.index + (b.code == kCodeMarkup ? 0 : 1);
  return RangeThrough(a, b, chars < 0 ? 0 : chars);
}

// --- editing ---

namespace {
// After inserted bytes ending before 1-based byte pos: the code there must change from `after`
// (the last inserted code) to `current` (the code of the character that follows).
void FixSeamAfter(ZStr& s, int32_t pos, uint8_t current, uint8_t after) {
  const uint8_t* b = s.Buffer();
  bool escapeThere = b && pos + 2 <= s.Length() && b[pos - 1] == kEscape;
  // An escape already here still names the code that used to precede it. It is dropped when both
  // sides now agree and rewritten when they do not.
  if (escapeThere) {
    if (current == after) {
      s.DeleteBytes(pos, 3);
    } else {
      s.SetEscapeAt(pos, current, after);
    }
  } else if (current != after) {
    s.SetEscapeAt(pos, current, after);
  }
}
}  // namespace

// Inserts before the current character and stays on that character, its index raised by one. After
// the last character, or in an empty string, the unit is appended instead and the result is 0, so
// 0 alone does not mean that nothing was added.
int32_t ZStrIter::InsertChar(uint32_t v, uint8_t c) {
  if ((flags & kIterReadOnly) || !string || string->IsReadOnly() || v == 0) return 0;
  if (!NormalizeStoredUnit(&v, &c)) return 0;
  int w = GetCharsetWidth(c);
  if (AtEnd()) {
    if (position < 0 && Len() > 0) {
      First(false);
    } else {
      string->PutChar(v, c, 1);
      SetEndAfter();
      return 0;
    }
  }
  // The 6 covers two escapes of three bytes, one on each side of the unit. Asking for all of it
  // first means a refusal comes before any byte has changed.
  if (string->MakeRoom(w + 6) < w + 6) return 0;
  uint8_t unit[4];
  EncodeUnit(unit, v, w);
  // The unit goes in ahead of an escape that precedes the current character, where the earlier
  // code still holds. With A at 0, an escape at 1 to 3 and a two-byte unit at 4, an ANSI letter
  // goes in at 1-based byte 2 and needs no escape of its own.
  int32_t ins = (EscapeEndsAt(position) ? position - 3 : position) + 1;
  uint8_t before = CodeBefore();
  if (c != before) {
    string->SetEscapeAt(ins, c, before);
    ins += 3;
  }
  string->InsertBytes(ins, w, unit);
  string->SetCharCount(string->CharCount() + (c == kCodeMarkup ? 0 : 1));
  FixSeamAfter(*string, ins + w, code, c);
  if (c != kCodeMarkup) ++index;
  // This is just behind the new unit, where an escape may stand; Resync takes it and rereads the
  // character that was current before.
  position = ins - 1 + w;
  flags &= static_cast<uint16_t>(~kIterAtEnd);
  Resync();
  return w;
}

int32_t ZStrIter::InsertText(const ZStr& text) {
  if ((flags & kIterReadOnly) || !string || string->IsReadOnly() || text.IsEmpty()) return 0;
  ZStr copy;
  const ZStr* src = &text;
  // A string inserted into itself is copied first, since its bytes would move while they are being
  // read.
  if (src == string) {
    copy = text;
    src = &copy;
  }
  ZStrView v = src->GetView();
  if (v.byteCount <= 0) return 0;
  if (AtEnd()) {
    if (position < 0 && Len() > 0) {
      First(false);
    } else {
      string->PutView(v, 1);
      SetEndAfter();
      return 0;
    }
  }
  if (string->MakeRoom(v.byteCount + 6) < v.byteCount + 6) return 0;
  // The text may change code inside, so the seam in front uses its first code and the seam behind
  // its last.
  auto begin = static_cast<uint8_t>(v.beginCode);
  auto end = static_cast<uint8_t>(v.endCode);
  int32_t ins = (EscapeEndsAt(position) ? position - 3 : position) + 1;
  uint8_t before = CodeBefore();
  if (begin != before) {
    string->SetEscapeAt(ins, begin, before);
    ins += 3;
  }
  string->InsertBytes(ins, v.byteCount, v.bytes);
  string->SetCharCount(string->CharCount() + v.charCount);
  FixSeamAfter(*string, ins + v.byteCount, code, end);
  index += v.charCount;
  position = ins - 1 + v.byteCount;
  flags &= static_cast<uint16_t>(~kIterAtEnd);
  Resync();
  return v.charCount;
}

// Removes up to n characters from the current one on, or all that follow when n is negative.
// Markup passed on the way goes too but is not counted.
int32_t ZStrIter::Delete(int32_t n) {
  if ((flags & kIterReadOnly) || !string || string->IsReadOnly() || AtEnd() || n == 0) return 0;
  int32_t first = EscapeEndsAt(position) ? position - 3 : position;  // 0-based
  uint8_t previous = CodeBefore();
  if (first == 0) previous = kCodeAnsi;
  int32_t oldIndex = index;
  ZStrIter cursor = *this;
  int32_t removed = 0;
  while (!cursor.AtEnd() && (n < 0 || removed < n)) {
    if (cursor.code != kCodeMarkup) ++removed;
    cursor.Next(false);
  }
  // The cut runs from before the current character's escape to behind the next one's, so at most
  // one escape is written back. For A, an escape, a two-byte unit at 4, an escape and B at 9,
  // first is 1 and stop is 9; both sides are ANSI, so AB remains without an escape.
  int32_t stop = cursor.AtEnd() ? Len() : cursor.position;
  // The end counts as ANSI, so cutting the tail of a run in another code puts its closing escape
  // back.
  uint8_t now = cursor.AtEnd() ? static_cast<uint8_t>(kCodeAnsi) : cursor.code;
  // Escapes right before the stop point are removed too; the seam is rewritten below.
  string->DeleteBytes(first + 1, stop - first);
  string->SetCharCount(string->CharCount() - removed);
  if (now != previous) string->SetEscapeAt(first + 1, now, previous);
  index = oldIndex;
  position = first;
  code = previous;
  width = GetCharsetWidth(previous);
  if (position >= Len()) {
    SetEndAfter();
    return removed;
  }
  Resync();
  index = oldIndex;
  return removed;
}

int32_t ZStrIter::DeleteRest() {
  if (AtEnd()) return 0;
  return Delete(-1);
}

// --- splitter ---

void ZStrSplitter::Init(const ZStr& s, uint32_t separator, uint8_t code_) {
  // Only a pointer to s is kept, so s has to outlive the splitter.
  InitReadOnly(s);
  separatorValue = separator;
  separatorCode = code_;
  // First has to come before Next; otherwise the count starts from 0 and lags one behind the
  // field.
  field = 0;
}

void ZStrSplitter::First() {
  ZStrIter::First(true);
  flags &= static_cast<uint16_t>(~kIterNoField);
  field = 1;
}

// The search includes the current character, so a separator there means an empty field. For a,,b
// the calls after First land on the second comma as field 2 and on b as field 3. A trailing
// separator still opens one more, empty field.
bool ZStrSplitter::Next() {
  Resync();
  ZStrIter saved = *this;
  if (FindChar(separatorValue, separatorCode, 1, 0) != 0) {
    StepRaw();
    ++field;
    flags &= static_cast<uint16_t>(~kIterNoField);
    return true;
  }
  static_cast<ZStrIter&>(*this) = saved;
  flags |= kIterNoField;
  return false;
}

// Works from anywhere inside a field: it looks back for the separator that opens the field and
// leaves the iterator on the field's first character. For an empty field it returns an empty range
// without that move.
ZStrRange ZStrSplitter::Current() {
  Resync();
  if (!AtEnd() && value == separatorValue && code == separatorCode) return ZStrRange();
  ZStrIter start = *this;
  bool atEndAfter = start.AtEnd() && start.position >= 0;
  if (atEndAfter) {
    // An empty last field after a trailing separator, or the end of the only field.
    ZStrIter back = start;
    back.Prev(true);
    if (!back.AtEnd() && back.value == separatorValue && back.code == separatorCode) {
      return ZStrRange();
    }
    start = back;
  }
  if (start.AtEnd()) return ZStrRange();
  ZStrIter back = start;
  if (back.FindChar(separatorValue, separatorCode, -1, 0) != 0) {
    back.StepRaw();
    start = back;
  } else {
    start.First(true);
    field = 1;
  }
  ZStrIter end = start;
  ZStrRange r;
  if (end.FindChar(separatorValue, separatorCode, 1, 0) != 0) {
    ZStrIter last = end;
    last.Prev(true);
    r = start.SpanTo(last);
  } else {
    r = start.SpanRest(1);
  }
  uint16_t keep = flags & (kIterReadOnly | kIterNoField);
  static_cast<ZStrIter&>(*this) = start;
  flags = static_cast<uint16_t>((flags & ~(kIterReadOnly | kIterNoField)) | keep);
  return r;
}

// The result is the number of separators plus one, so an empty string has one field. Separators up
// to 31 are counted as raw bytes, higher ones as characters of the given code.
int32_t ZStrSplitter::Count() const {
  if (!string || string->IsEmpty()) return 1;
  if (separatorValue > 31) return string->CountChar(separatorValue, separatorCode) + 1;
  int32_t n = 0;
  const uint8_t* b = string->Buffer();
  for (int32_t i = 0; i < string->Length(); ++i) {
    if (b[i] == separatorValue) ++n;
  }
  return n + 1;
}

// With fewer than n fields this stops on the last one; GetField notices by comparing the number.
void ZStrSplitter::SeekField(int32_t n) {
  First();
  while (field < n && Next()) {
  }
}

ZStrRange ZStrSplitter::GetField(int32_t n) {
  if (n <= 0) return ZStrRange();
  SeekField(n);
  if (field != n) return ZStrRange();
  return Current();
}

// --- command-line tokens ---

void SplitQuoted(const ZStr& source, ZStr& out, const ZStr& separators) {
  // The output is cleared before the source is read, so the two must be different strings.
  out.Clear();
  ZStrIter it;
  it.InitReadOnly(source);
  bool firstToken = true;
  auto isSeparator = [&](const ZCodedChar& c) { return separators.FindChar(c.value, c.code) != 0; };
  auto isSpace = [](const ZCodedChar& c) { return c.code == kCodeAnsi && c.value == ' '; };
  while (true) {
    while (!it.AtEnd() && isSpace(it.GetChar())) it.Next(true);
    if (it.AtEnd()) break;
    std::vector<ZCodedChar> token;
    ZCodedChar c = it.GetChar();
    if (c.code == kCodeAnsi && (c.value == '"' || c.value == '\'')) {
      uint32_t quote = c.value;
      it.Next(true);
      // The closing quote must be of the kind that opened the token, so an apostrophe inside
      // double quotes is kept. Separators are plain characters here, and an unclosed quote runs to
      // the end.
      while (!it.AtEnd()) {
        ZCodedChar d = it.GetChar();
        it.Next(true);
        if (d.code == kCodeAnsi && d.value == quote) break;
        token.push_back(d);
      }
    } else {
      // One separator ends the token and is used up. With a comma as separator, a,,b gives a, an
      // empty token and b, while a trailing comma adds no token, unlike in the splitter.
      while (!it.AtEnd()) {
        ZCodedChar d = it.GetChar();
        if (isSeparator(d)) {
          it.Next(true);
          break;
        }
        token.push_back(d);
        it.Next(true);
      }
    }
    while (!token.empty() && isSpace(token.back())) token.pop_back();
    // Trailing spaces are gone by now, from quoted tokens as well. An empty token still gets its
    // LF, so later tokens keep their place.
    if (!firstToken) out.AppendChar('\n', kCodeAnsi);
    firstToken = false;
    for (const ZCodedChar& d : token) out.AppendChar(d.value, d.code);
  }
}
