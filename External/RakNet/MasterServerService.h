#pragma once

// A master server on this machine, for games that register their hosts and list them on
// 127.0.0.1: it keeps one lightweight-database table per game type, a row per registered host
// with the host's GUID added as the text cell "GUID", hands each new row its identifier (200 and
// the 32-bit identifier) and answers queries with the table. A host changes or removes only its
// own rows, which go when its connection does. Runs on the thread that calls Update.

#include "External/RakNet/LightweightDatabase.h"

#include <cstdint>
#include <map>
#include <string>

namespace RakNet
{
class RakPeerInterface;

class MasterServerService
{
public:
    static constexpr uint8_t kRowIdentifierMessage = 200;

    MasterServerService();
    ~MasterServerService();
    MasterServerService(const MasterServerService&) = delete;
    MasterServerService& operator=(const MasterServerService&) = delete;

    bool Start(uint16_t port, unsigned maxConnections = 32);   // on 127.0.0.1; false when the port is taken
    void Stop();
    uint16_t GetPort() const;                                   // the port it listens on; 0 when stopped
    void Update();                                              // every request that arrived
    size_t GetRowCount(const std::string& table) const;

private:
    struct Owned
    {
        DatabaseRow row;
        SystemAddress owner;
    };
    void Handle(const DatabaseRequest& request, const Packet& packet);
    void RemoveRowsOf(const SystemAddress& owner);
    void Answer(const BitStream& stream, const SystemAddress& to);

    RakPeerInterface* m_Peer = nullptr;
    std::map<std::string, std::vector<Owned>> m_Tables;
    uint32_t m_NextRowID = 1;
};
}
