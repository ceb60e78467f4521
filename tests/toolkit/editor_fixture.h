// An editor on the headless display with a script of keys, and its rows written out as text:
// "abc<CRLF>def<LF>ghi" (the last row has no line end; a TAB typed with the Tab key is <TAB>).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "editor_test_util.h"
#include "toolkit/text_editor.h"
#include "window/clipboard.h"

namespace editor_test {

inline std::string ShowText(const ZStr& s) {
  std::string out;
  for (int32_t i = 1; i <= s.CharCount(); ++i) {
    const ZCodedChar c = ZStr::CharAt(s, i);
    if (c.code == kCodeControl) {
      switch (c.value) {
        case kEditTabMark: out += "<TAB>"; continue;
        case kEditCrMark: out += "<CR>"; continue;
        case kEditLfMark: out += "<LF>"; continue;
        case kEditCrLfMark: out += "<CRLF>"; continue;
        default: break;
      }
    }
    ZStr one;
    one.PutChar(c.value, c.code, 0);
    out += StrToUtf8(one);
  }
  return out;
}

inline std::string Rows(ZSEdit& e) {
  if (!e.m_multiLine) return ShowText(e.m_texts.caption);
  std::string out;
  static const char* const kEnds[] = {"", "<CR>", "<LF>", "<CRLF>"};
  for (int32_t i = 1; i <= e.m_rows.Count(); ++i) {
    const ZSEditLineData* row = e.m_rows.RowAt(i);
    out += ShowText(row->text);
    if (row->HasLineEnd()) out += kEnds[row->EndKind() & 3];
  }
  return out;
}

// Text with "<CRLF>", "<CR>", "<LF>" written as the characters a paste brings, and "<TAB>" as
// the tab the Tab key types.
inline ZStr Typed(const std::string& text) {
  ZStr out;
  std::string plain;
  auto flush = [&]() {
    if (plain.empty()) return;
    StrFromUtf8(plain.c_str()).AppendTo(out);
    plain.clear();
  };
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 6, "<CRLF>") == 0) plain += "\r\n", i += 6;
    else if (text.compare(i, 4, "<CR>") == 0) plain += "\r", i += 4;
    else if (text.compare(i, 4, "<LF>") == 0) plain += "\n", i += 4;
    else if (text.compare(i, 5, "<TAB>") == 0) {
      flush();
      out.AppendChar(kEditTabMark, kCodeControl);
      i += 5;
    } else {
      plain += text[i++];
    }
  }
  flush();
  return out;
}

inline std::string Caret(ZSEdit& e) {
  int32_t column = 0, line = 0;
  e.GetCaretPos(&column, &line);
  return std::to_string(column) + "," + std::to_string(line);
}

inline std::string Selected(ZSEdit& e) {
  ZStr s;
  e.GetSelectedText(s);
  return ShowText(s);
}

// Keys by name, joined with spaces: "S+Right", "C+S+End", "A+Back", "Enter", "type:abc".
inline void Keys(const std::string& script) {
  std::istringstream in(script);
  std::string word;
  while (in >> word) {
    if (word.rfind("type:", 0) == 0) {
      std::u16string text;
      const std::string body = word.substr(5);
      ZStr s = StrFromUtf8(body.c_str());
      ZUnicode wide;
      wide.AssignStr(s);
      for (int32_t i = 0; i < wide.Units(); ++i) text.push_back(static_cast<char16_t>(wide.WideText()[i]));
      T::TypeText(text);
      T::RunUntilIdle();
      continue;
    }
    std::vector<UINT> mods;
    while (word.size() > 2 && word[1] == '+') {
      mods.push_back(word[0] == 'S' ? VK_SHIFT : word[0] == 'C' ? VK_CONTROL : VK_MENU);
      word = word.substr(2);
    }
    static const struct {
      const char* name;
      UINT vk;
    } kKeys[] = {{"Left", VK_LEFT},   {"Right", VK_RIGHT}, {"Up", VK_UP},         {"Down", VK_DOWN},
                 {"Home", VK_HOME},   {"End", VK_END},     {"PgUp", VK_PRIOR},    {"PgDn", VK_NEXT},
                 {"Enter", VK_RETURN}, {"Back", VK_BACK},  {"Del", VK_DELETE},    {"Tab", VK_TAB},
                 {"Ins", VK_INSERT}};
    UINT vk = 0;
    for (const auto& k : kKeys)
      if (word == k.name) vk = k.vk;
    if (!vk && word.size() == 1) vk = static_cast<UINT>(word[0]);
    for (UINT m : mods) T::PressKey(m);
    T::TypeKey(vk);
    for (auto m = mods.rbegin(); m != mods.rend(); ++m) T::ReleaseKey(*m);
    T::RunUntilIdle();
  }
}

class EditorTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 640, 480));
  }
  // A multi-line editor of the given mode at (10, 10), focused, holding `text` (line ends in
  // the names of Typed), the caret at the start and the history empty.
  void Make(int mode = kEditModeText, const std::string& text = "", int width = 400, int height = 300) {
    editor.SetEditMode(mode);
    ASSERT_TRUE(editor.Create(ZRect{10, 10, 10 + width - 1, 10 + height - 1}, &host, 5));
    editor.Focus();
    T::RunUntilIdle();
    Fill(text);
  }
  void Fill(const std::string& text) {
    editor.SetText(ZStr(), true);
    if (!text.empty()) editor.InsertText(Typed(text));
    editor.m_undo.Clear();
    editor.SetCaretPos(1, 1);
    editor.ClearSelection();
    editor.m_modified = editor.m_changed = false;
    T::RunUntilIdle();
    host.notes.clear();
  }
  POINT At(int x, int y) { return ScreenPoint(&editor, x, y); }
  // A client point of a row's character boundary: before `column` of the screen row.
  POINT AtColumn(int32_t column, int screenRow) {
    const ZStr& text = editor.m_rows.RowAt(editor.m_topRow + screenRow - 1)->text;
    return At(editor.m_leftMargin + editor.m_hOffset + editor.ColumnToX(text, column) + 1,
              editor.m_topMargin + (screenRow - 1) * editor.m_rowHeight + 5);
  }

  Host host;
  ZSEdit editor;
};

}  // namespace editor_test
