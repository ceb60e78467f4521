// Printer DCs and their documents. A document is a PDF written by cairo into a private spool file
// (0600, in the kernel's private temporary folder) page by page; EndDoc delivers it (to the
// CUPS job made at StartDocW, to the file the caller named, or to a test printer) and deletes the
// spool file, AbortDoc and a deleted DC throw it away.
#include <cairo-pdf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/file_object.h"
#include "platform/kernel/file_util.h"
#include "platform/kernel/utf.h"
#include "platform/spool/cups_client.h"
#include "platform/spool/devmode.h"
#include "platform/spool/test_hooks.h"

namespace tavelo::platform::spool {
namespace {

struct Document {
  std::u16string title;
  std::string output;  // a file to write, or empty for the printer
  int id = 0;          // what StartDocW answered
  JobOptions options;
  std::string spool_path;
  int fd = -1;
  bool discarding = false;
  bool failed = false;  // a page was refused: nothing will be delivered
  cairo_surface_t* surface = nullptr;
  bool page_open = false;
  int pages = 0;
};

// What a printer DC keeps: its printer, settings and open document.
class SpoolDc : public gdi::PrinterDcOwner {
 public:
  SpoolDc(PrinterRef p, const DEVMODEW& dm) : printer(std::move(p)), devmode(dm) {}
  ~SpoolDc() override { Discard(); }

  gdi::PrinterGeometry Geometry() const { return GeometryOf(SetupOf(*printer, devmode)); }
  // Throws the document away: no job is left and no file.
  void Discard();

  const PrinterRef printer;
  DEVMODEW devmode;
  std::unique_ptr<Document> doc;
};

SpoolDc* SpoolOf(HDC hdc) {
  // Only this module makes printer DCs.
  auto* s = static_cast<SpoolDc*>(gdi::PrinterOwnerOf(hdc));
  if (!s) SetLastError(ERROR_INVALID_HANDLE);
  return s;
}

cairo_status_t WriteSpool(void* closure, const unsigned char* data, unsigned int length) {
  auto* d = static_cast<Document*>(closure);
  if (d->discarding) return CAIRO_STATUS_SUCCESS;
  DWORD written = 0;
  return WriteAll(d->fd, reinterpret_cast<const char*>(data), length, &written, false)
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

void CloseSpool(Document& d) {
  if (d.surface) {
    cairo_surface_destroy(d.surface);
    d.surface = nullptr;
  }
  if (d.fd >= 0) close(d.fd);
  d.fd = -1;
  if (!d.spool_path.empty()) unlink(d.spool_path.c_str());
  d.spool_path.clear();
}

void SpoolDc::Discard() {
  if (!doc) return;
  doc->discarding = true;
  CloseSpool(*doc);
  if (doc->output.empty() && printer->kind == PrinterKind::kCups && doc->id > 0) CancelCupsJob(*printer, doc->id);
  doc.reset();
}

// A spool file nobody else can open.
bool OpenSpool(Document& d) {
  const std::string folder = PrivateTempFolder();
  if (folder.empty()) return FailWith(ERROR_ACCESS_DENIED, false);
  std::string name = folder + "spool-XXXXXX";
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return FailWithErrno(false);
  d.fd = fd;
  d.spool_path = name;
  return true;
}

// "Print to PDF" without an output asks for the file through the save dialog; false when the
// user cancels (ERROR_CANCELLED) or the dialog fails.
bool AskPdfFile(const std::u16string& title, std::string* path) {
  const bool ja = JapaneseUi();
  std::u16string proposed;
  for (char16_t c : title) proposed += (c == u'/' || c == u'\\' || c < 0x20) ? u'_' : c;
  if (proposed.empty()) proposed = ja ? u"\u5370\u5237" : u"Print";
  proposed += u".pdf";
  WCHAR file[1024] = {};
  for (size_t i = 0; i < proposed.size() && i + 1 < 1024; ++i) file[i] = proposed[i];
  const std::u16string filter =
      std::u16string(ja ? u"PDF \u30d5\u30a1\u30a4\u30eb (*.pdf)" : u"PDF files (*.pdf)") + u'\0' + u"*.pdf" + u'\0' + u'\0';
  const std::u16string caption = ja ? u"PDF \u306b\u5370\u5237" : u"Print to PDF";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = reinterpret_cast<LPCWSTR>(filter.c_str());
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = 1024;
  ofn.lpstrTitle = reinterpret_cast<LPCWSTR>(caption.c_str());
  ofn.lpstrDefExt = WTEXT("pdf");
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetSaveFileNameW(&ofn)) {
    return FailWith(CommDlgExtendedError() == 0 ? ERROR_CANCELLED : ERROR_GEN_FAILURE, false);
  }
  *path = PathFromWide(file);
  return true;
}

// Writes the spool file to `path` in one rename, so that a failure leaves what was there.
bool WriteOutput(const Document& d, const std::string& path) {
  std::string part;
  int out = -1;
  for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
    part = path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    out = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0 && errno != EEXIST) return FailWithErrno(false);
  }
  if (out < 0) return FailWith(ERROR_FILE_EXISTS, false);
  bool ok = lseek(d.fd, 0, SEEK_SET) == 0 && CopyDescriptor(d.fd, out);
  if (ok && fsync(out) != 0) ok = FailWithErrno(false);
  if (close(out) != 0 && ok) ok = FailWithErrno(false);
  if (ok && rename(part.c_str(), path.c_str()) != 0) ok = FailWithErrno(false);
  if (!ok) unlink(part.c_str());
  return ok;
}

std::string ReadSpool(const Document& d) {
  std::string out;
  if (lseek(d.fd, 0, SEEK_SET) != 0) return out;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(d.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

// Hands the finished document over; false with the last error set.
bool Deliver(SpoolDc& s) {
  Document& d = *s.doc;
  if (d.pages == 0) {  // nothing to print: no file is written and the job goes
    if (d.output.empty() && s.printer->kind == PrinterKind::kCups) CancelCupsJob(*s.printer, d.id);
    return true;
  }
  if (!d.output.empty()) return WriteOutput(d, d.output);
  const std::string title = Utf16ToUtf8(d.title);
  switch (s.printer->kind) {
    case PrinterKind::kCups:
      if (SendCupsDocument(*s.printer, d.id, title, d.fd)) return true;
      CancelCupsJob(*s.printer, d.id);
      return false;
    case PrinterKind::kTest: {
      testing::RecordedJob job;
      job.printer = Utf16ToUtf8(s.printer->name);
      job.id = d.id;
      job.title = d.title;
      job.options = d.options;
      job.pages = d.pages;
      job.pdf = ReadSpool(d);
      RecordTestJob(std::move(job));
      return true;
    }
    case PrinterKind::kPdf:
      break;
  }
  return FailWith(ERROR_INVALID_PARAMETER, false);  // the built-in printer always has a file
}

int g_file_jobs = 0;  // ids of documents written to files

bool Refused(testing::FailPoint point) {
  if (!TakeFailure(point)) return false;
  SetLastError(ERROR_GEN_FAILURE);
  return true;
}

}  // namespace
}  // namespace tavelo::platform::spool

using namespace tavelo::platform;
using namespace tavelo::platform::spool;

HDC WINAPI CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR, const DEVMODEW* pdm) {
  std::u16string driver;
  for (const WCHAR* c = pwszDriver; c && *c; ++c) driver += (*c >= u'a' && *c <= u'z') ? static_cast<char16_t>(*c - 32) : *c;
  if (driver != u"WINSPOOL" || !pwszDevice) return FailWith(ERROR_INVALID_PARAMETER, HDC(nullptr));
  PrinterRef p = FindPrinter(std::u16string_view(reinterpret_cast<const char16_t*>(pwszDevice), WideLength(pwszDevice)));
  if (!p) return FailWith(ERROR_INVALID_PRINTER_NAME, HDC(nullptr));
  DEVMODEW dm = DefaultDevMode(*p);
  MergeDevMode(*p, pdm, &dm);
  auto owner = std::make_unique<SpoolDc>(p, dm);
  const gdi::PrinterGeometry geometry = owner->Geometry();
  return gdi::CreatePrinterDC(geometry, std::move(owner));
}

HDC WINAPI ResetDCW(HDC hdc, const DEVMODEW* lpdm) {
  SpoolDc* s = SpoolOf(hdc);
  if (!s) return nullptr;
  if (s->doc && s->doc->page_open) return FailWith(ERROR_INVALID_PARAMETER, HDC(nullptr));  // not inside a page
  MergeDevMode(*s->printer, lpdm, &s->devmode);
  gdi::SetPrinterGeometry(hdc, s->Geometry());
  return hdc;
}

int WINAPI StartDocW(HDC hdc, const DOCINFOW* lpdi) {
  SpoolDc* s = SpoolOf(hdc);
  if (!s) return SP_ERROR;
  if (!lpdi || lpdi->cbSize < static_cast<int>(sizeof(DOCINFOW)) || s->doc)
    return FailWith(ERROR_INVALID_PARAMETER, SP_ERROR);
  if (Refused(testing::FailPoint::kStartDoc)) return SP_ERROR;
  auto d = std::make_unique<Document>();
  if (lpdi->lpszDocName) d->title.assign(reinterpret_cast<const char16_t*>(lpdi->lpszDocName), WideLength(lpdi->lpszDocName));
  if (lpdi->lpszOutput && lpdi->lpszOutput[0]) {
    d->output = PathFromWide(lpdi->lpszOutput);
  } else if (s->printer->kind == PrinterKind::kPdf && !AskPdfFile(d->title, &d->output)) {
    return SP_ERROR;
  }
  const PageSetup setup = SetupOf(*s->printer, s->devmode);
  // Real size stays real: the printer is told not to fit the pages to its paper.
  d->options = {{"media", MediaKeyword(setup.media)},
                {"print-color-mode", setup.color ? "color" : "monochrome"},
                {"print-scaling", "none"}};
  if (!OpenSpool(*d)) return SP_ERROR;
  d->surface = cairo_pdf_surface_create_for_stream(WriteSpool, d.get(), 595, 842);
  if (cairo_surface_status(d->surface) != CAIRO_STATUS_SUCCESS) {
    CloseSpool(*d);
    return FailWith(ERROR_NOT_ENOUGH_MEMORY, SP_ERROR);
  }
  const std::string title = Utf16ToUtf8(d->title);
  cairo_pdf_surface_set_metadata(d->surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(d->surface, CAIRO_PDF_METADATA_CREATOR, "Tavelo");
  if (!d->output.empty()) {
    d->id = ++g_file_jobs;
  } else if (s->printer->kind == PrinterKind::kCups) {
    d->id = CreateCupsJob(*s->printer, title, d->options);
  } else {
    d->id = NextTestJobId();
  }
  if (d->id <= 0) {
    const DWORD error = GetLastError();
    d->discarding = true;
    CloseSpool(*d);
    return FailWith(error, SP_ERROR);
  }
  s->doc = std::move(d);
  return s->doc->id;
}

int WINAPI StartPage(HDC hdc) {
  SpoolDc* s = SpoolOf(hdc);
  if (!s) return SP_ERROR;
  if (!s->doc) return FailWith(ERROR_SPL_NO_STARTDOC, SP_ERROR);
  Document& d = *s->doc;
  if (d.page_open) return FailWith(ERROR_INVALID_PARAMETER, SP_ERROR);
  if (Refused(testing::FailPoint::kStartPage)) return SP_ERROR;
  // The page is the paper; device pixels are 1/dpi inch from the printable corner.
  const PageSetup setup = SetupOf(*s->printer, s->devmode);
  const gdi::PrinterGeometry g = GeometryOf(setup);
  const double w = (setup.landscape ? setup.media.length : setup.media.width) * 72.0 / 2540.0;
  const double h = (setup.landscape ? setup.media.width : setup.media.length) * 72.0 / 2540.0;
  const double scale = 72.0 / g.dpi;
  cairo_pdf_surface_set_size(d.surface, w, h);
  cairo_surface_set_device_scale(d.surface, scale, scale);
  cairo_surface_set_device_offset(d.surface, g.offset_x * scale, g.offset_y * scale);
  cairo_t* cr = cairo_create(d.surface);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS && gdi::SetPrinterPage(hdc, cr);
  cairo_destroy(cr);
  if (!ok) return FailWith(ERROR_NOT_ENOUGH_MEMORY, SP_ERROR);
  d.page_open = true;
  return 1;
}

int WINAPI EndPage(HDC hdc) {
  SpoolDc* s = SpoolOf(hdc);
  if (!s) return SP_ERROR;
  if (!s->doc) return FailWith(ERROR_SPL_NO_STARTDOC, SP_ERROR);
  Document& d = *s->doc;
  if (!d.page_open) return FailWith(ERROR_INVALID_PARAMETER, SP_ERROR);
  gdi::SetPrinterPage(hdc, nullptr);
  d.page_open = false;
  cairo_surface_show_page(d.surface);
  if (Refused(testing::FailPoint::kEndPage)) {
    d.failed = true;
    return SP_ERROR;
  }
  ++d.pages;
  return 1;
}

int WINAPI EndDoc(HDC hdc) {
  SpoolDc* s = SpoolOf(hdc);
  if (!s) return SP_ERROR;
  if (!s->doc) return FailWith(ERROR_SPL_NO_STARTDOC, SP_ERROR);
  if (s->doc->page_open) EndPage(hdc);
  Document& d = *s->doc;
  if (Refused(testing::FailPoint::kEndDoc) || d.failed) {
    const DWORD error = d.failed ? ERROR_GEN_FAILURE : GetLastError();
    s->Discard();
    return FailWith(error, SP_ERROR);
  }
  cairo_surface_finish(d.surface);
  const cairo_status_t written = cairo_surface_status(d.surface);
  bool ok = written == CAIRO_STATUS_SUCCESS;
  if (!ok) SetLastError(ERROR_WRITE_FAULT);
  if (ok) ok = Deliver(*s);
  const DWORD error = GetLastError();
  // Delivered or not, the spool file goes; a job that was not sent has been cancelled.
  d.discarding = true;
  CloseSpool(d);
  s->doc.reset();
  return ok ? 1 : FailWith(error, SP_ERROR);
}

int WINAPI AbortDoc(HDC hdc) {
  SpoolDc* s = SpoolOf(hdc);
  if (!s) return SP_ERROR;
  if (!s->doc) return FailWith(ERROR_SPL_NO_STARTDOC, SP_ERROR);
  if (s->doc->page_open) gdi::SetPrinterPage(hdc, nullptr);
  s->Discard();
  return 1;
}
