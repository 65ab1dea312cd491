/*
 * Loads the objects behind a bundle asset and later answers the asset by name and class. The
 * constructor collects what must be loaded, Start queues the operation or completes it on the
 * spot, and the getters ask the bundle afresh at each call, so no asset pointer is kept.
 */
#include "Runtime/Preload/AssetBundleLoadAssetOperation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Preload/PreloadManager.h"

AssetBundleLoadAssetOperation::AssetBundleLoadAssetOperation(AssetBundle& bundle, const TolvaStr& name, int classID, bool withSubAssets)
    : LoadObjectsOperation("Loading AssetBundle asset: " + name), m_Bundle(&bundle), m_Name(name), m_ClassID(classID)
{
    // The flag shapes this list only and is not stored, so GetAllLoadedAssets also works after
    // LoadAssetAsync.
    bundle.CollectPreloadData(name, withSubAssets, GetObjectsToLoad());
}

Object* AssetBundleLoadAssetOperation::GetLoadedAsset()
{
    // Resolved at each call: once the bundle is unloaded the cast gives null, and so does the
    // request.
    AssetBundle* bundle = dynamic_cast<AssetBundle*>(static_cast<Object*>(m_Bundle));
    return IsDone() && bundle != nullptr ? bundle->LoadAsset(m_Name, m_ClassID) : nullptr;
}

void AssetBundleLoadAssetOperation::GetAllLoadedAssets(dynamic_array<Object*>& assets)
{
    // Cleared before the checks, so an unfinished load or an unloaded bundle leaves an empty
    // array, not old entries.
    assets.clear();
    AssetBundle* bundle = dynamic_cast<AssetBundle*>(static_cast<Object*>(m_Bundle));
    if (IsDone() && bundle != nullptr)
        bundle->LoadAssetWithSubAssets(m_Name, m_ClassID, assets);
}

namespace
{
AssetBundleLoadAssetOperation* Start(AssetBundle& bundle, const TolvaStr& name, int classID, bool withSubAssets)
{
    AssetBundleLoadAssetOperation* operation =
        TOLVA_NEW(AssetBundleLoadAssetOperation, kMemDefault)(bundle, name, classID, withSubAssets);
    // A name the bundle lacks ends here: the request is done at once and its asset is null.
    if (operation->GetObjectsToLoad().empty())
        operation->CompleteImmediately();
    else
        GetPreloadManager().AddToQueue(operation);
    return operation;
}
}

AssetBundleLoadAssetOperation* LoadAssetAsync(AssetBundle& bundle, const TolvaStr& name, int classID)
{
    return Start(bundle, name, classID, false);
}

AssetBundleLoadAssetOperation* LoadAssetWithSubAssetsAsync(AssetBundle& bundle, const TolvaStr& name, int classID)
{
    return Start(bundle, name, classID, true);
}
