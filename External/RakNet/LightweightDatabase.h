#pragma once

// The kit's lightweight database: tables of rows of named cells that a server keeps for its
// clients (the master server's host lists). The client sends update-row, remove-row and query
// requests; the server answers a query with the table or with an unknown-table or wrong-password
// notice. Requests carry the caller's three protocol-version bytes after their identifier. Texts
// and byte blocks travel as a 32-bit length and their bytes; every count is bounded by the bytes
// that are left when read.

#include "External/RakNet/RakNetTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RakNet
{
class BitStream;

enum DatabaseMessage : uint8_t
{
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,
};

struct DatabaseCell
{
    enum Type : uint8_t { kNumeric = 0, kText = 1, kBinary = 2 };

    std::string column;
    Type type = kNumeric;
    double numeric = 0.0;
    std::string bytes;                      // the text or the binary data

    static DatabaseCell Numeric(const char* column, double value);
    static DatabaseCell Text(const char* column, const std::string& text);
    static DatabaseCell Binary(const char* column, const std::string& bytes);
    bool operator==(const DatabaseCell& other) const;
};

struct DatabaseRow
{
    uint32_t rowID = 0;
    std::vector<DatabaseCell> cells;

    const DatabaseCell* Find(const char* column) const;     // null when the row has no such cell
};

typedef std::vector<DatabaseRow> DatabaseTable;

// The table serializer.
void WriteTable(const DatabaseTable& table, BitStream& stream);
bool ReadTable(BitStream& stream, DatabaseTable& table);    // false for a table cut short

void WriteCells(const std::vector<DatabaseCell>& cells, BitStream& stream);
bool ReadCells(BitStream& stream, std::vector<DatabaseCell>& cells);
void WriteBlock(const std::string& bytes, BitStream& stream);
bool ReadBlock(BitStream& stream, std::string& bytes);     // false when fewer bytes are left than its length

// A request as the server reads it, after its identifier.
struct DatabaseRequest
{
    uint8_t identifier = 0;
    uint8_t version[3] = {};
    std::string table;
    std::string password;
    uint8_t updateMode = 0;
    bool hasRowID = false;
    uint32_t rowID = 0;
    std::vector<DatabaseCell> cells;        // an update's cells
};
bool ReadDatabaseRequest(BitStream& stream, DatabaseRequest& request);

// Sends requests over the peer it is attached to.
class LightweightDatabaseClient
{
public:
    void Attach(RakPeerInterface* peer)     { m_Peer = peer; }
    void Detach()                           { m_Peer = nullptr; }
    bool IsAttached() const                 { return m_Peer != nullptr; }

    bool UpdateRow(const std::string& table, const std::string& password, uint8_t updateMode, bool hasRowID, uint32_t rowID,
                   const std::vector<DatabaseCell>& cells, const SystemAddress& server, const uint8_t version[3]);
    bool RemoveRow(const std::string& table, const std::string& password, uint32_t rowID, const SystemAddress& server,
                   const uint8_t version[3]);
    bool QueryTable(const std::string& table, const std::string& password, const SystemAddress& server, const uint8_t version[3]);

private:
    bool SendRequest(const DatabaseRequest& request, const SystemAddress& server);

    RakPeerInterface* m_Peer = nullptr;
};
}
