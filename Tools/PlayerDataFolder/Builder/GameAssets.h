#pragma once

#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The files under a game folder's Assets/ as objects of the first scene's shared assets file,
// where every scene refers to them (GameFolder.h has the forms):
//   *.png, *.jpg, *.jpeg   a Texture2D, uncompressed (RGBA32 from PNG, RGB24 from JPEG), with mip
//                          maps unless its settings say otherwise
//   <image>.json           the image's settings, all optional: {"wrapMode": "repeat" | "clamp",
//                          "filterMode": "point" | "bilinear" | "trilinear", "anisoLevel": N,
//                          "mipMaps": true, "readable": false}
//   *.shader               a Shader of the text
// Objects take local identifiers from a first one up, in the order of the paths.
namespace GameBuilder
{
struct BuiltFile;
struct GameFolder;
class SceneObjects;

class GameAssets
{
public:
    // Makes every asset of the game into file; false with an error naming the file that is
    // unreadable, of an unknown kind, or whose settings are wrong.
    bool Add(const GameFolder& game, SceneObjects& objects, BuiltFile& file, int64_t firstIdentifier, std::string& error);
    // Replaces every {"asset": "<path under Assets/>"} inside value by a reference into the file;
    // false with the error at its place in source for an asset the game does not have.
    bool ResolveReferences(JSONValue& value, const DescriptionFile& source, std::string& error) const;
    // The local identifiers of the assets made, in the order of their paths.
    std::vector<int64_t> Identifiers() const;

private:
    std::string m_FileName;
    std::map<std::string, int64_t> m_Identifiers;   // path under Assets/ -> local identifier
};
}
