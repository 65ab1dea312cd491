/*
 * Gives the legacy GL device 2D textures whose memory is committed tile by tile. Creation asks the
 * driver for its page size, allocates storage without pages, commits the small tail levels and
 * stores a record in a map keyed by texture identifier. Uploads look that record up, then commit a
 * tile and fill it, or release it when no data is given. A texture has to be created successfully
 * first, since an upload that finds no record does nothing.
 */
#include "Runtime/GfxDevice/opengl/SparseTexturesGL.h"

#include <GL/glew.h>

#include "Runtime/GfxDevice/opengl/GLGfxDevice.h"
#include "Runtime/GfxDevice/opengl/TexturesGL.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace
{
std::map<TextureID, SparseTextureInfoGL> gSparseTextures;
}

const SparseTextureInfoGL* FindSparseTextureGL(TextureID textureID)
{
    const auto found = gSparseTextures.find(textureID);
    return found != gSparseTextures.end() ? &found->second : nullptr;
}

void ForgetSparseTextureGL(TextureID textureID) { gSparseTextures.erase(textureID); }

void GLGfxDevice::CreateSparseTexture(TextureID textureID, int width, int height, int textureFormat, int mipCount, int colorSpace,
                                      int& tileWidth, int& tileHeight)
{
    // The tile size stays 1 x 1 on the failing paths, and the old record is dropped first, so
    // later uploads to a texture that failed to be created are ignored.
    tileWidth = tileHeight = 1;
    ForgetSparseTextureGL(textureID);
    BindTextureUnit0(textureID, kTexDim2D);
    if (textureFormat == 1)
    {
        ErrorString("Sparse textures on OpenGL can't use Alpha8 format");
        return;
    }
    const TextureFormatGL row = GetTextureFormatGL(textureFormat);
    if (row.internalFormat == 0 || row.format == ~0u || glTexPageCommitmentARB == nullptr || glGetInternalformativ == nullptr ||
        glTexStorage2D == nullptr)
    {
        ErrorString("Sparse textures on OpenGL: the format or the driver has no sparse storage");
        return;
    }
    const GLenum internal = colorSpace == 1 || colorSpace == 2 ? row.sRGBInternalFormat : row.internalFormat;
    GLint pageX = 0, pageY = 0;
    glGetInternalformativ(GL_TEXTURE_2D, internal, GL_VIRTUAL_PAGE_SIZE_X_ARB, 1, &pageX);
    glGetInternalformativ(GL_TEXTURE_2D, internal, GL_VIRTUAL_PAGE_SIZE_Y_ARB, 1, &pageY);
    const int pageWidth = pageX > 0 ? pageX : 1, pageHeight = pageY > 0 ? pageY : 1;
    if (width % pageWidth != 0 || height % pageHeight != 0)
    {
        char message[256];
        std::snprintf(message, sizeof(message),
                      "Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is %ix%i; trying to create "
                      "texture of size %ix%i",
                      pageWidth, pageHeight, width, height);
        ErrorString(message);
        return;
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The sparse flag has to be set before glTexStorage2D, which makes the texture immutable and
    // would otherwise give it full memory.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SPARSE_ARB, GL_TRUE);
    glTexStorage2D(GL_TEXTURE_2D, mipCount, internal, width, height);
    GLint levels = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_NUM_SPARSE_LEVELS_ARB, &levels);
    const int sparseLevels = levels > 0 ? levels : 1;
    // The tail is committed as one unit through its first level: a 1024 x 1024 texture with 4
    // tiled levels commits level 4 as 64 x 64.
    if (mipCount > sparseLevels)
        glTexPageCommitmentARB(GL_TEXTURE_2D, sparseLevels, 0, 0, 0, std::max(width >> sparseLevels, 1), std::max(height >> sparseLevels, 1),
                               1, GL_TRUE);
    gSparseTextures[textureID] = { width, height, pageWidth, pageHeight, sparseLevels, row.format, row.type };
    tileWidth = pageWidth;
    tileHeight = pageHeight;
}

void GLGfxDevice::UploadSparseTextureTile(TextureID textureID, int tileX, int tileY, int mipLevel, const uint8_t* data, int, int)
{
    const SparseTextureInfoGL* info = FindSparseTextureGL(textureID);
    if (info == nullptr)
        return;
    BindTextureUnit0(textureID, kTexDim2D);
    const int x = tileX * info->tileWidth, y = tileY * info->tileHeight;
    const bool tiled = mipLevel < info->sparseLevels;
    if (data == nullptr)
    {
        if (tiled)
            glTexPageCommitmentARB(GL_TEXTURE_2D, mipLevel, x, y, 0, info->tileWidth, info->tileHeight, 1, GL_FALSE);
        return;
    }
    // Pages are committed before the upload, because writes to uncommitted pages are discarded.
    if (tiled)
        glTexPageCommitmentARB(GL_TEXTURE_2D, mipLevel, x, y, 0, info->tileWidth, info->tileHeight, 1, GL_TRUE);
    // Tail levels can be smaller than a tile: 1024 >> 5 is 32, so a 128-wide tile uploads 32
    // pixels.
    const int width = std::min(info->tileWidth, std::max(info->width >> mipLevel, 1));
    const int height = std::min(info->tileHeight, std::max(info->height >> mipLevel, 1));
    glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, info->format, info->type, data);
}
