/*
 * Runs ParseClusterAddress over a table of texts and compares either the parsed parts or the
 * logged error. LogCapture supplies the errors.
 */
#include "Runtime/ClusterRenderer/ClusterAddress.h"
#include "Runtime/Logging/LogCapture.h"

namespace
{
class ClusterAddressTest : public LogCapture
{
};

// A row's ip and port are compared only when it is valid, and its error only when it is not.
struct AddressCase
{
    const char* text;
    bool        valid;
    const char* ip;
    int         port;
    const char* error;
};

const AddressCase kAddressCases[] = {
    {"127.0.0.1:7000", true, "127.0.0.1", 7000, nullptr},
    {"*:7000", true, "*", 7000, nullptr},
    {"10.0.0.1:*", true, "10.0.0.1", 0, nullptr},
    {"udp://host/192.168.1.20:65535", true, "192.168.1.20", 65535, nullptr},   // the text after the last "/"
    {"255.255.255.255:1", true, "255.255.255.255", 1, nullptr},               // 15 characters
    {"127.0.0.1", false, "", 0, "Invalid IP format"},
    {"a/b", false, "", 0, "Invalid IP format"},
    {"localhost:7000", false, "", 0, "Invalid IP or Port"},
    {"127.0.0.1:70a0", false, "", 0, "Invalid IP or Port"},
    {"1255.255.255.255:1", false, "", 0, "Invalid IP or Port"},               // 16 characters
    {":7000", false, "", 0, "Invalid IP or Port"},
    {"127.0.0.1:", false, "", 0, "Invalid IP or Port"},
    {"127.0.0.1:65536", false, "", 0, "Invalid IP or Port"},
    {"127.0.0.1:99999999999", false, "", 0, "Invalid IP or Port"},
    {"127.0.0.1:7*0", false, "", 0, "Invalid IP or Port"},
};

TEST_F(ClusterAddressTest, SplitsAtTheLastColonAndRefusesOtherCharacters)
{
    for (const AddressCase& c : kAddressCases)
    {
        // Drops what earlier rows logged, so each row is judged on its own errors.
        s_Callbacks.clear();
        ClusterAddress address;
        EXPECT_EQ(ParseClusterAddress(c.text, address), c.valid) << c.text;
        if (c.valid)
        {
            EXPECT_EQ(address.ip, c.ip) << c.text;
            EXPECT_EQ(address.port, c.port) << c.text;
            EXPECT_TRUE(Errors().empty()) << c.text;
        }
        else
        {
            // Comparing the whole list also shows that exactly one error was logged.
            EXPECT_EQ(Errors(), std::vector<std::string>{c.error}) << c.text;
        }
    }
}
}
