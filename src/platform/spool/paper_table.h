// The papers the spooler knows by number: the documented DMPAPER_* constants with the PWG media
// name that CUPS gives the same paper, its portrait size and its names. Media a printer offers
// that are not here are numbered 257, 258 ... in the printer's order; 256 is a custom size.
#pragma once

#include <span>
#include <string_view>

namespace tavelo::platform::spool {

struct PaperKind {
  short number;            // DMPAPER_*
  const char* pwg;         // PWG 5101.1 media name
  int width;               // portrait, 0.01 mm
  int length;
  const char* english;
  const char* japanese;    // UTF-8
};

std::span<const PaperKind> PaperTable();
const PaperKind* PaperByPwg(std::string_view pwg);
const PaperKind* PaperByNumber(int number);

}  // namespace tavelo::platform::spool
