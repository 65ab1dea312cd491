/*
 * Builds a new GLGfxDevice for each test and takes it down again, so tests share no device. SetUp
 * prepares the command line, SDL video and the texture id map before creating the device, and
 * TearDown releases them in dependency order.
 */
#pragma once

// Tests of the legacy GL device on real OpenGL: Mesa's compatibility context through SDL's
// display-less driver, the device made as the player makes it, the log captured. The capability
// records are restored afterwards.

#include <GL/glew.h>

#include "PlatformDependent/Win/GLContextLevels.h"
#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengl/GLGfxDevice.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/GoldenImage.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

class LegacyGLTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
#if defined(__SANITIZE_ADDRESS__)
        // Allocations made from here until TearDown enables the checker again are not reported as
        // leaks.
        __lsan_disable();
#endif
        static const char* const kNone[] = { "player" };
        SetupArgv(1, kNone);
        ResetGLContextProfileForTests();
        // SDL reads this variable while initialising video, so it must be set first.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        TextureIdMap::Initialize();
        m_Device = static_cast<GLGfxDevice*>(CreateGLGfxDevice());
        ASSERT_NE(m_Device, nullptr);
    }
    void TearDown() override
    {
        // The device goes first, while the id map and context still exist; after a failed SetUp it
        // is null and delete does nothing.
        delete m_Device;
        m_Device = nullptr;
        TextureIdMap::Uninitialize();
        DestroyMasterGLContext();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGL() = m_SavedCapsGL;
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
        LogCapture::TearDown();
    }

    GLGfxDevice* m_Device = nullptr;
    // Copied at fixture construction, before SetUp creates the device.
    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
    GraphicsCapsGL m_SavedCapsGL = GetGraphicsCapsGL();
};
