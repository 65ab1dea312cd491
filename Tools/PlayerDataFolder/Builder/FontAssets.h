#pragma once

// Font files as the player's dynamic fonts: a Font that embeds the file and searches its family
// first, an Alpha8 texture the font packs its glyphs into, and a material of the built-in text
// shader over that texture.

#include <cstdint>
#include <string>

class Font;
class Texture2D;

namespace GameBuilder
{
const int kDefaultFontSize = 16;

// Whether the path names a font file (".ttf", ".otf", ".ttc", any case).
bool IsFontFile(const std::string& path);
// Fills the font from the file's bytes (named path in errors): dynamic, its data embedded, the
// family it searches the given one or else the face's own, of kDefaultFontSize; and the texture it
// packs into. False when FreeType cannot read the face.
bool MakeFontAsset(const std::string& path, const std::string& bytes, const char* family, Font& font, Texture2D& texture,
                   std::string& error);
}
