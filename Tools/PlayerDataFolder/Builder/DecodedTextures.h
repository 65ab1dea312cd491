#pragma once

// Textures the builder decodes from PNG and JPEG files.

#include <string>

class Texture2D;

namespace GameBuilder
{
// Decodes the file's bytes (a PNG into RGBA32, a JPEG into RGB24) into texture's level 0, bottom
// row first, and fills its mip maps when asked; false with the cause, under name, in error.
bool DecodeImageTexture(const std::string& name, const std::string& bytes, bool png, bool mipMaps, Texture2D& texture, std::string& error);
}
