/*
 * Checks GetAssetBundleFromDownload against a fake download whose readiness, kind and products are
 * plain fields set by each test. The fixture builds a real stream load and leaves it queued, so
 * the function under test has to complete the integration itself. The bundle a load produces
 * outlives the operation and is unloaded by the test.
 */
#include "Runtime/Preload/AssetBundleFromDownload.h"
#include "Runtime/Preload/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Preload/TestFixtures/BundleLoadTestSupport.h"

namespace
{
using namespace BundleLoadTests;

// A download as the web layer shows it: ready or not, of a kind, with what it produced.
class FakeDownload : public WWW
{
public:
    bool HasDownloadedOrMayBlock() override                 { return m_Ready; }
    // Counts instead of blocking, so a test can tell whether the function got as far as waiting.
    void BlockUntilDone() override                          { ++m_Waits; }
    int  GetType() const override                           { return m_Kind; }
    AssetBundle* GetCachedAssetBundle() override            { return m_Cached; }
    AssetBundleLoadFromAsyncOperation* GetAssetBundleCreateRequest() override { return m_Request; }

    // What bundle loading does not ask.
    const uint8_t* GetData() override                       { return nullptr; }
    const uint8_t* GetPartialData() const override          { return nullptr; }
    size_t GetSize() override                               { return 0; }
    size_t GetPartialSize() const override                  { return 0; }
    double GetETA() const override                          { return 0.0; }
    void   LockPartialData() override                       {}
    void   UnlockPartialData() override                     {}
    void   Cancel() override                                {}
    bool   IsDone() const override                          { return true; }
    float  GetProgress() const override                     { return 1.0f; }
    float  GetUploadProgress() const override               { return 1.0f; }
    TolvaStr GetError() const override                      { return TolvaStr(); }
    void   SetError(const TolvaStr&) override               {}
    const TolvaStr& GetUrl() const override                 { return m_Url; }
    TolvaStr GetResponseHeaders() const override            { return TolvaStr(); }
    WebStream* GetWebStream() const override                { return nullptr; }
    bool   IsCached() const override                        { return false; }
    int    GetPriority() const override                     { return 0; }
    void   SetPriority(int) override                        {}
    Object* GetAudioClip() const override                   { return nullptr; }
    void   SetAudioClip(Object*) override                   {}
    bool   IsDownloadingDone() const override               { return true; }

    bool m_Ready = true;
    int m_Kind = kWWWBuffered;
    int m_Waits = 0;
    // GetUrl returns a reference, so the string needs a home that lives as long as the fake.
    TolvaStr m_Url;
    AssetBundle* m_Cached = nullptr;
    AssetBundleLoadFromAsyncOperation* m_Request = nullptr;
};

class BundleFromDownload : public BundleLoadTest
{
protected:
    // A load whose bytes all arrived and whose background part is over: queued, not integrated.
    AssetBundleLoadFromStreamAsyncOperation* QueuedLoad(const std::vector<uint8_t>& archive)
    {
        AssetBundleLoadFromStreamAsyncOperation* operation =
            TOLVA_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemDefault)("http://example.test/shapes.bundle", true);
        // The whole archive goes in as one piece on the test's own thread, so no transfer timing
        // is involved.
        operation->Feed(archive.data(), uint32_t(archive.size()));
        operation->Finish();
        // Queueing gives up the reference taken in the constructor. The creation reference stays
        // with the test, which releases it once it has finished with the operation.
        operation->QueueForIntegration();
        return operation;
    }
};
}

TEST_F(BundleFromDownload, AFinishedDownloadHandsOverItsBundleCompletingTheLoadAtOnce)
{
    FakeDownload download;
    AssetBundleLoadFromStreamAsyncOperation* operation = QueuedLoad(ArchiveBytes("CAB-shapes", ShapesFile(), BundleLayout::kStreamedLzma));
    download.m_Request = operation;
    // Still pending here, so the bundle below can only come from the call completing the queued
    // load.
    EXPECT_FALSE(operation->IsDone());
    AssetBundle* bundle = GetAssetBundleFromDownload(download);
    ASSERT_NE(nullptr, bundle);
    EXPECT_TRUE(operation->IsDone());
    // BlockUntilDone is called even for a download that is already readable.
    EXPECT_EQ(1, download.m_Waits);
    EXPECT_TRUE(LoadsItsAssets(bundle));
    // The load is done by now, so this call only looks the bundle up again.
    EXPECT_EQ(bundle, GetAssetBundleFromDownload(download)) << "asked again, the same bundle";
    // The bundle took over the archive during integration and stays usable after the operation is
    // released.
    operation->Release();

    download.m_Kind = WWW::kWWWCached;
    download.m_Cached = bundle;
    // With the request gone, only GetCachedAssetBundle can supply the answer.
    download.m_Request = nullptr;
    EXPECT_EQ(bundle, GetAssetBundleFromDownload(download)) << "a cached download answers its own bundle";
    UnloadAssetBundle(*bundle, true);
}

TEST_F(BundleFromDownload, DownloadsThatFailedOrMadeNoBundleGiveNull)
{
    // The readiness test comes before BlockUntilDone, so the wait count has to stay at 0.
    FakeDownload failed;
    failed.m_Ready = false;
    EXPECT_EQ(nullptr, GetAssetBundleFromDownload(failed));
    EXPECT_EQ(0, failed.m_Waits) << "a failed download is not waited for";

    // Ready and buffered, but m_Request keeps its null default: the download held something other
    // than a bundle.
    FakeDownload withoutRequest;
    EXPECT_EQ(nullptr, GetAssetBundleFromDownload(withoutRequest));

    FakeDownload notABundle;
    // A thousand equal bytes form no archive, so this load fails although its download succeeded.
    AssetBundleLoadFromStreamAsyncOperation* operation = QueuedLoad(std::vector<uint8_t>(1000, 'q'));
    notABundle.m_Request = operation;
    EXPECT_EQ(nullptr, GetAssetBundleFromDownload(notABundle));
    // A failed load must still count as done, and keeps a nonzero result to tell it from a
    // success.
    EXPECT_TRUE(operation->IsDone());
    EXPECT_NE(0, operation->GetResult());
    operation->Release();
}
