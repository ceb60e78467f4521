// Global memory blocks. A fixed block's handle is its address; a moveable block's handle is the
// address of its record, so that every handle the layer gave out can be checked before use.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/kernel/errors.h"
#include "platform/kernel/global_memory.h"

namespace {

// The map entry under a handle owns this record. A moveable block's handle is the record's own
// address, so the record must stay where it is until GlobalFree.
struct Block {
  void* data;
  SIZE_T size;
  bool moveable;
  uint64_t serial;
  unsigned locks = 0;
};

std::mutex g_mutex;
uint64_t g_serial = 0;  // under g_mutex
// Callers hold g_mutex, since the map has no lock of its own. It is never destroyed, so calls made
// during static destruction still find it.
std::unordered_map<const void*, Block*>& Blocks() {
  static auto* blocks = new std::unordered_map<const void*, Block*>;
  return *blocks;
}

Block* Find(HGLOBAL h) {
  auto it = Blocks().find(h);
  return it == Blocks().end() ? nullptr : it->second;
}

}  // namespace

using tavelo::platform::FailWith;

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if (uFlags & ~static_cast<UINT>(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE))
    return FailWith<HGLOBAL>(ERROR_INVALID_PARAMETER, nullptr);
  // A request for 0 bytes still allocates one, so null means only that memory ran out; the
  // recorded size stays 0.
  void* data = (uFlags & GMEM_ZEROINIT) ? std::calloc(1, dwBytes ? dwBytes : 1)
                                       : std::malloc(dwBytes ? dwBytes : 1);
  if (!data) return FailWith<HGLOBAL>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  auto* block = new Block{data, dwBytes, (uFlags & GMEM_MOVEABLE) != 0, 0};
  HGLOBAL handle = block->moveable ? static_cast<HGLOBAL>(block) : data;
  std::lock_guard lock(g_mutex);
  // Incrementing first makes 1 the first serial, which leaves 0 free to mean "no block".
  block->serial = ++g_serial;
  Blocks()[handle] = block;
  return handle;
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
  std::lock_guard lock(g_mutex);
  Block* block = Find(hMem);
  if (!block) return FailWith<LPVOID>(ERROR_INVALID_HANDLE, nullptr);
  if (block->moveable) ++block->locks;
  return block->data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
  std::lock_guard lock(g_mutex);
  Block* block = Find(hMem);
  if (!block) return FailWith(ERROR_INVALID_HANDLE, FALSE);
  if (!block->moveable || block->locks == 0) return FailWith(ERROR_NOT_LOCKED, FALSE);
  // After two locks, the first unlock leaves 1 and returns TRUE; the second reaches 0 and returns
  // FALSE with NO_ERROR, which tells it from a failure.
  if (--block->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
  Block* block;
  {
    std::lock_guard lock(g_mutex);
    block = Find(hMem);
    if (!block) return FailWith(ERROR_INVALID_HANDLE, hMem);
    // The entry goes before the memory does: once freed, the address may be handed to another
    // thread as a new handle, and a late erase would remove that block's entry.
    Blocks().erase(hMem);
  }
  std::free(block->data);
  delete block;
  return nullptr;
}

HLOCAL WINAPI LocalFree(HLOCAL hMem) {
  if (!hMem) return nullptr;
  return GlobalFree(hMem);
}

SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
  std::lock_guard lock(g_mutex);
  Block* block = Find(hMem);
  if (!block) return FailWith<SIZE_T>(ERROR_INVALID_HANDLE, 0);
  return block->size;
}

uint64_t tavelo::platform::GlobalBlockSerial(HGLOBAL hMem) {
  std::lock_guard lock(g_mutex);
  Block* block = Find(hMem);
  return block ? block->serial : 0;
}
