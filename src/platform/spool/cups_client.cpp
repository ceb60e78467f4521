/*
 * Turns the CUPS server's destinations into Printer records and carries print jobs to them in
 * separate steps: create, send the document, cancel. Every step opens its own Connection, and the
 * job steps look the destination up again by name and instance, so only the job id ties them
 * together. The lookup writes its error code to `error`, creating and sending report through
 * FailWith after translating the IPP status, and cancelling reports nothing.
 */
#include "platform/spool/cups_client.h"

#include <cups/cups.h>
#include <cups/pwg.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/kernel/errors.h"
#include "platform/kernel/utf.h"
#include "platform/spool/paper_table.h"
#include "platform/win32/kernel.h"

namespace tavelo::platform::spool {
namespace {

constexpr int kConnectMilliseconds = 2000;
constexpr double kAnswerSeconds = 10.0;

// One connection to the server, closed with the object.
class Connection {
 public:
  Connection() {
    // Server, port and encryption are asked of libcups at each construction, so a call to
    // ForgetCupsServer takes effect with the next Connection. On failure http_ stays null, which
    // users must test through get().
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         kConnectMilliseconds, nullptr);
    // A server that stops answering ends the request instead of holding the program.
    if (http_) httpSetTimeout(http_, kAnswerSeconds, [](http_t*, void*) { return 0; }, nullptr);
  }
  ~Connection() {
    if (http_) httpClose(http_);
  }
  // A copy would close the same handle a second time.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  http_t* get() const { return http_; }

 private:
  http_t* http_ = nullptr;
};

// A destination with its information, as the job calls need them.
class Destination {
 public:
  // Borrows the connection, so the Connection must be declared first and outlive this object. A
  // null connection leaves both pointers null and Valid() false, which is why callers test the
  // connection before Valid() to tell a missing server from an unknown printer.
  Destination(http_t* http, const Printer& printer) : http_(http) {
    if (!http) return;
    dest_ = cupsGetNamedDest(http, printer.cups_name.c_str(),
                             printer.cups_instance.empty() ? nullptr : printer.cups_instance.c_str());
    if (dest_) info_ = cupsCopyDestInfo(http, dest_);
  }
  ~Destination() {
    if (info_) cupsFreeDestInfo(info_);
    // cupsGetNamedDest hands out a single destination, which is released as an array of one.
    if (dest_) cupsFreeDests(1, dest_);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  bool Valid() const { return dest_ && info_; }
  cups_dest_t* dest() const { return dest_; }
  cups_dinfo_t* info() const { return info_; }

 private:
  http_t* http_;
  cups_dest_t* dest_ = nullptr;
  cups_dinfo_t* info_ = nullptr;
};

// Success codes land in the default too: CreateCupsJob gets ERROR_GEN_FAILURE when the status is
// good but the job id is not positive.
DWORD ErrorOfIpp(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND: return ERROR_INVALID_PRINTER_NAME;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED: return ERROR_ACCESS_DENIED;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL: return RPC_S_SERVER_UNAVAILABLE;
    default: return ERROR_GEN_FAILURE;
  }
}

int CupsOptions(const JobOptions& options, cups_option_t** out) {
  int n = 0;
  *out = nullptr;
  // cupsAddOption may move the array and returns the new count. A repeated name replaces the
  // earlier value, so the result can be smaller than options.size(); the caller frees the array
  // with the returned count.
  for (const auto& [name, value] : options) n = cupsAddOption(name.c_str(), value.c_str(), n, out);
  return n;
}

// Fills the paper list first, then finds the default as an index into it, then reads the custom
// range. The order matters because default_media is a position in p->media.
void ReadMedia(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, Printer* p) {
  const int count = cupsGetDestMediaCount(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t size{};
    if (!cupsGetDestMediaByIndex(http, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
    const std::string pwg = size.media;
    // "custom_" entries are the ends of a size range, not papers; they are read at the end of this
    // function.
    if (pwg.empty() || pwg.rfind("custom_", 0) == 0 || size.width <= 0 || size.length <= 0) continue;
    // Borderless and other variants of a paper come after it: the first one is the paper.
    bool seen = false;
    for (const Media& m : p->media) seen = seen || m.pwg == pwg;
    if (seen) continue;
    Media m;
    m.pwg = pwg;
    m.width = size.width;
    m.length = size.length;
    // A size given in points (a PPD) is the named paper a fraction off: the paper it names.
    if (const PaperKind* k = PaperByPwg(pwg); k && std::abs(k->width - m.width) < 100 && std::abs(k->length - m.length) < 100) {
      // Both sides must be less than 1 mm off: 595 by 842 points is about 20990 by 29704, so
      // against a table entry of 21000 by 29700 the entry's figures are used. The margins below
      // still come from the server.
      m.width = k->width;
      m.length = k->length;
    }
    m.left = size.left;
    m.top = size.top;
    m.right = size.right;
    m.bottom = size.bottom;
    // Only a paper the table does not know is named here, by the server's localized text or, when
    // that is null or empty, by its PWG keyword.
    if (!PaperByPwg(pwg)) {
      const char* shown = cupsLocalizeDestMedia(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
      m.name = Utf8ToUtf16(shown && *shown ? shown : pwg.c_str());
    }
    p->media.push_back(std::move(m));
  }
  // The destination's own default: a "media" option set for it, else the printer's default.
  const char* def = cupsGetOption(CUPS_MEDIA, dest->num_options, dest->options);
  if (!def)
    if (ipp_attribute_t* a = cupsFindDestDefault(http, dest, info, CUPS_MEDIA)) def = ippGetString(a, 0, nullptr);
  // Duplicates were dropped above, so at most one entry matches. When none does, default_media
  // keeps the value it had.
  for (size_t i = 0; def && i < p->media.size(); ++i)
    if (p->media[i].pwg == def) p->default_media = i;
  // Custom sizes are offered as the two ends of a range among the supported media.
  if (ipp_attribute_t* supported = cupsFindDestSupported(http, dest, info, CUPS_MEDIA)) {
    for (int i = 0, n = ippGetCount(supported); i < n; ++i) {
      const char* name = ippGetString(supported, i, nullptr);
      if (!name) continue;
      const bool min = std::strncmp(name, "custom_min_", 11) == 0;
      const bool max = std::strncmp(name, "custom_max_", 11) == 0;
      if (!min && !max) continue;
      // The size is parsed from the name itself, so "custom_max_210x297mm" gives 21000 by 29700.
      // The result may sit in storage that libcups reuses, so it is copied out before the next
      // call.
      pwg_media_t* size = pwgMediaForPWG(name);
      if (!size) continue;
      (min ? p->custom_min_width : p->custom_max_width) = size->width;
      (min ? p->custom_min_length : p->custom_max_length) = size->length;
    }
  }
}

}  // namespace

bool LookupCupsPrinters(std::vector<Printer>* out, DWORD* error) {
  out->clear();
  Connection connection;
  http_t* http = connection.get();
  if (!http) {
    *error = RPC_S_SERVER_UNAVAILABLE;
    return false;
  }
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(http, &dests);
  // An empty list is an error only when the last status is past the success codes. NOT_FOUND is
  // how a server says it has no printers, so it goes on to ERROR_PRINTER_NOT_FOUND with a true
  // result.
  if (count <= 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
      cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
    cupsFreeDests(count, dests);
    *error = RPC_S_SERVER_UNAVAILABLE;
    return false;
  }
  for (int i = 0; i < count; ++i) {
    cups_dest_t* dest = &dests[i];
    Printer p;
    p.kind = PrinterKind::kCups;
    p.cups_name = dest->name;
    if (dest->instance) p.cups_instance = dest->instance;
    // An instance is shown the CUPS way, so "laser" with instance "draft" becomes "laser/draft".
    p.name = Utf8ToUtf16(p.cups_instance.empty() ? p.cups_name : p.cups_name + "/" + p.cups_instance);
    p.is_default = dest->is_default != 0;
    const char* type = cupsGetOption("printer-type", dest->num_options, dest->options);
    // The option holds a bit mask written in decimal; a missing option counts as local.
    p.network = type && (std::strtoul(type, nullptr, 10) & CUPS_PRINTER_REMOTE);
    // A destination whose details cannot be fetched is still listed, just without papers or a
    // colour answer.
    if (cups_dinfo_t* info = cupsCopyDestInfo(http, dest)) {
      p.color = cupsCheckDestSupported(http, dest, info, CUPS_PRINT_COLOR_MODE,
                                       CUPS_PRINT_COLOR_MODE_COLOR) != 0;
      ReadMedia(http, dest, info, &p);
      cupsFreeDestInfo(info);
    }
    out->push_back(std::move(p));
  }
  cupsFreeDests(count, dests);
  *error = out->empty() ? ERROR_PRINTER_NOT_FOUND : 0;
  return true;
}

int CreateCupsJob(const Printer& printer, const std::string& title, const JobOptions& options) {
  Connection connection;
  Destination d(connection.get(), printer);
  if (!connection.get()) return FailWith(RPC_S_SERVER_UNAVAILABLE, 0);
  if (!d.Valid()) return FailWith(ERROR_INVALID_PRINTER_NAME, 0);
  cups_option_t* opts = nullptr;
  const int n = CupsOptions(options, &opts);
  int job = 0;
  const ipp_status_t status = cupsCreateDestJob(connection.get(), d.dest(), d.info(), &job,
                                                title.c_str(), n, opts);
  // Freed before the status is examined, so the error return below does not leak the options.
  cupsFreeOptions(n, opts);
  // Zero is this function's failure value, so an id that is not positive cannot be passed on as a
  // job.
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE || job <= 0) return FailWith(ErrorOfIpp(status), 0);
  return job;
}

bool SendCupsDocument(const Printer& printer, int job, const std::string& title, int fd) {
  Connection connection;
  Destination d(connection.get(), printer);
  if (!connection.get()) return FailWith(RPC_S_SERVER_UNAVAILABLE, false);
  if (!d.Valid()) return FailWith(ERROR_INVALID_PRINTER_NAME, false);
  // The final 1 marks this as the job's last document. HTTP_STATUS_CONTINUE means the server is
  // ready for the data.
  if (cupsStartDestDocument(connection.get(), d.dest(), d.info(), job, title.c_str(), CUPS_FORMAT_PDF,
                            0, nullptr, 1) != HTTP_STATUS_CONTINUE)
    return FailWith(ErrorOfIpp(cupsLastError()), false);
  char buffer[65536];
  // A descriptor that cannot seek, such as a pipe, fails here before anything is read.
  bool sent = lseek(fd, 0, SEEK_SET) == 0;
  while (sent) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // Zero bytes is the end of the file and counts as success; a negative count is a read error.
      sent = got == 0;
      break;
    }
    sent = cupsWriteRequestData(connection.get(), buffer, static_cast<size_t>(got)) == HTTP_STATUS_CONTINUE;
  }
  // Called even when sending failed, since the request was already started. `sent` is then judged
  // before the status, so a local read error is reported whatever the server answered.
  const ipp_status_t status = cupsFinishDestDocument(connection.get(), d.dest(), d.info());
  if (!sent) return FailWith(ERROR_GEN_FAILURE, false);
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE) return FailWith(ErrorOfIpp(status), false);
  return true;
}

// libcups tracks the server per thread, so this affects the calling thread only.
void ForgetCupsServer() { cupsSetServer(nullptr); }

// Best effort: without a server or a matching destination nothing happens, and the caller is not
// told.
void CancelCupsJob(const Printer& printer, int job) {
  Connection connection;
  Destination d(connection.get(), printer);
  if (d.Valid()) cupsCancelDestJob(connection.get(), d.dest(), job);
}

}  // namespace tavelo::platform::spool
