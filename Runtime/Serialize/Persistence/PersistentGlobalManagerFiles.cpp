/*
 * Forwards the global game managers' file requests to the persistent manager. The single instance
 * holds no state: its forwarding methods look the manager up on each call and answer with a
 * fallback when there is none, so it can outlive the manager.
 */
#include "Runtime/Serialize/Persistence/PersistentGlobalManagerFiles.h"

#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"

namespace
{
PersistentGlobalManagerFiles gPersistentGlobalManagerFiles;
}

int PersistentGlobalManagerFiles::GetInstanceIDFromPathAndFileID(const char* path, int64_t localIdentifier)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->GetInstanceIDFromPathAndFileID(path, localIdentifier) : 0;
}

void PersistentGlobalManagerFiles::GetPreloadDataAssets(Object& preloadData, dynamic_array<int>& instanceIDs)
{
    // The class check must precede the static_cast; for any other object the array is left as it
    // was.
    if (preloadData.IsDerivedFrom(PreloadData::GetClassIDStatic()))
        static_cast<PreloadData&>(preloadData).GetPreloadAssets(instanceIDs);
}

void PersistentGlobalManagerFiles::LoadObjectsThreaded(const int* instanceIDs, int count)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr || count <= 0)
        return;
    // The loader needs a progress object, but this interface has no way to report it, so it is
    // dropped.
    LoadProgress progress;
    manager->LoadObjectsThreaded(instanceIDs, count, progress);
}

int PersistentGlobalManagerFiles::LoadFileCompletely(const char* path)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    // Without a manager the answer is 1, the same code as for a file that failed to open.
    return manager != nullptr ? manager->LoadFileCompletely(path) : 1;
}

void PersistentGlobalManagerFiles::DoneLoadingManagers()
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->DoneLoadingManagers();
}

void InstallPersistentGlobalManagerFiles()
{
    if (GetPersistentManagerPtr() != nullptr)
        SetGlobalManagerFiles(&gPersistentGlobalManagerFiles);
}

void UninstallPersistentGlobalManagerFiles()
{
    // Another implementation installed in the meantime is left in place.
    if (GetGlobalManagerFiles() == &gPersistentGlobalManagerFiles)
        SetGlobalManagerFiles(nullptr);
}
