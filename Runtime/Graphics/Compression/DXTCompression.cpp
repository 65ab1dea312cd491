/*
 * Cuts an RGBA32 image into 4x4 blocks, fills the gaps of edge blocks from the image itself and
 * hands the blocks to stb_dxt, whose implementation is compiled privately into this unit. Blocks
 * are written one after another, left to right and top to bottom.
 */
#include "Runtime/Graphics/Compression/DXTCompression.h"

#include <cstring>

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#include <stb/stb_dxt.h>
#pragma GCC diagnostic pop

void CompressImageDXT(int width, int height, const uint8_t* sourcePixels, uint8_t* destination, bool withAlpha, bool highQuality)
{
    if (width <= 0 || height <= 0 || sourcePixels == nullptr || destination == nullptr)
        return;
    // The encoder builds no tables of its own at run time: nothing to initialise per process.
    const int mode = highQuality ? STB_DXT_HIGHQUAL : STB_DXT_NORMAL;
    const size_t rowBytes = size_t(width) * 4;
    uint8_t block[64];
    for (int y = 0; y < height; y += 4)
    {
        const int rows = height - y < 4 ? height - y : 4;
        for (int x = 0; x < width; x += 4)
        {
            const int columns = width - x < 4 ? width - x : 4;
            for (int row = 0; row < rows; ++row)
            {
                uint8_t* out = block + row * 16;
                std::memcpy(out, sourcePixels + size_t(y + row) * rowBytes + size_t(x) * 4, size_t(columns) * 4);
                // A lone column has no pixel two to its left, so it is repeated. Otherwise, with 3
                // columns, column 3 takes column 1; with 2, columns 2 and 3 take 0 and 1.
                if (columns == 1)
                    for (int c = 1; c < 4; ++c)
                        std::memcpy(out + c * 4, out, 4);
                else
                    for (int c = columns; c < 4; ++c)
                        std::memcpy(out + c * 4, out + (c - 2) * 4, 4);
            }
            // Runs downwards because a row may copy one filled just before: with one image row,
            // row 2 copies row 1.
            for (int row = rows; row < 4; ++row)
                std::memcpy(block + row * 16, block + (row - rows) * 16, 16);
            stb_compress_dxt_block(destination, block, withAlpha ? 1 : 0, mode);
            destination += withAlpha ? 16 : 8;
        }
    }
}
