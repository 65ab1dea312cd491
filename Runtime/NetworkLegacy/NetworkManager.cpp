/*
 * Runs one peer of the legacy networking as server or client, from start-up through the handshake
 * to shutdown. NetworkUpdate drives it: it pulls packets, hands them to ProcessPacket, then sends
 * view states and flushes. A client connects, sends its init message and becomes kClient only when
 * the server's reply arrives with its player index and view ID batches. The handlers read the
 * current packet from m_Packet, and m_Players ties addresses to player indices and group masks.
 * Disconnect brings the session state back to its start and runs before a new server or a direct
 * connection is set up.
 */
#include "Runtime/NetworkLegacy/NetworkManager.h"

#include "External/RakNet/GetTime.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/NetworkLegacy/NetworkView.h"
#include "External/RakNet/RakPeerInterface.h"
#include "External/RakNet/RelayProxyService.h"
#include "Runtime/BaseClasses/AllGameObjectsMessage.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/Ping.h"
#include "Runtime/NetworkLegacy/ConnectionTester.h"
#include "Runtime/NetworkLegacy/MasterServerInterface.h"
#include "Runtime/NetworkLegacy/NetworkLogging.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

namespace
{
const ProfilerInformation gNetworkUpdateMarker("Network.Update", kProfilerNetwork);
const int kThreadSleepMs = 1;
const int kThreadPriority = -99999;
const unsigned kNetworkConnectionAttempts = 12;
const unsigned kNetworkAttemptIntervalMs = 500;
const uint64_t kPingConnectTimeoutMs = 5000;
// One bit for each of the 32 groups, so this value enables them all.
const uint32_t kAllGroups = 0xFFFFFFFFu;
const uint16_t kConnectionTesterPort = 10737;
const char* const kConnectionTesterHost = "connectiontester.tolva.invalid";
const uint16_t kFacilitatorPort = 50005;
const uint16_t kProxyPort = 10746;

// Invoked through the init registry below, so the class is registered without any other code
// having to name it.
void AddNetworkManagerRegistration(void*)
{
    AddCoreClassRegistration(&NetworkManager::RegisterClassCallbacks);
}

InitCleanupRegistration gNetworkManagerRegistration(AddNetworkManagerRegistration, nullptr);

void Broadcast(const MessageIdentifier& message)
{
    MessageData data;
    SendMessageToAllGameObjects(message, data);
}

void Broadcast(const MessageIdentifier& message, int value)
{
    MessageData data;
    data.SetInt(value);
    SendMessageToAllGameObjects(message, data);
}

std::string NetworkAddressText(const RakNet::SystemAddress& address)
{
    // Room for the longest dotted address with a port: 15 characters, a colon, 5 digits and the
    // terminator make 22. The same size is used for address buffers further down.
    char text[22];
    return address.ToString(true, text);
}
}

// The peer has to exist before the RPCs are registered on it. The closing Disconnect gives the
// session fields their starting values.
NetworkManager::NetworkManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_TesterAddress.port = kConnectionTesterPort;
    m_FacilitatorAddress.port = kFacilitatorPort;
    m_ProxyAddress.port = kProxyPort;
    m_Peer = RakNet::GetRakPeerInterface();
    RegisterBatchRPCs();
    RegisterInstantiateRPCs();
    RegisterScriptRPCs();
    m_Peer->SetOccasionalPing(true);
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    // The ping thread uses this object's members, so it is joined before they are destroyed.
    WaitForPingThread();
    for (Ping* ping : m_PingQueue)
        ping->Release();
    // Null if MainThreadCleanup has already destroyed the peer.
    if (m_Peer != nullptr)
        RakNet::DestroyRakPeerInterface(m_Peer);
}

// Releases the peer, the queued pings and the player and view lists ahead of the destructor. The
// queue is emptied and m_Peer set to null so that the destructor does not release them a second
// time.
void NetworkManager::MainThreadCleanup()
{
    WaitForPingThread();
    for (Ping* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
    if (m_Peer != nullptr)
    {
        m_Peer->Shutdown(0, 0, RakNet::LOW_PRIORITY);
        RakNet::DestroyRakPeerInterface(m_Peer);
        m_Peer = nullptr;
    }
    m_Tester.reset();
    m_Players.clear();
    m_RPCBuffer.clear();
    m_AllViews.Clear();
    m_SyncedViews.Clear();
    m_NonSyncedViews.Clear();
    Super::MainThreadCleanup();
}

void NetworkManager::Reset()
{
    Super::Reset();
    m_DebugLevel = 0;
    m_Sendrate = 15.0f;
    // Both directions of the prefab table are emptied together, since one is derived from the
    // other.
    m_AssetToPrefab.clear();
    m_PrefabToAsset.clear();
}

int NetworkManager::StartPeer(unsigned connections, int listenPort)
{
    // Checked before the cast to 16 bits, where 65536 would turn into 0 and open a different port
    // than the one asked for.
    if (listenPort < 0 || listenPort > 65535)
        return kStartupFailed;
    RakNet::SocketDescriptor descriptor(uint16_t(listenPort), "");
    return m_Peer->Startup(connections, kThreadSleepMs, &descriptor, 1, kThreadPriority) ? kNoError : kStartupFailed;
}

// Ends the running session, opens the socket, sets up player 0 and the view ID allocator, and then
// announces the server, either at once or after the proxy has answered.
int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    // The parameters are kept, so a password or security layer set up beforehand still applies to
    // the new server. Connect passes true and drops them.
    Disconnect(200, false);
    if (connections < 0)
    {
        NetErrorLog(this, "Failed to initialize server: the connection count %d is negative.", connections);
        return kStartupFailed;
    }
    m_MaxConnections = connections;
    m_UseNat = useNat;
    // Two slots more than the player limit leave room for links that are not players, such as
    // those to the facilitator and the proxy. For 32 players the peer gets 34 slots, while the
    // incoming limit below stays at 32.
    if (StartPeer(unsigned(connections) + 2, listenPort) != kNoError)
    {
        NetErrorLog(this, "Failed to initialize network interface. Is the listen port already in use?");
        return kStartupFailed;
    }
    m_Peer->SetMaximumIncomingConnections(unsigned(connections));
    // The server is player 0. AdmitPlayer raises m_HighestPlayerID before using it, so the first
    // client becomes player 1.
    m_PlayerID = 0;
    m_HighestPlayerID = 0;
    m_SendingGroups = kAllGroups;
    // View IDs are handed out in batches of 50. A negative minimum is raised to 0 before the
    // unsigned cast, where it would become a huge number.
    m_Allocator.Reset(50, uint32_t(std::max(m_MinimumAllocatableViewIDs, 0)), 0, -1);
    // The server takes the first batch for itself, so it has view IDs of its own before a client
    // joins.
    m_Allocator.FeedBatchOnServer(m_Allocator.AllocateBatch(0));
    m_PeerType = kServer;
    // Failing to reach the facilitator is only logged; the server keeps running.
    if (m_UseNat && !ConnectToFacilitator())
        NetErrorLog(this, "Failed to connect to NAT facilitator\n");
    NetLog(this, "Running as server. Player ID is 0.");
    if (!m_UseProxy)
    {
        Broadcast(kServerInitialized, 0);
        return kNoError;
    }
    // The server is announced once the proxy has answered.
    if (!ConnectToProxy())
    {
        char proxy[22];
        NetErrorLog(this, "Failed to connect to proxy server at %s.", m_ProxyAddress.ToString(true, proxy));
    }
    return kNoError;
}

// Returning kNoError means the attempt has started. The outcome comes later as a packet:
// acceptance leads to the init exchange, failure to kConnectionAttemptFailed.
int NetworkManager::Connect(const std::string& ip, int remotePort, int listenPort, const std::string& password)
{
    // Disconnect also clears m_ConnectPassword, so the password is passed on as a parameter.
    Disconnect(200, true);
    // A client opens two connection slots and no incoming limit is set here.
    if (StartPeer(2, listenPort) != kNoError)
    {
        NetErrorLog(this, "Failed to initialize network connection before connecting.");
        return kStartupFailed;
    }
    return ClientConnect(ip.c_str(), remotePort, password);
}

int NetworkManager::ClientConnect(const char* ip, int port, const std::string& password)
{
    if (m_UseProxy)
        return ClientConnectThroughProxy(ip, port, password);
    // The port is tested first, so a value outside 16 bits is refused before the cast can change
    // it.
    if (port < 0 || port > 65535 ||
        !m_Peer->Connect(ip, uint16_t(port), password.c_str(), int(password.size()), kNetworkConnectionAttempts, kNetworkAttemptIntervalMs))
    {
        NetErrorLog(this, "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return kConnectRefused;
    }
    NetLog(this, "Running as client. No player ID set yet.");
    return kNoError;
}

// Tries several addresses of one host by pinging them. The first pong received in ProcessPacket
// picks the address to connect to; if none comes within kPingConnectTimeoutMs, NetworkUpdate
// reports the failure.
int NetworkManager::ConnectToIPs(const std::vector<std::string>& ips, int remotePort, int listenPort, const std::string& password)
{
    if (ips.empty())
    {
        NetErrorLog(this, "Empty host IP list given in Connect\n");
        return kEmptyConnectTarget;
    }
    // With a single address there is nothing to choose from, so the ping round is skipped.
    if (ips.size() == 1)
        return Connect(ips[0], remotePort, listenPort, password);
    // Kept until the pong arrives, since the connection is made there and not in this call.
    m_ConnectPassword = password;
    for (const std::string& ip : ips)
    {
        if (ip.empty())
            continue;
        // The peer is started once, at the first non-empty address; later rounds find it active.
        if (!m_Peer->IsActive() && StartPeer(2, listenPort) != kNoError)
        {
            NetErrorLog(this, "Failed to initialize network connection before connecting.");
            return kStartupFailed;
        }
        if (remotePort >= 0 && remotePort <= 65535)
            m_Peer->Ping(ip.c_str(), uint16_t(remotePort), false);
    }
    m_PingConnectPending = true;
    m_PingConnectStartMs = RakNet::GetTime();
    return kNoError;
}

// Ends the session and resets its state. It may be called when nothing is connected, as the
// constructor does, and then no disconnect message is sent to the game objects.
void NetworkManager::Disconnect(int timeoutMs, bool resetParams)
{
    // After MainThreadCleanup there is no peer left to shut down.
    if (m_Peer == nullptr)
        return;
    if (MasterServerInterface* masterServer = GetMasterServerInterfacePtr())
        masterServer->UnregisterHost();
    m_Peer->Shutdown(unsigned(std::max(timeoutMs, 0)), 0, RakNet::LOW_PRIORITY);
    // Tested and sent before m_PeerType and the player list are reset, so the handlers still see
    // the session that is ending.
    if (m_PeerType == kServer || m_PeerType == kClient)
        Broadcast(kDisconnectedFromServer, RakNet::ID_DISCONNECTION_NOTIFICATION);
    // Security and the incoming password survive unless this is asked for, which is how
    // InitializeServer keeps what was set before it.
    if (resetParams)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }
    m_Players.clear();
    m_PeerType = kDisconnected;
    // A queue paused during the last session would otherwise hold back the packets of the next
    // one.
    m_MessageQueueRunning = true;
    m_SendingGroups = 0;
    m_RPCBuffer.clear();
    m_ServerAddress = RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    m_ConnectPassword.clear();
    m_HighestPlayerID = 0;
    m_PlayerID = -1;
    m_LastSendTime = -1.0;
    m_PingConnectPending = false;
    m_NatTargetGUID = RakNet::UNASSIGNED_RAKNET_GUID;
    m_RelayPort = 0;
    m_RelayedServerAddress = RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    m_ProxyChallenges.clear();
    m_ScopeSlots.clear();
    // Views outlive the session, so their init state and owner are cleared and do not carry over
    // to the next one.
    for (NetworkView* view : m_AllViews)
        view->ClearInitStateAndOwner();
}

// Closes the link by player index. m_Players is not changed here; records are taken out by
// RemovePlayer.
void NetworkManager::CloseConnection(int playerIndex, bool sendNotification)
{
    const NetworkPlayerRecord* player = FindPlayer(playerIndex);
    if (player == nullptr)
    {
        NetErrorLog(this, "Couldn't close connection because the player is not connected.");
        return;
    }
    m_Peer->CloseConnection(player->address, sendNotification, 0, RakNet::LOW_PRIORITY);
}

// Disconnects and puts the addresses, the NAT, proxy and tester settings and the ID minimum back
// to fixed starting values, so that settings made by a game do not last into another run.
void NetworkManager::NetworkOnApplicationQuit()
{
    Disconnect(100, true);
    m_Tester.reset();
    m_LastTesterStatus = -1;
    m_MinimumAllocatableViewIDs = 100;
    m_UseNat = false;
    m_FacilitatorAddress = RakNet::SystemAddress();
    m_FacilitatorAddress.port = kFacilitatorPort;
    m_OldFacilitatorAddress = RakNet::SystemAddress();
    m_OldMasterServerAddress = RakNet::SystemAddress();
    m_UseProxy = false;
    m_ProxyAddress = RakNet::SystemAddress();
    m_ProxyAddress.port = kProxyPort;
    m_ProxyPassword.clear();
    m_MaxConnections = 0;
    // A ping in progress is waited for, so no thread is left running when this returns.
    WaitForPingThread();
}

void NetworkManager::QueuePing(Ping& ping)
{
    // The queue holds a reference, so the ping stays alive until its turn. The destructor and
    // MainThreadCleanup release those still waiting.
    ping.Retain();
    m_PingQueue.push_back(&ping);
}

// Blocks until the current ping is done. Without a started thread, or after an earlier join, it
// returns at once.
void NetworkManager::WaitForPingThread()
{
    if (m_PingThread.joinable())
        m_PingThread.join();
}

// One round of network work: time out a pending ping round, start the next queued ping, handle the
// waiting packets, send view states, update the tester and flush. Sending comes after receiving,
// so the states go out with the incoming messages already applied.
void NetworkManager::NetworkUpdate()
{
    ProfilerAutoSample sample(&gNetworkUpdateMarker);
    if (m_Peer == nullptr)
        return;
    // A paused queue leaves the packets in the peer. The rest of the round, including sending,
    // still runs.
    RakNet::Packet* packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    // Checked before the packets are handled, so a pong that is handled after the limit no longer
    // starts a connection.
    if (m_PingConnectPending && RakNet::GetTime() - m_PingConnectStartMs > kPingConnectTimeoutMs)
    {
        m_PingConnectPending = false;
        NetErrorLog(this, "Unable to connect internally to NAT target(s), no response.");
        Broadcast(kConnectionAttemptFailed, kPingTimeout);
    }
    // One ping runs at a time; the others wait in the queue for a later update.
    if (!m_PingQueue.empty() && !m_PingThreadBusy.load())
    {
        // The previous thread has finished its work but is still joinable, and assigning to a
        // joinable std::thread ends the program.
        WaitForPingThread();
        Ping* ping = m_PingQueue.front();
        m_PingQueue.pop_front();
        // Set before the thread starts. If the thread set it itself, the next update could come
        // first and see it as idle.
        m_PingThreadBusy.store(true);
        m_PingThread = std::thread([this, ping] {
            RunPing(*ping);
            m_PingThreadBusy.store(false);
        });
    }
    while (packet != nullptr)
    {
        // The handlers take their data from m_Packet, which is valid only until the packet is
        // deallocated below.
        m_Packet = packet;
        if (packet->length > 0)
        {
            // A timestamped packet begins with the marker byte and an 8-byte time, so the real
            // identifier is at offset 1 + 8 = 9. The length test keeps that read inside the
            // packet.
            uint8_t identifier = packet->data[0];
            if (identifier == RakNet::ID_TIMESTAMP && packet->length > 9)
                identifier = packet->data[9];
            MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
            // Packets from the master server go to its own interface and do not reach
            // ProcessPacket.
            if (masterServer != nullptr && packet->systemAddress == masterServer->GetAddress())
                masterServer->ProcessPacket(*packet);
            else
                ProcessPacket(identifier);
        }
        m_Packet = nullptr;
        m_Peer->DeallocatePacket(packet);
        // The flag is read again for each packet, because a handler may have paused the queue.
        packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    }
    SendViewStates();
    if (m_Tester != nullptr)
        m_LastTesterStatus = m_Tester->Update();
    m_Peer->Flush();
}

int NetworkManager::TestConnection(bool natTest, bool forceTest)
{
    // A finished result is returned again without a new test unless forceTest is set. While it is
    // undetermined, repeated calls go on to the tester, and NetworkUpdate refreshes the status in
    // between.
    if (m_LastTesterStatus != ConnectionTester::kUndetermined && !forceTest)
        return m_LastTesterStatus;
    if (m_Tester == nullptr)
    {
        ResolveAddress(m_TesterAddress, kConnectionTesterHost, "Cannot resolve connection tester address, you must be connected "
                                                               "to the internet before using it or set the address to something "
                                                               "accessible to you.");
        m_Tester.reset(new ConnectionTester(m_TesterAddress));
    }
    m_LastTesterStatus = m_Tester->RunTest(natTest);
    return m_LastTesterStatus;
}

// The old result belongs to the old address, so the status goes back to undetermined and the next
// TestConnection runs a test.
void NetworkManager::SetConnTesterAddress(const RakNet::SystemAddress& address)
{
    m_TesterAddress = address;
    if (m_Tester == nullptr)
        m_Tester.reset(new ConnectionTester(address));
    m_Tester->SetAddress(address);
    m_LastTesterStatus = ConnectionTester::kUndetermined;
}

// Reads m_Packet and so may be called only while a packet is being processed. The text is written
// into the caller's buffer.
const char* NetworkManager::PacketSender(char* buffer) const
{
    return m_Packet->systemAddress.ToString(true, buffer);
}

// Routes one packet by its identifier. NetworkUpdate has already looked past a timestamp to find
// it, so timed and untimed messages arrive at the same case.
void NetworkManager::ProcessPacket(uint8_t identifier)
{
    char sender[22];
    // Filled once up front, since many of the cases below name the sender in their log line.
    PacketSender(sender);
    switch (identifier)
    {
    case RakNet::ID_RPC:
        if (const char* error = m_Peer->HandleRPCPacket(m_Packet->data, m_Packet->length, m_Packet->systemAddress))
            NetErrorLog(this, "%s", error);
        break;
    case RakNet::ID_CONNECTION_REQUEST_ACCEPTED:
        // The same acceptance packet arrives for the facilitator, the proxy and a game server; the
        // address tells them apart. Without this order a facilitator would be sent a client init
        // message.
        if (IsFacilitator(m_Packet->systemAddress))
            OnFacilitatorAccepted();
        else if (IsProxy(m_Packet->systemAddress))
            OnProxyAccepted();
        else
            OnConnectionAccepted();
        break;
    case RakNet::ID_CONNECTION_ATTEMPT_FAILED:
        NetErrorLog(this, "The connection request to %s failed. Are you sure the server can be connected to?", sender);
        ConnectionFailed(identifier);
        break;
    case RakNet::ID_ALREADY_CONNECTED:
        NetErrorLog(this, "Failed to connect to %s because this system is already connected. This can occur when the "
                          "network connection is disconnected too quickly for the remote system to receive the "
                          "disconnect notification, for example when using Network.Disconnect(0).", sender);
        ConnectionFailed(identifier);
        break;
    case RakNet::ID_NEW_INCOMING_CONNECTION:
        // During the public address test, a connection from the tester's address is itself the
        // proof that the port can be reached. Only the address is compared, not the port.
        if (m_Tester != nullptr && m_Tester->GetKind() == ConnectionTester::kPublicAddressTest &&
            m_Packet->systemAddress.binaryAddress == m_TesterAddress.binaryAddress)
        {
            // The tester reached this server's port.
            m_Tester->ReachedServer();
            m_LastTesterStatus = m_Tester->GetStatus();
        }
        if (m_PeerType == kServer)
            NetLog(this, "New connection established (%s)", sender);
        else
        {
            // A peer that is not a server does not take incoming links, so the connection is
            // closed again with a notification.
            m_Peer->CloseConnection(m_Packet->systemAddress, true, 0, RakNet::LOW_PRIORITY);
            NetErrorLog(this, "New incoming connection but not a server.");
        }
        break;
    case RakNet::ID_NO_FREE_INCOMING_CONNECTIONS:
        NetErrorLog(this, "The system we attempted to connect to is not accepting new connections.");
        ConnectionFailed(identifier);
        break;
    case RakNet::ID_DISCONNECTION_NOTIFICATION:
    case RakNet::ID_CONNECTION_LOST:
        // Losing the facilitator is handled apart and does not end the game session.
        // OnDisconnection would treat the packet as the loss of the server or of a player.
        if (IsFacilitator(m_Packet->systemAddress))
            OnFacilitatorDisconnection();
        else if (!IsLeftService(m_Packet->systemAddress))
            OnDisconnection(identifier);
        break;
    case RakNet::ID_NAT_TARGET_NOT_CONNECTED:
    case RakNet::ID_NAT_TARGET_UNRESPONSIVE:
    case RakNet::ID_NAT_PUNCHTHROUGH_FAILED:
    case RakNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED:
        OnPunchthroughResult(identifier);
        break;
    case RakNet::ID_RSA_PUBLIC_KEY_MISMATCH:
        NetErrorLog(this, "We preset an RSA public key which does not match what the system we connected to is using.");
        ConnectionFailed(identifier);
        break;
    case RakNet::ID_CONNECTION_BANNED:
        NetErrorLog(this, "We are banned from the system we attempted to connect to.");
        ConnectionFailed(identifier);
        break;
    case RakNet::ID_INVALID_PASSWORD:
        NetErrorLog(this, "The remote system is using a password and has refused our connection because we did not set the correct password.");
        ConnectionFailed(identifier);
        break;
    case RakNet::ID_MODIFIED_PACKET:
        NetErrorLog(this, "A packet has been tampered with in transit.");
        break;
    case RakNet::ID_PONG:
        DebugStringToFile(("Received pong from " + std::string(sender)).c_str(), 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        // The flag is cleared at the first pong, so that later pongs from the other addresses are
        // only logged and do not open a second connection.
        if (m_PingConnectPending)
        {
            m_PingConnectPending = false;
            char ip[22];
            ClientConnect(m_Packet->systemAddress.ToString(false, ip), m_Packet->systemAddress.port, m_ConnectPassword);
        }
        break;
    case kStateUpdate:
    case kStateInitial:
        OnStateMessage();
        break;
    case kServerInitMessage:
        OnServerInit();
        break;
    case kRemoveRPCs:
        OnRemoveRPCsRequest();
        break;
    case kClientInitMessage:
        OnClientInit();
        break;
    case RakNet::ID_RELAY_SERVICE_INIT:
        OnRelayServiceInit();
        break;
    case RakNet::ID_RELAYED:
        OnRelayedMessage();
        break;
    case kProxyChallenge:
        OnProxyChallenge();
        break;
    // Needs no action here, but without the case it would be logged as unhandled.
    case RakNet::ID_PING:
        break;
    default:
        NetErrorLog(this, "Unhandled message %d from %s", int(identifier), sender);
        break;
    }
}

void NetworkManager::ConnectionFailed(int error)
{
    Broadcast(kConnectionAttemptFailed, error);
}

bool NetworkManager::SendToServer(const RakNet::BitStream& stream)
{
    return SendTo(stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, m_ServerAddress);
}

// The first step of the client's handshake: remember the server and send it the protocol value.
// The peer stays disconnected until OnServerInit has read the reply.
void NetworkManager::OnConnectionAccepted()
{
    char sender[22];
    // OnServerInit accepts its message only from this address.
    m_ServerAddress = m_Packet->systemAddress;
    m_BitStream.Reset();
    m_BitStream.Write(uint8_t(kClientInitMessage));
    m_BitStream.Write(int32_t(kProtocolValue));
    if (!SendToServer(m_BitStream))
        NetErrorLog(this, "Failed to send client init to server.");
    NetLog(this, "Connected to %s\n", PacketSender(sender));
}

// Returns the lowest free slot and grows the list only when none is free. With slots used, free,
// used it returns 1; with three used slots it adds and returns 3. RemovePlayer frees a slot for
// reuse.
int NetworkManager::AllocateScopeSlot()
{
    for (size_t slot = 0; slot < m_ScopeSlots.size(); ++slot)
    {
        if (!m_ScopeSlots[slot])
        {
            m_ScopeSlots[slot] = true;
            return int(slot);
        }
    }
    m_ScopeSlots.push_back(true);
    return int(m_ScopeSlots.size() - 1);
}

void NetworkManager::OnClientInit()
{
    RakNet::BitStream input(m_Packet->data, m_Packet->length);
    // Skips the identifier byte, which ProcessPacket has already looked at.
    input.IgnoreBytes(1);
    int32_t protocol = 0;
    input.Read(protocol);
    AdmitPlayer(protocol, false);
}

// The server's side of the handshake: gives the sender an index and a scope slot, reserves view
// IDs for it, sends it the init message and the buffered RPCs, and then tells the game objects.
// The player's address is that of the current packet; for a proxied player the flag is recorded
// too.
void NetworkManager::AdmitPlayer(int32_t protocol, bool proxied)
{
    char sender[22];
    // Only a server admits players, and each connection once.
    if (m_PeerType != kServer || GetPlayerIndexFromAddress(m_Packet->systemAddress) != -1)
    {
        NetErrorLog(this, "Ignored a client initialization from %s: %s", PacketSender(sender),
                    m_PeerType != kServer ? "this peer is not a server" : "that player is already connected");
        return;
    }
    NetLogFull(this, "Network protocol version %d connected", int(protocol));

    NetworkPlayerRecord player;
    // Indices go up and are not reused within a session, unlike scope slots, so an old index
    // cannot come to mean a newer player.
    player.playerIndex = ++m_HighestPlayerID;
    player.scopeSlot = AllocateScopeSlot();
    OpenScopeSlot(player.scopeSlot);
    player.address = m_Packet->systemAddress;
    player.proxied = proxied;
    // A 64-bit number has at most 20 decimal digits, which with the terminator makes 21.
    char guid[21];
    player.guid = m_Packet->guid.ToString(guid);
    // The record is in the list before the messages go out, so lookups by the new player's address
    // or index already succeed.
    m_Players.push_back(player);

    const uint32_t batchSize = m_Allocator.GetBatchSize();
    const int minimum = std::max(m_MinimumAllocatableViewIDs, 1);
    // Division rounded up, so the batches cover the minimum. With a batch size of 50, a minimum of
    // 100 gives 99 / 50 + 1 = 2 batches and 101 gives 3. The lower bound of 1 above means at least
    // one batch is sent.
    const int batches = (minimum - 1) / int(batchSize) + 1;
    m_BitStream.Reset();
    // The order of these fields has to match the reads in OnServerInit.
    m_BitStream.Write(uint8_t(kServerInitMessage));
    m_BitStream.Write(int32_t(kProtocolValue));
    m_BitStream.Write(int32_t(m_PlayerID));
    m_BitStream.Write(int32_t(player.playerIndex));
    m_BitStream.Write(int32_t(batchSize));
    m_BitStream.Write(int32_t(batches));
    for (int i = 0; i < batches; ++i)
        m_BitStream.Write(int32_t(m_Allocator.AllocateBatch(player.playerIndex)));
    NetLogFull(this, "Allocated %d batches of size %d for player %d", batches, int(batchSize), player.playerIndex);
    if (!SendTo(m_BitStream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, player.address))
        NetErrorLog(this, "Failed to send initialization message to new client");
    else
        NetLog(this, "Sent initalization to player %d", player.playerIndex);
    // Sent after the init message, from which the client learns its index, its view IDs and the
    // server's record.
    SendBufferedRPCs(player);
    // Comes last, so a script reacting to the new player finds it fully set up.
    Broadcast(kPlayerConnected, player.playerIndex);
}

// The client's last handshake step: takes over the server's view ID batches and its own index,
// records the server as a player and becomes kClient. A bad message is refused before any state
// has changed.
void NetworkManager::OnServerInit()
{
    char sender[22];
    // A second init message is refused as well, since the peer is no longer disconnected after the
    // first.
    if (m_PeerType != kDisconnected || m_Packet->systemAddress != m_ServerAddress)
    {
        NetErrorLog(this, "Ignored a server initialization from %s, which is not the server being connected to", PacketSender(sender));
        return;
    }
    RakNet::BitStream input(m_Packet->data, m_Packet->length);
    input.IgnoreBytes(1);
    int32_t protocol = 0, serverIndex = 0, ownIndex = 0, batchSize = 0, batches = 0;
    // The batch count is bounded by what the message holds.
    if (!input.Read(protocol) || !input.Read(serverIndex) || !input.Read(ownIndex) || !input.Read(batchSize) ||
        !input.Read(batches) || batchSize <= 0 || batches < 0 || uint64_t(batches) * 32 > input.GetNumberOfUnreadBits())
    {
        NetErrorLog(this, "Received a malformed server initialization message from %s", PacketSender(sender));
        return;
    }
    // The allocator is emptied before the new batches are fed in, so IDs from an earlier session
    // are not handed out.
    m_Allocator.Reset(uint32_t(batchSize), uint32_t(std::max(m_MinimumAllocatableViewIDs, 0)), serverIndex, ownIndex);
    for (int32_t i = 0; i < batches; ++i)
    {
        // The reads cannot run out: each batch takes 32 bits and the count was checked against the
        // unread bits. Three batches needed at least 96.
        int32_t batch = 0;
        input.Read(batch);
        m_Allocator.FeedBatchOnClient(uint32_t(batch));
    }
    m_PlayerID = ownIndex;
    NetworkPlayerRecord server;
    server.playerIndex = serverIndex;
    server.scopeSlot = 0;
    server.address = m_Packet->systemAddress;
    char guid[21];
    server.guid = m_Packet->guid.ToString(guid);
    // The list was emptied by the disconnect, so the server is its first entry; SendDestroy relies
    // on that.
    m_Players.push_back(server);
    // Set before the broadcast, so scripts that react to the connection can already use the
    // network.
    m_PeerType = kClient;
    m_SendingGroups = kAllGroups;
    Broadcast(kConnectedToServer);
    NetLog(this, "Set player ID to %d\n", ownIndex);
}

// Lets a client take its own buffered calls off the server's list, narrowed by a view ID and a
// group mask. Peers that are not servers ignore the request.
void NetworkManager::OnRemoveRPCsRequest()
{
    char sender[22];
    RakNet::BitStream input(m_Packet->data, m_Packet->length);
    input.IgnoreBytes(1);
    int32_t playerIndex = 0;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    if (m_PeerType != kServer || !input.Read(playerIndex) || !viewID.Unpack(input) || !input.Read(groupMask))
    {
        NetErrorLog(this, "Ignored a malformed remove-RPCs request from %s", PacketSender(sender));
        return;
    }
    // A client removes its own calls only: another player's, or everybody's (-1), are not its to remove.
    const int senderIndex = GetPlayerIndexFromAddress(m_Packet->systemAddress);
    // An unknown sender gets -1, and the first test stops it from matching a request for player
    // -1.
    if (senderIndex == -1 || playerIndex != senderIndex)
    {
        NetErrorLog(this, "Refused to remove the buffered RPCs of player %d at the request of %s, which may only remove its own",
                    int(playerIndex), sender);
        return;
    }
    RemoveRPCs(playerIndex, viewID, groupMask);
}

// On a client the loss ends the session. On a server it means either the proxy, and with it the
// relayed players, or a single player.
void NetworkManager::OnDisconnection(uint8_t identifier)
{
    char sender[22];
    PacketSender(sender);
    if (m_PeerType != kServer)
    {
        DebugStringToFile("The server has disconnected from the client. Most likely the server has shut down.", 0,
                          __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        // Sent while the peer type and the player list are still in place, so handlers can read
        // them.
        Broadcast(kDisconnectedFromServer, identifier);
        m_PeerType = kDisconnected;
        m_Players.clear();
        return;
    }
    if (IsProxy(m_Packet->systemAddress))
    {
        NetErrorLog(this, "Lost the connection to the proxy server %s; the players relayed through it are gone.", sender);
        // The indices are copied out first, because RemovePlayer erases from m_Players and would
        // upset a loop over it.
        std::vector<int> relayed;
        for (const NetworkPlayerRecord& player : m_Players)
            if (player.proxied)
                relayed.push_back(player.playerIndex);
        for (int index : relayed)
            RemovePlayer(index);
        m_ProxyChallenges.clear();
        return;
    }
    const int index = GetPlayerIndexFromAddress(m_Packet->systemAddress);
    if (index == -1)
    {
        NetErrorLog(this, "A client which was not in the connected player list disconnected. ???");
        return;
    }
    NetLog(this, "A client has disconnected from this server. Player ID %d, IP %s", index, sender);
    RemovePlayer(index);
}

// Tells the game objects first and erases the record afterwards, so scripts can still look the
// leaving player up. An unknown index does nothing.
void NetworkManager::RemovePlayer(int playerIndex)
{
    NetworkPlayerRecord* player = FindPlayer(playerIndex);
    if (player == nullptr)
        return;
    // Marks the record before the broadcast, so code run by it can tell that this player is going.
    player->disconnecting = true;
    // Copied because the pointer into m_Players may no longer be valid once the broadcast has run
    // other code.
    const int slot = player->scopeSlot;
    Broadcast(kPlayerDisconnected, playerIndex);
    if (slot >= 0 && size_t(slot) < m_ScopeSlots.size())
        m_ScopeSlots[size_t(slot)] = false;
    // The record is searched again by index for the same reason: its position may have changed
    // during the broadcast.
    for (size_t j = 0; j < m_Players.size(); ++j)
    {
        if (m_Players[j].playerIndex == playerIndex)
        {
            m_Players.erase(m_Players.begin() + long(j));
            break;
        }
    }
}

// Finds the view a state update is for and passes the rest of the stream to it. The update must
// come from a player whose group is enabled for receiving; beyond that, a client listens to the
// server alone and a server to the view's owner.
void NetworkManager::OnStateMessage()
{
    char sender[22];
    m_BitStream.Reset();
    m_BitStream.Write(m_Packet->data, m_Packet->length);
    uint8_t identifier = 0;
    uint64_t timestamp = 0;
    m_BitStream.Read(identifier);
    // With a timestamp the layout is marker, time, identifier; without one the first byte is the
    // identifier and the time stays 0.
    if (identifier == RakNet::ID_TIMESTAMP)
    {
        m_BitStream.Read(timestamp);
        m_BitStream.Read(identifier);
    }
    NetworkViewID viewID;
    char text[128];
    if (!viewID.Unpack(m_BitStream))
    {
        NetErrorLog(this, "Received a malformed state update from %s", PacketSender(sender));
        return;
    }
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetErrorLogDetail(this, "Received state update for view id' %s' but the NetworkView doesn't exist", viewID.ToString(text));
        return;
    }
    const RakNet::SystemAddress& from = m_Packet->systemAddress;
    // Also drops updates from addresses that are not in the player list, since MayReceiveFrom
    // returns false for them.
    if (!MayReceiveFrom(from, int(view->GetGroup())))
    {
        NetLog(this, "Received state update for view '%s' and ignored it because the channel %d is disabled.\n", viewID.ToString(text),
               int(view->GetGroup()));
        return;
    }
    if (IsClient())
    {
        // The owner's copy is the source of the state, so an update coming back for it would
        // overwrite newer values with older ones.
        if (WasViewIdAllocatedByMe(viewID))
        {
            NetErrorLog(this, "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        if (from != m_ServerAddress)
        {
            NetErrorLog(this, "State update was received from someone else than the server. Packet was ignored. Sender was %s", PacketSender(sender));
            return;
        }
    }
    // A server takes a view's state only from the player owning the view.
    else if (from != view->GetOwnerAddress())
    {
        NetErrorLog(this, "State update for view '%s' was received from %s, which does not own it. Packet was ignored.", viewID.ToString(text),
                    PacketSender(sender));
        return;
    }
    // The stream now stands just behind the view ID, where the view's own data begins.
    view->Unpack(m_BitStream, timestamp, from, identifier);
}

void NetworkManager::InitializeSecurity()
{
    // Has to run before the peer is started. InitializeServer keeps the setting, while a
    // disconnect with resetParams turns it off.
    if (m_Peer->IsActive())
    {
        NetErrorLog(this, "You may not be connected when initializing security layer.");
        return;
    }
    m_Peer->InitializeSecurity();
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_Peer->SetIncomingPassword(password.c_str(), int(password.size()));
}

std::string NetworkManager::GetIncomingPassword() const
{
    char buffer[256];
    // Holds the buffer size going in and the password length coming out. The result is clamped to
    // 256, so a greater length cannot make the string read past the buffer.
    int length = int(sizeof(buffer));
    m_Peer->GetIncomingPassword(buffer, &length);
    return std::string(buffer, size_t(std::min(length, int(sizeof(buffer)))));
}

void NetworkManager::SetMaxConnections(int connections)
{
    // -1 means the present number of players: with three connected the limit becomes 3, and nobody
    // else gets in while they stay.
    if (connections == -1)
        connections = int(m_Players.size());
    if (connections < 0)
    {
        NetErrorLog(this, "The maximum connection count %d is negative.", connections);
        return;
    }
    m_Peer->SetMaximumIncomingConnections(unsigned(connections));
    // Stored only after the check, so a refused value leaves the old limit in place.
    m_MaxConnections = connections;
}

// Replaces the contents of the caller's vector. On a client the list holds the server.
int NetworkManager::GetConnectedPlayers(std::vector<int>& indices) const
{
    indices.clear();
    for (const NetworkPlayerRecord& player : m_Players)
        indices.push_back(player.playerIndex);
    return int(indices.size());
}

// Groups are bit positions in a 32-bit mask, and shifting by a negative number or by 32 and more
// is undefined in C++. The setters call this before they shift; the operation name goes into the
// error.
bool NetworkManager::ValidGroup(int group, const char* operation) const
{
    if (group >= 0 && group < 32)
        return true;
    NetErrorLog(this, "%s failed because the group %d is not between 0 and 31.", operation, group);
    return false;
}

// Changes the mask of this peer as a whole; SetSendingEnabled changes that of a single player.
void NetworkManager::SetSendingGlobal(int group, bool enabled)
{
    if (!ValidGroup(group, "SetSendingEnabled"))
        return;
    // Group 3 stands for the bit 1 << 3 = 8: enabling sets it and disabling clears it, with the
    // other groups unchanged.
    if (enabled)
        m_SendingGroups |= 1u << group;
    else
        m_SendingGroups &= ~(1u << group);
}

bool NetworkManager::IsSendingGroupEnabled(int group) const
{
    // The range test comes first and guards the shift; a group outside it counts as disabled and
    // is not logged.
    return group >= 0 && group < 32 && (m_SendingGroups & (1u << group)) != 0;
}

void NetworkManager::SetSendingEnabled(int playerIndex, int group, bool enabled)
{
    if (!ValidGroup(group, "SetSendingEnabled"))
        return;
    NetworkPlayerRecord* player = FindPlayer(playerIndex);
    if (player == nullptr)
    {
        NetErrorLog(this, "SetSendingEnabled failed because the player is not connected.");
        return;
    }
    if (enabled)
        player->sendingGroups |= 1u << group;
    else
        player->sendingGroups &= ~(1u << group);
    NetLog(this, enabled ? "Enabling sending group %d for player %d" : "Disabling sending group %d for player %d", group, playerIndex);
}

// Changes which groups are accepted from one player. The mask is read by MayReceiveFrom, which the
// instantiate and state handlers ask before they act.
void NetworkManager::SetReceivingEnabled(int playerIndex, int group, bool enabled)
{
    if (!ValidGroup(group, "SetReceivingEnabled"))
        return;
    NetworkPlayerRecord* player = FindPlayer(playerIndex);
    if (player == nullptr)
    {
        NetErrorLog(this, "SetReceivingEnabled failed because the player is not connected.");
        return;
    }
    if (enabled)
        player->receivingGroups |= 1u << group;
    else
        player->receivingGroups &= ~(1u << group);
}

// Denies by default: a group out of range or an address without a player record gives false,
// without a log line.
bool NetworkManager::MayReceiveFrom(const RakNet::SystemAddress& address, int group) const
{
    if (group < 0 || group >= 32)
        return false;
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.address == address)
            return (player.receivingGroups & (1u << group)) != 0;
    return false;
}

// The same rule for sending, except that a missing player is logged. The line also appears for a
// group out of range, since that skips the search.
bool NetworkManager::MaySendTo(const RakNet::SystemAddress& address, int group) const
{
    if (group >= 0 && group < 32)
    {
        for (const NetworkPlayerRecord& player : m_Players)
            if (player.address == address)
                return (player.sendingGroups & (1u << group)) != 0;
    }
    NetLog(this, "NetworkPlayer instance not found for address %s, probably not connected", NetworkAddressText(address).c_str());
    return false;
}

// Gives the unassigned address for an unknown index; GetIPAddress and GetLastPing test for it.
RakNet::SystemAddress NetworkManager::GetPlayerAddress(int playerIndex) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.playerIndex == playerIndex)
            return player.address;
    return RakNet::UNASSIGNED_SYSTEM_ADDRESS;
}

// -1 means the address belongs to no player. Callers that compare the result with an index from a
// message have to rule out -1 first.
int NetworkManager::GetPlayerIndexFromAddress(const RakNet::SystemAddress& address) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.address == address)
            return player.playerIndex;
    return -1;
}

// The pointer leads into m_Players and is valid only until that list changes.
NetworkPlayerRecord* NetworkManager::FindPlayer(int playerIndex)
{
    for (NetworkPlayerRecord& player : m_Players)
        if (player.playerIndex == playerIndex)
            return &player;
    return nullptr;
}

std::string NetworkManager::GetIPAddress(int playerIndex) const
{
    const RakNet::SystemAddress address = GetPlayerAddress(playerIndex);
    if (address.IsUnassigned())
        return std::string();
    char text[22];
    return address.ToString(false, text);
}

int NetworkManager::GetPort(int playerIndex) const
{
    return GetPlayerAddress(playerIndex).port;
}

std::string NetworkManager::GetGUID(int playerIndex) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.playerIndex == playerIndex)
            return player.guid;
    // An unknown player is reported as the text 0 and not as an empty string.
    return "0";
}

std::string NetworkManager::GetExternalIP() const
{
    // The address other systems see, which behind a NAT differs from the internal one.
    char text[22];
    return m_Peer->GetExternalID(RakNet::UNASSIGNED_SYSTEM_ADDRESS).ToString(false, text);
}

int NetworkManager::GetExternalPort() const
{
    return m_Peer->GetExternalID(RakNet::UNASSIGNED_SYSTEM_ADDRESS).port;
}

int NetworkManager::GetLocalPort() const
{
    // An inactive peer has no bound port, so 0 is returned.
    return m_Peer->IsActive() ? m_Peer->GetInternalID(RakNet::UNASSIGNED_SYSTEM_ADDRESS).port : 0;
}

std::string NetworkManager::GetLocalGUID() const
{
    char text[21];
    return m_Peer->GetMyGUID().ToString(text);
}

int NetworkManager::GetLastPing(int playerIndex) const
{
    const RakNet::SystemAddress address = GetPlayerAddress(playerIndex);
    // -1 stands for a player that is not connected, so it cannot be taken for a measured time.
    return address.IsUnassigned() ? -1 : m_Peer->GetLastPing(address);
}

RakNet::SystemAddress NetworkManager::GetOwnInternalAddress() const
{
    return m_Peer->GetInternalID(RakNet::UNASSIGNED_SYSTEM_ADDRESS);
}

uint64_t NetworkManager::GetTimestamp() const
{
    return RakNet::GetTime();
}

// May return null when no manager is set, as GetNetworkDebugLevel expects.
NetworkManager* GetNetworkManagerPtr()
{
    return static_cast<NetworkManager*>(GetManagerFromContext(ManagerContext::kNetworkManager));
}

TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(NetworkManager)
void NetworkManager::VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) { transfer.Transfer(*this, "Base"); }
void NetworkManager::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
// This transfer deals with object references, so only the prefab table, whose values are such
// references, is passed to it.
void NetworkManager::VirtualRedirectTransfer(RemapPPtrTransfer& transfer) { transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab"); }
