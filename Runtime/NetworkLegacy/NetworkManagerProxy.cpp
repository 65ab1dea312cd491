// The network manager's relay proxy: a server that asks the proxy for the relay service, a client
// that reaches its server through it, the relay header on everything sent between them, and the
// relayed messages a server takes only from its proxy. A proxied client proves it knows the
// connect password by answering a random challenge with a keyed hash of it, so the password never
// passes through the relay.

#include "Runtime/NetworkLegacy/NetworkManager.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/GetTime.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/RakPeerInterface.h"
#include "External/RakNet/RelayProxyService.h"
#include "Runtime/BaseClasses/AllGameObjectsMessage.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/NetworkLegacy/NetworkLogging.h"

#include <algorithm>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace
{
// Twelve tries spaced 500 ms apart keep a connect request going for about six seconds.
const unsigned kProxyConnectionAttempts = 12;
const unsigned kProxyAttemptIntervalMs = 500;
const char* const kProxyHost = "proxy.tolva.invalid";
// A SHA-256 digest is 256 bits, so 32 bytes; HMAC writes all of them, so each answer buffer must
// hold that many.
const size_t kAnswerBytes = 32;

void BroadcastServerInitialized(int value)
{
    MessageData data;
    data.SetInt(value);
    SendMessageToAllGameObjects(kServerInitialized, data);
}

// HMAC-SHA-256 of the challenge keyed by the password.
bool AnswerChallenge(const std::string& password, const uint8_t* challenge, uint8_t* answer)
{
    // The server calls this for the answer it expects and the client for the one it sends. It is
    // false when HMAC fails or the length is not 32, and the answer buffer must then not be used.
    unsigned length = 0;
    return HMAC(EVP_sha256(), password.data(), int(password.size()), challenge, NetworkManager::kChallengeBytes, answer, &length) != nullptr &&
           length == kAnswerBytes;
}
}

const RakNet::SystemAddress& NetworkManager::GetProxyAddress(bool resolve)
{
    // Without resolve the stored address is returned as it stands and may still be zero, which is
    // why IsProxy and ConnectToProxy test binaryAddress.
    if (resolve)
        ResolveAddress(m_ProxyAddress, kProxyHost, "Cannot resolve proxy address, make sure you are connected to the internet "
                                                   "before connecting to a server through a proxy");
    return m_ProxyAddress;
}

bool NetworkManager::IsProxy(const RakNet::SystemAddress& address) const
{
    return m_UseProxy && m_ProxyAddress.binaryAddress != 0 && address == m_ProxyAddress;
}

bool NetworkManager::ConnectToProxy()
{
    // True means only that the request was started; the proxy's acceptance comes later as a
    // packet, and OnProxyAccepted goes on from there.
    const RakNet::SystemAddress& proxy = GetProxyAddress(true);
    char ip[22];
    return proxy.binaryAddress != 0 && m_Peer->Connect(proxy.ToString(false, ip), proxy.port, m_ProxyPassword.c_str(),
                                                       int(m_ProxyPassword.size()), kProxyConnectionAttempts, kProxyAttemptIntervalMs);
}

int NetworkManager::ClientConnectThroughProxy(const char* ip, int port, const std::string& password)
{
    char proxy[22];
    RakNet::SystemAddress server;
    // The range is checked before the narrowing below, since 65536 as a uint16_t would become port
    // 0. A failed call leaves the earlier target and password in place.
    if (port < 0 || port > 65535 || !server.SetBinaryAddress(ip))
    {
        NetErrorLog(this, "Failed to connect through the proxy: the server address %s:%d is no IPv4 address and port.", ip, port);
        return kConnectRefused;
    }
    server.port = uint16_t(port);
    if (!ConnectToProxy())
    {
        NetErrorLog(this, "Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString(true, proxy));
        return kStartupFailed;
    }
    NetLog(this, "Sent connect request to proxy at %s\n", m_ProxyAddress.ToString(true, proxy));
    // The real server is kept apart because OnProxyAccepted overwrites m_ServerAddress with the
    // proxy's address, while relay headers and the client init must still name the server.
    m_RelayedServerAddress = server;
    m_ServerAddress = server;
    if (!password.empty())
        m_ConnectPassword = password;
    return kNoError;
}

bool NetworkManager::RelayHeaderFor(const RakNet::SystemAddress& to, uint8_t& identifier) const
{
    // The identifier is filled in even when the address is not relayed, so callers must go by the
    // returned value. An address with no player record counts as direct.
    if (m_PeerType == kServer)
    {
        const int index = GetPlayerIndexFromAddress(to);
        const NetworkPlayerRecord* player = nullptr;
        for (const NetworkPlayerRecord& record : m_Players)
            if (record.playerIndex == index)
                player = &record;
        identifier = RakNet::ID_RELAY_TO_CLIENT;
        return player != nullptr && player->proxied;
    }
    identifier = RakNet::ID_RELAY_TO_SERVER;
    // Once the proxy has accepted, m_ServerAddress is the proxy's own address, so SendTo adds a
    // header to what goes there. Messages for the proxy itself must go straight to m_Peer.
    return m_UseProxy && !m_RelayedServerAddress.IsUnassigned() && to == m_ServerAddress;
}

bool NetworkManager::SendTo(const RakNet::BitStream& message, RakNet::PacketPriority priority, RakNet::PacketReliability reliability,
                            const RakNet::SystemAddress& to)
{
    uint8_t identifier = 0;
    if (!RelayHeaderFor(to, identifier))
        return m_Peer->Send(message, priority, reliability, 0, to, false);
    RakNet::BitStream relayed;
    RakNet::WriteRelayHeader(relayed, identifier, identifier == RakNet::ID_RELAY_TO_CLIENT ? to : m_RelayedServerAddress);
    relayed.Write(message);
    return m_Peer->Send(relayed, priority, reliability, 0, m_ProxyAddress, false);
}

bool NetworkManager::RPCTo(const char* name, const RakNet::BitStream& stream, RakNet::PacketPriority priority,
                           const RakNet::SystemAddress& to, const uint64_t* timestamp)
{
    uint8_t identifier = 0;
    if (!RelayHeaderFor(to, identifier))
        return m_Peer->RPC(name, &stream, priority, RakNet::RELIABLE_ORDERED, 0, to, false, timestamp);
    // The peer's own RPC call leaves no place for a relay header, so the call is packed as a plain
    // message for SendTo. Both paths are reliable and ordered on channel 0.
    RakNet::BitStream envelope;
    RakNet::WriteRPCEnvelope(envelope, name, &stream, timestamp);
    return SendTo(envelope, priority, RakNet::RELIABLE_ORDERED, to);
}

void NetworkManager::OnProxyAccepted()
{
    char proxy[22];
    m_Packet->systemAddress.ToString(true, proxy);
    if (m_PeerType == kServer)
    {
        m_BitStream.Reset();
        m_BitStream.Write(uint8_t(RakNet::ID_RELAY_SERVICE_INIT));
        m_BitStream.Write(int32_t(kProtocolValue));
        if (m_Peer->Send(m_BitStream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ProxyAddress, false))
            NetLog(this, "Sending init req. to proxy server at %s", proxy);
        else
            NetErrorLog(this, "Failed to send server init to proxy server.");
        return;
    }
    // The proxy stands in for the server from now on; the password stays here.
    m_ServerAddress = m_ProxyAddress;
    // The order of these writes is the message's layout, so it cannot change on this side alone.
    // SendTo is not used because it would now wrap the message in a relay header.
    m_BitStream.Reset();
    m_BitStream.Write(uint8_t(RakNet::ID_RELAY_CLIENT_INIT));
    m_BitStream.Write(int32_t(kProtocolValue));
    m_BitStream.Write(m_RelayedServerAddress.GetInvertedAddress());
    m_BitStream.Write(m_RelayedServerAddress.port);
    m_BitStream.Write(false);
    m_BitStream.Write(m_UseNat);
    m_BitStream.Write(int32_t(kProtocolValue));
    char server[22];
    if (!m_Peer->Send(m_BitStream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ProxyAddress, false))
    {
        NetErrorLog(this, "Failed to send client init to server.");
        return;
    }
    NetLog(this, "Sending init req. to %s, relayed through proxy", m_RelayedServerAddress.ToString(true, server));
    NetLog(this, "Connected to %s\n", proxy);
}

void NetworkManager::OnRelayServiceInit()
{
    RakNet::BitStream input(m_Packet->data, m_Packet->length);
    input.IgnoreBytes(1);
    int32_t version = 0;
    uint16_t port = 0;
    if (m_PeerType != kServer || !IsProxy(m_Packet->systemAddress) || !input.Read(version) || !input.Read(port))
    {
        char sender[22];
        NetErrorLog(this, "Ignored a relay service answer from %s, which is not this server's proxy", PacketSender(sender));
        return;
    }
    NetLogFull(this, "Proxy version %d", int(version));
    // Port 0 means the proxy had none to give; m_RelayPort and the player index stay as they were.
    if (port == 0)
    {
        NetLogFull(this, "Failed to initialize relay service from proxy server. No available ports reported.");
        BroadcastServerInitialized(-1);
        return;
    }
    m_RelayPort = port;
    NetLogFull(this, "Successfully initialized relay service from proxy server. Using port %u.", unsigned(port));
    // Behind the proxy the server is player -2, its view IDs from then on its own under that index;
    // players who joined it directly before keep knowing it as 0.
    if (m_Players.empty())
    {
        // The index changes first because Reset and AllocateBatch both take it, and the batch is
        // fed after the reset so that it belongs to the new index. A negative minimum is raised to
        // 0, as -1 cast to uint32_t would be 4294967295.
        m_PlayerID = kRelayedServerPlayer;
        m_Allocator.Reset(m_Allocator.GetBatchSize(), uint32_t(std::max(m_MinimumAllocatableViewIDs, 0)), m_PlayerID, -1);
        m_Allocator.FeedBatchOnServer(m_Allocator.AllocateBatch(m_PlayerID));
    }
    BroadcastServerInitialized(m_PlayerID);
}

void NetworkManager::OnRelayedMessage()
{
    char sender[22];
    uint8_t header = 0;
    RakNet::SystemAddress source;
    // The last test turns away a header with no body, so inner.data[0] below exists.
    if (m_PeerType != kServer || !IsProxy(m_Packet->systemAddress) ||
        !RakNet::ReadRelayHeader(m_Packet->data, m_Packet->length, header, source) || m_Packet->length == RakNet::kRelayHeaderBytes)
    {
        NetErrorLog(this, "Ignored a relayed message from %s, which is not this server's proxy", PacketSender(sender));
        return;
    }
    RakNet::Packet* outer = m_Packet;
    // The copy shares the outer packet's bytes and lives on this stack frame, so handlers must not
    // keep a pointer to it. It carries the client's address in place of the proxy's, and the
    // proxy's guid is cleared.
    RakNet::Packet inner = *outer;
    inner.systemAddress = source;
    inner.guid = RakNet::UNASSIGNED_RAKNET_GUID;
    inner.data = outer->data + RakNet::kRelayHeaderBytes;
    inner.length = outer->length - uint32_t(RakNet::kRelayHeaderBytes);
    inner.bitSize = inner.length * 8;
    uint8_t identifier = inner.data[0];
    // A timestamped message has one identifier byte, eight bytes of time and the real identifier
    // at index 9, so it needs at least ten bytes. A shorter one keeps ID_TIMESTAMP and ends in the
    // default case.
    if (identifier == RakNet::ID_TIMESTAMP && inner.length > 9)
        identifier = inner.data[9];
    m_Packet = &inner;
    source.ToString(true, sender);
    switch (identifier)
    {
    case RakNet::ID_RPC:
        if (const char* error = m_Peer->HandleRPCPacket(inner.data, inner.length, source))
            NetErrorLog(this, "Error receiving proxy RPC: %s", error);
        break;
    case RakNet::ID_DISCONNECTION_NOTIFICATION:
        // With the challenge gone, an answer arriving after the client left matches nothing. The
        // client may never have been admitted, so finding no player is normal here.
        m_ProxyChallenges.erase(source);
        if (const NetworkPlayerRecord* player = FindPlayer(GetPlayerIndexFromAddress(source)))
        {
            NetLog(this, "A proxied client has disconnected from this server. Player ID %d, IP %s", player->playerIndex, sender);
            RemovePlayer(player->playerIndex);
        }
        break;
    case kStateUpdate:
    case kStateInitial:
        NetLogFull(this, "State update from client %s, through proxy", sender);
        OnStateMessage();
        break;
    case kClientInitMessage:
        OnRelayedClientInit();
        break;
    case kProxyChallengeAnswer:
        OnProxyChallengeAnswer();
        break;
    default:
        NetErrorLog(this, "Unhandled relayed message %d from %s", int(identifier), sender);
        break;
    }
    // A case must break and not return, or m_Packet would be left pointing at the dead local copy.
    m_Packet = outer;
}

void NetworkManager::OnRelayedClientInit()
{
    char sender[22];
    RakNet::BitStream input(m_Packet->data, m_Packet->length);
    input.IgnoreBytes(1);
    int32_t version = 0, protocol = 0;
    if (!input.Read(version) || !input.Read(protocol))
    {
        NetErrorLog(this, "Received a malformed relayed client initialization from %s", PacketSender(sender));
        return;
    }
    NetLogFull(this, "Proxy version %d", int(version));
    const std::string password = GetIncomingPassword();
    if (password.empty())
    {
        AdmitPlayer(protocol, true);
        return;
    }
    // One challenge is kept per client address; a repeated init overwrites it, so only an answer
    // to the latest can match.
    Challenge& challenge = m_ProxyChallenges[m_Packet->systemAddress];
    // RAND_bytes reports success only as 1. On failure the entry is erased so that no unfilled
    // challenge can be answered.
    if (RAND_bytes(challenge.data(), int(challenge.size())) != 1)
    {
        m_ProxyChallenges.erase(m_Packet->systemAddress);
        NetErrorLog(this, "Could not make the password challenge for the proxied client %s", PacketSender(sender));
        return;
    }
    RakNet::BitStream message;
    message.Write(uint8_t(kProxyChallenge));
    message.Write(challenge.data(), challenge.size());
    // The protocol number comes back in the client's answer, so the server stores only the
    // challenge while it waits.
    message.Write(protocol);
    if (!SendToProxiedClient(message))
        NetErrorLog(this, "Failed to send the password challenge to the proxied client %s", PacketSender(sender));
}

void NetworkManager::OnProxyChallengeAnswer()
{
    char sender[22];
    const auto pending = m_ProxyChallenges.find(m_Packet->systemAddress);
    if (pending == m_ProxyChallenges.end())
    {
        NetErrorLog(this, "Ignored a password answer from %s, which was not challenged", PacketSender(sender));
        return;
    }
    // Copied because erasing invalidates the iterator. Erasing before the check makes a challenge
    // good for one answer, right or wrong.
    const Challenge challenge = pending->second;
    m_ProxyChallenges.erase(pending);
    RakNet::BitStream input(m_Packet->data, m_Packet->length);
    input.IgnoreBytes(1);
    uint8_t answer[kAnswerBytes];
    uint8_t expected[kAnswerBytes];
    int32_t protocol = 0;
    // A short message or a failed hash ends the chain before the comparison, so both buffers are
    // filled when compared. CRYPTO_memcmp takes the same time wherever the bytes differ, so timing
    // does not show how much of an answer was right.
    if (!input.Read(answer, sizeof(answer)) || !input.Read(protocol) || !AnswerChallenge(GetIncomingPassword(), challenge.data(), expected) ||
        CRYPTO_memcmp(answer, expected, sizeof(answer)) != 0)
    {
        NetErrorLog(this, "The proxied client %s did not give the connect password; it is refused.", PacketSender(sender));
        const uint8_t refused = RakNet::ID_INVALID_PASSWORD;
        RakNet::BitStream message;
        message.Write(refused);
        if (!SendToProxiedClient(message))
            NetErrorLog(this, "Failed to tell the proxied client %s that it is refused", sender);
        return;
    }
    AdmitPlayer(protocol, true);
}

// To the relayed packet's source, which need not be a player yet.
bool NetworkManager::SendToProxiedClient(const RakNet::BitStream& message)
{
    RakNet::BitStream relayed;
    // This works only while OnRelayedMessage has m_Packet set to the inner packet, whose address
    // is the client's.
    RakNet::WriteRelayHeader(relayed, RakNet::ID_RELAY_TO_CLIENT, m_Packet->systemAddress);
    relayed.Write(message);
    return m_Peer->Send(relayed, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ProxyAddress, false);
}

void NetworkManager::OnProxyChallenge()
{
    char sender[22];
    RakNet::BitStream input(m_Packet->data, m_Packet->length);
    input.IgnoreBytes(1);
    Challenge challenge;
    int32_t protocol = 0;
    uint8_t answer[kAnswerBytes];
    // The peer is still kDisconnected while it waits to be admitted, and m_ServerAddress is by now
    // the proxy's, so a challenge at another time or from elsewhere gets no answer.
    if (m_PeerType != kDisconnected || m_RelayedServerAddress.IsUnassigned() || m_Packet->systemAddress != m_ServerAddress ||
        !input.Read(challenge.data(), challenge.size()) || !input.Read(protocol) || !AnswerChallenge(m_ConnectPassword, challenge.data(), answer))
    {
        NetErrorLog(this, "Ignored a password challenge from %s, which is not the server being connected to", PacketSender(sender));
        return;
    }
    RakNet::BitStream message;
    message.Write(uint8_t(kProxyChallengeAnswer));
    message.Write(answer, sizeof(answer));
    message.Write(protocol);
    if (!SendToServer(message))
        NetErrorLog(this, "Failed to send client init to server.");
}
