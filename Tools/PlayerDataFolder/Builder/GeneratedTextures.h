#pragma once

// Textures of the built-in resources that the builder draws itself.

#include <cstdint>
#include <string>

namespace GameBuilder
{
struct BuiltFile;
class SceneObjects;

// Adds an uncompressed RGBA32 texture named name, without mip maps, bilinear and clamped, whose
// pixels fill writes, bottom row first; false with the cause in error.
bool AddGeneratedTexture(SceneObjects& objects, BuiltFile& file, const char* name, int64_t identifier, int width, int height,
                         void (*fill)(int x, int y, uint8_t rgba[4]), std::string& error);
}
