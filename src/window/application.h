// The application object: the virtual start-up, run and shut-down steps the program entry calls
// in a fixed order, and the windowed variant whose run is the main message loop. Also the marks
// of a running instance: the application name with its named mutex and window property, and the
// numbered instance lock files.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "platform/win32.h"

class ZWin0;

class ZApp {
 public:
  ZApp() = default;
  virtual ~ZApp();
  virtual void PreInit();
  virtual void Init();
  // The result code field.
  virtual int32_t Run();
  virtual void AfterRun();
  virtual void BeforeDelete();
  // Nothing in the system calls it.
  virtual bool Spare();

  int32_t m_result = 0;
  int32_t m_reserved = 0;
  uint8_t m_startGdiplus = 0;

  ZApp(const ZApp&) = delete;
  ZApp& operator=(const ZApp&) = delete;
};

// Owns the window registry and the trace log for its lifetime; its run is ZrMainLoop.
class ZWinApp : public ZApp {
 public:
  ZWinApp();
  ~ZWinApp() override;
  int32_t Run() override;
};

// The main loop: messages until WM_QUIT, then the registered windows are closed and deleted,
// the last registered first. A window that refuses its close stays, and the loop goes on until
// the next quit. Then the system windows are destroyed and the window classes unregistered.
// Answers the exit code.
int32_t ZrMainLoop();

// The main frame window carries the property named after the application (value 1000); null
// takes the property away again and closes the single-instance mutex.
void SetMainFrameWindow(ZWin0* window);
ZWin0* GetMainFrameWindow();
// A main frame window that goes away is forgotten (its object must not be reached any more).
void ForgetMainFrameWindow(ZWin0* window);
// Stores the application name and makes the named mutex of that name (an empty name changes
// nothing). The mutex only tells other processes that an instance runs.
void SetAppNameAndMutex(const ZStr& name);
const ZStr& GetAppName();
HANDLE GetInstanceMutex();

// The first free instance lock file "<settings folder><program base name>.lock.NNN" (001 to
// 049), held open for writing until ReleaseInstanceLock. `existed` tells that the file was left
// behind by a run that did not end cleanly. False when a lock is held already or every number
// is taken.
bool AcquireInstanceLock(ZStr& path, int32_t& number, bool& existed);
void ReleaseInstanceLock();
