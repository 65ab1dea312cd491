/*
 * Creates GL storage for colour and depth surfaces, binds them as render targets, and resolves or
 * reads back their pixels. A bind goes from SetRenderTargets, which fills empty slots with the
 * back buffer, to SetRenderTargetsGL, which compares the request with process-wide globals and
 * skips the GL work when they match. Code that changes the bound framebuffer or its attachments by
 * another route must therefore restore them or invalidate those globals. Helper framebuffer 0
 * carries offscreen targets, while helper 1 is the scratch destination for blits. Pixels of a
 * multisampled framebuffer, or of the back buffer's own one, go through a blit before they can be
 * read.
 */
#include "Runtime/GfxDevice/opengl/GLGfxDevice.h"

#include <GL/glew.h>

#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"
#include "Runtime/GfxDevice/opengl/ReadbackGLES.h"
#include "Runtime/GfxDevice/opengl/TexturesGL.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <vector>

namespace
{
// The targets bound now, one set per process.
RenderSurfaceBase* gActiveColorSurfaces[GfxRenderTargetSetup::kMaxColorTargets] = {};
// Zero after a reset and -1 after a colour resolve. Bind requests carry a count of at least 1, so
// neither value can match one, and the next bind is done in full.
int gActiveColorCount = 0;
RenderSurfaceBase* gActiveDepthSurface = nullptr;
int gActiveMipLevel = 0;
int gActiveCubeFace = -1;
// Colour slots filled on the offscreen framebuffer by the last offscreen bind. Kept apart from
// gActiveColorCount because switching to the back buffer changes the active count but leaves those
// attachments in place, to be detached by the next offscreen bind.
int gAttachedColorCount = 0;

const uint32_t kFlagMipMaps = 2, kFlagSRGB = 4, kFlagShadow = 8, kFlagAutoMips = 0x80;

struct RenderTextureFormatGL { GLenum internal, format, type; };

// Maps a render texture format number to the GL storage format plus a client format and type. The
// storage calls pass no pixels, so the last two only have to form a combination GL accepts. The
// sRGB choice affects format 0 alone. Formats 1 and 3 have no entry because
// CreateColorRenderSurfacePlatform returns before asking for them.
RenderTextureFormatGL GetRenderTextureFormatGL(int format, bool sRGB)
{
    switch (format)
    {
        case 0: return { static_cast<GLenum>(sRGB ? GL_SRGB8_ALPHA8 : GL_RGBA), GL_BGRA, GL_UNSIGNED_BYTE };
        case 2: return { GL_RGBA16F, GL_BGRA, GL_HALF_FLOAT };
        case 4: return { GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5 };
        case 5: return { GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4 };
        case 6: return { GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_5_5_5_1 };
        case 8: return { GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_10_10_10_2 };
        case 11: return { GL_RGBA32F, GL_BGRA, GL_FLOAT };
        case 12: return { GL_RG32F, GL_RG, GL_FLOAT };
        case 13: return { GL_RG16F, GL_RG, GL_HALF_FLOAT };
        case 14: return { GL_R32F, GL_RED, GL_FLOAT };
        case 15: return { GL_R16F, GL_RED, GL_HALF_FLOAT };
        case 16: return { GL_R8, GL_RED, GL_UNSIGNED_BYTE };
        default: return { 0, 0, 0 };
    }
}

// Meant for the m_Format of colour surfaces only: depth surfaces keep a DepthBufferFormat in that
// same field, where the numbers mean something else.
bool IsDepthRTFormat(int format) { return format == 1 || format == 3; }

// Unchecked downcast, so the surface must really be a RenderSurfaceGL. A null pointer stays null.
RenderSurfaceGL* AsGL(RenderSurfaceBase* surface) { return static_cast<RenderSurfaceGL*>(surface); }

// Looks the texture up without creating it. Null surfaces, surfaces without a texture ID and
// unknown IDs all give 0, which as a framebuffer attachment means "nothing attached".
GLuint TextureNameOf(const RenderSurfaceBase* surface)
{
    const TextureGL* texture = surface != nullptr && surface->textureID != 0 ? FindTextureGL(surface->textureID) : nullptr;
    return texture != nullptr ? texture->m_Texture : 0;
}

void ClearGLErrors()
{
    // GL may hold more than one error flag, and each call returns and clears just one, hence the
    // loop.
    while (glGetError() != GL_NO_ERROR) {}
}

// Multisampled storage of the renderbuffer bound now, stepping the sample count down until the
// driver takes one; the count made, 0 when none was (storage is then left out).
int MultisampleStorage(GLenum internal, int samples, int width, int height)
{
    // Stops at 2, since a single sample is ordinary storage and left to the caller. Asked for 8 on
    // a driver that takes at most 4, it tries 8, 7, 6, 5, then returns 4.
    for (int n = samples; n >= 2; --n)
    {
        // Empties old errors first, so that the check below sees only what this attempt raised.
        ClearGLErrors();
        glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, n, internal, width, height);
        if (glGetError() == GL_NO_ERROR)
            return n;
    }
    return 0;
}

GLint CurrentFramebuffer()
{
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    return framebuffer;
}

// A multisampled framebuffer, or the back buffer's own one, is read through a blit.
bool ReadNeedsBlit(GLint framebuffer)
{
    // Zero means the back buffer is the window's default framebuffer. That one is not forced
    // through a blit by the first test, only by its sample count.
    const unsigned backBuffer = GetBackBufferGLFramebuffer();
    GLint samples = 0;
    // GL_SAMPLES describes the framebuffer bound at this moment, so the argument has to be the
    // current binding.
    glGetIntegerv(GL_SAMPLES, &samples);
    return (backBuffer != 0 && static_cast<GLint>(backBuffer) == framebuffer) || samples > 1;
}

// Reads pixels of the bound framebuffer, resolving a multisampled (or back-buffer) one first;
// false, with the reason logged, when nothing was read.
bool ReadPixelsGL(int x, int y, int width, int height, GLenum format, GLenum type, void* destination)
{
    // Remembered because the blit path rebinds framebuffers, and the caller's binding must be back
    // in place on return.
    const GLint current = CurrentFramebuffer();
    if (!ReadNeedsBlit(current))
    {
        glReadPixels(x, y, width, height, format, type, destination);
        return true;
    }
    if (!GetGraphicsCapsGL().hasFramebufferBlit)
    {
        ErrorString("Cannot read from image without framebuffer blit extension!");
        return false;
    }
    // The scratch texture below would need float storage for a GL_FLOAT read, so the request is
    // refused before any GL object is made.
    if (type == GL_FLOAT && !GetGraphicsCaps().supportsTextureFormat[6])
    {
        ErrorString("Cannot read from image without floating texture extension!");
        return false;
    }
    GLint previousTexture = 0;
    // This binding goes around the device's cached texture state, so the old name is saved and put
    // back; otherwise the cache would no longer agree with GL.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Limits the texture to level 0, the one level it is given, so that it counts as complete
    // without a mip chain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, type == GL_FLOAT ? GL_RGBA32F : GL_RGBA, width, height, 0, GL_RGBA, type, nullptr);
    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, static_cast<GLuint>(current));
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, framebuffer);
    // Moves the wanted rectangle to the origin of the scratch texture, resolving samples on the
    // way. For x 10, y 20 and a size of 100 by 50, the source corners are (10, 20) and (110, 70),
    // the destination corners (0, 0) and (100, 50). That is why the read below starts at 0, 0.
    glBlitFramebufferEXT(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binds the scratch framebuffer for reading as well as drawing; until here the read binding
    // still points at the source.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glReadPixels(0, 0, width, height, format, type, destination);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(current));
    glDeleteFramebuffersEXT(1, &framebuffer);
    glDeleteTextures(1, &texture);
    return true;
}
}

// Forgets the recorded targets without any GL call. Nothing is detached or unbound, and as the
// count becomes 0 the next SetRenderTargetsGL cannot take its early return.
void ResetActiveRenderTargetsGL()
{
    std::fill(std::begin(gActiveColorSurfaces), std::end(gActiveColorSurfaces), nullptr);
    gActiveColorCount = 0;
    gActiveDepthSurface = nullptr;
    gActiveMipLevel = 0;
    gActiveCubeFace = -1;
    gAttachedColorCount = 0;
}

// False only when the first colour target is an offscreen surface of a depth format, whose colour
// buffer is at most a dummy. An empty slot or the back buffer allows writes.
bool GLGfxDevice::IsColorWriteAllowed() const
{
    const RenderSurfaceBase* first = gActiveColorSurfaces[0];
    return first == nullptr || first->backBuffer || !IsDepthRTFormat(static_cast<const RenderSurfaceGL*>(first)->m_Format);
}

// An empty or out-of-range slot gives an empty handle, except slot 0, which falls back to the back
// buffer.
RenderSurfaceHandle GLGfxDevice::GetActiveRenderColorSurface(int index) const
{
    if (index < 0 || index >= GfxRenderTargetSetup::kMaxColorTargets || gActiveColorSurfaces[index] == nullptr)
        return index == 0 ? GetBackBufferColorSurface() : RenderSurfaceHandle();
    return RenderSurfaceHandle(gActiveColorSurfaces[index]);
}

RenderSurfaceHandle GLGfxDevice::GetActiveRenderDepthSurface() const
{
    return gActiveDepthSurface != nullptr ? RenderSurfaceHandle(gActiveDepthSurface) : GetBackBufferDepthSurface();
}

// Reports at least 1, which also hides the 0 and -1 that the count holds after a reset or a colour
// resolve.
int GLGfxDevice::GetActiveRenderTargetCount() const { return std::max(gActiveColorCount, 1); }

int GLGfxDevice::RenderSurfaceStructMemorySize(bool) const { return static_cast<int>(sizeof(RenderSurfaceGL)); }

// Creates the framebuffer on first use and keeps its name for later calls. Returns 0, the default
// framebuffer, while render to texture is unsupported.
unsigned GLGfxDevice::GetHelperFramebuffer(int which)
{
    if (m_Framebuffers[which] == 0 && GetGraphicsCaps().hasRenderToTexture)
        glGenFramebuffersEXT(1, &m_Framebuffers[which]);
    return m_Framebuffers[which];
}

// Depth formats get at most a dummy renderbuffer, textured surfaces get texture storage, and the
// rest get a renderbuffer. False is returned only when no multisampled storage could be made.
bool GLGfxDevice::CreateColorRenderSurfacePlatform(RenderSurfaceBase* base, int renderTextureFormat)
{
    RenderSurfaceGL* surface = AsGL(base);
    surface->m_Format = renderTextureFormat;
    surface->m_Renderbuffer = 0;
    // Makes sure a GL texture exists for this ID before the storage calls and later attachments
    // look it up.
    if (surface->textureID != 0)
        GetOrCreateGLTexture(surface->textureID, surface->dim);
    if (IsDepthRTFormat(renderTextureFormat))
    {
        // Some drivers refuse a framebuffer of depth alone: a dummy colour buffer goes with it.
        if (GetGraphicsCapsGL().needsColorBufferForDepthOnlyFBO)
        {
            glGenRenderbuffersEXT(1, &surface->m_Renderbuffer);
            glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, surface->m_Renderbuffer);
            glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, surface->width, surface->height);
        }
        return true;
    }
    const RenderTextureFormatGL format = GetRenderTextureFormatGL(renderTextureFormat, (surface->flags & kFlagSRGB) != 0);
    if (surface->textureID != 0)
    {
        BindTextureUnit0(surface->textureID, surface->dim);
        const GLenum target = GetTextureTargetGL(surface->dim);
        if (surface->dim == kTexDimCube)
        {
            // GL numbers the six cube faces consecutively from POSITIVE_X, so adding the index
            // selects the face.
            for (int face = 0; face < 6; ++face)
                glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, format.internal, surface->width, surface->height, 0, format.format,
                             format.type, nullptr);
        }
        else
        {
            glTexImage2D(target, 0, format.internal, surface->width, surface->height, 0, format.format, format.type, nullptr);
        }
        // Allocates and fills the lower levels from level 0. For a cube this has to follow the
        // loop above, because generation needs all six faces defined alike.
        if ((surface->flags & kFlagMipMaps) != 0)
            glGenerateMipmapEXT(target);
        return true;
    }
    const int samples = std::min(surface->samples, GetGraphicsCapsGL().maxAASamples);
    // A count of zero or less means no storage: the call succeeds, m_Renderbuffer stays 0, and a
    // later bind treats the slot as having no colour.
    if (samples <= 0)
        return true;
    glGenRenderbuffersEXT(1, &surface->m_Renderbuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, surface->m_Renderbuffer);
    if (samples == 1)
    {
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, format.internal, surface->width, surface->height);
        return true;
    }
    // Fewer samples where the driver refuses the count; no storage at all is a failure.
    const int made = MultisampleStorage(format.internal, samples, surface->width, surface->height);
    if (made == 0)
    {
        glDeleteRenderbuffersEXT(1, &surface->m_Renderbuffer);
        // Cleared so that DestroyRenderSurfacePlatform does not delete the name a second time.
        surface->m_Renderbuffer = 0;
        return false;
    }
    // Stores the count the driver granted, which can be lower than the one asked for.
    surface->samples = made;
    return true;
}

// Chooses the depth format first, then makes either a texture or a renderbuffer. Unlike the colour
// version it does not fail when multisampling is refused, but falls back to single-sample storage.
bool GLGfxDevice::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* base, DepthBufferFormat depthFormat)
{
    RenderSurfaceGL* surface = AsGL(base);
    surface->m_Format = depthFormat;
    surface->m_Renderbuffer = 0;
    const GraphicsCapsGL& gl = GetGraphicsCapsGL();
    const bool hasTexture = surface->textureID != 0;
    // Defaults to 24-bit depth without stencil. The upload type is a placeholder, as no pixels are
    // passed.
    GLenum internal = GL_DEPTH_COMPONENT24, format = GL_DEPTH_COMPONENT, type = GL_UNSIGNED_BYTE;
    if (depthFormat == kDepthFormat16)
        internal = gl.force24BitDepth ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
    else if (depthFormat == kDepthFormat24 && GetGraphicsCaps().hasStencilInDepthTexture && !(hasTexture && gl.avoidPackedDepthStencil))
    {
        internal = GL_DEPTH24_STENCIL8_EXT;
        format = GL_DEPTH_STENCIL_EXT;
        type = GL_UNSIGNED_INT_24_8_EXT;
    }
    if (hasTexture)
    {
        BindTextureUnit0(surface->textureID, kTexDim2D);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, surface->width, surface->height, 0, format, type, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, sampling yields the result of testing the R coordinate against the
        // stored depth, passing when it is less or equal, instead of the depth itself.
        if ((surface->flags & kFlagShadow) != 0)
        {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        return true;
    }
    // Tested after the texture branch, so it only leaves out the renderbuffer; a surface with a
    // texture has already received its storage by now.
    if (depthFormat == kDepthFormatNone)
        return true;
    glGenRenderbuffersEXT(1, &surface->m_Renderbuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, surface->m_Renderbuffer);
    const int samples = std::min(surface->samples, gl.maxAASamples);
    // With 8 samples asked for and a limit of 4, the tries are 4, 3 and 2. A result of 0 covers
    // both "not multisampled" and "all refused", and leads to plain storage below, recorded as 1
    // sample.
    const int made = samples > 1 ? MultisampleStorage(internal, samples, surface->width, surface->height) : 0;
    if (made == 0)
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, internal, surface->width, surface->height);
    surface->samples = std::max(made, 1);
    return true;
}

void GLGfxDevice::DestroyRenderSurfacePlatform(RenderSurfaceBase* base)
{
    RenderSurfaceGL* surface = AsGL(base);
    if (surface->textureID != 0)
        DeleteTexture(surface->textureID);
    RenderSurfaceBase* const backColor = &m_BackBufferColorGL;
    // Passes flags 0 and face -1, and records the back buffer as the active set, so the globals no
    // longer point at the surface being destroyed.
    const auto switchToBackBuffer = [&]() {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        SetRenderTargetsGL(1, &backColor, &m_BackBufferDepthGL, 0, -1, GetBackBufferGLFramebuffer(), 0);
    };
    if (gActiveDepthSurface == surface)
        switchToBackBuffer();
    // After a switch the active set is the back buffer alone, so the loop ends by itself and the
    // warning is not repeated for further slots.
    for (int i = 0; i < gActiveColorCount; ++i)
        if (gActiveColorSurfaces[i] == surface)
            switchToBackBuffer();
    if (surface->m_Renderbuffer != 0)
    {
        glDeleteRenderbuffersEXT(1, &surface->m_Renderbuffer);
        surface->m_Renderbuffer = 0;
    }
}

// Turns the setup into plain surface pointers. The count is clamped to at least 1, and an empty
// slot 0 becomes the back buffer, while other empty slots stay null.
void GLGfxDevice::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    const unsigned framebuffer = GetHelperFramebuffer(0);
    RenderSurfaceBase* colors[GfxRenderTargetSetup::kMaxColorTargets] = {};
    const int count = std::clamp(setup.colorCount, 1, static_cast<int>(GfxRenderTargetSetup::kMaxColorTargets));
    for (int i = 0; i < count; ++i)
        colors[i] = setup.color[i].object != nullptr ? setup.color[i].object : (i == 0 ? m_BackBufferColor : nullptr);
    // The back buffer's depth is filled in only beside the back buffer's colour. An offscreen
    // colour target without a depth surface is bound with no depth at all.
    RenderSurfaceBase* depth = setup.depth.object != nullptr ? setup.depth.object : (colors[0]->backBuffer ? m_BackBufferDepth : nullptr);
    SetRenderTargetsGL(count, colors, depth, setup.mipLevel, setup.cubemapFace, framebuffer, setup.flags);
    // Dropped even when the bind above was skipped as unchanged.
    m_CurrentBlend = nullptr;
}

// Binds the given framebuffer directly and records it as the active back buffer. The reset comes
// first because it clears the fields set after it; its level 0 and face -1 let a following request
// for the plain back buffer count as unchanged.
void GLGfxDevice::BindContextBackBuffer(unsigned framebuffer)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    ResetActiveRenderTargetsGL();
    gActiveColorSurfaces[0] = m_BackBufferColor;
    gActiveColorCount = 1;
    gActiveDepthSurface = m_BackBufferDepth;
    m_CurrentBlend = nullptr;
}

// Returns false when the request equals the recorded state and nothing was done, true after a
// bind. Bit 0x10 in the flags forces the bind. The caller passes at least one colour entry.
bool GLGfxDevice::SetRenderTargetsGL(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, int mipLevel, int face,
                                     unsigned framebuffer, uint32_t flags)
{
    if ((flags & 0x10) == 0 && count == gActiveColorCount && depth == gActiveDepthSurface && mipLevel == gActiveMipLevel &&
        face == gActiveCubeFace && std::equal(colors, colors + count, gActiveColorSurfaces))
        return false;
    if (m_Stats.recording)
        ++m_Stats.renderTargetChanges;
    if (colors[0] != nullptr && colors[0]->backBuffer)
    {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GetBackBufferGLFramebuffer());
    }
    else
    {
        // The back buffer branch attaches nothing, as that framebuffer has its own buffers; here
        // the attachments are rebuilt on the framebuffer passed in.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        // Empties the slots of the previous offscreen bind. Going from four colour targets to one,
        // slots 1 to 3 would otherwise keep their old surfaces.
        for (int i = 0; i < gAttachedColorCount; ++i)
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + i, GL_TEXTURE_2D, 0, 0);
        gAttachedColorCount = count;
        GLenum drawBuffers[GfxRenderTargetSetup::kMaxColorTargets];
        bool noColor = false;
        for (int i = 0; i < count; ++i)
        {
            const GLenum attachment = GL_COLOR_ATTACHMENT0_EXT + static_cast<GLenum>(i);
            const RenderSurfaceGL* color = AsGL(colors[i]);
            drawBuffers[i] = attachment;
            if (color != nullptr && color->textureID != 0)
            {
                // Face -1, meaning none chosen, is clamped to 0 and so selects POSITIVE_X on a
                // cube.
                const GLenum target = color->dim == kTexDimCube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + std::clamp(face, 0, 5) : GL_TEXTURE_2D;
                glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, attachment, target, TextureNameOf(color), mipLevel);
            }
            else if (color != nullptr && color->m_Renderbuffer != 0)
            {
                glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, attachment, GL_RENDERBUFFER_EXT, color->m_Renderbuffer);
            }
            else
            {
                glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, attachment, GL_RENDERBUFFER_EXT, 0);
                // An empty slot must not be named as a draw buffer, or GL may call the framebuffer
                // incomplete. The same reason turns the read buffer off below when slot 0 is
                // empty, as with depth-only rendering.
                drawBuffers[i] = GL_NONE;
                if (i == 0)
                    noColor = true;
            }
        }
        if (count < 2 || GetGraphicsCaps().maxMRTs < 2)
            glDrawBuffer(drawBuffers[0]);
        else
            glDrawBuffersARB(count, drawBuffers);
        glReadBuffer(noColor ? GL_NONE : GL_COLOR_ATTACHMENT0_EXT);
        const RenderSurfaceGL* depthGL = AsGL(depth);
        const bool packed = depthGL != nullptr && GetGraphicsCaps().hasStencilInDepthTexture && depthGL->m_Format == kDepthFormat24;
        if (depthGL != nullptr && depthGL->textureID != 0)
        {
            // Stencil is detached first, so a depth surface without stencil does not inherit the
            // stencil of the previous target. A packed surface is then attached at both points,
            // since one image holds both.
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D, 0, 0);
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, TextureNameOf(depthGL), 0);
            if (packed)
                glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D, TextureNameOf(depthGL), 0);
        }
        else
        {
            const GLuint renderbuffer = depthGL != nullptr ? depthGL->m_Renderbuffer : 0;
            glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
            glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, renderbuffer);
            if (packed)
                glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, renderbuffer);
        }
    }
    // Rebuilds mipmaps for targets that were just rendered to and are now leaving. It needs the
    // old set, so it runs before the globals are overwritten, and after the framebuffer switch.
    // Both flags must be set (2 and 0x80, together 0x82), and a surface that is also in the new
    // set is passed over.
    for (int i = 0; i < gActiveColorCount; ++i)
    {
        RenderSurfaceBase* previous = gActiveColorSurfaces[i];
        if (previous == nullptr || (previous->flags & (kFlagMipMaps | kFlagAutoMips)) != (kFlagMipMaps | kFlagAutoMips) ||
            std::find(colors, colors + count, previous) != colors + count)
            continue;
        BindTextureUnit0(previous->textureID, previous->dim);
        glGenerateMipmapEXT(GetTextureTargetGL(previous->dim));
    }
    // Clears all slots first, so that those beyond the new count do not keep old pointers.
    std::fill(std::begin(gActiveColorSurfaces), std::end(gActiveColorSurfaces), nullptr);
    std::copy(colors, colors + count, gActiveColorSurfaces);
    gActiveColorCount = count;
    gActiveDepthSurface = depth;
    gActiveMipLevel = mipLevel;
    gActiveCubeFace = face;
    return true;
}

// Blits from a multisampled target or the back buffer's own framebuffer (where the driver has a
// blit), else copies into the texture on unit 0.
void GLGfxDevice::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    RenderSurfaceGL* destination = AsGL(color.object);
    const GLuint texture = destination != nullptr && destination->textureID != 0
                               ? GetOrCreateGLTexture(destination->textureID, destination->dim).m_Texture : 0;
    // An empty rectangle ends here too, under the same warning.
    if (texture == 0 || width <= 0 || height <= 0)
    {
        WarningString("RenderTexture: grabbing into a surface without texture.");
        return;
    }
    const GLint current = CurrentFramebuffer();
    if (GetGraphicsCapsGL().hasFramebufferBlit && ReadNeedsBlit(current))
    {
        // Helper 1 is used because helper 0 may be the framebuffer being read, as SetRenderTargets
        // binds offscreen targets there.
        const GLuint helper = GetHelperFramebuffer(1);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, helper);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
        glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, static_cast<GLuint>(current));
        glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, helper);
        glBlitFramebufferEXT(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, helper);
        // Detached so that the helper does not hold on to the texture after the copy.
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(current));
        return;
    }
    // The texture is bound by raw GL calls here, so the cached unit and texture name are updated
    // alongside; stale values could make a later bind be skipped wrongly.
    if (m_State.activeTextureUnit != 0)
    {
        glActiveTextureARB(GL_TEXTURE0);
        m_State.activeTextureUnit = 0;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    m_State.textures[0] = static_cast<int>(texture);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

// Blits a source renderbuffer into the destination's texture, which resolves its samples. Both
// must be colour surfaces; a source without a renderbuffer or a destination without a texture
// gives a warning and no copy.
void GLGfxDevice::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceGL* source = AsGL(sourceHandle.object);
    RenderSurfaceGL* destination = AsGL(destinationHandle.object);
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const GLuint texture = destination->textureID != 0 ? GetOrCreateGLTexture(destination->textureID, destination->dim).m_Texture : 0;
    if (source->m_Renderbuffer == 0 || texture == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    const GLuint a = GetHelperFramebuffer(0), b = GetHelperFramebuffer(1);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, a);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, source->m_Renderbuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, b);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, a);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, b);
    // Read and draw buffers are stored per framebuffer. A depth-only bind may have left helper 0
    // reading from GL_NONE, and a depth resolve leaves helper 1 drawing to GL_NONE, so both are
    // set again before the blit.
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glBlitFramebufferEXT(0, 0, source->width, source->height, 0, 0, destination->width, destination->height, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
    glFramebufferTexture2DEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, a);
    // The active targets' framebuffer holds other attachments now: bind them again.
    gActiveColorCount = -1;
}

// Copies depth from the framebuffer bound now, not from the colour handle's surface. That handle
// only lends its renderbuffer as a colour attachment for the helper during the blit.
void GLGfxDevice::ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle)
{
    RenderSurfaceGL* depth = AsGL(depthHandle.object);
    const GLuint texture = depth != nullptr && !depth->colorSurface && depth->textureID != 0
                               ? GetOrCreateGLTexture(depth->textureID, depth->dim).m_Texture : 0;
    if (texture == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    if (!GetGraphicsCapsGL().hasFramebufferBlit)
    {
        BindTextureUnit0(depth->textureID, kTexDim2D);
        // For a texture with a depth format this copies from the depth buffer of the bound
        // framebuffer, so it serves where no blit is available.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, depth->width, depth->height);
        return;
    }
    const GLint current = CurrentFramebuffer();
    const GLuint helper = GetHelperFramebuffer(1);
    const RenderSurfaceGL* color = AsGL(colorHandle.object);
    const bool colorRenderbuffer = color != nullptr && color->textureID == 0 && color->m_Renderbuffer != 0;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, helper);
    if (colorRenderbuffer)
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, color->m_Renderbuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, texture, 0);
    // No colour is drawn or read here, so both are switched off and the helper does not need a
    // colour attachment to be complete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, static_cast<GLuint>(current));
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, helper);
    // GL accepts depth blits with GL_NEAREST only. Both rectangles span the whole depth texture,
    // so nothing is scaled.
    glBlitFramebufferEXT(0, 0, depth->width, depth->height, 0, 0, depth->width, depth->height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, helper);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, 0, 0);
    if (colorRenderbuffer)
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(current));
}

// Writes RGBA rows, bottom row first, into a buffer the caller must size as width * height * 4
// bytes: 1920 by 1080 takes 8,294,400. Rows come out packed because ReadbackImage sets the pack
// row length back to 0 when it is done.
bool GLGfxDevice::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr || width <= 0 || height <= 0)
        return false;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    return ReadPixelsGL(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
}

bool GLGfxDevice::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    GLImageView view;
    const ImageViewAccessGLES access = GetImageViewAccessGLES();
    if (access == nullptr || !access(image, view))
        return false;
    const TextureFormatGL format = GetTextureFormatGL(view.format);
    const int bytesPerPixel = GetReadbackBytesPerPixelGLES(view.format);
    // The target rectangle has to lie wholly inside the image; one that sticks out is refused, not
    // clipped.
    if (format.internalFormat == 0 || format.format == ~0u || bytesPerPixel == 0 || width <= 0 || height <= 0 || destX < 0 ||
        destY < 0 || destX + width > view.width || destY + height > view.height)
    {
        ErrorString("OpenGL: cannot read back into an image of this format or size");
        return false;
    }
    // GL counts row length in pixels, not bytes: 1024 bytes per row at 4 bytes per pixel gives
    // 256. This lets a narrow rectangle land in a wider image without touching the pixels beside
    // it.
    glPixelStorei(GL_PACK_ROW_LENGTH, view.rowBytes / bytesPerPixel);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With 1024-byte rows and 4-byte pixels, destX 8 and destY 2 give an offset of 2 * 1024 + 8 *
    // 4 = 2080 bytes.
    uint8_t* destination = view.data + static_cast<size_t>(destY) * view.rowBytes + static_cast<size_t>(destX) * bytesPerPixel;
    const bool read = ReadPixelsGL(left, bottom, width, height, format.format, format.type, destination);
    // Pack state outlives this call, so it is reset whether or not the read worked;
    // CaptureScreenshot does not set it itself.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // Skipped after a failed read, as it would shuffle the pixels the image already held.
    if (read && view.format == 6)
    {
        // Float images hold A, R, G, B.
        for (int y = 0; y < height; ++y)
        {
            float* pixel = reinterpret_cast<float*>(destination + static_cast<size_t>(y) * view.rowBytes);
            // Moves the fourth float to the front: 0.1, 0.2, 0.3, 1 becomes 1, 0.1, 0.2, 0.3. Only
            // the rectangle just read is touched.
            for (int x = 0; x < width; ++x, pixel += 4)
                std::rotate(pixel, pixel + 3, pixel + 4);
        }
    }
    return read;
}
