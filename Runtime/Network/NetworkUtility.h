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

// The legacy networking's address helpers.
namespace RakNet { struct SystemAddress; }

// Answers a DNS query of the name for the record type into the buffer: the answer's length, or a
// negative status. The system's resolver by default; tests give crafted answers.
typedef int (*DNSQueryFunction)(const char* name, int type, unsigned char* answer, int answerSize);
void SetDNSQueryFunction(DNSQueryFunction query);   // null: the system's resolver again
const int kMaxDNSAliasDepth = 8;                    // aliases followed before a lookup gives up
// The name's IPv4 address (A record) as dotted text, following aliases (CNAME) up to
// kMaxDNSAliasDepth deep; null (with a console line) when it cannot. The text lives in a buffer
// of the calling thread that the next lookup overwrites.
const char* DNSLookup(const char* host);
// Fills the address's IPv4 part from the host name when it is still 0 (DNS first, then the
// kit's resolver); otherwise, or when neither resolves (then the message is logged as an
// error), the address is left alone. The port is never touched.
void ResolveAddress(RakNet::SystemAddress& address, const char* host, const char* errorMessage);

const int kIPSlotCount = 10;
const int kIPSlotSize = 16;
// The interface addresses in order into the slots (zeroed first), "127.0.0.1" skipped, at most
// kIPSlotCount of them; the count filled.
int GetIPs(char slots[kIPSlotCount][kIPSlotSize]);
int FillIPSlots(const std::vector<TolvaStr>& addresses, char slots[kIPSlotCount][kIPSlotSize]);
// Whether the last address of the list is public: not strictly inside 10/8, 169.254/16,
// 172.16/12 or 192.168/16 and not 127.0.0.1. False for an empty list.
bool IsLastAddressPublic(const char slots[][kIPSlotSize], int count);
bool CheckForPublicAddress();                   // of this machine's addresses (GetIPs)
// The local IPv4 address a UDP socket takes towards the probe address (no packet is sent);
// "0.0.0.0" (with a console line) when it cannot be had.
TolvaStr GetLocalIP();
void SetLocalIPProbeAddress(const char* dotted); // the fixed public address GetLocalIP aims at
