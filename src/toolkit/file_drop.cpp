/*
 * Connects OLE drag and drop to a window's OnNotify and reads the dropped data. DragEnter asks the
 * window whether it wants the drag and keeps the answer in m_accepted; DragOver, DragLeave and
 * Drop notify the window only if that answer was yes. ZDropC creates the target, holds one
 * reference to it and sits in the window's hook chain to revoke it at WM_DESTROY. The readers are
 * separate functions that copy text or file names out of a data object's global memory block.
 */
#include "toolkit/file_drop.h"

#include <cstring>
#include <vector>

#include "foundation/charset.h"
#include "toolkit/description_text.h"

// With Ctrl and Shift held and a source that allows only COPY, the wanted LINK is refused and COPY
// is answered. If the source allows only LINK, a plain drag answers LINK.
DWORD DropEffectFor(DWORD keyState, DWORD allowed) {
  const bool ctrl = (keyState & MK_CONTROL) != 0;
  const bool shift = (keyState & MK_SHIFT) != 0;
  const DWORD wanted = ctrl && shift ? DROPEFFECT_LINK : DROPEFFECT_COPY;
  if (allowed & wanted) return wanted;
  if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
  if (allowed & DROPEFFECT_LINK) return DROPEFFECT_LINK;
  return DROPEFFECT_NONE;
}

// ---- ZDropTarget ----

HRESULT ZDropTarget::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG ZDropTarget::AddRef() { return static_cast<ULONG>(++m_refCount); }

// The count is copied to a local because the object may be gone after the delete, and the return
// value must not read it.
ULONG ZDropTarget::Release() {
  const int32_t count = --m_refCount;
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

// Screen coordinates become window coordinates: a drop at (500, 300) on a window whose corner is
// at (420, 250) is stored as (80, 50). If the rectangle cannot be had, the screen point stays.
void ZDropTarget::StorePoint(POINTL pt) {
  m_x = pt.x;
  m_y = pt.y;
  RECT r;
  if (m_window && m_window->m_hwnd && GetWindowRect(m_window->m_hwnd, &r)) {
    m_x -= r.left;
    m_y -= r.top;
  }
}

// Callers must have checked m_window. The key state and point come from the fields, so they have
// to be stored before the call.
int32_t ZDropTarget::Notify(int code) {
  const int32_t values[8] = {0, static_cast<int32_t>(m_keyState), m_x, m_y, 0, 0, 0, 0};
  return m_window->OnNotify(kDropNotifyId, code, values);
}

HRESULT ZDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
  // The effect parameter carries the source's allowed effects in and the answer out, so it is read
  // before it is overwritten.
  const DWORD allowed = effect ? *effect : DROPEFFECT_COPY;
  // Drop leaves this flag set, so each new drag has to start by clearing it.
  m_accepted = 0;
  m_keyState = keyState;
  StorePoint(pt);
  DWORD answer = DROPEFFECT_NONE;
  if (m_window) {
    m_data = data;
    const int32_t accept = Notify(kDropEnter);
    m_data = nullptr;
    if (accept && m_window) {
      if (m_window->m_hwnd) SetForegroundWindow(m_window->m_hwnd);
      m_accepted = 1;
      answer = DropEffectFor(keyState, allowed);
    }
  }
  if (effect) *effect = answer;
  return S_OK;
}

HRESULT ZDropTarget::DragOver(DWORD keyState, POINTL pt, DWORD* effect) {
  const DWORD allowed = effect ? *effect : DROPEFFECT_COPY;
  DWORD answer = DROPEFFECT_NONE;
  if (m_accepted && m_window) {
    const int32_t oldX = m_x, oldY = m_y;
    StorePoint(pt);
    // OLE calls DragOver repeatedly even while the mouse rests. The window hears only of a changed
    // point or key state, but the effect is answered on each call.
    if (keyState != m_keyState || m_x != oldX || m_y != oldY) {
      m_keyState = keyState;
      Notify(kDropOver);
    }
    answer = DropEffectFor(keyState, allowed);
  }
  if (effect) *effect = answer;
  return S_OK;
}

HRESULT ZDropTarget::DragLeave() {
  if (m_accepted && m_window) {
    const int32_t values[8] = {};
    m_window->OnNotify(kDropNotifyId, kDropLeave, values);
  }
  m_accepted = 0;
  return S_OK;
}

HRESULT ZDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
  const DWORD allowed = effect ? *effect : DROPEFFECT_COPY;
  DWORD answer = DROPEFFECT_NONE;
  if (m_accepted) {
    if (m_window) {
      m_keyState = keyState;
      StorePoint(pt);
      // The window may run a loop here (a save question): the target must outlive it.
      AddRef();
      m_data = data;
      Notify(kDropDropped);
      m_data = nullptr;
      Release();
    }
    answer = DropEffectFor(keyState, allowed);
  }
  if (effect) *effect = answer;
  return S_OK;
}

// ---- ZDropC ----

ZDropC::~ZDropC() {
  Revoke();
  if (m_window && m_window->m_hook == this) m_window->m_hook = m_next;
}

bool ZDropC::Register(ZWin0* window) {
  if (!window || !window->m_hwnd || m_target) return false;
  auto* target = new (std::nothrow) ZDropTarget(window);
  if (!target) return false;
  // The lock keeps a strong reference on the target until it is undone with FALSE. From here on,
  // each way out has to undo the lock as well as release the reference from new.
  if (FAILED(CoLockObjectExternal(target, TRUE, TRUE))) {
    target->Release();
    return false;
  }
  if (FAILED(RegisterDragDrop(window->m_hwnd, target))) {
    // The lock's reference and our own: the target goes with them.
    CoLockObjectExternal(target, FALSE, TRUE);
    target->Release();
    return false;
  }
  // The fields are set only once both OLE calls have succeeded, so after a failure Revoke finds no
  // target and does nothing.
  m_target = target;
  m_window = window;
  m_next = window->m_hook;
  window->m_hook = this;
  return true;
}

void ZDropC::Revoke() {
  if (!m_target) return;
  if (m_window && m_window->m_hwnd) RevokeDragDrop(m_window->m_hwnd);
  ZDropTarget* target = m_target;
  // Cleared before the releases, so a further Revoke, such as the destructor's after WM_DESTROY,
  // returns at once.
  m_target = nullptr;
  // A drag that still holds the target must not reach the window any more.
  target->ForgetWindow();
  CoLockObjectExternal(target, FALSE, TRUE);
  target->Release();
}

LRESULT ZDropC::OnMessage(const ZWinMsg& message, bool* handled) {
  if (message.message == WM_DESTROY && m_window && m_target) Revoke();
  return m_next ? m_next->OnMessage(message, handled) : 0;
}

// ---- Data-object readers ----

namespace {

// DataObjectHasFormat and ReadDroppedData share this descriptor, so the check asks for just what
// the read will request. An lindex of -1 means the whole content.
FORMATETC DescriptorOf(UINT format) {
  FORMATETC f{};
  f.cfFormat = static_cast<CLIPFORMAT>(format);
  f.ptd = nullptr;
  f.dwAspect = DVASPECT_CONTENT;
  f.lindex = -1;
  f.tymed = TYMED_HGLOBAL;
  return f;
}

// The names of a DROPFILES block of `size` bytes; false when its list offset lies outside it.
bool ReadFileList(const uint8_t* block, size_t size, uint8_t charset, ZStr& out) {
  if (size < sizeof(DROPFILES)) return false;
  DROPFILES header;
  // Copied out rather than cast, so the block's alignment does not matter.
  std::memcpy(&header, block, sizeof header);
  if (header.pFiles < sizeof(DROPFILES) || header.pFiles > size) return false;
  // For an ANSI list at offset 20 holding "a", 0, "b", 0, 0, the names start at 20 and 22. The
  // zero at 24 gives an empty name, which ends the loop with "a" and "b" joined by a line feed.
  size_t pos = header.pFiles;
  bool first = true;
  for (;;) {
    ZStr name;
    bool ended = false;
    if (header.fWide) {
      std::vector<WCHAR> units;
      // Whole units only: an odd byte at the end is not half a character.
      while (pos + sizeof(WCHAR) <= size) {
        WCHAR unit;
        std::memcpy(&unit, block + pos, sizeof unit);
        pos += sizeof unit;
        if (!unit) {
          ended = true;
          break;
        }
        units.push_back(unit);
      }
      if (ended && !units.empty()) AssignWideTextN(units.data(), static_cast<int32_t>(units.size()), name, charset);
      if (units.empty()) break;
    } else {
      const size_t start = pos;
      while (pos < size && block[pos]) ++pos;
      ended = pos < size;
      if (pos == start) break;
      if (ended) PutLanguageBytes(name, block + start, static_cast<int32_t>(pos - start), GetTextLanguage());
      ++pos;
    }
    // A name not ended inside the block is cut: it is left out.
    if (!ended) break;
    if (HoldsLineBreak(name)) continue;
    if (!first) out.AppendChar('\n', kCodeAnsi);
    name.AppendTo(out);
    // Cleared only after a name was really added, so skipped names leave no leading or doubled
    // line feed.
    first = false;
  }
  return true;
}

}  // namespace

bool DataObjectHasFormat(IDataObject* data, UINT format) {
  if (!data) return false;
  FORMATETC f = DescriptorOf(format);
  // Compared with S_OK rather than tested with SUCCEEDED, because S_FALSE is a success code too.
  return data->QueryGetData(&f) == S_OK;
}

bool ReadDroppedData(ZStr& out, IDataObject* data, UINT format, uint8_t charset) {
  out.Clear();
  if (!data) return false;
  FORMATETC f = DescriptorOf(format);
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&f, &medium))) return false;
  if (medium.tymed != TYMED_HGLOBAL || !medium.hGlobal) {
    ReleaseStgMedium(&medium);
    return false;
  }
  const SIZE_T size = GlobalSize(medium.hGlobal);
  const auto* block = static_cast<const uint8_t*>(GlobalLock(medium.hGlobal));
  if (!block) {
    ReleaseStgMedium(&medium);
    return false;
  }
  bool ok = true;
  if (format == CF_TEXT) {
    const auto* end = static_cast<const uint8_t*>(std::memchr(block, 0, size));
    // GlobalSize may exceed the text's length, so the terminator decides; without one, the whole
    // block is taken.
    const size_t n = end ? static_cast<size_t>(end - block) : size;
    PutLanguageBytes(out, block, static_cast<int32_t>(n), GetTextLanguage());
  } else if (format == CF_HDROP) {
    ok = ReadFileList(block, size, charset, out);
    if (!ok) out.Clear();
  }
  // The block is unlocked before the medium is released, since the release may free the memory.
  // Once GetData has succeeded, each way out releases the medium.
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);
  return ok;
}
