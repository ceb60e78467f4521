// Image files: reading them into bitmaps and writing bitmaps as files, and the open and save
// dialogs for them with their remembered folders and formats. BMP is read by our own reader,
// JPEG read and written through libjpeg, every other type (and BMP writing) goes through the
// image kit, which decodes straight into the bitmap's pixel store.
//
// File types and their kit format ids:
//   1 BMP (.bmp .dib, kit 1)   2 JPEG (.jpg .jpeg)      3 PNG (.png, kit 4)
//   4 GIF (.gif, kit 2)        5 TIFF (.tif .tiff, kit 6) 6 Icon (.ico, kit 5)
//   7 TGA (.tga, kit 7)        8 PCX (.pcx, kit 8)       9 JPEG-2000 (.jp2, kit 10)
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"

class ZDIB;
class ZWin0;

enum : int32_t {
  kImageTypeNone = 0,  // take the type from the path's extension
  kImageTypeBmp = 1,
  kImageTypeJpeg = 2,
  kImageTypePng = 3,
  kImageTypeGif = 4,
  kImageTypeTiff = 5,
  kImageTypeIcon = 6,
  kImageTypeTga = 7,
  kImageTypePcx = 8,
  kImageTypeJpeg2000 = 9,
  kImageTypeCount = 9,
};

// Outcome of one load or save (ZImageIoRequest::status).
enum : int32_t {
  kImageIoDone = 300,
  kImageIoFailed = 301,           // unknown type, a coding error, a depth the format cannot hold
  kImageIoCannotOpen = 302,       // the file cannot be opened or created
  kImageIoShortFile = 303,        // a BMP shorter than its headers or its pixels
  kImageIoCannotMakeBitmap = 305, // memory, or a size beyond the cap
  kImageIoCannotMakePixels = 306, // the BMP reader's pixel store
  kImageIoCannotDecode = 308,     // the data is not an image of its type
};

class ZImageIoRequest {
 public:
  explicit ZImageIoRequest(ZWin0* owner = nullptr);
  ~ZImageIoRequest();
  ZImageIoRequest(const ZImageIoRequest&) = delete;
  ZImageIoRequest& operator=(const ZImageIoRequest&) = delete;

  // The import dialog with `initialPath` as the request's path; the chosen file and its type
  // go to `path` and `fileType`.
  bool ChooseImportFile(const ZStr& initialPath);
  // The export dialog proposing `initialPath` as the file name.
  bool ChooseExportFile(const ZStr& initialPath);
  // Reads the file into the target (released first, and again on any failure). Type 0 takes
  // the type from the path's extension, in lower case.
  bool Load(ZDIB* target, const ZStr& path, int32_t type);
  // Writes the bitmap; a failed save leaves no file behind and an older file of that name
  // as it was.
  bool Save(int32_t type, const ZDIB* source, const ZStr& path);

  ZWin0* owner = nullptr;
  int32_t status = 0;
  int32_t jpegQuality = 90;
  ZStr path;
  int32_t fileType = kImageTypeNone;
  int32_t reserved[2] = {0, 0};
  int32_t bitsPerPixel = 24;  // of the image to be exported: GIF is offered up to 8
};

// A load or save with a default request; the status goes to `status` when it is given.
bool LoadImageFile(ZDIB* target, const ZStr& path, int32_t type, int32_t* status);
bool SaveImageFile(const ZDIB* source, const ZStr& path, int32_t type, int32_t* status);

// ".jpeg" -> 2; the table holds lower-case extensions only, so ".JPG" -> 0.
int32_t ImageTypeFromExtension(const ZStr& extension);
// The type's first extension, dot included; false (text emptied) for an unknown type.
bool ImageTypeExtension(int32_t type, ZStr& out);
// Appends the type's dialog filter pair ("PNG (*.png)|*.png|"); nothing for an unknown type.
void AppendImageTypeFilter(int32_t type, ZStr& filter);

// The open dialog for images. Folder: the initial one, else "[Default]" "DIB_LastImportDir",
// else "./"; the chosen file's type, filter index and folder are remembered.
bool RunImageImportDialog(ZWin0* owner, const ZStr& initialFolder, ZStr& outPath, int32_t* type);
// The save dialog for images: every type but GIF above 8 bits per pixel, the remembered type
// preselected (else JPEG); a name without an extension gets its type's one.
bool RunImageExportDialog(ZWin0* owner, const ZStr& initialPath, ZImageIoRequest* request,
                          ZStr& outPath, int32_t* type);
