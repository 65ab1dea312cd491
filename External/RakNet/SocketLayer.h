#pragma once

// The kit's socket helpers.

namespace RakNet
{
// The host's first IPv4 address as dotted text into the buffer (at least 16 bytes); false when
// the name does not resolve.
bool DomainNameToIP(const char* host, char* dotted);
}
