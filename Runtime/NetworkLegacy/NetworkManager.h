#pragma once

// The legacy high-level networking's global manager (manager-context slot 13): one peer of the
// network kit that makes this game a server accepting players or a client of one server. It runs
// the handshake that gives each player its index, keeps the table of connected players, takes
// every arrived packet once a frame, routes and buffers remote procedure calls, hands out view
// IDs in batches, makes prefabs on every peer (the prefabs by asset GUID are stored with it) and
// tells scripts about connections through engine messages. Main thread only.

#include "External/RakNet/BitStream.h"
#include "External/RakNet/RakNetTypes.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/NetworkLegacy/NetworkViewID.h"
#include "Runtime/NetworkLegacy/ViewIDAllocator.h"
#include "Runtime/Serialize/TolvaGUIDTransfer.h"
#include "Runtime/Serialize/TransferMetaFlags.h"
#include "Runtime/Utilities/JoinOrderedSet.h"
#include "Runtime/Utilities/TolvaGUID.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace RakNet { class RakPeerInterface; struct Packet; struct RPCParameters; }
namespace Tolva { class GameObject; }
class ConnectionTester;
class NetworkView;
class Ping;
struct Quaternionf;
struct Vector3f;

struct GUIDLess
{
    bool operator()(const TolvaGUID& a, const TolvaGUID& b) const
    {
        for (int i = 0; i < 4; ++i)
        {
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        }
        return false;
    }
};

// One connected player; on a client the table holds the server's record only.
struct NetworkPlayerRecord
{
    int playerIndex = -1;
    int scopeSlot = 0;                      // the player's slot in every view's scope bits
    RakNet::SystemAddress address;
    uint32_t receivingGroups = 0xFFFFFFFFu; // bit g: the player's group g reaches this peer
    uint32_t sendingGroups = 0xFFFFFFFFu;   // bit g: this peer's group g reaches the player
    bool disconnecting = false;
    bool proxied = false;
    std::string guid;
};

// A call a server keeps for the players that join later.
struct BufferedRPC
{
    std::string name;
    NetworkViewID viewID;
    int playerIndex = -1;                   // who made the call
    int group = 0;
    RakNet::BitStream stream;               // a copy of the call's bits
};

class NetworkManager : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager, 149, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

public:
    enum PeerType { kDisconnected = 0, kServer = 1, kClient = 2 };
    enum Result { kNoError = 0, kStartupFailed = -2, kConnectRefused = -3, kEmptyConnectTarget = -4, kPingTimeout = -5 };
    enum RPCMode { kRPCServer = 0, kRPCOthers = 1, kRPCAll = 2, kRPCSpecific = 3, kRPCModeMask = 3, kRPCBuffered = 4 };
    // The engine's own messages after the kit's identifiers.
    enum Message : uint8_t
    {
        kStateUpdate = 127,
        kStateInitial = 128,
        kServerInitMessage = 129,
        kRemoveRPCs = 130,
        kClientInitMessage = 131,
        kProxyChallenge = 137,              // to a proxied client: the random bytes to key with the password
        kProxyChallengeAnswer = 138,        // from it: their keyed hash
    };
    static const int kProtocolValue = 1;
    static constexpr size_t kChallengeBytes = 16;
    static constexpr int kRelayedServerPlayer = -2;     // what a server behind the proxy is told it is

    NetworkManager(MemLabelId label, ObjectCreationMode mode);

    void MainThreadCleanup() override;      // the peer destroyed, the players and calls gone
    void Reset() override;                  // debug level 0, send rate 15, no prefabs
    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // the prefabs' GUIDs by instance ID

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Sessions. Results are Result values.
    int  InitializeServer(int connections, int listenPort, bool useNat);
    int  Connect(const std::string& ip, int remotePort, int listenPort, const std::string& password);
    // Several addresses: each is pinged and the first to answer is connected to.
    int  ConnectToIPs(const std::vector<std::string>& ips, int remotePort, int listenPort, const std::string& password);
    // A server known only by its GUID, reached through the NAT facilitator; the connection
    // follows once the facilitator names the server's address and port.
    int  ConnectToGuid(const RakNet::RakNetGUID& guid, int listenPort, const std::string& password);
    void Disconnect(int timeoutMs, bool resetParams);
    void CloseConnection(int playerIndex, bool sendNotification);
    void NetworkUpdate() override;          // the frame's packets
    void NetworkOnApplicationQuit() override;

    PeerType GetPeerType() const                    { return m_PeerType; }
    bool IsServer() const                           { return m_PeerType == kServer; }
    bool IsClient() const                           { return m_PeerType == kClient; }
    int  GetPlayerID() const                        { return m_PlayerID; }
    void InitializeSecurity();
    void SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const;
    void SetMaxConnections(int connections);        // -1: the players connected now
    int  GetMaxConnections() const                  { return m_MaxConnections; }
    int  GetConnectionCount() const                 { return int(m_Players.size()); }
    int  GetConnectedPlayers(std::vector<int>& indices) const;
    int  GetDebugLevel() const                      { return m_DebugLevel; }
    void SetDebugLevel(int level)                   { m_DebugLevel = level; }
    bool GetUseNat() const                          { return m_UseNat; }
    void SetUseNat(bool useNat)                     { m_UseNat = useNat; }
    // The facilitator's address, its IPv4 part looked up from the default host first when resolve
    // is set and none is set yet.
    const RakNet::SystemAddress& GetFacilitatorAddress(bool resolve);
    void SetFacilitatorAddress(const RakNet::SystemAddress& address)   { m_FacilitatorAddress = address; }
    // Moves to another facilitator: the current one is left (its disconnection then ignored) and,
    // when it was connected, the new one connected to.
    void ChangeFacilitator(const RakNet::SystemAddress& address);
    // The master server a redirect left: its disconnection is then ignored on a server.
    void SetOldMasterServerAddress(const RakNet::SystemAddress& address)  { m_OldMasterServerAddress = address; }
    // The relay proxy: a server asks it for the relay service, a client reaches its server through
    // it. Its address's IPv4 part is looked up from the default host first when resolve is set
    // and none is set yet.
    bool GetUseProxy() const                        { return m_UseProxy; }
    void SetUseProxy(bool useProxy)                 { m_UseProxy = useProxy; }
    const RakNet::SystemAddress& GetProxyAddress(bool resolve);
    void SetProxyAddress(const RakNet::SystemAddress& address)  { m_ProxyAddress = address; }
    const std::string& GetProxyPassword() const     { return m_ProxyPassword; }
    void SetProxyPassword(const std::string& password)          { m_ProxyPassword = password; }
    uint16_t GetRelayPort() const                   { return m_RelayPort; }
    // A message or a call to a player or the server, under the relay header through the proxy
    // when the proxy stands between.
    bool SendTo(const RakNet::BitStream& message, RakNet::PacketPriority priority, RakNet::PacketReliability reliability,
                const RakNet::SystemAddress& to);
    bool RPCTo(const char* name, const RakNet::BitStream& stream, RakNet::PacketPriority priority, const RakNet::SystemAddress& to,
               const uint64_t* timestamp);
    float GetSendRate() const                       { return m_Sendrate; }
    void SetSendRate(float rate)                    { m_Sendrate = rate; }
    bool GetMessageQueueRunning() const             { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running)       { m_MessageQueueRunning = running; }
    int  GetMinimumAllocatableViewIDs() const       { return m_MinimumAllocatableViewIDs; }
    void SetMinimumAllocatableViewIDs(int count)    { m_MinimumAllocatableViewIDs = count; }

    // Groups 0 to 31; others are refused with an error.
    void SetSendingGlobal(int group, bool enabled);
    bool IsSendingGroupEnabled(int group) const;
    void SetSendingEnabled(int playerIndex, int group, bool enabled);
    void SetReceivingEnabled(int playerIndex, int group, bool enabled);
    bool MayReceiveFrom(const RakNet::SystemAddress& address, int group) const;
    bool MaySendTo(const RakNet::SystemAddress& address, int group) const;

    // Players.
    RakNet::SystemAddress GetPlayerAddress(int playerIndex) const;      // unassigned when unknown
    int  GetPlayerIndexFromAddress(const RakNet::SystemAddress& address) const;   // -1 when unknown
    NetworkPlayerRecord* FindPlayer(int playerIndex);
    const std::vector<NetworkPlayerRecord>& GetPlayers() const { return m_Players; }
    std::string GetIPAddress(int playerIndex) const;
    int  GetPort(int playerIndex) const;
    std::string GetGUID(int playerIndex) const;
    std::string GetExternalIP() const;
    int  GetExternalPort() const;
    int  GetLocalPort() const;
    std::string GetLocalGUID() const;
    int  GetLastPing(int playerIndex) const;
    RakNet::SystemAddress GetOwnInternalAddress() const;
    uint64_t GetTimestamp() const;                  // the kit's milliseconds
    double GetTime() const                          { return TimestampToSeconds(GetTimestamp()); }
    static double TimestampToSeconds(uint64_t ms)   { return double(int64_t(ms)) / 1000.0; }

    // Remote procedure calls (the bits are the caller's: view ID, mode and arguments).
    void RegisterRPC(const char* name, RakNet::RPCHandler handler);
    void SendRPC(const char* name, int modeFlags, RakNet::BitStream& stream, const NetworkViewID& viewID, int group);
    void BroadcastRPC(const char* name, const RakNet::BitStream& stream, RakNet::PacketPriority priority,
                      const RakNet::SystemAddress& except, uint64_t timestamp, int group);
    void SendRPCToPlayer(const char* name, const NetworkPlayerRecord& player, const RakNet::BitStream& stream, int group);
    // A server's forwarding of a client's call to one player.
    void RelayRPCToPlayer(const char* name, const RakNet::BitStream& stream, int playerIndex);
    void PerformRPCRelay(const char* name, int modeFlags, const NetworkViewID& viewID, int group,
                         const RakNet::SystemAddress& sender, uint64_t timestamp, const RakNet::BitStream& stream);
    void AddRPC(const char* name, int playerIndex, const NetworkViewID& viewID, int group, const RakNet::BitStream& stream);
    void SendBufferedRPCs(const NetworkPlayerRecord& player);
    // On a client a request to the server; on a server the matching buffered calls go.
    void RemoveRPCs(int playerIndex, const NetworkViewID& viewID, uint32_t groupMask);
    const std::vector<BufferedRPC>& GetBufferedRPCs() const { return m_RPCBuffer; }

    // Script calls: every name reaches its handler; names given before the manager exists are
    // registered with its peer when it is made.
    static void RegisterScriptRPC(const char* name, void (*handler)(RakNet::RPCParameters&));

    // Network views: all of them (by view ID), and the enabled ones that keep state in step or only
    // send and receive calls.
    void AddToAllViews(NetworkView& view);
    void AddEnabledView(NetworkView& view, bool synchronized);
    void RemoveEnabledView(NetworkView& view);
    void RemoveView(NetworkView& view);             // from every list
    NetworkView* ViewIDToNetworkView(const NetworkViewID& id) const;
    uint32_t GetLevelPrefix() const                 { return m_LevelPrefix; }
    void SetLevelPrefix(uint32_t prefix)            { m_LevelPrefix = prefix; }

    // View IDs.
    NetworkViewID AllocateViewID();
    bool WasViewIdAllocatedByMe(const NetworkViewID& id) const      { return GetViewIDOwner(id) == m_PlayerID; }
    int  GetViewIDOwner(const NetworkViewID& id) const              { return m_Allocator.FindOwner(id); }

    // The prefabs that peers instantiate by their asset's GUID.
    typedef std::map<TolvaGUID, PPtr<Tolva::GameObject>, GUIDLess> AssetToPrefab;
    const AssetToPrefab& GetAssetToPrefab() const   { return m_AssetToPrefab; }
    void SetAssetToPrefab(const AssetToPrefab& prefabs);

    // Network instantiation: a copy of the prefab (a game object or one of its components) on
    // every peer, its network views under the same new view IDs everywhere; the local copy, or
    // null (logged) when not connected or the object is no known prefab.
    Object* Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group);
    // Destroys the view's game object here and on the other peers.
    void Destroy(const NetworkViewID& viewID);
    // Every view whose ID the player owns; a client names only itself.
    void DestroyPlayerObjects(int playerIndex);

    // The connection test: the last status while a test runs or once it ended (-1 before any);
    // a new test only when forced or none ran yet.
    int  TestConnection(bool natTest, bool forceTest);
    void SetConnTesterAddress(const RakNet::SystemAddress& address);
    const RakNet::SystemAddress& GetConnTesterAddress() const  { return m_TesterAddress; }

    // A script's ping waits here (the manager holds a reference) until the ping thread is free.
    void QueuePing(Ping& ping);
    void WaitForPingThread();

    RakNet::RakPeerInterface* GetPeer()             { return m_Peer; }

protected:
    ~NetworkManager() override;

private:
    void ProcessPacket(uint8_t identifier);
    int  StartPeer(unsigned connections, int listenPort);
    int  ClientConnect(const char* ip, int port, const std::string& password);
    void OnConnectionAccepted();
    bool ConnectToFacilitator();
    bool IsFacilitator(const RakNet::SystemAddress& address) const;
    void OnFacilitatorAccepted();
    void OnFacilitatorDisconnection();
    void OnPunchthroughResult(uint8_t identifier);
    bool IsLeftService(const RakNet::SystemAddress& address) const;
    void OnClientInit();
    void AdmitPlayer(int32_t protocol, bool proxied);   // the packet's sender becomes a player
    void RemovePlayer(int playerIndex);
    bool IsProxy(const RakNet::SystemAddress& address) const;
    bool ConnectToProxy();
    int  ClientConnectThroughProxy(const char* ip, int port, const std::string& password);
    bool RelayHeaderFor(const RakNet::SystemAddress& to, uint8_t& identifier) const;
    void OnProxyAccepted();
    void OnRelayServiceInit();
    void OnRelayedMessage();
    void OnRelayedClientInit();
    void OnProxyChallenge();
    void OnProxyChallengeAnswer();
    bool SendToProxiedClient(const RakNet::BitStream& message);
    void OnServerInit();
    void OnRemoveRPCsRequest();
    void OnDisconnection(uint8_t identifier);
    void OnStateMessage();
    void ConnectionFailed(int error);
    int  AllocateScopeSlot();
    bool SendToServer(const RakNet::BitStream& stream);
    void RegisterBatchRPCs();
    void RegisterInstantiateRPCs();
    void RegisterScriptRPCs();
    void OpenScopeSlot(int slot);           // every view: no initial state yet, in scope
    void SendViewStates();
    void ReceiveViewIDBatch(RakNet::RPCParameters& call);
    void RequestViewIDBatch(RakNet::RPCParameters& call);
    void ReceiveNetworkInstantiate(RakNet::RPCParameters& call);
    void ReceiveNetworkDestroy(RakNet::RPCParameters& call);
    // The copy an instantiate message describes, its scripts told through OnNetworkInstantiate.
    Object* InstantiateFromMessage(RakNet::BitStream& stream, const RakNet::SystemAddress& sender, uint64_t timestamp);
    void SendDestroy(const NetworkViewID& viewID, int group);
    const char* PacketSender(char* buffer) const;
    bool ValidGroup(int group, const char* operation) const;

    float m_Sendrate = 15.0f;
    double m_LastSendTime = -1.0;
    PeerType m_PeerType = kDisconnected;
    int m_PlayerID = -1;
    int m_HighestPlayerID = 0;
    int m_MinimumAllocatableViewIDs = 100;
    bool m_MessageQueueRunning = true;
    RakNet::RakPeerInterface* m_Peer = nullptr;
    RakNet::Packet* m_Packet = nullptr;
    RakNet::BitStream m_BitStream;
    RakNet::SystemAddress m_ServerAddress;
    std::string m_ConnectPassword;
    std::vector<BufferedRPC> m_RPCBuffer;
    std::vector<NetworkPlayerRecord> m_Players;
    ViewIDAllocator m_Allocator;
    uint32_t m_SendingGroups = 0;
    bool m_UseNat = false;
    RakNet::SystemAddress m_FacilitatorAddress;
    RakNet::SystemAddress m_OldFacilitatorAddress;
    RakNet::SystemAddress m_OldMasterServerAddress;
    RakNet::RakNetGUID m_NatTargetGUID;
    typedef std::array<uint8_t, kChallengeBytes> Challenge;
    bool m_UseProxy = false;
    RakNet::SystemAddress m_ProxyAddress;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    RakNet::SystemAddress m_RelayedServerAddress;   // a proxied client's server, named in its relay headers
    std::map<RakNet::SystemAddress, Challenge> m_ProxyChallenges;   // proxied clients yet to answer
    bool m_PingConnectPending = false;
    uint64_t m_PingConnectStartMs = 0;
    int m_MaxConnections = 0;
    int m_DebugLevel = 0;
    std::vector<bool> m_ScopeSlots;
    JoinOrderedSet<NetworkView> m_AllViews;
    JoinOrderedSet<NetworkView> m_SyncedViews;
    JoinOrderedSet<NetworkView> m_NonSyncedViews;
    uint32_t m_LevelPrefix = 0;
    AssetToPrefab m_AssetToPrefab;
    std::map<int, TolvaGUID> m_PrefabToAsset;   // by the prefab's instance ID
    std::unique_ptr<ConnectionTester> m_Tester;
    RakNet::SystemAddress m_TesterAddress;
    int m_LastTesterStatus = -1;
    std::deque<Ping*> m_PingQueue;
    std::thread m_PingThread;
    std::atomic<bool> m_PingThreadBusy{false};
};

NetworkManager* GetNetworkManagerPtr();     // slot 13 of the manager context; null when absent

template<class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}
