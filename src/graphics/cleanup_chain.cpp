/*
 * Keeps one hook pointer and clears it before the head runs, so a hook installed meanwhile stays
 * installed.
 */
#include "graphics/cleanup_chain.h"

namespace {
ZCleanupHook g_head = nullptr;
}  // namespace

ZCleanupHook GetCleanupChainHead() { return g_head; }

ZCleanupHook InstallCleanupHook(ZCleanupHook hook) {
  ZCleanupHook previous = g_head;
  g_head = hook;
  return previous;
}

void RunCleanupChain(ZApp* app) {
  ZCleanupHook head = g_head;
  g_head = nullptr;
  if (head) head(app);
}
