// Win32 COM and OLE declarations of our platform layer: IUnknown, the allocator, the data
// object and drop target interfaces with FORMATETC, STGMEDIUM and DROPEFFECT, and the start-up,
// drop-target registration and medium calls. Interfaces are C++ abstract classes in the
// documented method order; values are the documented ones.
#pragma once

#include "platform/win32/kernel.h"
#include "platform/win32/user.h"

#ifndef STDMETHODCALLTYPE
#define STDMETHODCALLTYPE
#endif

typedef WORD CLIPFORMAT;
typedef DWORD DROPEFFECT;

// GUID has no comparison operator, so this goes field by field and leaves at the first difference.
// Data4 needs the loop because comparing the array names would compare addresses, not bytes.
inline bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
#define IsEqualIID(a, b) IsEqualGUID(a, b)

extern const IID IID_IUnknown;
extern const IID IID_IMalloc;
extern const IID IID_IDropTarget;
extern const IID IID_IDataObject;
extern const IID IID_IEnumFORMATETC;

// Result codes.
#define CO_E_NOTINITIALIZED (static_cast<HRESULT>(0x800401F0L))
// With the L suffix these literals are positive 64-bit longs under LP64; the cast to the 32-bit
// HRESULT makes them negative, which is what FAILED tests. This code means the thread already has
// the other model, so the CoInitializeEx call that returned it must not be balanced by
// CoUninitialize.
#define RPC_E_CHANGED_MODE (static_cast<HRESULT>(0x80010106L))
#define DRAGDROP_E_NOTREGISTERED (static_cast<HRESULT>(0x80040100L))
#define DRAGDROP_E_ALREADYREGISTERED (static_cast<HRESULT>(0x80040101L))
#define DRAGDROP_E_INVALIDHWND (static_cast<HRESULT>(0x80040102L))
#define OLE_E_ADVISENOTSUPPORTED (static_cast<HRESULT>(0x80040003L))
#define DV_E_FORMATETC (static_cast<HRESULT>(0x80040064L))
#define DV_E_LINDEX (static_cast<HRESULT>(0x80040068L))
#define DV_E_TYMED (static_cast<HRESULT>(0x80040069L))
#define DV_E_DVASPECT (static_cast<HRESULT>(0x8004006BL))

// CoInitializeEx models.
#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_DISABLE_OLE1DDE 0x4
#define COINIT_SPEED_OVER_MEMORY 0x8

#define MEMCTX_TASK 1

// Drop effects.
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000

// Data aspects and storage media.
#define DVASPECT_CONTENT 1
#define DVASPECT_THUMBNAIL 2
#define DVASPECT_ICON 4
#define DVASPECT_DOCPRINT 8

#define TYMED_NULL 0
// Each medium is one bit, so a FORMATETC can name several: TYMED_HGLOBAL | TYMED_ISTREAM is 5. A
// filled STGMEDIUM names just one, as its tymed selects the union member.
#define TYMED_HGLOBAL 1
#define TYMED_FILE 2
#define TYMED_ISTREAM 4
#define TYMED_ISTORAGE 8
#define TYMED_GDI 16
#define TYMED_MFPICT 32
#define TYMED_ENHMF 64

#define DATADIR_GET 1
#define DATADIR_SET 2

// The order of the virtual methods fixes their table slots, so inserting or moving one breaks
// binary callers. There is no virtual destructor: an object ends through its last Release, not
// through delete.
struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
typedef IUnknown* LPUNKNOWN;

struct IMalloc : public IUnknown {
  virtual void* STDMETHODCALLTYPE Alloc(SIZE_T size) = 0;
  virtual void* STDMETHODCALLTYPE Realloc(void* block, SIZE_T size) = 0;
  virtual void STDMETHODCALLTYPE Free(void* block) = 0;
  virtual SIZE_T STDMETHODCALLTYPE GetSize(void* block) = 0;
  virtual int STDMETHODCALLTYPE DidAlloc(void* block) = 0;
  virtual void STDMETHODCALLTYPE HeapMinimize() = 0;
};
typedef IMalloc* LPMALLOC;

typedef struct tagDVTARGETDEVICE DVTARGETDEVICE;

typedef struct tagFORMATETC {
  CLIPFORMAT cfFormat;
  DVTARGETDEVICE* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
} FORMATETC, *LPFORMATETC;

struct IStream;
struct IStorage;

typedef struct tagSTGMEDIUM {
  DWORD tymed;
  union {
    HBITMAP hBitmap;
    HANDLE hMetaFilePict;
    HANDLE hEnhMetaFile;
    HGLOBAL hGlobal;
    LPWSTR lpszFileName;
    IStream* pstm;
    IStorage* pstg;
  };
  // Decides who frees the storage: when null, ReleaseStgMedium frees the member chosen by tymed;
  // otherwise the provider stays in charge of it and is told through Release on this object. Set
  // it explicitly, even if only to null.
  IUnknown* pUnkForRelease;
} STGMEDIUM, *LPSTGMEDIUM;

struct IEnumFORMATETC : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* items, ULONG* fetched) = 0;
  virtual HRESULT STDMETHODCALLTYPE Skip(ULONG count) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** copy) = 0;
};

struct IAdviseSink;
struct IEnumSTATDATA;

struct IDataObject : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) = 0;
  // With release TRUE, a successful call hands the medium to the data object and the caller must
  // not free it; with FALSE the caller keeps it.
  virtual HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) = 0;
  virtual HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) = 0;
  virtual HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** advise) = 0;
};
typedef IDataObject* LPDATAOBJECT;

struct IDropTarget : public IUnknown {
  // effect goes in as the effects the source allows and comes out as the one chosen. DragOver
  // carries no data object, so a target that needs it there must keep its own reference from here
  // until DragLeave or Drop.
  virtual HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD key_state, POINTL pt, DWORD* effect) = 0;
  virtual HRESULT STDMETHODCALLTYPE DragOver(DWORD key_state, POINTL pt, DWORD* effect) = 0;
  virtual HRESULT STDMETHODCALLTYPE DragLeave() = 0;
  virtual HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD key_state, POINTL pt, DWORD* effect) = 0;
};
typedef IDropTarget* LPDROPTARGET;

HRESULT WINAPI CoInitializeEx(LPVOID reserved, DWORD co_init);
HRESULT WINAPI CoInitialize(LPVOID reserved);
void WINAPI CoUninitialize();
HRESULT WINAPI OleInitialize(LPVOID reserved);
void WINAPI OleUninitialize();
HRESULT WINAPI CoGetMalloc(DWORD context, LPMALLOC* malloc);
LPVOID WINAPI CoTaskMemAlloc(SIZE_T size);
void WINAPI CoTaskMemFree(LPVOID block);
HRESULT WINAPI CoLockObjectExternal(LPUNKNOWN unknown, BOOL lock, BOOL last_unlock_releases);
// Needs OleInitialize on this thread first; plain CoInitializeEx does not set up drag and drop.
// Pair it with RevokeDragDrop before the window goes. A second registration gives
// DRAGDROP_E_ALREADYREGISTERED.
HRESULT WINAPI RegisterDragDrop(HWND hwnd, LPDROPTARGET target);
HRESULT WINAPI RevokeDragDrop(HWND hwnd);
void WINAPI ReleaseStgMedium(LPSTGMEDIUM medium);
