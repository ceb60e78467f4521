// Loading embedded and module resources: cursors and icons from .cur and .ico images, bitmaps
// from .bmp files. Every length and offset in a file is checked against the file before use.
#include "platform/user/resources.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/embedded_resources.h"
#include "platform/user/core.h"

namespace tavelo::platform::user {

namespace {

// One whole .bmp, .ico or .cur file, with type holding the matching IMAGE_ constant.
struct Resource {
  UINT type;
  std::vector<uint8_t> bytes;
};

struct CursorImage {
  display::CursorPicture picture;  // the chosen entry's image bytes (DIB or PNG)
  bool is_icon = false;
};

struct Store {
  std::map<std::string, Resource> embedded;                // key: type ':' upper-case name
  std::map<std::string, Resource> module_file;             // read from the resource file
  // Set after the first attempt to read a file, even a failed one, so the disk is tried once until
  // ResetResources.
  bool module_loaded = false;
  // Uses the same keys as the resource maps and holds bitmaps as well as cursors and icons.
  std::map<std::string, HANDLE> shared;                    // LR_SHARED loads
  std::map<HANDLE, std::unique_ptr<CursorImage>> cursors;  // cursors and icons made here
  // Handles are plain numbers, not pointers. The counter moves by 4 before each use, so the first
  // is 0x00C30004, and a reset does not rewind it: stale handles cannot match newer images.
  uintptr_t next = 0x00C30000;
};

// Built on first use and never destroyed, so it can be used during static initialization and at
// exit.
Store& St() {
  static auto* s = new Store();
  return *s;
}

// Folds only ASCII letters, so lookups ignore their case. The type comes first to keep equal names
// of different types apart: an icon (type 1) called "app" becomes "1:APP".
std::string Key(UINT type, const std::string& name) {
  std::string up = name;
  for (char& c : up)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return std::to_string(type) + ":" + up;
}

// A number passed as a pointer becomes text, so id 101 and the string "#101" reach the same
// resource.
std::string NameOf(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return std::string(name);
}

// The top byte is widened before the shift, since a value of 0x80 or more would not fit a signed
// int. The caller guarantees four readable bytes.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// An icon or cursor directory: the entry nearest the wanted size, its image inside the file.
HANDLE MakeCursor(const std::vector<uint8_t>& f, bool cursor, int want) {
  // The 6-byte header holds a zero word, the kind (1 icon, 2 cursor) and the entry count; 16-byte
  // entries follow.
  if (f.size() < 6 || Le16(&f[0]) != 0 || Le16(&f[2]) != (cursor ? 2 : 1)) return nullptr;
  size_t count = Le16(&f[4]);
  if (count == 0 || 6 + count * 16 > f.size()) return nullptr;
  size_t best = 0;
  int best_diff = 1 << 30;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = &f[6 + i * 16];
    // Sizes are stored in one byte, where 0 stands for 256.
    int w = e[0] ? e[0] : 256;
    int diff = w > want ? w - want : want - w;
    // The strict comparison keeps the earlier of two equally near entries: for a wanted 32,
    // entries of 16 and 48 both differ by 16 and the first listed wins.
    if (diff < best_diff) {
      best_diff = diff;
      best = i;
    }
  }
  const uint8_t* e = &f[6 + best * 16];
  uint32_t bytes = Le32(e + 8), offset = Le32(e + 12);
  // The offset is tested first, so the subtraction cannot wrap below zero.
  if (offset > f.size() || bytes > f.size() - offset || bytes < 8) return nullptr;
  auto img = std::make_unique<CursorImage>();
  display::CursorPicture& p = img->picture;
  p.size = SIZE{e[0] ? e[0] : 256, e[1] ? e[1] : 256};
  // Cursor entries store their hot spot at bytes 4 and 6. Icons use the middle instead, so 32 by
  // 32 gives 16,16.
  p.hot_spot = cursor ? POINT{Le16(e + 4), Le16(e + 6)} : POINT{p.size.cx / 2, p.size.cy / 2};
  // A hot spot outside the picture falls back to the top left corner.
  if (p.hot_spot.x >= p.size.cx || p.hot_spot.y >= p.size.cy) p.hot_spot = POINT{0, 0};
  p.image.assign(f.begin() + offset, f.begin() + offset + bytes);
  img->is_icon = !cursor;
  Store& s = St();
  s.next += 4;
  HANDLE h = reinterpret_cast<HANDLE>(s.next);
  s.cursors[h] = std::move(img);
  return h;
}

// A .bmp file as a bitmap compatible with the screen.
HBITMAP MakeBitmap(const std::vector<uint8_t>& f) {
  // The smallest accepted file has the 14-byte file header and a 40-byte info header.
  if (f.size() < 14 + 40 || f[0] != 'B' || f[1] != 'M') return nullptr;
  uint32_t off_bits = Le32(&f[10]);
  const uint8_t* h = &f[14];
  uint32_t header = Le32(h);
  if (header < 40 || 14 + static_cast<size_t>(header) > f.size()) return nullptr;
  int32_t width = static_cast<int32_t>(Le32(h + 4)), height = static_cast<int32_t>(Le32(h + 8));
  uint16_t bpp = Le16(h + 14);
  uint32_t compression = Le32(h + 16), colors = Le32(h + 32);
  // A negative height marks rows stored top-down. Bounding it here also makes the later negation
  // and the stride arithmetic free of overflow.
  if (width <= 0 || width > 16384 || height == 0 || height < -16384 || height > 16384) return nullptr;
  if (compression != BI_RGB) return nullptr;  // only uncompressed images are shipped
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
  // A missing or oversized colour count means the full table: 256 entries at 8 bits, 16 at 4 bits.
  if (bpp <= 8 && (colors == 0 || colors > (1u << bpp))) colors = 1u << bpp;
  if (bpp > 8) colors = 0;
  size_t table = 14 + static_cast<size_t>(header);
  if (table + colors * 4 > f.size()) return nullptr;
  // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, which round up to 8 words or 32
  // bytes.
  size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  size_t rows = static_cast<size_t>(height < 0 ? -height : height);
  if (off_bits > f.size() || stride * rows > f.size() - off_bits) return nullptr;
  // Rebuilds the header at the basic 40 bytes with the colour table right behind it. A longer
  // header in the file is cut down, so biSize must be rewritten to match.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + colors * 4);
  std::memcpy(info.data(), h, sizeof(BITMAPINFOHEADER));
  auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  bih->biSize = sizeof(BITMAPINFOHEADER);
  bih->biClrUsed = colors;
  if (colors) std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), &f[table], colors * 4);
  HDC screen = GetDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(screen, width, static_cast<int>(rows));
  // The copied header keeps the sign of the height, which tells SetDIBits the row order; the
  // bitmap itself was made with the positive row count.
  if (bm && !SetDIBits(screen, bm, 0, static_cast<UINT>(rows), &f[off_bits],
                       reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS)) {
    DeleteObject(bm);
    bm = nullptr;
  }
  ReleaseDC(nullptr, screen);
  return bm;
}

// The resource module file: "TVRES1\0\0", a 32-bit count, then per entry a type byte (0 bitmap,
// 1 icon, 2 cursor), a reserved byte, a 16-bit name length, the name, a 32-bit size, the bytes.
void ReadModuleFile(const std::string& path) {
  Store& s = St();
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (f.size() < 12 || std::memcmp(f.data(), "TVRES1\0\0", 8) != 0) return;
  uint32_t count = Le32(&f[8]);
  size_t pos = 12;
  // Reads at most 4096 entries. A malformed or truncated entry ends the reading, but those stored
  // before it stay usable.
  for (uint32_t i = 0; i < count && i < 4096; ++i) {
    if (pos + 4 > f.size()) return;
    uint8_t kind = f[pos];
    size_t name_len = Le16(&f[pos + 2]);
    pos += 4;
    // The extra 4 bytes cover the size field behind the name, which is read next.
    if (kind > 2 || name_len == 0 || name_len > 255 || pos + name_len + 4 > f.size()) return;
    std::string name(reinterpret_cast<const char*>(&f[pos]), name_len);
    pos += name_len;
    uint32_t size = Le32(&f[pos]);
    pos += 4;
    if (size > f.size() - pos) return;
    UINT type = kind == 0 ? IMAGE_BITMAP : kind == 1 ? IMAGE_ICON : IMAGE_CURSOR;
    // A later entry with the same type and name replaces the earlier one.
    s.module_file[Key(type, name)] = Resource{type, std::vector<uint8_t>(f.begin() + pos, f.begin() + pos + size)};
    pos += size;
  }
}

// The module file is searched first, so its entries override embedded ones of the same type and
// name.
const Resource* Find(UINT type, const std::string& name) {
  Store& s = St();
  auto it = s.module_file.find(Key(type, name));
  if (it != s.module_file.end()) return &it->second;
  it = s.embedded.find(Key(type, name));
  return it == s.embedded.end() ? nullptr : &it->second;
}

}  // namespace

// The pointer leads into the store and is valid until DestroyCursorImage or ResetResources removes
// the image.
const display::CursorPicture* CursorPictureOf(HANDLE cursor_or_icon) {
  auto it = St().cursors.find(cursor_or_icon);
  return it == St().cursors.end() ? nullptr : &it->second->picture;
}

// Opens the resource module: the file of that name in the program folder when there is one,
// else the embedded resources alone. Names with a folder in them are refused.
bool OpenResourceModule(const char* name) {
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\') return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  Store& s = St();
  if (!s.module_loaded) {
    char exe[4096] = {};
    DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
    // A length equal to the buffer size means the path was cut off. It is then treated as empty,
    // so no slash is found and no file is read.
    std::string dir(exe, n < sizeof exe ? n : 0);
    size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos) ReadModuleFile(dir.substr(0, slash + 1) + name);
    s.module_loaded = true;
  }
  return !s.module_file.empty() || !s.embedded.empty();
}

// Finds the bytes by type and name and builds a new object from them. With LR_SHARED a repeated
// load returns the first handle, whatever cx it asks for, because the key holds no size.
HANDLE LoadNamedImage(LPCSTR name, UINT type, int cx, UINT flags) {
  if (!name) return nullptr;
  std::string n = NameOf(name);
  Store& s = St();
  std::string key = Key(type, n);
  if (flags & LR_SHARED) {
    auto it = s.shared.find(key);
    if (it != s.shared.end()) return it->second;
  }
  if (type != IMAGE_BITMAP && type != IMAGE_ICON && type != IMAGE_CURSOR)
    return FailWith(ERROR_RESOURCE_TYPE_NOT_FOUND, HANDLE{nullptr});
  const Resource* r = Find(type, n);
  if (!r) return FailWith(ERROR_RESOURCE_NAME_NOT_FOUND, HANDLE{nullptr});
  // Only cursors and icons use the wanted width; a cx of 0 or less picks the system size.
  int want = cx > 0 ? cx : GetSystemMetrics(type == IMAGE_ICON ? SM_CXICON : SM_CXCURSOR);
  HANDLE h = type == IMAGE_BITMAP ? static_cast<HANDLE>(MakeBitmap(r->bytes)) : MakeCursor(r->bytes, type == IMAGE_CURSOR, want);
  if (!h) return FailWith(ERROR_RESOURCE_DATA_NOT_FOUND, HANDLE{nullptr});  // a damaged file
  if (flags & LR_SHARED) s.shared[key] = h;
  return h;
}

bool ProgramIconFile(int index, std::vector<uint8_t>* ico) {
  // An empty name leaves just the type part, "1:", which every icon key starts with.
  const std::string prefix = Key(IMAGE_ICON, "");
  std::vector<std::pair<std::string, const Resource*>> named;
  std::vector<std::pair<unsigned long, const Resource*>> numbered;
  for (const auto& [key, resource] : St().embedded) {
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string name = key.substr(prefix.size());
    // At most five digits count as a number, which keeps the conversion in range; "#123456" is
    // listed among the named icons.
    if (name.size() > 1 && name.size() <= 6 && name[0] == '#' &&
        name.find_first_not_of("0123456789", 1) == std::string::npos)
      numbered.emplace_back(std::stoul(name.substr(1)), &resource);
    else
      named.emplace_back(name, &resource);
  }
  std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The map orders keys as text, where "#10" comes before "#9"; this sort restores numeric order.
  std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const Resource*> icons;
  for (const auto& n : named) icons.push_back(n.second);
  for (const auto& n : numbered) icons.push_back(n.second);
  const Resource* found = nullptr;
  // Index -3 looks for icon "#3". Widening before the negation keeps the lowest int from
  // overflowing.
  if (index < 0) {
    for (const auto& n : numbered)
      if (n.first == static_cast<unsigned long>(-static_cast<long long>(index))) found = n.second;
  } else if (!icons.empty()) {
    found = static_cast<size_t>(index) < icons.size() ? icons[static_cast<size_t>(index)] : icons.front();
  }
  if (!found) return false;
  *ico = found->bytes;
  return true;
}

bool IsSharedImage(HANDLE h) {
  for (auto& [k, v] : St().shared)
    if (v == h) return true;
  return false;
}

// A shared handle reports success but stays, since other callers may hold the same one. Handles
// not made by MakeCursor give false.
bool DestroyCursorImage(HANDLE h) {
  if (IsSharedImage(h)) return true;  // shared images live for the run
  return St().cursors.erase(h) != 0;
}

// Embedded registrations are dropped too, so they must be made again before a load can find them.
void ResetResources() {
  Store& s = St();
  s.embedded.clear();
  s.module_file.clear();
  s.module_loaded = false;
  s.shared.clear();
  s.cursors.clear();
}

}  // namespace tavelo::platform::user

using namespace tavelo::platform::user;

void tavelo::platform::RegisterEmbeddedResource(UINT type, const char* name, const uint8_t* data,
                                                size_t size) {
  // Null data is accepted only with size 0, which registers an empty resource. The bytes are
  // copied below, so the caller's buffer need not outlive the call.
  if (!name || (!data && size)) return;
  St().embedded[Key(type, name)] = Resource{type, std::vector<uint8_t>(data, data + size)};
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  // No system bitmaps are offered.
  if (!instance) return FailWith(ERROR_RESOURCE_NAME_NOT_FOUND, HBITMAP{nullptr});
  return static_cast<HBITMAP>(LoadNamedImage(name, IMAGE_BITMAP, 0, 0));
}

HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, 0));
}
