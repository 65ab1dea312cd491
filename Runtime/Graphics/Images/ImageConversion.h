#pragma once

#include <cstddef>
#include <cstdint>

class Texture2D;

// PNG and JPEG files held in memory, read into textures.
enum ImageCompressMode
{
    kImageKeepUncompressed = 0,
    kImageCompressDXT5 = 1,
    kImageCompressDXT5HighQuality = 2,
};

// Decodes the data into the texture (a first byte 0xFF reads as JPEG into RGB24, 0x89 as PNG into
// ARGB32, or DXT5 when compressing on a device that has it). Data that is neither, or that does
// not decode, logs an error and leaves the texture the 8x8 red question mark on white, and the
// result is false. With markNonReadable the texture keeps no pixels once uploaded.
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int compressMode, bool markNonReadable);
// The same, then uploaded (mips rebuilt for uncompressed formats).
bool LoadImageIntoTextureAndUpload(Texture2D& texture, const uint8_t* data, size_t size, int compressMode, bool markNonReadable);
// A new texture holding the image, made, uploaded and awakened on the calling thread; null (and
// no texture) when the data does not decode.
Texture2D* CreateTextureFromImageData(const uint8_t* data, size_t size, bool markNonReadable);
