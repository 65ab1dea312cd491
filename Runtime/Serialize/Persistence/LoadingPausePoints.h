#pragma once

// Named points on the persistent manager's loading paths at which a test may hold a thread, so
// that two-thread orders are reproduced exactly. Nothing is installed in the player: the call is
// one atomic load.
//   "BulkRead.ObjectProduced"   a bulk read made an entry and is about to read its object
//   "BulkRead.ObjectCompleted"  a bulk read completed an object (main lock still held)
//   "MainLock.Contended"        a thread is about to wait for the main lock
typedef void (*LoadingPauseHook)(const char* point);

void SetLoadingPauseHook(LoadingPauseHook hook);    // null removes it
void ReachLoadingPausePoint(const char* point);
