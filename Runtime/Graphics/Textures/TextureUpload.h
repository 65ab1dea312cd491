#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"

#include <cstdint>

class GfxDevice;

// The upload of one 2D image with its mip chain: crunched data is unpacked first, then the
// master texture limit skips top levels (never below 8 texels on a side) and levels are skipped
// while a side exceeds the device's largest texture; a texture still too large uploads as one
// ARGB32 texel (128, 128, 255, alpha 255). False when crunched data is absent or cannot be
// unpacked.
bool UploadTexture2DData(GfxDevice& device, TextureID textureID, const uint8_t* data, uint32_t dataSize, int width, int height,
                         int mipCount, TextureFormat format, uint32_t uploadFlags, TextureColorSpace colorSpace, int masterLimit);

// The upload of a cube's six faces (faceSize bytes each, or one crunched stream of dataSize bytes
// for all six) to the device's cube upload, without skipping levels. False when crunched data is
// absent or cannot be unpacked; nothing reaches the device then.
bool UploadTextureCubeData(GfxDevice& device, TextureID textureID, const uint8_t* data, uint32_t dataSize, uint32_t faceSize, int size,
                           int mipCount, TextureFormat format, uint32_t uploadFlags, TextureColorSpace colorSpace);

// The source level that best matches a destination size: the largest whose power-of-two size is
// not larger on either axis, within 0 .. mipCount - 1.
int ChooseMipLevelForSize(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight, int mipCount);
