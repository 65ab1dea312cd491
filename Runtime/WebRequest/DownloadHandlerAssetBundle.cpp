/*
 * Turns a downloaded or cached asset bundle into a loaded one, steered by a state. Prepare moves
 * it from made to receiving, straight to received when the cache has the version, or to failed.
 * While receiving, bytes are fed to a WebStream, and finishing that stream decides between
 * received and failed. GetAssetBundle then completes the load once and ends in bundle made or
 * failed.
 */
#include "Runtime/WebRequest/DownloadHandlerAssetBundle.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/WebStream.h"
#include "Runtime/Preload/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Preload/CachingManager.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"

DownloadHandlerAssetBundle::DownloadHandlerAssetBundle(const TolvaStr& url, uint32_t crc)
    : m_URL(url), m_CRC(crc), m_Versioned(false)
{
}

DownloadHandlerAssetBundle::DownloadHandlerAssetBundle(const TolvaStr& url, const Hash128& version, uint32_t crc)
    : m_URL(url), m_Version(version), m_CRC(crc), m_Versioned(true)
{
}

DownloadHandlerAssetBundle::~DownloadHandlerAssetBundle()
{
    if (m_Load != nullptr)
        m_Load->Release();
    if (WebStream* stream = m_Stream.load(std::memory_order_acquire))
        stream->Release();
}

void DownloadHandlerAssetBundle::Fail(const char* what, const TolvaStr& error)
{
    ErrorString(Format("%s: %s", what, error.c_str()).c_str());
    m_State.store(kStateFailed, std::memory_order_release);
}

WebRequestError DownloadHandlerAssetBundle::Prepare()
{
    // A repeated call changes nothing and only reports whether the handler has failed.
    if (GetState() != kStateMade)
        return GetState() == kStateFailed ? kWebErrorUnknown : kWebErrorOK;
    if (!m_Versioned)
    {
        Fail("Error while downloading Asset Bundle",
             Format("the AssetBundle at '%s' is not downloaded: a bundle from the network loads only with the version hash "
                    "that the bundles' manifest lists for it.", m_URL.c_str()));
        return kWebErrorUnknown;
    }
    if (GetCachingManager().IsVersionCached(m_URL, m_Version))
    {
        m_FromCache = true;
        m_State.store(kStateReceived, std::memory_order_release);
        return kWebErrorOKCached;
    }
    // The stream is published before the state, because ReceiveData, OnAbort and FinishStream use
    // it without a null check once the state is receiving.
    m_Stream.store(TOLVA_NEW(WebStream, kMemFile)(m_URL, m_Version, m_CRC), std::memory_order_release);
    m_State.store(kStateReceiving, std::memory_order_release);
    return kWebErrorOK;
}

size_t DownloadHandlerAssetBundle::ReceiveData(const void* bytes, size_t length)
{
    const int state = GetState();
    if (state == kStateFailed || state == kStateBundleMade)
        return 0;
    // In the remaining states, such as received from the cache, the bytes are claimed but dropped,
    // so the transfer is not stopped.
    if (state != kStateReceiving)
        return length;
    WebStream* stream = m_Stream.load(std::memory_order_acquire);
    stream->Feed(bytes, length, false);
    if (stream->HasFailed())
    {
        // Ends the stream and records its error; returning 0 then stops the transfer.
        FinishStream();
        return 0;
    }
    AddBytesReceived(length);
    return length;
}

void DownloadHandlerAssetBundle::OnCompleteContent()
{
    if (GetState() == kStateReceiving)
        FinishStream();
}

void DownloadHandlerAssetBundle::FinishStream()
{
    WebStream* stream = m_Stream.load(std::memory_order_acquire);
    stream->Feed(nullptr, 0, true);
    if (stream->HasFailed())
        Fail("Error while downloading Asset Bundle", stream->GetError());
    else
        m_State.store(kStateReceived, std::memory_order_release);
}

void DownloadHandlerAssetBundle::OnAbort()
{
    if (GetState() != kStateReceiving)
        return;
    // This marks the stream as failed, and unlike the handler's own Fail it logs nothing here.
    m_Stream.load(std::memory_order_acquire)->Fail("the request ended in an error");
    m_State.store(kStateFailed, std::memory_order_release);
}

uint32_t DownloadHandlerAssetBundle::GetContentLength() const
{
    const WebStream* stream = m_Stream.load(std::memory_order_acquire);
    return stream != nullptr ? uint32_t(stream->GetStreamedBytes()) : 0;
}

float DownloadHandlerAssetBundle::GetProgress() const
{
    const int state = GetState();
    if (state == kStateReceived || state == kStateBundleMade)
        return 1.0f;
    if (state != kStateReceiving)
        return 0.0f;
    const uint32_t total = m_Total.load(std::memory_order_relaxed);
    if (total == 0)
        return 0.5f;
    // With 30 of 120 bytes streamed this gives 0.25; the cap holds when more is streamed than the
    // total.
    return std::min(1.0f, float(GetContentLength()) / float(total));
}

AssetBundle* DownloadHandlerAssetBundle::GetAssetBundle()
{
    // Before the content is received, and after a failure, this is null; once the bundle is made,
    // it is the same bundle on each call.
    if (GetState() != kStateReceived)
        return m_Bundle;
    if (m_FromCache)
    {
        AssetBundleLoadFromCacheAsyncOperation* load = TOLVA_NEW(AssetBundleLoadFromCacheAsyncOperation, kMemDefault)(m_URL, m_Version, m_CRC);
        load->Start();
        m_Load = load;
        // The cache's look-up runs as a background job before the load is queued for integration.
        while (!m_Load->IsDone())
        {
            // The wait can return before the look-up has queued the load, so the loop sleeps a
            // millisecond and asks again. A false answer ends the waiting, and the load is
            // completed as it stands.
            if (!GetPreloadManager().WaitForAllAsyncOperationsToComplete())
                break;
            if (!m_Load->IsDone())
                Thread::Sleep(0.001);
        }
    }
    else
    {
        AssetBundleLoadFromStreamAsyncOperation* load = m_Stream.load(std::memory_order_acquire)->TakeOperation();
        load->QueueForIntegration();
        // The destructor releases m_Load, so it is kept in both branches.
        m_Load = load;
    }
    m_Bundle = m_Load->CompleteAndGetAssetBundle();
    const TolvaStr error = m_Load->GetErrorMessage();
    // A bundle that comes with an error counts as a failure too, and the pointer is cleared so
    // that later calls return null.
    if (m_Bundle != nullptr && error.empty())
        m_State.store(kStateBundleMade, std::memory_order_release);
    else
    {
        Fail("Error while getting Asset Bundle", error.empty() ? TolvaStr("the bundle was not made") : error);
        m_Bundle = nullptr;
    }
    return m_Bundle;
}
