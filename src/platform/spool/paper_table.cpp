/*
 * Looks papers up in one fixed table, either by media name or by paper number, by walking the rows
 * from the top until one matches. NumberPapers goes from the name a printer reports to the number
 * and display name, and PdfMedia goes from a number to the name and size. The pointers handed out
 * lead into the static table, so they stay valid for the life of the program and nobody frees
 * them. The rows are constant, so threads can read them without a lock.
 */
#include "platform/spool/paper_table.h"

#include "platform/win32/spool.h"

namespace tavelo::platform::spool {
namespace {

// Sizes from the PWG names (inches at 2540 hundredths of a millimetre).
const PaperKind kPapers[] = {
    {DMPAPER_LETTER, "na_letter_8.5x11in", 21590, 27940, "Letter", "レター"},
    {DMPAPER_TABLOID, "na_ledger_11x17in", 27940, 43180, "Tabloid", "タブロイド"},
    {DMPAPER_LEGAL, "na_legal_8.5x14in", 21590, 35560, "Legal", "リーガル"},
    {DMPAPER_STATEMENT, "na_invoice_5.5x8.5in", 13970, 21590, "Statement", "ステートメント"},
    {DMPAPER_EXECUTIVE, "na_executive_7.25x10.5in", 18415, 26670, "Executive", "エグゼクティブ"},
    {DMPAPER_A3, "iso_a3_297x420mm", 29700, 42000, "A3", "A3"},
    {DMPAPER_A4, "iso_a4_210x297mm", 21000, 29700, "A4", "A4"},
    {DMPAPER_A5, "iso_a5_148x210mm", 14800, 21000, "A5", "A5"},
    {DMPAPER_B4, "jis_b4_257x364mm", 25700, 36400, "B4 (JIS)", "B4 (JIS)"},
    {DMPAPER_B5, "jis_b5_182x257mm", 18200, 25700, "B5 (JIS)", "B5 (JIS)"},
    {DMPAPER_FOLIO, "na_foolscap_8.5x13in", 21590, 33020, "Folio", "フォリオ"},
    {DMPAPER_10X14, "na_10x14_10x14in", 25400, 35560, "10x14 in", "10x14 インチ"},
    {DMPAPER_ENV_9, "na_number-9_3.875x8.875in", 9843, 22543, "Envelope #9", "封筒 #9"},
    {DMPAPER_ENV_10, "na_number-10_4.125x9.5in", 10478, 24130, "Envelope #10", "封筒 #10"},
    {DMPAPER_ENV_11, "na_number-11_4.5x10.375in", 11430, 26353, "Envelope #11", "封筒 #11"},
    {DMPAPER_ENV_12, "na_number-12_4.75x11in", 12065, 27940, "Envelope #12", "封筒 #12"},
    {DMPAPER_ENV_14, "na_number-14_5x11.5in", 12700, 29210, "Envelope #14", "封筒 #14"},
    {DMPAPER_ENV_DL, "iso_dl_110x220mm", 11000, 22000, "Envelope DL", "封筒 DL"},
    {DMPAPER_ENV_C5, "iso_c5_162x229mm", 16200, 22900, "Envelope C5", "封筒 C5"},
    {DMPAPER_ENV_C3, "iso_c3_324x458mm", 32400, 45800, "Envelope C3", "封筒 C3"},
    {DMPAPER_ENV_C4, "iso_c4_229x324mm", 22900, 32400, "Envelope C4", "封筒 C4"},
    {DMPAPER_ENV_C6, "iso_c6_114x162mm", 11400, 16200, "Envelope C6", "封筒 C6"},
    {DMPAPER_ENV_C65, "iso_c6c5_114x229mm", 11400, 22900, "Envelope C65", "封筒 C65"},
    {DMPAPER_ENV_B5, "iso_b5_176x250mm", 17600, 25000, "Envelope B5", "封筒 B5"},
    {DMPAPER_ENV_B6, "iso_b6_125x176mm", 12500, 17600, "Envelope B6", "封筒 B6"},
    {DMPAPER_ENV_ITALY, "om_italian_110x230mm", 11000, 23000, "Envelope Italy", "イタリア封筒"},
    {DMPAPER_ENV_MONARCH, "na_monarch_3.875x7.5in", 9843, 19050, "Envelope Monarch", "封筒 モナーク"},
    {DMPAPER_ENV_PERSONAL, "na_personal_3.625x6.5in", 9208, 16510, "6 3/4 Envelope", "封筒 6 3/4"},
    {DMPAPER_FANFOLD_US, "na_fanfold-us_11x14.875in", 27940, 37783, "US Std Fanfold", "US 標準ファンフォールド"},
    {DMPAPER_ISO_B4, "iso_b4_250x353mm", 25000, 35300, "B4 (ISO)", "B4 (ISO)"},
    {DMPAPER_JAPANESE_POSTCARD, "jpn_hagaki_100x148mm", 10000, 14800, "Japanese Postcard", "はがき"},
    {DMPAPER_9X11, "na_9x11_9x11in", 22860, 27940, "9x11 in", "9x11 インチ"},
    {DMPAPER_A2, "iso_a2_420x594mm", 42000, 59400, "A2", "A2"},
    {DMPAPER_DBL_JAPANESE_POSTCARD, "jpn_oufuku_148x200mm", 14800, 20000, "Double Japanese Postcard", "往復はがき"},
    {DMPAPER_A6, "iso_a6_105x148mm", 10500, 14800, "A6", "A6"},
    {DMPAPER_JENV_KAKU2, "jpn_kaku2_240x332mm", 24000, 33200, "Japanese Envelope Kaku #2", "角形2号封筒"},
    {DMPAPER_JENV_KAKU3, "jpn_kaku3_216x277mm", 21600, 27700, "Japanese Envelope Kaku #3", "角形3号封筒"},
    {DMPAPER_JENV_CHOU3, "jpn_chou3_120x235mm", 12000, 23500, "Japanese Envelope Chou #3", "長形3号封筒"},
    {DMPAPER_JENV_CHOU4, "jpn_chou4_90x205mm", 9000, 20500, "Japanese Envelope Chou #4", "長形4号封筒"},
    {DMPAPER_B6_JIS, "jis_b6_128x182mm", 12800, 18200, "B6 (JIS)", "B6 (JIS)"},
};

}  // namespace

// The span views the table itself, without a copy. A row's position is not its paper number:
// DMPAPER_A3 is 8 but stands in the sixth row. Sizes are whole hundredths of a millimetre with
// halves rounded up, so 3.875 inches, 9842.5, is stored as 9843.
std::span<const PaperKind> PaperTable() { return kPapers; }

// Compares the characters of the whole name, with case, so a name that differs only in a suffix is
// another paper. An empty name matches no row.
const PaperKind* PaperByPwg(std::string_view pwg) {
  for (const PaperKind& p : kPapers)
    if (pwg == p.pwg) return &p;
  // An ordinary result, not an error: NumberPapers then gives the paper a number from 257 up.
  return nullptr;
}

// PdfMedia uses the result without a null check, so a number added to kPdfPapers needs a row in
// this table too.
const PaperKind* PaperByNumber(int number) {
  // The short is widened to int for the comparison, so a large argument does not wrap onto a row:
  // 65545 does not find A4, which is 9.
  for (const PaperKind& p : kPapers)
    if (p.number == number) return &p;
  // Custom size 256 and the numbers from 257 up end here, as no row carries them.
  return nullptr;
}

}  // namespace tavelo::platform::spool
