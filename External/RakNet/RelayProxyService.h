#pragma once

// A relay proxy on this machine, for games that reach a server through it on 127.0.0.1. A server
// asks for the relay service and is given a relay port; a client names the server it wants and
// from then on everything between them passes here under a 7-byte relay header (an identifier,
// the inverted IPv4 address, the port). Only the relay's own header is read: a client's connect
// password is never taken into what the server is handed. Runs on the thread that calls Update.

#include "External/RakNet/RakNetTypes.h"

#include <cstdint>
#include <map>
#include <string>

namespace RakNet
{
class BitStream;
class RakPeerInterface;

enum RelayIdentifier : uint8_t
{
    ID_RELAY_TO_SERVER = 133,               // client -> proxy, the header names the server
    ID_RELAY_TO_CLIENT = 134,               // server -> proxy, the header names the client
    ID_RELAYED = 135,                       // proxy -> server, the header names the source client
    ID_RELAY_CLIENT_INIT = 132,             // client -> proxy: the server wanted
    ID_RELAY_SERVICE_INIT = 136,            // server <-> proxy: the relay service asked for, its port
};
const size_t kRelayHeaderBytes = 7;
const int32_t kRelayProxyVersion = 1;

void WriteRelayHeader(BitStream& stream, uint8_t identifier, const SystemAddress& address);
// The header at the start of a packet; false when the packet is shorter than one.
bool ReadRelayHeader(const uint8_t* data, size_t length, uint8_t& identifier, SystemAddress& address);

class RelayProxyService
{
public:
    RelayProxyService();
    ~RelayProxyService();
    RelayProxyService(const RelayProxyService&) = delete;
    RelayProxyService& operator=(const RelayProxyService&) = delete;

    // On 127.0.0.1; peers connect with the password when it is not empty. False when the port is taken.
    bool Start(uint16_t port, const std::string& password, unsigned maxConnections = 32);
    uint16_t GetPort() const;
    void Update();

private:
    void OnServiceInit(const Packet& packet);
    void OnClientInit(const Packet& packet);
    void OnRelayToServer(const Packet& packet);
    void OnRelayToClient(const Packet& packet);
    void OnDisconnection(const SystemAddress& address);
    void SendRelayed(const SystemAddress& server, const SystemAddress& client, const uint8_t* payload, size_t length);

    RakPeerInterface* m_Peer = nullptr;
    std::map<SystemAddress, uint16_t> m_Servers;        // relayed servers and their relay ports
    std::map<SystemAddress, SystemAddress> m_Clients;   // each relayed client's server
    uint16_t m_NextRelayPort = 0;
};
}
