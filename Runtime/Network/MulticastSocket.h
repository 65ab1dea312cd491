#pragma once

// An IPv4 UDP socket (address reuse on) that sends to one multicast group or broadcast address
// and can join the group to receive from it.

#include "Runtime/Network/Socket.h"

#include <netinet/in.h>

class MulticastSocket : public Socket
{
public:
    MulticastSocket();

    bool    Initialize(const char* dottedAddress, uint16_t port, bool blocking);  // stores the target
    bool    Join();                     // binds to the target's port (once) and joins its group
    bool    Disband();                  // leaves the group
    bool    SetTTL(uint8_t value);      // IP_MULTICAST_TTL
    bool    SetLoop(bool loop);         // IP_MULTICAST_LOOP
    bool    SetBroadcast(bool broadcast);
    long    Send(const void* data, size_t size) const;   // one datagram to the target; raw result

private:
    bool        m_Bound;
    sockaddr_in m_Target;
};
