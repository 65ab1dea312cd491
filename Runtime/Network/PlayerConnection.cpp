#include "Runtime/Network/PlayerConnection.h"

#include <algorithm>

namespace
{
PlayerConnection* gPlayerConnection = nullptr;
}

PlayerConnection* PlayerConnection::Get()
{
    return gPlayerConnection;
}

PlayerConnection::PlayerConnection(PlayerConnectionTransport* transport)
    : m_Transport(transport)
{
    gPlayerConnection = this;
}

PlayerConnection::~PlayerConnection()
{
    if (gPlayerConnection == this)
        gPlayerConnection = nullptr;
}

void PlayerConnection::AddPeer(uint32_t peer, bool authenticated)
{
    if (IsConnected(peer))
        return;
    m_Peers.push_back({peer, authenticated});
    const std::vector<ConnectionHandler> handlers = m_ConnectionHandlers;
    for (ConnectionHandler handler : handlers)
        handler(peer);
}

void PlayerConnection::RemovePeer(uint32_t peer)
{
    m_Peers.erase(std::remove_if(m_Peers.begin(), m_Peers.end(), [&](const Peer& p) { return p.id == peer; }),
                  m_Peers.end());
}

bool PlayerConnection::IsConnected(uint32_t peer) const
{
    return std::any_of(m_Peers.begin(), m_Peers.end(), [&](const Peer& p) { return p.id == peer; });
}

bool PlayerConnection::IsAuthenticated(uint32_t peer) const
{
    return std::any_of(m_Peers.begin(), m_Peers.end(), [&](const Peer& p) { return p.id == peer && p.authenticated; });
}

bool PlayerConnection::SendMessage(uint32_t messageID, const void* data, size_t size, uint32_t peer)
{
    if (!IsConnected(peer))
        return false;
    if (m_Transport != nullptr)
        m_Transport->Send(messageID, data, size, peer);
    return true;
}

void PlayerConnection::ReceiveMessage(uint32_t messageID, const void* data, size_t size, uint32_t peer)
{
    if (!IsConnected(peer))
        return;
    for (const Handler& handler : m_MessageHandlers)
        if (handler.messageID == messageID)
        {
            handler.handler(data, size, peer);
            return;
        }
}

void PlayerConnection::RegisterConnectionHandler(ConnectionHandler handler)
{
    m_ConnectionHandlers.push_back(handler);
}

void PlayerConnection::UnregisterConnectionHandler(ConnectionHandler handler)
{
    m_ConnectionHandlers.erase(std::remove(m_ConnectionHandlers.begin(), m_ConnectionHandlers.end(), handler),
                               m_ConnectionHandlers.end());
}

void PlayerConnection::RegisterMessageHandler(uint32_t messageID, MessageHandler handler)
{
    UnregisterMessageHandler(messageID);
    m_MessageHandlers.push_back({messageID, handler});
}

void PlayerConnection::UnregisterMessageHandler(uint32_t messageID)
{
    m_MessageHandlers.erase(std::remove_if(m_MessageHandlers.begin(), m_MessageHandlers.end(),
                                           [&](const Handler& h) { return h.messageID == messageID; }),
                            m_MessageHandlers.end());
}
