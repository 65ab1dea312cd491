/*
 * Sends requests to a loopback server and checks how an asset bundle download ends: bytes cached,
 * a cache hit without transfer, or a failed handler. The fixture builds a small archive, serves it
 * at /bundle and uses its MD5 as the version hash, so a test chooses success or failure by the
 * hash, checksum and path it passes. SendWith runs one request to its end and uses up one
 * reference to the handler, so a test that reads the handler afterwards has to retain it first.
 */
#include "Runtime/WebRequest/DownloadHandlerAssetBundle.h"

#include "Runtime/Preload/CachingManager.h"
#include "Runtime/Preload/TestFixtures/TemporaryDataHome.h"
#include "Runtime/Utilities/MD5.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/TestFixtures/ArchiveTestData.h"
#include "Runtime/WebRequest/TestFixtures/WebRequestTestFixture.h"

#include <memory>
#include <string>

namespace
{
// Requests of a small archive's bytes from a loopback server ("/bundle"; any other path answers
// 404 with text), under a temporary cache root.
class BundleRequest : public WebRequest
{
protected:
    void SetUp() override
    {
        WebRequest::SetUp();
        m_DataHome.reset(new TemporaryDataHome());
        // The wait comes after the temporary root is in place and before a request is sent, so
        // indexing does not run alongside the test.
        GetCachingManager().WaitForIndex();
        const std::vector<uint8_t> archive = MakeLegacyArchive({ { "CAB-notes", std::string(3000, 'n') } }, false);
        m_Archive.assign(archive.begin(), archive.end());
        // The hash is taken from the very string the server answers with, so changing the archive
        // above keeps the two in step.
        m_Hash = DigestOf(m_Archive);
        // The lambda reads m_Archive through this whenever a request comes in, so the string must
        // be filled before the server starts and stay unchanged while it runs.
        m_Server.reset(new LoopbackHttpServer([this](const HttpExchange& exchange) {
            return exchange.path == "/bundle" ? Text(m_Archive) : Text("nothing here", 404);
        }));
    }
    // The requests go before the data home: a bundle's archive reader still holds a file of the
    // file system the data home replaces.
    void TearDown() override
    {
        m_Server.reset();
        WebRequest::TearDown();
        m_DataHome.reset();
    }
    // MD5 of the bytes, as the bundles' manifest lists a bundle file's hash.
    static Hash128 DigestOf(const std::string& bytes)
    {
        MD5Context context;
        MD5Init(&context);
        MD5Update(&context, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
        uint8_t digest[16];
        MD5Final(&context, digest);
        return Hash128FromBytes(digest, sizeof(digest));
    }
    // Sends a request with the handler and waits for its end (bounded).
    Request SendWith(DownloadHandlerAssetBundle* handler, const std::string& path = "/bundle")
    {
        // Takes over the reference the caller passes in and gives it back when this method
        // returns. A handler passed straight from Versioned therefore must not be touched by the
        // test afterwards.
        Released<DownloadHandlerAssetBundle> held(handler);
        Request request = NewRequest(m_Server->Url(path));
        request->SetDownloadHandler(handler);
        Released<WebRequestAsyncOperation> operation(request->Begin());
        EXPECT_NE(nullptr, operation);
        // A steady clock keeps the limit independent of changes to the system time. After 60
        // seconds the loop gives up and the check below fails, so a stuck request does not hang
        // the test run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (operation != nullptr && !operation->IsDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(operation != nullptr && operation->IsDone());
        // One manager step on the test's thread after the operation's end, before the caller looks
        // at the results.
        GetWebRequestManager().Update();
        return request;
    }
    DownloadHandlerAssetBundle* Versioned(const Hash128& hash, uint32_t crc = 0) const
    {
        return TOLVA_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(m_Server->Url("/bundle").c_str(), hash, crc);
    }

    std::unique_ptr<TemporaryDataHome> m_DataHome;
    std::unique_ptr<LoopbackHttpServer> m_Server;
    std::string m_Archive;
    Hash128 m_Hash;
};
}

TEST_F(BundleRequest, TheVersionsBytesStreamIntoTheCache)
{
    Released<DownloadHandlerAssetBundle> handler(Versioned(m_Hash));
    // Two references are needed: SendWith releases one, and the Released above releases the other
    // at the end of the test.
    handler->Retain();
    Request request = SendWith(handler.get());
    EXPECT_EQ(TolvaWebRequest::kStateDone, request->GetState());
    EXPECT_EQ(200, request->GetResponseCode());
    EXPECT_EQ(DownloadHandlerAssetBundle::kStateReceived, handler->GetState());
    EXPECT_EQ(m_Archive.size(), handler->GetContentLength());
    EXPECT_EQ(m_Archive.size(), handler->GetBytesReceived());
    EXPECT_FLOAT_EQ(1.0f, handler->GetProgress());
    EXPECT_FALSE(handler->IsDone()) << "only buffer handlers set their done flag";
    // The cache is asked with the same URL and hash the handler was made with.
    EXPECT_TRUE(GetCachingManager().IsVersionCached(m_Server->Url("/bundle").c_str(), m_Hash));
    EXPECT_EQ(std::vector<std::string>(), Errors());
}

TEST_F(BundleRequest, ACachedVersionNeedsNoTransfer)
{
    SendWith(Versioned(m_Hash));
    // An assertion rather than an expectation: the unchanged count further down proves nothing
    // unless the first request really reached the server once.
    ASSERT_EQ(1u, m_Server->Requests().size());

    Released<DownloadHandlerAssetBundle> handler(Versioned(m_Hash));
    handler->Retain();
    Request request = SendWith(handler.get());
    EXPECT_EQ(1u, m_Server->Requests().size()) << "the second request sends nothing";
    EXPECT_EQ(TolvaWebRequest::kStateDone, request->GetState());
    // Prepare's answer of 1 for a cached version does not surface as the request's error, and the
    // response code stays 0 because no response was received.
    EXPECT_EQ(kWebErrorOK, request->GetError());
    EXPECT_EQ(0, request->GetResponseCode());
    EXPECT_EQ(DownloadHandlerAssetBundle::kStateReceived, handler->GetState());
    EXPECT_FLOAT_EQ(1.0f, handler->GetProgress());
    EXPECT_EQ(std::vector<std::string>(), Errors());
}

TEST_F(BundleRequest, BytesThatFailTheChecksCacheNothingAndEndTheHandler)
{
    // The digest of unrelated text: a well-formed version hash that the served archive does not
    // match.
    Hash128 otherHash = DigestOf("another bundle file");
    struct Case
    {
        const char* name;
        bool versioned;
        bool wrongHash;
        uint32_t crc;
        const char* path;
        // Bytes refused after the transfer leave this at kWebErrorOK, and the failure shows in the
        // handler's state. Without a version hash Prepare itself refuses, so there the request
        // carries the error.
        WebRequestError requestError;           // of the request as a whole
        size_t errorCount;                      // the bundle load logs its own failures first
        const char* logged;                     // the start of the last error logged
    };
    // Each row breaks one condition. The checksum row passes the right hash, so its bytes get as
    // far as the bundle load, which logs an error before the handler logs its own: two in total.
    // The 404 row also passes the right hash, but the text "nothing here" has another digest.
    const Case cases[] = {
        { "another version's hash", true, true, 0, "/bundle", kWebErrorOK, 1,
          "Error while downloading Asset Bundle: The AssetBundle downloaded from '" },
        { "a checksum that does not match", true, false, 0x12345678u, "/bundle", kWebErrorOK, 2,
          "Error while downloading Asset Bundle: CRC Mismatch. Provided 12345678" },
        { "a 404's text", true, false, 0, "/missing", kWebErrorOK, 1,
          "Error while downloading Asset Bundle: The AssetBundle downloaded from '" },
        { "no version hash", false, false, 0, "/bundle", kWebErrorUnknown, 1,
          "Error while downloading Asset Bundle: the AssetBundle at '" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log and the server's request list grow from row to row, so both are compared with
        // their size before this row.
        const size_t loggedBefore = Errors().size();
        const std::string url = m_Server->Url(c.path);
        const size_t asked = m_Server->Requests().size();
        Released<DownloadHandlerAssetBundle> handler(
            c.versioned ? TOLVA_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(url.c_str(), c.wrongHash ? otherHash : m_Hash, c.crc)
                        : TOLVA_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(url.c_str(), c.crc));
        handler->Retain();
        Request request = SendWith(handler.get(), c.path);
        EXPECT_EQ(c.requestError, request->GetError());
        EXPECT_EQ(DownloadHandlerAssetBundle::kStateFailed, handler->GetState());
        // Asking for the bundle comes before the errors are read, so the expected count also
        // covers whatever this call logs.
        EXPECT_EQ(nullptr, handler->GetAssetBundle());
        EXPECT_EQ(DownloadHandlerAssetBundle::kStateFailed, handler->GetState()) << "failure is final";
        EXPECT_FALSE(GetCachingManager().IsVersionCached(url.c_str(), c.wrongHash ? otherHash : m_Hash));
        // A row without a version hash must leave the count as it was: the request ends before
        // anything is sent.
        EXPECT_EQ(c.versioned ? asked + 1 : asked, m_Server->Requests().size());
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(loggedBefore + c.errorCount, errors.size());
        // Position 0 means the message starts with the expected text; the rest, such as the
        // server's URL, varies from run to run.
        EXPECT_EQ(0u, errors.back().find(c.logged)) << errors.back();
    }
}
