#pragma once

#include "Runtime/BaseClasses/GlobalGameManagerLoading.h"

// The global game managers' files as the persistent manager offers them: identifiers become
// instance IDs through its mappings, the preload data's assets and the global assets file are
// read through it. Installed by the player's start-up once the persistent manager exists.
class PersistentGlobalManagerFiles : public GlobalManagerFiles
{
public:
    int GetInstanceIDFromPathAndFileID(const char* path, int64_t localIdentifier) override;
    // The preload data's assets; nothing for an object that is not preload data.
    void GetPreloadDataAssets(Object& preloadData, dynamic_array<int>& instanceIDs) override;
    void LoadObjectsThreaded(const int* instanceIDs, int count) override;
    int LoadFileCompletely(const char* path) override;
    void DoneLoadingManagers() override;
};

// Installs the one instance behind the global game managers' loaders (nothing without a
// persistent manager); uninstalling removes it again.
void InstallPersistentGlobalManagerFiles();
void UninstallPersistentGlobalManagerFiles();
