/*
 * Waits out a download that may be read and returns its bundle: a cached download answers
 * directly, another kind through its load request, which is completed on the spot.
 */
#include "Runtime/Preload/AssetBundleFromDownload.h"

#include "Runtime/Preload/AssetBundleLoadFromAsyncOperation.h"

AssetBundle* GetAssetBundleFromDownload(WWW& download)
{
    if (!download.HasDownloadedOrMayBlock())
        return nullptr;
    download.BlockUntilDone();
    if (download.GetType() == WWW::kWWWCached)
        return download.GetCachedAssetBundle();
    AssetBundleLoadFromAsyncOperation* request = download.GetAssetBundleCreateRequest();
    return request != nullptr ? request->CompleteAndGetAssetBundle() : nullptr;
}
