#pragma once

// How shaders turn the texels of a texture of a usage mode into colours: (multiplier, exponent,
// flag, 0). The exponent matters for RGBM-encoded textures (0.01 otherwise); the flag is -1 for
// plain normal maps. colorSpace is a TextureColorSpace: kTexColorSpaceLinear takes the values as
// they are, any other one the gamma-corrected values.

#include "Runtime/Math/Vector4.h"

Vector4f GetTextureDecodeValues(int usageMode, int colorSpace);
// The same with the multiplier scaled by intensity; intensity 1 gives GetTextureDecodeValues.
Vector4f GetTextureDecodeValuesWithIntensity(int usageMode, int colorSpace, float intensity);
