#pragma once

// The records of the legacy GL device's sparse textures, by texture identifier: the level-0 size,
// the tile (virtual page) size, the count of tiled levels (the rest form the mip tail, committed
// whole at creation) and the upload's pixel format and type.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct SparseTextureInfoGL
{
    int         width, height;
    int         tileWidth, tileHeight;
    int         sparseLevels;
    unsigned    format, type;
};

const SparseTextureInfoGL* FindSparseTextureGL(TextureID textureID);
void ForgetSparseTextureGL(TextureID textureID);
