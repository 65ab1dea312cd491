/*
 * Serves lightweight-database requests through one RakNet peer. Update drains the peer, parses
 * each packet into a DatabaseRequest and passes it to Handle, which reads or changes m_Tables and
 * replies through Answer. The sender's address is stored with each row; it decides who may change
 * the row and which rows RemoveRowsOf drops when a connection ends. Start has to succeed before
 * requests can arrive.
 */
#include "External/RakNet/MasterServerService.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/RakPeerInterface.h"

#include <algorithm>

namespace RakNet
{
MasterServerService::MasterServerService() : m_Peer(GetRakPeerInterface()) {}

MasterServerService::~MasterServerService()
{
    Stop();
    DestroyRakPeerInterface(m_Peer);
}

bool MasterServerService::Start(uint16_t port, unsigned maxConnections)
{
    const SocketDescriptor socket(port, "127.0.0.1");
    if (!m_Peer->Startup(maxConnections, 1, &socket, 1, 0))
        return false;
    m_Peer->SetMaximumIncomingConnections(maxConnections);
    return true;
}

void MasterServerService::Stop()
{
    if (m_Peer->IsActive())
        m_Peer->Shutdown(100);
    // m_NextRowID keeps its value, so numbering continues after a restart instead of beginning
    // again at 1.
    m_Tables.clear();
}

uint16_t MasterServerService::GetPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}

size_t MasterServerService::GetRowCount(const std::string& table) const
{
    const auto found = m_Tables.find(table);
    return found != m_Tables.end() ? found->second.size() : 0;
}

void MasterServerService::Update()
{
    for (Packet* packet = m_Peer->Receive(); packet != nullptr; packet = m_Peer->Receive())
    {
        if (packet->length > 0)
        {
            const uint8_t identifier = packet->data[0];
            if (identifier == ID_DISCONNECTION_NOTIFICATION || identifier == ID_CONNECTION_LOST)
                RemoveRowsOf(packet->systemAddress);
            BitStream stream(packet->data, packet->length);
            DatabaseRequest request;
            if (ReadDatabaseRequest(stream, request))
                Handle(request, *packet);
        }
        // Handle sees the packet by reference, so whatever must outlive this call has to be copied
        // before here.
        m_Peer->DeallocatePacket(packet);
    }
    m_Peer->Flush();
}

void MasterServerService::Answer(const BitStream& stream, const SystemAddress& to)
{
    m_Peer->Send(stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
}

void MasterServerService::Handle(const DatabaseRequest& request, const Packet& packet)
{
    BitStream answer;
    if (request.identifier == ID_DATABASE_QUERY_REQUEST)
    {
        const auto found = m_Tables.find(request.table);
        // A query looks the table up with find, so asking for an unknown table does not create it.
        if (found == m_Tables.end())
        {
            answer.Write(uint8_t(ID_DATABASE_UNKNOWN_TABLE));
            Answer(answer, packet.systemAddress);
            return;
        }
        DatabaseTable table;
        for (const Owned& owned : found->second)
            table.push_back(owned.row);
        answer.Write(uint8_t(ID_DATABASE_QUERY_REPLY));
        WriteTable(table, answer);
        Answer(answer, packet.systemAddress);
        return;
    }
    // operator[] creates the table on first use; a later query then gets a reply, possibly with no
    // rows, instead of ID_DATABASE_UNKNOWN_TABLE.
    std::vector<Owned>& rows = m_Tables[request.table];
    // Identifier and sender must both match. When a host names another host's row, a removal does
    // nothing and an update adds a new row of its own.
    const auto own = std::find_if(rows.begin(), rows.end(), [&](const Owned& owned) {
        return request.hasRowID && owned.row.rowID == request.rowID && owned.owner == packet.systemAddress;
    });
    if (request.identifier == ID_DATABASE_REMOVE_ROW)
    {
        if (own != rows.end())
            rows.erase(own);
        return;
    }
    // The largest 64-bit value has 20 decimal digits, plus the terminating null.
    char guid[21];
    std::vector<DatabaseCell> cells = request.cells;
    cells.push_back(DatabaseCell::Text("GUID", packet.guid.ToString(guid)));
    if (own != rows.end())
    {
        // The cells are replaced as a whole, not merged; the identifier stays and no answer is
        // sent.
        own->row.cells = cells;
        return;
    }
    Owned added;
    added.row.rowID = m_NextRowID++;
    added.row.cells = cells;
    added.owner = packet.systemAddress;
    rows.push_back(added);
    answer.Write(kRowIdentifierMessage);
    answer.Write(added.row.rowID);
    Answer(answer, packet.systemAddress);
}

void MasterServerService::RemoveRowsOf(const SystemAddress& owner)
{
    for (auto& table : m_Tables)
    {
        std::vector<Owned>& rows = table.second;
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Owned& owned) { return owned.owner == owner; }), rows.end());
    }
}
}
