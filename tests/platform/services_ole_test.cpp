// OLE: start-up counts, drop-target registration and locks, and drops injected as the display
// delivers them, read back through the data object as DROPFILES and text.
#include <cstring>

#include "platform/kernel/utf.h"
#include "platform/ole/testing.h"
#include "user_test_util.h"

using namespace user_test;
namespace O = tavelo::platform::ole::testing;
namespace T = tavelo::platform::testing;

namespace {

// A drop target that logs each call and reads the dropped names in Drop.
class LogTarget : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++count; }
  ULONG STDMETHODCALLTYPE Release() override { return --count; }  // owned by the test
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    calls.push_back("enter " + std::to_string(pt.x) + "," + std::to_string(pt.y) + " keys " + std::to_string(keys));
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    offers_files = data && data->QueryGetData(&f) == S_OK;
    *effect = answer;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override {
    calls.push_back("over " + std::to_string(pt.x) + "," + std::to_string(pt.y) + " keys " + std::to_string(keys));
    *effect = answer;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    calls.push_back("leave");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    calls.push_back("drop " + std::to_string(pt.x) + "," + std::to_string(pt.y) + " keys " + std::to_string(keys));
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m;
    if (data->GetData(&f, &m) == S_OK) {
      auto* block = static_cast<const uint8_t*>(GlobalLock(m.hGlobal));
      std::memcpy(&header, block, sizeof header);
      GlobalUnlock(m.hGlobal);
      HDROP drop = reinterpret_cast<HDROP>(m.hGlobal);
      UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < n; ++i) {
        WCHAR name[MAX_PATH];
        UINT len = DragQueryFileW(drop, i, name, MAX_PATH);
        EXPECT_EQ(len, DragQueryFileW(drop, i, nullptr, 0));
        files.push_back(tavelo::platform::Utf16ToUtf8(std::u16string(reinterpret_cast<char16_t*>(name), len)));
      }
      ReleaseStgMedium(&m);
      EXPECT_EQ(m.hGlobal, nullptr);
    }
    FORMATETC t{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (data->GetData(&t, &m) == S_OK) {
      text = static_cast<const char*>(GlobalLock(m.hGlobal));
      GlobalUnlock(m.hGlobal);
      ReleaseStgMedium(&m);
    }
    *effect = answer;
    return S_OK;
  }
  ULONG count = 1;
  DWORD answer = DROPEFFECT_COPY;
  bool offers_files = false;
  std::vector<std::string> calls;
  std::vector<std::string> files;
  std::string text;
  DROPFILES header{};
};

}  // namespace

class Ole : public UserTest {
 protected:
  void TearDown() override {
    while (started_-- > 0) OleUninitialize();
  }
  void Start() {
    ASSERT_EQ(OleInitialize(nullptr), started_ ? S_FALSE : S_OK);
    ++started_;
  }
  int started_ = 0;
};

TEST_F(Ole, StartUpAndRegistrationRules) {
  HWND hwnd = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  LogTarget target;
  // COM alone is not enough for drag and drop.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  EXPECT_EQ(RegisterDragDrop(hwnd, &target), E_OUTOFMEMORY);
  CoUninitialize();
  Start();
  Start();
  EXPECT_EQ(RegisterDragDrop(hwnd, nullptr), E_INVALIDARG);
  EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(0x1234), &target), DRAGDROP_E_INVALIDHWND);
  EXPECT_EQ(RevokeDragDrop(hwnd), DRAGDROP_E_NOTREGISTERED);
  // The toolkit's way: lock, register, and on destruction revoke and unlock.
  EXPECT_EQ(CoLockObjectExternal(&target, TRUE, TRUE), S_OK);
  EXPECT_EQ(target.count, 2u);
  EXPECT_EQ(RegisterDragDrop(hwnd, &target), S_OK);
  EXPECT_EQ(target.count, 3u);
  EXPECT_EQ(RegisterDragDrop(hwnd, &target), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(RevokeDragDrop(hwnd), S_OK);
  EXPECT_EQ(CoLockObjectExternal(&target, FALSE, TRUE), S_OK);
  EXPECT_EQ(target.count, 1u);
  EXPECT_EQ(CoLockObjectExternal(&target, FALSE, TRUE), S_OK);  // nothing locked: no change
  EXPECT_EQ(target.count, 1u);
  // A target left registered is released when OLE stops.
  EXPECT_EQ(RegisterDragDrop(hwnd, &target), S_OK);
  OleUninitialize();
  OleUninitialize();
  started_ = 0;
  EXPECT_EQ(target.count, 1u);
}

TEST_F(Ole, InjectedDropReachesTheRegisteredTargetWithTheFiles) {
  setenv("TAVELO_ACP", "1252", 1);  // the text form is in the ANSI code page
  Start();
  HWND frame = Make("frame", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, frame);
  HWND other = Make("other", WS_POPUP | WS_VISIBLE, 500, 100, 100, 100);
  T::RunUntilIdle();
  ASSERT_NE(child, nullptr);
  ASSERT_NE(other, nullptr);
  LogTarget target;
  ASSERT_EQ(RegisterDragDrop(frame, &target), S_OK);
  const std::vector<std::string> paths = {"/tmp/charts/first chart.tvcht", "/tmp/charts/caf\xc3\xa9.tvcht"};

  // Over the child: the registered parent takes the drag.
  EXPECT_EQ(O::DragEnterAt(120, 120, paths), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_TRUE(target.offers_files);
  target.answer = DROPEFFECT_MOVE;
  EXPECT_EQ(O::DragOverAt(130, 125, MK_SHIFT), static_cast<DWORD>(DROPEFFECT_MOVE));
  EXPECT_EQ(O::DropAt(131, 126, MK_SHIFT), static_cast<DWORD>(DROPEFFECT_MOVE));
  EXPECT_EQ(target.calls,
            (std::vector<std::string>{"enter 120,120 keys 0", "over 130,125 keys 4", "drop 131,126 keys 4"}));
  EXPECT_EQ(target.header.pFiles, sizeof(DROPFILES));
  EXPECT_TRUE(target.header.fWide);
  EXPECT_EQ(target.files, paths);
  EXPECT_EQ(target.text, "/tmp/charts/first chart.tvcht\r\n/tmp/charts/caf\xe9.tvcht");  // code page 1252

  // Leaving the window, and a window without a target, get nothing but the leave.
  target.calls.clear();
  target.answer = DROPEFFECT_COPY;
  O::DragEnterAt(150, 150, paths);
  EXPECT_EQ(O::DragOverAt(550, 150), static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(O::DropAt(550, 150), static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(target.calls, (std::vector<std::string>{"enter 150,150 keys 0", "leave"}));
  target.calls.clear();
  O::DragEnterAt(150, 150, paths);
  O::DragLeaveNow();
  EXPECT_EQ(target.calls, (std::vector<std::string>{"enter 150,150 keys 0", "leave"}));
  EXPECT_EQ(RevokeDragDrop(frame), S_OK);
  EXPECT_EQ(target.count, 1u);  // the drag let go of every reference it took
}

// The X display learns the paths only with the drop and allows only a copy; the drag comes
// through the message loop like any display event, and stops reaching targets with OLE.
TEST_F(Ole, DragWithPathsOnlyAtTheDropComesThroughTheLoop) {
  Start();
  HWND frame = Make("frame", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
  T::RunUntilIdle();
  LogTarget target;
  target.answer = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(RegisterDragDrop(frame, &target), S_OK);
  EXPECT_EQ(T::InjectDrag(T::DragStep::kEnter, 150, 150, 0, {}, DROPEFFECT_COPY),
            static_cast<DWORD>(DROPEFFECT_COPY));  // limited to what the source allows
  EXPECT_EQ(T::InjectDrag(T::DragStep::kDrop, 160, 150, MK_CONTROL, {"/tmp/late one.tvcht"}, DROPEFFECT_COPY),
            static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(target.calls, (std::vector<std::string>{"enter 150,150 keys 0", "drop 160,150 keys 8"}));
  EXPECT_EQ(target.files, (std::vector<std::string>{"/tmp/late one.tvcht"}));
  EXPECT_EQ(RevokeDragDrop(frame), S_OK);

  // Stopped OLE: the loop has no drop target to ask and refuses.
  ASSERT_EQ(RegisterDragDrop(frame, &target), S_OK);
  OleUninitialize();
  started_ = 0;
  target.calls.clear();
  EXPECT_EQ(T::InjectDrag(T::DragStep::kEnter, 150, 150, 0, {"/tmp/x"}), static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_TRUE(target.calls.empty());
  EXPECT_EQ(target.count, 1u);
}

TEST(OleDropFiles, DamagedBlocksAreReadWithinTheirSize) {
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    UINT count;
  };
  auto header = [](DWORD offset, BOOL wide) {
    DROPFILES d{offset, {0, 0}, FALSE, wide};
    std::vector<uint8_t> b(sizeof d);
    std::memcpy(b.data(), &d, sizeof d);
    return b;
  };
  std::vector<uint8_t> narrow = header(20, FALSE);
  for (char c : std::string("/a\0/b\0\0", 7)) narrow.push_back(static_cast<uint8_t>(c));
  std::vector<uint8_t> unended = header(20, TRUE);
  unended.insert(unended.end(), {'/', 0, 'x', 0});
  const Case cases[] = {
      {"narrow names", narrow, 2},
      {"offset past the block", header(4000, TRUE), 0},
      {"offset inside the header", header(8, TRUE), 0},
      {"name without its end", unended, 0},
      {"shorter than the header", std::vector<uint8_t>(6, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, c.block.size());
    std::memcpy(GlobalLock(h), c.block.data(), c.block.size());
    GlobalUnlock(h);
    EXPECT_EQ(DragQueryFileW(reinterpret_cast<HDROP>(h), 0xFFFFFFFF, nullptr, 0), c.count);
    WCHAR name[4];
    EXPECT_EQ(DragQueryFileW(reinterpret_cast<HDROP>(h), 5, name, 4), 0u);
    DragFinish(reinterpret_cast<HDROP>(h));
  }
}

// A drop of many files is read name by name, each asked twice (size, then text): the list is
// walked once, not once a call, and a later block in the same place is read afresh.
TEST(OleDropFiles, ManyNamesAreReadInOneWalk) {
  auto block_of = [](const std::string& prefix, int count) {
    std::vector<uint8_t> b(sizeof(DROPFILES));
    DROPFILES d{sizeof(DROPFILES), {0, 0}, FALSE, TRUE};
    std::memcpy(b.data(), &d, sizeof d);
    for (int i = 0; i < count; ++i) {
      for (char c : prefix + std::to_string(1000000 + i)) b.insert(b.end(), {static_cast<uint8_t>(c), 0});
      b.insert(b.end(), {0, 0});
    }
    b.insert(b.end(), {0, 0});
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, b.size());
    std::memcpy(GlobalLock(h), b.data(), b.size());
    GlobalUnlock(h);
    return reinterpret_cast<HDROP>(h);
  };
  const int kNames = 100000;
  HDROP drop = block_of("/beads/", kNames);
  ASSERT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), static_cast<UINT>(kNames));
  size_t total = 0;
  for (int i = 0; i < kNames; ++i) {
    UINT n = DragQueryFileW(drop, static_cast<UINT>(i), nullptr, 0);
    WCHAR name[32];
    ASSERT_EQ(DragQueryFileW(drop, static_cast<UINT>(i), name, n + 1), n);
    total += n;
    if (i == kNames - 1) {
      EXPECT_EQ(std::u16string(name, n), u"/beads/1099999");
    }
  }
  EXPECT_EQ(total, static_cast<size_t>(kNames) * 14);
  DragFinish(drop);
  for (const char* prefix : {"/chart/", "/other/"}) {  // same size: may well come back in the same place
    HDROP again = block_of(prefix, 2);
    WCHAR name[32];
    ASSERT_EQ(DragQueryFileW(again, 1, name, 32), 14u);
    EXPECT_EQ(std::u16string(name, 14), tavelo::platform::Utf8ToUtf16(std::string(prefix) + "1000001"));
    GlobalFree(reinterpret_cast<HGLOBAL>(again));
  }
}

TEST(OleTaskAllocator, AnswersForBlocksItDidNotMake) {
  IMalloc* malloc = nullptr;
  ASSERT_EQ(CoGetMalloc(MEMCTX_TASK, &malloc), S_OK);
  auto* foreign = new char[8]();
  EXPECT_EQ(malloc->DidAlloc(foreign), 0);
  EXPECT_EQ(malloc->GetSize(foreign), static_cast<SIZE_T>(-1));
  void* ours = CoTaskMemAlloc(4);
  EXPECT_EQ(malloc->DidAlloc(ours), 1);
  CoTaskMemFree(ours);
  EXPECT_EQ(malloc->DidAlloc(ours), 0);  // a freed block is not ours any more
  delete[] foreign;
  malloc->Release();
}

namespace {
// A target whose Drop runs a loop (a message box, say) during which another drag passes by.
class BusyTarget : public LogTarget {
 public:
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    if (!nested) {
      nested = true;
      O::DragEnterAt(150, 150, {"/tmp/passing by.tvcht"});
      O::DragLeaveNow();
    }
    return LogTarget::Drop(data, keys, pt, effect);
  }
  bool nested = false;
};
}  // namespace

TEST_F(Ole, ADragDuringDropLeavesTheDroppedDataAlone) {
  Start();
  HWND frame = Make("frame", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
  T::RunUntilIdle();
  BusyTarget target;
  ASSERT_EQ(RegisterDragDrop(frame, &target), S_OK);
  const std::vector<std::string> paths = {"/tmp/dropped.tvcht"};
  O::DragEnterAt(120, 120, paths);
  EXPECT_EQ(O::DropAt(121, 121), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(target.calls, (std::vector<std::string>{"enter 120,120 keys 0", "enter 150,150 keys 0", "leave",
                                                    "drop 121,121 keys 0"}));
  EXPECT_EQ(target.files, paths);
  EXPECT_EQ(RevokeDragDrop(frame), S_OK);
  EXPECT_EQ(target.count, 1u);  // every reference the drags took is given back
}
