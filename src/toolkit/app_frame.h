// ZAppFrame_W, the toolkit's main window of a document program: a ZMainWin that becomes the
// main frame window, carries the program icon, takes files dropped from the shell, opens the
// file named on the command line, shows the About text, closes on the menu's close command
// after asking about unsaved changes, and drives the status bar's progress display. The
// application's main window derives from it and supplies the three document operations.
//
// Commands it handles: menu 22001 closes, 22002 shows the About box; child 21006 with a code of
// 0 to 100 shows that progress with the "Processing..." text, 202 brings the panes back.
#pragma once

#include <cstdint>

#include "foundation/command_line.h"
#include "foundation/mixed_string.h"
#include "toolkit/file_drop.h"
#include "toolkit/main_window.h"
#include "window/timer.h"

enum : int {
  kCloseCommand = 22001,
  kAboutCommand = 22002,
  kProgressNotifyId = 21006,
  kProgressEnd = 202,
  kAutoSaveTimerId = 21901,
  kProgramIconId = 20001,
};

class ZAppFrame_W : public ZMainWin {
 public:
  // Auto-save flags.
  enum : uint16_t { kAutoSaveOn = 0x1, kAutoSaveRunning = 0x2 };

  // Takes an instance lock (its answer is not needed: without one the number stays 0).
  ZAppFrame_W();
  ~ZAppFrame_W() override;

  // Added virtual operations, in slot order.
  // The text holds several paths separated by '\n' after a drop; the flag is always 1 here.
  virtual bool OpenDocument(const ZStr& paths, int flag, int dropped);
  virtual bool AutoSave(const ZStr& path);
  virtual void QuerySaveChanges(bool* cancel);

  void OnCreate(bool* cancel) override;
  void OnCreated() override;
  void QueryClose(bool* cancel) override;
  int32_t OnNotify(int id, int code, const int32_t values[8]) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnTimer(UINT_PTR id) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  // OpenDocument (its first file argument, 1, 0) when the command line names one.
  void OpenCommandLineFile(const ZCommandLine& commandLine);

  ZTimer m_autoSaveTimer;
  uint16_t m_autoSaveFlags = 0;
  ZStr m_autoSavePath;
  ZStr m_instanceLockPath;
  int32_t m_instanceNumber = 0;
  uint8_t m_instanceExisted = 0;
  ZStr m_statusText;
  ZDropC m_dropHook;
  ZStr m_aboutText;
};
