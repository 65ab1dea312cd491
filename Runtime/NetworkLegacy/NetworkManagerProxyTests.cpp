/*
 * Runs a relayed server against an in-memory peer and checks, byte for byte, what it takes from
 * the wire and what it sends back. Each test first starts the server by playing the proxy's part,
 * then puts packets in with Arrive, lets NetworkUpdate handle them and reads the answers from
 * m_Sent. Sent messages pile up there, so it is cleared before a step whose count or first entry
 * matters.
 */
#include "Runtime/NetworkLegacy/NetworkManager.h"

#include "External/RakNet/MemoryPeer.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/RakPeerInterface.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/NetworkLegacy/TestFixtures/NetworkClasses.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

RakNet::RakPeerInterface* MakeProxyTestPeer()
{
    return new RakNet::MemoryPeer;
}

// 127.0.0.1 inverted, then the port, big-endian: the relay header's address.
Bytes RelayHeader(uint8_t identifier, uint16_t port)
{
    // The address bytes 7F 00 00 01 become 80 FF FF FE, and port 40001, which is 0x9C41, is
    // written as 9C 41: seven bytes with the identifier.
    return Bytes{identifier, 0x80, 0xFF, 0xFF, 0xFE, uint8_t(port >> 8), uint8_t(port)};
}

Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A server behind a relay proxy at 127.0.0.1:10746, fed packets through an in-memory peer.
class NetworkManagerProxyTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        RegisterNetworkManagerClasses();
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        // The maker must be in place before the manager is produced, since the cast below is right
        // only if its peer is a MemoryPeer.
        RakNet::SetRakPeerMaker(MakeProxyTestPeer);
        manager = Produce<NetworkManager>();
        manager->Reset();
        SetManagerPtrInContext(ManagerContext::kNetworkManager, manager);
        peer = static_cast<RakNet::MemoryPeer*>(manager->GetPeer());
        manager->SetProxyAddress(proxy);
        manager->SetUseProxy(true);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kNetworkManager, nullptr);
        DestroySingleObject(manager);
        RakNet::SetRakPeerMaker(nullptr);
        ObjectTest::TearDown();
    }
    void StartRelayedServer()
    {
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(manager->InitializeServer(4, 25001, false), NetworkManager::kNoError);
        peer->Arrive(proxy, {RakNet::ID_CONNECTION_REQUEST_ACCEPTED});
        manager->NetworkUpdate();
        ASSERT_FALSE(peer->m_Sent.empty());
        EXPECT_EQ(peer->m_Sent.back().bytes, (Bytes{136, 0, 0, 0, 1}));
        // Version 1, relay port 10027.
        peer->Arrive(proxy, {136, 0, 0, 0, 1, 0x27, 0x2B});
        manager->NetworkUpdate();
        // The two port bytes give 39 * 256 + 43 = 10027.
        ASSERT_EQ(manager->GetRelayPort(), 10027);
        ASSERT_EQ(manager->GetPlayerID(), NetworkManager::kRelayedServerPlayer);
        peer->m_Sent.clear();
    }
    // The relayed client-init of the client at 127.0.0.1:port: proxy version 1, protocol 1.
    void RelayedClientInit(const RakNet::SystemAddress& from, uint16_t port)
    {
        // The sender and the client's port are given apart, so a test can deliver a well-formed
        // header from an address that is not the proxy.
        peer->Arrive(from, Join(RelayHeader(135, port), {131, 0, 0, 0, 1, 0, 0, 0, 1}));
        manager->NetworkUpdate();
    }

    const RakNet::SystemAddress proxy{"127.0.0.1", 10746};
    NetworkManager* manager = nullptr;
    RakNet::MemoryPeer* peer = nullptr;
};

TEST_F(NetworkManagerProxyTest, RelayedMessagesAreTakenOnlyFromTheProxy)
{
    StartRelayedServer();
    // This sender shares the proxy's host and differs only in port, so the port has to be compared
    // too. It must get no reply either.
    RelayedClientInit(RakNet::SystemAddress("127.0.0.1", 40000), 40001);
    EXPECT_EQ(manager->GetConnectionCount(), 0);
    EXPECT_TRUE(peer->m_Sent.empty());

    RelayedClientInit(proxy, 40001);
    ASSERT_EQ(manager->GetConnectionCount(), 1);
    EXPECT_TRUE(manager->GetPlayers()[0].proxied);
    EXPECT_EQ(manager->GetPlayers()[0].address, RakNet::SystemAddress("127.0.0.1", 40001));
    // The server-init goes to the proxy under the client's header, naming the server as -2.
    ASSERT_FALSE(peer->m_Sent.empty());
    const RakNet::MemoryPeer::Sent& init = peer->m_Sent.front();
    EXPECT_EQ(init.address, proxy);
    // Seven header bytes, one identifier and two 32-bit numbers make 16; -2 is FF FF FF FE in
    // two's complement.
    ASSERT_GE(init.bytes.size(), 16u);
    EXPECT_EQ(Bytes(init.bytes.begin(), init.bytes.begin() + 16),
              Join(RelayHeader(134, 40001), {129, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE}));

    // The proxy's word that the client left removes it; a forged one from elsewhere does not.
    peer->Arrive(RakNet::SystemAddress("127.0.0.1", 40000), Join(RelayHeader(135, 40001), {RakNet::ID_DISCONNECTION_NOTIFICATION}));
    manager->NetworkUpdate();
    EXPECT_EQ(manager->GetConnectionCount(), 1);
    // The bytes are the same as in the forged message, so the sender alone decides.
    peer->Arrive(proxy, Join(RelayHeader(135, 40001), {RakNet::ID_DISCONNECTION_NOTIFICATION}));
    manager->NetworkUpdate();
    EXPECT_EQ(manager->GetConnectionCount(), 0);
}

TEST_F(NetworkManagerProxyTest, AProxiedClientProvesThePasswordByAKeyedAnswer)
{
    StartRelayedServer();
    manager->SetIncomingPassword("raft");
    struct Case
    {
        const char* name;
        const char* key;
        int players;
        uint8_t answerIdentifier;   // what the server sends back under the client's header
    };
    // The wrong password has to come first: the right one leaves a player connected, and the zero
    // counts expected of a later case would fail.
    const Case cases[] = {
        {"wrong password", "oar", 0, RakNet::ID_INVALID_PASSWORD},
        {"right password", "raft", 1, NetworkManager::kServerInitMessage},
    };
    uint16_t port = 41000;
    for (const Case& test : cases)
    {
        ++port;
        peer->m_Sent.clear();
        RelayedClientInit(proxy, port);
        EXPECT_EQ(manager->GetConnectionCount(), 0) << test.name;
        ASSERT_EQ(peer->m_Sent.size(), 1u) << test.name;
        const Bytes challenge = peer->m_Sent[0].bytes;
        // Header, 137, 16 random bytes, protocol 1.
        ASSERT_EQ(challenge.size(), 7u + 1 + 16 + 4) << test.name;
        EXPECT_EQ(Bytes(challenge.begin(), challenge.begin() + 8), Join(RelayHeader(134, port), {137})) << test.name;
        unsigned char answer[32];
        unsigned length = 0;
        // The hash is made here with OpenSSL directly, over the 16 bytes at offset 8, past the
        // 7-byte header and the identifier, so the server's result is checked against a separate
        // computation.
        ASSERT_NE(HMAC(EVP_sha256(), test.key, int(std::string(test.key).size()), challenge.data() + 8, 16, answer, &length), nullptr);
        Bytes reply = Join(RelayHeader(135, port), {138});
        reply.insert(reply.end(), answer, answer + 32);
        reply.insert(reply.end(), {0, 0, 0, 1});
        peer->m_Sent.clear();
        peer->Arrive(proxy, reply);
        manager->NetworkUpdate();
        EXPECT_EQ(manager->GetConnectionCount(), test.players) << test.name;
        ASSERT_FALSE(peer->m_Sent.empty()) << test.name;
        EXPECT_EQ(Bytes(peer->m_Sent[0].bytes.begin(), peer->m_Sent[0].bytes.begin() + 8), Join(RelayHeader(134, port), {test.answerIdentifier}))
            << test.name;
        // An answer is taken once.
        peer->Arrive(proxy, reply);
        // The server erased the challenge at the first answer, so this second copy finds none and
        // the count stays as it was.
        manager->NetworkUpdate();
        EXPECT_EQ(manager->GetConnectionCount(), test.players) << test.name;
    }
}
}
