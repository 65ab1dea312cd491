#include "PlatformDependent/WinPlayer/PlayerMain.h"

#include "Runtime/Utilities/CommandLine.h"

const char* GetPlayerVersionLine()
{
    return "Tolva Player " TOLVA_ENGINE_VERSION;
}

int PlayerMain(int argc, const char* const* argv, std::FILE* out)
{
    std::fprintf(out, "%s\n", GetPlayerVersionLine());
    SetupArgv(argc, argv);
    if (HasARGV("batchmode"))
        return 0;

    std::fprintf(out, "Only -batchmode is supported: the windowed player does not exist yet.\n");
    return 1;
}
