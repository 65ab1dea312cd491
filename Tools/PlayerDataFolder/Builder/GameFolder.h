#pragma once

#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <string>
#include <system_error>
#include <vector>

// A game folder as its developer writes it:
//   game.json        {"scenes": ["<name>", ...], "settings": {"<manager class>": {<fields>}, ...}}
//   Scenes/<name>.json  {"objects": [{"class": "<class>", "id": <local id>, <fields>...}, ...]}
//                    a script component also has "script": "<C# class>", its script fields
//                    beside the component's own
//   Scripts/*.cs     the game's scripts
//                    game.json's "scriptLibraries": ["<folder>", ...] names folders of shared
//                    scripts, relative to the game folder and inside its parent, whose *.cs
//                    files are compiled into the game's assembly with its own
//   Plugins/<name>/*.cs  the scripts of the game's own assembly "<name>.dll" (say, one a
//                    package of the engine's assemblies looks for by name), which the game's
//                    scripts can use; its classes are not listed as script classes
//   Assets/          images (*.png, *.jpg, *.jpeg, each with optional settings "<image>.json")
//                    shader and compute-shader sources (*.shader, *.compute), variant lists
//                    (*.shadervariants), made into objects (GameAssets.h)
// A field that refers to an object takes {"fileID": <id>} for one of the same scene,
// {"file": "<scene>", "fileID": <id>} for one of another, {"asset": "<path under Assets/>"} for
// an asset ({"asset": "Textures/Stone.png"}), and {"file": "library/tolva default resources",
// "fileID": <id>} for a built-in resource (PrimitiveMeshes.h lists the meshes', DefaultResources.h
// the shaders').
namespace GameBuilder
{
struct GameFolder
{
    std::string root;                           // the folder itself
    DescriptionFile game;                       // game.json
    std::vector<std::string> sceneNames;        // in build order; scene i becomes "level<i>"
    std::vector<DescriptionFile> scenes;        // Scenes/<name>.json, in build order
    std::vector<std::string> scripts;           // Scripts/*.cs, then each script library's *.cs,
                                                // relative to root, sorted by folder
    std::vector<std::string> assets;            // every file under Assets/, relative to root, sorted

    struct PluginAssembly
    {
        std::string fileName;                   // "<name>.dll"
        std::vector<std::string> scripts;       // Plugins/<name>/*.cs, relative to root, sorted
    };
    std::vector<PluginAssembly> plugins;        // by folder name
};

// Reads every description file and lists the scripts and assets; false with the error line.
bool ReadGameFolder(const std::string& root, GameFolder& folder, std::string& error);
// What the file system said of a path it could not describe, " (<reason>)" for an error line;
// empty when the path is only absent (or there was no error).
std::string FileSystemRefusal(const std::error_code& code);
}
