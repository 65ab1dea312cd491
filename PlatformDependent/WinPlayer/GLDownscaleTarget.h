#pragma once

// The OpenGL down-scaling target of a full-screen window that renders at a lower size than the
// monitor: a framebuffer of the rendering size that the frame is drawn into, scaled into the
// window's view rectangle when presented. Its objects belong to the context current when it is
// made; every call needs that context current.

#include <cstdint>

class GLDownscaleTarget
{
public:
    GLDownscaleTarget() {}
    ~GLDownscaleTarget() { Destroy(); }
    GLDownscaleTarget(const GLDownscaleTarget&) = delete;
    GLDownscaleTarget& operator=(const GLDownscaleTarget&) = delete;

    // Replaces any previous targets by a width x height framebuffer (sRGB colour when linear)
    // with a 24-bit depth buffer of the same sample count, and binds it; above 1 sample a second,
    // single-sampled framebuffer receives the resolve. False (nothing left bound) when the context
    // lacks framebuffers or the result is incomplete.
    bool    Create(int width, int height, int samples, bool linear);
    // Unbinds the framebuffer when active and deletes every target.
    void    Destroy();

    // Resolves multisampling, then scales the image into the window's default framebuffer at the
    // view rectangle (origin bottom left) and binds the rendering framebuffer again.
    void    PresentToWindow(int viewX, int viewY, int viewWidth, int viewHeight);

    bool    IsActive() const        { return m_Active; }
    bool    IsMultisampled() const  { return m_Multisampled; }
    uint32_t GetFramebuffer() const { return m_Framebuffer; }   // the one to render into
    int     GetWidth() const        { return m_Width; }
    int     GetHeight() const       { return m_Height; }

private:
    bool        m_Active = false;
    bool        m_Multisampled = false;
    int         m_Width = 0, m_Height = 0;
    uint32_t    m_Framebuffer = 0;
    uint32_t    m_ColorTexture = 0;         // single-sampled colour
    uint32_t    m_ColorRenderbuffer = 0;    // multisampled colour
    uint32_t    m_DepthRenderbuffer = 0;
    uint32_t    m_ResolveFramebuffer = 0;
    uint32_t    m_ResolveTexture = 0;
};
