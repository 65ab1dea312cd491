#pragma once

// Tests of GLSL programs on Mesa: a core 4.5 context with the GL layer on it, parameter names
// resolved to ids of a table of this test's own, a program-binary cache in a fresh folder of the
// test's own, and both capability records put back afterwards.

#include "External/Win32/GLContextSDL.h"
#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/ProgramBinaryCacheGLES.h"
#include "Runtime/Logging/LogCapture.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

class GlslProgramMesaTest : public OffscreenGLTest
{
protected:
    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        m_Log.SetUp();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedCapsGLES = GetGraphicsCapsGLES();
        m_SavedActive = gGL;
        SetGpuProgramNameResolver(&ResolveName);
        char folder[] = "/tmp/tolva-program-cache-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        m_Cache = std::make_unique<ProgramBinaryCacheGLES>(TolvaStr(folder) + "/TolvaShaderCache/");
    }
    void TearDown() override
    {
        m_Cache.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
        SetGpuProgramNameResolver(nullptr);
        gGL = m_SavedActive;
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedCapsGLES;
        m_Log.TearDown();
        OffscreenGLTest::TearDown();
    }
    void Start(int level = 13)
    {
        ASSERT_EQ(CreateMasterGLContext(level, 0), level);
        m_Api.Init(level, GetGLProcAddress);
    }

    // A program made from source on the test's GL layer, with what the context gives.
    std::unique_ptr<GlslGpuProgramGLES> MakeProgram(const std::string& source, GpuProgramParameters& params, ChannelAssigns& channels,
                                                    const GlslProgramContextGLES& extra = GlslProgramContextGLES(),
                                                    std::set<int>* usedNames = nullptr)
    {
        GlslProgramContextGLES context = extra;
        context.api = &m_Api;
        return std::make_unique<GlslGpuProgramGLES>(context, source.c_str(), params, channels, usedNames);
    }

    // Names get ids 1, 2, ... in the order they are first seen.
    static int ResolveName(const char* name)
    {
        std::map<std::string, int>& ids = Names();
        const auto found = ids.emplace(name, static_cast<int>(ids.size()) + 1);
        return found.first->second;
    }
    static int IdOf(const char* name) { return ResolveName(name); }
    static std::map<std::string, int>& Names() { static std::map<std::string, int> s_Names; return s_Names; }

    // The value parameter of name in a block (-1 the global one), or null.
    static const GpuProgramParameters::ValueParameter* FindValue(const GpuProgramParameters& params, const char* name, int block = -1)
    {
        const std::vector<GpuProgramParameters::ValueParameter>& values =
            block < 0 ? params.GetValueParams() : params.GetConstantBuffers()[static_cast<size_t>(block)].m_ValueParams;
        for (const GpuProgramParameters::ValueParameter& value : values)
        {
            if (value.m_Name == IdOf(name))
                return &value;
        }
        return nullptr;
    }

    struct Log : LogCapture
    {
        void TestBody() override {}
        using LogCapture::SetUp;
        using LogCapture::TearDown;
        using LogCapture::ConsoleLinesContaining;
        using LogCapture::Errors;
    };
    Log              m_Log;
    ApiGLES          m_Api;
    std::string      m_Folder;
    std::unique_ptr<ProgramBinaryCacheGLES> m_Cache;

private:
    GraphicsCaps     m_SavedCaps;
    GraphicsCapsGLES m_SavedCapsGLES;
    ApiGLES*         m_SavedActive = nullptr;
};
