#include "PlatformDependent/Win/GLContextWin.h"

#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"

#include <string>

using GLContextWinTest = OffscreenGLTest;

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

TEST_F(GLContextWinTest, DestroyingTheMasterContextDirectlyIsRefused)
{
    ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
    GLContext* master = GetMasterGLContext();
    DestroyGLContext(master);
    ASSERT_TRUE(GLContextExists());
    EXPECT_EQ(GetMasterGLContext(), master);
    EXPECT_EQ(GetMainGLContext(), master);
    EXPECT_TRUE(ActivateMainGLContext());
    EXPECT_NE(std::string(GetCurrentGLVersionString()).find("4.5"), std::string::npos);
    DestroyMasterGLContext();
    EXPECT_FALSE(GLContextExists());
}
