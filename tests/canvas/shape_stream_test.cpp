// The shape stream to the byte: the end record, one shape with its stream origin, nested
// groups, points, the shape file and its header, and damaged streams, which stop the reading
// with the shapes read so far.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "canvas/shape_stream.h"
#include "foundation/charset.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the set through a memory file opened for writing and returns a copy of the bytes up to
// its Length, because the file dies with this call. The optional out parameter receives what Write
// returned, which counts the closing end record as well: 212 for an empty set.
Bytes Stream(const ZShapeSet& set, double ox = 0, double oy = 0, bool selectedOnly = false,
             int32_t* written = nullptr) {
  ZMemFile f;
  EXPECT_TRUE(f.Open("cm"));
  const int32_t n = set.Write(&f, ox, oy, selectedOnly);
  if (written) *written = n;
  return Bytes(f.m_memory.Buffer(), f.m_memory.Buffer() + f.m_memory.Length());
}

// Fills the memory file in "cm" mode, then opens it again in "rm" mode so that reading starts at
// the first byte. The result is what Read returns: the bytes of the shapes taken in, without the
// end record that closes the set, so one line gives 212 although its stream has 424 bytes.
int32_t ReadInto(ZShapeSet* set, const Bytes& bytes, double ox = 0, double oy = 0) {
  ZMemFile f;
  f.Open("cm");
  if (!bytes.empty()) f.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  f.Open("rm");
  return set->Read(&f, ox, oy, kShapeStreamVersion);
}

// Low byte first, and only the low n bytes of v: Le(0x10100, 4) gives 00 01 01 00.
Bytes Le(uint64_t v, int n) {
  Bytes b;
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return b;
}
Bytes LeDouble(double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  return Le(u, 8);
}

// Zero bytes except at the offsets given.
Bytes Sparse(size_t size, const std::map<size_t, Bytes>& fields) {
  Bytes b(size, 0);
  // Each field must end within the size, as nothing here checks it; an offset of 210 in a 212-byte
  // record leaves room for exactly two bytes.
  for (const auto& [at, v] : fields) std::copy(v.begin(), v.end(), b.begin() + static_cast<long>(at));
  return b;
}

// The origin is subtracted from a frame at zero, so EndRecord(3, 4) holds -3 at offset 12 and -4
// at 20. A zero origin has to be skipped: negating 0.0 gives -0.0, whose sign bit would put 0x80
// into byte 19 or 27 and break the comparison byte by byte.
Bytes EndRecord(double ox = 0, double oy = 0) {
  std::map<size_t, Bytes> f{{0, Le(0xFFFFFFFE, 4)}, {60, Le(0x10000, 4)}, {92, Le(0xFFFFFF, 4)}, {210, {0xFF, 0xFF}}};
  if (ox != 0) f[12] = LeDouble(-ox);
  if (oy != 0) f[20] = LeDouble(-oy);
  return Sparse(212, f);
}

// An upright frame: w and h go to the first and last of the four size terms (ax and by), the two
// cross terms stay zero. A negative h is kept as it is, which gives a line its direction. Callers
// pass the raw pointer on to a set's Add and don't delete it themselves.
ZShape* NewShape(int32_t type, double x, double y, double w, double h) {
  auto* s = new ZShape();
  s->Setup(type, ZShapeFrame{x, y, w, 0, 0, h});
  return s;
}

TEST(ShapeStream, EmptySetIsTheEndRecord) {
  ZShapeSet set;
  int32_t written = 0;
  EXPECT_EQ(Stream(set, 0, 0, false, &written), EndRecord());
  EXPECT_EQ(written, 212);
  EXPECT_EQ(Stream(set, 3, 4), EndRecord(3, 4));
  ZShapeSet read;
  EXPECT_EQ(ReadInto(&read, EndRecord()), 0);
  EXPECT_EQ(read.Count(), 0);

  // Only the selected shapes, none selected: the end record alone.
  set.Add(NewShape(kShapeLine, 0, 0, 1, 1));
  EXPECT_EQ(Stream(set, 0, 0, true), EndRecord());
}

TEST(ShapeStream, OneShapeToTheByte) {
  ZShapeSet set;
  ZShape* s = NewShape(kShapeLine, 15, 27, 10, -5);
  s->m_kind = 3;
  s->m_lineColour = 0x0000FF;
  s->m_lineStyle = kLineMasked;
  s->m_linePattern = 0xA;
  s->m_dashLastBit = 3;
  s->m_width = 2.5;
  s->m_shade = 1;
  set.Add(s);
  // The frame is stored relative to the origin (5, 7) given below: 15 - 5 = 10 at offset 12 and 27
  // - 7 = 20 at offset 20. The sizes 10 and -5 don't depend on the origin.
  const Bytes expected = Sparse(212, {
      {0, Le(1, 4)}, {4, Le(1, 4)}, {8, Le(3, 4)},
      {12, LeDouble(10)}, {20, LeDouble(20)}, {28, LeDouble(10)}, {52, LeDouble(-5)},
      {60, Le(0x20001, 4)}, {68, Le(1, 4)}, {72, Le(0xFF, 4)}, {76, Le(1, 4)},
      {80, LeDouble(2.5)}, {88, Le(0xA, 4)}, {92, Le(0xFFFFFF, 4)}, {208, Le(3, 2)},
      {210, {0xFF, 0xFF}}});
  Bytes stream = Stream(set, 5, 7);
  ASSERT_EQ(stream.size(), 424u);
  EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 212), expected);
  EXPECT_EQ(Bytes(stream.begin() + 212, stream.end()), EndRecord(5, 7));

  // Read back with the same origin: the frame exactly, selected, the stored id kept and the
  // set's next id untouched; another origin moves it.
  ZShapeSet read;
  EXPECT_EQ(ReadInto(&read, stream, 5, 7), 212);
  ASSERT_EQ(read.Count(), 1);
  const ZShape* r = read.At(1);
  EXPECT_DOUBLE_EQ(r->m_frame.x, 15);
  EXPECT_DOUBLE_EQ(r->m_frame.y, 27);
  EXPECT_DOUBLE_EQ(r->m_frame.by, -5);
  EXPECT_EQ(r->m_selected, 1);
  EXPECT_EQ(r->m_id, 1);
  EXPECT_EQ(r->m_dashLastBit, 3);
  EXPECT_EQ(read.m_nextId, 1);
  // Writing the read set gives the same bytes although its shape is now selected and the first one
  // was not, so the selection is not part of the stream.
  EXPECT_EQ(Stream(read, 5, 7), stream);
  ZShapeSet moved;
  ReadInto(&moved, stream, 100, 0);
  // Stored 10 plus the new origin 100.
  EXPECT_DOUBLE_EQ(moved.At(1)->m_frame.x, 110);
}

TEST(ShapeStream, PointsTextsAndNestedGroups) {
  ZShapeSet set;
  ZShape* poly = NewShape(kShapePolyline, 0, 0, 10, 10);
  // The points are (0, 1), (0.5, 0.5) and (1, 0), each with weight 2. In the stream a point takes
  // 32 bytes, with x at its start and y 8 bytes further on.
  for (double t : {0.0, 0.5, 1.0}) poly->m_points->Add(ZShape_Point_Type{t, 1 - t, kPointLine, 0, 2.0});
  poly->SetText(ZStr("first"));
  set.Add(poly);
  int32_t written = 0;
  Bytes stream = Stream(set, 0, 0, false, &written);
  // Fixed part, the text (4 + 5), the byte count 96 and three points, FF FF, the end record.
  ASSERT_EQ(stream.size(), 210u + 9 + 4 + 96 + 2 + 212);
  EXPECT_EQ(written, static_cast<int32_t>(stream.size()));
  // The text ends at 210 + 4 + 5 = 219, where the byte count of the points stands; the points
  // begin at 223. The next check reads y of the second point, 32 + 8 bytes into them.
  EXPECT_EQ(Bytes(stream.begin() + 219, stream.begin() + 223), Le(96, 4));
  EXPECT_EQ(Bytes(stream.begin() + 223 + 32 + 8, stream.begin() + 223 + 32 + 16), LeDouble(0.5));

  ZShape* outer = NewShape(kShapeGroup, 0, 0, 9, 9);
  ZShape* inner = NewShape(kShapeGroup, 1, 1, 3, 3);
  inner->m_childSet->Add(NewShape(kShapeEllipse, 1, 1, 2, 2));
  outer->m_childSet->Add(inner);
  outer->m_childSet->Add(NewShape(kShapeRect, 5, 5, 1, 1));
  set.Add(outer);
  stream = Stream(set, 2, 2);

  ZShapeSet read;
  // Only the outermost end record is left out of the count. The end records that close the two
  // groups lie inside their shapes and are counted.
  EXPECT_EQ(ReadInto(&read, stream, 2, 2), static_cast<int32_t>(stream.size()) - 212);
  ASSERT_EQ(read.Count(), 2);
  const ZShape* p = read.At(1);
  ASSERT_EQ(p->PointCount(), 3);
  EXPECT_DOUBLE_EQ(p->Point(3)->y, 0);
  EXPECT_DOUBLE_EQ(p->Point(2)->weight, 2.0);
  ASSERT_NE(p->m_firstText, nullptr);
  EXPECT_EQ(ZStr::CompareText("first", *p->m_firstText), 0);
  const ZShape* g = read.At(2);
  ASSERT_NE(g->m_childSet, nullptr);
  ASSERT_EQ(g->m_childSet->Count(), 2);
  const ZShape* gi = g->m_childSet->At(1);
  ASSERT_NE(gi->m_childSet, nullptr);
  ASSERT_EQ(gi->m_childSet->Count(), 1);
  EXPECT_EQ(gi->m_childSet->At(1)->m_type, kShapeEllipse);
  // The ellipse lies two groups deep and still comes back at x = 1, so writing and reading must
  // treat the origin (2, 2) alike at each level.
  EXPECT_DOUBLE_EQ(gi->m_childSet->At(1)->m_frame.x, 1);
  EXPECT_EQ(Stream(read, 2, 2), stream);
}

// A stream of one good line followed by `tail`.
Bytes GoodThen(const Bytes& tail) {
  ZShapeSet set;
  set.Add(NewShape(kShapeLine, 1, 1, 2, 2));
  Bytes b = Stream(set);
  // A plain line takes exactly 212 bytes, so this cuts off the end record and the tail stands
  // where the next record is expected.
  b.resize(212);
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

// A record's fixed part with its type and ownership flags, the rest of a reset shape.
Bytes Fixed(int32_t type, uint32_t ownership) {
  // Stops at 210 bytes, before the closing FF FF. Whatever the ownership flags announce (texts,
  // buffer, points, child set) has to follow directly, and the caller adds the closing bytes after
  // it.
  return Sparse(210, {{0, Le(static_cast<uint32_t>(type), 4)}, {60, Le(1, 4)}, {64, Le(ownership, 4)}});
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

Bytes Cut(Bytes b, size_t n) {
  b.resize(n);
  return b;
}

// Groups nested `levels` deep, each closed properly.
Bytes Nested(int levels) {
  if (levels == 0) return {};
  // Each level adds 210 + 212 + 2 = 424 bytes around the next. The innermost group has an empty
  // child set, which is just an end record.
  return Cat({Fixed(kShapeGroup, kOwnsChildSet), Nested(levels - 1), EndRecord(), {0xFF, 0xFF}});
}

TEST(ShapeStream, DamagedStreamsKeepTheShapesReadBefore) {
  const Bytes ff{0xFF, 0xFF};
  Bytes nanFrame = Fixed(kShapeLine, 0);
  const Bytes nan = LeDouble(std::nan(""));
  std::copy(nan.begin(), nan.end(), nanFrame.begin() + 12);
  struct Case {
    const char* what;
    Bytes tail;
  };
  // Each tail breaks one rule. For instance, 0xFFFFFFF0 is -16 as a signed length, 33 bytes are
  // one point and one byte over, and 3200 bytes announce 100 points where only 66 bytes are left.
  const Case cases[] = {
      {"cut in the type", {0x01, 0x00}},
      {"cut in the fixed part", Cut(Fixed(kShapeLine, 0), 100)},
      {"type 0", Cat({Fixed(0, 0), ff})},
      {"type 10", Cat({Fixed(10, 0), ff})},
      {"buffer and set both", Cat({Fixed(kShapeGroup, kOwnsBuffer | kOwnsChildSet), Le(0, 4), EndRecord(), ff})},
      {"text longer than the data", Cat({Fixed(kShapeLine, kHasFirstText), Le(1000, 4), Bytes(10, 'a'), ff})},
      {"negative text", Cat({Fixed(kShapeLine, kHasSecondText), Le(0xFFFFFFF0u, 4), ff})},
      {"buffer longer than the data", Cat({Fixed(kShapeLine, kOwnsBuffer), Le(0x7FFFFFFF, 4), ff})},
      {"points not a multiple of 32", Cat({Fixed(kShapePolyline, kOwnsPoints), Le(33, 4), Bytes(33, 0), ff})},
      {"points longer than the data", Cat({Fixed(kShapePolyline, kOwnsPoints), Le(3200, 4), Bytes(64, 0), ff})},
      {"a point that is no number", Cat({Fixed(kShapePolyline, kOwnsPoints), Le(32, 4), LeDouble(std::nan("")), Bytes(24, 0), ff})},
      {"a frame that is no number", Cat({nanFrame, ff})},
      {"group without its end record", Cat({Fixed(kShapeGroup, kOwnsChildSet), Fixed(kShapeRect, 0), ff})},
      {"closing bytes missing", Fixed(kShapeLine, 0)},
      {"groups 33 deep", Cat({Nested(kMaxGroupDepth + 1), EndRecord()})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZShapeSet set;
    // 212 is the good line alone: a damaged record adds nothing to the count or to the set, not
    // even the parts of it that could be read.
    EXPECT_EQ(ReadInto(&set, GoodThen(c.tail)), 212);
    ASSERT_EQ(set.Count(), 1);
    EXPECT_EQ(set.At(1)->m_type, kShapeLine);
  }

  // 32 levels are read whole.
  ZShapeSet set;
  ReadInto(&set, GoodThen(Cat({Nested(kMaxGroupDepth), EndRecord()})));
  ASSERT_EQ(set.Count(), 2);
  int depth = 0;
  // Follows the first child down. The innermost group counts too, since it keeps a child set
  // though an empty one; the loop ends there because At(1) of an empty set gives null.
  for (const ZShape* s = set.At(2); s && s->m_childSet; s = s->m_childSet->At(1)) ++depth;
  EXPECT_EQ(depth, kMaxGroupDepth);
}

TEST(ShapeStream, MemoryReadsNeverPassTheBuffer) {
  ZMemFile f;
  f.Open("cm");
  f.Write("abc", 3);
  f.Open("rm");
  char out[8] = {};
  // Asking for more than is left gives the 3 bytes there are; at the end a read gives 0.
  EXPECT_EQ(f.Read(out, 8), 3);
  EXPECT_EQ(f.Read(out, 8), 0);
  EXPECT_TRUE(f.AtEnd());
  EXPECT_EQ(f.Remaining(), 0);
  // Writing again starts a new buffer.
  f.Open("cm");
  EXPECT_EQ(f.m_memory.Length(), 0);
}

ZStr PathOf(const std::string& path) {
  ZStr s;
  Utf8ToStr(s, path.c_str());
  return s;
}

std::string ScratchPath(const char* name) {
  // The process id keeps test runs at the same time out of each other's files.
  const auto folder = std::filesystem::temp_directory_path() / ("tavelo-shapes-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

TEST(ShapeFile, HeaderStreamAndFailures) {
  ZShapeSet set;
  set.Add(NewShape(kShapeRect, 1, 2, 3, 4));
  const std::string path = ScratchPath("lines.shp");
  // Both results leave out the 12 header bytes: saving returns 424 for a file of 436, and loading
  // below returns 212, as the end record isn't counted either.
  EXPECT_EQ(ZShapeSet::SaveToFile(PathOf(path), set), 424);
  std::ifstream in(path, std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(file.size(), 436u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 12), Cat({Le(0x10100, 4), Le(0, 4), Le(0, 4)}));
  EXPECT_EQ(Bytes(file.begin() + 12, file.end()), Stream(set));

  // Loading appends without clearing.
  ZShapeSet loaded;
  loaded.Add(NewShape(kShapeLine, 0, 0, 1, 1));
  EXPECT_EQ(ZShapeSet::LoadFromFile(PathOf(path), &loaded), 212);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_DOUBLE_EQ(loaded.At(2)->m_frame.by, 4);

  // Another version reads nothing.
  Bytes other = file;
  // The version's lowest byte comes first, so 0x10100 becomes 0x10101 while the rest of the file
  // stays valid.
  other[0] = 0x01;
  other[1] = 0x01;
  {
    // The inner block closes the stream, so the changed bytes are on disk before the file is
    // loaded again.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(other.data()), static_cast<std::streamsize>(other.size()));
  }
  ZShapeSet none;
  EXPECT_EQ(ZShapeSet::LoadFromFile(PathOf(path), &none), 0);
  EXPECT_EQ(none.Count(), 0);

  EXPECT_EQ(ZShapeSet::LoadFromFile(PathOf(ScratchPath("missing.shp")), &none), 0);
  // ScratchPath creates only the scratch folder itself, so the parent of x.shp doesn't exist and
  // the file can't be created.
  EXPECT_EQ(ZShapeSet::SaveToFile(PathOf(ScratchPath("no-such-folder") + "/x.shp"), set), 0);
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace
