// The packed-document container: the magic "ZORVA/ZDOCF_PACK/L  ", a 20-byte document-type id
// and named entries appended back to back, each stored as it is or as a gzip stream (zlib,
// level 6). Entries stream file to file in fixed chunks; no entry is ever held whole in memory.
//
// Layout (integers little-endian): 0 magic (20), 20 bytes 00 00 01 01, 24 type id padded with
// spaces (20), 44 bytes 00 00 01 01, 48 entries. Entry: flags u16 (bit 1 gzip), user value u16,
// stored size u32, source size u32, 12 zero bytes, name length u16, the name, the data.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"

inline constexpr char kDocPackMagic[] = "ZORVA/ZDOCF_PACK/L  ";
inline constexpr uint16_t kDocPackCompressed = 2;

// Result codes of ExtractDocPackEntry.
enum : int32_t {
  kDocPackOk = 0,            // extracted, or no entry of that name
  kDocPackCannotOpen = 1,    // the container cannot be opened
  kDocPackNotAPack = 2,      // the file does not start with the magic
  kDocPackCannotCreate = 50, // the target cannot be created
  kDocPackTempNotDeleted = 110,
  kDocPackTooLarge = 120,    // the entry would expand beyond the entry limit
  kDocPackDamaged = 130,     // the entries run past the end, or the entry's data is cut or corrupt
};
// A failed extraction leaves the target as it was: the data is written beside it and takes its
// place only once it is whole. Appending refuses (kDocPackNotAPack, kDocPackDamaged) a file whose
// entries do not end exactly at its end, so what an append reports as written can be read back.

// What one entry may expand to when extracted: far above any chart, low enough that a forged
// size cannot fill the disk.
inline constexpr uint64_t kDocPackEntryLimit = uint64_t{1} << 30;
// Lowers or restores the limit (tests and tools; 0 restores the default).
void SetDocPackEntryLimit(uint64_t bytes);

void MakeDocPackTypeHeader(const ZStr& typeId, uint8_t out[24]);
bool CreateDocPack(const ZStr& path, const ZStr& typeId, int32_t* code);
bool AppendDocPackEntry(const ZStr& container, const ZStr& name, const ZStr& source, uint16_t flags,
                        uint16_t userValue, int32_t* code);
bool IsDocPack(const ZStr& path, const ZStr& typeId, int32_t* code);
bool ExtractDocPackEntry(const ZStr& target, uint16_t* userValue, const ZStr& container,
                         const ZStr& name, int32_t* code);
int32_t CompareDocPackMagic(const uint8_t* bytes);
bool GzipFile(const ZStr& target, const ZStr& source, uint32_t* sourceSize, uint32_t* compressedSize);
bool GunzipFile(const ZStr& target, const ZStr& source);
