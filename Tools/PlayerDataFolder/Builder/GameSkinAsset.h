#pragma once

// The built-in game skin, "GameSkin/GameSkin.guiskin": a script object of the engine's managed
// skin class, with its script record beside it, whose styles draw the skin's images
// (GameSkinTextures.h) as nine-slices with light text. Made over the running scripting runtime
// and its scripting manager, which find the skin class in the engine's assembly.

#include "Runtime/IMGUI/GUIBuiltinSkin.h"

#include <cstdint>
#include <string>

namespace GameBuilder
{
struct BuiltFile;
class SceneObjects;

// Where the built-in resource table finds the skin; its script record is at
// kGameSkinScriptIdentifier.
const int64_t kGameSkinIdentifier = 11000;

// Adds the skin and its script record to file, which holds the skin's images; false with the
// cause in error.
bool AddGameSkin(SceneObjects& objects, BuiltFile& file, std::string& error);
}
