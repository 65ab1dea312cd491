/*
 * Recognises font files by extension and turns one font's bytes into a dynamic Font with a small
 * Alpha8 texture. FreeType opens the bytes just to prove they hold a face and to read its family
 * name.
 */
#include "Tools/PlayerDataFolder/Builder/FontAssets.h"

#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/TextRendering/DynamicFontFreeType.h"
#include "Runtime/TextRendering/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace GameBuilder
{
bool IsFontFile(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".ttf" || extension == ".otf" || extension == ".ttc";
}

bool MakeFontAsset(const std::string& path, const std::string& bytes, const char* family, Font& font, Texture2D& texture,
                   std::string& error)
{
    FT_Face face = nullptr;
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr ||
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0, &face) != 0)
    {
        error = path + ": not a font file FreeType can read";
        return false;
    }
    // A null family falls back to the face's own name, then to none. The name is read before
    // FT_Done_Face, which frees the face and its strings.
    const TolvaStr searched = family != nullptr ? family : face->family_name != nullptr ? face->family_name : "";
    FT_Done_Face(face);
    // 4 by 4 is a starting size with no glyphs in it yet.
    if (!texture.InitTexture(4, 4, kTexFormatAlpha8, 0))
    {
        error = path + ": the font texture could not be made";
        return false;
    }
    font.SetConvertCase(Font::kDynamicFont);
    if (!searched.empty())
        font.SetFontNames({searched});
    font.SetFontSize(kDefaultFontSize);
    font.SetFontData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    font.SetTexture(&texture);
    return true;
}
}
