// Chart files for the writer and reader tests: a sample chart in the parts the writer takes, a
// builder of containers from hand-made entries (old versions, damage), and a scratch folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "canvas/image_files.h"
#include "canvas/line_shape.h"
#include "canvas/shape.h"
#include "canvas/shape_set.h"
#include "chart/chart_file.h"
#include "chart/mark_table.h"
#include "foundation/charset.h"
#include "foundation/doc_pack.h"
#include "foundation/paths.h"
#include "toolkit/edit_rows.h"
#include "toolkit/zstr_text.h"

namespace chart_file_test {

namespace fs = std::filesystem;

// Only the pointer is passed on, so text with an embedded NUL ends there.
inline ZStr Str(const std::string& utf8) { return StrFromUtf8(utf8.c_str()); }
inline std::string Utf8(const ZStr& s) { return StrToUtf8(s); }

// A file that is missing or can't be opened gives an empty vector, not a failure, so two missing
// files compare equal.
inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void PutFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Truncation matters because BuildPack reuses one path: a short entry after a long one must not
  // keep the old tail. The stream closes on return, so the bytes are on file before the next call
  // reads them.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A folder of the test's own.
class Scratch {
 public:
  Scratch() {
    // Null when no test is running; the folder name then ends in "x".
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep parallel runs apart. Two Scratch objects in one test would
    // share a folder, and the second would empty it under the first.
    m_dir = fs::temp_directory_path() /
            ("tavelo-chartfile-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "x"));
    // An earlier process with the same id may have left files here, which would upset checks on
    // Names().
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  ~Scratch() {
    // The error_code overloads keep the destructor from throwing. Owner rights come back first,
    // since a folder without write permission can't be emptied.
    std::error_code ec;
    fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_dir, ec);
  }
  std::string Path(const std::string& name) const { return (m_dir / name).string(); }
  // Every name in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting lets tests compare with a literal list.
    // Subfolders count as names but are not entered.
    std::sort(names.begin(), names.end());
    return names;
  }
  const fs::path& Dir() const { return m_dir; }

 private:
  fs::path m_dir;
};

// The bytes of a PNG of the image, as the writer makes it.
inline std::vector<uint8_t> PngBytes(const ZDIB& image, const Scratch& scratch) {
  const std::string path = scratch.Path("png.tmp");
  int32_t status = 0;
  // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
  // After a failure the result is whatever the path holds, or empty.
  EXPECT_TRUE(SaveImageFile(&image, ZStr(path.c_str()), kImageTypePng, &status));
  std::vector<uint8_t> bytes = FileBytes(path);
  fs::remove(path);
  return bytes;
}

// A container of hand-made entries.
struct PackEntry {
  std::string name;
  std::vector<uint8_t> bytes;
  uint16_t flags = 0;
  uint16_t user = 0;
};
// Entries are appended in the order given, each by way of a temporary file. The first failure
// returns false and leaves the partial container and "entry.tmp" in place.
inline bool BuildPack(const std::string& path, const char* typeId, const std::vector<PackEntry>& entries,
                      const Scratch& scratch) {
  int32_t code = 0;
  if (!CreateDocPack(ZStr(path.c_str()), ZStr(typeId), &code)) return false;
  const std::string source = scratch.Path("entry.tmp");
  for (const PackEntry& e : entries) {
    PutFile(source, e.bytes);
    if (!AppendDocPackEntry(ZStr(path.c_str()), ZStr(e.name.c_str()), ZStr(source.c_str()), e.flags, e.user, &code))
      return false;
  }
  fs::remove(source);
  return true;
}
// One entry of a container, uncompressed; empty when it is missing.
inline std::vector<uint8_t> EntryBytes(const std::string& pack, const char* name, const Scratch& scratch) {
  const std::string target = scratch.Path("extract.tmp");
  uint16_t user = 0;
  int32_t code = 0;
  // An entry of zero bytes also comes back empty, so the result alone can't tell it from a missing
  // one.
  if (!ExtractDocPackEntry(ZStr(target.c_str()), &user, ZStr(pack.c_str()), ZStr(name), &code)) return {};
  std::vector<uint8_t> bytes = FileBytes(target);
  fs::remove(target);
  return bytes;
}

using shape_test::NewLine;

// A chart as the main window hands it to the writer.
struct SampleChart {
  ZStitch_Info info;
  ZDIB thumbnail;
  ZDIB colour, index, split;
  ZArray<ZColourRecord> colours;
  ZShapeSet lines;
  ZMem comment;

  // beadsW x beadsH beads; bead (c, r) takes colour row 1 + (c + r) % 4 of four colours, one
  // of each mark font kind; the last column's top bead is split.
  SampleChart(int beadsW, int beadsH, uint8_t layout, uint8_t parity) {
    info.fb2.stitchLayout = layout;
    info.fb2.parity = parity;
    info.author = StrFromUtf8("作者 Ann");
    info.title = StrFromUtf8("薔薇の図案");
    info.clothName = StrFromUtf8("Linen");
    info.fb2.countH = 11.5f;
    info.threadCount = 11;
    const uint32_t palette[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x336699};
    const ZStitchMark marks[4] = {{'A', kMarkFontPlain}, {0x61, kMarkFontSymbol}, {0x2665, kMarkFontUnicode},
                                  {0x2041, kMarkFontGlyph}};
    for (int i = 0; i < 4; ++i) {
      ZColourRecord* r = colours.AddNew();
      r->colour = palette[i];
      r->markCode = marks[i].code;
      r->fontKind = marks[i].fontKind;
      r->name = StrFromUtf8(i == 0 ? "DB-0001 赤" : ("DB-000" + std::to_string(i + 1)).c_str());
      // Rows count from 1 and match the values in the index plane, where 0 is the fill.
      r->markRow = i + 1;
      // Only the fourth record has non-zero line fields, so both kinds appear in one chart.
      r->lineType = i == 3 ? 1 : 0;
      r->lineValue = i == 3 ? 0xF0 : 0;
      r->lineWidth = i == 3 ? 7 : 0;
    }
    // Each bead covers 2 x 2 units: 3 x 3 beads give planes of 6 x 6.
    const int w = 2 * beadsW, h = 2 * beadsH;
    colour.Create(24, w, h);
    index.Create(8, w, h);
    split.Create(8, w, h);
    colour.Fill(0xFFFFFF);
    index.Fill(0);
    split.Fill(0);
    for (int r = 0; r < beadsH; ++r)
      for (int c = 0; c < beadsW; ++c) {
        // Bead (2, 1) gets row 1 + 3 % 4 = 4, so palette[3] goes to columns 4..5 of unit rows
        // 2..3.
        const int row = 1 + (c + r) % 4;
        for (int j = 0; j < 2; ++j)
          for (int i = 0; i < 2; ++i) {
            // SetPixel takes row, value, column, whereas GetPixel takes x, y.
            colour.SetPixel(2 * r + j, palette[row - 1], 2 * c + i);
            index.SetPixel(2 * r + j, static_cast<uint32_t>(row), 2 * c + i);
          }
      }
    // The bead's top-left unit: with 3 columns w is 6, so x is 4. This needs at least one bead
    // each way.
    split.SetPixel(0, 1, w - 2);
    thumbnail.Create(24, beadsW, beadsH);
    thumbnail.Fill(0x808080);
    lines.Add(NewLine(100, 200, 300, 400, 1, 0x0000FF));
    lines.Add(NewLine(0, 0, 150.5, 0, 9, 0x123456));
    lines.Add(NewLine(50, 50, 60, 70, 5, 0xABCDEF));
    ZSEditRows rows;
    // The set includes non-ASCII text and an empty last row, which still gets its own line end.
    for (const char* line : {"First line", "二行目のコメント", ""}) {
      ZSEditLineData* row = rows.AppendRow();
      row->text = StrFromUtf8(line);
      row->SetLineEnd(kEndCrLf);
    }
    EncodeZStrText(rows, comment);
  }

  // The parts point into this object and own nothing, so the chart must outlive them. Later
  // changes to a plane, such as a derived chart repainting the colours, show through.
  ZChartFileParts Parts() const {
    ZChartFileParts parts;
    parts.info = &info;
    parts.thumbnail = &thumbnail;
    parts.colourPlane = &colour;
    parts.indexPlane = &index;
    parts.splitPlane = &split;
    parts.colours = &colours;
    parts.lines = &lines;
    parts.comment = &comment;
    return parts;
  }
};

inline bool SamePixels(const ZDIB& a, const ZDIB& b) {
  // Sizes must match before the loop, which reads b at a's coordinates. Comparing by pixel leaves
  // any row padding out of the result.
  if (a.m_width != b.m_width || a.m_height != b.m_height || a.m_bits != b.m_bits) return false;
  for (int y = 0; y < a.m_height; ++y)
    for (int x = 0; x < a.m_width; ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
  return true;
}

}  // namespace chart_file_test
