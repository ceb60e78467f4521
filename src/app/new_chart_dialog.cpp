// ZDlg_NewImage: its layout text, the size conversions and the aspect ratio of an import.
#include "app/new_chart_dialog.h"

#include <cstdint>

#include "canvas/shape.h"
#include "chart/chart_units.h"
#include "foundation/charset.h"
#include "foundation/formatter.h"

namespace {

// Writes statements of the layout language: the keyword, each field after the separator '`',
// then ';'.
class LayoutWriter {
 public:
  // The text stays the caller's and must outlive the writer, which appends to its end.
  explicit LayoutWriter(ZStr* text) : m_text(text) {}

  // Starts a statement and returns the writer, so fields chain on. Nothing checks the order of
  // calls: each Key needs its own End, or the next keyword runs on in the same statement.
  LayoutWriter& Key(const char* keyword) {
    m_text->PutText(keyword, 1);
    return *this;
  }
  // The separator comes before the field, so an empty field still holds its place in the
  // statement. The text is copied as it stands, with no escaping of '`' or ';'.
  LayoutWriter& Field(const ZStr& field) {
    m_text->PutText("`", 1);
    field.AppendTo(*m_text);
    return *this;
  }
  LayoutWriter& Field(const char* field) { return Field(ZStr(field)); }
  // A literal 0, as in Check, matches this overload exactly and is written as the digit 0, not
  // taken as a null pointer.
  LayoutWriter& Field(int value) { return Field(ZStr(MakeIntFormatter(value))); }
  // A text in the interface language.
  LayoutWriter& Text(const char* english, const char* japanese) { return Field(ChooseUiText(english, japanese)); }
  void End() { m_text->PutText(";", 1); }

  // Whole statements.
  void Bare(const char* keyword) { Key(keyword).End(); }
  void Label(const char* english, const char* japanese) { Key("LABEL").Text(english, japanese).End(); }
  // Writes "LABEL`;", which fills the label position on the second line of a pair, such as Height
  // under Width or V under H.
  void EmptyLabel() { Key("LABEL").Field("").End(); }
  void Caption(const char* english, const char* japanese) { Key("TEXT").Text(english, japanese).End(); }
  // A text field whose width is reserved by n letters X; the caller writes its text.
  void Placeholder(int letters, int id) {
    // Three letters give "XXX"; zero or a negative number gives an empty field.
    ZStr x;
    for (int i = 0; i < letters; ++i) x.PutText("X", 1);
    Key("TEXT").Field(x).Field(id).End();
  }
  // SpinSpec("S,I,8,1,", 500) with a width of 50 gives "EDIT`S,I,8,1,500`", the id, then "`50;".
  // An empty spec leaves two separators side by side.
  void Edit(const ZStr& spec, int id, int width) { Key("EDIT").Field(spec).Field(id).Field(width).End(); }
  void Radio(const char* english, const char* japanese, int id) {
    Key("RADIOBUTTON").Text(english, japanese).Field(id).End();
  }
  void Check(const char* english, const char* japanese, int id) {
    Key("CHECKBOX").Text(english, japanese).Field(id).Field(0).End();
  }
  // Must be paired with CloseGroup, with the group's radio buttons written in between. ReadCounts
  // later asks for the selected unit by the group id given here.
  void OpenGroup(int id) { Key("{").Field(id).End(); }
  void CloseGroup(int checkedId) { Key("}").Field(checkedId).End(); }

 private:
  ZStr* m_text;
};

// "S,I,8,1," followed by the maximum, and its siblings.
ZStr SpinSpec(const char* head, int maximum) {
  ZStr spec(head);
  ZStr(MakeIntFormatter(maximum)).AppendTo(spec);
  return spec;
}

// "Org. Width(dot): " and the size right-aligned in four places with a trailing blank.
ZStr DotSizeText(const char* english, const char* japanese, int value) {
  ZStr text = ChooseUiText(english, japanese);
  // 640 becomes " 640 " and 12345 becomes "12345 ": a longer number widens the text and is not
  // cut.
  text.AppendFormatted(MakePrintfIntFormatter("%4d ", value));
  return text;
}

// These controls make UpdateSizes work from centimetres to counts. The two count fields are left
// out because they work the other way; listed here, a count just typed would be overwritten from
// the old centimetres.
bool ChangesPhysicalSize(int id) {
  switch (id) {
    case kNewChartWidthCmId:
    case kNewChartHeightCmId:
    case kNewChartCountHId:
    case kNewChartPerCmId:
    case kNewChartPerInchId:
    case kNewChartRectId:
    case kNewChartCountVId:
    case kNewChartUnitGroupId:
      return true;
    default:
      return false;
  }
}

}  // namespace

void ZDlg_NewImage::GetInitialSize(int* width, int* height) {
  *width = kNewChartDialogWidth;
  *height = kNewChartDialogHeight;
}

// Puts the whole dialog together as one string, in display order. The size, palette and stitch
// blocks and the information blocks exclude each other, which lets one id serve two kinds of
// control: kNewChartColoursId is a text in the information mode and an edit field in an import,
// and kNewChartDelicaId is a text or a radio button.
ZStr ZDlg_NewImage::LayoutText() const {
  const bool sizeFields = m_mode == kNewChartModeNew || m_mode == kNewChartModeImport;
  const bool import = m_mode == kNewChartModeImport;
  const bool information = m_mode == kNewChartModeInformation;
  ZStr text;
  LayoutWriter w(&text);

  w.Key("@TYPE").Field("OKCANCEL").End();
  w.Key("@SETTAB").Field(115).End();
  switch (m_mode) {
    case kNewChartModeImport: w.Key("@TITLE").Text("Import", "インポート").End(); break;
    case kNewChartModeInformation:
      w.Key("@TITLE").Text("Chart Information/Setting", "図案の情報/設定").End();
      break;
    default: w.Key("@TITLE").Text("New Chart", "新しい図案").End(); break;
  }
  w.Bare("@BODY");
  switch (m_mode) {
    case kNewChartModeImport:
      w.Caption("Please enter information for new chart being imported.",
                "インポートして作る図案の情報を入力してください。");
      break;
    case kNewChartModeInformation:
      w.Caption("The information for current chart is as follows:", "現在の図案の情報は次のとおりです:");
      break;
    default: w.Caption("Please enter information for new chart.", "新しい図案の情報を入力してください。"); break;
  }
  w.Bare("@BR");

  w.Label("Title:", "タイトル:");
  w.Edit(ZStr(), kNewChartTitleId, 300);
  w.Bare("@BR");
  w.Label("Author:", "作者:");
  w.Edit(ZStr(), kNewChartAuthorId, 300);
  w.Bare("@BR");

  if (information) {
    w.Label("Size:", "サイズ:");
    w.Placeholder(40, kNewChartSizeTextId);
    w.Bare("@BR");
    w.Label("Color:", "色数:");
    w.Placeholder(20, kNewChartColoursId);
    w.Bare("@BR");
  }

  if (sizeFields) {
    w.Label("Chart Size:", "図案のサイズ:");
    w.Caption("Width(ct):", "幅(目):");
    // The same maximum goes into the count field and the centimetre field of a direction.
    w.Edit(SpinSpec("S,I,8,1,", m_maxWidth), kNewChartWidthCountId, 50);
    w.Caption("Width(cm):", "幅(cm):");
    w.Edit(SpinSpec("S,R,1,1,", m_maxWidth), kNewChartWidthCmId, 55);
    if (import)
      w.Key("TEXT").Field(DotSizeText("Org. Width(dot): ", "元画像の幅(ドット): ", m_baseWidth))
          .Field(kNewChartImageWidthId).End();
    w.Bare("@BR");
    w.EmptyLabel();
    w.Caption("Height(ct):", "高さ(目):");
    w.Edit(SpinSpec("S,I,1,1,", m_maxHeight), kNewChartHeightCountId, 50);
    w.Caption("Height(cm):", "高さ(cm):");
    w.Edit(SpinSpec("S,R,8,1,", m_maxHeight), kNewChartHeightCmId, 55);
    if (import)
      w.Key("TEXT").Field(DotSizeText("Org. Height(dot): ", "元画像の高さ(ドット): ", m_baseHeight))
          .Field(kNewChartImageHeightId).End();
    w.Bare("@BR");

    w.OpenGroup(kNewChartPaletteGroupId);
    w.Label("Palette:", "パレット:");
    w.Radio("Delica", "Delica", kNewChartDelicaId);
    w.Radio("Toho Best", "Toho Best", kNewChartTohoBestId);
    w.CloseGroup(kNewChartDelicaId);
    if (import) w.Check("To matte color", "マットの色にする", kNewChartMatteId);
    w.Bare("@BR");

    w.OpenGroup(kNewChartLayoutGroupId);
    w.Label("Stitch Type:", "編み方:");
    w.Radio("Square", "スクエア", kNewChartSquareId);
    w.Radio("Peyote(V)", "ペヨーテ(縦)", kNewChartPeyoteVId);
    w.Radio("Peyote(H)", "ペヨーテ(横)", kNewChartPeyoteHId);
    w.CloseGroup(kNewChartSquareId);
    w.Bare("@BR");
  }

  if (information) {
    w.Label("Palette:", "パレット:");
    w.Placeholder(10, kNewChartDelicaId);
    w.Bare("@BR2");
  }

  if (import) {
    w.Label("Colors:", "色数:");
    w.Edit(ZStr("S,I,1,1,214"), kNewChartColoursId, 45);
    w.Bare("@BR");
  }

  // Written in every mode, so ReadCounts can read H, V, the unit and Rect without asking for the
  // mode.
  w.Label("Th. Count:", "目の数:");
  w.Caption("H:", "横:");
  w.Edit(ZStr("S,R,1,0,200"), kNewChartCountHId, 50);
  w.OpenGroup(kNewChartUnitGroupId);
  w.Radio("Linen Th./cm", "リネン 目/cm", kNewChartPerCmId);
  w.Radio("count/inch", "count/inch", kNewChartPerInchId);
  w.CloseGroup(kNewChartPerCmId);
  w.Bare("@BR");
  w.EmptyLabel();
  w.Caption("V:", "縦:");
  w.Edit(ZStr("S,R,1,0,200"), kNewChartCountVId, 50);
  w.Check("Rect", "縦横別", kNewChartRectId);
  w.Bare("@BR");

  if (information) {
    w.Label("Created:", "作成日時:");
    w.Placeholder(22, kNewChartCreatedId);
    w.Bare("@BR2");
    w.Label("Modified:", "更新日時:");
    w.Placeholder(22, kNewChartModifiedId);
    w.Bare("@BR2");
    w.Label("Password:", "パスワード:");
    w.Placeholder(10, kNewChartPasswordId);
    w.Bare("@BR2");
    // These are the first eleven entries of the longer list in the other branch; a change to the
    // shared part belongs in both.
    w.Key("@TABORDER").Field("150,151,101,102,161,104,105,106,108,107,240").End();
  } else {
    w.Key("@TABORDER")
        .Field("150,151,101,102,161,104,105,106,108,107,240,121,120,126,125,130,131,171,210,211,212")
        .End();
  }
  w.Key("@FIRST").Field(kNewChartTitleId).End();
  return text;
}

void ZDlg_NewImage::BuildLayout() {
  ParseLayout(LayoutText());
  FitToLayout();
}

// The order matters in an import: KeepImageAspect first writes the partner of the edited field,
// then UpdateSizes converts the pair to the other unit. For an image of 200 x 100 dots with equal
// thread counts, typing a width of 50 first sets the height to 25, and then 50 x 25 is converted.
// The other way round, the old height would be converted.
void ZDlg_NewImage::OnControlCommand(int id, int code) {
  if (code == 1 || code == 2) {
    if (m_mode == kNewChartModeImport) KeepImageAspect(id);
    UpdateSizes(id);
  }
  if (code == 1 && id == kNewChartDelicaId) m_layout.EnableControl(kNewChartMatteId, true);
  if (code == 1 && id == kNewChartTohoBestId) m_layout.EnableControl(kNewChartMatteId, false);
}

// Parsed from the control's text at each call, so a number written with two decimals is read back
// with that rounding.
double ZDlg_NewImage::FieldValue(int id) const { return m_layout.GetControlText(id).ToDouble(); }

void ZDlg_NewImage::SetFieldText(int id, const ZFormatter& formatter) {
  m_layout.SetControlText(id, ZStr(formatter));
}

// The id of a unit button that has just been used decides the unit itself, so the result does not
// depend on the group's selection being up to date. Reading also has a side effect: without Rect
// the V field is overwritten.
ZDlg_NewImage::Counts ZDlg_NewImage::ReadCounts(int id) {
  Counts c;
  if (id == kNewChartPerCmId)
    c.perInch = false;
  else if (id == kNewChartPerInchId)
    c.perInch = true;
  else
    c.perInch = m_layout.GetRadioSelection(kNewChartUnitGroupId) != kNewChartPerCmId;
  c.h = FieldValue(kNewChartCountHId);
  if (m_layout.IsChecked(kNewChartRectId)) {
    c.v = FieldValue(kNewChartCountVId);
  } else {
    // The calculation keeps H in full, while the field shows two decimals: 14 appears as "14.00".
    c.v = c.h;
    SetFieldText(kNewChartCountVId, MakePrintfRealFormatter("%2.2f", c.h));
  }
  return c;
}

// The id is the control that changed and picks the direction of the conversion. Only the opposite
// pair of fields is written, so what the user typed is not replaced by its own rounded result.
void ZDlg_NewImage::UpdateSizes(int id) {
  // 1 to 4.
  const Counts c = ReadCounts(id);
  m_layout.EnableControl(kNewChartCountVId, m_layout.IsChecked(kNewChartRectId));
  const double perStitch = 1.0;
  // 5. The centimetres lead: a new thread count changes the counts, not the finished size.
  if (ChangesPhysicalSize(id)) {
    // Counts are whole numbers, so the centimetres left in their fields need not match them
    // exactly.
    int32_t columns = 0, rows = 0;
    CentimetresToCounts(perStitch, c.perInch, FieldValue(kNewChartWidthCmId), FieldValue(kNewChartHeightCmId),
                        c.h, c.v, &columns, &rows);
    SetFieldText(kNewChartWidthCountId, MakeIntFormatter(columns));
    SetFieldText(kNewChartHeightCountId, MakeIntFormatter(rows));
    UpdateOkButton();
  }
  // 6. A count was typed.
  if (id == kNewChartWidthCountId || id == kNewChartHeightCountId) {
    // Both counts are read whichever was typed, since an import may just have changed the other
    // one too.
    double width = 0, height = 0;
    CountsToCentimetres(m_layout.GetControlText(kNewChartWidthCountId).ToInt(10),
                        m_layout.GetControlText(kNewChartHeightCountId).ToInt(10), perStitch, c.perInch, c.h,
                        c.v, &width, &height);
    SetFieldText(kNewChartWidthCmId, MakePrintfRealFormatter("%2.2f", width));
    SetFieldText(kNewChartHeightCmId, MakePrintfRealFormatter("%2.2f", height));
    UpdateOkButton();
  }
  // 7.
  if (m_mode == kNewChartModeInformation && id >= kNewChartCountHId && id <= kNewChartCountVId) {
    // The chart's counts are fixed here, so only the finished size is worked out again. The range
    // test relies on the numeric order of the ids from kNewChartCountHId to kNewChartCountVId.
    double width = 0, height = 0;
    CountsToCentimetres(m_baseWidth, m_baseHeight, perStitch, c.perInch, c.h, c.v, &width, &height);
    // For 120 x 80 with a total of 9600 and a size of 12 by 8 the text is "120w x 80h  :  9600 Ct.
    // :  12.00 cm x 8.00 cm".
    ZStr size;
    size.AppendFormatted(MakePrintfIntFormatter("%d", m_baseWidth));
    size.PutText("w x ", 1);
    size.AppendFormatted(MakePrintfIntFormatter("%d", m_baseHeight));
    size.PutText("h  :  ", 1);
    size.AppendFormatted(MakePrintfIntFormatter("%d", m_totalCount));
    size.PutText(" Ct.  :  ", 1);
    size.AppendFormatted(MakePrintfRealFormatter("%3.2f", width));
    size.PutText(" cm x ", 1);
    size.AppendFormatted(MakePrintfRealFormatter("%3.2f", height));
    size.PutText(" cm", 1);
    m_layout.SetControlText(kNewChartSizeTextId, size);
  }
}

// Rewrites only the partner of the edited field, in the same unit. The edited field must stay
// untouched because truncation does not reverse: at 300 x 200 dots with equal thread counts, a
// width of 50 gives a height of 33, but 33 would give back 49.
void ZDlg_NewImage::KeepImageAspect(int id) {
  if (m_mode != kNewChartModeImport) return;
  // Both sizes serve as divisors below; the replacement is stored in the member and stays for
  // later calls.
  if (m_baseWidth == 0) m_baseWidth = 1;
  if (m_baseHeight == 0) m_baseHeight = 1;
  // Zero counts are replaced as the conversions replace them, so nothing divides by zero.
  const bool rect = m_layout.IsChecked(kNewChartRectId);
  double h = FieldValue(kNewChartCountHId);
  double v = rect ? FieldValue(kNewChartCountVId) : h;
  if (h == 0.0) h = 1.0;
  if (v == 0.0) v = h;
  const double baseW = m_baseWidth, baseH = m_baseHeight;
  switch (id) {
    case kNewChartWidthCountId: {
      // The factor v / h makes up for unequal thread counts, so the finished piece, not the grid,
      // has the image's shape. With 400 x 200 dots, h 10, v 5 and a width of 100, the height is
      // 0.5 * 200 * 100 / 400 = 25: 10 units wide by 5 high.
      const double width = m_layout.GetControlText(kNewChartWidthCountId).ToUInt(10);
      SetFieldText(kNewChartHeightCountId, MakeIntFormatter(TruncateToInt(v / h * baseH * width / baseW)));
      break;
    }
    case kNewChartHeightCountId: {
      const double height = m_layout.GetControlText(kNewChartHeightCountId).ToUInt(10);
      SetFieldText(kNewChartWidthCountId, MakeIntFormatter(TruncateToInt(h / v * baseW * height / baseH)));
      break;
    }
    case kNewChartWidthCmId:
      // Centimetres are already finished sizes, so the thread counts play no part: 20 cm across at
      // 400 x 200 dots gives 10 cm.
      SetFieldText(kNewChartHeightCmId, MakeDoubleFormatter(baseH * FieldValue(kNewChartWidthCmId) / baseW));
      break;
    case kNewChartHeightCmId:
      SetFieldText(kNewChartWidthCmId, MakeDoubleFormatter(baseW * FieldValue(kNewChartHeightCmId) / baseH));
      break;
    // A changed thread count or unit needs nothing here: the centimetres keep their ratio, and
    // UpdateSizes derives new counts from them.
    default: break;
  }
}
