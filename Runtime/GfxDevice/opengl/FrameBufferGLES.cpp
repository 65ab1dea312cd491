/*
 * Turns render-target set-ups into GL framebuffer objects and defers their binding until drawing
 * or clearing needs it. SetRenderTargets fills m_Requested and finds or creates its framebuffer in
 * m_Cache; Prepare copies m_Requested to m_Current, binds it and issues its viewport. The surfaces
 * carry load and store actions as one-shot requests: store actions are read when a set-up is left,
 * load actions when one is bound, and both are reset once read. Cache entries are keyed by GL
 * object names, so a texture or renderbuffer has to be reported here when it is destroyed, before
 * its name can serve a new object.
 */
#include "Runtime/GfxDevice/opengl/FrameBufferGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/ContextTableGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace
{
// The cast is unchecked, so a handle given to this class must hold a RenderSurfaceGLES or null;
// null stays null and callers test for it.
RenderSurfaceGLES* AsGLES(const RenderSurfaceHandle& handle)
{
    return static_cast<RenderSurfaceGLES*>(handle.object);
}

// Looks the format up by the surface's row in the API's format table; surface must not be null.
bool HasStencilFormat(ApiGLES& api, const RenderSurfaceGLES* surface)
{
    return (api.formats.GetRow(surface->formatRow).flags & kGLFormatStencil) != 0;
}
}

// Slots from colorCount up are not compared, nor are the depth names when neither key has depth,
// so leftovers there cannot tell two keys apart.
bool FramebufferKeyGLES::operator==(const FramebufferKeyGLES& o) const
{
    if (colorCount != o.colorCount || hasDepth != o.hasDepth || mipLevel != o.mipLevel || cubeFace != o.cubeFace)
        return false;
    for (uint32_t i = 0; i < colorCount; ++i)
    {
        if (colorTextures[i] != o.colorTextures[i] || colorRenderbuffers[i] != o.colorRenderbuffers[i])
            return false;
    }
    return !hasDepth || (depthTexture == o.depthTexture && depthRenderbuffer == o.depthRenderbuffer && stencilRenderbuffer == o.stencilRenderbuffer);
}

// Strict ordering for the std::map cache. It has to look at the same fields as operator==: a field
// left out would make two different set-ups share one framebuffer. Example: with equal colour
// counts, texture 5 sorts before texture 7 whatever the mip levels are, because those are compared
// last.
bool FramebufferKeyGLES::operator<(const FramebufferKeyGLES& o) const
{
    if (colorCount != o.colorCount)
        return colorCount < o.colorCount;
    for (uint32_t i = 0; i < colorCount; ++i)
    {
        const uint32_t a = static_cast<uint32_t>(colorTextures[i]), b = static_cast<uint32_t>(o.colorTextures[i]);
        if (a != b)
            return a < b;
        if (colorRenderbuffers[i] != o.colorRenderbuffers[i])
            return colorRenderbuffers[i] < o.colorRenderbuffers[i];
    }
    if (hasDepth != o.hasDepth)
        return hasDepth < o.hasDepth;
    // Both keys have the same hasDepth by now, so the depth names are either meaningful in both or
    // skipped in both.
    if (hasDepth)
    {
        const auto mine = std::make_tuple(depthRenderbuffer, static_cast<uint32_t>(depthTexture), stencilRenderbuffer);
        const auto theirs = std::make_tuple(o.depthRenderbuffer, static_cast<uint32_t>(o.depthTexture), o.stencilRenderbuffer);
        if (mine != theirs)
            return mine < theirs;
    }
    if (mipLevel != o.mipLevel)
        return mipLevel < o.mipLevel;
    return cubeFace < o.cubeFace;
}

// Unused slots in a key hold zero, so a zero argument has to be ignored; otherwise asking for
// renderbuffer 12 with texture 0 would also match each framebuffer that has an empty texture slot.
bool FramebufferKeyGLES::Attaches(TextureID texture, GLuint renderbuffer) const
{
    for (uint32_t i = 0; i < colorCount; ++i)
    {
        if ((texture != 0 && colorTextures[i] == texture) || (renderbuffer != 0 && colorRenderbuffers[i] == renderbuffer))
            return true;
    }
    if (!hasDepth)
        return false;
    return (texture != 0 && depthTexture == texture)
        || (renderbuffer != 0 && (depthRenderbuffer == renderbuffer || stencilRenderbuffer == renderbuffer));
}

// Builds the key from GL names and not from surface pointers, so different surface objects that
// wrap the same GL objects find the same framebuffer. Sizes are not part of it, which lets the
// back buffer keep its key when it is resized.
FramebufferKeyGLES MakeFramebufferKeyGLES(const GfxRenderTargetSetup& setup)
{
    FramebufferKeyGLES key;
    const int count = std::clamp(setup.colorCount, 0, static_cast<int>(GfxRenderTargetSetup::kMaxColorTargets));
    key.colorCount = static_cast<uint32_t>(count);
    // A single colour without storage counts as no colour, so a depth-only set-up gets the same
    // key whether it names one empty target or none. With two or more targets the count is kept,
    // because a target's position matters there.
    if (count == 1 && !HasSurfaceStorage(setup.color[0].object))
        key.colorCount = 0;
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        const RenderSurfaceGLES* color = AsGLES(setup.color[i]);
        // The slot stays zero but still counts, so the targets after it keep their index.
        if (color == nullptr)
            continue;
        key.colorTextures[i] = color->textureID;
        key.colorRenderbuffers[i] = color->renderbuffer;
    }
    const RenderSurfaceGLES* depth = AsGLES(setup.depth);
    key.hasDepth = HasSurfaceStorage(depth);
    if (key.hasDepth)
    {
        key.depthTexture = depth->textureID;
        key.depthRenderbuffer = depth->renderbuffer;
        key.stencilRenderbuffer = depth->stencilRenderbuffer;
    }
    key.mipLevel = static_cast<uint32_t>(std::max(setup.mipLevel, 0));
    key.cubeFace = setup.cubemapFace;
    return key;
}

FrameBufferGLES::FrameBufferGLES(ApiGLES& api, TexturesGLES& textures)
    : m_Api(api)
    , m_Textures(textures)
{
}

// The cache holds bare GL names, so destruction makes no GL calls.
FrameBufferGLES::~FrameBufferGLES() = default;

// UpdateDefaultFramebuffer completes m_Default with the framebuffer and viewport, so the copies to
// m_Requested and m_Current must come after it. They are copied with applied false, which makes
// the first Prepare bind.
void FrameBufferGLES::SetupDefaultSurfaces(RenderSurfaceGLES* color, RenderSurfaceGLES* depth, GLuint defaultFramebuffer, int width, int height)
{
    m_DefaultColor = color;
    m_DefaultDepth = depth;
    m_Default = ExtendedSetup();
    m_Default.setup.color[0] = RenderSurfaceHandle(color);
    m_Default.setup.depth = RenderSurfaceHandle(depth);
    m_Default.setup.colorCount = 1;
    // Cleared before the update so that it does not write a cache entry; the first
    // SetRenderTargets registers the new back buffer.
    m_BackBufferRegistered = false;
    UpdateDefaultFramebuffer(defaultFramebuffer, width, height);
    m_Requested = m_Default;
    m_Current = m_Default;
    m_AppliedViewport = RectInt(0, 0, 0, 0);
}

// A resize without a move only changes the surfaces and m_Default; the requested viewport takes
// the new size with the next SetRenderTargets. A move also redirects the requested and current
// set-ups that render to the back buffer.
void FrameBufferGLES::UpdateDefaultFramebuffer(GLuint defaultFramebuffer, int width, int height)
{
    for (RenderSurfaceGLES* surface : { m_DefaultColor, m_DefaultDepth })
    {
        if (surface == nullptr)
            continue;
        surface->width = width;
        surface->height = height;
    }
    // Compared before the member is overwritten on the next line.
    const bool moved = defaultFramebuffer != m_DefaultFramebuffer;
    m_DefaultFramebuffer = defaultFramebuffer;
    m_Default.framebuffer = defaultFramebuffer;
    m_Default.viewport = RectInt(0, 0, width, height);
    // The key is unchanged by a move, so this replaces the old framebuffer's name in place. When
    // not yet registered, RegisterBackBuffer will store the new name itself.
    if (m_BackBufferRegistered)
        m_Cache[MakeFramebufferKeyGLES(m_Default.setup)] = defaultFramebuffer;
    if (!moved)
        return;
    // A set-up on the back buffer follows it to its new framebuffer.
    for (ExtendedSetup* setup : { &m_Requested, &m_Current })
    {
        if (setup->setup.color[0].object == m_DefaultColor)
        {
            setup->framebuffer = defaultFramebuffer;
            setup->applied = false;
        }
    }
}

// Puts the back buffer's framebuffer in the cache under its own key, so that GetFramebuffer finds
// it like any other set-up. Without the entry a look-up would miss and create a new framebuffer
// object in its place.
void FrameBufferGLES::RegisterBackBuffer()
{
    if (m_BackBufferRegistered)
        return;
    m_Cache[MakeFramebufferKeyGLES(m_Default.setup)] = m_DefaultFramebuffer;
    m_BackBufferRegistered = true;
}

// Answers from the requested set-up, which may not be bound yet. The index is checked against the
// array's size, not against the set-up's colour count.
RenderSurfaceGLES* FrameBufferGLES::GetActiveColor(int index) const
{
    if (index < 0 || index >= GfxRenderTargetSetup::kMaxColorTargets)
        return nullptr;
    return AsGLES(m_Requested.setup.color[index]);
}

RenderSurfaceGLES* FrameBufferGLES::GetActiveDepth() const
{
    return AsGLES(m_Requested.setup.depth);
}

// Runs as the current set-up is left: collects the attachments whose store action says the
// contents can go, and tells GL in one call. Example: on an offscreen framebuffer with colour 1
// and depth discarded, the list is colour attachment 1, depth and stencil, so count is 3. The
// array has two places beyond the colours for depth and stencil.
void FrameBufferGLES::InvalidateStoredAttachments()
{
    const bool canInvalidate = GetGraphicsCapsGLES().hasInvalidateFramebuffer && m_Api.gl.glInvalidateFramebuffer != nullptr;
    GLenum attachments[GfxRenderTargetSetup::kMaxColorTargets + 2];
    int count = 0;
    // Framebuffer 0 is the window's, for which GL takes GL_COLOR, GL_DEPTH and GL_STENCIL instead
    // of attachment points.
    const bool window = m_Current.framebuffer == 0;
    for (int i = 0; i < m_Current.setup.colorCount && i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
    {
        RenderSurfaceGLES* color = AsGLES(m_Current.setup.color[i]);
        if (color == nullptr || !m_Requested.setup.color[i].IsValid())
            continue;
        const bool discard = color->storeAction == kSurfaceStoreDontCare;
        // Reset even when GL cannot invalidate, so that one discard is not applied again to
        // contents rendered later.
        color->storeAction = 0;
        if (discard)
            attachments[count++] = window ? GL_COLOR : GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
    }
    if (RenderSurfaceGLES* depth = AsGLES(m_Current.setup.depth))
    {
        const bool discard = depth->storeAction == kSurfaceStoreDontCare;
        depth->storeAction = 0;
        if (discard)
        {
            attachments[count++] = window ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
            attachments[count++] = window ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
        }
    }
    if (count == 0 || !canInvalidate)
        return;
    // The invalidation acts on the bound framebuffer, and another one may have been bound since
    // Prepare.
    m_Api.BindFramebuffer(kGLFramebufferDraw, m_Current.framebuffer);
    m_Api.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

// Only records the request and resolves its framebuffer; the set-up itself is bound by the next
// Prepare. The viewport goes back to the whole of colour 0, so a caller's own viewport has to be
// set after this call.
GLuint FrameBufferGLES::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    // Has to precede GetFramebuffer below, which must find the back buffer in the cache.
    RegisterBackBuffer();
    // Has to run before m_Requested is replaced, because it reads the old request as well as
    // m_Current.
    InvalidateStoredAttachments();
    // A fresh set-up has applied false, so the next Prepare binds even when the same targets are
    // requested again.
    m_Requested = ExtendedSetup();
    m_Requested.setup = setup;
    const RenderSurfaceBase* color = setup.color[0].object;
    if (color == nullptr || color->width == 0 || color->height == 0)
        m_Requested.setup.color[0] = RenderSurfaceHandle(m_DefaultColor);
    const RenderSurfaceBase* depth = setup.depth.object;
    if (depth == nullptr || depth->width == 0 || depth->height == 0)
        m_Requested.setup.depth = RenderSurfaceHandle(m_DefaultDepth);
    m_Requested.setup.colorCount = std::clamp(setup.colorCount, 0, static_cast<int>(GfxRenderTargetSetup::kMaxColorTargets));
    const RenderSurfaceBase* first = m_Requested.setup.color[0].object;
    m_Requested.viewport = first != nullptr ? RectInt(0, 0, first->width, first->height) : RectInt(0, 0, 0, 0);
    m_Requested.framebuffer = GetFramebuffer(m_Requested.setup);
    return m_Requested.framebuffer;
}

// Any value of which other than kSetupDefault and kSetupRequested takes the current set-up. The
// clear hint marks colour 0 and depth as not needed, which the next Prepare acts on where the
// driver's capabilities ask for it.
GLuint FrameBufferGLES::SetRenderTargetsFromDefault(int which, bool clearHint)
{
    ExtendedSetup& chosen = which == kSetupDefault ? m_Default : which == kSetupRequested ? m_Requested : m_Current;
    if (clearHint)
    {
        for (RenderSurfaceGLES* surface : { AsGLES(chosen.setup.color[0]), AsGLES(chosen.setup.depth) })
        {
            if (surface != nullptr)
                surface->loadAction = kSurfaceLoadDontCare;
        }
    }
    // The copy is needed: SetRenderTargets takes a reference and resets m_Requested before reading
    // its argument, so passing m_Requested.setup directly would hand it an emptied set-up.
    const GfxRenderTargetSetup setup = chosen.setup;
    return SetRenderTargets(setup);
}

void FrameBufferGLES::StartFrame()
{
    // Nothing of the last frame is read again: drivers that invalidate or clear what is not
    // needed do it as the back buffer is bound now. A store action of 2 asks nothing of GL.
    SetRenderTargets(m_Default.setup);
    // The actions are set after SetRenderTargets, which reads and resets the store actions of the
    // set-up being left, and before Prepare, which reads the load actions.
    for (RenderSurfaceGLES* surface : { m_DefaultColor, m_DefaultDepth })
    {
        if (surface == nullptr)
            continue;
        surface->loadAction = kSurfaceLoadDontCare;
        surface->storeAction = 2;
    }
    Prepare();
}

// m_AppliedViewport mirrors what GL was last given, so an unchanged rectangle costs no call. The
// zero rectangle stands for an unknown GL state and makes the next real viewport go through.
void FrameBufferGLES::ApplyViewport(const RectInt& rect)
{
    if (rect == m_AppliedViewport)
        return;
    m_AppliedViewport = rect;
    m_Api.gl.glViewport(rect.x, rect.y, rect.width, rect.height);
}

// Does nothing once the request is applied, so it can be called before each use.
void FrameBufferGLES::Prepare()
{
    if (m_Requested.applied)
        return;
    // Set before the copy so that m_Current is marked too, and before the clear below, so that a
    // clear function calling Prepare again returns at once.
    m_Requested.applied = true;
    m_Current = m_Requested;
    m_Api.BindFramebuffer(kGLFramebufferDraw, m_Requested.framebuffer);
    ApplyViewport(m_Requested.viewport);
    // Comes after the binding, because both invalidating and clearing act on the bound
    // framebuffer.
    InvalidateOrClearLoadedAttachments();
}

// Invalidating wins when the driver asks for both. Clearing is used when only that is asked for,
// or when GL has no invalidate call; it looks at colour 0 and depth only.
void FrameBufferGLES::InvalidateOrClearLoadedAttachments()
{
    // The bound set-up's surfaces say whether their contents are needed; once honoured, they are
    // loaded as usual the next time this set-up is bound.
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    if (!gles.invalidateFramebufferOnBind && !gles.clearFramebufferOnBind)
        return;
    RenderSurfaceGLES* depth = AsGLES(m_Current.setup.depth);
    const bool depthUnneeded = depth != nullptr && depth->loadAction == kSurfaceLoadDontCare;
    // Reset for both paths here; depthUnneeded remembers the answer.
    if (depthUnneeded)
        depth->loadAction = 0;
    if (gles.invalidateFramebufferOnBind && gles.hasInvalidateFramebuffer && m_Api.gl.glInvalidateFramebuffer != nullptr)
    {
        const bool window = m_Current.framebuffer == 0;
        GLenum attachments[GfxRenderTargetSetup::kMaxColorTargets + 2];
        int count = 0;
        for (int i = 0; i < m_Current.setup.colorCount && i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
        {
            RenderSurfaceGLES* color = AsGLES(m_Current.setup.color[i]);
            if (color == nullptr || color->loadAction != kSurfaceLoadDontCare)
                continue;
            color->loadAction = 0;
            attachments[count++] = window ? GL_COLOR : GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        }
        if (depthUnneeded)
        {
            attachments[count++] = window ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
            attachments[count++] = window ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
        }
        if (count > 0)
            m_Api.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
        // Leaves even when nothing was invalidated, so the clear below does not run as well.
        return;
    }
    if (!gles.clearFramebufferOnBind)
        return;
    RenderSurfaceGLES* color = AsGLES(m_Current.setup.color[0]);
    uint32_t flags = 0;
    if (color != nullptr && color->loadAction == kSurfaceLoadDontCare)
    {
        color->loadAction = 0;
        flags |= kGfxClearColor;
    }
    if (depthUnneeded)
        flags |= kGfxClearDepth | kGfxClearStencil;
    static const float kBlack[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
    if (flags != 0)
        ClearBound(flags, kBlack, 1.0f, 0);
}

// Clears whatever is bound, so the caller must have gone through Prepare. A function given to
// SetClear replaces the GL layer's clear entirely.
void FrameBufferGLES::ClearBound(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    if (m_ClearFunction != nullptr)
    {
        m_ClearFunction(m_ClearUser, clearFlags, color, depth, stencil);
        return;
    }
    GLbitfield bits = 0;
    bits |= (clearFlags & kGfxClearColor) != 0 ? GL_COLOR_BUFFER_BIT : 0;
    bits |= (clearFlags & kGfxClearDepth) != 0 ? GL_DEPTH_BUFFER_BIT : 0;
    bits |= (clearFlags & kGfxClearStencil) != 0 ? GL_STENCIL_BUFFER_BIT : 0;
    m_Api.Clear(bits, color, depth, stencil);
}

// Flags for buffers the set-up does not hold are dropped: colour, depth and stencil asked of a
// target whose depth format has no stencil become colour and depth. When no flag is left nothing
// is cleared, but the set-up has still been bound.
void FrameBufferGLES::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    const RenderSurfaceGLES* first = AsGLES(m_Requested.setup.color[0]);
    // Must be decided before Prepare, which acts on the load actions. For a 1920x1080 target, the
    // viewport 0, 0, 1920, 1080 drops the clear on binding, while 0, 0, 960, 1080 keeps it.
    if (GetGraphicsCapsGLES().clearFramebufferOnBind && first != nullptr && m_Requested.viewport == RectInt(0, 0, first->width, first->height))
    {
        // The whole target is cleared here: no clear on binding it first.
        for (const RenderSurfaceHandle& handle : { m_Requested.setup.color[0], m_Requested.setup.depth })
        {
            if (RenderSurfaceGLES* surface = AsGLES(handle))
                surface->loadAction = 0;
        }
    }
    Prepare();
    const RenderSurfaceGLES* depthSurface = AsGLES(m_Requested.setup.depth);
    const bool depthStored = HasSurfaceStorage(depthSurface);
    uint32_t flags = 0;
    if ((clearFlags & kGfxClearColor) != 0 && HasSurfaceStorage(first))
        flags |= kGfxClearColor;
    if ((clearFlags & kGfxClearDepth) != 0 && depthStored)
        flags |= kGfxClearDepth;
    // The back buffer's depth surface is taken to have stencil without asking the format table.
    if ((clearFlags & kGfxClearStencil) != 0 && depthStored && (depthSurface->backBuffer || HasStencilFormat(m_Api, depthSurface)))
        flags |= kGfxClearStencil;
    if (flags != 0)
        ClearBound(flags, color, depth, stencil);
}

// Before the set-up is applied the rectangle is only stored, and Prepare issues it. Afterwards
// m_Current is kept in step and GL is told at once.
void FrameBufferGLES::SetViewport(const RectInt& rect)
{
    m_Requested.viewport = rect;
    if (m_Requested.applied)
    {
        m_Current.viewport = rect;
        ApplyViewport(rect);
    }
}

// Both resets are needed: the flag makes Prepare bind again, and the zero rectangle keeps
// ApplyViewport from skipping a viewport equal to the last one it issued.
void FrameBufferGLES::ForgetAppliedState()
{
    m_Requested.applied = false;
    m_AppliedViewport = RectInt(0, 0, 0, 0);
}

// A hit is trusted by name alone. GL can hand out a deleted renderbuffer name again, so entries
// for destroyed objects must be removed first, or a new surface could find a framebuffer built for
// an old one.
GLuint FrameBufferGLES::GetFramebuffer(const GfxRenderTargetSetup& setup)
{
    const FramebufferKeyGLES key = MakeFramebufferKeyGLES(setup);
    auto found = m_Cache.find(key);
    if (found != m_Cache.end())
        return found->second;
    const GLuint framebuffer = CreateFramebuffer(setup);
    m_Cache.emplace(key, framebuffer);
    return framebuffer;
}

// Goes straight to the cache, so no back buffer surface fills the missing depth, and the requested
// set-up is untouched.
GLuint FrameBufferGLES::GetFramebufferForColor(RenderSurfaceGLES* surface)
{
    GfxRenderTargetSetup setup;
    setup.color[0] = RenderSurfaceHandle(surface);
    setup.colorCount = 1;
    return GetFramebuffer(setup);
}

GLuint FrameBufferGLES::GetFramebufferForDepth(RenderSurfaceGLES* surface)
{
    GfxRenderTargetSetup setup;
    setup.depth = RenderSurfaceHandle(surface);
    setup.colorCount = 0;
    return GetFramebuffer(setup);
}

// Works on the framebuffer bound for drawing. A surface without a texture name is attached as a
// renderbuffer, where mip level and cube face play no part.
void FrameBufferGLES::AttachColor(int index, RenderSurfaceGLES* surface, int mipLevel, int cubeFace)
{
    const GLenum target = gles::GetTarget(kGLTargetDrawFramebuffer);
    const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index);
    const GLuint texture = m_Textures.GetName(surface->textureID);
    if (texture == 0)
    {
        m_Api.gl.glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, surface->renderbuffer);
        return;
    }
    // OpenGL ES 2.0 accepts only level 0 as a framebuffer attachment.
    if (mipLevel != 0 && GetGraphicsCapsGLES().isGLES2)
    {
        WarningString("Warning: Rendering to mipmap levels other than zero is not supported on this device");
        mipLevel = 0;
    }
    // The six cube face targets are consecutive GL values, so the face is an offset. The clamp
    // keeps it in range: -1 gives the positive X face, 5 the last one.
    const GLenum textureTarget = surface->dim == kTexDimCube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(std::clamp(cubeFace, 0, 5))
                                                             : GL_TEXTURE_2D;
    // Drivers that render multisampled into a texture resolve into it by themselves.
    if (surface->dim != kTexDimCube && surface->samples > 1 && GetGraphicsCapsGLES().hasMultiSampleAutoResolve &&
        m_Api.gl.glFramebufferTexture2DMultisample != nullptr)
    {
        m_Api.gl.glFramebufferTexture2DMultisample(target, attachment, textureTarget, texture, mipLevel, surface->samples);
        return;
    }
    m_Api.gl.glFramebufferTexture2D(target, attachment, textureTarget, texture, mipLevel);
}

// Stencil is attached only when both the surface's format and the device have it. A separate
// stencil renderbuffer is preferred where there is one; otherwise the depth object serves both
// attachment points, as a packed depth-stencil format allows.
void FrameBufferGLES::AttachDepth(RenderSurfaceGLES* surface)
{
    const GLenum target = gles::GetTarget(kGLTargetDrawFramebuffer);
    const bool stencil = HasStencilFormat(m_Api, surface) && GetGraphicsCaps().hasStencil;
    const GLuint texture = m_Textures.GetName(surface->textureID);
    if (texture != 0)
    {
        m_Api.gl.glFramebufferTexture2D(target, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        if (stencil && GetGraphicsCaps().hasStencilInDepthTexture)
        {
            if (surface->stencilRenderbuffer != 0)
                m_Api.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface->stencilRenderbuffer);
            else
                m_Api.gl.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        }
        else
        {
            // Renderbuffer 0 detaches, leaving the stencil point empty.
            m_Api.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        return;
    }
    m_Api.gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->renderbuffer);
    if (stencil)
    {
        const GLuint stencilBuffer = surface->stencilRenderbuffer != 0 ? surface->stencilRenderbuffer : surface->renderbuffer;
        m_Api.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencilBuffer);
    }
}

// Builds the framebuffer while it is bound and then restores the earlier binding. Prepare relies
// on that: a set-up marked as applied is not bound again, so a look-up in the middle of rendering
// must not change the target.
GLuint FrameBufferGLES::CreateFramebuffer(const GfxRenderTargetSetup& setup)
{
    const GLuint previous = m_Api.GetFramebufferBinding(kGLFramebufferDraw);
    GLuint framebuffer = 0;
    m_Api.gl.glGenFramebuffers(1, &framebuffer);
    m_Api.BindFramebuffer(kGLFramebufferDraw, framebuffer);

    // The key's counts are used instead of the set-up's, so the object matches what the cache
    // identifies it by.
    const FramebufferKeyGLES key = MakeFramebufferKeyGLES(setup);
    GLenum drawBuffers[GfxRenderTargetSetup::kMaxColorTargets];
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        RenderSurfaceGLES* color = AsGLES(setup.color[i]);
        const bool stored = HasSurfaceStorage(color);
        // GL_NONE holds the place of a target without storage, so shader output i still goes to
        // attachment i. With three colours and the middle one empty, the list is attachment 0,
        // none, attachment 2.
        drawBuffers[i] = stored ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        if (stored)
            AttachColor(static_cast<int>(i), color, setup.mipLevel, setup.cubemapFace);
    }
    if (key.hasDepth)
        AttachDepth(AsGLES(setup.depth));

    if (GetGraphicsCapsGLES().hasDrawBuffers)
    {
        // A new framebuffer object draws to colour attachment 0 by default, which does not exist
        // in a depth-only one.
        const GLenum none = GL_NONE;
        if (key.colorCount == 0)
            m_Api.DrawBuffers(framebuffer, 1, &none);
        else
            m_Api.DrawBuffers(framebuffer, static_cast<int>(key.colorCount), drawBuffers);
    }
    LabelFramebuffer(framebuffer, setup, key);
    m_Api.BindFramebuffer(kGLFramebufferDraw, previous);
    return framebuffer;
}

// Compares the attachments' labels with the first one found and gives up at the first difference.
// Colour and depth both labelled Shadow give Shadow; Shadow and Scene give no label, and neither
// do attachments that are all unlabelled.
void FrameBufferGLES::LabelFramebuffer(GLuint framebuffer, const GfxRenderTargetSetup& setup, const FramebufferKeyGLES& key)
{
    if (!GetGraphicsCapsGLES().hasDebugLabel)
        return;
    enum { kLabelCapacity = 128 };
    // The extra byte keeps room for the terminating zero of a label of full capacity.
    char shared[kLabelCapacity + 1] = {};
    bool first = true;
    const RenderSurfaceGLES* surfaces[GfxRenderTargetSetup::kMaxColorTargets + 1];
    uint32_t count = 0;
    for (uint32_t i = 0; i < key.colorCount; ++i)
        surfaces[count++] = AsGLES(setup.color[i]);
    if (key.hasDepth)
        surfaces[count++] = AsGLES(setup.depth);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!HasSurfaceStorage(surfaces[i]))
            continue;
        char label[kLabelCapacity + 1] = {};
        GLsizei length = 0;
        const GLuint texture = m_Textures.GetName(surfaces[i]->textureID);
        if (texture != 0)
            m_Api.GetObjectLabel(kGLLabelTexture, texture, kLabelCapacity, &length, label);
        else
            m_Api.GetObjectLabel(kGLLabelRenderbuffer, surfaces[i]->renderbuffer, kLabelCapacity, &length, label);
        if (first)
            std::memcpy(shared, label, sizeof(shared));
        else if (std::strcmp(shared, label) != 0)
            return;
        first = false;
    }
    if (!first && shared[0] != 0)
        m_Api.ObjectLabel(kGLLabelFramebuffer, framebuffer, -1, shared);
}

// Compares surface pointers, not GL names. The surface must not be null, since null would match an
// empty depth slot.
bool FrameBufferGLES::UsesSurface(const GfxRenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    if (setup.depth.object == surface)
        return true;
    for (int i = 0; i < setup.colorCount && i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
    {
        if (setup.color[i].object == surface)
            return true;
    }
    return false;
}

// Removes each cached framebuffer that attaches the given object, except the back buffer's own,
// which stays registered. If the bound one goes, the request is marked as not applied so that the
// next Prepare binds again.
void FrameBufferGLES::DeleteFramebuffersUsing(TextureID texture, GLuint renderbuffer)
{
    // Read before the loop, because deleting the bound framebuffer changes the binding.
    const GLuint bound = m_Api.GetFramebufferBinding(kGLFramebufferDraw);
    bool deletedBound = false;
    for (auto it = m_Cache.begin(); it != m_Cache.end();)
    {
        if (!it->first.Attaches(texture, renderbuffer) || it->second == m_DefaultFramebuffer)
        {
            ++it;
            continue;
        }
        GLuint framebuffer = it->second;
        deletedBound = deletedBound || framebuffer == bound;
        if (m_Current.framebuffer == framebuffer)
            m_Current.framebuffer = m_DefaultFramebuffer;
        m_Api.DeleteFramebuffer(framebuffer, m_DefaultFramebuffer);
        it = m_Cache.erase(it);
    }
    if (deletedBound)
        m_Requested.applied = false;
}

// Must be called while the surface is still alive and holds its GL names: they select the
// framebuffers to delete, and m_Current may point at the surface until Prepare replaces it.
void FrameBufferGLES::ReleaseSurface(RenderSurfaceGLES* surface, ContextTableGLES& contexts)
{
    if (surface == nullptr)
        return;
    contexts.RecordSurfaceDestroyed(surface);
    DeleteFramebuffersUsing(surface->textureID, surface->renderbuffer);
    // A separate stencil renderbuffer can be attached in its own right, so it needs its own
    // search.
    if (surface->stencilRenderbuffer != 0)
        DeleteFramebuffersUsing(0, surface->stencilRenderbuffer);
    const bool requested = UsesSurface(m_Requested.setup, surface);
    const bool current = UsesSurface(m_Current.setup, surface);
    if (requested)
    {
        WarningString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        SetRenderTargets(m_Default.setup);
        // Only needed when the surface is in m_Current too; Prepare then overwrites that set-up
        // and its pointer to the surface.
        if (current)
            Prepare();
    }
    else if (current)
    {
        // The request does not use the surface but m_Current does, so applying the request again
        // drops the pointer.
        m_Requested.applied = false;
        Prepare();
    }
}

void FrameBufferGLES::ReleaseTexture(TextureID texture, ContextTableGLES& contexts)
{
    // A temporary surface carrying just the texture lets the context table handle this like a
    // destroyed surface.
    RenderSurfaceGLES surface = {};
    surface.textureID = texture;
    contexts.RecordSurfaceDestroyed(&surface);
    DeleteFramebuffersUsing(texture, 0);
}

// Makes no GL calls, since this context is not the current one. Names are stored instead of the
// pointer, because the surface may be gone by the time PurgeDestroyed runs.
void FrameBufferGLES::RecordDestroyedSurface(const RenderSurfaceGLES* surface)
{
    if (surface->textureID != 0)
        m_DestroyedTextures.push_back(surface->textureID);
    for (GLuint renderbuffer : { surface->renderbuffer, surface->stencilRenderbuffer })
    {
        if (renderbuffer != 0)
            m_DestroyedRenderbuffers.push_back(renderbuffer);
    }
}

// Needs this context current, and has to run before the cache is used again, so that a reused name
// does not find an old framebuffer.
void FrameBufferGLES::PurgeDestroyed()
{
    for (TextureID texture : m_DestroyedTextures)
        DeleteFramebuffersUsing(texture, 0);
    for (GLuint renderbuffer : m_DestroyedRenderbuffers)
        DeleteFramebuffersUsing(0, renderbuffer);
    m_DestroyedTextures.clear();
    m_DestroyedRenderbuffers.clear();
}

void FrameBufferGLES::Invalidate()
{
    m_Cache.clear();
    // Without this reset RegisterBackBuffer would return early and the emptied cache would lack
    // the back buffer.
    m_BackBufferRegistered = false;
    RegisterBackBuffer();
    m_Requested.applied = false;
    m_AppliedViewport = RectInt(0, 0, 0, 0);
}

// Only marks the surface. The store action takes effect when its set-up is left, so it is set only
// for a surface in the requested one; the load action waits for the next Prepare that binds the
// surface.
void FrameBufferGLES::DiscardContents(RenderSurfaceGLES* surface)
{
    if (surface == nullptr)
        return;
    const bool canInvalidate = GetGraphicsCapsGLES().hasInvalidateFramebuffer;
    surface->storeAction = canInvalidate && UsesSurface(m_Requested.setup, surface) ? kSurfaceStoreDontCare : 0;
    surface->loadAction = GetGraphicsCapsGLES().hasTiledGPU ? kSurfaceLoadDontCare : 0;
}

void FrameBufferGLES::InvalidateDefaultFramebuffer()
{
    // The colour surface is compared as well as the framebuffer, so another set-up that is current
    // at the end of the frame is left alone.
    if (m_Current.framebuffer == m_Default.framebuffer && m_Current.setup.color[0].object == m_Default.setup.color[0].object)
        InvalidateStoredAttachments();
}

// Reads m_Current, the set-up that was really rendered to, not a newer request.
void FrameBufferGLES::GenerateMipmaps()
{
    for (int i = 0; i < m_Current.setup.colorCount && i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
    {
        RenderSurfaceGLES* color = AsGLES(m_Current.setup.color[i]);
        if (color == nullptr)
            continue;
        // The surface now holds rendered contents, so an earlier mark that they are not needed is
        // dropped.
        color->loadAction = 0;
        const uint32_t wanted = kSurfaceHasMipmaps | kSurfaceAutoMipmaps;
        const GLuint texture = m_Textures.GetName(color->textureID);
        // Both flags must be set: a surface that has mip levels but does not ask for automatic
        // ones is skipped, as is one stored in a renderbuffer.
        if ((color->flags & wanted) == wanted && texture != 0)
            m_Api.GenerateMipmap(texture, m_Textures.GetGLTarget(color->textureID));
    }
}
