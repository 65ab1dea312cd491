/*
 * Serves test requests with two peers: m_Peer receives requests and sends the answers, while
 * m_Prober makes the outgoing connections. A port request becomes an entry in m_Probes, which
 * stays there until the first packet from its target arrives at m_Prober. All of this moves only
 * inside Update, so it must be called repeatedly after a successful Start.
 */
#include "External/RakNet/ConnectionTesterService.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/RakPeerInterface.h"

#include <algorithm>

namespace RakNet
{
namespace
{
const uint8_t kNATTypeRequest = 107;
const uint8_t kNATTypeResult = 108;
const uint8_t kTestPublicAddress = 253;
const uint8_t kPortBlocked = 254;
}

ConnectionTesterService::ConnectionTesterService() : m_Peer(GetRakPeerInterface()), m_Prober(GetRakPeerInterface()) {}

ConnectionTesterService::~ConnectionTesterService()
{
    m_Prober->Shutdown(0);
    m_Peer->Shutdown(100);
    DestroyRakPeerInterface(m_Prober);
    DestroyRakPeerInterface(m_Peer);
}

bool ConnectionTesterService::Start(uint16_t port)
{
    // The answering peer gets the caller's fixed port; port 0 lets the system pick a free one for
    // the prober, which takes no incoming connections.
    const SocketDescriptor socket(port, "127.0.0.1");
    const SocketDescriptor any(0, "127.0.0.1");
    if (!m_Peer->Startup(32, 1, &socket, 1, 0) || !m_Prober->Startup(32, 1, &any, 1, 0))
        return false;
    m_Peer->SetMaximumIncomingConnections(32);
    return true;
}

uint16_t ConnectionTesterService::GetPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}

// A negative extra sends the identifier alone, as for 254; otherwise it follows as a second byte,
// as the 0 after 108.
void ConnectionTesterService::Answer(uint8_t identifier, const SystemAddress& to, int extra)
{
    BitStream answer;
    answer.Write(identifier);
    if (extra >= 0)
        answer.Write(uint8_t(extra));
    m_Peer->Send(answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
}

void ConnectionTesterService::Update()
{
    for (Packet* packet = m_Peer->Receive(); packet != nullptr; packet = m_Peer->Receive())
    {
        BitStream stream(packet->data, packet->length);
        uint8_t identifier = 0;
        int32_t port = 0;
        stream.Read(identifier);
        if (identifier == kNATTypeRequest)
            Answer(kNATTypeResult, packet->systemAddress, 0);
        else if (identifier == kTestPublicAddress && stream.Read(port) && port > 0 && port <= 65535)
        {
            Probe probe;
            probe.requester = packet->systemAddress;
            probe.target = SystemAddress();
            // Only the port comes from the request; the address is the one the packet came from,
            // so a requester can have only its own address probed.
            probe.target.binaryAddress = packet->systemAddress.binaryAddress;
            probe.target.port = uint16_t(port);
            char host[22];
            if (m_Prober->Connect(probe.target.ToString(false, host), probe.target.port, nullptr, 0, 4, 250))
                m_Probes.push_back(probe);
            else
                Answer(kPortBlocked, probe.requester, -1);
        }
        m_Peer->DeallocatePacket(packet);
    }
    for (Packet* packet = m_Prober->Receive(); packet != nullptr; packet = m_Prober->Receive())
    {
        const uint8_t identifier = packet->length > 0 ? packet->data[0] : 0;
        const auto probe = std::find_if(m_Probes.begin(), m_Probes.end(), [&](const Probe& p) { return p.target == packet->systemAddress; });
        // An accepted connection is not answered here: the requester's server sees the connection
        // itself.
        if (probe != m_Probes.end() && identifier != ID_CONNECTION_REQUEST_ACCEPTED && identifier != ID_DISCONNECTION_NOTIFICATION)
            Answer(kPortBlocked, probe->requester, -1);
        if (probe != m_Probes.end())
        {
            // Reached, or not: either way the probe is done.
            m_Prober->CloseConnection(probe->target, true);
            // Erasing invalidates the iterator, so the answer and the closing, which both read the
            // probe, come first.
            m_Probes.erase(probe);
        }
        m_Prober->DeallocatePacket(packet);
    }
    m_Peer->Flush();
    m_Prober->Flush();
}
}
