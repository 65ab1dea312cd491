/*
 * Decides once, in Create, whether the bundle comes from the download cache or from a transfer.
 * Three routes lead to m_Load: a cache load started in Create, the operation taken from the web
 * stream, or a load fed with the whole data once MatchesVersion has accepted them. Whichever route
 * set it, m_Load is kept, so later calls ask the same load again, and m_Refused keeps a failed
 * attempt from being repeated.
 */
#include "Runtime/Network/WebDownloadCached.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/DownloadProxy.h"
#include "Runtime/Network/WebStream.h"
#include "Runtime/Preload/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Preload/CachingManager.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Utilities/MD5.h"
#include "Runtime/Utilities/StringFormat.h"

WebDownloadCached* WebDownloadCached::Create(const TolvaStr& url, const Hash128& version, uint32_t crc)
{
    WebDownloadCached* download = TOLVA_NEW(WebDownloadCached, kMemDefault)(url, version, crc);
    if (GetCachingManager().IsVersionCached(url, version))
    {
        AssetBundleLoadFromCacheAsyncOperation* load = TOLVA_NEW(AssetBundleLoadFromCacheAsyncOperation, kMemDefault)(url, version, crc);
        load->Start();
        download->m_Load = load;
        download->m_FromCache = true;
        // The empty reason ends the base download without an error and without a transfer. The
        // base then counts as done at once, which is why IsDone asks m_Load instead when
        // m_FromCache is set.
        download->Refuse(TolvaStr());
        printf_console("loading from cache: %s\n", RedactURLForLog(url).c_str());
    }
    else
    {
        printf_console("starting www download: %s\n", RedactURLForLog(url).c_str());
        // Has to come before Start, because the transfer thread needs the version and CRC as soon
        // as the first block arrives.
        download->StreamBundle(version, crc);
        download->Start(nullptr, -1);
    }
    return download;
}

WebDownloadCached::WebDownloadCached(const TolvaStr& url, const Hash128& version, uint32_t crc)
    : WebDownload(url, WebRequestHeaders()), m_Version(version), m_CRC(crc)
{
}

WebDownloadCached::~WebDownloadCached()
{
    if (m_Load != nullptr)
        m_Load->Release();
}

bool WebDownloadCached::IsDone() const
{
    return m_FromCache ? m_Load->IsDone() : WebDownload::IsDone();
}

bool WebDownloadCached::HasDownloadedOrMayBlock()
{
    return m_FromCache || WebDownload::HasDownloadedOrMayBlock();
}

bool WebDownloadCached::MatchesVersion()
{
    // A zero hash lets a local file pass without a digest; for a network URL it is compared with
    // the digest like any other version.
    const bool local = GetUrl().compare(0, 7, "file://") == 0;
    if (local && m_Version == Hash128())
        return true;
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, GetData(), int(GetSize()));
    uint8_t digest[16];
    MD5Final(&context, digest);
    const Hash128 hash = Hash128FromBytes(digest, sizeof(digest));
    if (hash == m_Version)
        return true;
    ErrorString(Format("The AssetBundle downloaded from '%s' is not loaded: its hash %s is not the version hash %s.",
                       GetUrl().c_str(), Hash128ToString(hash).c_str(), Hash128ToString(m_Version).c_str()).c_str());
    return false;
}

AssetBundle* WebDownloadCached::GetCachedAssetBundle()
{
    if (m_Load == nullptr && !m_Refused && GetWebStream() != nullptr)
    {
        // Streamed into the cache while it arrived: what is left is the load's integration.
        BlockUntilDone();
        AssetBundleLoadFromStreamAsyncOperation* load = GetWebStream()->TakeOperation();
        if (load == nullptr)
        {
            ErrorString(GetWebStream()->GetError().c_str());
            m_Refused = true;
            return nullptr;
        }
        load->QueueForIntegration();
        m_Load = load;
    }
    // Reached when the check above found no stream, for instance because the first block held no
    // archive signature: the whole data are checked, then loaded from memory.
    if (m_Load == nullptr && !m_Refused)
    {
        BlockUntilDone();
        if (!MatchesVersion())
        {
            m_Refused = true;
            return nullptr;
        }
        AssetBundleLoadFromStreamAsyncOperation* load = TOLVA_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemDefault)(GetUrl(), true);
        load->SetExpectedCRC(m_CRC);
        load->SetCacheFolderName(GetCachingManager().GetCurrentCache().GetCacheFolderName(GetUrl(), m_Version));
        // Finish is called only when Feed accepted the data, but the load is queued either way, so
        // a failed feed also ends in CompleteAndGetAssetBundle.
        if (load->Feed(GetData(), uint32_t(GetSize())))
            load->Finish();
        load->QueueForIntegration();
        m_Load = load;
    }
    // The cache's look-up runs as a background job before the load is queued for integration:
    // asked early, the bundle is waited for.
    while (m_FromCache && !m_Load->IsDone())
    {
        if (!GetPreloadManager().WaitForAllAsyncOperationsToComplete())
            break;
        // The background job may not have queued the load yet, which leaves the preload manager
        // nothing to wait for; the short sleep keeps this loop from spinning meanwhile.
        if (!m_Load->IsDone())
            Thread::Sleep(0.001);
    }
    return m_Load != nullptr ? m_Load->CompleteAndGetAssetBundle() : nullptr;
}
