#include "PlatformDependent/WinPlayer/PlayerMain.h"

#include <strings.h>

namespace
{
    // Switches are written with a leading "-" and matched without regard to case.
    bool HasSwitch(int argc, const char* const* argv, const char* name)
    {
        for (int i = 1; i < argc; ++i)
        {
            const char* arg = argv[i];
            if (arg[0] == '-' && strcasecmp(arg + 1, name) == 0)
                return true;
        }
        return false;
    }
}

const char* GetPlayerVersionLine()
{
    return "Tolva Player " TOLVA_ENGINE_VERSION;
}

int PlayerMain(int argc, const char* const* argv, std::FILE* out)
{
    std::fprintf(out, "%s\n", GetPlayerVersionLine());
    if (HasSwitch(argc, argv, "batchmode"))
        return 0;

    std::fprintf(out, "Only -batchmode is supported: the windowed player does not exist yet.\n");
    return 1;
}
