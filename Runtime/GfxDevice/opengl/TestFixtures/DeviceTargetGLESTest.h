#pragma once

// Draw tests of the unified GL device on Mesa: an OpenGL core device drawing into a 64 x 64
// colour target under a GLSL program of the test's own (its text with VERTEX and FRAGMENT
// blocks), an orthographic projection of the -1..1 square and identity view and world matrices.
// Both capability records are put back afterwards.

#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"

#include <cstring>
#include <memory>
#include <vector>

class DeviceTargetGLESTest : public OffscreenGLTest
{
protected:
    static constexpr int kTargetSize = 64;

    // Makes the device, the target and the program; the caller asserts nothing failed with
    // ASSERT_NO_FATAL_FAILURE.
    void SetUpDevice(const char* programText)
    {
        m_Device.reset(static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(13)));
        ASSERT_NE(m_Device, nullptr);
        m_Color = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), kTargetSize, kTargetSize, 1, 1, kTexDim2D, 0, 0);
        GfxRenderTargetSetup target;
        target.color[0] = m_Color;
        m_Device->SetRenderTargets(target);
        m_Device->SetViewport(RectInt(0, 0, kTargetSize, kTargetSize));

        const uint8_t* code = reinterpret_cast<const uint8_t*>(programText);
        m_Program = m_Device->CreateGpuProgram(kShaderGpuProgramGLCore32, code, std::strlen(programText), m_Output);
        ASSERT_NE(m_Program, nullptr);
        ASSERT_TRUE(m_Program->IsSupported());

        Matrix4x4f projection;
        projection.SetOrtho(-1, 1, -1, 1, -1, 1);
        m_Device->SetProjectionMatrix(projection);
        m_Device->SetViewMatrix(Matrix4x4f::identity);
        m_Device->SetWorldMatrix(Matrix4x4f::identity);
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            delete m_Program;
            m_Program = nullptr;
            m_Device->SetRenderTargets(GfxRenderTargetSetup());
            m_Device->DestroyRenderSurface(m_Color);
        }
        m_Device.reset();
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedCapsGLES;
        OffscreenGLTest::TearDown();
    }

    // Makes the test's program the current vertex and fragment program.
    void UseProgram()
    {
        GpuProgram* programs[GfxDevice::kShaderStageCount] = {};
        const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {};
        const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
        static const int32_t kNoValues[] = {-1, 0, -1};
        programs[1] = m_Program;
        params[1] = m_Output.GetParams();
        buffers[1] = reinterpret_cast<const uint8_t*>(kNoValues);
        m_Device->SetShaders(programs, params, buffers);
    }
    // The target's pixels, RGBA, rows bottom up.
    std::vector<uint8_t> ReadTarget()
    {
        std::vector<uint8_t> pixels(kTargetSize * kTargetSize * 4);
        const GLImageView view = {4, kTargetSize, kTargetSize, kTargetSize * 4, pixels.data()};
        EXPECT_TRUE(m_Device->ReadbackPixels(view, 0, 0, kTargetSize, kTargetSize, 0, 0));
        return pixels;
    }

    std::unique_ptr<GfxDeviceGLES> m_Device;
    RenderSurfaceHandle m_Color;
    CreateGpuProgramOutput m_Output;
    GpuProgram* m_Program = nullptr;
    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
    GraphicsCapsGLES m_SavedCapsGLES = GetGraphicsCapsGLES();
};
