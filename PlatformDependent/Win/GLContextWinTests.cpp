#include "PlatformDependent/Win/GLContextWin.h"

#include "Runtime/Utilities/CommandLine.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <string>

namespace
{
// Real contexts on Mesa through SDL's display-less driver. Mesa's driver keeps some of its
// allocations until the process ends: they are not reported as leaks.
class GLContextWinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        static const char* const kNone[] = { "player" };
        SetupArgv(1, kNone);
        ResetGLContextProfileForTests();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        DestroyMasterGLContext();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
};
}

TEST_F(GLContextWinTest, EveryKindOfLevelIsMadeForReal)
{
    struct Case { int level; const char* versionStart; };
    const Case cases[] = { { 1, "OpenGL ES" }, { 5, "Mesa" }, { 7, "(Core Profile)" }, { 13, "4.5 (Core Profile)" } };
    for (const Case& c : cases)
    {
        ResetGLContextProfileForTests();
        ASSERT_EQ(CreateMasterGLContext(c.level, 0), c.level) << c.level;
        ASSERT_TRUE(GLContextExists());
        const std::string version = GetCurrentGLVersionString();
        EXPECT_NE(version.find(c.versionStart), std::string::npos) << c.level << ": " << version;
        DestroyMasterGLContext();
        EXPECT_FALSE(GLContextExists());
    }
}

TEST_F(GLContextWinTest, AWindowContextSharesTheMastersLevel)
{
    ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
    SDL_Window* window = SDL_CreateWindow("window", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    GLContext* context = CreateGLContextForWindow(window, 0);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), context->context);
    EXPECT_NE(std::string(GetCurrentGLVersionString()).find("4.5"), std::string::npos);
    DestroyGLContext(context);
    SDL_DestroyWindow(window);
    EXPECT_EQ(CreateGLContextForWindow(nullptr, 0), nullptr);
}
