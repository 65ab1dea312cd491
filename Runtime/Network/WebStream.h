#pragma once

// An asset bundle that streams in from a cached download while its bytes arrive: the download's
// transfer thread feeds each block into a bundle load that converts it into the download cache,
// and the player loop's per-frame step (UpdateWebStreams) marks a stream whose last byte came as
// ready, which is when the download counts as done. The main thread then takes the bundle.
//
// With a version hash, the bytes must be the bundle file the hash names (their MD5 digest) unless
// the hash is zero and the URL a local "file://" one: otherwise the last block fails the stream
// and nothing is cached. The CRC, when not zero, is checked by the bundle load.
//
// Reference counted; the list of streams not yet ready and every count are guarded by one
// process-wide lock. A stream leaves the list when it becomes ready or goes.

#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/MD5.h"
#include "Runtime/Utilities/TolvaString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class AssetBundleLoadFromStreamAsyncOperation;

class WebStream
{
public:
    // In the list of live streams with one reference, the creator's.
    WebStream(const TolvaStr& url, const Hash128& version, uint32_t crc);
    WebStream(const WebStream&) = delete;
    WebStream& operator=(const WebStream&) = delete;

    ~WebStream();                                       // through Release only
    void     Retain();
    void     Release();

    // The transfer thread: the next block; the last call finishes the load (or fails the stream
    // when the bytes are not the version's).
    void     Feed(const void* bytes, size_t length, bool last);
    // The transfer thread: the download ended without its last block (an error, a cancel).
    void     Fail(const TolvaStr& error);

    bool     IsFinished() const                         { return m_Finished.load(std::memory_order_acquire); }
    bool     IsReady() const                            { return m_Ready.load(std::memory_order_acquire); }
    bool     HasFailed() const                          { return m_Failed.load(std::memory_order_acquire); }
    // Whether the finished bundle was stored in the download cache.
    bool     IsCached() const                           { return m_Cached.load(std::memory_order_acquire); }
    TolvaStr GetError() const;                          // "" unless failed; once finished
    uint64_t GetStreamedBytes() const                   { return m_FedBytes.load(std::memory_order_relaxed); }
    void     SetPriority(int priority);

    // Sleeps a millisecond at a time until the last block came, then marks the stream ready.
    void     WaitUntilFinished();
    // Main thread, once finished: the load with both of its first references, for the caller
    // to queue for integration and to release; null after a failure or once taken.
    AssetBundleLoadFromStreamAsyncOperation* TakeOperation();

    // The player loop: marks every finished stream that has not failed as ready.
    friend void UpdateWebStreams();

private:
    void     Unlink();                                  // under the list lock
    // Under the list lock: marks a finished stream that has not failed ready, off the list.
    void     MarkReadyIfFinished();

    WebStream* m_Previous = nullptr;
    WebStream* m_Next = nullptr;
    bool       m_Linked = false;
    int        m_RefCount = 1;
    std::atomic<bool> m_Ready{false};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_Failed{false};
    std::atomic<bool> m_Cached{false};
    TolvaStr   m_Error;                                 // written before m_Finished
    const TolvaStr m_URL;
    const Hash128  m_Version;
    bool       m_CheckVersion;
    MD5Context m_Digest;
    AssetBundleLoadFromStreamAsyncOperation* m_Operation;
    std::atomic<uint64_t> m_FedBytes{0};
};

void UpdateWebStreams();
// Whether the bytes begin with one of the archive signatures.
bool BeginsWithArchiveSignature(const void* bytes, size_t size);
