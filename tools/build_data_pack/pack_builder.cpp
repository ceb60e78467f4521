/*
 * Parses and cross-checks the palette texts, colour lists and sprite sheet, then turns them into a
 * single pack file. Each palette is also rendered as an RGB image, and these images, with a
 * re-encoded sheet, go into a temporary folder next to the output. The pack is assembled from the
 * source texts and those images under a temporary name and renamed to the output as the last step.
 * Faults travel as a false return with a message in the caller's error string, and the temporary
 * files disappear on every return once they exist.
 */
#include "build_data_pack/pack_builder.h"

#include <filesystem>
#include <system_error>

#include "build_data_pack/colour_list.h"
#include "draw_sprite_sheet/sprite_sheet.h"
#include "foundation/doc_pack.h"
#include "foundation/mixed_string.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// Loads the whole file as raw bytes, so line ends reach the parsers unchanged and a CR can still
// be detected there.
bool ReadText(const fs::path& path, std::string* text, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path.string(), &bytes)) {
    *error = path.string() + ": cannot be read";
    return false;
  }
  text->assign(bytes.begin(), bytes.end());
  return true;
}

// One row of the pack's table of contents; the file is read from disk by path when the entry is
// appended.
struct Entry {
  const char* name;
  fs::path file;
  bool compressed;
};

// The pack file's parts and the pack while it is written; gone when the build ends either way.
class Scratch {
 public:
  // Leftovers of an interrupted earlier build are removed first, so the folder starts empty.
  // Errors are ignored here because a folder that could not be made shows up when the first image
  // is written.
  explicit Scratch(const fs::path& output) : folder_(output.string() + ".parts"), pack_(output.string() + ".part") {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    fs::create_directories(folder_, ec);
  }
  // After a successful rename nothing is left at the pack path and the removal does nothing. The
  // error_code overloads keep the destructor from throwing.
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    fs::remove(pack_, ec);
  }
  const fs::path& Folder() const { return folder_; }
  const fs::path& Pack() const { return pack_; }

 private:
  fs::path folder_;
  fs::path pack_;
};

ZStr PathText(const fs::path& path) { return StrFromUtf8(path.string().c_str()); }

}  // namespace

PngImage MakeColourMap(const PaletteText& palette) {
  PngImage map;
  map.width = palette.columns;
  map.height = palette.rows;
  map.channels = 3;
  // Three bytes per pixel, rows top-down. In a map 10 columns wide, the cell at column 2, row 1
  // starts at byte (1 * 10 + 2) * 3 = 36.
  map.pixels.resize(static_cast<size_t>(map.width) * map.height * 3);
  for (const PaletteCell& cell : palette.cells) {
    uint8_t* px = &map.pixels[(static_cast<size_t>(cell.row) * map.width + cell.column) * 3];
    // The casts lose nothing for a palette from ReadPaletteText, which refuses channels above 255.
    px[0] = static_cast<uint8_t>(cell.red);
    px[1] = static_cast<uint8_t>(cell.green);
    px[2] = static_cast<uint8_t>(cell.blue);
  }
  return map;
}

bool ReadSpriteSheet(const std::vector<uint8_t>& png, const std::string& file, PngImage* sheet, std::string* error) {
  PngHeader header;
  std::string why;
  if (!DecodePng(png, sheet, &header, &why) || sheet->channels != 1) {
    *error = file + ": the sprite sheet is an 8-bit grey PNG";
    // A nonzero bit depth lets the message describe the image that was found; otherwise the
    // decoder's own reason is given.
    if (header.bitDepth) {
      *error += " (this one has " + std::to_string(header.bitDepth) + "-bit samples of PNG colour type " +
                std::to_string(header.colourType) + ")";
    } else {
      *error += " (" + why + ")";
    }
    return false;
  }
  // A larger sheet is accepted; only one too small to hold the sprite layout is refused.
  if (sheet->width < kSheetWidth || sheet->height < kSheetHeight) {
    *error = file + ": the sprite sheet is at least " + std::to_string(kSheetWidth) + " x " +
             std::to_string(kSheetHeight) + ", this one " + std::to_string(sheet->width) + " x " +
             std::to_string(sheet->height);
    return false;
  }
  return true;
}

bool BuildDataPack(const std::string& dataFolder, const std::string& output, std::string* error) {
  const fs::path data(dataFolder);
  const fs::path delicaFile = data / "palettes" / "delica.txt";
  const fs::path tohoFile = data / "palettes" / "toho_best.txt";
  const fs::path sheetFile = data / "sprites" / "rimg.png";

  // Every source is checked before anything is written.
  std::string text;
  PaletteText delica, toho;
  if (!ReadText(delicaFile, &text, error) || !ReadPaletteText(text, delicaFile.string(), &delica, error)) return false;
  if (!ReadText(tohoFile, &text, error) || !ReadPaletteText(text, tohoFile.string(), &toho, error)) return false;
  // Ties each list to the palette its names are checked against. The entry table below picks the
  // files by index, so the order of these rows matters.
  struct List {
    fs::path file;
    const PaletteText* palette;
    const fs::path* paletteFile;
  } lists[] = {{data / "lists" / "cv_20_1.txt", &delica, &delicaFile},
               {data / "lists" / "cv_20_2.txt", &delica, &delicaFile},
               {data / "lists" / "cv_21_1.txt", &toho, &tohoFile}};
  // The parsed names serve only as a check and are dropped, since the pack takes the list files
  // themselves.
  for (const List& list : lists) {
    std::vector<std::string> names;
    if (!ReadText(list.file, &text, error) ||
        !ReadColourList(text, list.file.string(), *list.palette, list.paletteFile->string(), &names, error))
      return false;
  }
  std::vector<uint8_t> sheetBytes;
  if (!ReadFileBytes(sheetFile.string(), &sheetBytes)) {
    *error = sheetFile.string() + ": cannot be read";
    return false;
  }
  PngImage sheet;
  if (!ReadSpriteSheet(sheetBytes, sheetFile.string(), &sheet, error)) return false;

  // The images are written afresh: no chunk of an image editor (gamma, profile, time) and the
  // same bytes for the same pixels.
  Scratch scratch{fs::path(output)};
  const fs::path c31 = scratch.Folder() / "c31.png", c41 = scratch.Folder() / "c41.png";
  const fs::path rimg = scratch.Folder() / "rimg.png";
  if (!WritePngFile(c31.string(), MakeColourMap(delica), error) ||
      !WritePngFile(c41.string(), MakeColourMap(toho), error) || !WritePngFile(rimg.string(), sheet, error))
    return false;

  // Entries are appended in this order, so moving a row changes the bytes of the pack.
  const Entry entries[] = {
      {"PALDEF_20", delicaFile, true}, {"PALDEF_21", tohoFile, true}, {"CV_20_1", lists[0].file, true},
      {"CV_20_2", lists[1].file, true}, {"CV_21_1", lists[2].file, true}, {"C31", c31, false},
      {"C41", c41, false},             {"RIMG", rimg, false},
  };
  int32_t code = 0;
  if (!CreateDocPack(PathText(scratch.Pack()), ZStr(kDataPackTypeId), &code)) {
    *error = output + ": cannot be created";
    return false;
  }
  for (const Entry& e : entries)
    if (!AppendDocPackEntry(PathText(scratch.Pack()), ZStr(e.name), PathText(e.file),
                            e.compressed ? kDocPackCompressed : 0, 0, &code)) {
      *error = output + ": the entry " + e.name + " cannot be written";
      return false;
    }
  std::error_code ec;
  // Up to here an existing output file is untouched. The temporary pack lies in the same folder,
  // so this is a rename and not a copy across volumes.
  fs::rename(scratch.Pack(), output, ec);
  if (ec) {
    *error = output + ": cannot be written (" + ec.message() + ")";
    return false;
  }
  return true;
}

}  // namespace tools
