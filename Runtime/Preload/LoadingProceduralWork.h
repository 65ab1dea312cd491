#pragma once

// The procedural-texture system's work as loading meets it. The system installs its hooks while
// it exists: each scene or asset loading operation counts itself when it starts performing
// (preload thread), the main-thread loading step steps the system while it is busy, a loading
// operation does not finish while it is busy (its assets would come without their generated
// textures), and Resources.Load waits until it is idle.

struct LoadingProceduralWork
{
    bool (*isBusy)();                   // main thread
    void (*update)(bool stopping);      // main thread; stopping: the preload manager is being stopped
    void (*countLoadingOperation)();    // preload thread: a loading operation starts performing
    void (*waitForAll)();               // main thread: until not busy
};

void SetLoadingProceduralWork(const LoadingProceduralWork* work);   // null: no system

bool IsLoadingProceduralWorkBusy();
void StepLoadingProceduralWork(bool stopping);                      // only while busy
void CountProceduralLoadingOperation();
void WaitForLoadingProceduralWork();
