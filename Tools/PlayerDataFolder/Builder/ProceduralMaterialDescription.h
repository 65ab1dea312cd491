#pragma once

#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <cstdint>
#include <string>
#include <vector>

// A game's description of a procedural material with its outputs (*.procedural):
//   {"material": {<fields of a ProceduralMaterial>}, "outputs": [{<fields of a ProceduralTexture>}, ...]}
// The material is named after the file and each output by its own "m_Name"; the builder puts the
// outputs right after the material in the file and links them both ways ("m_Textures" of the
// material, "m_SubstanceMaterial" of each output), so the description gives neither link. Other
// references are written as in a scene ({"asset": "Shaders/Lit.shader"}).
namespace GameBuilder
{
// Fills materialFields (an object holding the name already) with the material's fields and
// outputs with one object of fields per output, linked to the material at materialIdentifier and
// to each other at the identifiers after it; false with the error at its place in file for a
// value of the wrong form, an unknown key, an output without a name or a link the description
// gives itself.
bool ProceduralMaterialFields(const DescriptionFile& file, int64_t materialIdentifier, JSONValue& materialFields,
                              std::vector<JSONValue>& outputs, std::string& error);
}
