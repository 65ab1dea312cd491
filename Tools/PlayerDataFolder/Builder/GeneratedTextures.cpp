/*
 * Makes a texture object in a built file and has a callback draw it pixel by pixel into the
 * texture's own memory. The object is added before its storage is made, so a failure of the latter
 * leaves it in the file.
 */
#include "Tools/PlayerDataFolder/Builder/GeneratedTextures.h"

#include "Tools/PlayerDataFolder/Builder/SceneObjects.h"

#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

namespace GameBuilder
{
bool AddGeneratedTexture(SceneObjects& objects, BuiltFile& file, const char* name, int64_t identifier, int width, int height,
                         void (*fill)(int x, int y, uint8_t rgba[4]), std::string& error)
{
    JSONValue nameText;
    nameText.kind = JSONValue::kString;
    nameText.text = name;
    JSONValue fields;
    fields.kind = JSONValue::kObject;
    fields.members.emplace_back("m_Name", nameText);
    BuiltObject* built = objects.AddObject(file, "Texture2D", identifier, std::move(fields), nullptr, 0, error);
    if (built == nullptr)
        return false;
    Texture2D& texture = static_cast<Texture2D&>(*built->object);
    ImageReference image;
    if (!texture.InitTexture(width, height, kTexFormatRGBA32, Texture2D::kNoInitializeFlag) || !texture.GetWriteImageReference(&image, 0, 0))
    {
        error = std::string(name) + ": no texture of its size can be made";
        return false;
    }
    // Rows are stepped by the image's own row size, which may exceed 4 * width. With 64 bytes a
    // row, pixel (3, 2) starts at 2 * 64 + 4 * 3 = 140.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            fill(x, y, image.GetImageData() + y * image.GetRowBytes() + 4 * x);
    texture.GetSettings().m_WrapMode = 1;
    return true;
}
}
