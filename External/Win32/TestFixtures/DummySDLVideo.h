#pragma once

#include "External/Win32/SDLEvents.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

// SDL video on the dummy driver with the layer's message pump running, so that the layer's
// top-level windows made after Start have real SDL windows (GetSDLWindow).
struct DummySDLVideo
{
    static ::testing::AssertionResult Start()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return ::testing::AssertionFailure() << SDL_GetError();
        if (!StartSDLMessagePump(0))
            return ::testing::AssertionFailure() << "the message pump did not start";
        return ::testing::AssertionSuccess();
    }
    static void Stop()
    {
        StopSDLMessagePump();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};
