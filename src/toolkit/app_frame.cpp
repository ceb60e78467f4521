/*
 * Runs the life of a document program's main frame: construction derives an auto-save path for
 * this instance, creation connects the window, and closing asks about unsaved changes. Documents
 * reach OpenDocument by two routes, the command line once the window is created and a drop from
 * the shell; only the drop asks about unsaved changes first. The document operations have neutral
 * defaults here, so the handlers work with or without overrides.
 */
#include "toolkit/app_frame.h"

#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "toolkit/message_box.h"
#include "window/application.h"
#include "window/window_registry.h"

ZAppFrame_W::ZAppFrame_W() {
  ZStr base(MakeSettingsPathFormatter(kSettingsFolder));
  base.AppendFormatted(MakeModulePathFormatter(kPathBase));
  bool existed = false;
  // Has to come before the path is put together, because it fills in the instance number used
  // there.
  AcquireInstanceLock(m_instanceLockPath, m_instanceNumber, existed);
  m_instanceExisted = existed ? 1 : 0;
  // The number keeps instances apart: instance 2 gets the base path followed by ".autosave_2.tmp".
  m_autoSavePath = base;
  m_autoSavePath.PutText(".autosave_", 1);
  m_autoSavePath.AppendFormatted(MakeIntFormatter(m_instanceNumber));
  m_autoSavePath.PutText(".tmp", 1);
}

ZAppFrame_W::~ZAppFrame_W() {
  // Stopped first, so that no tick arrives while the path and the other members are being
  // destroyed.
  m_autoSaveTimer.Stop();
  // Alt+F4 of another frame must not reach a main frame that is gone.
  ForgetMainFrameWindow(this);
}

bool ZAppFrame_W::OpenDocument(const ZStr&, int, int) { return true; }
bool ZAppFrame_W::AutoSave(const ZStr&) { return true; }
// Leaves the flag as the caller set it, so a caller that starts with false goes ahead.
void ZAppFrame_W::QuerySaveChanges(bool*) {}

void ZAppFrame_W::OnCreate(bool*) {
  m_statusText = ChooseUiText("Processing...", "処理中...");
  SetMainFrameWindow(this);
  if (m_hwnd) {
    HANDLE icon = LoadImageA(GetAppInstance(), MAKEINTRESOURCEA(kProgramIconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
    // This sets the icon of the window class, not of this window alone. LR_SHARED leaves the
    // handle with the system, so it is not destroyed here.
    if (icon) SetClassLongA(m_hwnd, GCL_HICON, static_cast<LONG>(reinterpret_cast<uintptr_t>(icon)));
  }
  m_dropHook.Register(this);
  SetupStatusPane();
}

void ZAppFrame_W::OnCreated() { OpenCommandLineFile(ZCommandLine()); }

void ZAppFrame_W::OpenCommandLineFile(const ZCommandLine& commandLine) {
  ZStr path;
  if (commandLine.GetFirstFileArg(path)) OpenDocument(path, 1, 0);
}

void ZAppFrame_W::QueryClose(bool* cancel) { QuerySaveChanges(cancel); }

void ZAppFrame_W::OnKeyDown(const ZKeyPart& key, bool* handled) { ZMainWin::OnKeyDown(key, handled); }

int32_t ZAppFrame_W::OnNotify(int id, int code, const int32_t*) {
  if (id != kDropNotifyId) return 0;
  ZDropTarget* target = m_dropHook.Target();
  switch (code) {
    case kDropEnter: return target && DataObjectHasFormat(target->DataObject(), CF_HDROP) ? 1 : 0;
    case kDropOver: return 1;
    case kDropDropped: {
      ZStr names;
      if (!target || !ReadDroppedData(names, target->DataObject(), CF_HDROP, GetAnsiCharset()) || names.IsEmpty())
        return 0;
      // Opening replaces the document: unsaved changes are asked about first.
      bool cancel = false;
      QuerySaveChanges(&cancel);
      if (!cancel) OpenDocument(names, 1, 1);
      return 0;
    }
    default: return 0;
  }
}

void ZAppFrame_W::OnTimer(UINT_PTR id) {
  if (id != kAutoSaveTimerId || !(m_autoSaveFlags & kAutoSaveOn)) return;
  // Set for the length of the AutoSave call, so that code reached from it can tell that a save is
  // under way.
  m_autoSaveFlags |= kAutoSaveRunning;
  AutoSave(m_autoSavePath);
  m_autoSaveFlags &= static_cast<uint16_t>(~kAutoSaveRunning);
}

void ZAppFrame_W::OnCommand(uint16_t id, uint16_t code, HWND sender) {
  ZMainWin::OnCommand(id, code, sender);
  if (id == kMenuBarId && code == kMenuTrackingEnded) {
    // The notification only says that menu tracking ended; the chosen command is read from the
    // menu bar, not from id or code.
    switch (m_menuBar.CurrentCommand()) {
      case kCloseCommand: Close(); break;
      case kAboutCommand:
        ShowMessageBox(this, kMsgBoxOk, m_aboutText, ChooseUiText("About this program:", "このプログラムについて:"));
        break;
      default: break;
    }
    return;
  }
  if (id == kProgressNotifyId) {
    // The code carries either a percentage or the end mark: 45 shows 45, 202 brings the panes
    // back, and 150 is ignored.
    if (code <= 100) m_statusBar.SetProgress(code, m_statusText);
    else if (code == kProgressEnd) m_statusBar.ShowPanes();
  }
}
