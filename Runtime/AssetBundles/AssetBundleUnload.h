#pragma once

// Unloading a bundle: it leaves the manager (waiting for any preload walk that could still see
// it), its files' loaded objects are destroyed or detached, the bundle object is destroyed, its
// files are closed, its archive unmounted and released, and its converted data released.

class AssetBundle;

// Releases a bundle folder of the download cache; installed by the cache. Without one such a
// folder is left to the cache's own clean-up.
typedef void (*CachedDataFolderRelease)(const char* folder);
void SetCachedDataFolderRelease(CachedDataFolderRelease release);

// Main thread. A bundle that holds no archive logs "Resource file has already been unloaded."
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);
