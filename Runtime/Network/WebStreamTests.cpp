/*
 * Checks which first bytes count as an archive, then runs cached downloads against a loopback
 * server and looks at the stream, the cache and the log. Two ways of waiting separate the steps:
 * WaitForLastByte returns when the bytes are in but leaves the frame step to the test, while
 * BlockUntilDone is expected to need no frame step. The last three tests each change one input:
 * the hash, the checksum or the served body.
 */
#include "Runtime/Network/WebStream.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Network/TestFixtures/LoopbackHttpServer.h"
#include "Runtime/Network/WebDownloadCached.h"
#include "Runtime/Preload/CachingManager.h"
#include "Runtime/Preload/TestFixtures/TemporaryDataHome.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/MD5.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/TestFixtures/ArchiveTestData.h"

#include <memory>
#include <string>

TEST(WebStream, OnlyTheFourArchiveSignaturesStartAStream)
{
    struct Case
    {
        std::string bytes;
        bool archive;
    };
    // Lengths are given because a std::string built from a plain literal ends at its first zero
    // byte: the first case is 7 letters, 4 zeros and one more byte, 12 in all.
    const Case cases[] = {
        { std::string("TolvaFS\0\0\0\0\6", 12), true },
        { std::string("TolvaWeb\0", 9) + "3.x.x", true },
        { std::string("TolvaRaw\0", 9), true },
        { std::string("TolvaArchive\0", 13), true },
        { "TolvaFS", false },                           // a first block shorter than the signature
        { std::string("TolvaFSX\0", 9), false },
        { std::string("tolvafs\0", 8), false },
        { "<html>TolvaFS", false },
        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.archive, BeginsWithArchiveSignature(c.bytes.data(), c.bytes.size())) << c.bytes;
}

namespace
{
// A cached download of a small archive from a loopback server, under a temporary cache root.
class StreamedDownloadTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        m_DataHome.reset(new TemporaryDataHome());
        GetCachingManager().WaitForIndex();
        const std::vector<uint8_t> archive = MakeLegacyArchive({ { "CAB-notes", std::string(3000, 'n') } }, false);
        m_Archive.assign(archive.begin(), archive.end());
        // The same digest over the same bytes as WebStream::Feed computes, so a download with
        // m_Hash passes the version check.
        MD5Context context;
        MD5Init(&context);
        MD5Update(&context, m_Archive.data(), int(m_Archive.size()));
        uint8_t digest[16];
        MD5Final(&context, digest);
        m_Hash = Hash128FromBytes(digest, sizeof(digest));
        // The handler copies m_Archive when a request comes, not here, so a test may replace the
        // body before it creates its download.
        m_Server.reset(new LoopbackHttpServer([this](const HttpExchange&) {
            HttpAnswer answer;
            answer.body = m_Archive;
            return answer;
        }));
    }
    void TearDown() override
    {
        m_Server.reset();
        m_DataHome.reset();
        LogCapture::TearDown();
    }
    // Waits for the last byte to reach the stream, which the player loop has not yet seen.
    static void WaitForLastByte(WebDownload& download)
    {
        // The pointer is null until the download has a stream. A body that never gets one would
        // keep this loop running, so such a test has to use BlockUntilDone.
        while (download.GetWebStream() == nullptr || !download.GetWebStream()->IsFinished())
            Thread::Sleep(0.001);
    }

    std::unique_ptr<TemporaryDataHome> m_DataHome;
    std::unique_ptr<LoopbackHttpServer> m_Server;
    std::string m_Archive;
    Hash128 m_Hash;
};
}

TEST_F(StreamedDownloadTest, AnArchiveStreamsIntoTheCacheAndIsDoneOnceTheFrameSeesIt)
{
    const TolvaStr url = m_Server->Url("/notes.bundle").c_str();
    WebDownloadCached* download = WebDownloadCached::Create(url, m_Hash, 0);
    WaitForLastByte(*download);
    WebStream& stream = *download->GetWebStream();
    EXPECT_FALSE(stream.HasFailed()) << stream.GetError().c_str();
    EXPECT_TRUE(stream.IsCached());
    EXPECT_EQ(m_Archive.size(), stream.GetStreamedBytes());
    EXPECT_TRUE(GetCachingManager().IsVersionCached(url, m_Hash)) << "stored while the bytes came";
    // The stream is finished but not ready: only MarkReadyIfFinished sets m_Ready, and the test
    // has run no frame step yet.
    EXPECT_FALSE(download->IsDone()) << "not before the per-frame step";
    UpdateWebStreams();
    EXPECT_TRUE(stream.IsReady());
    EXPECT_TRUE(download->IsDone());
    EXPECT_EQ("", download->GetError());
    // A bundle nobody asked for does not hold its folder once the download goes.
    CachingManager& cache = GetCachingManager();
    const TolvaStr folder = cache.GetCachePath(cache.GetCurrentCache().GetCacheFolderName(url, m_Hash), false);
    EXPECT_TRUE(cache.IsFolderInUse(folder));
    // The load was never taken, so the stream still owns it; its destructor gives up both
    // references, which is expected to free the folder.
    download->Release();
    EXPECT_FALSE(cache.IsFolderInUse(folder));
}

TEST_F(StreamedDownloadTest, BlockingUntilDoneNeedsNoFrame)
{
    WebDownloadCached* download = WebDownloadCached::Create(m_Server->Url("/notes.bundle").c_str(), m_Hash, 0);
    download->BlockUntilDone();
    ASSERT_NE(nullptr, download->GetWebStream());
    // No UpdateWebStreams call comes before this, so the blocking call itself must have marked the
    // stream ready.
    EXPECT_TRUE(download->GetWebStream()->IsReady());
    EXPECT_TRUE(download->IsDone());
    download->Release();
}

TEST_F(StreamedDownloadTest, BytesThatAreNotTheVersionFailTheStreamAndCacheNothing)
{
    Hash128 wrong = m_Hash;
    // Flipping all eight bits guarantees a different byte, for example 0x3a becomes 0xc5, so the
    // digest cannot match.
    wrong.bytes[0] ^= 0xff;
    const TolvaStr url = m_Server->Url("/notes.bundle").c_str();
    WebDownloadCached* download = WebDownloadCached::Create(url, wrong, 0);
    WaitForLastByte(*download);
    EXPECT_TRUE(download->IsDone()) << "a failed stream needs no frame";
    EXPECT_TRUE(download->GetWebStream()->HasFailed());
    const std::string expected = "The AssetBundle downloaded from '" + std::string(url.c_str()) + "' is not loaded: its hash "
                                 + Hash128ToString(m_Hash).c_str() + " is not the version hash " + Hash128ToString(wrong).c_str()
                                 + ". URL: " + url.c_str();
    EXPECT_EQ(expected, download->GetError().c_str());
    EXPECT_FALSE(GetCachingManager().IsVersionCached(url, wrong));
    EXPECT_EQ(nullptr, download->GetCachedAssetBundle());
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(1u, errors.size());
    // Cutting at " URL: " keeps the full stop before it and leaves the stream's own message, which
    // is expected in the log once.
    EXPECT_EQ(expected.substr(0, expected.find(" URL: ")), errors[0]);
    download->Release();
}

TEST_F(StreamedDownloadTest, AWrongChecksumFailsTheStream)
{
    const TolvaStr url = m_Server->Url("/notes.bundle").c_str();
    // The hash is right, so the digest check cannot be the cause: the bundle load has to reject
    // the bytes. A checksum of zero would turn that check off.
    WebDownloadCached* download = WebDownloadCached::Create(url, m_Hash, 0x12345678);
    download->BlockUntilDone();
    ASSERT_NE(nullptr, download->GetWebStream());
    EXPECT_TRUE(download->GetWebStream()->HasFailed());
    EXPECT_TRUE(download->IsDone());
    EXPECT_NE("", download->GetError());
    EXPECT_FALSE(GetCachingManager().IsVersionCached(url, m_Hash));
    download->Release();
}

TEST_F(StreamedDownloadTest, TextThatIsNoArchiveGetsNoStream)
{
    // The text has no archive signature, so the download is expected to finish without a stream
    // and without a frame step.
    m_Archive = "just some text, no bundle";
    WebDownloadCached* download = WebDownloadCached::Create(m_Server->Url("/notes.txt").c_str(), m_Hash, 0);
    download->BlockUntilDone();
    EXPECT_EQ(nullptr, download->GetWebStream());
    EXPECT_TRUE(download->IsDone());
    download->Release();
}
