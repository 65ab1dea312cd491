/*
 * Checks the peer end to end over loopback sockets, then the RPC envelope and the address format
 * without a network. The loopback fixture owns one server and one client and drives both from the
 * test's thread, since a peer makes progress only when Receive is called. PumpUntil does that
 * driving and stores every arrived packet per peer, so a test can wait for identifiers in any
 * order. A test calls StartServer before Connect or Ping, because that is where the server's port
 * becomes known.
 */
#include "External/RakNet/BitStream.h"
#include "External/RakNet/GetTime.h"
#include "External/RakNet/MemoryPeer.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/RakPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace RakNet;

struct Arrived
{
    uint8_t identifier;
    SystemAddress from;
    std::vector<uint8_t> bytes;
};

// Two UDP peers on 127.0.0.1: a server that accepts up to `incoming` connections and a client.
class RakPeerLoopback : public ::testing::Test
{
protected:
    void StartServer(unsigned incoming)
    {
        // Port 0 lets the system pick a free port; the real one is read back below for the client
        // to use.
        SocketDescriptor descriptor(0, "127.0.0.1");
        // Two connections beyond the accepted number leave room for a client that is to be
        // refused: with incoming at 0 the socket still takes 2, so the refusal can be delivered as
        // an answer.
        ASSERT_TRUE(m_Server.Startup(incoming + 2, 1, &descriptor, 1, 0));
        m_Server.SetMaximumIncomingConnections(incoming);
        m_ServerPort = m_Server.GetInternalID(UNASSIGNED_SYSTEM_ADDRESS).port;
    }
    void StartClient(RakPeer& client)
    {
        SocketDescriptor descriptor(0, "127.0.0.1");
        ASSERT_TRUE(client.Startup(2, 1, &descriptor, 1, 0));
    }
    // Runs both peers until the peer received a packet of the identifier (a bounded wait);
    // what else arrives waits in each peer's list.
    bool PumpUntil(RakPeer& peer, uint8_t identifier, Arrived* found = nullptr)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;)
        {
            // The list is scanned before the deadline is checked, so packets stored by the last
            // pass still count. An earlier call may also have left the wanted packet here, in
            // which case no network work is done.
            std::vector<Arrived>& waiting = m_Waiting[&peer];
            for (size_t i = 0; i < waiting.size(); ++i)
            {
                if (waiting[i].identifier != identifier)
                    continue;
                if (found != nullptr)
                    *found = waiting[i];
                // Only the first match is removed; later packets of the same identifier stay for
                // the next call, in arrival order.
                waiting.erase(waiting.begin() + long(i));
                return true;
            }
            if (std::chrono::steady_clock::now() >= end)
                return false;
            // Both peers are served whichever one is waited for, since the awaited packet usually
            // depends on the other side answering.
            for (RakPeer* each : {&m_Server, &m_Client})
            {
                while (Packet* packet = each->Receive())
                {
                    // The bytes are copied because the packet is given back a few lines below.
                    m_Waiting[each].push_back(Arrived{packet->data[0], packet->systemAddress,
                                                      std::vector<uint8_t>(packet->data, packet->data + packet->length)});
                    // The handler runs in the pass that stores the packet, and the packet is found
                    // only in the next one. Once PumpUntil returns true for ID_RPC, the handler
                    // has therefore finished.
                    if (packet->data[0] == ID_RPC)
                        each->HandleRPCPacket(packet->data, packet->length, packet->systemAddress);
                    each->DeallocatePacket(packet);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void Connect(const char* password = nullptr)
    {
        StartClient(m_Client);
        ASSERT_TRUE(m_Client.Connect("127.0.0.1", m_ServerPort, password, password ? int(std::strlen(password)) : 0, 12, 500));
    }

    RakPeer m_Server;
    RakPeer m_Client;
    uint16_t m_ServerPort = 0;
    std::map<RakPeer*, std::vector<Arrived>> m_Waiting;
};

TEST_F(RakPeerLoopback, AConnectionIsAcceptedOnBothSidesAndCarriesPackets)
{
    StartServer(4);
    Connect();
    Arrived accepted;
    ASSERT_TRUE(PumpUntil(m_Client, ID_CONNECTION_REQUEST_ACCEPTED, &accepted));
    EXPECT_EQ(accepted.from, SystemAddress("127.0.0.1", m_ServerPort));
    Arrived incoming;
    ASSERT_TRUE(PumpUntil(m_Server, ID_NEW_INCOMING_CONNECTION, &incoming));
    // Each side must know the other by the identity exchanged in the handshake, and the client
    // must learn the address under which the server sees it.
    EXPECT_EQ(m_Server.GetGuidFromSystemAddress(incoming.from), m_Client.GetMyGUID());
    EXPECT_EQ(m_Client.GetGuidFromSystemAddress(accepted.from), m_Server.GetMyGUID());
    EXPECT_EQ(m_Client.GetExternalID(accepted.from), incoming.from);

    BitStream message;
    message.Write(uint8_t(ID_USER_PACKET_ENUM + 4));
    message.Write(uint32_t(0xC0FFEE));
    ASSERT_TRUE(m_Client.Send(message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, accepted.from, false));
    Arrived got;
    ASSERT_TRUE(PumpUntil(m_Server, ID_USER_PACKET_ENUM + 4, &got));
    // The identifier comes first, then the number with its high byte first: 0xC0FFEE as 32 bits is
    // 00 C0 FF EE.
    EXPECT_EQ(got.bytes, (std::vector<uint8_t>{131, 0x00, 0xC0, 0xFF, 0xEE}));
    EXPECT_GE(m_Server.GetLastPing(incoming.from), 0);
    // Nothing is connected from port 1, so the ping is the -1 of an unknown peer.
    EXPECT_EQ(m_Server.GetLastPing(SystemAddress("127.0.0.1", 1)), -1);
}

TEST_F(RakPeerLoopback, RefusedConnectionsReportWhy)
{
    struct Case
    {
        const char* name;
        const char* serverPassword;
        const char* clientPassword;
        bool serverSecure;
        unsigned incoming;
        uint8_t expected;
    };
    // Each row changes one condition against a plain connection; the last shows that the same
    // password on both sides is accepted.
    const Case cases[] = {
        {"wrong password", "open sesame", "sesame", false, 4, ID_INVALID_PASSWORD},
        {"no password given", "open sesame", nullptr, false, 4, ID_INVALID_PASSWORD},
        {"no free slots", nullptr, nullptr, false, 0, ID_NO_FREE_INCOMING_CONNECTIONS},
        {"security mismatch", nullptr, nullptr, true, 4, ID_RSA_PUBLIC_KEY_MISMATCH},
        {"right password", "open sesame", "open sesame", false, 4, ID_CONNECTION_REQUEST_ACCEPTED},
    };
    for (const Case& test : cases)
    {
        StartServer(test.incoming);
        // Password and security are set after Startup but before the server's first Receive in the
        // loop below, so they are in force when the handshake is handled.
        if (test.serverPassword != nullptr)
            m_Server.SetIncomingPassword(test.serverPassword, int(std::strlen(test.serverPassword)));
        if (test.serverSecure)
            m_Server.InitializeSecurity();
        Connect(test.clientPassword);
        Arrived answer;
        bool answered = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!answered && std::chrono::steady_clock::now() < end)
        {
            // The server's packets are dropped unread, one per pass, and a null from a quiet pass
            // goes to DeallocatePacket as well. Only the client's answer matters here.
            m_Server.DeallocatePacket(m_Server.Receive());
            while (Packet* packet = m_Client.Receive())
            {
                answer = Arrived{packet->data[0], packet->systemAddress, {}};
                answered = true;
                m_Client.DeallocatePacket(packet);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(answered) << test.name;
        EXPECT_EQ(answer.identifier, test.expected) << test.name;
        // The same two peers serve every row, so both are closed and the server's password and
        // security are reset; otherwise one row's settings would decide the next row's answer. The
        // connection limit needs no reset, as StartServer sets it.
        m_Client.Shutdown(0, 0, LOW_PRIORITY);
        m_Server.Shutdown(0, 0, LOW_PRIORITY);
        m_Server.DisableSecurity();
        m_Server.SetIncomingPassword(nullptr, 0);
    }
}

TEST_F(RakPeerLoopback, AClosedConnectionNotifiesTheOtherSide)
{
    StartServer(4);
    Connect();
    Arrived accepted;
    ASSERT_TRUE(PumpUntil(m_Client, ID_CONNECTION_REQUEST_ACCEPTED, &accepted));
    Arrived incoming;
    // Waiting for the server's side as well gives the address that the closing notice must carry.
    ASSERT_TRUE(PumpUntil(m_Server, ID_NEW_INCOMING_CONNECTION, &incoming));
    m_Client.CloseConnection(accepted.from, true, 0, LOW_PRIORITY);
    Arrived notice;
    ASSERT_TRUE(PumpUntil(m_Server, ID_DISCONNECTION_NOTIFICATION, &notice));
    EXPECT_EQ(notice.from, incoming.from);
}

TEST_F(RakPeerLoopback, APingIsAnsweredWithAPongCarryingItsTime)
{
    StartServer(4);
    StartClient(m_Client);
    // Read before the ping is sent, so the time in the pong cannot be earlier. No connection is
    // made in this test.
    const Time before = GetTime();
    ASSERT_TRUE(m_Client.Ping("127.0.0.1", m_ServerPort, true));
    Arrived pong;
    ASSERT_TRUE(PumpUntil(m_Client, ID_PONG, &pong));
    EXPECT_EQ(pong.from, SystemAddress("127.0.0.1", m_ServerPort));
    // One identifier byte and eight bytes of time.
    ASSERT_EQ(pong.bytes.size(), 9u);
    BitStream time(pong.bytes.data() + 1, 8);
    uint64_t sent = 0;
    ASSERT_TRUE(time.Read(sent));
    EXPECT_GE(sent, before);
}

TEST_F(RakPeerLoopback, ARemoteProcedureCallArrivesWithItsBitsAndTimestamp)
{
    StartServer(4);
    Connect();
    Arrived accepted;
    ASSERT_TRUE(PumpUntil(m_Client, ID_CONNECTION_REQUEST_ACCEPTED, &accepted));
    ASSERT_TRUE(PumpUntil(m_Server, ID_NEW_INCOMING_CONNECTION));

    std::vector<uint8_t> bits;
    uint32_t bitCount = 0;
    Time stamp = 0;
    std::string name;
    m_Server.RegisterAsRemoteProcedureCall("Greet", [&](RPCParameters& call) {
        bitCount = call.numberOfBitsOfData;
        // The count rounds up to whole bytes: (9 + 7) / 8 = 2. The copy is needed because the
        // input is gone after the call.
        bits.assign(call.input, call.input + (bitCount + 7) / 8);
        stamp = call.remoteTimestamp;
        name = call.functionName;
    });
    BitStream parameters;
    parameters.Write(true);
    parameters.Write(uint8_t(0x5A));                // 1 01011010 -> 0xAD 0x00, 9 bits
    // Larger than 32 bits can hold, so a stamp cut short on the way would be noticed.
    const Time sentAt = 123456789012ull;
    ASSERT_TRUE(m_Client.RPC("Greet", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, accepted.from, false, &sentAt));
    ASSERT_TRUE(PumpUntil(m_Server, ID_RPC));
    EXPECT_EQ(name, "Greet");
    EXPECT_EQ(bitCount, 9u);
    EXPECT_EQ(bits, (std::vector<uint8_t>{0xAD, 0x00}));
    EXPECT_EQ(stamp, sentAt);
}

TEST(RakPeerRPC, AnEnvelopeThatLiesAboutItsLengthOrNameIsRefused)
{
    // HandleRPCPacket needs no connection, so the envelopes are handed to it directly.
    MemoryPeer peer;
    int calls = 0;
    peer.RegisterAsRemoteProcedureCall("Known", [&](RPCParameters&) { ++calls; });
    const SystemAddress sender("127.0.0.1", 5000);

    BitStream good;
    BitStream parameters;
    parameters.Write(uint16_t(3));
    WriteRPCEnvelope(good, "Known", &parameters, nullptr);
    EXPECT_EQ(peer.HandleRPCPacket(good.GetData(), good.GetNumberOfBytesUsed(), sender), nullptr);
    EXPECT_EQ(calls, 1);

    // Written by hand in the envelope's order: identifier, no timestamp, name length, name, bit
    // count, bits. Only the count is false, so the refusal comes from comparing it with the bits
    // left.
    BitStream longer;
    longer.Write(uint8_t(ID_RPC));
    longer.Write(false);
    longer.Write(uint16_t(5));
    longer.Write("Known", 5);
    longer.Write(uint32_t(4096));               // says 4096 bits, carries 16
    longer.Write(uint16_t(3));
    const char* error = peer.HandleRPCPacket(longer.GetData(), longer.GetNumberOfBytesUsed(), sender);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find("Malformed"), std::string::npos);

    BitStream unknown;
    // Well formed, so it passes the parsing and fails only at the lookup. The call count must stay
    // at 1 after both refusals.
    WriteRPCEnvelope(unknown, "Unknown", nullptr, nullptr);
    error = peer.HandleRPCPacket(unknown.GetData(), unknown.GetNumberOfBytesUsed(), sender);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find("'Unknown' is not registered"), std::string::npos);
    EXPECT_EQ(calls, 1);
}
}

TEST(SystemAddressForm, MessagesCarryTheAddressAsItsInvertedNumber)
{
    struct Case
    {
        const char* dotted;
        uint32_t inverted;                  // ~(a << 24 | b << 16 | c << 8 | d), worked by hand
    };
    const Case cases[] = {{"127.0.0.1", 0x80FFFFFEu}, {"10.1.2.3", 0xF5FEFDFCu}, {"0.0.0.0", 0xFFFFFFFFu}};
    for (const Case& c : cases)
    {
        const SystemAddress address(c.dotted, 7);
        EXPECT_EQ(address.GetInvertedAddress(), c.inverted) << c.dotted;
        SystemAddress back;
        back.SetInvertedAddress(c.inverted);
        // Only the address is compared on the way back, since the inverted number carries no port.
        EXPECT_EQ(back.binaryAddress, address.binaryAddress) << c.dotted;
    }
}
