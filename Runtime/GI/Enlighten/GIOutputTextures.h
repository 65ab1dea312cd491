#pragma once

// The engine textures GI output lands in, made from code: hidden, never saved and never unloaded
// by the clean-up of unused assets (hide flags 61), their pixels cleared to zero and uploaded
// once. The GI runtime's atlas textures are "Tolva GI SystemTex RGBM" (RGBA32, RGBM lightmap
// usage) and "Tolva GI SystemTex Directionality" (RGBA32, no usage), made with CreateGITexture2D.
// Main thread.

#include "Runtime/Graphics/Textures/TextureFormat.h"

class Cubemap;
class Texture2D;

extern const char kGISystemTextureRGBMName[];            // "Tolva GI SystemTex RGBM"
extern const char kGISystemTextureDirectionalityName[];  // "Tolva GI SystemTex Directionality"

// "Tolva GI cubemap": six size x size faces of the format, a mip chain when mipChain is non-zero,
// trilinear filtering; null when the texture cannot be made.
Cubemap*   CreateGICubemap(int size, TextureFormat format, int usageMode, int mipChain);
// A width x height texture of the format without mips, named; null when it cannot be made.
Texture2D* CreateGITexture2D(int width, int height, TextureFormat format, int usageMode, const char* name);
