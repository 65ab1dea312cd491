// MakeMonoDataFolder <data folder> <additions library> <runtime library> <runtime library name>
//                    <class library folder> <config folder> [--copy] [--native <library>]... [assembly...]
// Makes the "Mono" and "Managed" folders of a player data folder (see MonoDataFolder.h).

#include "Tools/MonoDataFolder/MonoDataFolder.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 7)
    {
        std::fprintf(stderr, "usage: %s <data folder> <additions library> <runtime library> <runtime library name> "
                             "<class library folder> <config folder> [--copy] [--native <library>]... [assembly...]\n", argv[0]);
        return 2;
    }
    MonoDataFolderSources sources;
    sources.additionsLibrary = argv[2];
    sources.runtimeLibrary = argv[3];
    sources.runtimeLibraryName = argv[4];
    sources.classLibraryFolder = argv[5];
    sources.configFolder = argv[6];
    for (int i = 7; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--copy") == 0)
            sources.linkSystemFiles = false;
        else if (std::strcmp(argv[i], "--native") == 0 && i + 1 < argc)
            sources.nativeLibraries.push_back(argv[++i]);
        else
            sources.assemblies.push_back(argv[i]);
    }
    std::string error;
    if (!MakeMonoDataFolder(argv[1], sources, error))
    {
        std::fprintf(stderr, "MakeMonoDataFolder: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
