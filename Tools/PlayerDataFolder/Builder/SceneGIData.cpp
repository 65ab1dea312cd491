/*
 * Goes through the game's scenes in order, bakes each description it finds and writes the
 * resulting files to that scene's own folder, stopping at the first failure.
 */
#include "Tools/PlayerDataFolder/Builder/SceneGIData.h"

#include "Tools/GIBake/GIBake.h"
#include "Tools/PlayerDataFolder/Builder/GameFolder.h"

#include <fstream>
#include <map>
#include <vector>
#include <sstream>

namespace GameBuilder
{
bool BakeSceneGIData(const GameFolder& game, const std::filesystem::path& dataFolder, std::string& error)
{
    for (const std::string& name : game.sceneNames)
    {
        const std::string shown = "Scenes/" + name + ".gibake.json";
        std::ifstream input(std::filesystem::path(game.root) / shown, std::ios::binary);
        // A description is optional: a scene without one is passed over and gets no folder.
        if (!input)
            continue;
        std::stringstream text;
        text << input.rdbuf();
        std::map<std::string, std::vector<uint8_t>> files;
        const std::filesystem::path target = dataFolder / "Assets" / "Scenes" / "GI" / name;
        std::error_code code;
        std::filesystem::create_directories(target, code);
        // Files are written only after a successful bake, and a failure of either step ends up
        // behind the same "1:1" position prefix.
        if (!GIBake::Bake(text.str(), files, error) || !GIBake::WriteFiles(target.string(), files, error))
        {
            error = shown + ":1:1: " + error;
            return false;
        }
    }
    return true;
}
}
