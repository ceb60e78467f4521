/*
 * Parses a palette definition strictly, in one forward pass that stops at the first fault. The
 * text is split into lines held by a reader, which hands them out in order and prefixes messages
 * with file and line. The main function checks the frame of header, column marks and end, while a
 * helper checks the fields of each cell line. Rules that span cells, such as unique names and
 * colours, are kept in two maps that live for one parse.
 */
#include "build_data_pack/palette_text.h"

#include <map>

namespace tools {
namespace {

// A cursor over the lines of one text. Peek and Take do not check for the end, so callers test
// AtEnd first.
class Reader {
 public:
  Reader(const std::string& text, const std::string& file, std::string* error)
      : lines_(SplitFields(text, '\n')), file_(file), error_(error) {
    // The text ends in LF: the last "line" after it is empty.
    if (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
    else endsWithoutLineFeed_ = true;
  }

  bool AtEnd() const { return next_ >= lines_.size(); }
  const std::string& Peek() const { return lines_[next_]; }
  // The index of the next line equals the 1-based number of the last one taken: after three lines
  // it is 3, and before the first it is 0. A missing line is therefore reported at LineNumber() +
  // 1.
  int LineNumber() const { return static_cast<int>(next_); }  // of the line last taken
  const std::string& Take() { return lines_[next_++]; }

  // The result is false in every case, so a check can report and leave in one return statement.
  bool Fail(int line, const std::string& what) {
    if (error_) *error_ = file_ + ":" + std::to_string(line) + ": " + what;
    return false;
  }
  // The next line must be exactly `expected`.
  bool Expect(const std::string& expected) {
    if (AtEnd()) return Fail(LineNumber() + 1, "the text ends where \"" + Printable(expected) + "\" is due");
    const std::string& line = Take();
    if (line != expected)
      return Fail(LineNumber(), "\"" + Printable(expected) + "\" expected, found \"" + Printable(line) + "\"");
    return true;
  }
  bool EndsWithoutLineFeed() const { return endsWithoutLineFeed_; }

  // Makes TAB and CR visible, since a message about a wrong separator would otherwise look the
  // same on both sides.
  static std::string Printable(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\t' ? std::string("<TAB>") : c == '\r' ? std::string("<CR>") : std::string(1, c);
    return out;
  }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
  std::string file_;
  std::string* error_;
  bool endsWithoutLineFeed_ = false;
};

// A decimal without sign or blanks, at most `digits` long.
bool ParseDecimal(const std::string& s, size_t digits, int* value) {
  // The length limit also keeps the sum within int; callers pass at most 6 digits. Leading zeros
  // pass, so "007" gives 7, and the output is left alone on failure.
  if (s.empty() || s.size() > digits) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length; 0 stands for a stray continuation byte or an
    // impossible lead.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < n; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t >> 6) != 2) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    // Smallest code point for each length, indexed by n, which rejects overlong forms: C0 AF
    // decodes to 0x2F, below 0x80.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // Control characters below the blank are refused although they are valid UTF-8.
    if (cp < 0x20) return false;
    i += n;
  }
  return true;
}

bool IsCatalogueCode(const std::string& s) {
  if (s.empty() || s == "-") return false;
  // Bytes from 0x80 up fail whether char is signed or not: they are either negative or above '~'.
  for (char c : s)
    if (c <= ' ' || c > '~') return false;
  return true;
}

// "English / Japanese": an ASCII English part and a non-ASCII Japanese part.
bool IsTextPair(const std::string& s) {
  const size_t at = s.find(" / ");
  if (at == std::string::npos || at == 0 || at + 3 >= s.size() || s.find(" / ", at + 3) != std::string::npos)
    return false;
  // Only the part before the separator must be pure ASCII; the part after it may mix, but needs at
  // least one non-ASCII byte.
  for (size_t i = 0; i < at; ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  bool wide = false;
  for (size_t i = at + 3; i < s.size(); ++i) wide = wide || static_cast<unsigned char>(s[i]) >= 0x80;
  return wide && ValidUtf8(s);
}

bool IsSwatch(const std::string& s) {
  const std::vector<std::string> values = SplitFields(s, ',');
  int bands = 0;
  // SplitFields returns at least one field, so values[0] exists even for an empty string.
  if (!ParseDecimal(values[0], 1, &bands) || bands < 2 || bands > 3) return false;
  // One count plus three channels per band: "2,255,0,0,0,0,255" has 1 + 3 * 2 = 7 fields. A
  // trailing comma adds an empty field and fails here.
  if (values.size() != static_cast<size_t>(1 + 3 * bands)) return false;
  for (size_t i = 1; i < values.size(); ++i) {
    int v = 0;
    if (!ParseDecimal(values[i], 3, &v) || v > 255) return false;
  }
  return true;
}

// Needs a line to be available. On failure the cell may be partly filled and must not be used.
bool ReadCell(Reader& in, int column, int row, int rows, PaletteCell* cell) {
  const std::string line = in.Take();
  const int n = in.LineNumber();
  const std::vector<std::string> f = SplitFields(line, '\t');
  if (f.size() != 8) return in.Fail(n, "a cell line has 8 TAB-separated fields, this one " + std::to_string(f.size()));
  // Indices run down each column: with 10 rows, column 2, row 3 (both from 0) is 2 * 10 + 3 + 1 =
  // 24. Six digits are enough for the largest size, 999 x 999.
  const int expectedIndex = column * rows + row + 1;
  int index = 0;
  if (f[0].size() < 2 || f[0][0] != '#' || !ParseDecimal(f[0].substr(1), 6, &index) || index != expectedIndex)
    return in.Fail(n, "the index of this cell is \"#" + std::to_string(expectedIndex) + "\", found \"" + f[0] + "\"");
  int* channels[3] = {&cell->red, &cell->green, &cell->blue};
  for (int c = 0; c < 3; ++c)
    if (!ParseDecimal(f[1 + c], 3, channels[c]) || *channels[c] > 255)
      return in.Fail(n, "red, green and blue are decimals 0 to 255, found \"" + f[1 + c] + "\"");
  if (!ParseDecimal(f[4], 1, &cell->kind) || (cell->kind != kKindOrdinary && cell->kind != kKindNotForImport))
    return in.Fail(n, "the kind is 0, or 3 for a colour imports leave out; found \"" + f[4] + "\"");
  if (!IsCatalogueCode(f[5])) return in.Fail(n, "the name is a catalogue code of printable ASCII, found \"" + f[5] + "\"");
  if (!IsTextPair(f[6])) return in.Fail(n, "the second text is \"English / Japanese\" in UTF-8, found \"" + f[6] + "\"");
  if (!f[7].empty() && !IsSwatch(f[7]))
    return in.Fail(n, "a swatch is \"n,r,g,b,...\" with two or three bands, found \"" + f[7] + "\"");
  cell->column = column;
  cell->row = row;
  cell->name = f[5];
  cell->secondText = f[6];
  cell->swatch = f[7];
  cell->line = n;
  return true;
}

}  // namespace

std::vector<std::string> SplitFields(const std::string& text, char separator) {
  // Starting with one empty field means the result is never empty: "" gives one field and "a,,b"
  // gives three.
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == separator) fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

// A linear search for the first match. The pointer refers into cells, so it is valid only while
// that vector is unchanged; an unknown name gives nullptr.
const PaletteCell* PaletteText::Find(const std::string& name) const {
  for (const PaletteCell& cell : cells)
    if (cell.name == name) return &cell;
  return nullptr;
}

// The result is reset first and filled as cells pass, so after a failure it holds only part of the
// palette.
bool ReadPaletteText(const std::string& text, const std::string& file, PaletteText* palette, std::string* error) {
  *palette = PaletteText();
  Reader in(text, file, error);
  if (text.find('\r') != std::string::npos) {
    const std::string before = text.substr(0, text.find('\r'));
    return in.Fail(static_cast<int>(SplitFields(before, '\n').size()), "lines end in LF alone, this one has a CR");
  }
  if (!in.Expect("@VER\t1.0")) return false;
  if (in.AtEnd()) return in.Fail(2, "the text ends where \"@SIZE\" is due");
  const std::vector<std::string> size = SplitFields(in.Take(), '\t');
  int columns = 0, rows = 0;
  if (size.size() != 3 || size[0] != "@SIZE" || !ParseDecimal(size[1], 3, &columns) ||
      !ParseDecimal(size[2], 3, &rows) || columns < 1 || rows < 1)
    return in.Fail(2, "\"@SIZE\" TAB columns TAB rows expected");
  palette->columns = columns;
  palette->rows = rows;
  std::map<std::string, int> names;    // name -> line
  std::map<uint32_t, std::string> colours;  // colour -> name
  for (int c = 0; c < columns; ++c) {
    if (c > 0 && !in.Expect("@BR")) return false;
    if (!in.Expect("; " + std::to_string(c + 1))) return false;
    for (int r = 0; r < rows; ++r) {
      // Catches a short column before its end mark is parsed as a cell, which would only complain
      // about the field count.
      if (in.AtEnd() || in.Peek().rfind("@BR", 0) == 0 || in.Peek().rfind(";", 0) == 0)
        return in.Fail(in.LineNumber() + 1, "column " + std::to_string(c + 1) + " has " + std::to_string(r) +
                                                " cells, the size says " + std::to_string(rows));
      PaletteCell cell;
      if (!ReadCell(in, c, r, rows, &cell)) return false;
      // Packs the channels into one key, unique because each is at most 255: 18 52 86 becomes
      // 0x123456.
      const uint32_t rgb = static_cast<uint32_t>(cell.red) << 16 | cell.green << 8 | cell.blue;
      const std::string rgbText =
          std::to_string(cell.red) + " " + std::to_string(cell.green) + " " + std::to_string(cell.blue);
      if (rgb == 0xFFFFFF) return in.Fail(cell.line, "white 255 255 255 is the default cloth, never a bead");
      if (rgb == 0) return in.Fail(cell.line, "black 0 0 0 marks a free mark-table row, never a bead");
      // A failed emplace keeps the earlier entry, so the lookup in the message yields the line of
      // first use.
      if (!names.emplace(cell.name, cell.line).second)
        return in.Fail(cell.line, "the name " + cell.name + " is used twice (first on line " +
                                      std::to_string(names[cell.name]) + ")");
      if (!colours.emplace(rgb, cell.name).second)
        return in.Fail(cell.line, "the colour " + rgbText + " is used twice (first by " + colours[rgb] + ")");
      // Appending column by column from the top is what PaletteText::At relies on for its index.
      palette->cells.push_back(cell);
    }
  }
  if (!in.Expect("@BR")) return false;
  if (!in.AtEnd()) return in.Fail(in.LineNumber() + 1, "nothing follows the last \"@BR\"");
  // Tested last, so any fault in the content is reported ahead of a missing final LF.
  if (in.EndsWithoutLineFeed()) return in.Fail(in.LineNumber(), "the last line ends in LF too");
  return true;
}

}  // namespace tools
