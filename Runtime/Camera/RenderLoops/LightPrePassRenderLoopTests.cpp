// The light pre-pass loop as a camera on that path runs it on the recording device: base passes
// into the normals buffer, final passes after the lights, objects without a pre-pass sub-shader
// forward, and the small light buffer of no light when there is no light or no lighting shader.

#include "Runtime/Camera/RenderLoops/LightPrePassRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/DeferredUtilities.h"
#include "Runtime/Camera/TestFixtures/DeferredTestSupport.h"
#include "Runtime/Graphics/RenderBufferManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace RenderLoopTests;
using RendererTests::BoxRenderer;

namespace
{

class PrePassLoop : public DeferredTest
{
protected:
    void SetUp() override
    {
        DeferredTest::SetUp();
        device.ApplyCapsProfile("glcore45");
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.prePassLoopSupported = caps.hasRenderToTexture = true;
        // Every buffer of these tests is made anew (the pool would hand out earlier tests' ones).
        GetRenderBufferManager().Cleanup();
    }
    void TearDown() override
    {
        if (Tolva::Material* material = GetDeferredBuiltinMaterial(GraphicsSettings::kLegacyDeferredLighting, 2, "its lights are left out"))
            m_Assets.push_back(material);
        DeferredTest::TearDown();
    }
    void Render()
    {
        Camera& camera = MakeCamera();
        camera.SetRenderingPath(Camera::kRenderPathPrePass);
        camera.Render(Camera::kRenderFlagSetTarget);
    }
    size_t Count(const char* call) const { return size_t(std::count(device.calls.begin(), device.calls.end(), call)); }
    // Render surfaces made 16 x 16: the light buffer of no light.
    size_t SmallSurfaces() const
    {
        size_t count = 0;
        for (const std::string& call : device.CallsNamed("CreateColorRenderSurfacePlatform"))
            count += call.find(", 16x16, ") != std::string::npos ? 1 : 0;
        return count;
    }
    GraphicsCapsRestorer caps;
};

TEST_F(PrePassLoop, BasePassesThenFinalPassesForPrePassObjectsAndTheOthersForwardAfterThem)
{
    SetBuiltinShader(GraphicsSettings::kLegacyDeferredLighting, ShaderOf(kLighting));
    Tolva::Material& surface = MaterialOf(ShaderOf(kPrePassSurface));
    Tolva::Material& forwardOnly = MaterialOf(ShaderOf(kForwardOnlyShader));
    BoxRenderer& nearForward = Drawn(Vector3f(0, 0, 3), {&forwardOnly});
    BoxRenderer& farSurface = Drawn(Vector3f(0, 0, 8), {&surface});
    MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
    Render();
    // The base pass, the final pass, then the forward object.
    EXPECT_EQ((std::vector<BoxRenderer*>{&farSurface, &farSurface, &nearForward}), DrawOrder());
    // The normals buffer cleared whole, the camera-sized light buffer cleared to no light (2^-0).
    EXPECT_EQ(1u, Count("Clear(7, 0 0 0 0, 1, 0)"));
    EXPECT_EQ(1u, Count("Clear(1, 1 1 1 1, 1, 0)"));
    EXPECT_EQ(0u, SmallSurfaces());
}

TEST_F(PrePassLoop, WithoutLightsOrWithoutTheLightingShaderTheFinalPassesReadASmallBufferOfNoLight)
{
    Tolva::Material& surface = MaterialOf(ShaderOf(kPrePassSurface));
    BoxRenderer& box = Drawn(Vector3f(0, 0, 5), {&surface});
    MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
    Render();       // no lighting shader
    EXPECT_EQ((std::vector<BoxRenderer*>{&box, &box}), DrawOrder());
    EXPECT_EQ(1u, SmallSurfaces());
    EXPECT_EQ(1u, Count("Clear(1, 1 1 1 1, 1, 0)"));
    EXPECT_EQ(1u, ConsoleLinesContaining("The graphics settings have no usable legacy deferred lighting shader; its lights are left out."));
}

TEST_F(PrePassLoop, WithTheLightingShaderButNoLightTheSmallBufferOfNoLightStandsIn)
{
    SetBuiltinShader(GraphicsSettings::kLegacyDeferredLighting, ShaderOf(kLighting));
    Tolva::Material& surface = MaterialOf(ShaderOf(kPrePassSurface));
    BoxRenderer& box = Drawn(Vector3f(0, 0, 5), {&surface});
    Render();
    EXPECT_EQ((std::vector<BoxRenderer*>{&box, &box}), DrawOrder());
    EXPECT_EQ(1u, SmallSurfaces());
    EXPECT_EQ(1u, Count("Clear(1, 1 1 1 1, 1, 0)"));
}
}
