// Cameras clearing the back buffer of the OpenGL core device on Mesa: each camera's clear mode
// inside its own viewport, in depth order, and a skybox camera with no sky material.

#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"

#include <memory>

namespace
{
class CameraClearGLTest : public OffscreenGLTest
{
protected:
    static void SetUpTestSuite() { CameraWorld::RegisterClasses(); }

    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        m_Device.reset(CreateGfxDeviceGLES(13));
        ASSERT_NE(nullptr, m_Device);
        SetGfxDevice(m_Device.get());
        m_Screen = new SizedScreen();
        m_Screen->width = 32;        // the master context's window
        m_Screen->height = 32;
        SetScreenManager(m_Screen);
        m_World.reset(new CameraWorld());
    }
    void TearDown() override
    {
        m_World.reset();
        DestroyScreenManager();
        SetGfxDevice(nullptr);
        m_Device.reset();
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedCapsGLES;
        OffscreenGLTest::TearDown();
    }
    Camera& Listed(float depth, Camera::ClearMode mode, const ColorRGBAf& color, const Rectf& viewport)
    {
        Camera& camera = m_World->MakeCamera();
        camera.SetDepth(depth);
        camera.SetClearFlags(mode);
        camera.SetBackgroundColor(color);
        camera.SetNormalizedViewportRect(viewport);
        GetRenderManager().AddCamera(&camera);
        return camera;
    }
    // The back buffer's pixel at (x, y) as RGBA bytes.
    std::vector<uint8_t> Pixel(int x, int y)
    {
        std::vector<uint8_t> rgba(4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(x, y, 1, 1, rgba.data()));
        return rgba;
    }

    std::unique_ptr<GfxDevice> m_Device;
    SizedScreen* m_Screen = nullptr;
    std::unique_ptr<CameraWorld> m_World;
    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
    GraphicsCapsGLES m_SavedCapsGLES = GetGraphicsCapsGLES();
};

TEST_F(CameraClearGLTest, EachCameraClearsItsViewportByItsClearModeInDepthOrder)
{
    // Drawn in depth order whatever the order of joining: the red background first.
    Listed(1, Camera::kSolidColor, ColorRGBAf(0, 0, 1, 1), Rectf(0.5f, 0.5f, 0.5f, 0.5f));       // top right, blue
    Listed(0, Camera::kSolidColor, ColorRGBAf(1, 0, 0, 1), Rectf(0, 0, 1, 1));                    // everything, red
    Listed(2, Camera::kDepthOnly, ColorRGBAf(0, 1, 0, 1), Rectf(0, 0, 0.25f, 0.5f));              // colour untouched
    Listed(3, Camera::kSkybox, ColorRGBAf(0, 1, 0, 1), Rectf(0, 0.5f, 0.25f, 0.5f));              // no skybox: the colour
    Listed(4, Camera::kDontClear, ColorRGBAf(1, 1, 1, 1), Rectf(0.25f, 0, 0.25f, 1));
    m_Device->BeginFrame();
    GetRenderManager().RenderCameras(0);

    const std::vector<uint8_t> red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
    EXPECT_EQ(red, Pixel(4, 4));        // the depth-only quarter
    EXPECT_EQ(green, Pixel(4, 20));     // the skybox camera's quarter
    EXPECT_EQ(red, Pixel(12, 10));      // the camera that does not clear
    EXPECT_EQ(red, Pixel(20, 5));
    EXPECT_EQ(blue, Pixel(20, 20));
    EXPECT_EQ(blue, Pixel(31, 31));
    EXPECT_EQ(red, Pixel(15, 15));      // just outside the blue viewport, on both axes
    EXPECT_EQ(red, Pixel(16, 15));
    EXPECT_EQ(red, Pixel(15, 16));
    EXPECT_EQ(blue, Pixel(16, 16));
    m_Device->EndFrame();
}

class SkyboxGLTest : public CameraClearGLTest
{
protected:
    static void SetUpTestSuite()
    {
        RenderSettings::RegisterClassA();
        CameraClearGLTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        CameraClearGLTest::SetUp();
        m_Settings = CameraWorld::Produce<RenderSettings>();
        m_Settings->Reset();
        SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Settings);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        DestroySingleObject(m_Settings);
        CameraClearGLTest::TearDown();
    }

    RenderSettings* m_Settings = nullptr;
};

TEST_F(SkyboxGLTest, WithoutASkyMaterialTheSkyboxCameraClearsToItsBackgroundColour)
{
    ASSERT_EQ(nullptr, m_Settings->GetSkyboxMaterial());
    Listed(0, Camera::kSkybox, ColorRGBAf(0.2f, 0.6f, 1.0f, 1.0f), Rectf(0, 0, 1, 1));
    m_Device->BeginFrame();
    GetRenderManager().RenderCameras(0);
    EXPECT_EQ((std::vector<uint8_t>{51, 153, 255, 255}), Pixel(16, 16));
    EXPECT_EQ((std::vector<uint8_t>{51, 153, 255, 255}), Pixel(1, 30));
    m_Device->EndFrame();
}
}
