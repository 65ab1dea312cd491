// BuildPlayerDataFolder <game folder> <data folder>
// Builds a game folder into a player data folder (Builder/GameBuilder.h) with the player's
// built-in resources (Builder/DefaultResources.h). An error is printed as
// "<file>:<line>:<column>: <what is wrong>" and the exit code is 1; the data folder is then left
// as it was.

#include "Tools/PlayerDataFolder/Builder/DefaultResources.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <game folder> <data folder>\n", argv[0]);
        return 2;
    }
    GameBuilder::BuildSources sources;
    sources.additionsLibrary = TOLVA_MONO_ADDITIONS_FILE;
    sources.runtimeLibrary = TOLVA_MONO_RUNTIME_FILE;
    sources.runtimeLibraryName = TOLVA_MONO_RUNTIME_SONAME;
    sources.classLibraryFolder = "/usr/lib/mono/4.5";
    sources.configFolder = "/etc/mono";
    sources.engineAssembly = TOLVA_ENGINE_ASSEMBLY_FILE;
    sources.compiler = TOLVA_MCS_FILE;
    GameBuilder::InitializeBuilderEngine();
    std::string error;
    if (!GameBuilder::BuildDataFolder(argv[1], argv[2], sources, error) ||
        !GameBuilder::WriteDefaultResources(TOLVA_BUILTIN_SHADERS_FOLDER, argv[2], error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
