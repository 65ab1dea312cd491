/*
 * Runs the down-scaling target against a real OpenGL context on a hidden window and checks the
 * result by reading pixels and GL state back. The fixture makes the window and context and looks
 * up the GL calls before each test. The drawing tests paint the window blue and the target red,
 * present, and read the window, so the colour of a pixel tells whether the copy reached it.
 * Targets are locals of the test bodies, so their destructors run before the fixture takes the
 * context down.
 */
#include "PlatformDependent/WinPlayer/GLDownscaleTarget.h"

#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"

#include <SDL2/SDL_opengl.h>

#include <vector>

namespace
{
const int kWindowWidth = 64;
const int kWindowHeight = 48;
// The same number as the draw binding: where the read and draw framebuffers differ, this query
// answers for the draw one.
const GLenum kFramebufferBinding = 0x8CA6;     // GL_FRAMEBUFFER_BINDING
const GLenum kFramebuffer = 0x8D40;            // GL_FRAMEBUFFER

// The GL calls of the test, from the current context (the tests link no GL library).
struct TestGL
{
    void (*BindFramebuffer)(GLenum, GLuint);
    GLboolean (*IsFramebuffer)(GLuint);
    void (*GetIntegerv)(GLenum, GLint*);
    void (*ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*Clear)(GLbitfield);
    void (*Viewport)(GLint, GLint, GLsizei, GLsizei);
    void (*Scissor)(GLint, GLint, GLsizei, GLsizei);
    void (*Enable)(GLenum);
    void (*Disable)(GLenum);
    GLboolean (*IsEnabled)(GLenum);
    void (*GetFramebufferAttachmentParameteriv)(GLenum, GLenum, GLenum, GLint*);
    void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    GLenum (*GetError)();
};

// Returns void because ASSERT_NE can only be used in such a function. A missing entry point fails
// the test under its GL name.
template <typename Function>
void Lookup(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    ASSERT_NE(function, nullptr) << name;
}

// A real 4.5 core context current on a window of 64 x 48.
class GLDownscaleTargetTest : public OffscreenGLTest
{
protected:
    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        // The assertions that follow build on one another: each ends the setup when it fails, so
        // no window or context is used that was not made.
        ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
        m_Window = SDL_CreateWindow("window", 0, 0, kWindowWidth, kWindowHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        ASSERT_NE(m_Window, nullptr) << SDL_GetError();
        m_Context = CreateGLContextForWindow(m_Window, 0);
        ASSERT_NE(m_Context, nullptr);
        Lookup(gl.BindFramebuffer, "glBindFramebuffer");
        Lookup(gl.IsFramebuffer, "glIsFramebuffer");
        Lookup(gl.GetIntegerv, "glGetIntegerv");
        Lookup(gl.ClearColor, "glClearColor");
        Lookup(gl.Clear, "glClear");
        Lookup(gl.Viewport, "glViewport");
        Lookup(gl.Scissor, "glScissor");
        Lookup(gl.Enable, "glEnable");
        Lookup(gl.Disable, "glDisable");
        Lookup(gl.IsEnabled, "glIsEnabled");
        Lookup(gl.GetFramebufferAttachmentParameteriv, "glGetFramebufferAttachmentParameteriv");
        Lookup(gl.ReadPixels, "glReadPixels");
        Lookup(gl.GetError, "glGetError");
    }
    void TearDown() override
    {
        DestroyGLContext(m_Context);
        // The window is null when the setup stopped before making it. The context made for the
        // window goes first.
        if (m_Window != nullptr)
            SDL_DestroyWindow(m_Window);
        OffscreenGLTest::TearDown();
    }

    // Starts from -1, which is no framebuffer name, so a query that writes nothing is not mistaken
    // for the window's framebuffer 0.
    GLint BoundFramebuffer() const
    {
        GLint bound = -1;
        gl.GetIntegerv(kFramebufferBinding, &bound);
        return bound;
    }
    // Clears whatever is bound for drawing, so the caller binds the window or the target first. An
    // enabled scissor test limits it.
    void Clear(float red, float green, float blue) const
    {
        gl.ClearColor(red, green, blue, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The window's pixels, rows bottom up, RGBA.
    std::vector<unsigned char> ReadWindow() const
    {
        std::vector<unsigned char> pixels(kWindowWidth * kWindowHeight * 4);
        // Reads from the current read binding, so the caller has to bind framebuffer 0 for reading
        // first. Rows of 64 RGBA pixels are 256 bytes and need no padding under GL's default
        // alignment of 4.
        gl.ReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // Four bytes per pixel, with y counted from the bottom: (16, 24) lies at (24 * 64 + 16) * 4 =
    // 6208. The pointer is valid only as long as the vector it points into.
    static const unsigned char* Pixel(const std::vector<unsigned char>& pixels, int x, int y)
    {
        return &pixels[(y * kWindowWidth + x) * 4];
    }

    SDL_Window* m_Window = nullptr;
    GLContext* m_Context = nullptr;
    TestGL gl = {};
};
}

TEST_F(GLDownscaleTargetTest, TheFrameDrawnAtTheLowerSizeFillsTheViewRectangle)
{
    struct Case { int samples; bool linear; };
    // Both sample counts with both colour formats. The colours used are only 0 and 1 per channel,
    // which sRGB encoding leaves unchanged, so the same expected bytes hold for the linear cases.
    const Case cases[] = { { 1, false }, { 4, false }, { 1, true }, { 4, true } };
    for (const Case& c : cases)
    {
        GLDownscaleTarget target;
        ASSERT_TRUE(target.Create(32, 24, c.samples, c.linear)) << c.samples << " " << c.linear;
        EXPECT_TRUE(target.IsActive());
        EXPECT_EQ(c.samples > 1, target.IsMultisampled());
        EXPECT_EQ(static_cast<GLint>(target.GetFramebuffer()), BoundFramebuffer()) << "drawing goes to the target";

        // The window is blue, the frame red; it is shown pillar-boxed in (16, 0, 32, 48).
        gl.BindFramebuffer(kFramebuffer, 0);
        Clear(0.0f, 0.0f, 1.0f);
        gl.BindFramebuffer(kFramebuffer, target.GetFramebuffer());
        gl.Viewport(0, 0, 32, 24);
        Clear(1.0f, 0.0f, 0.0f);
        // The 32 x 24 frame keeps its width and doubles its height, which takes the scaled path.
        // The filter cannot change the result, as the frame is a single colour.
        target.PresentToWindow(16, 0, 32, 48);
        EXPECT_EQ(static_cast<GLint>(target.GetFramebuffer()), BoundFramebuffer()) << "rendering goes on into the target";

        gl.BindFramebuffer(kFramebuffer, 0);
        const std::vector<unsigned char> pixels = ReadWindow();
        // The first, a middle and the last column of the view, which covers x 16 to 47, in the
        // middle row of the window.
        for (const int x : { 16, 32, 47 })
        {
            EXPECT_EQ(255, Pixel(pixels, x, 24)[0]) << "x " << x << " samples " << c.samples;
            EXPECT_EQ(0, Pixel(pixels, x, 24)[2]) << "x " << x;
        }
        // The outer edges of the window and the columns directly beside the view, so an image one
        // pixel too wide would be noticed.
        for (const int x : { 0, 15, 48, 63 })
        {
            EXPECT_EQ(0, Pixel(pixels, x, 24)[0]) << "bar at x " << x;
            EXPECT_EQ(255, Pixel(pixels, x, 24)[2]) << "bar at x " << x;
        }
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), gl.GetError());

        // The window was bound for reading the pixels; without binding the target again the check
        // for framebuffer 0 after Destroy would pass even if nothing were unbound.
        gl.BindFramebuffer(kFramebuffer, target.GetFramebuffer());
        target.Destroy();
        EXPECT_FALSE(target.IsActive());
        EXPECT_EQ(0, BoundFramebuffer()) << "tearing down unbinds the target";
    }
}

TEST_F(GLDownscaleTargetTest, PresentingCopiesTheWholeFrameAndLeavesTheDevicesBindingsAndScissorAsTheyWere)
{
    const GLenum kReadFramebuffer = 0x8CA8;        // GL_READ_FRAMEBUFFER
    const GLenum kDrawFramebuffer = 0x8CA9;        // GL_DRAW_FRAMEBUFFER
    const GLenum kReadFramebufferBinding = 0x8CAA; // GL_READ_FRAMEBUFFER_BINDING
    for (const int samples : { 1, 4 })
    {
        GLDownscaleTarget target;
        ASSERT_TRUE(target.Create(32, 24, samples, false));
        gl.BindFramebuffer(kFramebuffer, 0);
        Clear(0.0f, 0.0f, 1.0f);
        gl.BindFramebuffer(kFramebuffer, target.GetFramebuffer());
        gl.Viewport(0, 0, 32, 24);
        Clear(1.0f, 0.0f, 0.0f);
        // A device mid-frame: drawing into the window, reading the target, a one-pixel scissor.
        gl.BindFramebuffer(kDrawFramebuffer, 0);
        // A copy that obeyed this scissor would change only the window's bottom left pixel.
        gl.Enable(GL_SCISSOR_TEST);
        gl.Scissor(0, 0, 1, 1);
        // The view has the size of the frame, so this takes the unscaled path; the 4-sample round
        // goes through the resolve as well.
        target.PresentToWindow(0, 0, 32, 24);
        EXPECT_EQ(0, BoundFramebuffer()) << "the draw binding is put back";
        GLint read = -1;
        gl.GetIntegerv(kReadFramebufferBinding, &read);
        EXPECT_EQ(static_cast<GLint>(target.GetFramebuffer()), read) << "the read binding is put back";
        EXPECT_EQ(GL_TRUE, gl.IsEnabled(GL_SCISSOR_TEST));
        // The scissor test would otherwise stay on and cut the next round's clears down to one
        // pixel.
        gl.Disable(GL_SCISSOR_TEST);

        // Presenting has put the target back as the read framebuffer, so the window must be bound
        // before its pixels are read.
        gl.BindFramebuffer(kReadFramebuffer, 0);
        const std::vector<unsigned char> pixels = ReadWindow();
        // Row 23 is the top row of the 24-row view and x 31 its last column, so the far corner of
        // the copy is covered; x 32 is the first pixel outside it.
        for (const int x : { 0, 16, 31 })
        {
            EXPECT_EQ(255, Pixel(pixels, x, 23)[0]) << "x " << x << " samples " << samples << ": the scissor clips no copy";
            EXPECT_EQ(0, Pixel(pixels, x, 23)[2]) << "x " << x;
        }
        EXPECT_EQ(255, Pixel(pixels, 32, 23)[2]) << "the window beyond the view keeps its colour";
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), gl.GetError());
        target.Destroy();
    }
}

TEST_F(GLDownscaleTargetTest, ARecreatedTargetReplacesTheOldOneAndNoSizeMakesNone)
{
    GLDownscaleTarget target;
    ASSERT_TRUE(target.Create(32, 24, 1, false));
    const GLuint first = target.GetFramebuffer();
    ASSERT_TRUE(target.Create(16, 12, 1, false));
    EXPECT_EQ(16, target.GetWidth());
    // The driver may give the new framebuffer the number just freed, so the old name may still be
    // valid when both names are equal. Only a live old name that differs from the new one shows
    // that nothing was deleted.
    EXPECT_FALSE(gl.IsFramebuffer(first) == GL_TRUE && first != target.GetFramebuffer()) << "the old framebuffer is deleted";
    // The zero width is refused after the previous target has been torn down, so the 16 x 12
    // target is gone too and the window's framebuffer is bound.
    EXPECT_FALSE(target.Create(0, 12, 1, false));
    EXPECT_FALSE(target.IsActive());
    EXPECT_EQ(0, BoundFramebuffer());
}

TEST_F(GLDownscaleTargetTest, TheTargetStandsAsTheGraphicsDevicesBackBufferWhileItLives)
{
    GLDownscaleTarget target;
    ASSERT_TRUE(target.Create(32, 24, 1, false));
    EXPECT_EQ(GetBackBufferGLFramebuffer(), target.GetFramebuffer());
    // Going from 1 to 4 samples without a Destroy in between: the device must now hold the new
    // framebuffer, and of the two made here the multisampled one that is drawn into, not the
    // resolve one.
    ASSERT_TRUE(target.Create(16, 12, 4, false));
    EXPECT_EQ(GetBackBufferGLFramebuffer(), target.GetFramebuffer());
    int width = 0, height = 0;
    ASSERT_TRUE(GetBackBufferGLFramebufferSize(width, height));
    EXPECT_EQ(16, width);
    EXPECT_EQ(12, height);
    target.Destroy();
    EXPECT_EQ(GetBackBufferGLFramebuffer(), 0u);
    // With no target registered there is no size to report, and the query says so by returning
    // false.
    EXPECT_FALSE(GetBackBufferGLFramebufferSize(width, height));
}

TEST_F(GLDownscaleTargetTest, ASampleCountAboveTheDriversMostIsHalvedToOneItTakes)
{
    const GLenum kMaxSamples = 0x8D57;             // GL_MAX_SAMPLES
    GLint most = 0;
    gl.GetIntegerv(kMaxSamples, &most);
    // Twice the maximum is halved once, back to the maximum itself. With at least 2 there the
    // result is still multisampled, which the check below relies on.
    ASSERT_GE(most, 2);
    GLDownscaleTarget target;
    ASSERT_TRUE(target.Create(32, 24, most * 2, false)) << "the driver takes at most " << most;
    EXPECT_TRUE(target.IsMultisampled());
    // Asking GL for storage with more samples than its maximum raises an error, which would still
    // be pending here.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), gl.GetError());
}

TEST_F(GLDownscaleTargetTest, TheTargetKeepsTheWindowsDepthAndStencilBits)
{
    const GLenum kDepthAttachment = 0x8D00;        // GL_DEPTH_ATTACHMENT
    const GLenum kStencilAttachment = 0x8D20;      // GL_STENCIL_ATTACHMENT
    const GLenum kDepthSize = 0x8216;              // GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE
    const GLenum kStencilSize = 0x8217;            // GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE
    for (const int samples : { 1, 4 })
    {
        GLDownscaleTarget target;
        ASSERT_TRUE(target.Create(32, 24, samples, false));
        GLint depth = 0, stencil = 0;
        // Create leaves its framebuffer bound, so the query answers for the target without another
        // bind.
        gl.GetFramebufferAttachmentParameteriv(kFramebuffer, kDepthAttachment, kDepthSize, &depth);
        gl.GetFramebufferAttachmentParameteriv(kFramebuffer, kStencilAttachment, kStencilSize, &stencil);
        EXPECT_EQ(24, depth) << samples << " samples";
        EXPECT_EQ(8, stencil) << samples << " samples";
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), gl.GetError());
    }
}

TEST_F(GLDownscaleTargetTest, WithoutACurrentContextNothingIsMade)
{
    // With no context current the function lookup fails before any GL call is made. The target
    // never gets a framebuffer name, so its destructor has nothing to delete.
    MakeGLContextCurrent(nullptr, nullptr);
    GLDownscaleTarget target;
    EXPECT_FALSE(target.Create(32, 24, 1, false));
    EXPECT_FALSE(target.IsActive());
}
