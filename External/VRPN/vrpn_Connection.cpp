/*
 * Keeps one reference-counted link per server string and runs it by polling. Each mainloop first
 * repeats the subscriptions still unanswered, then drains the socket: a welcome marks its device
 * as subscribed, any other message goes to the remotes of its device.
 */
#include "External/VRPN/vrpn_Connection.h"

#include "External/VRPN/vrpn_Remote.h"
#include "External/VRPN/vrpn_Wire.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace
{
// Least time between two rounds of subscriptions; they repeat because UDP may lose a request or
// its welcome.
const std::chrono::milliseconds kSubscribeInterval(200);

// Keyed by the server text as given, so two spellings of one address get two connections.
std::map<std::string, vrpn_Connection*>& Connections()
{
    static std::map<std::string, vrpn_Connection*> connections;
    return connections;
}
}

vrpn_Connection::vrpn_Connection(const std::string& server) : m_Server(server)
{
    m_Usable = vrpn_Socket::Resolve(server, m_ServerAddress) && m_Socket.Open("*", 0);
}

vrpn_Connection* vrpn_Connection::Acquire(const std::string& server)
{
    // A reference into the map: a new key starts as null and the assignment below fills its entry.
    vrpn_Connection*& connection = Connections()[server];
    if (connection == nullptr)
        connection = new vrpn_Connection(server);
    ++connection->m_References;
    return connection;
}

void vrpn_Connection::Release()
{
    if (--m_References > 0)
        return;
    // Erased before the delete, as the key is a member and a later Acquire must not find a dead
    // pointer.
    Connections().erase(m_Server);
    delete this;
}

void vrpn_Connection::AddRemote(vrpn_BaseRemote* remote)
{
    m_Remotes.push_back(remote);
    // Back to the clock's epoch, so a new remote need not wait out the interval.
    m_LastSubscribe = std::chrono::steady_clock::time_point();
}

void vrpn_Connection::RemoveRemote(vrpn_BaseRemote* remote)
{
    m_Remotes.erase(std::remove(m_Remotes.begin(), m_Remotes.end(), remote), m_Remotes.end());
}

void vrpn_Connection::Subscribe()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_LastSubscribe < kSubscribeInterval)
        return;
    m_LastSubscribe = now;
    vrpn_Message subscription;
    subscription.kind = vrpn_kSubscribe;
    for (const vrpn_BaseRemote* remote : m_Remotes)
    {
        if (m_Welcomed.count(remote->GetDevice()) != 0)
            continue;
        subscription.device = remote->GetDevice();
        m_Socket.SendTo(m_ServerAddress, vrpn_EncodeMessage(subscription));
    }
}

void vrpn_Connection::Dispatch(const vrpn_Message& message)
{
    if (message.kind == vrpn_kWelcome)
    {
        // Kept per device: the first welcome sets m_Connected, while other devices go on
        // subscribing until their own arrives.
        m_Welcomed.insert(message.device);
        m_Connected = true;
        return;
    }
    // A handler may not remove remotes, but keep to a copy all the same.
    const std::vector<vrpn_BaseRemote*> remotes = m_Remotes;
    for (vrpn_BaseRemote* remote : remotes)
        if (remote->GetDevice() == message.device)
            remote->Deliver(message);
}

void vrpn_Connection::mainloop()
{
    if (!m_Usable)
        return;
    Subscribe();
    std::vector<uint8_t> datagram;
    sockaddr_in from = {};
    vrpn_Message message;
    while (m_Socket.Receive(datagram, from))
    {
        if (from.sin_addr.s_addr != m_ServerAddress.sin_addr.s_addr || from.sin_port != m_ServerAddress.sin_port)
            continue;   // only the server talks to us
        // One bad datagram is skipped without ending the loop, so those queued behind it are still
        // read.
        if (!vrpn_DecodeMessage(datagram.data(), datagram.size(), message))
        {
            std::fprintf(stderr, "vrpn: malformed datagram of %zu bytes from %s dropped\n", datagram.size(), m_Server.c_str());
            continue;
        }
        Dispatch(message);
    }
}
