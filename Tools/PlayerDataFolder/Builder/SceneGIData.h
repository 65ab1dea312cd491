#pragma once

#include <filesystem>
#include <string>

namespace GameBuilder
{
struct GameFolder;

// A scene's real-time GI data: "Scenes/<name>.gibake.json" beside a scene's file is baked
// (Tools/GIBake) into "Assets/Scenes/GI/<name>/" of the data folder, the GI data folder the
// player derives from the scene's path "Assets/Scenes/<name>.tolva". False with the error line
// ("Scenes/<name>.gibake.json:1:1: ...") when a description does not bake.
bool BakeSceneGIData(const GameFolder& game, const std::filesystem::path& dataFolder, std::string& error);
}
