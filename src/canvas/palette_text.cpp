// The palette definition text of ZPalWin: reading it (from a string or a file), writing it,
// and the swatch texts painted as colour bands. Texts are worked on as UTF-8, the form the
// shipped palettes are stored in.
#include <string>
#include <string_view>
#include <vector>

#include "canvas/palette_window.h"
#include "foundation/charset.h"
#include "foundation/file.h"
#include "graphics/device_context.h"
#include "graphics/gdi_objects.h"

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// The leading decimal number of a field (spaces and a sign allowed): each digit handed to
// `add`; answers whether it was negative.
template <class Add>
bool ScanLeadingNumber(std::string_view field, Add add) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) add(field[i] - '0');
  return negative;
}

// Saturated to the int64 range; 0 when there is none.
int64_t LeadingNumber(std::string_view field) {
  int64_t value = 0;
  const bool negative = ScanLeadingNumber(field, [&value](int digit) {
    value = value > (INT64_MAX - 9) / 10 ? INT64_MAX : value * 10 + digit;
  });
  return negative ? -value : value;
}

// Modulo 256, exactly, however long the number is.
uint32_t LeadingNumberModulo256(std::string_view field) {
  uint32_t value = 0;
  const bool negative = ScanLeadingNumber(field, [&value](int digit) {
    value = (value * 10 + static_cast<uint32_t>(digit)) % 256;
  });
  return negative ? (256 - value) % 256 : value;
}

ZStr TextOf(std::string_view utf8) {
  ZStr s;
  Utf8ToStr(s, std::string(utf8).c_str());
  return s;
}

}  // namespace

bool ZPalWin::ParseDefinition(const ZStr& text) {
  m_definitionText = text;
  if (text.IsEmpty()) {
    m_palFlags &= static_cast<uint16_t>(~kDefinitionLoaded);
    return false;
  }
  m_palFlags |= kDefinitionLoaded;
  const std::string utf8 = StrToUtf8(text);
  std::vector<std::string_view> lines = Split(utf8, '\n');
  if (lines.size() > kMaxDefinitionLines) lines.resize(kMaxDefinitionLines);

  // Line 1 is skipped whatever it holds; line 2 gives the size.
  int64_t columns = 0, rows = 0;
  if (lines.size() >= 2) {
    const std::vector<std::string_view> size = Split(lines[1], '\t');
    if (size.size() >= 2) columns = LeadingNumber(size[1]);
    if (size.size() >= 3) rows = LeadingNumber(size[2]);
  }
  // A size the window cannot sensibly hold gives the default grid without texts.
  if (columns < 0 || rows < 0 || columns > kMaxCells || rows > kMaxCells || columns * rows > kMaxCells)
    columns = rows = 0;
  CreateGrid(0, static_cast<int>(columns), static_cast<int>(rows));
  const int room = static_cast<int>(columns * rows);
  CreateTextLayers(room);

  ZADIB* image = GetImage();
  ZDIB* colours = image ? image->PixelPlane(0) : nullptr;
  ZDIB* kinds = image ? image->PixelPlane(1) : nullptr;
  ZDIB* numbers = image ? image->PixelPlane(2) : nullptr;
  const ZSize grid = GetImageSize();
  bool swatches = false;
  int c = 0, r = 0;
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty() || line[0] == ';') continue;
    if (line == "@BR") {
      ++c;
      r = 0;
      continue;
    }
    std::string padded(line);
    padded.append(8, '\t');
    const std::vector<std::string_view> f = Split(padded, '\t');
    // A line past the grid's rows or columns would land in another cell: it is dropped.
    if (c < grid.w && r < grid.h) {
      if (numbers && !f[0].empty()) numbers->SetPixel(r, static_cast<uint32_t>(LeadingNumber(f[0].substr(1))), c);
      if (colours)
        colours->SetPixel(r, RGB(LeadingNumberModulo256(f[1]), LeadingNumberModulo256(f[2]), LeadingNumberModulo256(f[3])), c);
      if (kinds && f[4].size() == 1 && f[4][0] >= '1' && f[4][0] <= '4')
        kinds->SetPixel(r, static_cast<uint32_t>(f[4][0] - '0'), c);
      const int n = c * grid.h + r + 1;
      if (n <= room)
        for (int layer = 0; layer < 3; ++layer)
          if (m_textLayers[layer]) {
            const ZStr value = TextOf(f[static_cast<size_t>(5 + layer)]);
            m_textLayers[layer]->SetAt(n, &value);
          }
      if (!f[7].empty()) swatches = true;
    }
    ++r;
  }
  if (swatches)
    m_palFlags |= kHasSwatches;
  else
    m_palFlags &= static_cast<uint16_t>(~kHasSwatches);
  return true;
}

bool ZPalWin::LoadDefinitionFile(const ZStr& path) {
  ZFile file(kFileBufferedRead);
  if (!file.Open(path, "r", "r")) return false;
  std::string joined;
  ZStr line;
  while (file.ReadLine(line, true) >= 0) {
    const uint8_t* bytes = line.Buffer();
    const int32_t n = line.Length();
    if (n > 0 && bytes[0] == ';') continue;
    // A zero byte would end the text early; it is no part of a palette.
    for (int32_t i = 0; i < n; ++i)
      if (bytes[i]) joined.push_back(static_cast<char>(bytes[i]));
    joined.push_back('\n');
  }
  file.Close();
  ZStr text;
  Utf8ToStr(text, joined.c_str());
  return ParseDefinition(text);
}

bool ZPalWin::WriteDefinition(ZStr& out) {
  const ZSize size = GetImageSize();
  ZADIB* image = GetImage();
  const ZDIB* colours = image ? image->PixelPlane(0) : nullptr;
  const ZDIB* kinds = image ? image->PixelPlane(1) : nullptr;
  const ZDIB* numbers = image ? image->PixelPlane(2) : nullptr;
  std::string t = "@VER\t1.0\n@SIZE\t" + std::to_string(size.w) + "\t" + std::to_string(size.h) + "\n";
  int k = 0;
  ZStr text;
  for (int c = 0; c < size.w; ++c) {
    if (c > 0) t += "@BR\n";
    t += "; " + std::to_string(c + 1) + "\n";
    for (int r = 0; r < size.h; ++r) {
      ++k;
      const uint32_t stored = numbers ? numbers->GetPixel(c, r) : 0;
      const COLORREF colour = colours ? colours->GetColor(c, r) : 0;
      t += "#" + std::to_string(stored ? stored : static_cast<uint32_t>(k));
      t += "\t" + std::to_string(GetRValue(colour)) + "\t" + std::to_string(GetGValue(colour)) + "\t" +
           std::to_string(GetBValue(colour));
      t += "\t" + std::to_string(kinds ? kinds->GetPixel(c, r) : 0);
      for (int layer = 0; layer < 3; ++layer) {
        GetCellText(text, layer, c, r);
        t += "\t" + StrToUtf8(text);
      }
      t += "\n";
    }
  }
  t += "@BR\n";
  out.Clear();
  Utf8ToStr(out, t.c_str());
  return true;
}

void DrawColorBands(ZDC* dc, const ZStr& swatch, double x0, double y0, double x1, double y1) {
  if (!dc) return;
  const std::string text = StrToUtf8(swatch);
  const std::vector<std::string_view> values = Split(text, ',');
  const int height = static_cast<int>(y1 - y0 + 1);
  if (height < 1) return;
  int64_t n = LeadingNumber(values[0]);
  if (n < 1) n = 1;
  // More bands than pixel rows paint nothing more, only longer.
  if (n > height) n = height;
  const float h = static_cast<float>(height) / static_cast<float>(n);
  double top = y0;
  size_t next = 1;
  // Missing values read as 0.
  auto value = [&]() -> uint32_t {
    const uint32_t v = next < values.size() ? static_cast<uint32_t>(LeadingNumber(values[next])) : 0;
    ++next;
    return v;
  };
  for (int64_t band = 0; band < n; ++band) {
    const uint32_t red = value(), green = value(), blue = value();
    ZBrush brush(RGB(red, green, blue));
    dc->SelectObject(&brush);
    dc->FillRect(static_cast<int>(x0), static_cast<int>(top), static_cast<int>(x1), static_cast<int>(top + h - 1));
    top += h;
  }
}

void DrawColorBandsInt(ZDC* dc, const ZStr& swatch, int x0, int y0, int x1, int y1) {
  DrawColorBands(dc, swatch, x0, y0, x1, y1);
}
