#pragma once

// The bundle a finished download produced (WWW.assetBundle and the cached download's own bundle
// query). The download objects themselves belong to the web layer; this is the face they show
// to bundle loading.

class AssetBundle;
class AssetBundleLoadFromAsyncOperation;

class WWW
{
public:
    enum Kind
    {
        kWWWBuffered = 1,       // the bytes arrive into memory
        kWWWCached = 2,         // through the download cache
    };

    virtual ~WWW() {}
    // Whether the bundle may be asked for: false, with the reason logged, when the download
    // failed, or has not finished and does not read a local "file://" URL.
    virtual bool IsReadyForAssetBundle() = 0;
    virtual void WaitUntilDone() = 0;                   // blocks until the download is complete
    virtual int  GetKind() const = 0;                   // Kind
    // The cached kind: the bundle it loaded from the cache itself, or null.
    virtual AssetBundle* GetCachedAssetBundle()         { return nullptr; }
    // Other kinds: the bundle load fed by the download, or null.
    virtual AssetBundleLoadFromAsyncOperation* GetAssetBundleCreateRequest() { return nullptr; }
};

// Main thread. Null when the download is not ready, failed, or produced no bundle.
AssetBundle* GetAssetBundleFromDownload(WWW& download);
