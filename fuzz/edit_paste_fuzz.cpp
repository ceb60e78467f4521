// libFuzzer target: any bytes as a private-format string block on the clipboard ("ZORVA_CF_ZSTR":
// byte length, character count, the bytes), pasted into a multi-line editor and into a one-line
// field on the headless display (the windows are made once). The first byte chooses the block
// as given or with a header that fits the bytes, a selection, overwrite mode and where the caret
// is. A paste that changed the text is one undo step: undo gives the text before, redo the text
// after; a paste that changed nothing left nothing to undo.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/ui_colors.h"
#include "platform/testing.h"
#include "toolkit/line_edit.h"
#include "toolkit/text_editor.h"
#include "window/clipboard.h"
#include "window/window_registry.h"

namespace T = tavelo::platform::testing;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

class Host : public ZWin {
 public:
  Host() { SetKind(kKindTopLevel); }
};

struct World {
  Host host;
  ZSEdit text;
  ZLEdit field;
  World() {
    T::Reset();
    CreateWindowRegistry();
    CreateTraceLog();
    ApplyUiColorScheme();
    RegisterStringClipboardFormat();
    host.SetLayoutRect(0, 0, 499, 399);
    Check(host.CreateDefault(nullptr, 0));
    text.SetEditMode(kEditModeText);
    Check(text.Create(ZRect{5, 5, 404, 204}, &host, 5));
    field.SetEditMode(ZLEdit::kFilterNone);
    Check(field.CreateField(&host, 6, 5, 240, 200));
  }
};

World& TheWorld() {
  static World* world = new World();
  return *world;
}

// The editor's text with every row's line end.
std::string Dump(ZSEdit& e) {
  const ZStr* one = e.GetCaption();
  if (!e.m_multiLine) return std::string(reinterpret_cast<const char*>(one->Buffer()), static_cast<size_t>(one->Length()));
  std::string out;
  for (int32_t i = 1; i <= e.m_rows.Count(); ++i) {
    const ZSEditLineData* row = e.m_rows.RowAt(i);
    out.append(reinterpret_cast<const char*>(row->text.Buffer()), static_cast<size_t>(row->text.Length()));
    out += static_cast<char>('0' + (row->HasLineEnd() ? row->EndKind() : 9));
  }
  return out;
}

void Run(ZSEdit& e, int command, bool extend = false) {
  e.BeginCommand();
  e.FinishCommand(e.RunCommand(command, extend), true);
}

void PasteInto(ZSEdit& e, uint8_t options) {
  e.SetText(ZStr(e.m_multiLine ? "first row\r" : "field text"), true);
  if (e.m_multiLine) {
    ZStr more("\r\nsecond\nthird");
    e.InsertText(more);
    e.m_undo.Clear();
  }
  e.SetCaretPos(options & 8 ? 3 : 1, options & 16 ? 2 : 1);
  if (options & 4) {
    Run(e, kEditRight, true);
    Run(e, kEditDown, true);
  }
  if (options & 2) Run(e, kEditInsertMode);
  const std::string before = Dump(e);
  Run(e, kEditPaste);
  const std::string after = Dump(e);
  if (after == before) {
    Check(!e.CanUndo());
    return;
  }
  Check(e.CanUndo());
  Run(e, kEditUndo);
  Check(Dump(e) == before);
  Check(!e.CanUndo());
  Run(e, kEditRedo);
  Check(Dump(e) == after);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  World& world = TheWorld();
  const uint8_t options = data[0];
  std::vector<uint8_t> block;
  if (options & 1) {
    block.assign(data + 1, data + size);
  } else {
    // A header that fits the bytes, so that the text gets through the reader's checks.
    ZStr s;
    if (size > 1) s.AppendBytes(static_cast<int32_t>(size - 1), data + 1);
    s.Recount();
    const int32_t n = s.Length(), count = s.CharCount();
    for (int32_t v : {n, count})
      for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    block.insert(block.end(), s.Buffer(), s.Buffer() + n);
  }
  T::SetForeignClipboard(0, "ZORVA_CF_ZSTR", block);
  PasteInto(world.text, options);
  PasteInto(world.field, options);
  T::RunUntilIdle();
  return 0;
}
