#pragma once

// The legacy GL device's texture records, kept in the texture-identifier map, and its format
// table (engine texture format -> GL internal formats, pixel format and type).

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct TextureGL
{
    unsigned    m_Texture;
    int         m_Dimension;    // 2 2D, 3 3D, 4 cube
    bool        m_Native;       // registered, not made here: never deleted by the device
};

struct TextureFormatGL
{
    unsigned internalFormat, sRGBInternalFormat, format, type;   // format and type -1: compressed
};

// The table row of an engine texture format; all zero above 20.
TextureFormatGL GetTextureFormatGL(int textureFormat);
// The GL target of a texture dimension (0 for none).
unsigned GetTextureTargetGL(int dimension);
// The identifier's record, or null.
TextureGL* FindTextureGL(TextureID textureID);
// The identifier's record, made with a new GL name for the dimension when it has none.
TextureGL& GetOrCreateGLTexture(TextureID textureID, int dimension);

// Frees every record still alive (the device goes away), deleting the GL textures made here.
void DeleteAllTexturesGL();

// How an upload of the format is treated: whether it is block-compressed, and whether it must be
// decompressed on the CPU first (DXT without driver support or in colour space 2, the mobile
// block formats). The usage mode is brought to 0 unless it stays RGBM (2).
void DecideTextureConversion(int textureFormat, int& usageMode, int colorSpace, bool& isCompressed, bool& mustDecompress);
