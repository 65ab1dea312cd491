#include "Runtime/NetworkLegacy/MasterServerInterface.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/GetTime.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/RakPeerInterface.h"
#include "Runtime/BaseClasses/AllGameObjectsMessage.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/NetworkLegacy/NetworkLogging.h"
#include "Runtime/NetworkLegacy/NetworkManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"


#include <cstring>

namespace
{
const uint8_t kProtocolVersion[3] = {2, 0, 0};
const uint8_t kUpdateMode = 1;
const char* const kDefaultMasterServerHost = "masterserver.tolva.invalid";
const int kQueryPeerPriority = -99999;
const unsigned kConnectionAttempts = 12;
const unsigned kAttemptIntervalMs = 500;
const double kRegistrationInterval = 2.0;
const double kIdleQuerySeconds = 20.0;
const size_t kAddressCellSlot = 16;

void AddMasterServerInterfaceRegistration(void*)
{
    AddCoreClassRegistration(&MasterServerInterface::RegisterClassCallbacks);
}

InitCleanupRegistration gMasterServerInterfaceRegistration(AddMasterServerInterfaceRegistration, nullptr);

void TellScripts(const MessageIdentifier& message, int value)
{
    MessageData data;
    data.SetInt(value);
    SendMessageToAllGameObjects(message, data);
}

double Now()
{
    return double(RakNet::GetTime()) / 1000.0;
}

std::string AddressText(const RakNet::SystemAddress& address)
{
    char text[22];
    return address.ToString(true, text);
}

// The machine's addresses (127.0.0.1 left out) as 16-byte zero-padded texts, one after another.
std::string LocalAddressCell()
{
    char slots[kIPSlotCount][kIPSlotSize];
    int count = GetIPs(slots);
    // A machine whose only interface is the loopback still hosts the players on it.
    if (count == 0)
    {
        std::strncpy(slots[0], "127.0.0.1", kIPSlotSize);
        count = 1;
    }
    return std::string(&slots[0][0], size_t(count) * kIPSlotSize);
}
}

MasterServerInterface::MasterServerInterface(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_Peer = RakNet::GetRakPeerInterface();
    m_Address.port = kDefaultPort;
}

MasterServerInterface::~MasterServerInterface()
{
    if (m_Peer != nullptr)
        RakNet::DestroyRakPeerInterface(m_Peer);
}

void MasterServerInterface::MainThreadCleanup()
{
    if (m_Peer != nullptr)
    {
        m_Peer->Shutdown(0);
        RakNet::DestroyRakPeerInterface(m_Peer);
        m_Peer = nullptr;
    }
    m_QueryClient.Detach();
    m_RegistrationClient.Detach();
    Super::MainThreadCleanup();
}

std::string MasterServerInterface::GetIPAddress() const
{
    char text[22];
    return m_Address.binaryAddress != 0 ? m_Address.ToString(false, text) : std::string();
}

void MasterServerInterface::SetIPAddress(const std::string& ip)
{
    if (!m_Address.SetBinaryAddress(ip.c_str()))
        NetErrorLog(this, "The master server address '%s' is no IPv4 address.", ip.c_str());
}

bool MasterServerInterface::ResolveMasterServer()
{
    ResolveAddress(m_Address, kDefaultMasterServerHost,
                   "Cannot resolve master server address, you must be connected to the internet before using it or set the "
                   "address to something accessible to you.");
    return m_Address.binaryAddress != 0;
}

void MasterServerInterface::ConnectToMasterServer()
{
    if (!ResolveMasterServer())
        return;
    if (!m_Peer->IsActive())
    {
        const RakNet::SocketDescriptor descriptor(0, "");
        if (!m_Peer->Startup(1, 30, &descriptor, 1, kQueryPeerPriority))
        {
            TellScripts(kMasterServerConnectionAttemptFailed, -2);
            return;
        }
    }
    m_QueryClient.Attach(m_Peer);
    const std::string host = GetIPAddress();
    if (!m_Peer->Connect(host.c_str(), m_Address.port, nullptr, 0, kConnectionAttempts, kAttemptIntervalMs))
    {
        NetErrorLog(this, "Internal error while attempting to connect to master server.");
        TellScripts(kMasterServerConnectionAttemptFailed, -3);
    }
}

bool MasterServerInterface::NetworkPeerConnected() const
{
    const NetworkManager* network = GetNetworkManagerPtr();
    return m_HostConnected && network != nullptr && const_cast<NetworkManager*>(network)->GetPeer()->IsActive();
}

bool MasterServerInterface::ConnectViaNetworkPeer()
{
    if (!ResolveMasterServer())
        return false;
    if (NetworkPeerConnected())
        return true;
    NetworkManager* network = GetNetworkManagerPtr();
    const std::string host = GetIPAddress();
    if (network == nullptr ||
        !network->GetPeer()->Connect(host.c_str(), m_Address.port, nullptr, 0, kConnectionAttempts, kAttemptIntervalMs))
    {
        NetErrorLog(this, "Internal error while attempting to connect to master server\n");
        TellScripts(kMasterServerConnectionAttemptFailed, -5);
        return false;
    }
    NetLog(this, "Attempting to connect to master server at %s:%d", host.c_str(), int(m_Address.port));
    m_RegistrationPending = true;
    return false;
}

bool MasterServerInterface::UpdateHostRow()
{
    const NetworkManager* network = GetNetworkManagerPtr();
    if (network == nullptr)
        return false;
    const std::string addresses = LocalAddressCell();
    const int own = m_DedicatedServer ? 0 : 1;
    const std::vector<RakNet::DatabaseCell> cells = {
        RakNet::DatabaseCell::Numeric("NAT", network->GetUseNat() ? 1 : 0),
        RakNet::DatabaseCell::Text("Game name", m_GameName),
        RakNet::DatabaseCell::Numeric("Connected players", network->GetConnectionCount() + own),
        RakNet::DatabaseCell::Numeric("Player limit", network->GetMaxConnections() + own),
        RakNet::DatabaseCell::Numeric("Password protected", network->GetIncomingPassword().empty() ? 0 : 1),
        RakNet::DatabaseCell::Binary("IP address", addresses),
        RakNet::DatabaseCell::Numeric("Port", network->GetLocalPort()),
        RakNet::DatabaseCell::Text("Comment", m_Comment),
    };
    if (cells == m_Cells)
        return false;
    m_Cells = cells;
    return true;
}

void MasterServerInterface::SendRowUpdate(const char* info)
{
    m_LastUpdateTime = Now();
    const bool hasRow = m_RowID >= 0;
    if (!m_RegistrationClient.UpdateRow(m_GameType, "", kUpdateMode, hasRow, uint32_t(hasRow ? m_RowID : 0), m_Cells, m_Address,
                                        kProtocolVersion))
    {
        NetErrorLog(this, "Failed to send the host registration to the master server at %s.", AddressText(m_Address).c_str());
        return;
    }
    if (info != nullptr)
        NetLog(this, "%s", info);
    else if (hasRow)
        NetLog(this, "Sent host update to master server with identifier %d", m_RowID);
    else
        NetLog(this, "Sent new host update to master server");
    m_Registered = true;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment)
{
    if (m_RegistrationPending || Now() - m_LastUpdateTime < kRegistrationInterval)
        return;
    NetworkManager* network = GetNetworkManagerPtr();
    if (gameType.empty())
    {
        NetErrorLog(this, "Empty game type given during host registration, aborting");
        TellScripts(kMasterServerEvent, kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        NetErrorLog(this, "Empty game name given during host registration, aborting");
        TellScripts(kMasterServerEvent, kRegistrationFailedGameName);
        return;
    }
    if (network == nullptr || network->GetLocalPort() == 0)
    {
        NetErrorLog(this, "It's not possible to register a host until it is running.");
        TellScripts(kMasterServerEvent, kRegistrationFailedNoServer);
        return;
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    m_RegistrationClient.Attach(network->GetPeer());
    if (!ConnectViaNetworkPeer())
        return;
    UpdateHostRow();
    char info[1024];
    std::snprintf(info, sizeof(info),
                  "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"",
                  m_Cells[0].numeric != 0.0 ? "" : "non-", m_GameName.c_str(), int(m_Cells[2].numeric), int(m_Cells[3].numeric),
                  m_Cells[4].numeric != 0.0 ? "password protected" : "not password protected", m_Comment.c_str());
    SendRowUpdate(info);
}

void MasterServerInterface::UpdateHost()
{
    if (!ConnectViaNetworkPeer() || !UpdateHostRow())
        return;
    SendRowUpdate(nullptr);
}

void MasterServerInterface::UnregisterHost()
{
    NetworkManager* network = GetNetworkManagerPtr();
    if (NetworkPeerConnected() && m_RowID >= 0)
        m_RegistrationClient.RemoveRow(m_GameType, "", uint32_t(m_RowID), m_Address, kProtocolVersion);
    if (network != nullptr && network->IsServer())
        m_RegistrationClient.Detach();
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Cells.clear();
    m_Registered = false;
}

void MasterServerInterface::RequestHostList(const std::string& gameType)
{
    m_LastQueryTime = Now();
    if (m_QueryPending)
        return;
    if (gameType.empty())
    {
        NetErrorLog(this, "Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    if (m_Peer->IsActive() && m_QueryConnected)
    {
        m_QueryClient.QueryTable(m_GameType, "", m_Address, kProtocolVersion);
        return;
    }
    ConnectToMasterServer();
    m_QueryPending = true;
}

void MasterServerInterface::Disconnect()
{
    m_Peer->Shutdown(200);
    m_QueryClient.Detach();
    m_QueryConnected = false;
}

void MasterServerInterface::NetworkOnApplicationQuit()
{
    m_Peer->Shutdown(100);
    m_QueryClient.Detach();
    m_HostList.clear();
    m_Address = RakNet::SystemAddress();
    m_Address.port = kDefaultPort;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Cells.clear();
    m_RegistrationPending = false;
    m_QueryPending = false;
    m_QueryConnected = false;
    m_HostConnected = false;
    m_Registered = false;
    m_DedicatedServer = false;
    m_RowID = -1;
    m_UpdateRate = 10;
}

void MasterServerInterface::NetworkUpdate()
{
    if (m_Peer == nullptr)
        return;
    const double now = Now();
    if (m_UpdateRate > 0 && m_Registered && now - m_LastUpdateTime > double(m_UpdateRate) && m_GameName.size() > 1 &&
        !m_RegistrationPending)
        UpdateHost();
    if (m_Peer->IsActive() && !m_Registered && !m_RegistrationPending && now - m_LastQueryTime > kIdleQuerySeconds)
    {
        m_Peer->Shutdown(50);
        m_QueryConnected = false;
    }
    for (RakNet::Packet* packet = m_Peer->Receive(); packet != nullptr; packet = m_Peer->Receive())
    {
        m_FromOwnPeer = true;
        ProcessPacket(*packet);
        m_FromOwnPeer = false;
        m_Peer->DeallocatePacket(packet);
    }
    m_Peer->Flush();
}

void MasterServerInterface::ProcessPacket(const RakNet::Packet& packet)
{
    if (packet.length == 0)
        return;
    const bool serverRunning = !m_FromOwnPeer && GetNetworkManagerPtr() != nullptr && GetNetworkManagerPtr()->IsServer();
    RakNet::BitStream stream(packet.data, packet.length);
    uint8_t identifier = 0;
    stream.Read(identifier);
    const std::string from = AddressText(packet.systemAddress);
    switch (identifier)
    {
    case RakNet::ID_CONNECTION_REQUEST_ACCEPTED:
        NetLog(this, "Connected to master server at %s", from.c_str());
        (m_FromOwnPeer ? m_QueryConnected : m_HostConnected) = true;
        if (!m_FromOwnPeer && m_RegistrationPending)
        {
            m_RegistrationPending = false;
            RegisterHost(std::string(m_GameType), std::string(m_GameName), std::string(m_Comment));
        }
        if (m_FromOwnPeer && m_QueryPending)
        {
            m_QueryPending = false;
            RequestHostList(std::string(m_GameType));
        }
        break;
    case RakNet::ID_CONNECTION_ATTEMPT_FAILED:
        NetErrorLog(this, "Failed to connect to master server at %s", from.c_str());
        TellScripts(kMasterServerConnectionAttemptFailed, identifier);
        m_RegistrationPending = false;
        m_Registered = false;
        m_QueryPending = m_FromOwnPeer ? false : m_QueryPending;
        break;
    case RakNet::ID_ALREADY_CONNECTED:
        NetErrorLog(this, "Already connected to the master server, the server probably hasn't cleaned up because of an abrupt disconnection.");
        TellScripts(kMasterServerConnectionAttemptFailed, identifier);
        m_QueryPending = false;
        break;
    case RakNet::ID_DISCONNECTION_NOTIFICATION:
        NetLog(this, "Disconnected from master server");
        (m_FromOwnPeer ? m_QueryConnected : m_HostConnected) = false;
        TellScripts(kDisconnectedFromMasterServer, identifier);
        m_QueryPending = false;
        break;
    case RakNet::ID_CONNECTION_LOST:
        (m_FromOwnPeer ? m_QueryConnected : m_HostConnected) = false;
        if (serverRunning)
        {
            NetLog(this, "Lost connection to master server, reconnecting and resending host info");
            m_RegistrationPending = false;
            m_Registered = false;
            m_Cells.clear();
            UpdateHost();
            break;
        }
        NetErrorLog(this, "Connection with master server lost");
        TellScripts(kDisconnectedFromMasterServer, identifier);
        m_QueryPending = false;
        break;
    case RakNet::ID_CONNECTION_BANNED:
        NetErrorLog(this, "Temporarily banned from the master server");
        TellScripts(kMasterServerConnectionAttemptFailed, identifier);
        break;
    case RakNet::ID_DATABASE_QUERY_REPLY:
        ReadHostList(stream);
        break;
    case RakNet::ID_DATABASE_UNKNOWN_TABLE:
        NetErrorLog(this, "Unkown game type");
        break;
    case RakNet::ID_DATABASE_INCORRECT_PASSWORD:
        NetErrorLog(this, "Incorrect master server password");
        break;
    case kRowIdentifier:
    {
        uint32_t row = 0;
        if (!stream.Read(row))
        {
            NetErrorLog(this, "Received a row identifier without its value from master server");
            break;
        }
        NetLog(this, "Received identifier %u from master server", row);
        m_RowID = int(row);
        TellScripts(kMasterServerEvent, kRegistrationSucceeded);
        break;
    }
    case kRedirect:
        Redirect(stream, serverRunning);
        break;
    case kServerText:
    {
        std::string text;
        if (!RakNet::ReadBlock(stream, text))
        {
            NetErrorLog(this, "Received a message from master server that is cut short");
            break;
        }
        if (!text.empty())
            DebugStringToFile(("Message from master server: " + std::string(text.c_str())).c_str(), 0, __FILE__, __LINE__, kLogModeLog,
                              GetInstanceID());
        break;
    }
    default:
        NetErrorLog(this, "Unknown message from master server (%s) %d", from.c_str(), int(identifier));
        break;
    }
}

// Two addresses follow, each as its inverted IPv4 address and its port: the new master server and
// the new facilitator.
void MasterServerInterface::Redirect(RakNet::BitStream& stream, bool serverRunning)
{
    RakNet::SystemAddress addresses[2];
    for (RakNet::SystemAddress& address : addresses)
    {
        uint32_t inverted = 0;
        if (!stream.Read(inverted) || !stream.Read(address.port))
        {
            NetErrorLog(this, "Received a master server redirect that is cut short");
            return;
        }
        address.SetInvertedAddress(inverted);
    }
    const RakNet::SystemAddress old = m_Address;
    m_Address = addresses[0];
    m_RegistrationPending = false;
    m_Registered = false;
    NetworkManager* network = GetNetworkManagerPtr();
    if (network != nullptr)
    {
        network->SetOldMasterServerAddress(old);
        network->ChangeFacilitator(addresses[1]);
    }
    if (serverRunning && network != nullptr)
    {
        network->GetPeer()->CloseConnection(old, true, 0, RakNet::LOW_PRIORITY);
        m_HostConnected = false;
        m_Cells.clear();
        NetLog(this, "Redirecting master server host updates to %s", AddressText(m_Address).c_str());
        NetLog(this, "Changing facilitator location to %s", AddressText(addresses[1]).c_str());
        UpdateHost();
        return;
    }
    NetLog(this, "Redirecting master server host list queries to %s", AddressText(m_Address).c_str());
    NetLog(this, "Changing facilitator location to %s", AddressText(addresses[1]).c_str());
    Disconnect();
    RequestHostList(std::string(m_GameType));
}

void MasterServerInterface::ReadHostList(RakNet::BitStream& stream)
{
    NetLog(this, "Incoming host list query response from master server.");
    m_HostList.clear();
    RakNet::DatabaseTable table;
    if (RakNet::ReadTable(stream, table))
    {
        for (const RakNet::DatabaseRow& row : table)
        {
            const RakNet::DatabaseCell* name = row.Find("Game name");
            const RakNet::DatabaseCell* addresses = row.Find("IP address");
            const RakNet::DatabaseCell* port = row.Find("Port");
            const RakNet::DatabaseCell* guid = row.Find("GUID");
            if (name == nullptr || addresses == nullptr || addresses->bytes.empty() || port == nullptr || port->numeric == 0.0 ||
                guid == nullptr || guid->bytes.empty())
            {
                NetErrorLog(this, "Received malformed data in the host list from the master server\n");
                continue;
            }
            HostData host;
            const RakNet::DatabaseCell* nat = row.Find("NAT");
            const RakNet::DatabaseCell* connected = row.Find("Connected players");
            const RakNet::DatabaseCell* limit = row.Find("Player limit");
            const RakNet::DatabaseCell* password = row.Find("Password protected");
            const RakNet::DatabaseCell* comment = row.Find("Comment");
            host.useNat = nat != nullptr ? int(nat->numeric) : 0;
            host.gameType = m_GameType;
            host.gameName = name->bytes;
            host.connectedPlayers = connected != nullptr ? int(connected->numeric) : 0;
            host.playerLimit = limit != nullptr ? int(limit->numeric) : 0;
            host.port = int(port->numeric);
            host.passwordProtected = password != nullptr && password->numeric != 0.0;
            host.comment = comment != nullptr ? comment->bytes : std::string();
            host.guid = guid->bytes;
            const std::string& slots = addresses->bytes;
            if (slots.size() % kAddressCellSlot != 0)
                NetErrorLog(this, "Malformed data inside IP information packet. Size was %f", double(slots.size()));
            else
            {
                for (size_t at = 0; at < slots.size() && slots[at] != '\0'; at += kAddressCellSlot)
                    host.IP.push_back(std::string(slots.c_str() + at, strnlen(slots.c_str() + at, kAddressCellSlot)));
            }
            m_HostList.push_back(host);
        }
    }
    TellScripts(kMasterServerEvent, kHostListReceived);
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return static_cast<MasterServerInterface*>(GetManagerFromContext(ManagerContext::kMasterServerInterface));
}

TOLVA_IMPLEMENT_EMPTY_MANAGER_SERIALIZE(MasterServerInterface)
