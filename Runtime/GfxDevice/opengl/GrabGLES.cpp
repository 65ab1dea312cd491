/*
 * Copies a rectangle of the active colour target into a texture. A multisampled source, or one
 * whose floatness differs from the destination's, may first be resolved into a temporary copy. The
 * transfer then takes the first path the two formats permit: texture copy, blit, or read-back and
 * upload. The framebuffer bindings found at the start are saved, and the temporary copy is
 * released at the end.
 */
#include "Runtime/GfxDevice/opengl/GrabGLES.h"

#include "PlatformDependent/Win/GLContextLevels.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/ComputeGLES.h"
#include "Runtime/GfxDevice/opengl/FrameBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/ReadbackGLES.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <vector>

namespace
{
// Colour channels and alpha of an external format; false for a format that copies nothing.
bool ClassifyExternalFormat(GLenum format, int& channels, bool& alpha)
{
    switch (format)
    {
        // Depth formats are recognised but have neither colour nor alpha, which lets the
        // compatibility test accept the format and then refuse it as a copy source.
        case GL_DEPTH_COMPONENT: case GL_DEPTH_STENCIL:     channels = 0; alpha = false; return true;
        case GL_ALPHA:                                      channels = 0; alpha = true; return true;
        case GL_RED: case GL_RED_INTEGER:                   channels = 1; alpha = false; return true;
        case GL_RG: case GL_RG_INTEGER:                     channels = 2; alpha = false; return true;
        case GL_RGB: case GL_RGB_INTEGER:                   channels = 3; alpha = false; return true;
        case GL_RGBA: case GL_RGBA_INTEGER:                 channels = 3; alpha = true; return true;
        default:                                            return false;
    }
}

bool IsMultisampled(ApiGLES& api, const RenderSurfaceGLES* surface)
{
    // For the back buffer the driver is asked, and its answer concerns the framebuffer bound for
    // drawing at that moment.
    if (surface->backBuffer)
        return api.GetInteger(GL_SAMPLES) > 0;
    return surface->samples > 1;
}
}

bool AreFormatRowsCopyCompatibleGLES(const GLFormatTable& formats, int level, int sourceRow, int destinationRow)
{
    if (sourceRow == destinationRow)
        return true;
    if (formats.IsIntegerRow(sourceRow) != formats.IsIntegerRow(destinationRow))
        return false;
    // The channel rules below apply just to levels this test accepts; for others, matching
    // integerness is enough.
    if (!IsGfxLevelES(level, kGLContextLevelES20))
        return true;
    if (formats.IsFloatRow(sourceRow) || formats.IsFloatRow(destinationRow))
        return false;
    int sourceChannels = 0, destinationChannels = 0;
    bool sourceAlpha = false, destinationAlpha = false;
    if (!ClassifyExternalFormat(formats.GetRow(sourceRow).externalFormat, sourceChannels, sourceAlpha)
        || !ClassifyExternalFormat(formats.GetRow(destinationRow).externalFormat, destinationChannels, destinationAlpha))
        return false;
    if (sourceChannels == 0 && !sourceAlpha)
        return false;
    // A copy may drop channels but not invent them. RGBA to RGB passes (3 >= 3, no alpha wanted),
    // RGB to RGBA fails for lack of alpha, and RG to RGB fails because 2 < 3.
    return (destinationChannels > 0 || destinationAlpha) && sourceChannels >= destinationChannels && (sourceAlpha || !destinationAlpha);
}

void GrabIntoTextureGLES(ApiGLES& api, FrameBufferGLES& framebuffers, TexturesGLES& textures, ComputeGLES& compute,
                         RenderSurfaceGLES* destination, int x, int y, int width, int height)
{
    const GLuint texture = destination != nullptr ? textures.GetName(destination->textureID) : 0;
    if (texture == 0 || width <= 0 || height <= 0)
    {
        WarningString("RenderTexture: grabbing into a surface without texture.");
        return;
    }
    framebuffers.Prepare();
    RenderSurfaceGLES* source = framebuffers.GetActiveColor(0);
    // The replacement is stored in the surface itself, so later readers of its format row see 3 as
    // well.
    if (source->formatRow == 0)
        source->formatRow = 3;
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const GLFormatTable& formats = api.formats;
    // Saved before any binding below changes them.
    const GLuint savedDraw = api.GetFramebufferBinding(kGLFramebufferDraw);
    const GLuint savedRead = api.GetFramebufferBinding(kGLFramebufferRead);
    GLuint sourceFramebuffer = framebuffers.GetCurrentFramebuffer();
    const GLuint destinationFramebuffer = framebuffers.GetFramebufferForColor(destination);

    const bool floatMismatch = gles.hasFramebufferBlit && formats.IsFloatRow(source->formatRow) != formats.IsFloatRow(destination->formatRow);
    // GL refuses to copy or read pixels from a multisampled framebuffer, hence the resolve, unless
    // the driver resolves on its own. Differing floatness forces it even for a single-sampled
    // source.
    const bool resolve = GetGraphicsCaps().hasMultiSample && !gles.hasMultiSampleAutoResolve
                         && (floatMismatch || IsMultisampled(api, source));
    GLResolvedCopyGLES copy;
    if (resolve)
    {
        compute.IssueTextureBarrier(destination->textureID, kGLBarrierFramebuffer);
        const bool whole = x == 0 && y == 0 && width == source->width && height == source->height;
        // A grab of the whole surface in the same format can be resolved straight into the
        // destination, which saves the temporary copy.
        if (whole && source->formatRow == destination->formatRow)
        {
            api.BlitFramebufferRect(sourceFramebuffer, destinationFramebuffer, width, height, kGLBlitColor);
            api.BindFramebuffer(kGLFramebufferDraw, savedDraw);
            return;
        }
        // The copy has the full size of the source, so x and y keep their meaning when it takes
        // the source's place.
        copy = MakeResolvedCopyGLES(api, sourceFramebuffer, source->formatRow, source->width, source->height);
        sourceFramebuffer = copy.framebuffer;
    }
    // Both glCopyTexSubImage2D and glReadPixels take their pixels from the read framebuffer, and
    // the former writes to the texture bound on the active unit, so both bindings must be in place
    // first.
    api.BindFramebuffer(kGLFramebufferRead, sourceFramebuffer);
    api.SetTexture(0, texture, GL_TEXTURE_2D);
    compute.IssueTextureBarrier(destination->textureID, kGLBarrierTextureUpdate);

    if (AreFormatRowsCopyCompatibleGLES(formats, gles.level, source->formatRow, destination->formatRow))
    {
        api.gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    }
    else if (gles.hasFramebufferBlit && formats.IsIntegerRow(source->formatRow) == formats.IsIntegerRow(destination->formatRow))
    {
        GLBlitRequest request = { sourceFramebuffer, kGLReadBufferUnchanged, destinationFramebuffer, 0, { x, y, width, height },
                                  { 0, 0, width, height }, kGLBlitColor };
        api.BlitFramebuffer(request);
    }
    else if (destination->formatRow == 3)
    {
        compute.IssueTextureBarrier(destination->textureID, kGLBarrierPixelBuffer);
        // Four bytes per pixel: 64 by 32 needs 8192. Rows are multiples of four bytes, so a pack
        // alignment of 4 or less adds no padding.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        api.gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        api.TexSubImage(texture, GL_TEXTURE_2D, 3, 0, 0, 0, 0, width, height, 1, static_cast<GLsizei>(pixels.size()), pixels.data());
    }
    else
    {
        // Nothing is copied, but control still reaches the restoring and cleanup below.
        ErrorString(Format("Unsupported render texture format :%d", destination->formatRow).c_str());
    }
    api.BindFramebuffer(kGLFramebufferRead, savedRead);
    api.BindFramebuffer(kGLFramebufferDraw, savedDraw);
    // Also reached without a resolve, when copy is still as default-constructed. The saved
    // bindings are already back by then.
    DestroyResolvedCopyGLES(api, copy, savedDraw);
}
