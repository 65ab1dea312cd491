#include "Runtime/Network/EditorConnection.h"
#include "Runtime/Network/NetworkTime.h"
#include "Runtime/Network/TestFixtures/TestEditorClient.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <regex>
#include <thread>

namespace
{
std::vector<uint32_t> gEditorConnects;

void RecordEditorConnect(uint32_t peer)
{
    gEditorConnects.push_back(peer);
}

template <typename Condition, typename Step>
bool PollUntil(Condition condition, Step step)
{
    const uint64_t start = GetHighResolutionTicks();
    while (!condition() && MillisecondsSince(start) < 10000)
    {
        step();
        std::this_thread::yield();
    }
    return condition();
}

TEST(PlayerConnectionConfig, FormsOfTheFile)
{
    struct Case
    {
        const char* text;
        bool valid;
        PlayerConnectionConfig::Mode mode;
        uint32_t editorId;
        int debugging;
        bool wait;
        std::vector<std::string> addresses;
    };
    const PlayerConnectionConfig::Mode L = PlayerConnectionConfig::kListen, C = PlayerConnectionConfig::kConnect;
    const Case cases[] = {
        {"listen 1234 1 1", true, L, 1234, 1, true, {}},
        {"listen 4294967295 0 0\n", true, L, 0xFFFFFFFFu, 0, false, {}},
        {"listen 1234 1", false, L, 0xFFFFFFFFu, 0, false, {}},
        // What follows the three values is not read.
        {"listen 1234 1 1 extra", true, L, 1234, 1, true, {}},
        {" listen 1234 1 1", false, L, 0xFFFFFFFFu, 0, false, {}},
        {"connect 127.0.0.1", true, C, 0xFFFFFFFFu, 0, false, {"127.0.0.1"}},
        {"connect 10.0.0.1 192.168.100.200\n", true, C, 0xFFFFFFFFu, 0, false, {"10.0.0.1", "192.168.100.200"}},
        {"connect", false, L, 0xFFFFFFFFu, 0, false, {}},
        // Names are addresses too: they resolve when the player connects.
        {"connect localhost", true, C, 0xFFFFFFFFu, 0, false, {"localhost"}},
        {"connect\tlocalhost\r\n", true, C, 0xFFFFFFFFu, 0, false, {"localhost"}},
        // Longer than a 15-character field: refused, not cut.
        {"connect 192.168.100.2000", false, L, 0xFFFFFFFFu, 0, false, {}},
        {"connect 1.1.1.1 1.1.1.2 1.1.1.3 1.1.1.4 1.1.1.5 1.1.1.6 1.1.1.7 1.1.1.8 1.1.1.9 1.1.1.10", true, C, 0xFFFFFFFFu, 0, false,
         {"1.1.1.1", "1.1.1.2", "1.1.1.3", "1.1.1.4", "1.1.1.5", "1.1.1.6", "1.1.1.7", "1.1.1.8", "1.1.1.9", "1.1.1.10"}},
        // The first ten addresses are taken, the rest not read.
        {"connect 1.1.1.1 1.1.1.2 1.1.1.3 1.1.1.4 1.1.1.5 1.1.1.6 1.1.1.7 1.1.1.8 1.1.1.9 1.1.1.10 1.1.1.11", true, C, 0xFFFFFFFFu,
         0, false, {"1.1.1.1", "1.1.1.2", "1.1.1.3", "1.1.1.4", "1.1.1.5", "1.1.1.6", "1.1.1.7", "1.1.1.8", "1.1.1.9", "1.1.1.10"}},
        {"something else", false, L, 0xFFFFFFFFu, 0, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        PlayerConnectionConfig config;
        EXPECT_EQ(c.valid, ParsePlayerConnectionConfig(c.text, config));
        EXPECT_EQ(c.mode, config.mode);
        EXPECT_EQ(c.editorId, config.editorId);
        EXPECT_EQ(c.debugging, config.debugging);
        EXPECT_EQ(c.wait, config.waitAtStartup);
        EXPECT_EQ(c.addresses, config.editorAddresses);
    }
}

class PlayerConnectionConfigFile : public LogCapture
{
};

TEST_F(PlayerConnectionConfigFile, MalformedFileIsReportedOnlyWhenAsked)
{
    TempDirectory folder;
    TempDirectory::WriteFile(folder.Path("PlayerConnectionConfigFile"), "listen 1234");
    PlayerConnectionConfig config;
    EXPECT_FALSE(ReadPlayerConnectionConfig(folder.Root().c_str(), config, false));
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(ReadPlayerConnectionConfig(folder.Root().c_str(), config));
    EXPECT_EQ(std::vector<std::string>{"PlayerConnection config should be in the format: \"listen <guid> <debugging> "
                                       "<waitonstartup>\" or \"connect <ip>\""},
              Errors());
}

class EditorConnectionTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        gEditorConnects.clear();
        m_Engine.RegisterConnectionHandler(RecordEditorConnect);
    }
    PlayerConnection m_Engine{nullptr};
};

TEST_F(EditorConnectionTest, ListenModeAnnouncesItselfAndTakesAnIdentifiedEditor)
{
    PlayerConnectionConfig config;
    EditorConnection connection(m_Engine, config, 0, "127.0.0.1");
    const int port = connection.GetListenPort();
    EXPECT_GE(port, 55000);
    EXPECT_LE(port, 55511);
    const std::regex announcement("\\[IP\\] 127\\.0\\.0\\.1 \\[Port\\] " + std::to_string(port) +
                                  " \\[Flags\\] 2 \\[Guid\\] " + std::to_string(connection.GetLocalGuid()) +
                                  " \\[EditorId\\] 4294967295 \\[Version\\] 1048832 \\[Id\\] WindowsPlayer\\([^ ]*\\) \\[Debug\\] 0");
    EXPECT_TRUE(std::regex_match(connection.GetAnnouncement().c_str(), announcement)) << connection.GetAnnouncement().c_str();
    TestEditorClient editor;
    ASSERT_TRUE(editor.Connect(uint16_t(port)));
    ASSERT_TRUE(editor.Identify(0xFFFFFFFFu));
    ASSERT_TRUE(PollUntil([&] { return connection.IsConnected(); }, [&] { connection.Poll(); }));
    ASSERT_EQ(1u, gEditorConnects.size());
    EXPECT_TRUE(m_Engine.IsAuthenticated(gEditorConnects[0]));
    EXPECT_EQ(1u, ConsoleLinesContaining("PlayerConnection accepted from [127.0.0.1] handle:0x"));
    // An 8-character name, 10 bytes of data and no prefix: a 26-byte payload.
    connection.SendFile("shot.png", "0123456789", 10);
    std::vector<uint8_t> payload;
    ASSERT_TRUE(editor.ReadMessageOf(kFileTransferMessage, payload));
    const uint8_t expected[26] = {8, 0, 0, 0, 's', 'h', 'o', 't', '.', 'p', 'n', 'g', 10, 0, 0, 0,
                                  '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(std::vector<uint8_t>(expected, expected + 26), payload);
}

TEST_F(EditorConnectionTest, ManyConnectionsAndHostileBytesLeaveThePlayerServing)
{
    PlayerConnectionConfig config;
    config.editorId = 99;
    EditorConnection connection(m_Engine, config, 0, "127.0.0.1");
    // Clients that connect and say nothing, or send garbage, or vanish.
    std::vector<std::unique_ptr<TestEditorClient>> clients;
    for (int i = 0; i < 40; ++i)
    {
        clients.emplace_back(new TestEditorClient);
        ASSERT_TRUE(clients.back()->Connect(connection.GetListenPort()));
        if (i % 3 == 1)
            clients.back()->SendRaw("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
        if (i % 3 == 2)
            clients.back()->Close();
        for (int frame = 0; frame < 3; ++frame)
            connection.Poll();
    }
    EXPECT_LE(connection.GetPeerCount(), 16);
    EXPECT_FALSE(connection.IsConnected());
    clients.clear();
    ASSERT_TRUE(PollUntil([&] { return connection.GetPeerCount() == 0; }, [&] { connection.Poll(); }));
    TestEditorClient editor;
    ASSERT_TRUE(editor.Connect(connection.GetListenPort()));
    ASSERT_TRUE(editor.Identify(99));
    ASSERT_TRUE(PollUntil([&] { return connection.IsConnected(); }, [&] { connection.Poll(); }));
}

// Sixteen connections that never identify themselves take every peer slot: the editor that comes
// next takes the place of the one that waited longest, which is closed, and is served.
TEST_F(EditorConnectionTest, SilentConnectionsMakeRoomForTheEditor)
{
    PlayerConnectionConfig config;
    config.editorId = 42;
    EditorConnection connection(m_Engine, config, 0, "127.0.0.1");
    std::vector<std::unique_ptr<TestEditorClient>> silent;
    for (int i = 0; i < 16; ++i)
    {
        silent.emplace_back(new TestEditorClient);
        ASSERT_TRUE(silent.back()->Connect(connection.GetListenPort()));
        ASSERT_TRUE(PollUntil([&] { return connection.GetPeerCount() == i + 1; }, [&] { connection.Poll(); })) << i;
    }
    TestEditorClient editor;
    ASSERT_TRUE(editor.Connect(connection.GetListenPort()));
    ASSERT_TRUE(editor.Identify(42));
    ASSERT_TRUE(PollUntil([&] { return connection.IsConnected(); }, [&] { connection.Poll(); }));
    EXPECT_EQ(16, connection.GetPeerCount());
    EXPECT_TRUE(silent.front()->WaitForClose()) << "the connection that waited longest made room";
    EXPECT_EQ(1u, ConsoleLinesContaining("PlayerConnection: 16 peers are connected; a further connection takes the place of the one"));
}

TEST_F(EditorConnectionTest, ConnectModeReachesTheEditorOnItsPort)
{
    ServerSocket editorListener;
    ASSERT_TRUE(editorListener.StartListening("127.0.0.1", 0, true));
    PlayerConnectionConfig config;
    ASSERT_TRUE(ParsePlayerConnectionConfig("connect 127.0.0.1", config));
    EditorConnection connection(m_Engine, config, 0, "127.0.0.1", uint16_t(editorListener.GetPort()));
    ASSERT_TRUE(connection.ConnectToEditor());
    EXPECT_EQ(1u, ConsoleLinesContaining("Connecting directly to [127.0.0.1]..."));
    TestEditorClient editor(editorListener.Accept());
    ASSERT_TRUE(editor.Identify(0xFFFFFFFFu));
    ASSERT_TRUE(PollUntil([&] { return connection.IsConnected(); }, [&] { connection.Poll(); }));
    // The editor goes away: the player reconnects by itself, without holding up its frames.
    editor.Close();
    ASSERT_TRUE(PollUntil([&] { return !connection.IsConnected() && !m_Engine.IsConnected(gEditorConnects[0]); },
                          [&] { connection.Poll(); }));
    ASSERT_TRUE(PollUntil([&] { return connection.GetPeerCount() == 1; }, [&] { connection.Poll(); }));
    TestEditorClient again(editorListener.Accept());
    ASSERT_TRUE(again.Identify(0xFFFFFFFFu));
    ASSERT_TRUE(PollUntil([&] { return connection.IsConnected(); }, [&] { connection.Poll(); }));
    EXPECT_EQ(2u, gEditorConnects.size());
    EXPECT_NE(kInvalidSocket, again.GetHandle());
}

TEST_F(EditorConnectionTest, ConnectModeResolvesAnEditorName)
{
    ServerSocket editorListener;
    ASSERT_TRUE(editorListener.StartListening("127.0.0.1", 0, true));
    PlayerConnectionConfig config;
    ASSERT_TRUE(ParsePlayerConnectionConfig("connect localhost", config));
    EditorConnection connection(m_Engine, config, 0, "127.0.0.1", uint16_t(editorListener.GetPort()));
    ASSERT_TRUE(connection.ConnectToEditor());
    EXPECT_EQ(1u, ConsoleLinesContaining("Connecting directly to [localhost]..."));
    TestEditorClient editor(editorListener.Accept());
    ASSERT_TRUE(editor.Identify(0xFFFFFFFFu));
    ASSERT_TRUE(PollUntil([&] { return connection.IsConnected(); }, [&] { connection.Poll(); }));
}

TEST_F(EditorConnectionTest, ConnectModeWithoutAnEditorFails)
{
    uint16_t closedPort = 0;
    {
        ServerSocket probe;
        ASSERT_TRUE(probe.StartListening("127.0.0.1", 0, true));
        closedPort = uint16_t(probe.GetPort());
    }
    PlayerConnectionConfig config;
    ASSERT_TRUE(ParsePlayerConnectionConfig("connect 127.0.0.1 127.0.0.1", config));
    EditorConnection connection(m_Engine, config, 0, "127.0.0.1", closedPort);
    EXPECT_FALSE(connection.ConnectToEditor());
    const std::vector<std::string> errors = Errors();
    EXPECT_EQ(2, std::count(errors.begin(), errors.end(), "Connect failed for direct socket. Ip=127.0.0.1, port=" + std::to_string(closedPort)));
}

// Without the log capture: the connection's own log hooks are installed.
TEST(PlayerConnectionSockets, ForwardsLinesToTheEditorAndSaysGoodbye)
{
    TempDirectory data;
    TempDirectory::WriteFile(data.Path("PlayerConnectionConfigFile"), "listen 1234 1 0");
    ASSERT_TRUE(PlayerConnection::Initialize(data.Root(), false));
    PlayerConnection* connection = PlayerConnection::Get();
    ASSERT_NE(nullptr, connection);
    EditorConnection* editorSide = connection->GetEditorConnection();
    ASSERT_NE(nullptr, editorSide);
    EXPECT_EQ(1, editorSide->GetDebugFlag());
    EXPECT_NE(TolvaStr::npos, editorSide->GetAnnouncement().find("[EditorId] 1234 [Version]"));
    connection->InstallLogHooks(true);
    TestEditorClient editor;
    ASSERT_TRUE(editor.Connect(editorSide->GetListenPort()));
    ASSERT_TRUE(editor.Identify(1234));
    ASSERT_TRUE(PollUntil([&] { return editorSide->IsConnected(); }, [&] { connection->Poll(); }));
    printf_console("a console line %d\n", 7);
    std::vector<uint8_t> payload;
    ASSERT_TRUE(editor.ReadMessageOf(kConsoleLogMessage, payload));
    EXPECT_EQ("a console line 7\n", std::string(payload.begin(), payload.end()));
    LogString("a log message");
    ASSERT_TRUE(editor.ReadMessageOf(kLogMessage, payload));
    EXPECT_EQ("a log message\n\n", std::string(payload.begin(), payload.end()));
    // A line longer than the stack buffer goes whole.
    const std::string longLine(5000, 'q');
    printf_console("%s\n", longLine.c_str());
    do
        ASSERT_TRUE(editor.ReadMessageOf(kConsoleLogMessage, payload));
    while (payload.empty() || payload[0] != 'q');
    EXPECT_EQ(longLine + "\n", std::string(payload.begin(), payload.end()));
    PlayerConnection::Cleanup();
    EXPECT_EQ(nullptr, PlayerConnection::Get());
    ASSERT_TRUE(editor.ReadMessageOf(kPlayerQuitMessage, payload));
    EXPECT_TRUE(payload.empty());
    EXPECT_TRUE(editor.WaitForClose());
}
}
