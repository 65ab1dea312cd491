#pragma once

// A connection tester on this machine, for games that test their connectivity on 127.0.0.1: a
// NAT-type request (107) is answered with 108 and type 0, no NAT between them; a public-address
// request (253 and the 32-bit port of the requester's server) is answered by connecting to that
// port at the requester's address, or with 254 when that cannot be reached. Runs on the thread
// that calls Update.

#include "External/RakNet/RakNetTypes.h"

#include <cstdint>
#include <vector>

namespace RakNet
{
class RakPeerInterface;

class ConnectionTesterService
{
public:
    ConnectionTesterService();
    ~ConnectionTesterService();
    ConnectionTesterService(const ConnectionTesterService&) = delete;
    ConnectionTesterService& operator=(const ConnectionTesterService&) = delete;

    bool Start(uint16_t port);              // on 127.0.0.1; false when the port is taken
    uint16_t GetPort() const;
    void Update();

private:
    struct Probe
    {
        SystemAddress requester;
        SystemAddress target;
    };
    void Answer(uint8_t identifier, const SystemAddress& to, int extra);

    RakPeerInterface* m_Peer = nullptr;
    RakPeerInterface* m_Prober = nullptr;   // connects to the servers it is asked to reach
    std::vector<Probe> m_Probes;
};
}
