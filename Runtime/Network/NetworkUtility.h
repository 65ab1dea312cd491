#pragma once

// The machine's network identity: host name, IPv4 addresses, printed addresses.

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct sockaddr;

TolvaStr GetHostName();                         // gethostname, at most 127 characters; "" on failure
// The dotted IPv4 addresses of the interfaces that are up, in interface order.
std::vector<TolvaStr> GetIPs();
// The first of GetIPs other than "127.0.0.1"; "0.0.0.0" when there is none.
TolvaStr GetFirstNonLoopbackIP();
// The broadcast addresses (address | ~netmask, network byte order) of the interfaces that are up,
// can broadcast and are not loopback, each once, in ascending order, at most capacity of them;
// the count written, or -1 when the interfaces cannot be listed.
int GetBroadcastAddresses(uint32_t* addresses, int capacity);
// "host:port", numeric; "xxxx:xx" (and a console line) when it cannot be printed.
TolvaStr AddressToString(const sockaddr* address, unsigned length);
// The numeric host into the buffer and the port; the port is -1 (and a console line) when the
// address cannot be printed.
void AddressToHostAndPort(const sockaddr* address, unsigned length, char* host, size_t hostSize, int& port);
// The numeric host and port as an address of the family (AF_INET, or AF_INET6, which also takes
// an IPv4 host in its mapped form) written to the output; its length, or -1 (with a console
// line) when the host does not resolve, the family is neither or the output is too small.
int ResolveAddress(const char* host, uint16_t port, sockaddr* address, size_t addressSize, int family);
// The IPv4 address of a host, dotted or a name looked up through the system's resolver, with the
// port, written to the output; its length, or -1 (with a console line) when it does not resolve or
// the output is too small.
int ResolveHostIPv4(const char* host, uint16_t port, sockaddr* address, size_t addressSize);
