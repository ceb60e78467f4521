// Printers, papers and device modes: the enumeration protocol, printer handles, the profile
// value of the default printer, paper lists, DocumentPropertiesW in each mode and the settings
// dialog, answered, cancelled and driven by keys.
#include <cstring>

#include "spool_test_util.h"

using namespace spool_test;
namespace T = tavelo::platform::testing;

namespace {

// Runs the Win32 printer calls against made-up printers and checks both what they return and the
// last error they leave. The base fixture installs "Office" and "Mono" before each test; a test
// that needs others passes a new list to ST::SetTestPrinters before it enumerates or opens
// anything. From there a name becomes a handle through Open, the handle yields a DEVMODEW through
// DocumentPropertiesW, and that block goes back in as input to be merged or edited in the dialog.
// Expectations sit inside the helpers too, so Enumerate and Profile check buffer handling each
// time they are used.
class SpoolPrinters : public SpoolTest {
 protected:
  // The names EnumPrintersW gives, in order, after the two-call size protocol.
  std::vector<std::u16string> Enumerate(DWORD flags, std::vector<DWORD>* attributes = nullptr,
                                        DWORD* last_error = nullptr) {
    DWORD needed = 0, returned = 0;
    // The flags must match at least one printer, because the helper itself expects this first call
    // to fail and to ask for more than zero bytes.
    EXPECT_FALSE(EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_GT(needed, 0u);
    // The size is counted in bytes and covers the structures as well as the strings they point to.
    std::vector<uint8_t> buffer(needed);
    // One byte short is still too small.
    EXPECT_FALSE(EnumPrintersW(flags, nullptr, 4, buffer.data(), needed - 1, &needed, &returned));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_TRUE(EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &returned));
    // Taken right after the call that succeeded, before anything else can change it. Enumeration
    // uses the last error to explain missing destinations even when it returns TRUE.
    if (last_error) *last_error = GetLastError();
    std::vector<std::u16string> names;
    for (DWORD i = 0; i < returned; ++i) {
      PRINTER_INFO_4W info;
      // Copied out because a byte buffer promises no alignment for the structure. The pointer in
      // the copy still leads into the buffer, so the name has to be copied before the buffer goes
      // away.
      std::memcpy(&info, buffer.data() + i * sizeof info, sizeof info);
      // The names lie inside the caller's buffer.
      EXPECT_GE(reinterpret_cast<uint8_t*>(info.pPrinterName), buffer.data());
      EXPECT_LT(reinterpret_cast<uint8_t*>(info.pPrinterName), buffer.data() + needed);
      names.emplace_back(reinterpret_cast<const char16_t*>(info.pPrinterName));
      // Appended without clearing, so the caller passes an empty vector to get one entry per name
      // in the same order.
      if (attributes) attributes->push_back(info.Attributes);
    }
    return names;
  }
  // Gives null when the open fails and leaves the last error for the caller to check. An empty
  // name arrives as a pointer to an empty string, not as a null pointer. The caller closes the
  // handle.
  HANDLE Open(const char* name) {
    std::u16string w = W(name);
    HANDLE h = nullptr;
    return OpenPrinterW(reinterpret_cast<LPWSTR>(w.data()), &h, nullptr) ? h : nullptr;
  }
  // Allocates one WCHAR more than it reports and fills everything with a marker, so a write past
  // the stated size shows up. The returned count excludes the NUL, which makes buffer[n] the
  // terminator.
  static std::u16string Profile(DWORD size = 272) {
    std::vector<WCHAR> buffer(size + 1, WCHAR(0x7777));
    const DWORD n = GetProfileStringW(WTEXT("windows"), WTEXT("device"), WTEXT(""), buffer.data(), size);
    EXPECT_EQ(buffer[n], 0);
    EXPECT_EQ(buffer[size], WCHAR(0x7777));  // nothing past the buffer
    return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), n);
  }
};

TEST_F(SpoolPrinters, EnumerationListsTheDestinationsAndPrintToPdf) {
  ST::TestPrinter remote;
  remote.name = "Shop";
  remote.network = true;
  remote.media = {A4()};
  auto printers = StandardPrinters();
  printers.push_back(remote);
  ST::SetTestPrinters(printers);
  std::vector<DWORD> attributes;
  // Starts at a value other than the expected 0, so the check below also proves that it was
  // written.
  DWORD lookup = 1;
  // "Print to PDF" comes after the destinations, even after one added to the end of the list.
  EXPECT_EQ(Enumerate(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, &attributes, &lookup),
            (std::vector<std::u16string>{u"Office", u"Mono", u"Shop", u"Print to PDF"}));
  EXPECT_EQ(lookup, 0u);
  EXPECT_EQ(attributes, (std::vector<DWORD>{PRINTER_ATTRIBUTE_LOCAL, PRINTER_ATTRIBUTE_LOCAL,
                                            PRINTER_ATTRIBUTE_NETWORK, PRINTER_ATTRIBUTE_LOCAL}));
  EXPECT_EQ(Enumerate(PRINTER_ENUM_CONNECTIONS), (std::vector<std::u16string>{u"Shop"}));
  EXPECT_EQ(Enumerate(PRINTER_ENUM_LOCAL), (std::vector<std::u16string>{u"Office", u"Mono", u"Print to PDF"}));
  DWORD needed = 0, returned = 0;
  // Level 2 is refused before size matters: the error is about the level, not about the missing
  // buffer.
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
}

// Without destinations only the built-in printer is there, and the last error tells why.
TEST_F(SpoolPrinters, WithoutDestinationsOnlyPrintToPdfAndTheReason) {
  DWORD lookup = 0;
  ST::SetTestPrinters({});
  EXPECT_EQ(Enumerate(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, &lookup),
            (std::vector<std::u16string>{u"Print to PDF"}));
  // An empty list and an unreachable server, tried further down, show the same single printer;
  // only the last error tells them apart.
  EXPECT_EQ(lookup, static_cast<DWORD>(ERROR_PRINTER_NOT_FOUND));
  EXPECT_EQ(Profile(), u"Print to PDF,winspool,PDF:");
  ST::UseCupsPrinters();  // the fixture's CUPS_SERVER is a socket nobody listens on
  EXPECT_EQ(Enumerate(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, &lookup),
            (std::vector<std::u16string>{u"Print to PDF"}));
  EXPECT_EQ(lookup, static_cast<DWORD>(RPC_S_SERVER_UNAVAILABLE));
}

TEST_F(SpoolPrinters, TheProfileNamesTheDefaultPrinter) {
  EXPECT_EQ(Profile(), u"Office,winspool,CUPS:");
  // Seven WCHARs hold the six letters of "Office" and the NUL, so the count returned is 6 and the
  // driver and port parts are cut off.
  EXPECT_EQ(Profile(7), u"Office");  // as much as fits, with its NUL
  WCHAR other[16];
  // A key that is not known yields the caller's default string, and the count is its length
  // without the NUL.
  EXPECT_EQ(GetProfileStringW(WTEXT("windows"), WTEXT("spooler"), WTEXT("none"), other, 16), 4u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(other)), u"none");
  auto printers = StandardPrinters();
  // Only the flag moves while the order stays, so the result shows that the flag, not the
  // position, picks the default.
  printers[0].is_default = false;
  printers[1].is_default = true;
  ST::SetTestPrinters(printers);
  EXPECT_EQ(Profile(), u"Mono,winspool,CUPS:");
}

TEST_F(SpoolPrinters, OnlyEnumeratedNamesOpen) {
  HANDLE h = Open("Office");
  ASSERT_NE(h, nullptr);
  // Names match exactly: a different case, a trailing space or an empty string each fail.
  for (const char* name : {"office", "Office ", "Nowhere", ""}) {
    EXPECT_EQ(Open(name), nullptr) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  }
  EXPECT_TRUE(ClosePrinter(h));
  EXPECT_FALSE(ClosePrinter(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // A handle of another kind is no printer and stays open.
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(WPath("f").c_str()), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr);
  // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null.
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ClosePrinter(file));
  // Succeeds only if the refused ClosePrinter left the file handle open.
  EXPECT_TRUE(CloseHandle(file));
}

TEST_F(SpoolPrinters, PapersAreNumberedNamedAndMeasured) {
  // One name fills a 64-character slot exactly and the other is six characters too long, which
  // covers both edges of the fixed-width format.
  const std::u16string name64(64, u'N'), name70 = std::u16string(70, u'L');
  ST::TestPrinter p;
  p.name = "Papers";
  // Media sizes are in hundredths of a millimetre, so 10000 is 100 mm. The last string is the
  // display name; where it is empty, the name comes from the paper table or, failing that, from
  // the media name itself.
  p.media = {A4(), Letter(), {"om_long_100x100mm", 10000, 10000, 0, 0, 0, 0, name64},
             {"om_longer_120x100mm", 12000, 10000, 0, 0, 0, 0, name70},
             {"om_small-photo_100x150mm", 10000, 15000, 0, 0, 0, 0, u""},
             {"om_italian_110x230mm", 11000, 23000, 0, 0, 0, 0, u""}};
  ST::SetTestPrinters({p});
  const int n = static_cast<int>(p.media.size());
  // Without an output buffer the call only counts, which is how a caller learns how many slots to
  // allocate.
  EXPECT_EQ(DeviceCapabilitiesW(WTEXT("Papers"), nullptr, DC_PAPERNAMES, nullptr, nullptr), n);
  std::vector<WCHAR> names(64 * n + 8, WCHAR(0x7777));
  EXPECT_EQ(DeviceCapabilitiesW(WTEXT("Papers"), nullptr, DC_PAPERNAMES, names.data(), nullptr), n);
  // Stops at 64 characters as well as at a NUL, since a full slot has no terminator. It reads the
  // buffer by reference and so also sees the Japanese names filled in later.
  auto slot = [&](int i) {
    std::u16string s;
    for (int k = 0; k < 64 && names[64 * i + k]; ++k) s += static_cast<char16_t>(names[64 * i + k]);
    return s;
  };
  EXPECT_EQ(slot(0), u"A4");
  EXPECT_EQ(slot(1), u"Letter");
  EXPECT_EQ(slot(2), name64);  // the whole slot, no NUL in it
  EXPECT_EQ(slot(3), name70.substr(0, 64));
  EXPECT_EQ(slot(4), u"om_small-photo_100x150mm");
  EXPECT_EQ(slot(5), u"Envelope Italy");
  EXPECT_EQ(names[64 * n], WCHAR(0x7777));  // nothing past the slots
  WORD numbers[8] = {};
  EXPECT_EQ(DeviceCapabilitiesW(WTEXT("Papers"), nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(numbers), nullptr), n);
  // A4, Letter and the Italian envelope have standard numbers. The other three are numbered from
  // 257 in list order, as 256 stands for a custom size.
  EXPECT_EQ(std::vector<WORD>(numbers, numbers + n), (std::vector<WORD>{9, 1, 257, 258, 259, 36}));
  POINT sizes[8] = {};
  EXPECT_EQ(DeviceCapabilitiesW(WTEXT("Papers"), nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes), nullptr), n);
  // Reported in tenths of a millimetre: A4's 21000 hundredths become 2100.
  EXPECT_EQ(sizes[0].x, 2100);
  EXPECT_EQ(sizes[0].y, 2970);
  EXPECT_EQ(sizes[1].x, 2159);
  EXPECT_EQ(sizes[1].y, 2794);
  EXPECT_EQ(sizes[5].y, 2300);
  EXPECT_EQ(DeviceCapabilitiesW(WTEXT("Nowhere"), nullptr, DC_PAPERS, nullptr, nullptr), -1);
  // The table's names follow the interface language.
  kernel_test::SavedEnv lc_all("LC_ALL");
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  EXPECT_EQ(DeviceCapabilitiesW(WTEXT("Papers"), nullptr, DC_PAPERNAMES, names.data(), nullptr), n);
  EXPECT_EQ(slot(1), u"\u30ec\u30bf\u30fc");
  EXPECT_EQ(slot(5), u"\u30a4\u30bf\u30ea\u30a2\u5c01\u7b52");
}

// One merge of a caller's DEVMODEW into a printer's defaults. Only the input values named in
// `fields` count; the `want_` values describe the whole result. Asking "Office" for Legal, which
// it lacks, therefore gives paper 9 with A4's 2100 x 2970, portrait and colour.
struct MergeCase {
  const char* name;
  const char* printer;
  DWORD fields;
  short paper, width, length, orientation, color;
  short want_paper, want_width, want_length, want_orientation, want_color;
};

// Papers in tenths of a millimetre. "Custom" takes sizes from 100 x 100 to 300 x 400 mm.
const MergeCase kMerges[] = {
    {"a paper offered", "Office", DM_PAPERSIZE, 1, 0, 0, 0, 0, 1, 2159, 2794, 1, 2},
    {"a paper not offered", "Office", DM_PAPERSIZE, DMPAPER_LEGAL, 0, 0, 0, 0, 9, 2100, 2970, 1, 2},
    {"landscape", "Office", DM_ORIENTATION, 0, 0, 0, 2, 0, 9, 2100, 2970, 2, 2},
    {"no such orientation", "Office", DM_ORIENTATION, 0, 0, 0, 3, 0, 9, 2100, 2970, 1, 2},
    {"colour on a monochrome printer", "Mono", DM_COLOR, 0, 0, 0, 0, 2, 9, 2100, 2970, 1, 1},
    {"monochrome on a colour printer", "Office", DM_COLOR, 0, 0, 0, 0, 1, 9, 2100, 2970, 1, 1},
    {"fields not named are not read", "Office", DM_COLOR, 1, 0, 0, 2, 1, 9, 2100, 2970, 1, 1},
    {"custom size without a range", "Office", DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, 256, 1500, 2000, 0, 0, 9, 2100, 2970, 1, 2},
    {"custom size inside the range", "Custom", DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, 256, 1500, 2000, 0, 0, 256, 1500, 2000, 1, 2},
    {"custom size outside the range", "Custom", DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, 256, 3500, 2000, 0, 0, 9, 2100, 2970, 1, 2},
    {"custom size on Print to PDF", "Print to PDF", DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, 256, 500, 800, 0, 0, 256, 500, 800, 1, 2},
};

TEST_F(SpoolPrinters, DocumentPropertiesGivesValidatesAndPrompts) {
  ST::TestPrinter custom;
  custom.name = "Custom";
  custom.media = {A4()};
  // These limits are in hundredths of a millimetre while DEVMODEW uses tenths. A width of 1500 is
  // 15000 here and fits; 3500 is 35000, above the 30000 limit, and the whole custom size gives way
  // to A4.
  custom.custom_min_width = custom.custom_min_length = 10000;
  custom.custom_max_width = 30000;
  custom.custom_max_length = 40000;
  auto printers = StandardPrinters();
  printers.push_back(custom);
  ST::SetTestPrinters(printers);
  kernel_test::SavedEnv lc_paper("LC_PAPER");
  setenv("LC_PAPER", "de_DE.UTF-8", 1);  // "Print to PDF" starts on A4 here

  HANDLE office = Open("Office");
  // With no mode flags the call returns the number of bytes a caller must provide.
  EXPECT_EQ(DocumentPropertiesW(nullptr, office, nullptr, nullptr, nullptr, 0), static_cast<LONG>(sizeof(DEVMODEW)));
  DEVMODEW dm{};
  ASSERT_EQ(DocumentPropertiesW(nullptr, office, nullptr, &dm, nullptr, DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(dm.dmDeviceName)), u"Office");
  EXPECT_EQ(dm.dmSize, sizeof(DEVMODEW));
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(dm.dmColor, DMCOLOR_COLOR);
  // Masked, because other field bits may be set as well.
  EXPECT_EQ(dm.dmFields & (DM_PAPERSIZE | DM_ORIENTATION | DM_COLOR), static_cast<DWORD>(DM_PAPERSIZE | DM_ORIENTATION | DM_COLOR));
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, nullptr, &dm, nullptr, DM_OUT_BUFFER), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  ClosePrinter(office);

  for (const MergeCase& c : kMerges) {
    SCOPED_TRACE(c.name);
    HANDLE h = Open(c.printer);
    ASSERT_NE(h, nullptr);
    DEVMODEW in{};
    // Must be set before the block is used as input, since input is read only as far as dmSize
    // reaches.
    in.dmSize = sizeof in;
    in.dmFields = c.fields;
    in.dmPaperSize = c.paper;
    in.dmPaperWidth = c.width;
    in.dmPaperLength = c.length;
    in.dmOrientation = c.orientation;
    in.dmColor = c.color;
    // Input and output may be the same block.
    ASSERT_EQ(DocumentPropertiesW(nullptr, h, nullptr, &in, &in, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(in.dmPaperSize, c.want_paper);
    EXPECT_EQ(in.dmPaperWidth, c.want_width);
    EXPECT_EQ(in.dmPaperLength, c.want_length);
    EXPECT_EQ(in.dmOrientation, c.want_orientation);
    EXPECT_EQ(in.dmColor, c.want_color);
    ClosePrinter(h);
  }
  // An older, shorter structure is read only as far as it goes.
  HANDLE h = Open("Office");
  DEVMODEW old{};
  // Ends the structure just before dmColor. The orientation lies in front of that point and is
  // taken; the colour lies beyond it and is ignored although its field bit is set, so the
  // printer's colour default remains.
  old.dmSize = offsetof(DEVMODEW, dmColor);
  old.dmFields = DM_ORIENTATION | DM_COLOR;
  old.dmOrientation = DMORIENT_LANDSCAPE;
  old.dmColor = DMCOLOR_MONOCHROME;
  DEVMODEW out{};
  ASSERT_EQ(DocumentPropertiesW(nullptr, h, nullptr, &out, &old, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(out.dmColor, DMCOLOR_COLOR);
  ClosePrinter(h);
}

TEST_F(SpoolPrinters, TheSettingsDialogAnsweredAndCancelled) {
  HANDLE h = Open("Office");
  DEVMODEW dm{};
  ASSERT_EQ(DocumentPropertiesW(nullptr, h, nullptr, &dm, nullptr, DM_OUT_BUFFER), IDOK);
  // Queued before the call, which would otherwise have no answer waiting when it prompts.
  ST::QueueSettingsAnswer({true, DMPAPER_LETTER, DMORIENT_LANDSCAPE, DMCOLOR_MONOCHROME});
  ASSERT_EQ(DocumentPropertiesW(nullptr, h, nullptr, &dm, &dm, DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(dm.dmColor, DMCOLOR_MONOCHROME);
  ASSERT_EQ(ST::SettingsDialogs().size(), 1u);
  const ST::SettingsRecord& asked = ST::SettingsDialogs()[0];
  EXPECT_EQ(asked.printer, u"Office");
  EXPECT_EQ(asked.papers, (std::vector<std::u16string>{u"A4", u"Letter"}));
  // Records what the dialog opened with, so it is still A4 although the answer chose Letter.
  EXPECT_EQ(asked.paper, DMPAPER_A4);
  EXPECT_TRUE(asked.color_offered);
  // Cancel leaves the settings as they were.
  const DEVMODEW before = dm;
  // The cancelled answer differs from the current settings in each value, so any that leaked
  // through would fail the comparison.
  ST::QueueSettingsAnswer({false, DMPAPER_A4, DMORIENT_PORTRAIT, DMCOLOR_COLOR});
  EXPECT_EQ(DocumentPropertiesW(nullptr, h, nullptr, &dm, &dm, DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER), IDCANCEL);
  EXPECT_EQ(std::memcmp(&dm, &before, sizeof dm), 0);
  // An answer the printer cannot take is made valid.
  ST::QueueSettingsAnswer({true, DMPAPER_A3, 0, 0});
  ASSERT_EQ(DocumentPropertiesW(nullptr, h, nullptr, &dm, &dm, DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  // "Office" has no A3, so the paper returns to the printer's default A4, not to the Letter that
  // was in the block. The zero orientation is no valid choice either and keeps the landscape
  // already set.
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
  ClosePrinter(h);
}

// The layer's own dialog, owned by the caller's window: keys choose the paper and orientation,
// Enter confirms; Esc cancels.
TEST_F(SpoolPrinters, TheSettingsDialogDrivenByKeys) {
  // The last key has to be the one that closes the dialog, and its code may appear only once in
  // the list: the picture is taken wherever a key equals the last one.
  struct Case {
    const char* locale;
    std::vector<UINT> keys;
    LONG result;
    short paper, orientation, color;
    const char* picture;
  };
  // In the first case Down moves from A4 to Letter, Tab and Down choose landscape, and Tab and
  // Down again choose monochrome before Enter. In the second, Down has already moved to Letter
  // when Esc discards it, so A4 is expected back.
  const Case cases[] = {
      {"en_GB.UTF-8", {VK_DOWN, VK_TAB, VK_DOWN, VK_TAB, VK_DOWN, VK_RETURN}, IDOK, DMPAPER_LETTER,
       DMORIENT_LANDSCAPE, DMCOLOR_MONOCHROME, "spool/settings_dialog_en.png"},
      {"ja_JP.UTF-8", {VK_DOWN, VK_ESCAPE}, IDCANCEL, DMPAPER_A4, DMORIENT_PORTRAIT, DMCOLOR_COLOR,
       "spool/settings_dialog_ja.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    kernel_test::SavedEnv lc_all("LC_ALL");
    setenv("LC_ALL", c.locale, 1);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = WTEXT("SpoolOwner");
    RegisterClassW(&wc);
    HWND owner = CreateWindowExW(0, WTEXT("SpoolOwner"), WTEXT("Owner"), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    HANDLE h = Open("Office");
    DEVMODEW dm{};
    // Fills the block with the printer's defaults, which are the dialog's starting point and the
    // values expected after a cancel.
    DocumentPropertiesW(owner, h, nullptr, &dm, nullptr, DM_OUT_BUFFER);
    Picture shot;
    bool owner_disabled = false;
    // Has to be queued before the prompting call below, which does not return until the dialog
    // closes. The captured variables are declared outside so that they can be checked afterwards.
    T::WhenIdle([&] {
      HWND dialog = ST::SettingsDialog();
      // A failed ASSERT here leaves only the lambda, not the test.
      ASSERT_NE(dialog, nullptr);
      // Sampled while the dialog is open, because the owner is enabled again by the time the call
      // returns.
      owner_disabled = !IsWindowEnabled(owner);
      for (UINT k : c.keys) {
        if (k == c.keys.back()) {
          // The dialog as the user sees it just before the last key.
          T::RunUntilIdle();
          RECT rc;
          // A client rectangle starts at 0,0, so right and bottom are the width and height.
          GetClientRect(dialog, &rc);
          shot.w = rc.right;
          shot.h = rc.bottom;
          // Row by row from the top, the order in which Picture::At indexes the pixels.
          for (int y = 0; y < shot.h; ++y)
            for (int x = 0; x < shot.w; ++x) shot.px.push_back(T::PixelAt(dialog, x, y));
        }
        T::TypeKey(k);
      }
    });
    EXPECT_EQ(DocumentPropertiesW(owner, h, nullptr, &dm, &dm, DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER), c.result);
    EXPECT_TRUE(owner_disabled);
    // The modal state has to be undone on both ways out, Enter and Esc.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(ST::SettingsDialog(), nullptr);
    EXPECT_EQ(dm.dmPaperSize, c.paper);
    EXPECT_EQ(dm.dmOrientation, c.orientation);
    EXPECT_EQ(dm.dmColor, c.color);
    // Every pixel must match the stored picture of this language. With TAVELO_WRITE_FIXTURES=1 the
    // picture is written instead and nothing is compared.
    ExpectReference(shot, c.picture);
    ClosePrinter(h);
    DestroyWindow(owner);
  }
}

}  // namespace
