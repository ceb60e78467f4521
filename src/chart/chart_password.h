// The chart password. It is an edit lock: a chart with one opens locked, and the planes in the
// file are plain PNG images that any program reads, so it protects no content.
//
// Stored form, in the record and in the file's password field: the Argon2id string of
// libsodium's crypto_pwhash_str ("$argon2id$v=19$m=...,t=...,p=1$salt$hash", interactive
// limits, a random salt) over the password's UTF-8 bytes; an empty field means no password.
// Files of older versions hold the password under a fixed scramble that anyone can undo: such a
// field is hashed into the stored form as soon as it is read, and the chart's next save writes
// that form. A program that knows only the scramble opens a chart with the stored form locked,
// and no text unlocks it there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/mixed_string.h"

struct ZStitch_Info;

inline constexpr char kPasswordHashMarker[] = "$argon2id$";

// Starts libsodium once (the application calls it at start-up; the operations below call it
// too). False when the library cannot start: then no password can be set.
bool InitChartPasswords();

// The stored form of `typed` into `stored`; an empty text gives an empty form (no password).
// `typed` is wiped either way. False, `stored` untouched, when the library cannot start or the
// hash cannot be made: the caller refuses the password (ChartPasswordRefusedText).
bool HashChartPassword(ZStr& typed, ZStr* stored);
// Whether `typed` is the password of the stored form (case-sensitive); `typed` is wiped. False
// for an empty form, a form that is no valid hash, or one whose cost lies beyond what this
// program ever writes.
bool VerifyChartPassword(const ZStr& stored, ZStr& typed);
bool HasChartPassword(const ZStitch_Info& info);

// The stored form of a password field as the file holds it: the field itself when it has the
// marker, else (an old scrambled field) its unscrambled text hashed, the plain bytes wiped.
// When the hash cannot be made the form is the marker alone: the chart stays locked.
void AdoptStoredPassword(std::span<const uint8_t> field, ZStr* stored);

// The hash costs of new stored forms: the interactive limits unless changed here (the fuzzer
// lowers them to libsodium's minimum; 0, 0 restores them).
void SetChartPasswordHashLimits(unsigned long long passes, size_t memoryBytes);

// Overwrites a text's bytes and empties it.
void WipeStr(ZStr& text);

// "The password couldn't be set ..." in the interface language.
ZStr ChartPasswordRefusedText();
