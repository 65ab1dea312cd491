/*
 * Splits a node address into IP and port by searching from the right, then checks characters and
 * lengths. It does not resolve host names.
 */
#include "Runtime/ClusterRenderer/ClusterAddress.h"

#include "Runtime/Logging/LogAssert.h"

namespace
{
const size_t kMaxIpLength = 15;
const size_t kMaxPortLength = 5;

bool HasOnlyAddressCharacters(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("1234567890*.") == std::string::npos;
}

// Expects non-empty text, which the caller has checked, since std::stoi throws on an empty string.
// The five-digit limit keeps the number within int: 65536 is refused by the range, 99999999999 by
// its length.
bool ParsePort(const std::string& text, int& port)
{
    if (text == "*")
    {
        port = 0;
        return true;
    }
    if (text.size() > kMaxPortLength || text.find_first_not_of("1234567890") != std::string::npos)
        return false;
    port = std::stoi(text);
    return port <= 65535;
}
}

bool ParseClusterAddress(const std::string& text, ClusterAddress& address)
{
    const size_t slash = text.rfind('/');
    const std::string rest = slash == std::string::npos ? text : text.substr(slash + 1);
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos)
    {
        ErrorString("Invalid IP format");
        return false;
    }
    const std::string ip = rest.substr(0, colon);
    const std::string port = rest.substr(colon + 1);
    int number = 0;
    if (!HasOnlyAddressCharacters(ip) || ip.size() > kMaxIpLength || !HasOnlyAddressCharacters(port) || !ParsePort(port, number))
    {
        ErrorString("Invalid IP or Port");
        return false;
    }
    // Written only after every check, so a refused text leaves the caller's address unchanged.
    address.ip = ip;
    address.port = number;
    return true;
}
