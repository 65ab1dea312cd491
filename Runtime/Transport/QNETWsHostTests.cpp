/*
 * Tests the web-socket host through QNETManager, with real loopback sockets and a client that
 * builds its own bytes. One thread plays both sides: PumpUntil and NextEvent move the test clock,
 * run a reactor cycle and then look at the client's socket or the host's events. Nothing happens
 * on the host between those calls, so each test must pump after a client acts. The client never
 * answers pings, so a long wait without data from it ends in a time-out.
 */
#include "Runtime/Transport/QNETManager.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <string>
#include <vector>

namespace
{
// The manager takes its clock as a plain function, so the time is kept in a global. It only moves
// forward, and tests run in one process continue from each other's time.
std::atomic<QNETTime> gWsNow{5000};
QNETTime WsClock() { return gWsNow.load(); }

// A web-socket client written byte by byte: the opening handshake and masked frames.
class RawWsClient
{
public:
    explicit RawWsClient(uint16_t port) : m_Socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Connecting while the socket still blocks gives a definite result. The kernel completes
        // it from the listening socket's backlog, so the host need not run a cycle first. Reads
        // after this must not block, as the same thread drives the host.
        m_Connected = ::connect(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::fcntl(m_Socket, F_SETFL, ::fcntl(m_Socket, F_GETFL) | O_NONBLOCK);
    }
    ~RawWsClient() { ::close(m_Socket); }

    void SendHandshake(const std::string& origin)
    {
        // The key is fixed, so the accept value in the server's answer is fixed too and can be
        // compared as text.
        std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                              "Sec-WebSocket-Protocol: tolvagame\r\n";
        // An empty origin leaves the header out, as a client that is not a browser does.
        if (!origin.empty())
            request += "Origin: " + origin + "\r\n";
        Write(request + "\r\n");
    }
    // A final binary frame, masked as a client must.
    void SendBinary(const std::vector<uint8_t>& payload)
    {
        const uint8_t mask[4] = {0x37, 0xFA, 0x21, 0x3D};
        // 0x82 marks a final binary frame; the second byte holds the mask bit and a 7-bit length,
        // so this form carries at most 125 bytes. The payload 02 41 42 goes out as 82 83, the mask
        // 37 FA 21 3D, then 35 BB 63.
        std::string frame = {char(0x82), char(0x80 | payload.size())};
        frame.append(reinterpret_cast<const char*>(mask), 4);
        for (size_t i = 0; i < payload.size(); ++i)
            frame += char(payload[i] ^ mask[i % 4]);
        Write(frame);
    }
    // Everything that arrived so far; closed tells whether the server closed the stream.
    std::string Read(bool& closed)
    {
        std::string all;
        closed = false;
        char buffer[4096];
        for (;;)
        {
            const ssize_t got = ::recv(m_Socket, buffer, sizeof(buffer), 0);
            if (got > 0)
                all.append(buffer, size_t(got));
            else
            {
                // Zero bytes mean an orderly close by the server. A negative result, mostly that
                // nothing is waiting, leaves closed false.
                closed = got == 0;
                return all;
            }
        }
    }
    bool IsConnected() const { return m_Connected; }

private:
    // MSG_NOSIGNAL turns a write to a closed stream into a failed assertion instead of a SIGPIPE
    // that would end the test program.
    void Write(const std::string& bytes) { ASSERT_EQ(ssize_t(bytes.size()), ::send(m_Socket, bytes.data(), bytes.size(), MSG_NOSIGNAL)); }
    int  m_Socket;
    bool m_Connected;
};

class WsHostTest : public LogCapture
{
protected:
    WsHostTest() : m_Manager(HandDriven(), &WsClock) {}

    static GlobalConfig HandDriven()
    {
        GlobalConfig config;
        config.m_ReactorModel = 2;
        // Small enough that a 110-byte message is too long for the host yet still fits the
        // client's short frame length.
        config.m_MaxPacketSize = 100;
        return config;
    }
    int AddWsHost(uint16_t connections)
    {
        ConnectionConfig config;
        config.AddChannel(kReliable);
        m_Topology = HostTopology(config, connections);
        // Port 0 takes any free port, so tests do not collide; they read the real one with
        // GetHostPort.
        return m_Manager.AddWsHost(&m_Topology, "127.0.0.1", 0);
    }
    // Hand-driven cycles (the clock moving 10 ms each) until the client has read text holding
    // the wanted part, or the attempts run out.
    std::string PumpUntil(RawWsClient& client, const std::string& wanted, bool& closed)
    {
        std::string all;
        closed = false;
        // At most 400 cycles, which is 4000 ms on the test clock but about 0.4 s of sleeping. That
        // is more than the 2000 ms disconnect time-out, so a silent client can be closed during
        // one call. The search covers all text so far, so an answer split over several reads is
        // found.
        for (int i = 0; i < 400 && all.find(wanted) == std::string::npos && !closed; ++i)
        {
            gWsNow += 10;
            m_Manager.RunReactorCycle(gWsNow);
            all += client.Read(closed);
            if (all.find(wanted) == std::string::npos && !closed)
                ::usleep(1000);
        }
        return all;
    }
    // Returns the first event to appear, or a default one after 400 cycles, leaving data unchanged
    // then. Events other than data make data empty. The 256-byte buffer is larger than any message
    // the host accepts.
    QNETManagerEvent NextEvent(std::string& data)
    {
        char buffer[256];
        for (int i = 0; i < 400; ++i)
        {
            gWsNow += 10;
            m_Manager.RunReactorCycle(gWsNow);
            const QNETManagerEvent event = m_Manager.ReceiveFromHost(kWebSocketHostId, buffer, sizeof(buffer));
            if (event.type != kNothing)
            {
                data.assign(buffer, event.type == kDataEvent ? event.receivedSize : 0);
                return event;
            }
            ::usleep(1000);
        }
        return QNETManagerEvent();
    }

    HostTopology m_Topology{ConnectionConfig(), 1};
    QNETManager  m_Manager;
};

TEST_F(WsHostTest, BinaryFramesCarryTheChannelByteBothWays)
{
    ASSERT_EQ(kWebSocketHostId, AddWsHost(4));
    // The manager holds one web-socket host at a time; a second is refused with -1 and logged.
    EXPECT_EQ(-1, AddWsHost(4));
    EXPECT_EQ(1u, ConsoleLinesContaining("web socket server has been already existed"));
    RawWsClient client(m_Manager.GetHostPort(kWebSocketHostId));
    ASSERT_TRUE(client.IsConnected());
    client.SendHandshake("");
    bool closed = false;
    // The accept key of the key above, as the web-socket standard works it.
    const std::string answer = PumpUntil(client, "\r\n\r\n", closed);
    EXPECT_EQ(0u, answer.find("HTTP/1.1 101"));
    EXPECT_NE(std::string::npos, answer.find("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));

    std::string data;
    const QNETManagerEvent connected = NextEvent(data);
    ASSERT_EQ(kConnectEvent, connected.type);
    EXPECT_EQ(1, connected.connectionId);
    client.SendBinary({0x02, 0x41, 0x42});
    const QNETManagerEvent message = NextEvent(data);
    ASSERT_EQ(kDataEvent, message.type);
    EXPECT_EQ(2, message.channelId);
    EXPECT_EQ(2, message.receivedSize);
    EXPECT_EQ("AB", data);

    uint8_t error = kOk;
    ASSERT_TRUE(m_Manager.Send(kWebSocketHostId, 1, 5, "xyz", 3, error));
    const std::string frame = PumpUntil(client, "xyz", closed);
    // Only the last six bytes are compared, since the handshake's end or a ping may come before
    // them. The server's frame is unmasked, and its length 4 counts the channel byte 5 and the
    // three letters.
    EXPECT_EQ(std::string("\x82\x04\x05xyz", 6), frame.substr(frame.size() >= 6 ? frame.size() - 6 : 0));

    // An empty message and one longer than the transport's packets are dropped, logged.
    client.SendBinary({0x03});
    client.SendBinary(std::vector<uint8_t>(110, 0x07));
    client.SendBinary({0x01, 0x5A});
    // The third message arriving as the next event shows that the two dropped ones left no event
    // and did not end the connection.
    const QNETManagerEvent after = NextEvent(data);
    ASSERT_EQ(kDataEvent, after.type);
    EXPECT_EQ("Z", data);
    EXPECT_EQ(1u, ConsoleLinesContaining("dropped: no payload"));
    EXPECT_EQ(1u, ConsoleLinesContaining("dropped: longer than the maximum packet size"));

    ASSERT_TRUE(m_Manager.Disconnect(kWebSocketHostId, 1, error));
    EXPECT_EQ(kDisconnectEvent, NextEvent(data).type);
    // The text is never sent, so the call runs until the server closes the stream or the cycles
    // run out.
    PumpUntil(client, "never sent", closed);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(m_Manager.RemoveHost(kWebSocketHostId));
    EXPECT_FALSE(m_Manager.RemoveHost(kWebSocketHostId));
}

TEST_F(WsHostTest, PagesFromElsewhereAreRefused)
{
    ASSERT_EQ(kWebSocketHostId, AddWsHost(4));
    const uint16_t port = m_Manager.GetHostPort(kWebSocketHostId);
    struct Case { const char* origin; bool accepted; };
    const Case cases[] = {
        {"http://localhost:8080", true}, {"http://127.0.0.1", true}, {"https://[::1]:3000", true},
        {"http://evil.example", false}, {"http://localhost.evil.example", false}, {"http://127.0.0.1.evil.example", false},
    };
    // No event is received in this loop, so the ids of accepted clients are not given back. The
    // three accepted cases fit in the host's four connections.
    for (const Case& c : cases)
    {
        RawWsClient client(port);
        client.SendHandshake(c.origin);
        bool closed = false;
        const std::string answer = PumpUntil(client, "\r\n\r\n", closed);
        EXPECT_EQ(c.accepted, answer.find("HTTP/1.1 101") == 0) << c.origin;
        if (!c.accepted)
        {
            const std::string refusal = std::string("origin {") + c.origin + "} refused";
            EXPECT_EQ(1u, ConsoleLinesContaining(refusal.c_str())) << c.origin;
        }
    }
}

TEST_F(WsHostTest, EveryIdOfTheRingServesAndComesBack)
{
    ASSERT_EQ(kWebSocketHostId, AddWsHost(4));
    const uint16_t port = m_Manager.GetHostPort(kWebSocketHostId);
    std::vector<std::unique_ptr<RawWsClient>> clients;
    std::vector<int> ids;
    std::string data;
    bool closed = false;
    for (int i = 0; i < 4; ++i)
    {
        clients.push_back(std::make_unique<RawWsClient>(port));
        clients.back()->SendHandshake("");
        PumpUntil(*clients.back(), "\r\n\r\n", closed);
        // Waiting for each connect event before the next client starts makes the order of the ids
        // certain.
        const QNETManagerEvent event = NextEvent(data);
        ASSERT_EQ(kConnectEvent, event.type);
        ids.push_back(event.connectionId);
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), ids);
    // A fifth is closed at once.
    RawWsClient fifth(port);
    fifth.SendHandshake("");
    // The handshake itself succeeds; with no id left, the host then closes the session without
    // queuing an event. The next event below is therefore the second client's disconnect.
    PumpUntil(fifth, "never sent", closed);
    EXPECT_TRUE(closed);
    // When the second leaves, its id serves the next client.
    clients[1].reset();
    const QNETManagerEvent left = NextEvent(data);
    ASSERT_EQ(kDisconnectEvent, left.type);
    EXPECT_EQ(2, left.connectionId);
    RawWsClient again(port);
    again.SendHandshake("");
    PumpUntil(again, "\r\n\r\n", closed);
    const QNETManagerEvent back = NextEvent(data);
    ASSERT_EQ(kConnectEvent, back.type);
    // Id 2 is the only free one at this point, so the new client must get it.
    EXPECT_EQ(2, back.connectionId);
}

TEST_F(WsHostTest, SilentClientIsClosedAfterTheDisconnectTimeout)
{
    ASSERT_EQ(kWebSocketHostId, AddWsHost(2));
    RawWsClient client(m_Manager.GetHostPort(kWebSocketHostId));
    client.SendHandshake("");
    bool closed = false;
    PumpUntil(client, "\r\n\r\n", closed);
    std::string data;
    ASSERT_EQ(kConnectEvent, NextEvent(data).type);
    uint8_t error = kOk;
    // The client never answers a ping; the default disconnect time-out is 2000 ms.
    gWsNow += 2100;
    // The first cycle finds the client silent for more than 2000 ms and asks for the close; the
    // library's callback then queues the disconnect event.
    const QNETManagerEvent event = NextEvent(data);
    EXPECT_EQ(kDisconnectEvent, event.type);
    // Delivering the disconnect event freed the slot, so there is no connection left to close.
    EXPECT_FALSE(m_Manager.Disconnect(kWebSocketHostId, 1, error));
    EXPECT_EQ(kWrongOperation, error);
}
} // namespace
