/*
 * Pure decisions and size sums on engine format numbers, which the uploads consult before they
 * touch the GPU; the capabilities read for DXT are the one outside input.
 */
#include "Runtime/GfxDevice/d3d11/TextureUploadRules.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"

#include <algorithm>
#include <cstring>

bool IsDXTTextureFormat(int format)
{
    return format >= 10 && format <= 12;
}

void DecideTextureUploadConversion(int format, int colorSpace, bool& keptCompressed, bool& decompress)
{
    // Colour space 2 forces DXT to be decoded even where the device samples it. At most one of the
    // two results is true; both are false for formats that are not block-compressed here.
    decompress = (format >= 30 && format <= 36) || (format >= 45 && format <= 59) ||
                 (IsDXTTextureFormat(format) && (!GetGraphicsCaps().hasS3TCCompression || colorSpace == 2));
    keptCompressed = IsDXTTextureFormat(format) && !decompress;
}

int64_t TextureLevelChainBytes(int format, int width, int height, int depth, int levels)
{
    int64_t total = 0;
    for (int level = 0; level < levels; ++level)
    {
        const int size = GetTextureImageSizeGLES(format, width, height);
        if (size <= 0)
            return 0;
        // Sizes are summed in 64 bits, since a chain can pass the int range. RGBA32 at 4x4 with 3
        // levels gives 64 + 16 + 4 = 84.
        total += static_cast<int64_t>(size) * depth;
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
        depth = std::max(depth >> 1, 1);
    }
    return total;
}

size_t ReportedTextureBytes(int format, int width, int height, int layers, int levels)
{
    // A 256x256 texture of format 3 with mip maps counts as 262144 * 1.33, cut to 348651 bytes.
    const int texelFormat = format == 3 || format == 8 ? 4 : format;
    const double bytes = static_cast<double>(GetTextureImageSizeGLES(texelFormat, width, height)) * layers * (levels > 1 ? 1.33 : 1.0);
    return static_cast<size_t>(bytes);
}

bool TextureCopiesRaw(int format, bool keptCompressed, bool sixteenBitTextures)
{
    return keptCompressed || format == 21 || format == 6 || (format >= 15 && format <= 20) || format == 23 || (format == 9 && sixteenBitTextures);
}

void CopyTextureRows(const uint8_t* source, int sourcePitch, uint8_t* destination, int destinationPitch, int rows)
{
    // Equal pitches allow one copy, which also takes any padding at the row ends.
    if (sourcePitch == destinationPitch)
    {
        std::memcpy(destination, source, static_cast<size_t>(sourcePitch) * rows);
        return;
    }
    for (int row = 0; row < rows; ++row)
        std::memcpy(destination + static_cast<size_t>(row) * destinationPitch, source + static_cast<size_t>(row) * sourcePitch,
                    static_cast<size_t>(std::min(sourcePitch, destinationPitch)));
}

