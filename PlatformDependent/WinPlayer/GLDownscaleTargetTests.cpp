#include "PlatformDependent/WinPlayer/GLDownscaleTarget.h"

#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"

#include <SDL2/SDL_opengl.h>

#include <vector>

namespace
{
const int kWindowWidth = 64;
const int kWindowHeight = 48;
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
    void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    GLenum (*GetError)();
};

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
        Lookup(gl.ReadPixels, "glReadPixels");
        Lookup(gl.GetError, "glGetError");
    }
    void TearDown() override
    {
        DestroyGLContext(m_Context);
        if (m_Window != nullptr)
            SDL_DestroyWindow(m_Window);
        OffscreenGLTest::TearDown();
    }

    GLint BoundFramebuffer() const
    {
        GLint bound = -1;
        gl.GetIntegerv(kFramebufferBinding, &bound);
        return bound;
    }
    void Clear(float red, float green, float blue) const
    {
        gl.ClearColor(red, green, blue, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The window's pixels, rows bottom up, RGBA.
    std::vector<unsigned char> ReadWindow() const
    {
        std::vector<unsigned char> pixels(kWindowWidth * kWindowHeight * 4);
        gl.ReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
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
        target.PresentToWindow(16, 0, 32, 48);
        EXPECT_EQ(static_cast<GLint>(target.GetFramebuffer()), BoundFramebuffer()) << "rendering goes on into the target";

        gl.BindFramebuffer(kFramebuffer, 0);
        const std::vector<unsigned char> pixels = ReadWindow();
        for (const int x : { 16, 32, 47 })
        {
            EXPECT_EQ(255, Pixel(pixels, x, 24)[0]) << "x " << x << " samples " << c.samples;
            EXPECT_EQ(0, Pixel(pixels, x, 24)[2]) << "x " << x;
        }
        for (const int x : { 0, 15, 48, 63 })
        {
            EXPECT_EQ(0, Pixel(pixels, x, 24)[0]) << "bar at x " << x;
            EXPECT_EQ(255, Pixel(pixels, x, 24)[2]) << "bar at x " << x;
        }
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), gl.GetError());

        gl.BindFramebuffer(kFramebuffer, target.GetFramebuffer());
        target.Destroy();
        EXPECT_FALSE(target.IsActive());
        EXPECT_EQ(0, BoundFramebuffer()) << "tearing down unbinds the target";
    }
}

TEST_F(GLDownscaleTargetTest, ARecreatedTargetReplacesTheOldOneAndNoSizeMakesNone)
{
    GLDownscaleTarget target;
    ASSERT_TRUE(target.Create(32, 24, 1, false));
    const GLuint first = target.GetFramebuffer();
    ASSERT_TRUE(target.Create(16, 12, 1, false));
    EXPECT_EQ(16, target.GetWidth());
    EXPECT_FALSE(gl.IsFramebuffer(first) == GL_TRUE && first != target.GetFramebuffer()) << "the old framebuffer is deleted";
    EXPECT_FALSE(target.Create(0, 12, 1, false));
    EXPECT_FALSE(target.IsActive());
    EXPECT_EQ(0, BoundFramebuffer());
}

TEST_F(GLDownscaleTargetTest, TheTargetStandsAsTheGraphicsDevicesBackBufferWhileItLives)
{
    GLDownscaleTarget target;
    ASSERT_TRUE(target.Create(32, 24, 1, false));
    EXPECT_EQ(GetBackBufferGLFramebuffer(), target.GetFramebuffer());
    ASSERT_TRUE(target.Create(16, 12, 4, false));
    EXPECT_EQ(GetBackBufferGLFramebuffer(), target.GetFramebuffer());
    target.Destroy();
    EXPECT_EQ(GetBackBufferGLFramebuffer(), 0u);
}

TEST_F(GLDownscaleTargetTest, WithoutACurrentContextNothingIsMade)
{
    MakeGLContextCurrent(nullptr, nullptr);
    GLDownscaleTarget target;
    EXPECT_FALSE(target.Create(32, 24, 1, false));
    EXPECT_FALSE(target.IsActive());
}
