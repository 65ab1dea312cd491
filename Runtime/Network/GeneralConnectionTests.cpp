/*
 * Tests GeneralConnection over real loopback sockets, with a TestEditorClient as the far end of
 * each peer. The fixture's AddPeer registers the accepted socket and returns the client; a test
 * then sends raw or framed data and calls PollUntil, since messages are dispatched only inside
 * Poll. Two recording handlers on m_Engine store what arrives in globals that SetUp clears.
 * Warnings are read back through the LogCapture base, so a test can check both that a peer was
 * dropped and why.
 */
#include "Runtime/Network/GeneralConnection.h"
#include "Runtime/Network/NetworkTime.h"
#include "Runtime/Network/TestFixtures/LoopbackPair.h"
#include "Runtime/Network/TestFixtures/TestEditorClient.h"

#include "Runtime/Logging/LogCapture.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
const uint32_t kEditorId = 1234;

// Owns a copy of the payload, as the pointer given to a handler is good only during the call.
struct Received
{
    uint32_t peer;
    size_t size;
    std::vector<uint8_t> bytes;
};

std::vector<Received> gReceived;
std::vector<uint32_t> gConnected;

// For an empty message the data may be null; the range from null to null plus 0 then gives an
// empty vector.
void RecordMessage(const void* data, size_t size, uint32_t peer)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    gReceived.push_back({peer, size, std::vector<uint8_t>(bytes, bytes + size)});
}

void RecordConnect(uint32_t peer)
{
    gConnected.push_back(peer);
}

class GeneralConnectionTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        gReceived.clear();
        gConnected.clear();
        // Messages with id 77 are recorded; the tests use other ids, such as 88 and 90, for what
        // the player sends.
        m_Engine.RegisterMessageHandler(77, RecordMessage);
        m_Engine.RegisterConnectionHandler(RecordConnect);
    }

    // A loopback peer registered under the id; the client end is the test's editor.
    TestEditorClient& AddPeer(uint32_t id)
    {
        LoopbackPair pair;
    EXPECT_TRUE(pair.IsConnected());
        m_Connection.RegisterConnection(id, pair.TakeAccepted());
        // Held by unique_ptr so that the returned reference stays valid when a later AddPeer makes
        // the vector grow.
        m_Editors.emplace_back(new TestEditorClient(pair.client));
        // The client object has this socket now; clearing the handle keeps the pair from holding
        // it as well.
        pair.client = kInvalidSocket;
        return *m_Editors.back();
    }

    // Polls until the condition holds or 10 s passed.
    template <typename Condition>
    bool PollUntil(Condition condition)
    {
        // The time limit turns a message that does not arrive into a failed test instead of a
        // hang. The condition is tested before the first poll, so one that already holds causes no
        // poll.
        const uint64_t start = GetHighResolutionTicks();
        while (!condition() && MillisecondsSince(start) < 10000)
        {
            m_Connection.Poll();
            std::this_thread::yield();
        }
        return condition();
    }

    size_t WarningsContaining(const char* text)
    {
        // Other threads can log while the test is counting, hence the lock.
        std::lock_guard<std::mutex> lock(s_Mutex);
        size_t count = 0;
        for (const Callback& callback : s_Callbacks)
            if (callback.type == LogType_Warning && callback.message.find(text) != TolvaStr::npos)
                ++count;
        return count;
    }

    // Must stay declared before m_Connection: members are destroyed in reverse order, and the
    // connection's destructor still calls the engine.
    PlayerConnection m_Engine{nullptr};
    GeneralConnection m_Connection{m_Engine, kEditorId};
    std::vector<std::unique_ptr<TestEditorClient>> m_Editors;
};

TEST_F(GeneralConnectionTest, APeerIsThePlayersOnlyOnceItSentTheEditorId)
{
    TestEditorClient& editor = AddPeer(5);
    // A registered peer counts at once, while IsConnected waits for its identification.
    EXPECT_EQ(1, m_Connection.GetPeerCount());
    EXPECT_FALSE(m_Connection.IsConnected());
    ASSERT_TRUE(editor.Identify(kEditorId));
    ASSERT_TRUE(PollUntil([&] { return m_Engine.IsConnected(5); }));
    EXPECT_TRUE(m_Engine.IsAuthenticated(5));
    EXPECT_EQ(std::vector<uint32_t>{5}, gConnected);
    // A 0-byte payload is 8 bytes on the wire and reaches its handler with size 0.
    ASSERT_TRUE(editor.SendMessage(77, nullptr, 0));
    ASSERT_TRUE(editor.SendMessage(77, "abc", 3));
    ASSERT_TRUE(PollUntil([&] { return gReceived.size() == 2; }));
    EXPECT_EQ(0u, gReceived[0].size);
    EXPECT_EQ(5u, gReceived[0].peer);
    EXPECT_EQ((std::vector<uint8_t>{'a', 'b', 'c'}), gReceived[1].bytes);
    m_Connection.SendMessage(5, 88, "xy", 2);
    uint16_t id = 0;
    std::vector<uint8_t> payload;
    ASSERT_TRUE(editor.ReadMessage(id, payload));
    EXPECT_EQ(88, id);
    EXPECT_EQ((std::vector<uint8_t>{'x', 'y'}), payload);
}

TEST_F(GeneralConnectionTest, PeersThatBreakTheRulesAreDropped)
{
    struct Case
    {
        const char* what;
        uint16_t magic;
        uint16_t messageID;
        uint32_t size;
        bool identifyFirst;
        const char* warning;
    };
    // This is 1235, and its bytes serve as the payload in each case, so the second row sends a
    // well-formed but wrong editor id.
    const uint32_t wrongId = kEditorId + 1;
    // The first three rows fail at identification. The last two identify first, so that the header
    // checks are seen to drop an accepted peer too.
    const Case cases[] = {
        {"a message before the editor id", 0x4E8F, 77, 4, false, "did not identify itself"},
        {"a wrong editor id", 0x4E8F, 1, 4, false, "did not identify itself"},
        {"an editor id of two bytes", 0x4E8F, 1, 2, false, "did not identify itself"},
        {"a wrong magic", 0x1234, 77, 4, true, "without the message magic"},
        {"a payload over 8 MB", 0x4E8F, 77, 8 * 1024 * 1024 + 1, true, "over the limit of 8388608"},
    };
    uint32_t peer = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestEditorClient& editor = AddPeer(++peer);
        if (c.identifyFirst)
        {
            ASSERT_TRUE(editor.Identify(kEditorId));
            ASSERT_TRUE(PollUntil([&] { return m_Engine.IsConnected(peer); }));
        }
        // Several rows expect the same warning text, so the test compares with the count before
        // the case instead of with 1.
        const size_t warnings = WarningsContaining(c.warning);
        // Only the header and the first 4 payload bytes go out: a limit breach is seen in the header.
        uint8_t header[12];
        std::memcpy(header, &c.magic, 2);
        std::memcpy(header + 2, &c.messageID, 2);
        std::memcpy(header + 4, &c.size, 4);
        std::memcpy(header + 8, &wrongId, 4);
        // The sizes 4, 4, 2, 4 and 8,388,609 put 12, 12, 10, 12 and 12 bytes on the wire.
        ASSERT_TRUE(editor.SendRaw(header, 8 + std::min<uint32_t>(c.size, 4)));
        ASSERT_TRUE(PollUntil([&] { return m_Connection.GetPeerCount() == 0; }));
        EXPECT_FALSE(m_Engine.IsConnected(peer));
        EXPECT_EQ(warnings + 1, WarningsContaining(c.warning));
        EXPECT_TRUE(editor.WaitForClose());
    }
    EXPECT_TRUE(gReceived.empty());
}

TEST_F(GeneralConnectionTest, AMessageCutShortByTheCloseRemovesThePeer)
{
    TestEditorClient& editor = AddPeer(3);
    ASSERT_TRUE(editor.Identify(kEditorId));
    ASSERT_TRUE(PollUntil([&] { return m_Engine.IsConnected(3); }));
    // The magic 0x4E8F with its low byte first, id 77 and a payload size of 100. Only 10 payload
    // bytes follow, so the close leaves the message 90 bytes short.
    const uint8_t header[8] = {0x8F, 0x4E, 77, 0, 100, 0, 0, 0};
    ASSERT_TRUE(editor.SendRaw(header, 8));
    ASSERT_TRUE(editor.SendRaw("only ten..", 10));
    editor.Close();
    ASSERT_TRUE(PollUntil([&] { return m_Connection.GetPeerCount() == 0; }));
    EXPECT_FALSE(m_Engine.IsConnected(3));
    EXPECT_EQ(1u, WarningsContaining("peer 3 closed in the middle of a message"));
    EXPECT_TRUE(gReceived.empty());
}

TEST_F(GeneralConnectionTest, APayloadThatWrapsInTheQueueArrivesWhole)
{
    TestEditorClient& editor = AddPeer(4);
    ASSERT_TRUE(editor.Identify(kEditorId));
    ASSERT_TRUE(PollUntil([&] { return m_Engine.IsConnected(4); }));
    // 3,000 bytes cannot lie in the queue's first 1,024-byte block.
    std::vector<uint8_t> bytes(3000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    ASSERT_TRUE(editor.SendMessage(77, bytes.data(), uint32_t(bytes.size())));
    // A second message shows that exactly 3,000 bytes were consumed: one byte more or less and the
    // next header would fail the magic check.
    ASSERT_TRUE(editor.SendMessage(77, "z", 1));
    ASSERT_TRUE(PollUntil([&] { return gReceived.size() == 2; }));
    EXPECT_EQ(bytes, gReceived[0].bytes);
    EXPECT_EQ(std::vector<uint8_t>{'z'}, gReceived[1].bytes);
}

// Each thread fills its payloads with one letter, so a payload holding both letters would mean
// that two messages were interleaved. All 400 messages take 400 * 5,008 = 2,003,200 bytes, which
// fits the 8 MB send queue even if the editor reads slowly, so no send is refused for lack of
// room.
TEST_F(GeneralConnectionTest, MessagesFromTwoThreadsArriveWhole)
{
    TestEditorClient& editor = AddPeer(6);
    ASSERT_TRUE(editor.Identify(kEditorId));
    ASSERT_TRUE(PollUntil([&] { return m_Engine.IsConnected(6); }));
    const int kMessages = 200;
    auto sender = [&](uint8_t fill) {
        const std::vector<uint8_t> payload(5000, fill);
        for (int i = 0; i < kMessages; ++i)
            m_Connection.SendMessage(6, 90, payload.data(), payload.size());
    };
    std::thread a(sender, uint8_t('a')), b(sender, uint8_t('b'));
    int counts[2] = {};
    for (int i = 0; i < 2 * kMessages; ++i)
    {
        uint16_t id = 0;
        std::vector<uint8_t> payload;
        // No Poll is called in this loop: queued bytes leave without it.
        ASSERT_TRUE(editor.ReadMessage(id, payload));
        ASSERT_EQ(90, id);
        ASSERT_EQ(5000u, payload.size());
        ASSERT_TRUE(std::all_of(payload.begin(), payload.end(), [&](uint8_t c) { return c == payload[0]; }));
        // The letters a and b map to the indexes 0 and 1.
        ++counts[payload[0] - 'a'];
    }
    a.join();
    b.join();
    EXPECT_EQ(kMessages, counts[0]);
    EXPECT_EQ(kMessages, counts[1]);
}

TEST_F(GeneralConnectionTest, SendingToNoPeerDoesNothingAndAnIdInUseReplacesItsPeer)
{
    // Id 0 means every identified peer and id 9 is unknown; Targets is empty for both, so the
    // calls return without an error.
    m_Connection.SendMessage(0, 90, "x", 1);
    m_Connection.SendMessage(9, 90, "x", 1);
    EXPECT_TRUE(Errors().empty());
    TestEditorClient& first = AddPeer(7);
    ASSERT_TRUE(first.Identify(kEditorId));
    ASSERT_TRUE(PollUntil([&] { return m_Engine.IsConnected(7); }));
    TestEditorClient& second = AddPeer(7);
    // Holds without a poll, because RegisterConnection disconnects the old peer before it adds the
    // new one.
    EXPECT_FALSE(m_Engine.IsConnected(7));
    EXPECT_TRUE(first.WaitForClose());
    ASSERT_TRUE(second.Identify(kEditorId));
    ASSERT_TRUE(PollUntil([&] { return m_Engine.IsConnected(7); }));
    // The connection handler ran once for each of the two peers that used the id.
    EXPECT_EQ((std::vector<uint32_t>{7, 7}), gConnected);
    EXPECT_EQ(1, m_Connection.GetPeerCount());
}

TEST_F(GeneralConnectionTest, APeerThatDoesNotIdentifyItselfInTimeIsDropped)
{
    // The limit is 50 ms here instead of the default 10 seconds, to keep the test short.
    GeneralConnection quick(m_Engine, kEditorId, 0.05);
    LoopbackPair pair;
    EXPECT_TRUE(pair.IsConnected());
    quick.RegisterConnection(8, pair.TakeAccepted());
    TestEditorClient silent(pair.client);
    pair.client = kInvalidSocket;
    // PollUntil polls m_Connection, so this test needs its own loop around the local object.
    const uint64_t start = GetHighResolutionTicks();
    while (quick.GetPeerCount() != 0 && MillisecondsSince(start) < 10000)
        quick.Poll();
    EXPECT_EQ(0, quick.GetPeerCount());
    EXPECT_EQ(1u, WarningsContaining("peer 8 did not identify itself in time"));
    EXPECT_TRUE(silent.WaitForClose());
}

TEST_F(GeneralConnectionTest, ALocalGuidIsDrawnAndAnIPIsKnown)
{
    EXPECT_NE(0u, m_Connection.GetLocalGuid());
    EXPECT_FALSE(m_Connection.GetLocalIP().empty());
    EXPECT_NE("127.0.0.1", m_Connection.GetLocalIP());
}
}
