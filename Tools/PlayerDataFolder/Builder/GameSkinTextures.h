#pragma once

// The images of the built-in game skin ("GameSkin/box.png", "GameSkin/button.png", ...), read
// from the PNGs in the built-in resource folder's "GameSkin" folder (Tools/GameSkinImages draws
// them), each point-filtered and clamped so that the skin's nine-slices keep their frames sharp.

#include <cstdint>
#include <string>

namespace GameBuilder
{
struct BuiltFile;
class SceneObjects;

// Adds the skin's images from sourceFolder/GameSkin to file; false with the cause in error.
bool AddGameSkinTextures(const std::string& sourceFolder, SceneObjects& objects, BuiltFile& file, std::string& error);

// The local identifier of the skin's image of the name ("button hover"); 0 for no such image.
int64_t GameSkinImageIdentifier(const std::string& name);
}
