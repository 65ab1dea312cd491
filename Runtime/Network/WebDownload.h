#pragma once

// A script's download of one URL (WWW): HTTP and HTTPS through the transfer library, and local
// "file://" URLs, which a standalone player reads like any other (no cross-domain policy is
// asked for). The bytes arrive on the download's own transfer thread ("WWWCurl"); the main
// thread reads progress, the error and the response headers while they come, and the data once
// the transfer has ended (reading the data waits for that).
//
// Transfers go through the proxy that TOLVA_PROXYSERVER names (DownloadProxy.h), give up when
// no connection is made within 30 seconds, and follow redirects to http and https only.
//
// A request is refused before anything is sent when a header name or value holds a carriage
// return or a line feed (a header cannot smuggle a second one into the request), when a name is
// no token or a value holds what web requests refuse too (control characters, NUL, bytes past
// ASCII, unbalanced quotes or parentheses), when the URL's
// scheme is none of http, https and file, or when post data are empty; the download is then done
// at once with the reason as its error.
//
// A bundle made from the bytes of a download (WWW.assetBundle) is loaded only for a local
// "file://" URL: bytes that came over the network become a bundle only through a cached download
// that names the bundle's hash (WebDownloadCached), which the bytes must match. A cached
// download whose first block begins with an archive signature streams its bundle into the cache
// while the bytes arrive (WebStream.h); it is done once the player loop has marked that stream
// ready, or when the stream failed.
//
// Reference counted from any thread; the creator holds the first reference. The transfer thread
// is waited for once, by the last release or, for a download still held when the player quits
// (a script's download that no finaliser let go), by StopAllTransfers.

#include "Runtime/Containers/ListNode.h"
#include "Runtime/Network/DownloadBuffer.h"
#include "Runtime/Preload/AssetBundleFromDownload.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/TolvaString.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

class AssetBundleLoadFromStreamAsyncOperation;
class WebStream;

// The seconds left of a transfer at its average rate so far: the bytes still to come over the
// bytes per second (the elapsed time counted as at least a tenth of a second); positive infinity
// while nothing has arrived.
double EstimateSecondsLeft(int64_t downloaded, int64_t total, double elapsedSeconds);

// Header names to values, ordered byte-wise (names that differ in letter case are two headers).
typedef std::map<TolvaStr, TolvaStr> WebRequestHeaders;

class WebDownload : public WWW
{
public:
    // postLength -1 (postData null) asks with GET, otherwise the bytes are posted. Adds the header
    // "X-Tolva-Version" for http and https URLs and starts the transfer, unless refused.
    static WebDownload* Create(const TolvaStr& url, const void* postData, int postLength, const WebRequestHeaders& headers);

    void Retain();
    void Release();                                     // the last one waits for the transfer and deletes

    // The player's quit: every transfer still running is stopped as a cancel stops it, and every
    // transfer thread not yet waited for is; the downloads stay their holders'.
    static void StopAllTransfers();

    // The data wait until the transfer has ended; what arrived, also after an error.
    const uint8_t* GetData() override;
    size_t   GetSize() override;
    const uint8_t* GetPartialData() const override      { return m_Data.GetData(); }
    size_t   GetPartialSize() const override;
    void     LockPartialData() override                 { m_Mutex.Lock(); }
    void     UnlockPartialData() override               { m_Mutex.Unlock(); }
    // From the bytes and the time since the start, as the transfer reports them.
    double   GetETA() const override;
    void     BlockUntilDone() override;

    // Whether the transfer has ended; with a web stream, whether the stream failed or is ready
    // (for a download whose bundle comes from the cache, whether that load has ended).
    bool     IsDone() const override;
    bool     IsDownloadingDone() const override         { return m_Done.load(std::memory_order_acquire); }
    float    GetProgress() const override;              // 0 to 1; 1 once done
    float    GetUploadProgress() const override;        // 0 to 1; 1 once done
    // Empty while there is none; a failed web stream's error followed by " URL: " and the URL
    // when the transfer itself had none.
    TolvaStr GetError() const override;
    void     SetError(const TolvaStr& error) override;
    // The stream of the bundle arriving, once the first block was recognised; else null.
    WebStream* GetWebStream() const override            { return m_WebStream.load(std::memory_order_acquire); }
    // The web stream's own answer once there is one: whether its bundle went into the cache.
    bool     IsCached() const override;
    const TolvaStr& GetUrl() const override             { return m_URL; }
    TolvaStr GetResponseHeaders() const override;       // the header lines as received, CR LF kept
    // The headers the request carries (the engine's own included); empty when it was refused.
    const WebRequestHeaders& GetRequestHeaders() const  { return m_Headers; }
    int      GetPriority() const override               { return m_ThreadPriority.load(); }
    // Kept unchecked; the transfer thread runs at the nearest thread priority, and a bundle
    // streaming in loads at it too.
    void     SetPriority(int priority) override;
    // Stops the transfer; the error becomes "WWW request was cancelled" unless it ended already.
    void     Cancel() override;
    // Main thread, as the clip that registers.
    Object*  GetAudioClip() const override              { return m_AudioClip; }
    void     SetAudioClip(Object* clip) override        { m_AudioClip = clip; }

    // Whether the data may be read now: false with the reason logged as an error after a failed
    // download or before a network download has ended; a "file://" URL may block instead.
    bool     HasDownloadedOrMayBlock() override;

    int      GetType() const override                   { return kWWWBuffered; }
    // The load of a bundle from the data, made once; null, with the reason logged, for a URL that
    // is not local.
    AssetBundleLoadFromAsyncOperation* GetAssetBundleCreateRequest() override;

    ~WebDownload() override;                            // through Release only

protected:
    WebDownload(const TolvaStr& url, const WebRequestHeaders& headers);

    // Ends the download at once with the error, nothing sent.
    void     Refuse(const TolvaStr& error);
    void     Start(const void* postData, int postLength);
    // Before Start: a bundle arriving is streamed into the download cache as the version's.
    void     StreamBundle(const Hash128& version, uint32_t crc);

private:
    static constexpr double kUnknownETA = std::numeric_limits<double>::infinity();

    static void* TransferThread(void* download);
    // Waits for the transfer thread, stopping the transfer first when asked; the first caller
    // joins it, later ones find it joined.
    void     JoinTransfer(bool stop);
    void     Transfer();
    void     FailBuffer(uint64_t bytes);
    // The transfer thread, which alone changes the bytes: tests the first block for an archive
    // signature once, then feeds the stream what came since.
    void     FeedWebStream(bool last);
    static size_t OnBytes(char* bytes, size_t size, size_t count, void* download);
    static size_t OnHeader(char* bytes, size_t size, size_t count, void* download);
    static int    OnProgress(void* download, int64_t downTotal, int64_t downNow, int64_t upTotal, int64_t upNow);

    const TolvaStr      m_URL;
    WebRequestHeaders   m_Headers;
    std::vector<uint8_t> m_PostData;
    bool                m_Post = false;

    std::atomic<int>    m_RefCount{1};
    std::atomic<bool>   m_Done{false};
    std::atomic<bool>   m_Cancelled{false};
    std::atomic<int>    m_ThreadPriority{kBelowNormalPriority};
    std::atomic<float>  m_Progress{0.0f};
    std::atomic<float>  m_UploadProgress{0.0f};
    std::atomic<double> m_ETA{kUnknownETA};
    std::chrono::steady_clock::time_point m_StartTime;  // set before the transfer thread starts
    Object*             m_AudioClip = nullptr;

    // Written by the transfer thread, read by any; the data only once done.
    mutable Mutex       m_Mutex;
    DownloadBuffer      m_Data;
    uint64_t            m_ContentLength = 0;            // announced by the server; 0 until then
    bool                m_BufferFailed = false;         // the error says why the bytes stopped
    TolvaStr            m_ResponseHeaders;
    TolvaStr            m_StatusLine;
    TolvaStr            m_Error;

    Thread              m_Thread;
    bool                m_ThreadStarted = false;
    Mutex               m_JoinMutex;
    // In the list of downloads whose transfer thread started, under that list's lock.
    ListNode<WebDownload> m_StartedNode{this};
    bool                m_StreamBundle = false;
    Hash128             m_StreamVersion;
    uint32_t            m_StreamCRC = 0;
    bool                m_StreamTested = false;         // transfer thread only, as is the count fed
    size_t              m_StreamFed = 0;
    std::atomic<WebStream*> m_WebStream{nullptr};

    Mutex               m_BundleMutex;
    AssetBundleLoadFromStreamAsyncOperation* m_BundleRequest = nullptr;
};
