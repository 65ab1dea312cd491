#pragma once

// The image formats in which the procedural-texture kit asks for a texture input: 0 RGBA, 8 RGB and
// 12 luminance at 8 bits a channel, 16, 24 and 28 the same at 16 bits a channel (little-endian).

#include <cstddef>
#include <cstdint>
#include <vector>

bool IsSubstanceTextureInputFormat(uint8_t format);
// The texture's RGBA pixels (width x height x 4 bytes) in that format: luminance is (r + g + b) / 3
// at 8 bits and (r + g + b) x 256 / 3 at 16 (divisions truncate), other 16-bit channels c x 257.
// False (out untouched) for a format that is none of those or pixels of another size.
bool ConvertSubstanceTextureInput(uint8_t format, const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& out);
