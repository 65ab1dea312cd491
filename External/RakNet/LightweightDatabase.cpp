/*
 * Turns database tables and requests into bit stream data and back, and sends a client's requests
 * to a server. Everything is built from length-prefixed blocks: a table is a count of rows, a row
 * is its ID and cells, and a cell is a name, a type and a value. The client methods fill a
 * DatabaseRequest and pass it to SendRequest, whose field order ReadDatabaseRequest must mirror
 * exactly, as nothing in the data marks where a field begins. A failed read does not rewind the
 * stream.
 */
#include "External/RakNet/LightweightDatabase.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/RakPeerInterface.h"

#include <cstring>

namespace RakNet
{
namespace
{
// The smallest cell and row: an empty column name, its type and an empty value.
const size_t kSmallestCellBytes = 4 + 1 + 4;
// A 32-bit row ID and a 32-bit cell count of zero.
const size_t kSmallestRowBytes = 4 + 4;
}

DatabaseCell DatabaseCell::Numeric(const char* column, double value)
{
    DatabaseCell cell;
    cell.column = column;
    cell.type = kNumeric;
    cell.numeric = value;
    return cell;
}

DatabaseCell DatabaseCell::Text(const char* column, const std::string& text)
{
    DatabaseCell cell;
    cell.column = column;
    cell.type = kText;
    cell.bytes = text;
    return cell;
}

// Built as a text cell and then retagged, since both keep their data in bytes and differ only in
// type.
DatabaseCell DatabaseCell::Binary(const char* column, const std::string& bytes)
{
    DatabaseCell cell = Text(column, bytes);
    cell.type = kBinary;
    return cell;
}

// Only the value that the type selects is compared, so leftovers in the other field don't matter.
bool DatabaseCell::operator==(const DatabaseCell& other) const
{
    return column == other.column && type == other.type && (type == kNumeric ? numeric == other.numeric : bytes == other.bytes);
}

// The first match wins if a name occurs twice. The pointer leads into cells and is good only until
// that vector changes.
const DatabaseCell* DatabaseRow::Find(const char* column) const
{
    for (const DatabaseCell& cell : cells)
    {
        if (cell.column == column)
            return &cell;
    }
    return nullptr;
}

void WriteBlock(const std::string& bytes, BitStream& stream)
{
    stream.Write(uint32_t(bytes.size()));
    if (!bytes.empty())
        stream.Write(bytes.data(), bytes.size());
}

bool ReadBlock(BitStream& stream, std::string& bytes)
{
    uint32_t length = 0;
    // Checked before the string is sized, so a corrupt length cannot cause a huge allocation.
    // Whole bytes count: with 15 bits left, a length of 2 fails because 15 / 8 is 1.
    if (!stream.Read(length) || length > stream.GetNumberOfUnreadBits() / 8)
        return false;
    bytes.assign(length, '\0');
    return length == 0 || stream.Read(&bytes[0], length);
}

void WriteCells(const std::vector<DatabaseCell>& cells, BitStream& stream)
{
    stream.Write(uint32_t(cells.size()));
    for (const DatabaseCell& cell : cells)
    {
        WriteBlock(cell.column, stream);
        stream.Write(uint8_t(cell.type));
        if (cell.type == DatabaseCell::kNumeric)
        {
            // BitStream has no overload for double, so the bit pattern travels as a 64-bit
            // integer, which keeps the value exact and gives it the same byte order as the other
            // numbers.
            uint64_t bits = 0;
            std::memcpy(&bits, &cell.numeric, sizeof(bits));
            stream.Write(bits);
        }
        else
            WriteBlock(cell.bytes, stream);
    }
}

bool ReadCells(BitStream& stream, std::vector<DatabaseCell>& cells)
{
    uint32_t count = 0;
    // Bounds the allocation by what the data could hold: with 90 bytes left, at most 10 cells of 9
    // bytes. A count that passes can still fail below when the cells turn out larger.
    if (!stream.Read(count) || count > stream.GetNumberOfUnreadBits() / 8 / kSmallestCellBytes)
        return false;
    cells.assign(count, DatabaseCell());
    for (DatabaseCell& cell : cells)
    {
        uint8_t type = 0;
        // The type is checked while still a plain byte, so only the three known values reach the
        // enum. A failure here leaves cells partly filled.
        if (!ReadBlock(stream, cell.column) || !stream.Read(type) || type > DatabaseCell::kBinary)
            return false;
        cell.type = DatabaseCell::Type(type);
        if (cell.type != DatabaseCell::kNumeric)
        {
            if (!ReadBlock(stream, cell.bytes))
                return false;
            continue;
        }
        uint64_t bits = 0;
        if (!stream.Read(bits))
            return false;
        std::memcpy(&cell.numeric, &bits, sizeof(bits));
    }
    return true;
}

void WriteTable(const DatabaseTable& table, BitStream& stream)
{
    stream.Write(uint32_t(table.size()));
    for (const DatabaseRow& row : table)
    {
        stream.Write(row.rowID);
        WriteCells(row.cells, stream);
    }
}

bool ReadTable(BitStream& stream, DatabaseTable& table)
{
    table.clear();
    uint32_t count = 0;
    if (!stream.Read(count) || count > stream.GetNumberOfUnreadBits() / 8 / kSmallestRowBytes)
        return false;
    table.resize(count);
    for (DatabaseRow& row : table)
    {
        if (!stream.Read(row.rowID) || !ReadCells(stream, row.cells))
        {
            // Rows read so far are dropped, so a caller sees either the full table or an empty
            // one.
            table.clear();
            return false;
        }
    }
    return true;
}

bool ReadDatabaseRequest(BitStream& stream, DatabaseRequest& request)
{
    // Starts from defaults, so fields that a message kind does not carry never keep values from an
    // earlier request.
    request = DatabaseRequest();
    if (!stream.Read(request.identifier) || !stream.Read(request.version, sizeof(request.version)) ||
        !ReadBlock(stream, request.table) || !ReadBlock(stream, request.password))
        return false;
    switch (request.identifier)
    {
    case ID_DATABASE_UPDATE_ROW:
        // hasRowID takes a single bit, so the row ID and cells after it are not byte-aligned. The
        // ID is present even when the flag is false.
        return stream.Read(request.updateMode) && stream.Read(request.hasRowID) && stream.Read(request.rowID) &&
               ReadCells(stream, request.cells);
    case ID_DATABASE_REMOVE_ROW:
        // A removal carries no flag on the wire; it is set here because the message always names a
        // row.
        request.hasRowID = true;
        return stream.Read(request.rowID);
    case ID_DATABASE_QUERY_REQUEST:
        return true;
    default:
        return false;
    }
}

// Returns false without an attached peer. The version goes out as three bare bytes with no length,
// and a query ends after the password.
bool LightweightDatabaseClient::SendRequest(const DatabaseRequest& request, const SystemAddress& server)
{
    if (m_Peer == nullptr)
        return false;
    BitStream stream;
    stream.Write(request.identifier);
    stream.Write(request.version, sizeof(request.version));
    WriteBlock(request.table, stream);
    WriteBlock(request.password, stream);
    if (request.identifier == ID_DATABASE_UPDATE_ROW)
    {
        stream.Write(request.updateMode);
        stream.Write(request.hasRowID);
        stream.Write(request.rowID);
        WriteCells(request.cells, stream);
    }
    else if (request.identifier == ID_DATABASE_REMOVE_ROW)
        stream.Write(request.rowID);
    return m_Peer->Send(stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}

bool LightweightDatabaseClient::UpdateRow(const std::string& table, const std::string& password, uint8_t updateMode, bool hasRowID,
                                          uint32_t rowID, const std::vector<DatabaseCell>& cells, const SystemAddress& server,
                                          const uint8_t version[3])
{
    DatabaseRequest request;
    request.identifier = ID_DATABASE_UPDATE_ROW;
    std::memcpy(request.version, version, sizeof(request.version));
    request.table = table;
    request.password = password;
    request.updateMode = updateMode;
    request.hasRowID = hasRowID;
    // The ID is sent either way, so an unused one is set to 0 rather than passing on whatever the
    // caller gave.
    request.rowID = hasRowID ? rowID : 0;
    request.cells = cells;
    return SendRequest(request, server);
}

bool LightweightDatabaseClient::RemoveRow(const std::string& table, const std::string& password, uint32_t rowID,
                                          const SystemAddress& server, const uint8_t version[3])
{
    DatabaseRequest request;
    request.identifier = ID_DATABASE_REMOVE_ROW;
    std::memcpy(request.version, version, sizeof(request.version));
    request.table = table;
    request.password = password;
    // hasRowID can stay false here, as SendRequest does not write it for a removal.
    request.rowID = rowID;
    return SendRequest(request, server);
}

bool LightweightDatabaseClient::QueryTable(const std::string& table, const std::string& password, const SystemAddress& server,
                                           const uint8_t version[3])
{
    DatabaseRequest request;
    request.identifier = ID_DATABASE_QUERY_REQUEST;
    std::memcpy(request.version, version, sizeof(request.version));
    request.table = table;
    request.password = password;
    return SendRequest(request, server);
}
}
