// The network manager's remote procedure calls: sending by peer type, a server's fan-out, the
// buffer of calls for later players, and the view-ID batch calls.

#include "External/RakNet/GetTime.h"
#include "External/RakNet/RakPeerInterface.h"
#include "Runtime/NetworkLegacy/NetworkLogging.h"
#include "Runtime/NetworkLegacy/NetworkManager.h"

namespace
{
// Both ends look the calls up by these names, so a change must reach clients and servers together.
const char* const kRequestViewIDBatch = "__RPCRequestViewIDBatch";
const char* const kReceiveViewIDBatch = "__RPCReceiveViewIDBatch";
}

void NetworkManager::RegisterBatchRPCs()
{
    // The handlers capture this, so the peer must not run them once the manager is gone.
    m_Peer->RegisterAsRemoteProcedureCall(kRequestViewIDBatch, [this](RakNet::RPCParameters& call) { RequestViewIDBatch(call); });
    m_Peer->RegisterAsRemoteProcedureCall(kReceiveViewIDBatch, [this](RakNet::RPCParameters& call) { ReceiveViewIDBatch(call); });
}

void NetworkManager::RegisterRPC(const char* name, RakNet::RPCHandler handler)
{
    m_Peer->RegisterAsRemoteProcedureCall(name, std::move(handler));
}

void NetworkManager::SendRPC(const char* name, int modeFlags, RakNet::BitStream& stream, const NetworkViewID& viewID, int group)
{
    const uint64_t now = RakNet::GetTime();
    if (m_PeerType == kClient)
    {
        if (!RPCTo(name, stream, RakNet::HIGH_PRIORITY, m_ServerAddress, &now))
            NetErrorLog(this, "Couldn't send RPC function '%s' to server\n", name);
        return;
    }
    if (m_PeerType != kServer)
        return;
    // The unassigned address stands for leaving nobody out. A buffered call is filed under the
    // server's own index, which RemoveRPCs can later match.
    BroadcastRPC(name, stream, RakNet::HIGH_PRIORITY, RakNet::UNASSIGNED_SYSTEM_ADDRESS, now, group);
    NetLog(this, "Sent RPC call '%s' to all connected clients\n", name);
    if ((modeFlags & kRPCBuffered) != 0)
        AddRPC(name, m_PlayerID, viewID, group, stream);
}

void NetworkManager::BroadcastRPC(const char* name, const RakNet::BitStream& stream, RakNet::PacketPriority priority,
                                  const RakNet::SystemAddress& except, uint64_t timestamp, int group)
{
    for (const NetworkPlayerRecord& player : m_Players)
    {
        if (player.address == except || !MaySendTo(player.address, group) || player.disconnecting)
            continue;
        // RPCTo picks the direct or the relayed path for each player, so both kinds can be mixed.
        // A failed send is logged and the remaining players still get the call.
        if (!RPCTo(name, stream, priority, player.address, &timestamp))
            NetErrorLog(this, "Couldn't send RPC function '%s'\n", name);
    }
}

void NetworkManager::SendRPCToPlayer(const char* name, const NetworkPlayerRecord& player, const RakNet::BitStream& stream, int group)
{
    // The range is tested first because shifting a 32-bit value by 32 or more, or by a negative
    // count, is undefined. Group 3 tests the bit of value 8. A player outside the group is skipped
    // without a log line.
    if (group < 0 || group >= 32 || (player.sendingGroups & (1u << group)) == 0)
        return;
    const uint64_t now = RakNet::GetTime();
    if (!RPCTo(name, stream, RakNet::HIGH_PRIORITY, player.address, &now))
        NetErrorLog(this, "Couldn't send RPC function '%s'\n", name);
}

void NetworkManager::RelayRPCToPlayer(const char* name, const RakNet::BitStream& stream, int playerIndex)
{
    const NetworkPlayerRecord* player = FindPlayer(playerIndex);
    if (player == nullptr)
    {
        NetErrorLog(this, "Couldn't relay RPC call '%s' because the player %d is not connected", name, playerIndex);
        return;
    }
    // The call is stamped with the time of relaying, whereas PerformRPCRelay passes the timestamp
    // it was given on to the players.
    const uint64_t now = RakNet::GetTime();
    if (!RPCTo(name, stream, RakNet::HIGH_PRIORITY, player->address, &now))
        NetErrorLog(this, "Couldn't relay RPC call '%s'", name);
}

void NetworkManager::PerformRPCRelay(const char* name, int modeFlags, const NetworkViewID& viewID, int group,
                                     const RakNet::SystemAddress& sender, uint64_t timestamp, const RakNet::BitStream& stream)
{
    const int mode = modeFlags & kRPCModeMask;
    char text[22];
    NetLogFull(this, "Relay RPC - name: %s - mode %d - sender %s", name, mode, sender.ToString(true, text));
    if (m_PeerType != kServer)
        return;
    // The sender is left out in both modes, kRPCAll included. A call in another mode is not sent
    // on from here but can still be buffered below.
    if (mode == kRPCOthers || mode == kRPCAll)
        BroadcastRPC(name, stream, RakNet::HIGH_PRIORITY, sender, timestamp, group);
    if ((modeFlags & kRPCBuffered) != 0)
        AddRPC(name, GetPlayerIndexFromAddress(sender), viewID, group, stream);
}

void NetworkManager::AddRPC(const char* name, int playerIndex, const NetworkViewID& viewID, int group, const RakNet::BitStream& stream)
{
    BufferedRPC entry;
    entry.name = name;
    entry.viewID = viewID;
    entry.playerIndex = playerIndex;
    entry.group = group;
    // The bits are written into the entry's own stream, so it does not depend on the caller's
    // stream afterwards.
    entry.stream.Write(stream);
    m_RPCBuffer.push_back(std::move(entry));
    NetLog(this, "Added RPC '%s' to buffer.", name);
}

void NetworkManager::SendBufferedRPCs(const NetworkPlayerRecord& player)
{
    for (const BufferedRPC& entry : m_RPCBuffer)
    {
        // Calls go out in the order they were buffered, each stamped with the time of this sending
        // and not of the original call.
        const uint64_t now = RakNet::GetTime();
        if (!RPCTo(entry.name.c_str(), entry.stream, RakNet::HIGH_PRIORITY, player.address, &now))
            NetErrorLog(this, "Couldn't send buffered RPCs to client");
    }
}

void NetworkManager::RemoveRPCs(int playerIndex, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kClient)
    {
        // A client only forwards the request and leaves its own m_RPCBuffer alone. The order of
        // these writes is the message's layout.
        m_BitStream.Reset();
        m_BitStream.Write(uint8_t(kRemoveRPCs));
        m_BitStream.Write(int32_t(playerIndex));
        viewID.Pack(m_BitStream);
        m_BitStream.Write(groupMask);
        if (!SendToServer(m_BitStream))
            NetErrorLog(this, "Failed to send remove RPCs command to network");
        else
            NetLog(this, "Sent remove RPCs player command to server");
        return;
    }
    int removed = 0;
    char text[128];
    // The loop header does not advance i, because erasing moves the next entry into the same slot;
    // only a kept entry steps on.
    for (size_t i = 0; i < m_RPCBuffer.size();)
    {
        const BufferedRPC& entry = m_RPCBuffer[i];
        // A mask of 5 matches groups 0 and 2, and an entry with a group outside 0 to 31 matches no
        // mask. An unassigned view ID and a player index of -1 each match every entry.
        const bool groupMatches = entry.group >= 0 && entry.group < 32 && (groupMask & (1u << entry.group)) != 0;
        const bool viewMatches = viewID.IsUnassigned() || entry.viewID == viewID;
        const bool playerMatches = playerIndex == -1 || entry.playerIndex == playerIndex;
        if (!groupMatches || !viewMatches || !playerMatches)
        {
            ++i;
            continue;
        }
        // Logged before the erase, since entry refers to the element about to be removed.
        NetLog(this, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", entry.name.c_str(),
               entry.viewID.ToString(text), entry.playerIndex, entry.group);
        m_RPCBuffer.erase(m_RPCBuffer.begin() + long(i));
        ++removed;
    }
    NetLog(this, "%d RPC function were removed with RemoveRPC", removed);
}

NetworkViewID NetworkManager::AllocateViewID()
{
    // A server feeds itself the missing batches at once. Another peer has to ask the server, whose
    // answer comes later through ReceiveViewIDBatch, so AllocateID below may still run dry and
    // return an unassigned ID.
    const int needed = m_Allocator.NeededBatches();
    if (m_PeerType == kServer)
    {
        for (int i = 0; i < needed; ++i)
            m_Allocator.FeedBatchOnServer(m_Allocator.AllocateBatch(m_PlayerID));
    }
    else if (needed > 0)
    {
        // The requests are counted before they are sent; ReceiveViewIDBatch counts one off for
        // each batch that arrives.
        m_Allocator.AddOutstandingRequests(needed);
        RakNet::BitStream empty;
        for (int i = 0; i < needed; ++i)
            if (!RPCTo(kRequestViewIDBatch, empty, RakNet::HIGH_PRIORITY, m_ServerAddress, nullptr))
                NetErrorLog(this, "Failed to request view id batch");
    }
    const NetworkViewID id = m_Allocator.AllocateID();
    if (id.IsUnassigned())
        NetErrorLog(this, "Failed to allocate view id because no NetworkView's were available to allocate from. You "
                          "should increase the minimum client NetworkViewID count.");
    char text[128];
    NetLog(this, "Allocating view ID %s.\n", id.ToString(text));
    return id;
}

void NetworkManager::RequestViewIDBatch(RakNet::RPCParameters& call)
{
    // For a proxied client, OnRelayedMessage passes the client's own address as the sender, so
    // this lookup finds its player and RPCTo sends the answer back through the proxy.
    const int player = GetPlayerIndexFromAddress(call.sender);
    if (m_PeerType != kServer || player == -1)
    {
        NetErrorLog(this, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    const uint32_t batch = m_Allocator.AllocateBatch(player);
    RakNet::BitStream answer;
    answer.Write(batch);
    if (RPCTo(kReceiveViewIDBatch, answer, RakNet::HIGH_PRIORITY, call.sender, nullptr))
        NetLogFull(this, "Sent batch %d of size %d to %d\n", int(batch), int(m_Allocator.GetBatchSize()), player);
    else
        NetErrorLog(this, "Failed to send RPC batch to client!");
}

void NetworkManager::ReceiveViewIDBatch(RakNet::RPCParameters& call)
{
    // Bits are rounded up to whole bytes: 32 give (32 + 7) / 8 = 4, and 33 give 5.
    RakNet::BitStream input(call.input, (call.numberOfBitsOfData + 7) / 8);
    uint32_t batch = 0;
    // Behind a proxy, m_ServerAddress is the proxy's address, so the sender test compares with the
    // peer that delivers the call. Fewer than 32 bits cannot hold the batch number.
    if (call.numberOfBitsOfData < 32 || !input.Read(batch) || call.sender != m_ServerAddress)
    {
        NetErrorLog(this, "Failed receiving RPC batch index");
        return;
    }
    m_Allocator.FeedBatchOnClient(batch);
    m_Allocator.ReceivedRequest();
}
