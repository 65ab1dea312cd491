#pragma once

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/Profiler/ProfilerInformation.h"

// The persistent manager's profiler markers, all in the loading group (gAwakeFromLoadMarker is
// the awake queue's).
extern const ProfilerInformation gMakeObjectUnpersistentMarker; // "Loading.MakeObjectUnpersistent"
extern const ProfilerInformation gIDRemappingMarker;            // "Loading.IDRemapping"
extern const ProfilerInformation gFindInActivationQueueMarker;  // "Loading.FindInThreadedActivationQueue"
extern const ProfilerInformation gReadObjectMarker;             // "Loading.ReadObject"
extern const ProfilerInformation gIsObjectAvailableMarker;      // "Loading.IsObjectAvailable"
extern const ProfilerInformation gLoadFileHeadersMarker;        // "Loading.LoadFileHeaders"
extern const ProfilerInformation gLockPersistentManagerMarker;  // "Loading.LockPersistentManager"
extern const ProfilerInformation gActivationQueueStalledMarker; // "Loading.LoadFromActivationQueue stalled [...]"
