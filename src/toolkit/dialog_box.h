// ZDialogBox, the dialog built from a layout text: a subclass hands its text to the layout in
// BuildLayout and sizes the dialog to the body with FitToLayout; the dialog adds its heading
// and its button row ("OKCANCEL" gives OK and Cancel, anything else OK), takes the tab order of
// "@TABORDER" followed by the row, centres itself on its owner and focuses the "@FIRST" control
// when it first becomes active. OK is enabled exactly while no control reports an invalid
// entry; every command then goes on to OnControlCommand.
#pragma once

#include <cstdint>

#include "toolkit/dialog_base.h"
#include "toolkit/dialog_layout.h"

class ZDialogBox : public ZDlgBase {
 public:
  enum : uint16_t { kFirstFocusPending = 0x1 };
  enum : int { kMinimumWidth = 340 };

  ZDialogBox();
  ~ZDialogBox() override;

  // ---- Virtual operations it introduces, in slot order ----
  // The size OnPreCreate gives the window before the layout exists; the base leaves both 0.
  virtual void GetInitialSize(int* width, int* height);
  // The subclass parses its text and fits the dialog to it; the base does nothing.
  virtual void BuildLayout();
  // Every command the dialog receives, after the OK button was brought up to date.
  virtual void OnControlCommand(int id, int code);

  void OnPreCreate() override;
  void OnCreate(bool* cancel) override;
  void OnActivate(int state) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  // Parses the text into the layout (the subclass's usual first step).
  bool ParseLayout(const ZStr& text) { return ZDialogLayout::Parse(text, &m_layout); }
  // Resizes the window (size only) to ComputeSize.
  void FitToLayout();
  // Width 2 x body left + body width + 6, at least 340; height body bottom + 1 + the caption
  // and frames + the button row's margins, height and gaps + 20.
  ZSize ComputeSize();
  // The button set, heading, tab order and row, then centring; the first focus pending again.
  void FinishCreate();
  // OK enabled exactly when no control is invalid; answers whether one is.
  bool UpdateOkButton();

  ZDialogLayout& Layout() { return m_layout; }

  // ---- Fields, in order ----
  int32_t m_appValue = 0;  // the subclass's own
  ZDialogLayout m_layout;
  uint16_t m_dialogFlags = kFirstFocusPending;
};
