#pragma once

// The global manager (manager-context slot 14) that lists a running server with a master server
// and fetches the master server's list of hosts for a game type. Registration and host updates
// go over the network manager's peer, so that the master server sees the game's own address;
// host-list queries over a peer of this manager's own. Results reach scripts as the messages
// OnMasterServerEvent, OnFailedToConnectToMasterServer and OnDisconnectedFromMasterServer.
// Main thread only.

#include "External/RakNet/LightweightDatabase.h"
#include "External/RakNet/RakNetTypes.h"
#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RakNet { class RakPeerInterface; struct Packet; }

// One host of a master server's list.
struct HostData
{
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> IP;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

class MasterServerInterface : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager, 155, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    enum Event { kRegistrationFailedGameType = 0, kRegistrationFailedGameName = 1, kRegistrationFailedNoServer = 2,
                 kRegistrationSucceeded = 3, kHostListReceived = 4 };
    // The master server's own messages after the database's.
    enum Message : uint8_t { kRowIdentifier = 200, kRedirect = 201, kServerText = 202 };
    static constexpr uint16_t kDefaultPort = 23466;

    MasterServerInterface(MemLabelId label, ObjectCreationMode mode);

    void MainThreadCleanup() override;      // the own peer destroyed

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)   { Super::Transfer(transfer); }

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void UnregisterHost();
    void RequestHostList(const std::string& gameType);
    void ClearHostList()                                { m_HostList.clear(); }
    const std::vector<HostData>& PollHostList() const   { return m_HostList; }
    // A packet from the master server that the network manager's peer received.
    void ProcessPacket(const RakNet::Packet& packet);
    void NetworkUpdate() override;
    void NetworkOnApplicationQuit() override;
    void Disconnect();                      // the query connection

    const RakNet::SystemAddress& GetAddress() const     { return m_Address; }
    std::string GetIPAddress() const;       // without the port; "" while unresolved
    void SetIPAddress(const std::string& ip);
    int  GetPort() const                    { return m_Address.port; }
    void SetPort(int port)                  { m_Address.port = uint16_t(port); }
    int  GetUpdateRate() const              { return m_UpdateRate; }
    void SetUpdateRate(int seconds)         { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const         { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    bool IsRegistered() const               { return m_Registered; }
    int  GetRowID() const                   { return m_RowID; }

    RakNet::RakPeerInterface* GetPeer()     { return m_Peer; }

protected:
    ~MasterServerInterface() override;

private:
    bool ResolveMasterServer();
    void ConnectToMasterServer();
    bool ConnectViaNetworkPeer();           // true when the connection is there already
    bool NetworkPeerConnected() const;
    bool UpdateHostRow();                   // true when a cell changed
    void UpdateHost();
    void ReadHostList(RakNet::BitStream& stream);
    void Redirect(RakNet::BitStream& stream, bool serverRunning);
    void SendRowUpdate(const char* info);

    RakNet::RakPeerInterface* m_Peer = nullptr;
    RakNet::LightweightDatabaseClient m_QueryClient;
    RakNet::LightweightDatabaseClient m_RegistrationClient;
    bool m_RegistrationPending = false;
    bool m_QueryPending = false;
    bool m_QueryConnected = false;
    bool m_HostConnected = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int m_RowID = -1;
    bool m_Registered = false;
    double m_LastUpdateTime = -1000.0;
    RakNet::SystemAddress m_Address;
    int m_UpdateRate = 10;
    std::vector<RakNet::DatabaseCell> m_Cells;
    bool m_DedicatedServer = false;
    double m_LastQueryTime = 0.0;
    bool m_FromOwnPeer = false;             // while a packet of the own peer is handled
};

MasterServerInterface* GetMasterServerInterfacePtr();   // slot 14; null when absent
