// The open and save dialogs for image files, with the folders and types they remember in the
// "[Default]" section of the settings.
#include "canvas/image_files.h"
#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "window/file_dialog.h"

namespace {

constexpr char kSection[] = "[Default]";

ZStr Setting(const char* key) {
  ZStr value;
  ReadSetting(kSection, key, value, "");
  return value;
}

void Remember(const char* key, const ZStr& value) { WriteSetting(kSection, key, value); }
void Remember(const char* key, int32_t value) { Remember(key, ZStr(MakeIntFormatter(value))); }

// The folder of a chosen file, ending with its separator.
void RememberFolder(const char* key, const ZStr& path) {
  ZStr folder;
  folder.AppendFormatted(MakePathPartsFormatter(&path, kPathDrive | kPathFolder));
  Remember(key, folder);
}

ZStr Extension(const ZStr& path) {
  ZStr extension;
  extension.AppendFormatted(MakePathPartsFormatter(&path, kPathExt));
  return extension;
}

ZStr FolderOr(const ZStr& first, const char* key) {
  ZStr folder(first);
  if (folder.IsEmpty()) folder = Setting(key);
  if (folder.IsEmpty()) folder.SetText("./");
  return folder;
}

}  // namespace

bool RunImageImportDialog(ZWin0* owner, const ZStr& initialFolder, ZStr& outPath, int32_t* type) {
  const ZStr folder = FolderOr(initialFolder, "DIB_LastImportDir");
  int32_t index = type && *type ? *type : Setting("DIB_LastImportFilterIndex").ToInt(10);
  if (index < 1) index = 1;
  ZStr filter = ChooseUiText(
      "Image Files(*.bmp;*.jpg;*.png;*.gif;*.tif;*.ico;*.tga;*.pcx;*.jp2)|"
      "*.bmp;*.jpg;*.png;*.gif;*.tif;*.ico;*.tga;*.pcx;*.jp2|",
      "画像ファイル(*.bmp;*.jpg;*.png;*.gif;*.tif;*.ico;*.tga;*.pcx;*.jp2)|"
      "*.bmp;*.jpg;*.png;*.gif;*.tif;*.ico;*.tga;*.pcx;*.jp2|");
  for (int32_t t = 1; t <= kImageTypeCount; ++t) AppendImageTypeFilter(t, filter);
  ChooseUiText("All file(*.*)|*.*|", "すべてのファイル(*.*)|*.*|").AppendTo(filter);

  ZFileDialogInfo dialog(owner);
  dialog.SetFilter(filter, index);
  if (!dialog.RunOpen(folder, ZStr())) return false;
  dialog.m_fileName.CopyTo(outPath);
  ZStr extension = Extension(outPath);
  extension.MakeLower();
  const int32_t chosen = ImageTypeFromExtension(extension);
  if (type) *type = chosen;
  Remember("DIB_LastImportFormat", chosen);
  Remember("DIB_LastImportFilterIndex", dialog.m_filterIndex);
  RememberFolder("DIB_LastImportDir", outPath);
  return true;
}

bool RunImageExportDialog(ZWin0* owner, const ZStr& initialPath, ZImageIoRequest* request,
                          ZStr& outPath, int32_t* type) {
  int32_t remembered = type ? *type : kImageTypeNone;
  if (remembered == kImageTypeNone) remembered = Setting("DIB_LastExportFormat").ToInt(10);
  const ZStr folder = FolderOr(initialPath, "DIB_LastExportDir");

  // The entries offered, in order; GIF holds no more than 8 bits per pixel.
  const bool gif = !request || request->bitsPerPixel <= 8;
  int32_t offered[kImageTypeCount];
  int32_t count = 0;
  ZStr filter;
  int32_t index = 2;  // JPEG unless the remembered type is offered
  for (int32_t t = 1; t <= kImageTypeCount; ++t) {
    if (t == kImageTypeGif && !gif) continue;
    offered[count++] = t;
    if (t == remembered) index = count;
    AppendImageTypeFilter(t, filter);
  }

  ZFileDialogInfo dialog(owner);
  dialog.SetFilter(filter, index);
  if (!dialog.RunSave(folder, outPath)) return false;
  dialog.m_fileName.CopyTo(outPath);
  // The chosen entry names its own type, whatever its position.
  const int32_t entry = dialog.m_filterIndex;
  int32_t chosen = entry >= 1 && entry <= count ? offered[entry - 1] : kImageTypeJpeg;
  const ZStr extension = Extension(outPath);
  if (extension.IsEmpty()) {
    ZStr add;
    ImageTypeExtension(chosen, add);
    add.AppendTo(outPath);
  } else {
    // As typed: an extension in other letter case gives 0, which the save resolves.
    chosen = ImageTypeFromExtension(extension);
  }
  if (type) *type = chosen;
  Remember("DIB_LastExportFormat", chosen);
  RememberFolder("DIB_LastExportDir", outPath);
  return true;
}
