#include "External/RakNet/RelayProxyService.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/RakPeerInterface.h"

namespace RakNet
{
namespace
{
const uint8_t kClientInitMessage = 131;     // what a server reads as a player's first message
}

void WriteRelayHeader(BitStream& stream, uint8_t identifier, const SystemAddress& address)
{
    stream.Write(identifier);
    stream.Write(address.GetInvertedAddress());
    stream.Write(address.port);
}

bool ReadRelayHeader(const uint8_t* data, size_t length, uint8_t& identifier, SystemAddress& address)
{
    if (data == nullptr || length < kRelayHeaderBytes)
        return false;
    BitStream stream(data, kRelayHeaderBytes);
    uint32_t inverted = 0;
    stream.Read(identifier);
    stream.Read(inverted);
    stream.Read(address.port);
    address.SetInvertedAddress(inverted);
    return true;
}

RelayProxyService::RelayProxyService() : m_Peer(GetRakPeerInterface()) {}

RelayProxyService::~RelayProxyService()
{
    m_Peer->Shutdown(100);
    DestroyRakPeerInterface(m_Peer);
}

bool RelayProxyService::Start(uint16_t port, const std::string& password, unsigned maxConnections)
{
    const SocketDescriptor socket(port, "127.0.0.1");
    if (!m_Peer->Startup(maxConnections, 1, &socket, 1, 0))
        return false;
    m_Peer->SetMaximumIncomingConnections(maxConnections);
    m_Peer->SetIncomingPassword(password.empty() ? nullptr : password.data(), int(password.size()));
    m_NextRelayPort = GetPort();
    return true;
}

uint16_t RelayProxyService::GetPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}

void RelayProxyService::OnServiceInit(const Packet& packet)
{
    uint16_t relayPort = 0;
    const auto known = m_Servers.find(packet.systemAddress);
    if (known != m_Servers.end())
        relayPort = known->second;
    else if (m_Clients.count(packet.systemAddress) == 0 && m_NextRelayPort < 65535)
    {
        relayPort = ++m_NextRelayPort;
        m_Servers[packet.systemAddress] = relayPort;
    }
    BitStream answer;
    answer.Write(uint8_t(ID_RELAY_SERVICE_INIT));
    answer.Write(kRelayProxyVersion);
    answer.Write(relayPort);
    m_Peer->Send(answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
}

void RelayProxyService::OnClientInit(const Packet& packet)
{
    // 132, the 32-bit value 1, the server's address; what follows (the password field, the NAT
    // flag) is the client's and is not passed on.
    BitStream stream(packet.data, packet.length);
    uint8_t identifier = 0;
    int32_t version = 0;
    uint32_t inverted = 0;
    SystemAddress server;
    const bool read = stream.Read(identifier) && stream.Read(version) && stream.Read(inverted) && stream.Read(server.port);
    server.SetInvertedAddress(inverted);
    if (!read || m_Servers.count(server) == 0 || m_Servers.count(packet.systemAddress) != 0 || m_Clients.count(packet.systemAddress) != 0)
    {
        m_Peer->CloseConnection(packet.systemAddress, true, 0, LOW_PRIORITY);
        return;
    }
    m_Clients[packet.systemAddress] = server;
    BitStream init;
    init.Write(kClientInitMessage);
    init.Write(kRelayProxyVersion);
    init.Write(int32_t(1));
    SendRelayed(server, packet.systemAddress, init.GetData(), init.GetNumberOfBytesUsed());
}

void RelayProxyService::SendRelayed(const SystemAddress& server, const SystemAddress& client, const uint8_t* payload, size_t length)
{
    BitStream relayed;
    WriteRelayHeader(relayed, ID_RELAYED, client);
    relayed.Write(payload, length);
    m_Peer->Send(relayed, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}

void RelayProxyService::OnRelayToServer(const Packet& packet)
{
    uint8_t identifier = 0;
    SystemAddress server;
    const auto client = m_Clients.find(packet.systemAddress);
    if (!ReadRelayHeader(packet.data, packet.length, identifier, server) || client == m_Clients.end() ||
        client->second != server || packet.length == kRelayHeaderBytes)
        return;
    SendRelayed(server, packet.systemAddress, packet.data + kRelayHeaderBytes, packet.length - kRelayHeaderBytes);
}

void RelayProxyService::OnRelayToClient(const Packet& packet)
{
    uint8_t identifier = 0;
    SystemAddress client;
    if (!ReadRelayHeader(packet.data, packet.length, identifier, client) || packet.length == kRelayHeaderBytes)
        return;
    const auto found = m_Clients.find(client);
    if (found == m_Clients.end() || found->second != packet.systemAddress)
        return;
    BitStream payload;
    payload.Write(packet.data + kRelayHeaderBytes, packet.length - kRelayHeaderBytes);
    m_Peer->Send(payload, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client, false);
}

void RelayProxyService::OnDisconnection(const SystemAddress& address)
{
    const auto client = m_Clients.find(address);
    if (client != m_Clients.end())
    {
        const uint8_t disconnected = ID_DISCONNECTION_NOTIFICATION;
        SendRelayed(client->second, address, &disconnected, 1);
        m_Clients.erase(client);
        return;
    }
    if (m_Servers.erase(address) == 0)
        return;
    for (auto it = m_Clients.begin(); it != m_Clients.end();)
    {
        if (it->second == address)
        {
            m_Peer->CloseConnection(it->first, true, 0, LOW_PRIORITY);
            it = m_Clients.erase(it);
        }
        else
            ++it;
    }
}

void RelayProxyService::Update()
{
    for (Packet* packet = m_Peer->Receive(); packet != nullptr; packet = m_Peer->Receive())
    {
        const uint8_t identifier = packet->length > 0 ? packet->data[0] : 0;
        if (identifier == ID_RELAY_SERVICE_INIT)
            OnServiceInit(*packet);
        else if (identifier == ID_RELAY_CLIENT_INIT)
            OnClientInit(*packet);
        else if (identifier == ID_RELAY_TO_SERVER)
            OnRelayToServer(*packet);
        else if (identifier == ID_RELAY_TO_CLIENT)
            OnRelayToClient(*packet);
        else if (identifier == ID_DISCONNECTION_NOTIFICATION || identifier == ID_CONNECTION_LOST)
            OnDisconnection(packet->systemAddress);
        m_Peer->DeallocatePacket(packet);
    }
    m_Peer->Flush();
}
}
