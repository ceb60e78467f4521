// The entries of a chart file (".tvcht"): a packed-document container (foundation/doc_pack.h)
// with the type id "ZORVA/ZRV7316   /APP" (older files "ZORVA/ZRV7316   /I  "). This header
// holds the byte functions of the entries that are not images, shapes or texts, over bounded
// buffers and free of windows: the chart file writer and reader call them. Integers are
// little-endian; texts are the stored bytes of a ZStr, without a terminating zero.
//
//   entry      flags  user  content
//   INF        0      0     the information record (below)
//   THUMBNAIL  0      0     PNG of the rendered chart, longer side at most 320; never read
//   ATTR       0      0     PNG of the index plane (8 bits, mark-table rows 1..228, 0 none)
//   IMG        0      0     PNG of the colour plane (24 bits); every file has it
//   ATTR2      0      0     PNG of the split plane (8 bits)
//   CTBL       0      0     the colour table (below)
//   BACKSTH2   2      0     the shape file of the line layer (canvas/shape_stream.h)
//   COMMENT    2      1     the comment as a text-editor file
//   BACKSTH    -      -     lines of files before 0x10500, read only (below)
//
// INF:
//   0   i32  format version (0x12200 written)
//   4   i32  writer version (0x12406)
//   8   44   header: 0 created, 10 updated (u16 year, u8 month, u8 day, i16 hour, u8 minute,
//            u8 second, i16 millisecond), 20 i16 units per bead, 22 i32 width, 26 i32 height,
//            30 i16 count unit, 32 i32 0, 36 i32 0, 40 i16 thread count, 42 i16 threads per
//            stitch
//   52   text fields author, title, legacy comment, password, cloth name (from 0x10700):
//        i32 n, then n bytes when n >= 1; n = -1 ends the record, n <= 0 reads empty
//   ..   96  ZStitch_InfoFB2: 0 i32 -3, 4 palette type, 8 palette version, 12/16/20 i32 0,
//            24 i16 sheet type, 26 i16 cloth index, 28 u32 cloth colour, 32 last row id,
//            36 total count, 40 vertical count, 44 mesh size, 48 paper code, 52 separate
//            table, 56 f32 horizontal count, 60 f32 vertical count, 64 i16 chart kind, 66 i16
//            0, 68 i16 bias created, 70 i16 bias saved, 72 u8 layout, 73 u8 parity, 74 22
//            zero bytes
//   ..   i32 end mark -1
//
// CTBL: i32 count, then count records: u32 colour, i32 mark code, u8 font kind (' ', 'b',
// '_', 0xFD; '#' for 'b' before 0x10800), u8 0, i32 n, n name bytes, i32 mark row (not read),
// and from 0x10500 on i32 line-pattern type, value and width. Only marked rows are written.
//
// BACKSTH: i32 count, then per record i32 deleted; a live record (deleted 0) goes on with u32
// colour and i32 x0, y0, x1, y1, each the line-layer coordinate times 0.01.
#pragma once

#include <cstdint>
#include <span>

#include "chart/chart_info.h"
#include "foundation/byte_buffer.h"
#include "foundation/containers.h"
#include "foundation/mixed_string.h"

class ZDIB;

inline constexpr char kChartTypeId[] = "ZORVA/ZRV7316   /APP";
inline constexpr char kChartTypeIdOld[] = "ZORVA/ZRV7316   /I  ";
inline constexpr char kChartExtension[] = ".tvcht";

// No entry of these kinds comes near this size; the reader loads nothing larger.
inline constexpr int32_t kChartEntryLimit = 1 << 24;

inline constexpr int32_t kInfoHeaderBytes = 44;
inline constexpr int32_t kInfoSettingsBytes = 96;

// ---- INF ----

// The entry's bytes, appended to `out`: the record as it stands (the cloth name only for format
// versions from 0x10700 on), reserved fields as 0. False when memory ran out.
bool WriteInfoEntry(const ZStitch_Info& info, ZMem& out);

enum : int {
  kInfoComplete = 0,
  kInfoWithoutSettings = 1,  // no ZStitch_InfoFB2: n = -1 came first, or no -3 after the texts
  kInfoBroken = 2,           // a header or record cut short, a text longer than what remains
};
// Reads the entry into `info`. A broken entry leaves `info` as it was (the reader reports the
// block as missing); without settings the texts read are kept and the settings are the
// defaults. The password field becomes the stored form of chart/chart_password.h: an old
// scrambled one is hashed at once.
int ReadInfoEntry(std::span<const uint8_t> bytes, ZStitch_Info* info);

// ---- CTBL ----

struct ZColourRecord {
  uint32_t colour = 0;
  int32_t markCode = 0;
  uint8_t fontKind = ' ';
  ZStr name;
  int32_t markRow = 0;   // written; never read back
  int32_t lineType = 0;
  int32_t lineValue = 0;
  int32_t lineWidth = 0;
  int32_t position = 0;  // reading: the record's 1-based place in the entry
};

// The marked rows (mark code not 0), with the count of those written first.
bool WriteColourTableEntry(const ZArray<ZColourRecord>& rows, ZMem& out);
// Every record in order, with its position, the 0xFD code getting bit 0x2000 and '#' read as
// 'b' by version. False (`rows` emptied) when a count or a name does not fit in the bytes.
bool ReadColourTableEntry(std::span<const uint8_t> bytes, int32_t formatVersion,
                          ZArray<ZColourRecord>* rows);

// ---- BACKSTH ----

struct ZOldBackstitch {
  uint32_t colour = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // line-layer coordinates
};

// The live lines. False (`lines` emptied) when the count or a record does not fit.
bool ReadOldBackstitchEntry(std::span<const uint8_t> bytes, ZLArray<ZOldBackstitch>* lines);

// ---- Planes ----

// A chart of 2000 x 2000 beads at most, 2 units a bead.
inline constexpr int32_t kMaxChartUnits = 4000;

// Positive, even, at most kMaxChartUnits each way.
bool IsChartPlaneSize(int32_t width, int32_t height);
// The size a PNG's header gives, without decoding it; false for bytes that are no PNG header.
bool ReadPngSize(std::span<const uint8_t> bytes, int32_t* width, int32_t* height);
// An index ("ATTR") or split ("ATTR2") plane fits a colour plane when both have pixels of one
// size; otherwise the reader makes it an empty 8-bit plane of the colour plane's size.
bool PlaneFitsImage(const ZDIB& plane, const ZDIB& image);
