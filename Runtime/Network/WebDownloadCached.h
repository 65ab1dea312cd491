#pragma once

// A script's cached download of an asset bundle (WWW.LoadFromCacheOrDownload): the bundle of a
// URL's version comes from the download cache when the cache holds that version; otherwise the
// bundle file is downloaded, and it is loaded, and kept in the cache for the next time, only
// when its bytes match the version hash that the bundles' manifest lists for it (the MD5 digest
// of the bundle file; a zero hash is accepted for a local "file://" URL alone). Its data are
// reachable only as the bundle.

#include "Runtime/Network/WebDownload.h"
#include "Runtime/Utilities/Hash128.h"

class AssetBundleLoadFromAsyncOperation;

class WebDownloadCached : public WebDownload
{
public:
    static WebDownloadCached* Create(const TolvaStr& url, const Hash128& version, uint32_t crc);

    int      GetType() const override                   { return kWWWCached; }
    bool     IsDone() const override;
    // The bundle, loaded on the first call (waiting for the download); null with the reason logged.
    AssetBundle* GetCachedAssetBundle() override;
    bool     HasDownloadedOrMayBlock() override;

    ~WebDownloadCached() override;                      // through Release only

private:
    WebDownloadCached(const TolvaStr& url, const Hash128& version, uint32_t crc);
    // Whether the downloaded bytes are the version's bundle file; logs when they are not.
    bool     MatchesVersion();

    const Hash128  m_Version;
    const uint32_t m_CRC;
    AssetBundleLoadFromAsyncOperation* m_Load = nullptr;    // from the cache, or of the checked bytes
    bool           m_FromCache = false;
    bool           m_Refused = false;
};
