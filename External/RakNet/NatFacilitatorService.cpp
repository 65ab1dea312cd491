/*
 * Introduces connected peers to each other by GUID. Update drains the peer and keeps m_Peers in
 * step with connections and disconnections, and Facilitate looks a requested GUID up there to send
 * both sides their success packets. A peer can therefore be reached only after its connection
 * packet has gone through Update.
 */
#include "External/RakNet/NatFacilitatorService.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/NatPunchthroughClient.h"
#include "External/RakNet/RakPeerInterface.h"

namespace RakNet
{
NatFacilitatorService::NatFacilitatorService() : m_Peer(GetRakPeerInterface()) {}

NatFacilitatorService::~NatFacilitatorService()
{
    m_Peer->Shutdown(100);
    DestroyRakPeerInterface(m_Peer);
}

bool NatFacilitatorService::Start(uint16_t port, unsigned maxConnections)
{
    const SocketDescriptor socket(port, "127.0.0.1");
    if (!m_Peer->Startup(maxConnections, 1, &socket, 1, 0))
        return false;
    m_Peer->SetMaximumIncomingConnections(maxConnections);
    return true;
}

uint16_t NatFacilitatorService::GetPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}

void NatFacilitatorService::Facilitate(const Packet& request)
{
    BitStream stream(request.data, request.length);
    uint8_t identifier = 0;
    uint64_t guid = 0;
    // A request too short to hold the GUID is dropped without an answer.
    if (!stream.Read(identifier) || !stream.Read(guid))
        return;
    const auto target = m_Peers.find(guid);
    BitStream answer;
    // A peer that asks for its own GUID gets the same answer as for an unknown one.
    if (target == m_Peers.end() || target->second == request.systemAddress)
    {
        answer.Write(uint8_t(ID_NAT_TARGET_NOT_CONNECTED));
        answer.Write(guid);
        m_Peer->Send(answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, request.systemAddress, false);
        return;
    }
    // When A asks for B, B receives byte 0 with A's address, then A receives byte 1 with B's
    // address.
    NatPunchthroughClient::WriteSuccess(answer, false, request.systemAddress);
    m_Peer->Send(answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target->second, false);
    // Without the reset the second message would be appended to the first.
    answer.Reset();
    NatPunchthroughClient::WriteSuccess(answer, true, target->second);
    m_Peer->Send(answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, request.systemAddress, false);
}

void NatFacilitatorService::Update()
{
    for (Packet* packet = m_Peer->Receive(); packet != nullptr; packet = m_Peer->Receive())
    {
        // An empty packet counts as identifier 0, which matches no branch below.
        const uint8_t identifier = packet->length > 0 ? packet->data[0] : 0;
        if (identifier == ID_NEW_INCOMING_CONNECTION)
            m_Peers[packet->guid.g] = packet->systemAddress;
        else if (identifier == ID_DISCONNECTION_NOTIFICATION || identifier == ID_CONNECTION_LOST)
        {
            // The map is keyed by GUID, so the address has to be searched for. The loop must end
            // after erase, which invalidates the iterator.
            for (auto it = m_Peers.begin(); it != m_Peers.end(); ++it)
            {
                if (it->second == packet->systemAddress)
                {
                    m_Peers.erase(it);
                    break;
                }
            }
        }
        else if (identifier == ID_NAT_PUNCHTHROUGH_REQUEST)
            Facilitate(*packet);
        m_Peer->DeallocatePacket(packet);
    }
    m_Peer->Flush();
}
}
