/*
 * Defines the loading markers that the persistent manager's profiler samples refer to by address.
 * The header must stay included: a const object at namespace scope is local to its source file
 * unless an extern declaration comes first.
 */
#include "Runtime/Serialize/Persistence/PersistenceMarkers.h"

const ProfilerInformation gMakeObjectUnpersistentMarker("Loading.MakeObjectUnpersistent", kProfilerLoading);
const ProfilerInformation gIDRemappingMarker("Loading.IDRemapping", kProfilerLoading);
const ProfilerInformation gFindInActivationQueueMarker("Loading.FindInThreadedActivationQueue", kProfilerLoading);
const ProfilerInformation gReadObjectMarker("Loading.ReadObject", kProfilerLoading);
const ProfilerInformation gIsObjectAvailableMarker("Loading.IsObjectAvailable", kProfilerLoading);
const ProfilerInformation gLoadFileHeadersMarker("Loading.LoadFileHeaders", kProfilerLoading);
const ProfilerInformation gLockPersistentManagerMarker("Loading.LockPersistentManager", kProfilerLoading);
// Replaces the ordinary lock marker when a caller asks for the stalled one, on either lock.
const ProfilerInformation gActivationQueueStalledMarker("Loading.LoadFromActivationQueue stalled [wait for loading operation to finish]",
                                                        kProfilerLoading);
