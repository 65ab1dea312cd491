/*
 * Turns a scene name or build index into the files a load reads, then starts the load from them.
 * An index of -1 means by name: loaded bundles are asked first, so a bundle's scene hides a build
 * scene of the same name. Any other index goes straight to the build settings.
 */
#include "Runtime/Preload/SceneLoadPaths.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Preload/LoadSceneOperation.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/StringFormat.h"

bool IsSceneInLoadedAssetBundle(const TolvaStr& name)
{
    AssetBundleManager* bundles = GetAssetBundleManagerPtr();
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (bundles == nullptr || persistent == nullptr)
        return false;
    // A bundle can register a scene whose file its archive lacks, so a known path alone is not
    // enough.
    const TolvaStr path = bundles->GetSceneFilePath(name);
    return !path.empty() && persistent->WasOpenedExternally(path);
}

bool ResolveSceneLoadPaths(const TolvaStr& name, int buildIndex, SceneLoadPaths& paths)
{
    // Clears what an earlier call left, so a failed call cannot hand back old paths.
    paths = SceneLoadPaths();
    if (buildIndex == -1 && IsSceneInLoadedAssetBundle(name))
    {
        paths.path = GetAssetBundleManager().GetSceneFilePath(name);
        paths.levelPath = paths.path;
        paths.sharedAssetsPath = paths.path + ".sharedAssets";
        return true;
    }
    const BuildSettings* build = GetBuildSettings();
    const int sceneCount = build != nullptr ? build->GetSceneCount() : 0;
    paths.buildIndex = buildIndex == -1 ? (build != nullptr ? build->GetSceneIndexByName(name) : -1) : buildIndex;
    // As unsigned, a negative index becomes a huge number, so one comparison refuses both -1 and
    // an index past the end. Without build settings the count is 0 and nothing is valid.
    const bool valid = static_cast<unsigned>(paths.buildIndex) < static_cast<unsigned>(sceneCount);
    if (buildIndex != -1 && !valid)
        return false;
    if (valid)
    {
        paths.path = build->GetScenePathAtIndex(paths.buildIndex);
        paths.levelPath = build->GetLevelFileName(paths.buildIndex);
    }
    // An unknown name leaves both paths empty and falls through to the error.
    if (!paths.path.empty() || !paths.levelPath.empty())
    {
        paths.sharedAssetsPath = Format("sharedassets%d.assets", paths.buildIndex);
        return true;
    }
    ErrorString(Format("Scene '%s' (%d) couldn't be loaded because it has not been added to the build settings or the AssetBundle has "
                       "not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings...",
                       name.c_str(), buildIndex).c_str());
    return false;
}

LoadSceneOperation* LoadSceneAsyncByNameOrIndex(const TolvaStr& name, int buildIndex, RuntimeSceneManager::LoadingMode mode,
                                                bool mustCompleteNextFrame)
{
    SceneLoadPaths paths;
    if (!ResolveSceneLoadPaths(name, buildIndex, paths))
        return nullptr;
    return LoadSceneAsync(paths.path, paths.levelPath, paths.sharedAssetsPath, TolvaGUID(), paths.buildIndex, mode, mustCompleteNextFrame);
}
