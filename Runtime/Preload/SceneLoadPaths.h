#pragma once

// Scene loads by name or build index, as scripts start them: a scene of a loaded streamed-scene
// bundle is found first, by name; otherwise the build settings give the scene's path and its
// "level<index>" and "sharedassets<index>.assets" files.

#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Utilities/TolvaString.h"

class LoadSceneOperation;

struct SceneLoadPaths
{
    TolvaStr path;              // the scene's path (its record's)
    TolvaStr levelPath;         // the serialized file of the scene
    TolvaStr sharedAssetsPath;  // the file of its shared assets
    int      buildIndex = -1;   // -1 for a scene of a bundle
};

// buildIndex -1 loads by name. False for an index outside the build (silent) and, with an error
// naming the scene, for a name neither a loaded bundle nor the build settings know.
bool ResolveSceneLoadPaths(const TolvaStr& name, int buildIndex, SceneLoadPaths& paths);
// Whether a loaded bundle holds the scene and its file was opened from the bundle's archive.
bool IsSceneInLoadedAssetBundle(const TolvaStr& name);
// Resolves, then starts the load (the creation reference is the caller's); null when it does not
// resolve.
LoadSceneOperation* LoadSceneAsyncByNameOrIndex(const TolvaStr& name, int buildIndex, RuntimeSceneManager::LoadingMode mode,
                                                bool mustCompleteNextFrame);
