// Forms: the holders through which top-level windows and dialogs are created (hidden, once),
// shown normally or modally, and closed. One ZForm<T> per window class T.
#pragma once

#include <cstdint>
#include <new>

#include "window/window_chain.h"

class ZFormClass {
 public:
  ZFormClass();
  // Closes a modal window the form still holds.
  virtual ~ZFormClass();

  // Stores owner and id, creates the window hidden (ZWin0::CreateDefault with the owner) and
  // registers a window that is not a child. False without a registry or when creation fails.
  bool Create(int id, ZWin0* owner, ZWin* window);
  // A modal window (flag 0x80) runs modally with its owner disabled and answers its result;
  // any other window is shown with its show command.
  int32_t Show();
  // Destroys and deletes a registered window (unless it refuses its close) and forgets it.
  void Close();

  ZWin* Window() const { return m_window; }

  ZWin* m_window = nullptr;
  ZWin0* m_owner = nullptr;
  int32_t m_id = 0;

  ZFormClass(const ZFormClass&) = delete;
  ZFormClass& operator=(const ZFormClass&) = delete;

 private:
  friend void NotifyFormsWindowDeleted(ZWin0* window);
  ZFormClass* m_nextForm = nullptr;
  ZFormClass* m_previousForm = nullptr;
};

// Every form holding the window forgets it (the registry deleted it).
void NotifyFormsWindowDeleted(ZWin0* window);

template <class T>
class ZForm : public ZFormClass {
 public:
  using ZFormClass::Create;

  // Makes the T object once and creates its window with the owner; dialogs use id 11, the
  // main window and the splash window 0.
  bool Create(ZWin0* owner, int id) {
    bool made = false;
    if (!m_window) {
      m_window = new (std::nothrow) T();
      if (!m_window) return false;
      made = true;
    }
    ZWin* window = m_window;
    if (ZFormClass::Create(id, owner, window)) return true;
    // A window this call made and could not create is not left behind.
    if (made) delete window;
    return false;
  }
  T* Get() const { return static_cast<T*>(m_window); }
};
