// The CUPS side of the spooler, through libcups only (no lp command, no shell): the server's
// destinations with their media, margins and colour, and the jobs sent to them. The server is
// the one the environment names (CUPS_SERVER, the client configuration, else the local socket);
// every request connects afresh with a short time-out, so a server that is gone costs seconds,
// not a hang.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/spool/printers.h"

namespace tavelo::platform::spool {

using JobOptions = std::vector<std::pair<std::string, std::string>>;

// The destinations; false with RPC_S_SERVER_UNAVAILABLE in `error` when no server answers, true
// with ERROR_PRINTER_NOT_FOUND when it has none, true with 0 otherwise.
bool LookupCupsPrinters(std::vector<Printer>* out, DWORD* error);

// A new job on the printer's destination: its id, or 0 with the last error set.
int CreateCupsJob(const Printer& printer, const std::string& title, const JobOptions& options);
// Sends the PDF read from `fd` (from its start) as the job's one document and closes it for
// printing; false with the last error set from the server's answer.
bool SendCupsDocument(const Printer& printer, int job, const std::string& title, int fd);
void CancelCupsJob(const Printer& printer, int job);

// libcups keeps the server it found first; this makes it read the environment again.
void ForgetCupsServer();

}  // namespace tavelo::platform::spool
