#include "Runtime/Transport/QNETManager.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <string>

namespace
{
std::atomic<QNETTime> gBroadcastNow{1000};
QNETTime BroadcastClock() { return gBroadcastNow.load(); }

// An announcer and a listener of one hand-driven transport; the announcement goes to 127.0.0.1
// in place of the machine's broadcast addresses.
class BroadcastTest : public LogCapture
{
protected:
    BroadcastTest() : m_Manager(Config(), &BroadcastClock), m_Topology(Channels(), 2)
    {
        m_Manager.SetBroadcastAddresses({htonl(INADDR_LOOPBACK)});
        m_Announcer = m_Manager.AddHost(&m_Topology, 0, "127.0.0.1", 0, 0);
        m_Listener = m_Manager.AddHost(&m_Topology, 0, "127.0.0.1", 0, 0);
        Cycle(3);
    }
    static GlobalConfig Config()
    {
        GlobalConfig config;
        config.m_ReactorModel = 2;
        config.m_MaxPacketSize = 200;
        return config;
    }
    static ConnectionConfig Channels()
    {
        ConnectionConfig config;
        config.AddChannel(kReliable);
        config.m_PacketSize = 200;
        return config;
    }
    // Cycles; the receive calls apply the reactor's notifications and the events are counted.
    int Cycle(int cycles)
    {
        int broadcasts = 0;
        for (int i = 0; i < cycles; ++i)
        {
            gBroadcastNow += 10;
            m_Manager.RunReactorCycle(gBroadcastNow);
            char buffer[256];
            broadcasts += m_Manager.Receive(buffer, sizeof(buffer)).type == kBroadcastEvent;
        }
        return broadcasts;
    }

    QNETManager  m_Manager;
    HostTopology m_Topology;
    int          m_Announcer = -1, m_Listener = -1;
};

TEST_F(BroadcastTest, OnlyAListenerWithTheSameCredentialsHearsTheAnnouncement)
{
    struct Case { int key, version, subversion; bool heard; };
    const Case cases[] = {{7, 1, 2, true}, {7, 9, 2, false}, {8, 1, 2, false}, {7, 1, 3, false}};
    const std::string message = "game at the table";
    for (const Case& c : cases)
    {
        uint8_t error = kOk;
        ASSERT_TRUE(m_Manager.SetBroadcastCredentials(m_Listener, c.key, c.version, c.subversion, error));
        // Stopping and starting again reuses the record.
        ASSERT_TRUE(m_Manager.StartBroadcastDiscovery(m_Announcer, m_Manager.GetHostPort(m_Listener), 7, 1, 2,
                                                      message.data(), int(message.size()), 1000, error));
        EXPECT_TRUE(m_Manager.IsBroadcastDiscoveryRunning());
        const int heard = Cycle(5);
        EXPECT_EQ(c.heard ? 1 : 0, heard) << c.key << " " << c.version << " " << c.subversion;
        m_Manager.StopBroadcastDiscovery();
        Cycle(1);
        EXPECT_FALSE(m_Manager.IsBroadcastDiscoveryRunning());
    }
    EXPECT_EQ(3u, ConsoleLinesContaining("incoming broadcast packet has wrong credentials"));
}

TEST_F(BroadcastTest, TheEventCarriesTheMessageAndTheAnnouncedPort)
{
    uint8_t error = kOk;
    char buffer[64];
    EXPECT_EQ(0, m_Manager.GetBroadcastConnectionMessage(m_Listener, buffer, sizeof(buffer), error));
    EXPECT_EQ(kWrongOperation, error);
    EXPECT_EQ(1u, ConsoleLinesContaining("No diecovery message received"));

    m_Manager.SetBroadcastCredentials(m_Listener, 70000, 3, 4, error);
    const std::string message = "lobby 4";
    ASSERT_TRUE(m_Manager.StartBroadcastDiscovery(m_Announcer, m_Manager.GetHostPort(m_Listener), 70000, 3, 4,
                                                  message.data(), int(message.size()), 500, error));
    QNETManagerEvent event;
    for (int i = 0; i < 20 && event.type != kBroadcastEvent; ++i)
    {
        gBroadcastNow += 10;
        m_Manager.RunReactorCycle(gBroadcastNow);
        event = m_Manager.ReceiveFromHost(m_Listener, buffer, sizeof(buffer));
    }
    ASSERT_EQ(kBroadcastEvent, event.type);
    EXPECT_EQ(0, event.connectionId);
    char address[256];
    int port = 0;
    ASSERT_TRUE(m_Manager.GetBroadcastConnectionInfo(m_Listener, address, sizeof(address), port, error));
    EXPECT_STREQ("127.0.0.1", address);
    // The announcer's host port, not the broadcasting socket's.
    EXPECT_EQ(int(m_Manager.GetHostPort(m_Announcer)), port);
    EXPECT_EQ(int(message.size()), m_Manager.GetBroadcastConnectionMessage(m_Listener, buffer, 6, error));
    EXPECT_EQ(kMessageTooLong, error);
    ASSERT_EQ(int(message.size()), m_Manager.GetBroadcastConnectionMessage(m_Listener, buffer, sizeof(buffer), error));
    EXPECT_EQ(kOk, error);
    EXPECT_EQ(message, std::string(buffer, message.size()));
    // Kept until the next receive call on the host.
    m_Manager.ReceiveFromHost(m_Listener, buffer, sizeof(buffer));
    EXPECT_EQ(0, m_Manager.GetBroadcastConnectionMessage(m_Listener, buffer, sizeof(buffer), error));
    EXPECT_EQ(kWrongOperation, error);
}

TEST_F(BroadcastTest, StartRefusesBadParameters)
{
    const std::string longest(200 - 49, 'm'), tooLong(200 - 48, 'm');
    struct Case { int host, port, key; const std::string* message; uint8_t error; const char* log; };
    const Case cases[] = {
        {0, 65535, 1, &longest, kWrongOperation, "check parameters, all parameters should be > 0"},
        {0, 0, 1, &longest, kWrongOperation, "check parameters, all parameters should be > 0"},
        {0, 9000, -1, &longest, kWrongOperation, "check parameters, all parameters should be > 0"},
        {5, 9000, 1, &longest, kWrongHost, "host id out of bound id {5}"},
        {0, 9000, 1, &tooLong, kMessageTooLong, "Broadcast message is too long to be sent"},
        {0, 9000, 1, &longest, kOk, nullptr},
        {0, 9000, 1, &longest, kWrongOperation, "Broadcast discovery has been already running"},
    };
    for (const Case& c : cases)
    {
        uint8_t error = kOk;
        EXPECT_EQ(c.error == kOk, m_Manager.StartBroadcastDiscovery(c.host, c.port, c.key, 1, 1, c.message->data(),
                                                                   int(c.message->size()), 100, error));
        EXPECT_EQ(c.error, error) << c.port << " " << c.message->size();
        if (c.log != nullptr)
        {
            EXPECT_LE(1u, ConsoleLinesContaining(c.log)) << c.log;
        }
    }
    m_Manager.SetBroadcastAddresses({});
    m_Manager.StopBroadcastDiscovery();
    Cycle(1);
    uint8_t error = kOk;
    EXPECT_FALSE(m_Manager.StartBroadcastDiscovery(0, 9000, 1, 1, 1, longest.data(), int(longest.size()), 100, error));
    EXPECT_EQ(kWrongOperation, error);
    EXPECT_EQ(1u, ConsoleLinesContaining("By some reason host doesn't have broadcast addreses"));
}
} // namespace
