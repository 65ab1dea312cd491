/*
 * Keeps one pointer for the whole process; the table is not copied, so it must outlive its use.
 */
#include "Runtime/GfxDevice/SoftwareTextureDecompression.h"

namespace
{
const SoftwareTextureDecompression* gDecompression = nullptr;
}

void SetSoftwareTextureDecompression(const SoftwareTextureDecompression* decompression)
{
    gDecompression = decompression;
}

const SoftwareTextureDecompression* GetSoftwareTextureDecompression()
{
    return gDecompression;
}
