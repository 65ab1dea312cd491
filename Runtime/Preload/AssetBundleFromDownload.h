#pragma once

// A download of one URL as the rest of the engine sees it (the managed WWW, audio clips and
// movies streaming from a download, bundle loading): progress, error, response headers and the
// bytes, and the bundle a finished download produced. The kinds belong to the web layer
// (WebDownload.h, WebDownloadCached.h); the bundle query is the face they show to bundle
// loading.

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>

class AssetBundle;
class AssetBundleLoadFromAsyncOperation;
class Object;
class WebStream;

class WWW
{
public:
    enum Kind
    {
        kWWWBuffered = 0,       // the bytes arrive into memory
        kWWWCached = 2,         // through the download cache
    };

    // All the bytes: both wait for the end of the download first.
    virtual const uint8_t* GetData() = 0;
    // The bytes received so far; read them between LockPartialData and UnlockPartialData, which
    // keep the transfer from moving them.
    virtual const uint8_t* GetPartialData() const = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() const = 0;
    // Estimated seconds to the end: 0 once done, positive infinity before the rate is known.
    virtual double GetETA() const = 0;
    virtual void   LockPartialData() = 0;
    virtual void   UnlockPartialData() = 0;
    virtual void   Cancel() = 0;
    // Whether the download has ended; with a bundle streaming in, whether the stream failed or
    // has been marked ready by the frame's step (or by BlockUntilDone).
    virtual bool   IsDone() const = 0;
    virtual float  GetProgress() const = 0;             // 0 to 1
    virtual float  GetUploadProgress() const = 0;       // 0 to 1
    virtual TolvaStr GetError() const = 0;              // empty while there is none
    virtual void   SetError(const TolvaStr& error) = 0;
    virtual const TolvaStr& GetUrl() const = 0;
    virtual TolvaStr GetResponseHeaders() const = 0;    // a copy of the header lines as received
    // Whether the data may be read now: false with the reason logged as an error after a failed
    // download or before a network download has ended.
    virtual bool   HasDownloadedOrMayBlock() = 0;
    virtual void   BlockUntilDone() = 0;
    virtual int    GetType() const = 0;                 // Kind
    // The stream of a bundle arriving, once the first bytes were recognised; else null.
    virtual WebStream* GetWebStream() const = 0;
    // Whether the bundle arriving goes into the download cache.
    virtual bool   IsCached() const = 0;
    virtual int    GetPriority() const = 0;
    // The transfer thread's priority and that of a bundle streaming in.
    virtual void   SetPriority(int priority) = 0;
    // The clip streaming its sound from this download, which registers itself (null when it lets
    // go); null without one.
    virtual Object* GetAudioClip() const = 0;
    virtual void   SetAudioClip(Object* clip) = 0;
    // Whether the transfer itself has ended (a bundle streaming in may still be integrating).
    virtual bool   IsDownloadingDone() const = 0;
    virtual ~WWW() {}

    // The cached kind: the bundle it loaded from the cache itself, or null.
    virtual AssetBundle* GetCachedAssetBundle()         { return nullptr; }
    // Other kinds: the bundle load fed by the download, or null.
    virtual AssetBundleLoadFromAsyncOperation* GetAssetBundleCreateRequest() { return nullptr; }
};

// Main thread. Null when the download is not ready, failed, or produced no bundle.
AssetBundle* GetAssetBundleFromDownload(WWW& download);
