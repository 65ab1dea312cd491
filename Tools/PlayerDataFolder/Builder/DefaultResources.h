#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The player's built-in resources file, "Resources/tolva default resources" of a data folder: the
// built-in shaders, each the text of its source file in shaderFolder, stored as a shader asset at
// the local identifier the player's built-in resource table gives its name, the built-in materials
// over them, the built-in font with its texture and material, the primitive meshes
// (PrimitiveMeshes.h) at theirs, and the game skin with its images (GameSkinAsset.h).
namespace GameBuilder
{
struct BuiltinShaderSource
{
    const char* resourceName;       // the name the player asks for ("Internal-ErrorShader.shader")
    const char* shaderName;         // the name its text declares, which scripts find it by
    long long   localIdentifier;
};

struct BuiltinMaterialSource
{
    const char* resourceName;       // "Sprites-Default.mat"
    long long   localIdentifier;
    long long   shaderIdentifier;   // its shader, one of the built-in shaders
};

// How the other files of a data folder refer to the file.
const char* const kBuiltinResourcesReference = "library/tolva default resources";

// The built-in text shader ("Font.shader"), which font materials draw with.
const long long kFontShaderIdentifier = 10101;

// The built-in font "Arial.ttf": a dynamic font of this system font file, with its texture and
// its material over the text shader.
const char* const kBuiltinFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The built-in shaders the builder writes.
extern const BuiltinShaderSource kBuiltinShaderSources[37];

// The built-in materials the builder writes.
extern const BuiltinMaterialSource kBuiltinMaterialSources[2];

// Makes the file's bytes from the sources in shaderFolder; false with the cause in error. The
// game skin needs the scripting manager of a build running.
bool MakeDefaultResources(const std::string& shaderFolder, std::vector<uint8_t>& bytes, std::string& error);

// Writes the file's bytes into dataFolder (made when missing); false with the cause in error.
bool WriteDefaultResourcesFile(const std::vector<uint8_t>& bytes, const std::string& dataFolder, std::string& error);

// Makes the file and writes it into dataFolder.
bool WriteDefaultResources(const std::string& shaderFolder, const std::string& dataFolder, std::string& error);
}
