#pragma once

// The node addresses of the cluster's command line: "ip:port", optionally after a prefix ending
// in "/" (dropped). The IP address and the port hold only digits, "*" and "."; an IP address of
// "*" is any local address, a port of "*" any port (0).

#include <string>

struct ClusterAddress
{
    std::string ip;         // at most 15 characters; "*" for any local address
    int         port = 0;   // 0..65535
};

// False, with "Invalid IP format" (no ":") or "Invalid IP or Port" logged, for text of another form.
bool ParseClusterAddress(const std::string& text, ClusterAddress& address);
