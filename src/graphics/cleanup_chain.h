// The exit-hook chain: one head pointer to the most recently installed hook. A module with
// process-wide resources installs its hook once, keeping the head it replaced, and its hook calls
// that saved head first, so the hooks run in the order they were installed. The program entry
// calls the head once at shut-down.
#pragma once

class ZApp;

using ZCleanupHook = void (*)(ZApp* app);

ZCleanupHook GetCleanupChainHead();
// Makes `hook` the head and returns the head it replaced.
ZCleanupHook InstallCleanupHook(ZCleanupHook hook);
// Calls the head (when there is one) with the application object and empties the chain.
void RunCleanupChain(ZApp* app);

// A module's link in the chain. The module's hook calls Run, which runs the hooks installed
// before it and then the module's own release; afterwards the link is out of the chain, so that
// resources made again later install their release again.
class ZCleanupLink {
 public:
  // Installs `hook` unless this link is in the chain already.
  void Install(ZCleanupHook hook) {
    if (m_installed) return;
    m_previous = InstallCleanupHook(hook);
    m_installed = true;
  }
  bool IsInstalled() const { return m_installed; }
  // Nothing runs when the link is not installed.
  template <typename Release>
  void Run(ZApp* app, Release release) {
    if (m_installed) {
      if (m_previous) m_previous(app);
      release();
    }
    m_installed = false;
    m_previous = nullptr;
  }

 private:
  bool m_installed = false;
  ZCleanupHook m_previous = nullptr;
};
