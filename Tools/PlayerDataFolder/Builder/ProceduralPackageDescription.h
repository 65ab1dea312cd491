#pragma once

#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <cstdint>
#include <string>
#include <vector>

// A game's description of a package of procedural graphs (*.proceduralpackage), built into the
// bytes of a procedural archive that the player's linker reads:
//   {"prototypes": [{"name": "Crate",
//                    "inputs": [{"uid": 31, "type": "float"}, {"uid": 32, "type": "image", "format": 12}, ...],
//                    "outputs": [{"uid": 5, "width": 4, "height": 4}, ...]}, ...]}
// Input types are "float", "float2", "float3", "float4", "integer" and "image"; an input's optional
// "format" (0 to 255, 0 when not given) is the image format the generator asks its pixels in (0
// RGBA, 8 RGB, 12 luminance, 16 more for 16 bits a channel). UIDs are 1 to 4294967295 and unique
// in their prototype, sizes 1 to 4096.
namespace GameBuilder
{
// False with the error at its place in file for a value of the wrong form, an unknown key or a
// value out of range.
bool ProceduralPackageBytes(const DescriptionFile& file, std::vector<uint8_t>& bytes, std::string& error);
}
