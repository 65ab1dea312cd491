#pragma once

// The asynchronous asset load of an asset bundle (AssetBundle.LoadAssetAsync and
// LoadAssetWithSubAssetsAsync): the objects the matching assets need are loaded on the preload
// thread as an object-loading operation; once it is done the request answers the assets of the
// requested type.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Preload/LoadObjectsOperation.h"

class AssetBundle;

class AssetBundleLoadAssetOperation : public LoadObjectsOperation
{
public:
    AssetBundleLoadAssetOperation(AssetBundle& bundle, const TolvaStr& name, int classID, bool withSubAssets);

    // Main thread, once done: the first matching asset derived from the class, or null (also
    // when the bundle was unloaded meanwhile).
    Object* GetLoadedAsset();
    // Main thread, once done: every matching asset derived from the class, in container order.
    void    GetAllLoadedAssets(dynamic_array<Object*>& assets);

private:
    PPtr<Object> m_Bundle;
    TolvaStr     m_Name;
    int          m_ClassID;
};

// Queues the load, or completes it at once when nothing needs loading. The creation reference is
// the caller's (the script's request).
AssetBundleLoadAssetOperation* LoadAssetAsync(AssetBundle& bundle, const TolvaStr& name, int classID);
AssetBundleLoadAssetOperation* LoadAssetWithSubAssetsAsync(AssetBundle& bundle, const TolvaStr& name, int classID);
