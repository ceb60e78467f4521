/*
 * Delivers drags from the display to the IDropTarget registered for the window under the pointer,
 * and reads the dropped-file lists that such drags carry. Display events become DropInput and pass
 * through DeliverDrop, which keeps the drag in progress in g_drag between calls. An enter event
 * must come first, since it creates the data object that later steps hand to targets. The target
 * receives a FileDataObject, whose CF_HDROP block the DragQuery functions can take apart. Those
 * functions share a per-thread index of the last block read.
 */
#include "platform/ole/drop.h"

#include <atomic>
#include <cstring>

#include "platform/display/backend.h"
#include "platform/kernel/file_util.h"
#include "platform/kernel/global_memory.h"
#include "platform/kernel/utf.h"
#include "platform/ole/testing.h"
#include "platform/testing.h"
#include "platform/user/drop_hook.h"
#include "platform/win32/shell.h"

namespace tavelo::platform::ole {

IDropTarget* RegisteredTarget(HWND hwnd);

namespace {

// Copies the bytes into a new movable block that the caller owns; null when it cannot be allocated
// or locked.
HGLOBAL BlockOf(const void* data, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!h) return nullptr;
  void* p = GlobalLock(h);
  if (!p) {
    GlobalFree(h);
    return nullptr;
  }
  std::memcpy(p, data, size);
  GlobalUnlock(h);
  return h;
}

// Holds a list of files in two ready-made forms, CF_HDROP and CF_TEXT, both built in the
// constructor so that GetData only has to copy. The reference count starts at 1, and that
// reference belongs to the creator.
class FileDataObject final : public IDataObject {
 public:
  FileDataObject(const std::vector<std::string>& paths, POINT point) {
    DROPFILES header{};
    // The names start right behind the header.
    header.pFiles = sizeof(DROPFILES);
    header.pt = point;
    header.fNC = FALSE;
    header.fWide = TRUE;
    hdrop_.resize(sizeof header);
    std::memcpy(hdrop_.data(), &header, sizeof header);
    std::string text;
    bool text_ok = true;
    for (const std::string& p : paths) {
      std::u16string wide = PathToWide(p);
      // Every name carries its own NUL, and the two zero bytes after the loop form the empty wide
      // name that ends the list. Files a and b are stored as a, NUL, b, NUL, NUL.
      wide.push_back(u'\0');
      const auto* bytes = reinterpret_cast<const uint8_t*>(wide.data());
      hdrop_.insert(hdrop_.end(), bytes, bytes + wide.size() * 2);
      std::string narrow = NarrowForAnsi(PathToWide(p));
      if (narrow.empty()) text_ok = false;  // a path the code page cannot spell is not offered as text
      if (!text.empty()) text += "\r\n";
      text += narrow;
    }
    hdrop_.push_back(0);
    hdrop_.push_back(0);
    // An empty text_ is how Check knows that CF_TEXT is not offered.
    if (text_ok && !paths.empty()) {
      text_.assign(text.begin(), text.end());
      text_.push_back(0);
    }
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
      *out = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the member is gone after the delete.
    ULONG n = --count_;
    if (n == 0) delete this;
    return n;
  }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (!format || !medium) return E_INVALIDARG;
    // Cleared before any check, so a failed call leaves an empty medium behind.
    std::memset(medium, 0, sizeof *medium);
    const std::vector<uint8_t>* bytes = nullptr;
    // S_OK is 0, so any non-zero result leaves here as the error.
    if (HRESULT hr = Check(format, &bytes)) return hr;
    medium->hGlobal = BlockOf(bytes->data(), bytes->size());
    if (!medium->hGlobal) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    // With no release object, the receiver owns the block and frees it, usually through
    // ReleaseStgMedium.
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    const std::vector<uint8_t>* bytes = nullptr;
    return Check(format, &bytes);
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    // COM wants ptd null even when the call is not implemented.
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** formats) override {
    if (formats) *formats = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  // Tests the format first, then the medium, aspect and index, so the error names the first
  // mismatch. `bytes` is meaningful only with S_OK.
  HRESULT Check(const FORMATETC* f, const std::vector<uint8_t>** bytes) const {
    if (f->cfFormat == CF_HDROP)
      *bytes = &hdrop_;
    else if (f->cfFormat == CF_TEXT && !text_.empty())
      *bytes = &text_;
    else
      return DV_E_FORMATETC;
    // tymed is a bit mask: a caller may list several media as long as a global block is among
    // them.
    if (!(f->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    if (f->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (f->lindex != -1) return DV_E_LINDEX;
    return S_OK;
  }

  std::atomic<ULONG> count_{1};
  std::vector<uint8_t> hdrop_;
  std::vector<uint8_t> text_;
};

// The drag in progress: the window whose target answered last, and the data it carries.
struct Drag {
  HWND hwnd = nullptr;
  IDropTarget* target = nullptr;  // one reference held for the drag
  IDataObject* data = nullptr;
  std::vector<std::string> paths;
};
// No lock guards this state, so drag events must be delivered one at a time.
Drag g_drag;

// The innermost registered window under a screen point.
HWND TargetWindowAt(POINT pt) {
  // Climbs from the window at the point through its parents, so a child without a target of its
  // own falls to the nearest ancestor that has one.
  for (HWND w = WindowFromPoint(pt); w; w = GetParent(w))
    if (RegisteredTarget(w)) return w;
  return nullptr;
}

// Tells the target that the drag has gone but keeps the data and paths, so the same drag can enter
// another window.
void Leave() {
  if (g_drag.target) {
    g_drag.target->DragLeave();
    g_drag.target->Release();
  }
  g_drag.target = nullptr;
  g_drag.hwnd = nullptr;
}

// Releases both references without calling DragLeave; a target that should hear of the end needs
// Leave first.
void EndDrag() {
  if (g_drag.target) g_drag.target->Release();
  if (g_drag.data) g_drag.data->Release();
  g_drag = Drag{};
}

// Enters the window under the point when it is not the one entered last (leaving that one).
DWORD Follow(const DropInput& in, bool* entered) {
  *entered = false;
  HWND hwnd = TargetWindowAt(in.point);
  // Still over the same window: `entered` stays false, which tells the caller to send DragOver
  // instead.
  if (hwnd == g_drag.hwnd && g_drag.target) return DROPEFFECT_NONE;
  Leave();
  if (!hwnd) return DROPEFFECT_NONE;
  g_drag.hwnd = hwnd;
  g_drag.target = RegisteredTarget(hwnd);
  // Held until Leave, EndDrag or the end of the drop, so the target outlives the drag even if its
  // registration ends meanwhile.
  g_drag.target->AddRef();
  // The effect goes in as what the source allows and comes back as the target's choice.
  DWORD effect = in.allowed;
  POINTL pt{in.point.x, in.point.y};
  // A failed DragEnter only clears the effect; the target stays current and still receives the
  // steps that follow.
  if (FAILED(g_drag.target->DragEnter(g_drag.data, in.key_state, pt, &effect))) effect = DROPEFFECT_NONE;
  *entered = true;
  return effect;
}

}  // namespace

// The caller owns the one reference the new object starts with.
IDataObject* CreateFileDataObject(const std::vector<std::string>& paths, POINT point) {
  return new FileDataObject(paths, point);
}

DWORD DeliverDrop(const DropInput& in) {
  DWORD effect = DROPEFFECT_NONE;
  POINTL pt{in.point.x, in.point.y};
  switch (in.kind) {
    case DropInput::kEnter: {
      // Releases whatever an earlier drag still holds before g_drag is filled again.
      EndDrag();
      g_drag.paths = in.paths;
      g_drag.data = CreateFileDataObject(in.paths, in.point);
      bool entered = false;
      effect = Follow(in, &entered);
      break;
    }
    case DropInput::kOver: {
      if (!g_drag.data) return DROPEFFECT_NONE;
      bool entered = false;
      effect = Follow(in, &entered);
      // A target entered in this very step has already answered for this point through DragEnter,
      // so DragOver waits for the next event.
      if (!entered && g_drag.target) {
        effect = in.allowed;
        if (FAILED(g_drag.target->DragOver(in.key_state, pt, &effect))) effect = DROPEFFECT_NONE;
      }
      break;
    }
    case DropInput::kLeave:
      Leave();
      EndDrag();
      return DROPEFFECT_NONE;
    case DropInput::kDrop: {
      if (!g_drag.data) return DROPEFFECT_NONE;
      bool entered = false;
      // The drop may land on another window than the last move did; that window must get its
      // DragEnter before Drop. The effect returned here is unused, since Drop gives its own.
      Follow(in, &entered);
      // The drag ends here: a target that runs a loop in Drop (a message box) may see a new drag
      // start meanwhile, which must neither release this one's objects nor be ended by it.
      Drag done = g_drag;
      // `done` has taken over both references with the pointers, so g_drag is cleared without
      // releasing them; each is released once below.
      g_drag = Drag{};
      if (done.target) {
        effect = in.allowed;
        if (FAILED(done.target->Drop(done.data, in.key_state, pt, &effect))) effect = DROPEFFECT_NONE;
        done.target->Release();
      }
      if (done.data) done.data->Release();
      break;
    }
  }
  // Strips effects the source did not offer: with only copy (1) allowed, a target that answers
  // move (2) yields 0, which is DROPEFFECT_NONE.
  return effect & in.allowed;
}

DWORD DeliverDisplayDrop(const display::InputEvent& e) {
  DropInput in;
  in.kind = e.kind == display::InputEvent::kDragEnter  ? DropInput::kEnter
            : e.kind == display::InputEvent::kDragOver ? DropInput::kOver
            : e.kind == display::InputEvent::kDrop     ? DropInput::kDrop
                                                       : DropInput::kLeave;
  in.point = e.point;
  in.key_state = e.key_state;
  // A display that names no effects is taken to allow copying.
  in.allowed = e.effects ? e.effects : DROPEFFECT_COPY;
  in.paths = e.paths;
  // A display that learns the paths only with the drop hands them over then; the target's
  // Drop sees a data object that lists them.
  if (in.kind == DropInput::kDrop && !e.paths.empty() && g_drag.data && e.paths != g_drag.paths) {
    // Gives up only this drag's reference; a target that kept its own still holds the old object.
    g_drag.data->Release();
    g_drag.data = CreateFileDataObject(e.paths, e.point);
    g_drag.paths = e.paths;
  }
  return DeliverDrop(in);
}

// The window manager hands drags to the drop target while targets may be registered.
void StartDrops() { user::SetDropHandler(&DeliverDisplayDrop); }

void StopDrops() {
  // The handler goes first, so no new event arrives through it once the drag has been released.
  user::SetDropHandler(nullptr);
  EndDrag();
}

namespace testing {

namespace T = platform::testing;

DWORD DragEnterAt(int x, int y, const std::vector<std::string>& paths, DWORD key_state) {
  return T::InjectDrag(T::DragStep::kEnter, x, y, key_state, paths);
}
DWORD DragOverAt(int x, int y, DWORD key_state) {
  return T::InjectDrag(T::DragStep::kOver, x, y, key_state);
}
void DragLeaveNow() { T::InjectDrag(T::DragStep::kLeave, 0, 0); }
DWORD DropAt(int x, int y, DWORD key_state) {
  return T::InjectDrag(T::DragStep::kDrop, x, y, key_state);
}

}  // namespace testing
}  // namespace tavelo::platform::ole

using namespace tavelo::platform;

// Dropped-file lists are read within the block's own size: a damaged offset or a list without
// its end never leads outside it.
namespace {
// Returns false only when the block cannot be locked or its header is unusable. A list cut short
// still succeeds with the names that were complete.
bool DropNames(HDROP drop, std::vector<std::u16string>* names) {
  names->clear();
  HGLOBAL h = reinterpret_cast<HGLOBAL>(drop);
  SIZE_T size = GlobalSize(h);
  auto* base = static_cast<const uint8_t*>(GlobalLock(h));
  if (!base) return false;
  bool ok = size >= sizeof(DROPFILES);
  DROPFILES header{};
  if (ok) {
    std::memcpy(&header, base, sizeof header);
    // An offset equal to the size passes and gives an empty list.
    ok = header.pFiles >= sizeof(DROPFILES) && header.pFiles <= size;
  }
  if (ok) {
    size_t pos = header.pFiles;
    for (;;) {
      std::u16string name;
      bool ended = false;
      if (header.fWide) {
        while (pos + 2 <= size) {
          char16_t c;
          // Copied rather than read through a pointer, because the offset in the header may be
          // odd.
          std::memcpy(&c, base + pos, 2);
          pos += 2;
          if (!c) {
            ended = true;
            break;
          }
          name.push_back(c);
        }
      } else {
        std::string bytes;
        while (pos < size) {
          char c = static_cast<char>(base[pos++]);
          if (!c) {
            ended = true;
            break;
          }
          bytes.push_back(c);
        }
        if (!bytes.empty()) {
          // The first call only measures; the second fills the string once it has that size.
          int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
          name.resize(static_cast<size_t>(n > 0 ? n : 0));
          if (n > 0)
            MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                reinterpret_cast<LPWSTR>(name.data()), n);
        }
      }
      // An empty name is the end of the list, and a name that runs into the end of the block
      // without its NUL is discarded.
      if (!ended || name.empty()) break;
      names->push_back(name);
    }
  }
  GlobalUnlock(h);
  return ok;
}
}  // namespace

namespace {
// The names of the last block asked about on this thread, read once: a caller asks for every
// index in turn (and for each twice, size first), and a list of many thousand names must not be
// walked again for each. The block's serial tells a later block at the same address apart.
struct DropIndex {
  HGLOBAL block = nullptr;
  uint64_t serial = 0;
  SIZE_T size = 0;
  bool ok = false;
  std::vector<std::u16string> names;
};
// One index per thread needs no lock. The reference from IndexOf holds only until the next IndexOf
// or DragFinish on the same thread changes it.
thread_local DropIndex t_drop_index;

const DropIndex& IndexOf(HDROP drop) {
  DropIndex& index = t_drop_index;
  HGLOBAL h = reinterpret_cast<HGLOBAL>(drop);
  const uint64_t serial = tavelo::platform::GlobalBlockSerial(h);
  const SIZE_T size = serial ? GlobalSize(h) : 0;
  // Serial 0 never matches, so a handle without a serial is not answered from the index.
  if (serial && index.block == h && index.serial == serial && index.size == size) return index;
  index.block = h;
  index.serial = serial;
  index.size = size;
  index.ok = serial && DropNames(drop, &index.names);
  // Needed for serial 0, where DropNames does not run and the names of the block before would
  // remain.
  if (!index.ok) index.names.clear();
  return index;
}
}  // namespace

UINT WINAPI DragQueryFileW(HDROP drop, UINT index, LPWSTR file, UINT size) {
  const DropIndex& names = IndexOf(drop);
  if (!names.ok) return 0;
  if (index == 0xFFFFFFFF) return static_cast<UINT>(names.names.size());
  if (index >= names.names.size()) return 0;
  const std::u16string& name = names.names[index];
  // Without a buffer the answer is the length excluding the NUL, so the caller must add one to it.
  if (!file) return static_cast<UINT>(name.size());
  // Must precede the subtraction below, where size 0 would wrap to a huge limit.
  if (!size) return 0;
  // Cut to the buffer, always terminated; the answer is what was copied.
  size_t n = std::min<size_t>(name.size(), size - 1);
  std::memcpy(file, name.data(), n * 2);
  file[n] = 0;
  return static_cast<UINT>(n);
}

UINT WINAPI DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size) {
  const DropIndex& names = IndexOf(drop);
  if (!names.ok) return 0;
  if (index == 0xFFFFFFFF) return static_cast<UINT>(names.names.size());
  if (index >= names.names.size()) return 0;
  // Lengths here count bytes of the ANSI form, which can differ from what DragQueryFileW reports
  // for the same name.
  std::string narrow = NarrowForAnsi(names.names[index]);
  if (!file) return static_cast<UINT>(narrow.size());
  if (!size) return 0;
  size_t n = std::min<size_t>(narrow.size(), size - 1);
  std::memcpy(file, narrow.data(), n);
  file[n] = 0;
  return static_cast<UINT>(n);
}

BOOL WINAPI DragQueryPoint(HDROP drop, POINT* point) {
  HGLOBAL h = reinterpret_cast<HGLOBAL>(drop);
  if (!point || GlobalSize(h) < sizeof(DROPFILES)) return FALSE;
  auto* base = static_cast<const uint8_t*>(GlobalLock(h));
  if (!base) return FALSE;
  DROPFILES header;
  std::memcpy(&header, base, sizeof header);
  GlobalUnlock(h);
  *point = header.pt;
  // TRUE means that the point lies in the client area; the point is filled in either case.
  return !header.fNC;
}

void WINAPI DragFinish(HDROP drop) {
  // Forgets the names before their block is freed. Indexes on other threads are left alone and
  // rely on the serial to notice.
  if (t_drop_index.block == reinterpret_cast<HGLOBAL>(drop)) t_drop_index = DropIndex();
  GlobalFree(reinterpret_cast<HGLOBAL>(drop));
}
