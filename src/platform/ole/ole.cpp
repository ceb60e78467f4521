// COM and OLE start-up, the task allocator, external locks, drop-target registration and
// storage media.
#include "platform/win32/ole.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_set>

namespace tavelo::platform::ole {

void StartDrops();
void StopDrops();

// Per thread: how often COM was started and in which model, and how often OLE.
thread_local int t_com_count = 0;
thread_local DWORD t_com_model = 0;
thread_local int t_ole_count = 0;

std::map<HWND, IDropTarget*>& Registrations() {
  static auto* m = new std::map<HWND, IDropTarget*>();
  return *m;
}

IDropTarget* RegisteredTarget(HWND hwnd) {
  auto it = Registrations().find(hwnd);
  return it == Registrations().end() ? nullptr : it->second;
}

namespace {

std::map<IUnknown*, int>& Locks() {
  static auto* m = new std::map<IUnknown*, int>();
  return *m;
}

// The task allocator: blocks carry their size in front, so GetSize and DidAlloc can answer.
class TaskAllocator final : public IMalloc {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMalloc)) {
      *out = static_cast<IMalloc*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The allocator lives for the whole process; the count still tells callers the truth.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
  ULONG STDMETHODCALLTYPE Release() override { return count_ > 1 ? --count_ : 1; }
  void* STDMETHODCALLTYPE Alloc(SIZE_T size) override {
    auto* p = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (!p) return nullptr;
    p->magic = kMagic;
    p->size = size;
    Remember(p + 1);
    return p + 1;
  }
  void* STDMETHODCALLTYPE Realloc(void* block, SIZE_T size) override {
    if (!block) return Alloc(size);
    if (!size) {
      Free(block);
      return nullptr;
    }
    Header* h = HeaderOf(block);
    if (!h) return nullptr;
    auto* p = static_cast<Header*>(std::realloc(h, sizeof(Header) + size));
    if (!p) return nullptr;
    Forget(block);
    p->size = size;
    Remember(p + 1);
    return p + 1;
  }
  void STDMETHODCALLTYPE Free(void* block) override {
    if (Header* h = HeaderOf(block)) {
      Forget(block);
      h->magic = 0;
      std::free(h);
    }
  }
  SIZE_T STDMETHODCALLTYPE GetSize(void* block) override {
    Header* h = HeaderOf(block);
    return h ? h->size : static_cast<SIZE_T>(-1);
  }
  int STDMETHODCALLTYPE DidAlloc(void* block) override { return block ? (HeaderOf(block) ? 1 : 0) : -1; }
  void STDMETHODCALLTYPE HeapMinimize() override {}

 private:
  static constexpr uint64_t kMagic = 0x7461736B6D656D31ull;
  struct Header {
    uint64_t magic;
    SIZE_T size;
  };
  // Blocks are known by address before their header is read: a block from anywhere else (or
  // one freed already) is never read outside its bounds to find out.
  void Remember(void* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    live_.insert(block);
  }
  void Forget(void* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    live_.erase(block);
  }
  Header* HeaderOf(void* block) {
    if (!block) return nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!live_.count(block)) return nullptr;
    }
    Header* h = static_cast<Header*>(block) - 1;
    return h->magic == kMagic ? h : nullptr;
  }
  ULONG count_ = 1;
  std::mutex mutex_;
  std::unordered_set<void*> live_;
};

TaskAllocator& Allocator() {
  static auto* a = new TaskAllocator();
  return *a;
}

}  // namespace
}  // namespace tavelo::platform::ole

using namespace tavelo::platform::ole;

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IEnumFORMATETC = {0x00000103, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

HRESULT WINAPI CoInitializeEx(LPVOID reserved, DWORD co_init) {
  (void)reserved;
  DWORD model = co_init & COINIT_APARTMENTTHREADED;
  if (t_com_count > 0) {
    if (model != t_com_model) return RPC_E_CHANGED_MODE;
    ++t_com_count;
    return S_FALSE;
  }
  t_com_model = model;
  t_com_count = 1;
  return S_OK;
}

HRESULT WINAPI CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void WINAPI CoUninitialize() {
  if (t_com_count > 0) --t_com_count;
}

HRESULT WINAPI OleInitialize(LPVOID reserved) {
  HRESULT hr = CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
  if (FAILED(hr)) return hr;
  ++t_ole_count;
  return t_ole_count == 1 ? S_OK : S_FALSE;
}

void WINAPI OleUninitialize() {
  if (t_ole_count <= 0) return;
  if (--t_ole_count == 0) {
    StopDrops();
    // Targets left registered are released with OLE, so none outlives it.
    auto& regs = Registrations();
    while (!regs.empty()) {
      IDropTarget* target = regs.begin()->second;
      regs.erase(regs.begin());
      target->Release();
    }
  }
  CoUninitialize();
}

HRESULT WINAPI CoGetMalloc(DWORD context, LPMALLOC* malloc) {
  if (!malloc) return E_INVALIDARG;
  *malloc = nullptr;
  if (context != MEMCTX_TASK) return E_INVALIDARG;
  Allocator().AddRef();
  *malloc = &Allocator();
  return S_OK;
}

LPVOID WINAPI CoTaskMemAlloc(SIZE_T size) { return Allocator().Alloc(size); }
void WINAPI CoTaskMemFree(LPVOID block) { Allocator().Free(block); }

HRESULT WINAPI CoLockObjectExternal(LPUNKNOWN unknown, BOOL lock, BOOL last_unlock_releases) {
  if (!unknown) return E_INVALIDARG;
  auto& locks = Locks();
  if (lock) {
    unknown->AddRef();
    ++locks[unknown];
    return S_OK;
  }
  auto it = locks.find(unknown);
  if (it == locks.end()) return S_OK;  // nothing was locked: nothing to undo
  bool last = --it->second == 0;
  if (last) locks.erase(it);
  // The lock's own reference goes; with last_unlock_releases FALSE the last one stays with the
  // caller, as documented for objects that manage their own lifetime.
  if (!last || last_unlock_releases) unknown->Release();
  return S_OK;
}

HRESULT WINAPI RegisterDragDrop(HWND hwnd, LPDROPTARGET target) {
  if (t_ole_count <= 0) return E_OUTOFMEMORY;  // OLE, not only COM, must have been started
  if (!target) return E_INVALIDARG;
  if (!hwnd || !IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  auto& regs = Registrations();
  if (regs.count(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
  target->AddRef();
  regs[hwnd] = target;
  StartDrops();
  return S_OK;
}

HRESULT WINAPI RevokeDragDrop(HWND hwnd) {
  auto& regs = Registrations();
  auto it = regs.find(hwnd);
  if (it == regs.end()) return hwnd && IsWindow(hwnd) ? DRAGDROP_E_NOTREGISTERED : DRAGDROP_E_INVALIDHWND;
  IDropTarget* target = it->second;
  regs.erase(it);
  target->Release();
  return S_OK;
}

void WINAPI ReleaseStgMedium(LPSTGMEDIUM medium) {
  if (!medium) return;
  if (medium->pUnkForRelease) {
    medium->pUnkForRelease->Release();
  } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
    GlobalFree(medium->hGlobal);
  } else if (medium->tymed == TYMED_FILE && medium->lpszFileName) {
    CoTaskMemFree(medium->lpszFileName);
  }
  std::memset(medium, 0, sizeof *medium);
}
