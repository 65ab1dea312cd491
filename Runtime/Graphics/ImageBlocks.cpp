#include "Runtime/Graphics/ImageBlocks.h"

#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>
#include <cstring>

void CopyCompressedImageBlocks(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight, int zeroFill)
{
    const size_t blockBytes = size_t(GetBlockBytes(format));
    if (blockBytes == 0)
        return;
    const int sourceBlocksWide = (sourceWidth + 3) / 4;
    const int destinationBlocksWide = (destinationWidth + 3) / 4;
    const int destinationBlocksHigh = (destinationHeight + 3) / 4;
    const int copiedWide = std::min(sourceBlocksWide, destinationBlocksWide);
    const int copiedHigh = std::min((sourceHeight + 3) / 4, destinationBlocksHigh);
    for (int row = 0; row < copiedHigh; ++row)
    {
        uint8_t* target = destination + size_t(row) * destinationBlocksWide * blockBytes;
        std::memcpy(target, source + size_t(row) * sourceBlocksWide * blockBytes, size_t(copiedWide) * blockBytes);
        if (zeroFill)
            std::memset(target + copiedWide * blockBytes, 0, size_t(destinationBlocksWide - copiedWide) * blockBytes);
    }
    if (zeroFill)
        for (int row = copiedHigh; row < destinationBlocksHigh; ++row)
            std::memset(destination + size_t(row) * destinationBlocksWide * blockBytes, 0, size_t(destinationBlocksWide) * blockBytes);
}

void ConvertDXT1BlocksToDXT5(const uint8_t* source, int sourceWidth, int sourceHeight,
                             uint8_t* destination, int destinationWidth, int destinationHeight)
{
    const int sourceBlocksWide = (sourceWidth + 3) / 4;
    const int destinationBlocksWide = (destinationWidth + 3) / 4;
    const int copiedWide = std::min(sourceBlocksWide, destinationBlocksWide);
    const int copiedHigh = std::min((sourceHeight + 3) / 4, (destinationHeight + 3) / 4);
    for (int row = 0; row < copiedHigh; ++row)
        for (int column = 0; column < copiedWide; ++column)
        {
            uint8_t* target = destination + (size_t(row) * destinationBlocksWide + column) * 16;
            std::memset(target, 0xFF, 8);
            std::memcpy(target + 8, source + (size_t(row) * sourceBlocksWide + column) * 8, 8);
        }
}
