#pragma once

#include "Runtime/Graphics/Textures/TextureFormat.h"

// Software decoding of block-compressed texture data the device cannot sample, and the console
// warning that tells about it.

// true for a compressed format the device does not support as a texture
bool IsCompressedFormatUnsupported(TextureFormat format);
// one console line naming the format's family
void LogSoftwareDecompressionWarning(TextureFormat format);
// Decodes one DXT1, DXT3 or DXT5 image of width x height into RGBA32 pixels, destination rows
// destinationWidth pixels long; the destination must hold whole 4x4 blocks. false (nothing
// written) for any other format or a destination too small for the blocks.
bool DecompressTexture(TextureFormat format, int width, int height, int mipLevel, const void* source,
                       int destinationWidth, int destinationHeight, void* destination);
