// The New Chart dialog with its "[Image]" defaults, the Save As file names and the chart file
// type's registration.
#include "app/document_commands.h"

#include <algorithm>
#include <memory>

#include "app/new_chart_dialog.h"
#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "toolkit/file_association.h"
#include "window/form.h"

namespace {

// The largest colour count the dialog's field takes (the list holds up to 228 colours).
constexpr int32_t kColourFieldMax = 214;

struct StoredKey {
  const char* key;
  const char* repaired;
  int32_t minimum;
  int32_t maximum;
};

// "[Image]" as the dialog is filled from it, in the order of the repair table.
enum ImageKey { kLastW, kLastH, kLastRW, kLastRH, kCtpiH, kCtpiV, kUnit, kColors, kRepairedKeys };
constexpr StoredKey kRepairTable[kRepairedKeys] = {
    {"LastSize_W", "20", 1, 2000}, {"LastSize_H", "30", 1, 2000}, {"LastSize_RW", "8", 1, 2000},
    {"LastSize_RH", "10", 1, 2000}, {"CTPI_H", "7", 1, 1000},     {"CTPI_V", "6", 0, 1000},
    {"UNIT", "0", 0, 1},            {"Colors", "32", 1, 228},
};

const ZStr& ImageSection() {
  static const ZStr section("[Image]");
  return section;
}

ZStr ReadValue(ZIniFile& ini, const char* key) {
  ZStr value;
  ini.GetValue(value, ImageSection(), ZStr(key));
  return value;
}

void WriteValue(ZIniFile& ini, const char* key, const ZStr& value) { ini.SetValue(ImageSection(), ZStr(key), value); }
void WriteInt(ZIniFile& ini, const char* key, int32_t value) { WriteValue(ini, key, ZStr(MakeIntFormatter(value))); }

// The stored defaults, each repaired key in range.
struct ImageDefaults {
  ZStr values[kRepairedKeys];
  int32_t storedColours = 0;  // "Colors" before the repair
  ZStr author, palette, stitchType, matteOnly;
};

// Whether the text starts with a decimal number (after blanks and a sign): a missing or empty
// value has none and is repaired like one out of range.
bool HasLeadingNumber(const ZStr& text) {
  int i = 1;
  const int n = text.CharCount();
  while (i <= n && ZStr::CharAt(text, i).value == ' ') ++i;
  if (i <= n && (ZStr::CharAt(text, i).value == '-' || ZStr::CharAt(text, i).value == '+')) ++i;
  if (i > n) return false;
  const ZCodedChar c = ZStr::CharAt(text, i);
  return c.code == kCodeAnsi && c.value >= '0' && c.value <= '9';
}

ImageDefaults ReadImageDefaults(ZIniFile& ini) {
  ImageDefaults d;
  for (int i = 0; i < kRepairedKeys; ++i) {
    const StoredKey& k = kRepairTable[i];
    ZStr value = ReadValue(ini, k.key);
    const int32_t n = value.ToInt(10);
    if (i == kColors) d.storedColours = n;
    if (!HasLeadingNumber(value) || n < k.minimum || n > k.maximum) value.SetText(k.repaired);
    d.values[i] = value;
  }
  d.author = ReadValue(ini, "Author");
  d.palette = ReadValue(ini, "Palette");
  d.stitchType = ReadValue(ini, "StitchType");
  d.matteOnly = ReadValue(ini, "Delica_MatteOnly");
  return d;
}

bool Is(const ZStr& value, const char* text) { return ZStr::CompareText(text, value) == 0; }

// Steps 3 and 4: the dialog filled from the defaults; the field that leads the first update.
int FillDialog(ZDlg_NewImage* d, ImageDefaults& v, bool import, int32_t imageWidth, int32_t imageHeight) {
  ZDialogLayout& l = d->m_layout;
  int lead = kNewChartWidthCountId;
  if (import) {
    v.values[kLastW].SetFormatted(MakeIntFormatter(imageWidth));
    v.values[kLastH].SetFormatted(MakeIntFormatter(imageHeight));
    if (imageWidth > kImportStartSize || imageHeight > kImportStartSize) {
      v.values[kLastW].SetFormatted(MakeIntFormatter(kImportStartSize));
      v.values[kLastH].SetFormatted(MakeIntFormatter(kImportStartSize));
      if (imageHeight > imageWidth) lead = kNewChartHeightCountId;
    }
  }
  l.SelectRadio(kNewChartLayoutGroupId, Is(v.stitchType, "1")   ? kNewChartPeyoteVId
                                        : Is(v.stitchType, "2") ? kNewChartPeyoteHId
                                                                : kNewChartSquareId);
  l.SelectRadio(kNewChartUnitGroupId, Is(v.values[kUnit], "0") ? kNewChartPerCmId : kNewChartPerInchId);
  l.SetControlText(kNewChartWidthCmId, v.values[kLastRW]);
  l.SetControlText(kNewChartHeightCmId, v.values[kLastRH]);
  l.SetControlText(kNewChartCountHId, v.values[kCtpiH]);
  l.SetControlText(kNewChartWidthCountId, v.values[kLastW]);
  l.SetControlText(kNewChartHeightCountId, v.values[kLastH]);
  if (v.values[kCtpiV].ToInt(10) > 0) {
    l.SetChecked(kNewChartRectId, true);
    l.SetControlText(kNewChartCountVId, v.values[kCtpiV]);
  } else {
    l.SetChecked(kNewChartRectId, false);
    l.SetControlText(kNewChartCountVId, v.values[kCtpiH]);
  }
  l.SetControlText(kNewChartAuthorId, v.author);
  if (Is(v.palette, "21")) {
    l.SelectRadio(kNewChartPaletteGroupId, kNewChartTohoBestId);
    if (import) l.EnableControl(kNewChartMatteId, false);
  } else {
    l.SelectRadio(kNewChartPaletteGroupId, kNewChartDelicaId);
    if (import) {
      l.EnableControl(kNewChartMatteId, true);
      l.SetChecked(kNewChartMatteId, Is(v.matteOnly, "1"));
    }
  }
  if (import) {
    // The repair keeps 1..228, the field takes 1..214: a larger stored count is offered as the
    // field's largest, so OK is not disabled by a value nobody typed.
    ZStr colours = v.values[kColors];
    if (colours.ToInt(10) > kColourFieldMax) colours.SetFormatted(MakeIntFormatter(kColourFieldMax));
    l.SetControlText(kNewChartColoursId, colours);
  }
  return lead;
}

// Steps 6 to 8: the choices stored back and read into the choice.
void StoreChoices(ZIniFile& ini, ZDlg_NewImage* d, bool import, int32_t* colourCount, ZNewChartChoice* c) {
  ZDialogLayout& l = d->m_layout;
  if (!import) {
    WriteValue(ini, "LastSize_W", l.GetControlText(kNewChartWidthCountId));
    WriteValue(ini, "LastSize_H", l.GetControlText(kNewChartHeightCountId));
    WriteValue(ini, "LastSize_RW", l.GetControlText(kNewChartWidthCmId));
    WriteValue(ini, "LastSize_RH", l.GetControlText(kNewChartHeightCmId));
  } else {
    WriteValue(ini, "Colors", l.GetControlText(kNewChartColoursId));
  }
  c->author = l.GetControlText(kNewChartAuthorId);
  c->title = l.GetControlText(kNewChartTitleId);
  WriteValue(ini, "Author", c->author);
  WriteValue(ini, "ClothName", ZStr());
  if (l.GetRadioSelection(kNewChartPaletteGroupId) == kNewChartTohoBestId) {
    c->paletteType = 21;
    c->matteOnly = false;
  } else {
    c->paletteType = 20;
    c->matteOnly = l.IsChecked(kNewChartMatteId);
    WriteValue(ini, "Delica_MatteOnly", ZStr(c->matteOnly ? "1" : "0"));
  }
  WriteInt(ini, "Palette", c->paletteType);
  WriteValue(ini, "SheetType", ZStr("0"));
  const int layout = l.GetRadioSelection(kNewChartLayoutGroupId) - kNewChartSquareId;
  c->stitchLayout = static_cast<uint8_t>(layout >= 0 && layout <= 2 ? layout : 0);
  WriteInt(ini, "StitchType", c->stitchLayout);

  // 7.
  c->width = std::min(l.GetControlText(kNewChartWidthCountId).ToInt(10), kNewChartMaxSize);
  c->height = std::min(l.GetControlText(kNewChartHeightCountId).ToInt(10), kNewChartMaxSize);
  if (import) {
    int32_t n = l.GetControlText(kNewChartColoursId).ToInt(10);
    if (n < 1) n = 16;
    if (n > 228) n = 228;
    *colourCount = n;
  }

  // 8. A vertical count equal to the horizontal one is kept as 0, "the same".
  c->countH = static_cast<float>(l.GetControlText(kNewChartCountHId).ToDouble());
  c->countV = l.IsChecked(kNewChartRectId) ? static_cast<float>(l.GetControlText(kNewChartCountVId).ToDouble()) : 0.0f;
  if (c->countV == c->countH) c->countV = 0.0f;
  WriteValue(ini, "CTPI_H", ZStr(MakeFloatFormatter(c->countH)));
  WriteValue(ini, "CTPI_V", ZStr(MakeFloatFormatter(c->countV)));
  c->countUnit = l.GetRadioSelection(kNewChartUnitGroupId) == kNewChartPerCmId ? 0 : 1;
  WriteValue(ini, "UNIT", ZStr(c->countUnit == 0 ? "0" : "1"));
}

}  // namespace

bool RunNewChartDialog(ZWin0* owner, bool import, int32_t imageWidth, int32_t imageHeight, int32_t* colourCount,
                       ZNewChartChoice* choice) {
  *colourCount = 0;
  ZIniFile ini;
  ini.OpenDefault();

  // 1.
  ZForm<ZDlg_NewImage> form;
  auto* dialog = new (std::nothrow) ZDlg_NewImage();
  if (!dialog) return false;
  form.m_window = dialog;
  dialog->m_mode = import ? kNewChartModeImport : kNewChartModeNew;
  if (import) {
    dialog->m_baseWidth = imageWidth;
    dialog->m_baseHeight = imageHeight;
  }
  dialog->m_maxWidth = kNewChartMaxSize;
  dialog->m_maxHeight = kNewChartMaxSize;

  // 2.
  ImageDefaults defaults = ReadImageDefaults(ini);
  *colourCount = defaults.storedColours;
  if (!form.Create(owner, 11)) return false;

  // 3, 4.
  // The leading count sets the other one and the centimetres. (A second pass from the
  // centimetres would take the counts back through two decimals and lose a bead: 250 x 280
  // came back as 249 x 279.)
  const int lead = FillDialog(dialog, defaults, import, imageWidth, imageHeight);
  dialog->KeepImageAspect(lead);
  dialog->UpdateSizes(lead);

  // 5. Cancel leaves the settings as they were.
  if (form.Show() != 1) return false;

  // 6 to 8; the settings go to disk once, at the end.
  StoreChoices(ini, dialog, import, colourCount, choice);
  ini.SaveIfDirty();
  return true;
}

ZStr SuggestedChartFileName(const ZStr& title) {
  ZStr name;
  SanitizeFileName(name, title);
  return name;
}

ZStr WithChartExtension(const ZStr& path) {
  ZStr extension(MakePathPartsFormatter(&path, kPathExt));
  extension.MakeLower();
  ZStr out(path);
  if (ZStr::CompareText(".tvcht", extension) != 0) out.PutText(".tvcht", 1);
  return out;
}

bool RegisterChartFileType() {
  return RegisterFileAssociation(ZStr(), ZStr("tvcht"),
                                 ChooseUiText("Tavelo for Bead Weaving File", "Tavelo ビーズ図案ファイル"));
}
