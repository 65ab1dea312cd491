// Runs the master server on 127.0.0.1 at the port given until SIGTERM or SIGINT.

#include "External/RakNet/MasterServerService.h"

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
}

int main(int argc, char** argv)
{
    char* end = nullptr;
    const long port = argc == 2 ? std::strtol(argv[1], &end, 10) : 0;
    if (argc != 2 || end == argv[1] || *end != '\0' || port <= 0 || port > 65535)
    {
        std::fprintf(stderr, "usage: LegacyMasterServer <port from 1 to 65535>\n");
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
    std::printf("master server on 127.0.0.1:%ld\n", port);
    std::fflush(stdout);
    while (!gStop.load())
    {
        service.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    service.Stop();
    return 0;
}
