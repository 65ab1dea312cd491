#pragma once

// Tests of the GL layer on the recording fake driver: the log captured, the command line
// chosen per test, both capability records put back afterwards.

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGL.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"

#include <vector>

class FakeGLTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedCapsGLES = GetGraphicsCapsGLES();
        SetSwitches({});
        m_SavedActive = gGL;
    }
    void TearDown() override
    {
        gGL = m_SavedActive;
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedCapsGLES;
        static const char* const kNone[] = { "player" };
        SetupArgv(1, kNone);
        LogCapture::TearDown();
    }
    // The command line: "player" followed by the switches (each with its leading "-").
    void SetSwitches(std::vector<const char*> switches)
    {
        m_Argv = { "player" };
        m_Argv.insert(m_Argv.end(), switches.begin(), switches.end());
        SetupArgv(static_cast<int>(m_Argv.size()), m_Argv.data());
    }
    // The API started on the fake at the level; the calls and log lines of the start-up forgotten.
    void Start(int level)
    {
        m_Api.Init(level, FakeGL::Resolve);
        m_Fake.calls.clear();
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Console.clear();
        s_Callbacks.clear();
    }

    FakeGL          m_Fake;
    ApiGLES         m_Api;

private:
    std::vector<const char*> m_Argv;
    GraphicsCaps     m_SavedCaps;
    GraphicsCapsGLES m_SavedCapsGLES;
    ApiGLES*         m_SavedActive = nullptr;
};
