#pragma once

// A NAT facilitator on this machine, for games that connect by GUID on 127.0.0.1: it knows its
// peers by the GUIDs they connected with, and a punch-through request for one of them tells both
// sides each other's address (no translator stands between them, so no path needs opening).
// Runs on the thread that calls Update.

#include "External/RakNet/RakNetTypes.h"

#include <cstdint>
#include <map>

namespace RakNet
{
class RakPeerInterface;

class NatFacilitatorService
{
public:
    NatFacilitatorService();
    ~NatFacilitatorService();
    NatFacilitatorService(const NatFacilitatorService&) = delete;
    NatFacilitatorService& operator=(const NatFacilitatorService&) = delete;

    bool Start(uint16_t port, unsigned maxConnections = 32);   // on 127.0.0.1; false when the port is taken
    uint16_t GetPort() const;
    void Update();

private:
    void Facilitate(const Packet& request);

    RakPeerInterface* m_Peer = nullptr;
    std::map<uint64_t, SystemAddress> m_Peers;  // by GUID
};
}
