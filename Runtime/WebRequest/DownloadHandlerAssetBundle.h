#pragma once

// Streams a response body into an asset bundle while it arrives, or serves a bundle the download
// cache holds without any transfer. A bundle from the network is loaded only when its bytes are
// the bundle file that the version hash names (their MD5 digest, as the bundles' manifest lists
// it); the CRC, when not zero, is checked by the bundle load as well. A bundle that matched is
// kept in the download cache for the next request of the same version. Without a version hash
// nothing is downloaded: Prepare fails the request with the reason logged.
//
// The request's worker prepares, feeds, completes and aborts; the main thread takes the bundle.
// State: 0 made, 1 receiving, 2 received or cached, 3 bundle made, -1 failed (final).

#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/WebRequest/DownloadHandler.h"

class AssetBundle;
class AssetBundleLoadFromAsyncOperation;
class WebStream;

class DownloadHandlerAssetBundle : public DownloadHandler
{
public:
    enum State { kStateFailed = -1, kStateMade = 0, kStateReceiving = 1, kStateReceived = 2, kStateBundleMade = 3 };

    DownloadHandlerAssetBundle(const TolvaStr& url, uint32_t crc);
    DownloadHandlerAssetBundle(const TolvaStr& url, const Hash128& version, uint32_t crc);
    ~DownloadHandlerAssetBundle() override;

    // 1 (kWebErrorOKCached) when the cache holds the version: the request sends nothing.
    WebRequestError Prepare() override;
    size_t   ReceiveData(const void* bytes, size_t length) override;
    void     OnCompleteContent() override;
    void     OnAbort() override;
    // Kept for the progress only.
    void     OnContentLength(uint32_t total) override   { m_Total.store(total, std::memory_order_relaxed); }
    // The bytes streamed so far.
    uint32_t GetContentLength() const override;
    // 1 once received; while receiving the share of the announced length, 0.5 without one.
    float    GetProgress() const override;

    // Main thread, once the request is done: the bundle, made at the first call; null (logged)
    // when the download or the load failed, or while nothing was received.
    AssetBundle* GetAssetBundle();
    int      GetState() const                           { return m_State.load(std::memory_order_acquire); }

private:
    void     Fail(const char* what, const TolvaStr& error);
    // The worker: ends the stream's load and takes its state from it.
    void     FinishStream();

    const TolvaStr m_URL;
    const Hash128  m_Version;
    const uint32_t m_CRC;
    const bool     m_Versioned;
    bool           m_FromCache = false;                 // written by Prepare, read once received
    std::atomic<WebStream*> m_Stream{nullptr};          // made by Prepare for a download
    std::atomic<uint32_t>   m_Total{0};
    AssetBundleLoadFromAsyncOperation* m_Load = nullptr; // main thread
    AssetBundle*   m_Bundle = nullptr;                  // main thread
    std::atomic<int> m_State{kStateMade};
};
