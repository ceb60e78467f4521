// Files dragged from the shell: ZDropTarget turns the four OLE drag events into ZWin0::OnNotify
// calls of one window (id 21801; codes 1 enter, 2 over, 3 leave, 4 drop; values[1] the MK_ key
// state, values[2] and values[3] the point relative to the window's outer rectangle).
// ZDropC registers a window as a drop target and revokes it at WM_DESTROY; the two readers
// below take text or a file list out of a data object.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "platform/win32.h"
#include "window/window_chain.h"

// The notification id and codes of the drop target.
enum : int { kDropNotifyId = 21801, kDropEnter = 1, kDropOver = 2, kDropLeave = 3, kDropDropped = 4 };

// The effect answered for a key state, among those the source allows: Ctrl and Shift link,
// everything else copies (never MOVE: a source may delete what it moved). An effect the source
// does not allow becomes COPY, else LINK, else NONE.
DWORD DropEffectFor(DWORD keyState, DWORD allowed);

class ZDropTarget : public IDropTarget {
 public:
  explicit ZDropTarget(ZWin0* window) : m_window(window) {}
  virtual ~ZDropTarget() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL pt, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;

  // The data object of the enter or drop notification that is running, null otherwise.
  IDataObject* DataObject() const { return m_data; }
  ZWin0* Window() const { return m_window; }
  void ForgetWindow() { m_window = nullptr; }

 private:
  // The point relative to the window's outer rectangle (the screen point without a handle).
  void StorePoint(POINTL pt);
  int32_t Notify(int code);

  int32_t m_refCount = 1;
  uint8_t m_accepted = 0;
  ZWin0* m_window = nullptr;
  int32_t m_x = 0;
  int32_t m_y = 0;
  uint32_t m_keyState = 0;
  IDataObject* m_data = nullptr;
};

class ZDropC : public ZWinMsgHook {
 public:
  ZDropC() = default;
  // A hook still registered (its window outlived it) revokes and leaves the window's chain.
  ~ZDropC() override;

  // Registers the window (OLE started) and puts the hook at the head of its chain; false, with
  // nothing kept, when anything fails.
  bool Register(ZWin0* window);
  // WM_DESTROY revokes the registration; every message then goes to the next hook.
  LRESULT OnMessage(const ZWinMsg& message, bool* handled) override;

  ZDropTarget* Target() const { return m_target; }

  ZDropC(const ZDropC&) = delete;
  ZDropC& operator=(const ZDropC&) = delete;

 private:
  void Revoke();

  ZWinMsgHook* m_next = nullptr;
  ZDropTarget* m_target = nullptr;
  ZWin0* m_window = nullptr;
};

// True when the data object offers the format in global memory.
bool DataObjectHasFormat(IDataObject* data, UINT format);
// CF_TEXT: the bytes up to their terminator, in the ANSI code page's text language. CF_HDROP:
// the names in list order joined by '\n' (wide names converted with the charset code given).
// The block is read only within its size: a list offset outside it fails, a name that is not
// ended inside it is left out, and so is a name holding CR or LF (it could not be told apart
// from two). Other formats read nothing and succeed. False, with an empty text, when the data
// cannot be had.
bool ReadDroppedData(ZStr& out, IDataObject* data, UINT format, uint8_t charset);
