/*
 * Creates windows hidden, shows them normally or modally, and closes them. Live forms link
 * themselves into a list headed by g_forms, so that when a window is deleted elsewhere, the forms
 * holding it can be found and their pointers cleared. Show has something to run only after Create
 * has succeeded; without a window handle it answers 0.
 */
#include "window/form.h"

#include "window/window_registry.h"

namespace {
ZFormClass* g_forms = nullptr;
}  // namespace

ZFormClass::ZFormClass() {
  m_nextForm = g_forms;
  if (g_forms) g_forms->m_previousForm = this;
  g_forms = this;
}

ZFormClass::~ZFormClass() {
  if (m_window && (m_window->m_flags & ZWin0::kFlagModal)) Close();
  if (m_previousForm) m_previousForm->m_nextForm = m_nextForm;
  else g_forms = m_nextForm;
  if (m_nextForm) m_nextForm->m_previousForm = m_previousForm;
}

void NotifyFormsWindowDeleted(ZWin0* window) {
  for (ZFormClass* f = g_forms; f; f = f->m_nextForm)
    if (f->m_window == window) f->m_window = nullptr;
}

bool ZFormClass::Create(int id, ZWin0* owner, ZWin* window) {
  m_owner = owner;
  m_id = id;
  if (!GetWindowRegistry() || !window) return false;
  window->m_flags &= ~ZWin0::kFlagVisibleAtCreation;
  if (!window->CreateDefault(owner, id)) {
    // ZForm stores the window before this call and deletes it after a failure, so the pointer must
    // not survive here.
    if (m_window == window) m_window = nullptr;
    return false;
  }
  m_window = window;
  if (window->WindowKind() != ZWin0::kKindChild && !IsRegisteredWindow(window)) {
    RegisterWindow(window);
    window->OnCreated();
  }
  return true;
}

int32_t ZFormClass::Show() {
  ZWin* w = m_window;
  if (!w || !w->m_hwnd) return 0;
  if (w->m_flags & ZWin0::kFlagModal) {
    w->m_flags |= ZWin0::kFlagReenableParent;
    if (m_owner) m_owner->Enable(false);
    ShowWindow(w->m_hwnd, SW_SHOWNORMAL);
    const int32_t result = w->RunModal();
    // The run may have ended because the window was deleted.
    if (m_window == w) w->LeaveParentList();
    return result;
  }
  return ShowWindow(w->m_hwnd, w->m_showCommand);
}

void ZFormClass::Close() {
  if (!m_window) return;
  // A window that refuses to be destroyed stays held, so a later Close can try again.
  if (IsRegisteredWindow(m_window) && !DestroyWindowObject(m_window)) return;
  m_window = nullptr;
}
