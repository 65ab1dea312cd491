#pragma once

// The framebuffer objects of one GL context: render-target set-ups become framebuffers, cached
// by the GL objects they attach; the requested set-up reaches GL only when drawing, clearing or
// reading needs it (Prepare), with its viewport. The default set-up is the back buffer: the
// window's framebuffer, or the offscreen one that stands in for it. Render thread only, with
// this context current.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengl/GLHeaders.h"
#include "Runtime/GfxDevice/opengl/RenderSurfaceGLES.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>
#include <map>
#include <vector>

class ApiGLES;
class ContextTableGLES;
class TexturesGLES;

// The identity of a framebuffer object: the GL objects it attaches, its mip level and cube face.
struct FramebufferKeyGLES
{
    uint32_t    colorCount = 0;
    TextureID   colorTextures[GfxRenderTargetSetup::kMaxColorTargets] = {};
    GLuint      colorRenderbuffers[GfxRenderTargetSetup::kMaxColorTargets] = {};
    bool        hasDepth = false;
    TextureID   depthTexture = 0;
    GLuint      depthRenderbuffer = 0, stencilRenderbuffer = 0;
    uint32_t    mipLevel = 0;
    int32_t     cubeFace = -1;

    bool operator==(const FramebufferKeyGLES& other) const;
    bool operator<(const FramebufferKeyGLES& other) const;
    bool Attaches(TextureID texture, GLuint renderbuffer) const;    // a zero argument matches nothing
};

FramebufferKeyGLES MakeFramebufferKeyGLES(const GfxRenderTargetSetup& setup);

// Which set-up SetRenderTargetsFromDefault takes.
enum { kSetupDefault = 0, kSetupRequested = 1, kSetupCurrent = 2 };

// Clears the bound framebuffer with full write masks (the device's clear).
typedef void (*FramebufferClearGLES)(void* user, uint32_t clearFlags, const float color[4], float depth, int stencil);

class FrameBufferGLES
{
public:
    FrameBufferGLES(ApiGLES& api, TexturesGLES& textures);
    ~FrameBufferGLES();
    FrameBufferGLES(const FrameBufferGLES&) = delete;
    FrameBufferGLES& operator=(const FrameBufferGLES&) = delete;

    // Defines the back buffer: the surfaces (sized width x height) and the framebuffer that holds
    // them; the back buffer becomes requested and current, nothing applied yet.
    void    SetupDefaultSurfaces(RenderSurfaceGLES* color, RenderSurfaceGLES* depth, GLuint defaultFramebuffer, int width, int height);
    // The back buffer moved to another framebuffer (down-scaling turned on or off) or was resized.
    void    UpdateDefaultFramebuffer(GLuint defaultFramebuffer, int width, int height);
    GLuint  GetDefaultFramebuffer() const { return m_DefaultFramebuffer; }

    // Requests the set-up (missing colour 0 or depth: the back buffer's); answers its framebuffer.
    GLuint  SetRenderTargets(const GfxRenderTargetSetup& setup);
    GLuint  SetRenderTargetsFromDefault(int which, bool clearHint);
    // A frame begins: the back buffer's contents are not needed (load and store actions 2) and it
    // is bound, invalidated or cleared first where the driver asks for that.
    void    StartFrame();
    // The clear that Clear and the clear-on-bind of tiled GPUs go through (else the GL layer's).
    void    SetClear(FramebufferClearGLES clear, void* user) { m_ClearFunction = clear; m_ClearUser = user; }
    // Binds the requested set-up and its viewport when not yet done; on tiled GPUs its
    // attachments whose contents are not needed (load action 2) are invalidated or cleared.
    void    Prepare();
    // Clears the requested set-up's buffers of the flags (kGfxClear*) that it holds.
    void    Clear(uint32_t clearFlags, const float color[4], float depth, int stencil);
    // The requested set-up's viewport, applied at once when the set-up is.
    void    SetViewport(const RectInt& rect);
    const RectInt& GetViewport() const { return m_Requested.viewport; }
    // The next Prepare issues the binding and viewport again (the GL state was changed elsewhere).
    void    ForgetAppliedState();

    // Cache look-up or creation.
    GLuint  GetFramebuffer(const GfxRenderTargetSetup& setup);
    GLuint  GetFramebufferForColor(RenderSurfaceGLES* surface);
    GLuint  GetFramebufferForDepth(RenderSurfaceGLES* surface);     // the surface as the only attachment

    // The surface is being destroyed: its framebuffers go here and, later, in the other contexts
    // of the table; a requested set-up that uses it falls back to the back buffer.
    void    ReleaseSurface(RenderSurfaceGLES* surface, ContextTableGLES& contexts);
    // The texture is being deleted: the framebuffers that attach it go, here and later elsewhere.
    void    ReleaseTexture(TextureID texture, ContextTableGLES& contexts);
    // Deferred purge for a surface destroyed while another context was current.
    void    RecordDestroyedSurface(const RenderSurfaceGLES* surface);
    void    PurgeDestroyed();
    // Every framebuffer object is gone with the context: the cache empties without GL calls.
    void    Invalidate();
    // The caller no longer needs the surface's contents.
    void    DiscardContents(RenderSurfaceGLES* surface);
    // At the end of a frame on the back buffer: its attachments whose contents were discarded
    // are invalidated.
    void    InvalidateDefaultFramebuffer();
    // After rendering: generates the mip levels of the current colour surfaces that ask for it.
    void    GenerateMipmaps();

    const GfxRenderTargetSetup& GetDefaultSetup() const { return m_Default.setup; }
    const GfxRenderTargetSetup& GetRequestedSetup() const { return m_Requested.setup; }
    RenderSurfaceGLES* GetActiveColor(int index) const;
    RenderSurfaceGLES* GetActiveDepth() const;
    int     GetActiveColorCount() const { return m_Requested.setup.colorCount; }
    GLuint  GetCurrentFramebuffer() const { return m_Current.framebuffer; }

private:
    struct ExtendedSetup
    {
        GfxRenderTargetSetup setup;
        GLuint  framebuffer = 0;
        RectInt viewport{ 0, 0, 0, 0 };
        bool    applied = false;
    };

    GLuint  CreateFramebuffer(const GfxRenderTargetSetup& setup);
    void    AttachColor(int index, RenderSurfaceGLES* surface, int mipLevel, int cubeFace);
    void    AttachDepth(RenderSurfaceGLES* surface);
    // The label all the attachments share, when they share one, becomes the framebuffer's.
    void    LabelFramebuffer(GLuint framebuffer, const GfxRenderTargetSetup& setup, const FramebufferKeyGLES& key);
    void    RegisterBackBuffer();
    void    InvalidateStoredAttachments();
    void    InvalidateOrClearLoadedAttachments();
    void    ClearBound(uint32_t clearFlags, const float color[4], float depth, int stencil);
    void    DeleteFramebuffersUsing(TextureID texture, GLuint renderbuffer);
    void    ApplyViewport(const RectInt& rect);
    static bool UsesSurface(const GfxRenderTargetSetup& setup, const RenderSurfaceBase* surface);

    ApiGLES&        m_Api;
    TexturesGLES&   m_Textures;
    std::map<FramebufferKeyGLES, GLuint> m_Cache;
    ExtendedSetup   m_Default, m_Current, m_Requested;
    RenderSurfaceGLES* m_DefaultColor = nullptr;
    RenderSurfaceGLES* m_DefaultDepth = nullptr;
    GLuint          m_DefaultFramebuffer = 0;
    bool            m_BackBufferRegistered = false;
    RectInt         m_AppliedViewport{ 0, 0, 0, 0 };
    FramebufferClearGLES m_ClearFunction = nullptr;
    void*           m_ClearUser = nullptr;
    std::vector<TextureID> m_DestroyedTextures;
    std::vector<GLuint>    m_DestroyedRenderbuffers;
};
