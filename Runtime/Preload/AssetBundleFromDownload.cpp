#include "Runtime/Preload/AssetBundleFromDownload.h"

#include "Runtime/Preload/AssetBundleLoadFromAsyncOperation.h"

AssetBundle* GetAssetBundleFromDownload(WWW& download)
{
    if (!download.IsReadyForAssetBundle())
        return nullptr;
    download.WaitUntilDone();
    if (download.GetKind() == WWW::kWWWCached)
        return download.GetCachedAssetBundle();
    AssetBundleLoadFromAsyncOperation* request = download.GetAssetBundleCreateRequest();
    return request != nullptr ? request->CompleteAndGetAssetBundle() : nullptr;
}
