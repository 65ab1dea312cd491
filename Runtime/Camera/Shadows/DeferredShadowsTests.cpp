// Shadows on the deferred shading path: a shadowed light's map is drawn before the lights' target
// is bound, and its pass is applied with the map as "_ShadowMapTexture". On the light pre-pass
// path the map is fitted to the receivers among the base passes' objects.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/DeferredUtilities.h"
#include "Runtime/Camera/TestFixtures/DeferredTestSupport.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <gtest/gtest.h>

#include <string>

using namespace RenderLoopTests;

namespace
{
// Renders small scenes through a camera onto a recording device, then searches the recorded calls
// for the G-buffer binding and for the clear that marks a shadow map. A second sign is the
// "_ShadowMapTexture" property left in the default pass context after the render. Both records
// outlive a render, so they are emptied before the one under test: the fixture saves and clears
// the properties, and the tests clear the calls. Each path needs its own surface shader, and the
// casting ones carry a ShadowCaster pass so that their objects can be drawn into the map.
const char* const kCastingDeferredSurface =
    "Shader \"Tests/CastingDeferredSurface\" { SubShader {"
    " Pass { Tags { \"LightMode\" = \"Deferred\" } PROGRAMS }"
    " Pass { Tags { \"LightMode\" = \"ShadowCaster\" } PROGRAMS } } }";
const char* const kCastingPrePassSurface =
    "Shader \"Tests/CastingPrePassSurface\" { SubShader {"
    " Pass { Tags { \"LightMode\" = \"PrePassBase\" } PROGRAMS }"
    " Pass { Tags { \"LightMode\" = \"PrePassFinal\" } PROGRAMS }"
    " Pass { Tags { \"LightMode\" = \"ShadowCaster\" } PROGRAMS } } }";
const char* const kPrePassLighting = "Shader \"Hidden/Internal-PrePassLighting\" { SubShader { Pass { PROGRAMS } Pass { PROGRAMS } } }";
const char* const kShadowedShading = "Shader \"Hidden/Internal-DeferredShading\" { SubShader { Pass { PROGRAMS } Pass { PROGRAMS } } }";

// Adds to the deferred fixture what shadows need: quality settings in the manager context, the
// caps for both deferred paths, and shared shader properties that start empty.
class DeferredShadowsTest : public DeferredTest
{
protected:
    static void SetUpTestSuite()
    {
        DeferredTest::SetUpTestSuite();
        QualitySettings::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        DeferredTest::SetUp();
        // The profile comes first, since it sets the caps as a whole and would overwrite the three
        // flags switched on after it.
        device.ApplyCapsProfile("glcore45");
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.deferredLoopSupported = caps.prePassLoopSupported = caps.hasRenderToTexture = true;
        quality = RendererTests::ProduceObject<QualitySettings>();
        quality->Reset();
        SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
        // the shared globals, emptied for the test and put back after it
        savedGlobals.CopyFrom(GetDefaultPassContext().properties);
        GetDefaultPassContext().properties.Clear(false);
    }
    void TearDown() override
    {
        GetDefaultPassContext().properties.CopyFrom(savedGlobals);
        // The material built for deferred shading is handed to m_Assets, so it must be collected
        // before the base class tears down. The result is null when there is no such material.
        if (Tolva::Material* material = GetDeferredBuiltinMaterial(GraphicsSettings::kDeferredShading, 2, kDeferredShadingUnavailable))
            m_Assets.push_back(material);
        // The context lets go of the settings before they are destroyed.
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        DestroySingleObject(quality);
        GetRenderBufferManager().Cleanup();
        DeferredTest::TearDown();
    }
    // the index of the first recorded call that starts with prefix after from, or the call count
    size_t Find(const std::string& prefix, size_t from = 0) const
    {
        // The search includes the call at from itself. If from is already the call count the loop
        // does not run and the count comes back, so a search that starts from a failed one also
        // reports nothing found. rfind with position 0 tests only the start of the string.
        for (size_t i = from; i < device.calls.size(); ++i)
            if (device.calls[i].rfind(prefix, 0) == 0)
                return i;
        return device.calls.size();
    }

    QualitySettings* quality = nullptr;
    ShaderPropertySheet savedGlobals{kMemShader};
    GraphicsCapsRestorer caps;
};

TEST_F(DeferredShadowsTest, AShadowedSunDrawsItsMapAfterTheGBufferAndLightsWithIt)
{
    SetBuiltinShader(GraphicsSettings::kDeferredShading, ShaderOf(kShadowedShading));
    Tolva::Material& surface = MaterialOf(ShaderOf(kCastingDeferredSurface));
    Drawn(Vector3f(0, 0, 5), {&surface});
    Drawn(Vector3f(0, 2, 5), {&surface});
    // The rotation is 90 degrees about x, which turns the forward axis (0, 0, 1) to (0, -1, 0).
    // The sun shines straight down, so the box at height 2 lies between it and the box at height
    // 0.
    Light& sun = MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero,
                           Quaternionf(0.70710678f, 0.0f, 0.0f, 0.70710678f));
    sun.SetShadows(kShadowsHard);
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(Camera::kRenderPathDeferred);
    const int shadowMap = GetFastPropertyNameID("_ShadowMapTexture");
    // Calls made while the scene was built are dropped, so the searches below see this render
    // only.
    device.calls.clear();
    camera.Render(Camera::kRenderFlagSetTarget);
    const size_t gbuffer = Find("SetRenderTargets(4,");
    const size_t mapClear = Find("Clear(7, 1 1 1 1, 1, 0)", gbuffer);
    // Without this stop a failed search would give the call count as the starting point, and the
    // later messages would blame the map for a G-buffer that was never bound.
    ASSERT_LT(gbuffer, device.calls.size()) << "the G-buffer was bound";
    EXPECT_LT(mapClear, device.calls.size()) << "the map was cleared after the G-buffer was drawn";
    EXPECT_TRUE(GetDefaultPassContext().properties.HasProperty(shadowMap)) << "the light's pass had the map";
}

TEST_F(DeferredShadowsTest, ASunWithoutShadowsDrawsNoMap)
{
    // The surface can still cast here; the light alone differs by not asking for shadows, so the
    // absence of a map comes from the light and not from the shader.
    SetBuiltinShader(GraphicsSettings::kDeferredShading, ShaderOf(kShadowedShading));
    Tolva::Material& surface = MaterialOf(ShaderOf(kCastingDeferredSurface));
    Drawn(Vector3f(0, 0, 5), {&surface});
    MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero, Quaternionf(0.70710678f, 0.0f, 0.0f, 0.70710678f));
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(Camera::kRenderPathDeferred);
    device.calls.clear();
    camera.Render(Camera::kRenderFlagSetTarget);
    EXPECT_EQ(device.calls.size(), Find("Clear(7, 1 1 1 1, 1, 0)", Find("SetRenderTargets(4,")));
    EXPECT_FALSE(GetDefaultPassContext().properties.HasProperty(GetFastPropertyNameID("_ShadowMapTexture")));
}

TEST_F(DeferredShadowsTest, OnThePrePassASunDrawsItsMapForTheBasePassesReceiversNotForTransparentOnes)
{
    const char* const transparent =
        "Shader \"Tests/Transparent\" { SubShader { Tags { \"Queue\" = \"Transparent\" }"
        " Pass { Tags { \"LightMode\" = \"ForwardBase\" } PROGRAMS } } }";
    SetBuiltinShader(GraphicsSettings::kLegacyDeferredLighting, ShaderOf(kPrePassLighting));
    Tolva::Material& surface = MaterialOf(ShaderOf(kCastingPrePassSurface));
    Tolva::Material& glass = MaterialOf(ShaderOf(transparent));
    Light& sun = MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
    sun.SetShadows(kShadowsHard);
    struct Case { bool surfaceReceives; bool map; const char* what; };
    const Case cases[] = {
        {true, true, "the base-pass surface receives"},
        {false, false, "only the transparent object receives"},
    };
    // The cases share one fixture, so each builds its own objects and camera and disables them at
    // the end; otherwise the receiving box of the first case would still be in the second one's
    // scene.
    for (const Case& c : cases)
    {
        RendererTests::BoxRenderer& box = Drawn(Vector3f(0, 0, 5), {&surface});
        box.SetReceiveShadows(c.surfaceReceives);
        RendererTests::BoxRenderer& pane = Drawn(Vector3f(0, 1, 4), {&glass});
        Camera& camera = MakeCamera();
        camera.SetRenderingPath(Camera::kRenderPathPrePass);
        device.calls.clear();
        // The first case leaves the map property behind, and without this clear the second would
        // find it and fail.
        GetDefaultPassContext().properties.Clear(false);
        camera.Render(Camera::kRenderFlagSetTarget);
        EXPECT_EQ(c.map, Find("Clear(7, 1 1 1 1, 1, 0)") < device.calls.size()) << c.what;
        EXPECT_EQ(c.map, GetDefaultPassContext().properties.HasProperty(GetFastPropertyNameID("_ShadowMapTexture"))) << c.what;
        for (RendererTests::BoxRenderer* renderer : {&box, &pane})
            renderer->SetEnabled(false);
        camera.SetEnabled(false);
        GetRenderBufferManager().Cleanup();
    }
    // The fixture's TearDown collects only the deferred shading material, so the one for pre-pass
    // lighting is handed over here.
    if (Tolva::Material* material = GetDeferredBuiltinMaterial(GraphicsSettings::kLegacyDeferredLighting, 2, "its lights are left out"))
        m_Assets.push_back(material);
}
}
