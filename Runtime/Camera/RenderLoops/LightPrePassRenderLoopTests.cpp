// The light pre-pass loop as a camera on that path runs it on the recording device: base passes
// into the normals buffer, final passes after the lights, objects without a pre-pass sub-shader
// forward, and the small light buffer of no light when there is no light or no lighting shader;
// the depth the lights read: a copy of the normals buffer's, or on OpenGL ES 2.0 the base passes
// drawn again into a depth texture, with the forward casters added first for a depth texture.

#include "Runtime/Camera/RenderLoops/LightPrePassRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/DeferredUtilities.h"
#include "Runtime/Camera/TestFixtures/DeferredTestSupport.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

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
    Camera& Render(uint32_t depthTextureMode = 0)
    {
        Camera& camera = MakeCamera();
        camera.SetRenderingPath(Camera::kRenderPathPrePass);
        camera.SetDepthTextureMode(depthTextureMode);
        camera.Render(Camera::kRenderFlagSetTarget);
        return camera;
    }
    // The texture IDs of the depth surfaces made with a 24-bit depth and stencil buffer, in order.
    std::vector<int> DepthStencilSurfaceIDs() const
    {
        std::vector<int> ids;
        for (const std::string& call : device.CallsNamed("CreateDepthRenderSurfacePlatform"))
        {
            int id = 0, width = 0, height = 0, format = 0;
            if (std::sscanf(call.c_str(), "CreateDepthRenderSurfacePlatform(%d, %dx%d, %d)", &id, &width, &height, &format) == 4 &&
                format == 2)
                ids.push_back(id);
        }
        return ids;
    }
    int GlobalTextureID(const char* name)
    {
        return GetDefaultPassContext().properties.GetOrAddTexture(GetFastPropertyNameID(name)).texture;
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

TEST_F(PrePassLoop, TheLightsReadACopyOfTheLoopsDepthOrOnOpenGLES2TheBasePassesDrawnAgainIntoADepthTexture)
{
    SetBuiltinShader(GraphicsSettings::kLegacyDeferredLighting, ShaderOf(kLighting));
    Tolva::Material& surface = MaterialOf(ShaderOf(kPrePassSurface));
    Tolva::Material& forwardOnly = MaterialOf(ShaderOf(kForwardOnlyShader));
    MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
    struct Case { GfxDeviceRenderer renderer; size_t basePasses; size_t copies; const char* what; };
    const Case cases[] = {
        {kGfxRendererOpenGLCore, 1, 1, "OpenGL core: the depth copied"},
        {kGfxRendererOpenGLES20, 2, 0, "OpenGL ES 2.0: the base passes again, nothing copied"},
    };
    for (const Case& c : cases)
    {
        device.SetRenderer(c.renderer);
        device.calls.clear();
        Draws().clear();
        BoxRenderer& nearForward = Drawn(Vector3f(0, 0, 3), {&forwardOnly});
        BoxRenderer& farSurface = Drawn(Vector3f(0, 0, 8), {&surface});
        Camera& camera = Render(Camera::kDepthTextureDepth);
        std::vector<BoxRenderer*> expected(c.basePasses + 1, &farSurface);
        expected.push_back(&nearForward);
        EXPECT_EQ(expected, DrawOrder()) << c.what;
        EXPECT_EQ(c.copies, device.CallsNamed("ResolveDepthIntoTexture").size()) << c.what;
        // The normals buffer's depth, then the copy or the base-pass depth, made last, which the
        // lights and the camera's depth texture read; the base-pass depth cleared whole as the
        // normals buffer is.
        const std::vector<int> depths = DepthStencilSurfaceIDs();
        ASSERT_LE(2u, depths.size()) << c.what;
        EXPECT_NE(0, depths.back()) << c.what;
        EXPECT_EQ(depths.back(), GlobalTextureID("_CameraDepthTexture")) << c.what;
        EXPECT_EQ(depths.back(), GlobalTextureID("_LastCameraDepthTexture")) << c.what;
        EXPECT_EQ(c.basePasses, Count("Clear(7, 0 0 0 0, 1, 0)")) << c.what;
        for (BoxRenderer* box : {&nearForward, &farSurface})
            box->SetEnabled(false);
        camera.SetEnabled(false);
        GetRenderBufferManager().Cleanup();
    }
}

TEST_F(PrePassLoop, ForADepthTextureTheForwardCastersAreDrawnIntoTheDepthBeforeTheLights)
{
    SetBuiltinShader(GraphicsSettings::kLegacyDeferredLighting, ShaderOf(kLighting));
    Tolva::Material& surface = MaterialOf(ShaderOf(kPrePassSurface));
    Tolva::Material& caster = MaterialOf(ShaderOf(kForwardCasterShader));
    MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
    struct Case { GfxDeviceRenderer renderer; uint32_t mode; const char* what; };
    const Case cases[] = {
        {kGfxRendererOpenGLCore, Camera::kDepthTextureDepth, "OpenGL core, into the normals buffer's depth"},
        {kGfxRendererOpenGLES20, Camera::kDepthTextureDepth, "OpenGL ES 2.0, into the base-pass depth"},
        {kGfxRendererOpenGLCore, 0, "no depth texture, no shadowed main light: not drawn"},
    };
    for (const Case& c : cases)
    {
        device.SetRenderer(c.renderer);
        Draws().clear();
        BoxRenderer& forward = Drawn(Vector3f(0, 0, 3), {&caster});
        BoxRenderer& lit = Drawn(Vector3f(0, 0, 8), {&surface});
        Camera& camera = Render(c.mode);
        std::vector<BoxRenderer*> expected(c.renderer == kGfxRendererOpenGLES20 ? 2 : 1, &lit);
        if (c.mode != 0)
            expected.push_back(&forward);
        expected.push_back(&lit);           // the final pass, after the lights
        expected.push_back(&forward);
        EXPECT_EQ(expected, DrawOrder()) << c.what;
        for (BoxRenderer* box : {&forward, &lit})
            box->SetEnabled(false);
        camera.SetEnabled(false);
        GetRenderBufferManager().Cleanup();
    }
}
}
