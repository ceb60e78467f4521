#include "toolkit/zstr_text.h"

#include <cstring>

#include "foundation/charset.h"
#include "toolkit/outside_text.h"

namespace {

const uint8_t kCrLf[2] = {'\r', '\n'};

void AppendLineEnd(int kind, ZMem& out) {
  if (kind == kEndCr) out.AppendBytes(1, kCrLf);
  else if (kind == kEndLf) out.AppendBytes(1, kCrLf + 1);
  else if (kind == kEndCrLf) out.AppendBytes(2, kCrLf);
}

bool HasLineEndByte(const uint8_t* p, int32_t n) {
  return p && n > 0 && (std::memchr(p, '\r', static_cast<size_t>(n)) || std::memchr(p, '\n', static_cast<size_t>(n)));
}

int UnitWidth(uint8_t code, bool tagged) { return tagged ? TagToCharset(code).width : GetCharsetWidth(code); }

bool IsLine(const ZTextLine& line, const char* text) {
  const auto n = static_cast<int32_t>(std::strlen(text));
  return line.length == n && std::memcmp(line.bytes, text, static_cast<size_t>(n)) == 0;
}

// Takes the line-end bytes at *q (a CR or LF) and gives their kind.
int TakeLineEnd(const uint8_t** q, const uint8_t* end) {
  if (**q == '\n') {
    ++*q;
    return kEndLf;
  }
  ++*q;
  if (*q < end && **q == '\n') {
    ++*q;
    return kEndCrLf;
  }
  return kEndCr;
}

}  // namespace

// ---- Writing ----------------------------------------------------------------------------------

void AppendZStrTextRecord(const ZStr& text, int endKind, ZMem& out) {
  const uint8_t* p = text.Buffer();
  const int32_t n = text.Length();
  if (!HasLineEndByte(p, n)) {
    if (n > 0) out.AppendBytes(n, p);
  } else {
    // A CR or LF unit of a one-byte run goes in its control-charset form, so that the reader
    // does not end the line there.
    uint8_t code = kCodeAnsi;
    int width = 1;
    int32_t copied = 0;
    int32_t pos = 0;
    while (pos < n) {
      if (p[pos] == kEscape && pos + 2 < n) {
        code = p[pos + 1];
        width = GetCharsetWidth(code);
        pos += 3;
        continue;
      }
      if (width == 1 && (p[pos] == '\r' || p[pos] == '\n')) {
        out.AppendBytes(pos - copied, p + copied);
        const uint8_t mark = p[pos] == '\r' ? kEditCrMark : kEditLfMark;
        if (code == kCodeControl) {
          out.AppendBytes(1, &mark);
        } else {
          const uint8_t run[7] = {kEscape, kCodeControl, code, mark, kEscape, code, kCodeControl};
          out.AppendBytes(7, run);
        }
        copied = pos + 1;
      }
      pos += width;
    }
    if (n > copied) out.AppendBytes(n - copied, p + copied);
  }
  AppendLineEnd(endKind, out);
}

void AppendZStrTextHead(ZMem& out) {
  out.AppendBytes(kZStrTextHeaderBytes, kZStrTextHeader);
  out.AppendBytes(2, kCrLf);
  out.AppendBytes(static_cast<int32_t>(std::strlen(kZStrTextBody)), kZStrTextBody);
  out.AppendBytes(2, kCrLf);
}

void EncodeZStrText(const ZSEditRows& rows, ZMem& out) {
  AppendZStrTextHead(out);
  int previousEnd = kEndNone;
  for (const ZListNode* node = rows.first; node; node = node->next) {
    const ZSEditLineData* row = ZSEditRows::RowOf(node);
    const int end = row->HasLineEnd() ? row->EndKind() : kEndNone;
    // An empty row ending in LF after a row ending in CR would read back as one CR LF: an
    // escape that opens nothing keeps the two apart (the reader drops it from the row).
    if (previousEnd == kEndCr && end == kEndLf && row->text.IsEmpty()) {
      const uint8_t nothing[3] = {kEscape, kCodeAnsi, kCodeAnsi};
      out.AppendBytes(3, nothing);
    }
    AppendZStrTextRecord(row->text, end, out);
    previousEnd = end;
  }
}

// ---- Reading ----------------------------------------------------------------------------------

bool NextZStrTextLine(const uint8_t** p, const uint8_t* end, bool tagged, ZTextLine* line) {
  const uint8_t* start = *p;
  if (!start || start >= end) return false;
  int width = 1;
  const uint8_t* q = start;
  line->escaped = false;
  while (q < end) {
    // The plain bytes of a one-byte run go by quickly: only CR, LF and ESC stop them.
    while (width == 1 && q < end && *q != '\r' && *q != '\n' && *q != kEscape) ++q;
    if (q >= end) break;
    if (*q == kEscape) line->escaped = true;  // a cut one at the end too: no plain bytes then
    if (*q == kEscape && end - q >= 3) {
      width = UnitWidth(q[1], tagged);
      q += 3;
      continue;
    }
    if (width == 1 && (*q == '\r' || *q == '\n')) {
      line->bytes = start;
      line->length = static_cast<int32_t>(q - start);
      line->endKind = TakeLineEnd(&q, end);
      *p = q;
      return true;
    }
    q = end - q < width ? end : q + width;
  }
  line->bytes = start;
  line->length = static_cast<int32_t>(end - start);
  line->endKind = kEndNone;
  *p = end;
  return true;
}

bool NextPlainTextLine(const uint8_t** p, const uint8_t* end, ZTextLine* line) {
  const uint8_t* start = *p;
  if (!start || start >= end) return false;
  const uint8_t* q = start;
  while (q < end && *q != '\r' && *q != '\n') ++q;
  line->bytes = start;
  line->length = static_cast<int32_t>(q - start);
  line->endKind = q < end ? TakeLineEnd(&q, end) : kEndNone;
  *p = q;
  return true;
}

ZTextFileInfo DecodeTextFile(const uint8_t* bytes, int32_t n, int language, bool convert,
                             ZTextRowSink& sink) {
  ZTextFileInfo info;
  if (!bytes || n < 0) n = 0;
  const uint8_t* p = bytes;
  const uint8_t* end = bytes + n;
  ZTextLine line;
  // The end of the last line read: a last row without line end follows one that had an end.
  int lastEnd = kEndCrLf;
  // A line without any escape holds no run to drop, and its characters are its bytes up to a
  // zero (what Recount would find).
  auto add = [&](ZStr& text, int kind, bool plainBytes = false) {
    if (plainBytes && text.Length() > 0 && !std::memchr(text.Buffer(), 0, static_cast<size_t>(text.Length())))
      text.SetCharCount(text.Length());
    else if (plainBytes)
      text.Recount();
    else
      StripActiveRuns(text);
    sink.AddRow(text, kind);
    lastEnd = kind;
  };

  info.zstrText = n >= kZStrTextHeaderBytes &&
                  (std::memcmp(bytes, kZStrTextHeader, kZStrTextHeaderBytes) == 0 ||
                   std::memcmp(bytes, kZStrTextHeaderOld, kZStrTextHeaderBytes) == 0);
  if (info.zstrText) {
    bool body = false;
    while (!body && NextZStrTextLine(&p, end, false, &line)) body = IsLine(line, kZStrTextBody);
    while (body && NextZStrTextLine(&p, end, convert, &line)) {
      ZStr text;
      if (convert) {
        ZMem tagged;
        tagged.WriteBytes(line.length, line.bytes, 0);
        DecodeTaggedText(tagged, text);
      } else {
        text.WriteBytes(line.length, line.bytes, 0);
      }
      add(text, line.endKind, !convert && !line.escaped);
      ++info.lineCount;
    }
  } else if (HasLineEndByte(bytes, n)) {
    while (NextPlainTextLine(&p, end, &line)) {
      ZStr text;
      PutLanguageBytes(text, line.bytes, line.length, language);
      add(text, line.endKind);
      ++info.lineCount;
    }
  } else if (n > 0) {
    // One line without an end: a row of its own with CR LF; no line counted.
    ZStr text;
    PutLanguageBytes(text, bytes, n, language);
    add(text, kEndCrLf);
  }
  if (lastEnd != kEndNone) {
    ZStr empty;
    sink.AddRow(empty, kEndNone);
  }
  return info;
}
