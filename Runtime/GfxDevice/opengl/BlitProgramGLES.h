#pragma once

// The built-in copy program of a GL context: one triangle covering the viewport that samples a
// texture rectangle, for copies a framebuffer blit cannot do. Built on first use, kept for the
// context, released with its framebuffer objects. Runs on the thread that owns the context.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengl/GLHeaders.h"
#include "Runtime/Utilities/TolvaString.h"

class ApiGLES;
class GfxDevice;

// The two sources of the program at a context level (alphaMode 0: opaque output, 1: the texture's
// alpha; sRGB: linear values written as sRGB).
void GetBlitProgramSourcesGLES(int level, int alphaMode, bool sRGB, TolvaStr& vertex, TolvaStr& fragment);

class BlitProgramGLES
{
public:
    BlitProgramGLES() = default;
    BlitProgramGLES(const BlitProgramGLES&) = delete;
    BlitProgramGLES& operator=(const BlitProgramGLES&) = delete;

    // Builds the program, its buffers and state objects for the current context unless built;
    // false, with nothing kept, when a shader does not compile or the program does not link.
    bool    Build(ApiGLES& api, GfxDevice& device, int alphaMode, bool sRGB);
    bool    IsBuilt() const { return m_Program != 0; }
    // Draws the texture with uvOffsetAndScale (x, y offset; x, y scale) into the current target.
    void    Draw(ApiGLES& api, GfxDevice& device, TextureID source, const float uvOffsetAndScale[4]);
    // Copies the source rectangle of a texture of that size into the destination rectangle of the
    // current target; the device's viewport and scissor are put back afterwards.
    void    Blit(ApiGLES& api, GfxDevice& device, int textureWidth, int textureHeight, TextureID source, int sourceX, int sourceY,
                 int sourceWidth, int sourceHeight, int destinationX, int destinationY, int destinationWidth, int destinationHeight);
    // Deletes the program and its buffers.
    void    Release(ApiGLES& api);

private:
    GLuint  m_Program = 0;
    GLuint  m_VertexBuffer = 0, m_IndexBuffer = 0;
    GLint   m_TextureLocation = -1, m_UVOffsetAndScaleLocation = -1;
    const DeviceDepthState*   m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    const DeviceBlendState*   m_BlendState = nullptr;
    const DeviceRasterState*  m_RasterState = nullptr;
};

// The uvOffsetAndScale of a source rectangle of a texture.
void GetBlitUVOffsetAndScaleGLES(int textureWidth, int textureHeight, int x, int y, int width, int height, float uv[4]);
