/*
 * Loads the skin's PNGs into Texture2D objects under fixed local identifiers and answers which
 * identifier an image name has. One table drives both, so a reference made through
 * GameSkinImageIdentifier matches the texture that AddGameSkinTextures adds. The first image that
 * cannot be read, added or decoded ends the work, with the earlier ones already in the file.
 */
#include "Tools/PlayerDataFolder/Builder/GameSkinTextures.h"

#include "Tools/PlayerDataFolder/Builder/DecodedTextures.h"
#include "Tools/PlayerDataFolder/Builder/SceneObjects.h"

#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace GameBuilder
{
namespace
{
// One image: its file name without folder and extension, and the identifier it is stored under.
struct SkinImage
{
    const char* name;
    int64_t localIdentifier;
};

// The identifiers of the built-in resource table.
const SkinImage kSkinImages[] = {
    {"box", 11001}, {"button active", 11002}, {"button hover", 11003}, {"button on hover", 11004}, {"button on", 11005},
    {"button", 11006}, {"horizontal scrollbar thumb", 11007}, {"horizontal scrollbar", 11008}, {"horizontalslider", 11009},
    {"slider thumb active", 11010}, {"slider thumb", 11011}, {"slidert humb hover", 11012}, {"toggle active", 11013},
    {"toggle hover", 11014}, {"toggle on hover", 11015}, {"toggle on", 11016}, {"toggle on active", 11017}, {"toggle", 11018},
    {"vertical scrollbar thumb", 11019}, {"vertical scrollbar", 11020}, {"verticalslider", 11021}, {"window on", 11022},
    {"window", 11023}, {"textfield", 11024}, {"textfield on", 11025}, {"textfield hover", 11026},
};

// The m_WrapMode value for clamping, which keeps the edge texels of one side from blending with
// the opposite side.
const int kClampWrap = 1;
}

// An exact, case-sensitive search of the table. No entry uses 0, which leaves it free to mean that
// there is no such image.
int64_t GameSkinImageIdentifier(const std::string& name)
{
    for (const SkinImage& image : kSkinImages)
    {
        if (name == image.name)
            return image.localIdentifier;
    }
    return 0;
}

bool AddGameSkinTextures(const std::string& sourceFolder, SceneObjects& objects, BuiltFile& file, std::string& error)
{
    for (const SkinImage& image : kSkinImages)
    {
        const std::string resourceName = std::string("GameSkin/") + image.name + ".png";
        const std::filesystem::path path = std::filesystem::path(sourceFolder) / resourceName;
        std::ifstream input(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << input.rdbuf();
        // A file that did not open leaves input failed. An empty one passes, since the failed
        // insertion marks bytes and not input, and goes on to the decoder.
        if (!input)
        {
            error = path.string() + ": cannot be read";
            return false;
        }
        JSONValue name;
        name.kind = JSONValue::kString;
        name.text = image.name;
        JSONValue fields;
        fields.kind = JSONValue::kObject;
        fields.members.emplace_back("m_Name", name);
        BuiltObject* built = objects.AddObject(file, "Texture2D", image.localIdentifier, std::move(fields), nullptr, 0, error);
        if (built == nullptr)
            return false;
        // The cast is unchecked and relies on the class name given to AddObject just above.
        Texture2D& texture = static_cast<Texture2D&>(*built->object);
        if (!DecodeImageTexture(resourceName, bytes.str(), true, false, texture, error))
            return false;
        // Set after decoding, so these values stand whatever the decoder put there.
        texture.GetSettings().m_FilterMode = kTexFilterNearest;
        texture.GetSettings().m_WrapMode = kClampWrap;
    }
    return true;
}
}
