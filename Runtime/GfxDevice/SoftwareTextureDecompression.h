#pragma once

// Software decompression of block-compressed texture data a device cannot sample, installed by
// the texture code above the devices: a device that must upload such data as RGBA32 asks it for
// one mip level at a time.

struct SoftwareTextureDecompression
{
    // Decodes one level of width x height into RGBA32 rows destinationWidth pixels long; the
    // destination holds whole 4x4 blocks. false (nothing written) for a format it cannot decode.
    bool (*decompress)(int format, int width, int height, const void* source, int destinationWidth, int destinationHeight,
                       void* destination);
    // The console warning naming the format that is being decompressed.
    void (*warn)(int format);
};

void SetSoftwareTextureDecompression(const SoftwareTextureDecompression* decompression);   // null: none
const SoftwareTextureDecompression* GetSoftwareTextureDecompression();                      // null without one
