/*
 * Connects a client to a server known only by its GUID, with a NAT facilitator between them.
 * ConnectToGuid starts the peer, requests the facilitator connection and stores the target and
 * password; the rest runs from later packets. OnFacilitatorAccepted asks for the punch-through,
 * and OnPunchthroughResult either reports a failure or connects to the address it was given. A
 * server only keeps its facilitator connection up, requesting it again when lost, so that clients
 * can ask for it. Functions that begin a connection report that the attempt started, not that it
 * was accepted.
 */
#include "Runtime/NetworkLegacy/NetworkManager.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/NatPunchthroughClient.h"
#include "External/RakNet/RakPeerInterface.h"
#include "Runtime/BaseClasses/AllGameObjectsMessage.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/NetworkLegacy/NetworkLogging.h"

namespace
{
// Twelve attempts 500 ms apart give a silent host about 6 seconds.
const unsigned kNatConnectionAttempts = 12;
const unsigned kNatAttemptIntervalMs = 500;
const char* const kFacilitatorHost = "facilitator.tolva.invalid";
}

const RakNet::SystemAddress& NetworkManager::GetFacilitatorAddress(bool resolve)
{
    if (resolve)
        ResolveAddress(m_FacilitatorAddress, kFacilitatorHost, "Cannot resolve facilitator address, make sure you are connected "
                                                               "to the internet before connecting to a server with NAT punchthrough enabled");
    return m_FacilitatorAddress;
}

bool NetworkManager::IsFacilitator(const RakNet::SystemAddress& address) const
{
    // An address whose IPv4 part is 0 is unset and must match nobody, or two unset addresses could
    // compare equal.
    return m_FacilitatorAddress.binaryAddress != 0 && address == m_FacilitatorAddress;
}

// A server's facilitator or master server that it moved away from.
bool NetworkManager::IsLeftService(const RakNet::SystemAddress& address) const
{
    const auto left = [&](const RakNet::SystemAddress& service) { return service.binaryAddress != 0 && address == service; };
    return m_PeerType == kServer && (left(m_OldFacilitatorAddress) || left(m_OldMasterServerAddress));
}

bool NetworkManager::ConnectToFacilitator()
{
    const RakNet::SystemAddress& facilitator = GetFacilitatorAddress(true);
    // An assigned GUID means the peer is already connected there, and a second connection is not
    // requested.
    if (m_Peer->GetGuidFromSystemAddress(facilitator) != RakNet::UNASSIGNED_RAKNET_GUID)
        return true;
    char ip[22];
    return facilitator.binaryAddress != 0 &&
           m_Peer->Connect(facilitator.ToString(false, ip), facilitator.port, nullptr, 0, kNatConnectionAttempts, kNatAttemptIntervalMs);
}

void NetworkManager::ChangeFacilitator(const RakNet::SystemAddress& address)
{
    // Read before the close below, which would lose the answer. When there was no connection, only
    // the address changes.
    const bool connected = m_Peer->GetGuidFromSystemAddress(m_FacilitatorAddress) != RakNet::UNASSIGNED_RAKNET_GUID;
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, RakNet::LOW_PRIORITY);
    // Copied before the new address overwrites it, so that on a server IsLeftService recognises
    // the old facilitator's disconnection.
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    char ip[22];
    if (connected && !m_Peer->Connect(address.ToString(false, ip), address.port, nullptr, 0, kNatConnectionAttempts, kNatAttemptIntervalMs))
        NetErrorLog(this, "Internal problem connecting to new facilitator address");
}

int NetworkManager::ConnectToGuid(const RakNet::RakNetGUID& guid, int listenPort, const std::string& password)
{
    m_UseNat = true;
    Disconnect(200, true);
    // Two connections: the facilitator first, the server afterwards.
    if (StartPeer(2, listenPort) != kNoError)
    {
        NetErrorLog(this, "Failed to initialize network connection before connecting.");
        return kStartupFailed;
    }
    char facilitator[22];
    if (!ConnectToFacilitator())
    {
        NetErrorLog(this, "Failed to connect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString(true, facilitator));
        return kStartupFailed;
    }
    NetLog(this, "Sent connect request to facilitator at %s\n", m_FacilitatorAddress.ToString(true, facilitator));
    if (!password.empty())
        m_ConnectPassword = password;
    // Storing the target after the request is in time, because the acceptance is handled only when
    // a later NetworkUpdate takes the packet.
    m_NatTargetGUID = guid;
    return kNoError;
}

void NetworkManager::OnFacilitatorAccepted()
{
    char facilitator[22];
    m_FacilitatorAddress.ToString(true, facilitator);
    NetLog(this, "Connected to facilitator at %s\n", facilitator);
    // A server, or a peer with no target, needs nothing more than the connection itself.
    if (m_PeerType == kServer || m_NatTargetGUID == RakNet::UNASSIGNED_RAKNET_GUID)
        return;
    // A 64-bit GUID has at most 20 decimal digits, plus the terminator.
    char target[21];
    NetLog(this, "Doing NAT punch through to %s using %s\n", m_NatTargetGUID.ToString(target), facilitator);
    if (!RakNet::NatPunchthroughClient::OpenNAT(*m_Peer, m_NatTargetGUID, m_FacilitatorAddress))
        NetErrorLog(this, "Failed to send the NAT punchthrough request to the facilitator at %s\n", facilitator);
}

void NetworkManager::OnFacilitatorDisconnection()
{
    // A client needs the facilitator only until the punch-through, while a server without it can
    // no longer be found by its GUID.
    if (m_PeerType != kServer)
        return;
    if (ConnectToFacilitator())
        DebugStringToFile("Connection lost to NAT facilitator, reconnecting.\n", 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
    else
    {
        char facilitator[22];
        NetErrorLog(this, "Failed to reconnect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString(true, facilitator));
    }
}

void NetworkManager::OnPunchthroughResult(uint8_t identifier)
{
    // Only the facilitator speaks for a punch-through.
    char sender[22];
    PacketSender(sender);
    if (!IsFacilitator(m_Packet->systemAddress))
    {
        NetErrorLog(this, "Ignored NAT punchthrough message %d from %s, which is not the facilitator", int(identifier), sender);
        return;
    }
    RakNet::BitStream stream(m_Packet->data, m_Packet->length);
    stream.IgnoreBits(8);
    char guidText[21] = "";
    // These two answers carry the GUID of the target that failed, so it is read from the message;
    // the other results use the stored m_NatTargetGUID.
    if (identifier == RakNet::ID_NAT_TARGET_NOT_CONNECTED || identifier == RakNet::ID_NAT_TARGET_UNRESPONSIVE)
    {
        RakNet::RakNetGUID guid;
        if (!stream.Read(guid.g))
        {
            NetErrorLog(this, "A NAT punchthrough message %d from %s is too short", int(identifier), sender);
            return;
        }
        guid.ToString(guidText);
        if (identifier == RakNet::ID_NAT_TARGET_NOT_CONNECTED)
            NetErrorLog(this, "NAT target %s not connected to NAT facilitator %s\n", guidText, sender);
        else
            NetErrorLog(this, "Connection to target %s lost\n", guidText);
        MessageData data;
        data.SetInt(identifier);
        SendMessageToAllGameObjects(kConnectionAttemptFailed, data);
        return;
    }
    m_NatTargetGUID.ToString(guidText);
    if (identifier == RakNet::ID_NAT_PUNCHTHROUGH_FAILED)
    {
        // True on the side that asked for the punch-through. Only there has a connection attempt
        // failed, so only there are scripts told; the other side logs and returns.
        bool asked = false;
        if (!stream.Read(asked))
        {
            NetErrorLog(this, "A NAT punchthrough message %d from %s is too short", int(identifier), sender);
            return;
        }
        if (!asked)
        {
            NetErrorLog(this, "Receiving NAT punchthrough attempt from target %s failed\n", guidText);
            return;
        }
        NetErrorLog(this, "Initiating NAT punchthrough attempt to target %s failed\n", guidText);
        MessageData data;
        data.SetInt(identifier);
        SendMessageToAllGameObjects(kConnectionAttemptFailed, data);
        return;
    }
    RakNet::SystemAddress farEnd;
    if (!RakNet::NatPunchthroughClient::ReadFarEnd(*m_Packet, farEnd))
    {
        NetErrorLog(this, "A NAT punchthrough message %d from %s is too short", int(identifier), sender);
        return;
    }
    char farText[22];
    farEnd.ToString(true, farText);
    // A zero second byte marks the side that was asked: it leaves connecting to the other. The
    // asking side goes on below, so one connection is opened and not two.
    if (m_Packet->data[1] == 0)
    {
        NetLog(this, "Successfully accepted NAT punchthrough connection from %s\n", farText);
        return;
    }
    NetLog(this, "Successfully performed NAT punchthrough to %s\n", farText);
    m_ServerAddress = farEnd;
    char ip[22];
    // The password is for the server and is first used here; the facilitator connection was
    // requested without one.
    if (!m_Peer->Connect(farEnd.ToString(false, ip), farEnd.port, m_ConnectPassword.c_str(), int(m_ConnectPassword.size()),
                         kNatConnectionAttempts, kNatAttemptIntervalMs))
        NetErrorLog(this, "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
}
