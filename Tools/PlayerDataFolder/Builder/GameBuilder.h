#pragma once

#include <string>

// The data builder: a game folder (GameFolder.h) becomes a player data folder. The folder is
// made beside the target under a temporary name and renamed into place only once every file is
// written, so a failed build leaves the target as it was.
// Every script class of the game's scripts (ScriptClasses.h) gets a script record, listed by the
// scripting manager; game.json's "scriptExecutionOrder" ({"<full class name>": <order>, ...})
// gives their behaviours' update orders (lower first, 0 for a class it does not name).
namespace GameBuilder
{
// What every data folder takes from this machine and this build.
struct BuildSources
{
    std::string additionsLibrary;       // the engine's additions to the scripting runtime
    std::string runtimeLibrary;         // the scripting runtime library
    std::string runtimeLibraryName;     // the name the additions look for beside them
    std::string classLibraryFolder;     // "mscorlib.dll" and its companions
    std::string configFolder;           // the runtime's configuration
    std::string engineAssembly;         // "TolvaEngine.dll"
    std::string compiler = "mcs";       // the C# compiler
    std::string builtinResourceFolder;  // the built-in resources' sources (DefaultResources.h)
    std::string cacheFolder;            // where the built-in resources file is kept between builds
                                        // (DefaultResourcesCache.h); empty: made anew every build
};

// The engine's start-up the builder needs (memory, the class registry, the manager slots); once
// per process, before the first build.
void InitializeBuilderEngine();

// Builds gameFolder into dataFolder, the built-in resources file included; false with the error line(s) in error. An existing
// dataFolder is replaced only when it is a player data folder (it holds "globalgamemanagers").
bool BuildDataFolder(const std::string& gameFolder, const std::string& dataFolder, const BuildSources& sources, std::string& error);
}
