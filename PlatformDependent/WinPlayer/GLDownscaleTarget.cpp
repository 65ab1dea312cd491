/*
 * Gives the graphics device an OpenGL framebuffer to draw into in place of the window's, and blits
 * that image into the window when a frame is presented. Creating a target loads the GL entry
 * points, builds the attachments and registers the framebuffer with the device as its back buffer.
 * Setting the view rectangle then installs a static callback through which the device presents.
 * With more than one sample the copy takes two blits, the first of them into a single-sampled
 * framebuffer. Destroying the target withdraws both registrations, so a target that is created
 * again needs its view rectangle set again.
 */
#include "PlatformDependent/WinPlayer/GLDownscaleTarget.h"

#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/GfxDevice/opengl/GfxThreadOwnershipScope.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

namespace
{
// The framebuffer calls of the current context, looked up through SDL (GL 3 and ES 3 have them
// all).
struct FramebufferFunctions
{
    void (*GenFramebuffers)(GLsizei, GLuint*);
    void (*DeleteFramebuffers)(GLsizei, const GLuint*);
    void (*BindFramebuffer)(GLenum, GLuint);
    void (*FramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint);
    void (*FramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
    GLenum (*CheckFramebufferStatus)(GLenum);
    void (*GenRenderbuffers)(GLsizei, GLuint*);
    void (*DeleteRenderbuffers)(GLsizei, const GLuint*);
    void (*BindRenderbuffer)(GLenum, GLuint);
    void (*RenderbufferStorageMultisample)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
    void (*BlitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
    void (*GenTextures)(GLsizei, GLuint*);
    void (*DeleteTextures)(GLsizei, const GLuint*);
    void (*BindTexture)(GLenum, GLuint);
    void (*TexParameteri)(GLenum, GLenum, GLint);
    void (*TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    void (*GetIntegerv)(GLenum, GLint*);
    GLboolean (*IsEnabled)(GLenum);
    void (*Enable)(GLenum);
    void (*Disable)(GLenum);
};

// Looked up once a target is made: the driver's entry points are the same for all its contexts.
FramebufferFunctions gFunctions;
// Set by the first successful Create and not cleared afterwards, since the table serves every
// later target too.
bool gFunctionsLoaded = false;

const GLenum kFramebuffer = 0x8D40;             // GL_FRAMEBUFFER
const GLenum kReadFramebuffer = 0x8CA8;         // GL_READ_FRAMEBUFFER
const GLenum kDrawFramebuffer = 0x8CA9;         // GL_DRAW_FRAMEBUFFER
const GLenum kRenderbuffer = 0x8D41;            // GL_RENDERBUFFER
const GLenum kColorAttachment0 = 0x8CE0;        // GL_COLOR_ATTACHMENT0
const GLenum kDepthStencilAttachment = 0x821A;  // GL_DEPTH_STENCIL_ATTACHMENT
const GLenum kFramebufferComplete = 0x8CD5;     // GL_FRAMEBUFFER_COMPLETE
const GLenum kDepth24Stencil8 = 0x88F0;         // GL_DEPTH24_STENCIL8
const GLenum kRGBA8 = 0x8058;                   // GL_RGBA8
const GLenum kSRGB8Alpha8 = 0x8C43;             // GL_SRGB8_ALPHA8
const GLenum kTextureBaseLevel = 0x813C;        // GL_TEXTURE_BASE_LEVEL
const GLenum kTextureMaxLevel = 0x813D;         // GL_TEXTURE_MAX_LEVEL
const GLenum kClampToEdge = 0x812F;             // GL_CLAMP_TO_EDGE
const GLenum kDrawFramebufferBinding = 0x8CA6;  // GL_DRAW_FRAMEBUFFER_BINDING
const GLenum kReadFramebufferBinding = 0x8CAA;  // GL_READ_FRAMEBUFFER_BINDING
const GLenum kFramebufferSRGB = 0x8DB9;         // GL_FRAMEBUFFER_SRGB
const GLenum kMaxSamples = 0x8D57;              // GL_MAX_SAMPLES

// The template takes each pointer's type from the struct field it fills, so a signature is written
// down in one place only.
template <typename Function>
bool Lookup(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
}

// Fills the table and succeeds only when a context is current and every name resolves. The chain
// stops at the first missing name and leaves the later pointers unset, so a table for which this
// returned false must not be called through.
bool LoadFramebufferFunctions(FramebufferFunctions& gl)
{
    if (SDL_GL_GetCurrentContext() == nullptr)
        return false;
    return Lookup(gl.GenFramebuffers, "glGenFramebuffers") && Lookup(gl.DeleteFramebuffers, "glDeleteFramebuffers")
        && Lookup(gl.BindFramebuffer, "glBindFramebuffer") && Lookup(gl.FramebufferTexture2D, "glFramebufferTexture2D")
        && Lookup(gl.FramebufferRenderbuffer, "glFramebufferRenderbuffer")
        && Lookup(gl.CheckFramebufferStatus, "glCheckFramebufferStatus") && Lookup(gl.GenRenderbuffers, "glGenRenderbuffers")
        && Lookup(gl.DeleteRenderbuffers, "glDeleteRenderbuffers") && Lookup(gl.BindRenderbuffer, "glBindRenderbuffer")
        && Lookup(gl.RenderbufferStorageMultisample, "glRenderbufferStorageMultisample")
        && Lookup(gl.BlitFramebuffer, "glBlitFramebuffer") && Lookup(gl.GenTextures, "glGenTextures")
        && Lookup(gl.DeleteTextures, "glDeleteTextures") && Lookup(gl.BindTexture, "glBindTexture")
        && Lookup(gl.TexParameteri, "glTexParameteri") && Lookup(gl.TexImage2D, "glTexImage2D")
        && Lookup(gl.GetIntegerv, "glGetIntegerv") && Lookup(gl.IsEnabled, "glIsEnabled") && Lookup(gl.Enable, "glEnable")
        && Lookup(gl.Disable, "glDisable");
}

// Sets a capability, answering whether it was on.
bool SwitchCapability(const FramebufferFunctions& gl, GLenum capability, bool on)
{
    const bool was = gl.IsEnabled(capability) == GL_TRUE;
    // The driver is called only when the state really changes; the caller keeps the answer to
    // decide whether to switch the capability back.
    if (was != on)
        (on ? gl.Enable : gl.Disable)(capability);
    return was;
}

// A single-sampled colour texture of the size, made with the previous texture binding restored.
GLuint MakeColorTexture(const FramebufferFunctions& gl, int width, int height, GLenum format)
{
    GLint previous = 0;
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    // Only level 0 gets storage. Limiting the mip range to it keeps the texture complete without
    // further levels.
    gl.TexParameteri(GL_TEXTURE_2D, kTextureBaseLevel, 0);
    gl.TexParameteri(GL_TEXTURE_2D, kTextureMaxLevel, 0);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, kClampToEdge);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, kClampToEdge);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The null pointer reserves storage without uploading pixels, so the content is undefined
    // until something is drawn or copied into it.
    gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return texture;
}

// Makes storage for one attachment and leaves no renderbuffer bound. A count of 1 or less is
// passed on as 0, which GL takes as plain single-sampled storage; that way the depth buffer
// matches the single-sampled colour texture it is attached beside.
GLuint MakeRenderbuffer(const FramebufferFunctions& gl, int samples, GLenum format, int width, int height)
{
    GLuint renderbuffer = 0;
    gl.GenRenderbuffers(1, &renderbuffer);
    gl.BindRenderbuffer(kRenderbuffer, renderbuffer);
    gl.RenderbufferStorageMultisample(kRenderbuffer, samples > 1 ? samples : 0, format, width, height);
    gl.BindRenderbuffer(kRenderbuffer, 0);
    return renderbuffer;
}
}

bool GLDownscaleTarget::Create(int width, int height, int samples, bool linear)
{
    // GL outside the graphics device: the calling thread takes the device from a render thread.
    GfxThreadOwnershipScope ownership;
    // The old target goes first, whatever follows: a call that then fails on its size or on the
    // functions leaves no target at all, not the previous one.
    Destroy();
    // Loaded into a local table, so that a lookup that fails halfway cannot overwrite the working
    // table that PresentToWindow uses.
    FramebufferFunctions gl;
    if (width <= 0 || height <= 0 || !LoadFramebufferFunctions(gl))
    {
        ErrorString("OpenGL: no down-scaling framebuffer without framebuffer objects");
        return false;
    }
    gFunctions = gl;
    gFunctionsLoaded = true;
    // A count above the driver's most is halved to one it takes.
    GLint maxSamples = 0;
    gl.GetIntegerv(kMaxSamples, &maxSamples);
    // With a driver maximum of 4, a request for 16 goes to 8 and then to 4. The loop also ends at
    // 1, which makes an ordinary single-sampled target.
    while (samples > 1 && samples > maxSamples)
        samples /= 2;
    m_Width = width;
    m_Height = height;
    // Decided from the reduced count, because this flag picks the kind of colour attachment here
    // and whether PresentToWindow resolves.
    m_Multisampled = samples > 1;
    m_Linear = linear;
    const GLenum colorFormat = linear ? kSRGB8Alpha8 : kRGBA8;

    gl.GenFramebuffers(1, &m_Framebuffer);
    gl.BindFramebuffer(kFramebuffer, m_Framebuffer);
    if (m_Multisampled)
    {
        m_ColorRenderbuffer = MakeRenderbuffer(gl, samples, colorFormat, width, height);
        gl.FramebufferRenderbuffer(kFramebuffer, kColorAttachment0, kRenderbuffer, m_ColorRenderbuffer);
    }
    else
    {
        m_ColorTexture = MakeColorTexture(gl, width, height, colorFormat);
        gl.FramebufferTexture2D(kFramebuffer, kColorAttachment0, GL_TEXTURE_2D, m_ColorTexture, 0);
    }
    // The depth buffer has the colour's sample count: a framebuffer whose attachments differ in
    // it is incomplete.
    // The window's pixel format has 8 stencil bits, which the frame may use (deferred lights,
    // masks): the depth buffer standing for it keeps them.
    m_DepthRenderbuffer = MakeRenderbuffer(gl, samples, kDepth24Stencil8, width, height);
    gl.FramebufferRenderbuffer(kFramebuffer, kDepthStencilAttachment, kRenderbuffer, m_DepthRenderbuffer);
    // Completeness is asked only once colour and depth are both attached; a combination the driver
    // refuses shows up here and not at the first draw.
    bool complete = gl.CheckFramebufferStatus(kFramebuffer) == kFramebufferComplete;

    if (complete && m_Multisampled)
    {
        // The resolve target has the same size and colour format as the multisampled one, because
        // GL does not let a blit from a multisampled framebuffer change the size. It needs no
        // depth buffer, as only colour is copied into it.
        m_ResolveTexture = MakeColorTexture(gl, width, height, colorFormat);
        gl.GenFramebuffers(1, &m_ResolveFramebuffer);
        gl.BindFramebuffer(kFramebuffer, m_ResolveFramebuffer);
        gl.FramebufferTexture2D(kFramebuffer, kColorAttachment0, GL_TEXTURE_2D, m_ResolveTexture, 0);
        complete = gl.CheckFramebufferStatus(kFramebuffer) == kFramebufferComplete;
        // Checking the resolve framebuffer left it bound; drawing has to go to the multisampled
        // one.
        gl.BindFramebuffer(kFramebuffer, m_Framebuffer);
    }
    // Set before the result is judged: Destroy unbinds the framebuffer only for an active target,
    // and a failed one is bound at this point as well.
    m_Active = true;
    if (!complete)
    {
        ErrorString(Format("OpenGL: the %ix%i down-scaling framebuffer with %i samples is incomplete", width, height, samples).c_str());
        Destroy();
        return false;
    }
    // The graphics device draws its back buffer into this framebuffer from now on.
    SetBackBufferGLFramebuffer(m_Framebuffer, width, height);
    return true;
}

// Stores the rectangle and registers this object with the device; nothing is copied yet. The
// device holds a plain pointer to the object, which stays valid because the class cannot be copied
// and its destructor withdraws the registration through Destroy. Without an active target the call
// does nothing.
void GLDownscaleTarget::PresentAt(int viewX, int viewY, int viewWidth, int viewHeight)
{
    if (!m_Active)
        return;
    m_View[0] = viewX;
    m_View[1] = viewY;
    m_View[2] = viewWidth;
    m_View[3] = viewHeight;
    SetBackBufferGLPresenter(&GLDownscaleTarget::Present, this);
}

// The device calls back with the pointer given at registration. The rectangle is read from the
// object at each present, so a later PresentAt takes effect from the next one.
void GLDownscaleTarget::Present(void* target)
{
    GLDownscaleTarget& self = *static_cast<GLDownscaleTarget*>(target);
    self.PresentToWindow(self.m_View[0], self.m_View[1], self.m_View[2], self.m_View[3]);
}

void GLDownscaleTarget::Destroy()
{
    GfxThreadOwnershipScope ownership;
    // A target never made, or already destroyed, returns before the device's registrations are
    // touched, so an idle object going out of scope cannot clear those of another target.
    if (m_Framebuffer == 0 && m_ResolveFramebuffer == 0)
    {
        m_Active = false;
        return;
    }
    FramebufferFunctions gl;
    if (LoadFramebufferFunctions(gl))
    {
        if (m_Active)
            gl.BindFramebuffer(kFramebuffer, 0);
        // Whichever objects this kind of target did not make have the name 0, which the GL delete
        // calls ignore, so one path serves both single-sampled and multisampled targets.
        const GLuint renderbuffers[] = { m_ColorRenderbuffer, m_DepthRenderbuffer };
        const GLuint textures[] = { m_ColorTexture, m_ResolveTexture };
        const GLuint framebuffers[] = { m_Framebuffer, m_ResolveFramebuffer };
        gl.DeleteRenderbuffers(2, renderbuffers);
        gl.DeleteTextures(2, textures);
        gl.DeleteFramebuffers(2, framebuffers);
    }
    SetBackBufferGLFramebuffer(0);
    SetBackBufferGLPresenter(nullptr, nullptr);
    // The zeroed names are what makes a second Destroy, such as the destructor's, return early.
    m_Framebuffer = m_ColorTexture = m_ColorRenderbuffer = m_DepthRenderbuffer = 0;
    m_ResolveFramebuffer = m_ResolveTexture = 0;
    m_Active = false;
    m_Multisampled = false;
}

// Copies the frame to the window in one blit, or two when multisampled. It can be called directly
// with its own rectangle, without PresentAt. An inactive target leaves the window as it is.
void GLDownscaleTarget::PresentToWindow(int viewX, int viewY, int viewWidth, int viewHeight)
{
    GfxThreadOwnershipScope ownership;
    if (!m_Active || !gFunctionsLoaded)
        return;
    const FramebufferFunctions& gl = gFunctions;
    // The device caches the bindings and capabilities the copy changes: they are put back after it.
    GLint draw = 0, read = 0;
    gl.GetIntegerv(kDrawFramebufferBinding, &draw);
    gl.GetIntegerv(kReadFramebufferBinding, &read);
    // A blit is clipped by the scissor rectangle, so one left over from the frame would cut the
    // image.
    const bool scissor = SwitchCapability(gl, GL_SCISSOR_TEST, false);
    // An sRGB target holds encoded values already: they are copied as they are.
    const bool srgb = m_Linear && SwitchCapability(gl, kFramebufferSRGB, false);

    GLuint source = m_Framebuffer;
    if (m_Multisampled)
    {
        // The resolve runs at full size with the nearest filter; any scaling is left to the second
        // blit, which reads the resolved image.
        gl.BindFramebuffer(kReadFramebuffer, m_Framebuffer);
        gl.BindFramebuffer(kDrawFramebuffer, m_ResolveFramebuffer);
        gl.BlitFramebuffer(0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = m_ResolveFramebuffer;
    }
    gl.BindFramebuffer(kReadFramebuffer, source);
    gl.BindFramebuffer(kDrawFramebuffer, 0);
    // Only a differing size counts as scaling; a view that is merely moved is copied pixel for
    // pixel.
    const bool scaled = viewWidth != m_Width || viewHeight != m_Height;
    // The destination is given as two corners, not as a corner and a size: a view of (16, 0, 32,
    // 48) becomes 16, 0 to 48, 48.
    gl.BlitFramebuffer(0, 0, m_Width, m_Height, viewX, viewY, viewX + viewWidth, viewY + viewHeight, GL_COLOR_BUFFER_BIT,
                       scaled ? GL_LINEAR : GL_NEAREST);

    if (srgb)
        gl.Enable(kFramebufferSRGB);
    if (scissor)
        gl.Enable(GL_SCISSOR_TEST);
    // Read and draw are put back separately, since the frame may have had different framebuffers
    // bound to the two.
    gl.BindFramebuffer(kReadFramebuffer, static_cast<GLuint>(read));
    gl.BindFramebuffer(kDrawFramebuffer, static_cast<GLuint>(draw));
}
