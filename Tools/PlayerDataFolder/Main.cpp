// MakeSampleDataFolder <folder>
// Writes the sample game's serialized files into the data folder: "globalgamemanagers" with its
// assets file, and the first scene "level0" with its shared assets and its script.

#include "Tools/PlayerDataFolder/Writer/SampleGame.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!PlayerDataFolder::WriteDataFolder(PlayerDataFolder::SampleGameWithScripts(), argv[1], &error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
