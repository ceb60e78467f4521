// A data object of the tests and the fuzz targets: it offers a block of bytes, exactly as given,
// for each of its formats (so a hostile DROPFILES block reaches the reader unchanged).
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/win32.h"

class FakeDataObject final : public IDataObject {
 public:
  void Offer(UINT format, std::vector<uint8_t> bytes) { m_blocks[format] = std::move(bytes); }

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
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_count; }
  ULONG STDMETHODCALLTYPE Release() override { return --m_count; }  // lives on the test's stack
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    std::memset(medium, 0, sizeof *medium);
    if (HRESULT hr = QueryGetData(format)) return hr;
    const std::vector<uint8_t>& bytes = m_blocks[format->cfFormat];
    // GlobalAlloc of 0 bytes fails; an empty block is one of 0 bytes all the same.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!h) return E_OUTOFMEMORY;
    if (!bytes.empty()) {
      void* p = GlobalLock(h);
      std::memcpy(p, bytes.data(), bytes.size());
      GlobalUnlock(h);
    }
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = h;
    ++m_gets;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    if (!m_blocks.count(format->cfFormat)) return DV_E_FORMATETC;
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

  int Gets() const { return m_gets; }

 private:
  std::map<UINT, std::vector<uint8_t>> m_blocks;
  ULONG m_count = 1;
  int m_gets = 0;
};

// A DROPFILES block: the header with its list offset and wide flag, then the list bytes.
inline std::vector<uint8_t> DropFilesBlock(uint32_t offset, bool wide, const std::vector<uint8_t>& list) {
  DROPFILES header{};
  header.pFiles = offset;
  header.fWide = wide ? TRUE : FALSE;
  std::vector<uint8_t> block(sizeof header);
  std::memcpy(block.data(), &header, sizeof header);
  block.insert(block.end(), list.begin(), list.end());
  return block;
}

// UTF-16 names, each with its terminator (little-endian bytes), then `end` more zero units.
inline std::vector<uint8_t> WideNames(const std::vector<std::u16string>& names, int end = 1) {
  std::vector<uint8_t> bytes;
  auto unit = [&](char16_t c) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  };
  for (const std::u16string& n : names) {
    for (char16_t c : n) unit(c);
    unit(0);
  }
  for (int i = 0; i < end; ++i) unit(0);
  return bytes;
}
