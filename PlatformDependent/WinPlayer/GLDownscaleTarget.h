#pragma once

// The OpenGL offscreen back buffer: a framebuffer of the rendering size that the frame is drawn
// into, copied into the window's view rectangle when presented. It down-scales a full-screen
// window that renders at a lower size than the monitor, and holds the samples of an anti-aliased
// back buffer (the window's own framebuffer has none), resolved when presented. Its objects
// belong to the context current when it is made; every call needs that context current.

#include <cstdint>

class GLDownscaleTarget
{
public:
    GLDownscaleTarget() {}
    ~GLDownscaleTarget() { Destroy(); }
    GLDownscaleTarget(const GLDownscaleTarget&) = delete;
    GLDownscaleTarget& operator=(const GLDownscaleTarget&) = delete;

    // Replaces any previous targets by a width x height framebuffer (sRGB colour when linear)
    // with a 24-bit depth and 8-bit stencil buffer (the window's) of the same sample count
    // (halved to what the driver takes), and binds it; above 1 sample a second, single-sampled framebuffer receives the resolve. False (nothing left bound) when the context
    // lacks framebuffers or the result is incomplete.
    bool    Create(int width, int height, int samples, bool linear);
    // Unbinds the framebuffer when active, deletes every target and stops presenting.
    void    Destroy();

    // From now on every present of the main context shows the frame at the view rectangle of the
    // window (origin bottom left), until the target is destroyed.
    void    PresentAt(int viewX, int viewY, int viewWidth, int viewHeight);
    // Resolves multisampling, then copies the image into the window's default framebuffer at the
    // view rectangle (scaled when its size differs); the framebuffer bindings, the scissor test
    // and sRGB writing are left as they were.
    void    PresentToWindow(int viewX, int viewY, int viewWidth, int viewHeight);

    bool    IsActive() const        { return m_Active; }
    bool    IsMultisampled() const  { return m_Multisampled; }
    uint32_t GetFramebuffer() const { return m_Framebuffer; }   // the one to render into
    int     GetWidth() const        { return m_Width; }
    int     GetHeight() const       { return m_Height; }

private:
    static void Present(void* target);      // the presenter PresentAt installs

    bool        m_Active = false;
    bool        m_Multisampled = false;
    bool        m_Linear = false;           // sRGB colour
    int         m_View[4] = {};             // where PresentAt shows the frame
    int         m_Width = 0, m_Height = 0;
    uint32_t    m_Framebuffer = 0;
    uint32_t    m_ColorTexture = 0;         // single-sampled colour
    uint32_t    m_ColorRenderbuffer = 0;    // multisampled colour
    uint32_t    m_DepthRenderbuffer = 0;
    uint32_t    m_ResolveFramebuffer = 0;
    uint32_t    m_ResolveTexture = 0;
};
