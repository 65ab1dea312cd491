// BuildPlayerDataFolder <game folder> <data folder>
// Builds a game folder into a player data folder (Builder/GameBuilder.h) with the player's
// built-in resources (Builder/DefaultResources.h), which it keeps in the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache, in "tolva/data builder") for the next build
// (Builder/DefaultResourcesCache.h). An error is printed as
// "<file>:<line>:<column>: <what is wrong>" and the exit code is 1; the data folder is then left
// as it was, as it is when anything else stops the build (a message and exit code 1 too). The
// bundles game.json names (Builder/BundleBuilder.h) are built first, into a folder beside the
// data folder, with a copy of the game folder's own "StreamingAssets", and moved into the data
// folder's "StreamingAssets" once the game is built.

#include "Tools/PlayerDataFolder/Builder/BundleBuilder.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

namespace
{
namespace fs = std::filesystem;

// The user's cache folder ($XDG_CACHE_HOME, else ~/.cache) of the builder; empty when there is none.
std::string BuilderCacheFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cache != nullptr && cache[0] == '/')
        return std::string(cache) + "/tolva/data builder";
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.cache/tolva/data builder";
    return std::string();
}

bool BuildGame(const std::string& gameFolder, const std::string& dataFolder, const GameBuilder::BuildSources& sources, std::string& error)
{
    return GameBuilder::BuildDataFolder(gameFolder, dataFolder, sources, error);
}

// The game's own "StreamingAssets" folder, copied beside the bundles; a file of the same name as
// a bundle stops the build.
bool CopyOwnStreamingAssets(const fs::path& own, const fs::path& staging, std::string& error)
{
    std::error_code code;
    fs::create_directories(staging, code);
    for (const fs::directory_entry& entry : fs::directory_iterator(own, code))
        if (std::error_code taken; fs::exists(staging / entry.path().filename(), taken))
        {
            error = entry.path().string() + ": a bundle of game.json has the same name";
            return false;
        }
    if (!code)
        fs::copy(own, staging, fs::copy_options::recursive, code);
    if (code)
        error = own.string() + ": cannot be copied into the data folder (" + code.message() + ")";
    return !code;
}

// The bundles game.json names and the game's own "StreamingAssets" are made in a folder beside
// the data folder and replace its "StreamingAssets" once the game is built.
bool BuildWithStreamingAssets(const std::string& gameFolder, const std::string& dataFolder, const GameBuilder::BuildSources& sources,
                              std::string& error)
{
    bool hasBundles = false;
    if (!GameBuilder::GameHasBundles(gameFolder, hasBundles, error))
        return false;
    std::error_code code;
    const fs::path own = fs::path(gameFolder) / "StreamingAssets";
    const bool hasOwn = fs::is_directory(own, code);
    if (!hasBundles && !hasOwn)
        return BuildGame(gameFolder, dataFolder, sources, error);
    const fs::path target = fs::absolute(dataFolder).lexically_normal();
    const fs::path staging = target.parent_path() / ("." + target.filename().string() + ".bundles-" + std::to_string(getpid()));
    bool built = (!hasBundles || GameBuilder::BuildBundles(gameFolder, staging.string(), error)) &&
                 (!hasOwn || CopyOwnStreamingAssets(own, staging, error)) && BuildGame(gameFolder, dataFolder, sources, error);
    if (built)
    {
        fs::remove_all(target / "StreamingAssets", code);
        fs::rename(staging, target / "StreamingAssets", code);
        if (code)
        {
            error = dataFolder + ": its streaming assets cannot be moved in (" + code.message() + ")";
            built = false;
        }
    }
    fs::remove_all(staging, code);
    return built;
}
}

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
    sources.builtinResourceFolder = TOLVA_BUILTIN_SHADERS_FOLDER;
    sources.cacheFolder = BuilderCacheFolder();
    // Whatever stops the build (an exception nothing expected included) ends it with a message
    // and exit code 1, before anything is moved into the data folder.
    try
    {
        GameBuilder::InitializeBuilderEngine();
        std::string error;
        const bool built = BuildWithStreamingAssets(argv[1], argv[2], sources, error);
        if (!built)
            std::fprintf(stderr, "%s\n", error.c_str());
        return built ? 0 : 1;
    }
    catch (const std::exception& exception)
    {
        std::fprintf(stderr, "%s: the build stopped: %s\n", argv[1], exception.what());
    }
    catch (...)
    {
        std::fprintf(stderr, "%s: the build stopped on an unknown error\n", argv[1]);
    }
    return 1;
}
