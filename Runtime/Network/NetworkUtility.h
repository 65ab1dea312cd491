#pragma once

// The machine's network identity: host name, IPv4 addresses, printed addresses.

#include "Runtime/Utilities/TolvaString.h"

#include <vector>

struct sockaddr;

TolvaStr GetHostName();                         // gethostname, at most 127 characters; "" on failure
// The dotted IPv4 addresses of the interfaces that are up, in interface order.
std::vector<TolvaStr> GetIPs();
// The first of GetIPs other than "127.0.0.1"; "0.0.0.0" when there is none.
TolvaStr GetFirstNonLoopbackIP();
// "host:port", numeric; "xxxx:xx" (and a console line) when it cannot be printed.
TolvaStr AddressToString(const sockaddr* address, unsigned length);
