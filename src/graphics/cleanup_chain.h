// The exit-hook chain: one head pointer to the most recently installed hook. A module with
// process-wide resources installs its hook once, keeping the head it replaced, and its hook calls
// that saved head first, so the hooks run in the order they were installed. The program entry
// calls the head once at shut-down.
#pragma once

class ZApp;

using ZCleanupHook = void (*)(ZApp* app);

ZCleanupHook GetCleanupChainHead();
// Makes `hook` the head and returns the head it replaced.
ZCleanupHook InstallCleanupHook(ZCleanupHook hook);
// Calls the head (when there is one) with the application object and empties the chain.
void RunCleanupChain(ZApp* app);
