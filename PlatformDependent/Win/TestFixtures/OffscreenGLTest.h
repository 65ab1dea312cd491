#pragma once

// Tests on real OpenGL: Mesa through SDL's display-less driver, no command-line switches, the
// context profile forgotten. Mesa keeps some of its allocations until the process ends: they are
// not reported as leaks. The master context a test makes goes with it.

#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/Utilities/CommandLine.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

class OffscreenGLTest : public ::testing::Test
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
