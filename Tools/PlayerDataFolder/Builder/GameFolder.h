#pragma once

#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <string>
#include <vector>

// A game folder as its developer writes it:
//   game.json        {"scenes": ["<name>", ...], "settings": {"<manager class>": {<fields>}, ...}}
//   Scenes/<name>.json  {"objects": [{"class": "<class>", "id": <local id>, <fields>...}, ...]}
//                    a script component also has "script": "<C# class>", its script fields
//                    beside the component's own
//   Scripts/*.cs     the game's scripts
//   Assets/          files that classes read
namespace GameBuilder
{
struct GameFolder
{
    std::string root;                           // the folder itself
    DescriptionFile game;                       // game.json
    std::vector<std::string> sceneNames;        // in build order; scene i becomes "level<i>"
    std::vector<DescriptionFile> scenes;        // Scenes/<name>.json, in build order
    std::vector<std::string> scripts;           // Scripts/*.cs, relative to root, sorted
    std::vector<std::string> assets;            // every file under Assets/, relative to root, sorted
};

// Reads every description file and lists the scripts and assets; false with the error line.
bool ReadGameFolder(const std::string& root, GameFolder& folder, std::string& error);
}
