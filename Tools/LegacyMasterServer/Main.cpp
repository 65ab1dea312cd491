// Runs the master server on 127.0.0.1 at the port given, a connection tester at the second port,
// a NAT facilitator at the third and a relay proxy at the fourth when they are given, until
// SIGTERM or SIGINT. The relay proxy takes connections with the password in
// LEGACY_PROXY_PASSWORD when that is set.

#include "External/RakNet/ConnectionTesterService.h"
#include "External/RakNet/MasterServerService.h"
#include "External/RakNet/NatFacilitatorService.h"
#include "External/RakNet/RelayProxyService.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
std::atomic<bool> gStop{false};

void Stop(int)
{
    gStop.store(true);
}

// The argument as a port; 0 when it is none.
long PortOf(const char* text)
{
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && port > 0 && port <= 65535 ? port : 0;
}
}

int main(int argc, char** argv)
{
    const long port = argc >= 2 ? PortOf(argv[1]) : 0;
    const long testerPort = argc >= 3 ? PortOf(argv[2]) : -1;
    const long facilitatorPort = argc >= 4 ? PortOf(argv[3]) : -1;
    const long proxyPort = argc == 5 ? PortOf(argv[4]) : -1;
    if (argc < 2 || argc > 5 || port == 0 || testerPort == 0 || facilitatorPort == 0 || proxyPort == 0)
    {
        std::fprintf(stderr, "usage: LegacyMasterServer <master server port> [<connection tester port> [<NAT facilitator port> "
                             "[<relay proxy port>]]], ports from 1 to 65535\n");
        return 2;
    }
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    RakNet::MasterServerService service;
    if (!service.Start(uint16_t(port)))
    {
        std::fprintf(stderr, "LegacyMasterServer: 127.0.0.1:%ld cannot be listened on\n", port);
        return 1;
    }
    RakNet::ConnectionTesterService tester;
    if (testerPort > 0 && !tester.Start(uint16_t(testerPort)))
    {
        std::fprintf(stderr, "LegacyMasterServer: 127.0.0.1:%ld cannot be listened on\n", testerPort);
        return 1;
    }
    RakNet::NatFacilitatorService facilitator;
    if (facilitatorPort > 0 && !facilitator.Start(uint16_t(facilitatorPort)))
    {
        std::fprintf(stderr, "LegacyMasterServer: 127.0.0.1:%ld cannot be listened on\n", facilitatorPort);
        return 1;
    }
    RakNet::RelayProxyService proxy;
    const char* proxyPassword = std::getenv("LEGACY_PROXY_PASSWORD");
    if (proxyPort > 0 && !proxy.Start(uint16_t(proxyPort), proxyPassword != nullptr ? proxyPassword : ""))
    {
        std::fprintf(stderr, "LegacyMasterServer: 127.0.0.1:%ld cannot be listened on\n", proxyPort);
        return 1;
    }
    std::printf("master server on 127.0.0.1:%ld\n", port);
    std::fflush(stdout);
    while (!gStop.load())
    {
        service.Update();
        if (testerPort > 0)
            tester.Update();
        if (facilitatorPort > 0)
            facilitator.Update();
        if (proxyPort > 0)
            proxy.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    service.Stop();
    return 0;
}
