#pragma once

// The GL formats of the unified GL device: one row per storage kind, with what the engine's
// texture, render-texture and depth formats map to. Some rows depend on the context's
// capabilities and level, so the table is built for each context (GLFormatTable::Init).

#include "Runtime/GfxDevice/opengl/GLHeaders.h"

#include <cstdint>

struct GraphicsCapsGLES;

enum GLFormatFlags
{
    kGLFormatCompressed = 0x01,
    kGLFormatDropsSmallBlocks = 0x02,   // 4x4 blocks whose smallest levels are dropped (ETC, EAC)
    kGLFormatImmutable = 0x04,          // allocated with immutable storage
    kGLFormatDepth = 0x08,
    kGLFormatStencil = 0x10,
    kGLFormatFloat = 0x20,
    kGLFormatHalf = 0x40,
    kGLFormatInteger = 0x80,
};

enum { kGLFormatRowCount = 73, kGLSwizzleRowCount = 9 };

struct GLFormatRow
{
    GLenum      internalFormat;
    GLenum      externalFormat;
    GLenum      type;
    uint32_t    flags;
    int         swizzle;                // the swizzle row applied with texture swizzling
};

class GLFormatTable
{
public:
    void                Init(const GraphicsCapsGLES& gles, int level);

    const GLFormatRow&  GetRow(int row) const;      // row 0 (none) for a number out of range
    // The row of an engine texture format, render-texture format or depth format; with sRGB a
    // row's sRGB partner. -1 for the render-texture format that has no row; 0 for formats without one.
    int                 GetTextureFormatRow(int format, bool sRGB) const;
    int                 GetRenderTextureFormatRow(int format, bool sRGB) const;
    int                 GetDepthFormatRow(int format) const;
    GLenum              GetVertexType(int vertexFormat) const;

    bool IsDepthStencilRow(int row) const   { return (GetRow(row).flags & (kGLFormatDepth | kGLFormatStencil)) == (kGLFormatDepth | kGLFormatStencil); }
    bool IsFloatRow(int row) const          { return (GetRow(row).flags & (kGLFormatFloat | kGLFormatHalf)) != 0; }
    bool IsIntegerRow(int row) const        { return (GetRow(row).flags & kGLFormatInteger) != 0; }

private:
    GLFormatRow m_Rows[kGLFormatRowCount] = {};
    GLenum      m_VertexTypes[5] = {};
};

// The red, green, blue and alpha sources of a swizzle row.
const GLenum* GetGLSwizzleRow(int row);
// The sRGB partner of a row (the row itself when it has none).
int GetSRGBFormatRow(int row);
