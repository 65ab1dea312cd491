/*
 * Checks the camera's HDR, own-texture, screen-compositing and sample-count decisions against
 * tables of device capabilities, quality samples and camera settings. The fixture puts a
 * QualitySettings object into the manager context and switches on render textures and both
 * deferred loops. Four of the five tests walk a table: a row writes its capabilities and, where
 * they matter, its samples, then makes a camera, sets it up and compares its answer. Capabilities
 * and quality settings are shared state, so a row has to write what its decision reads or it would
 * see what the row before it left.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class CameraRenderDecisionsTest : public CameraTest
{
protected:
    GraphicsCapsRestorer restoreCaps;
    QualitySettings* quality = nullptr;

    static void SetUpTestSuite()
    {
        CameraTest::SetUpTestSuite();
        QualitySettings::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        CameraTest::SetUp();
        quality = Produce<QualitySettings>();
        quality->Reset();
        // The decisions under test read their samples through this context slot, so the object has
        // to be in place before a camera is asked.
        SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = caps.prePassLoopSupported = caps.deferredLoopSupported = true;
    }
    void TearDown() override
    {
        // The slot is emptied before the object is destroyed, so the context never points at a
        // dead manager.
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        DestroySingleObject(quality);
        CameraTest::TearDown();
    }
    // The quality level's samples without the screen renewal a setter asks for.
    void SetQualitySamples(int samples)
    {
        // Writes the count into each level, so the result does not depend on which one is current;
        // the last level ends up as the current one.
        for (int level = 0; level < quality->GetLevelCount(); ++level)
        {
            quality->SetCurrentIndex(level, false);
            quality->SetAntiAliasing(samples);
        }
    }
};

const std::string kAntiAliasingWarning = "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported.";
const std::string kFormatWarning = "HDR RenderTexture format is not supported on this platform.";
const std::string kMixedWarning = "HDR in combination with Deferred Shading Rendering Path requires mixed bit depth MRTs";

TEST_F(CameraRenderDecisionsTest, HDRNeedsTheFormatNoForwardAntiAliasingAndMixedTargetsForDeferredShading)
{
    // The warnings are message beginnings in the order GetHDRWarnings adds them: the last row, 8
    // samples on the forward path without the HDR format, expects antialiasing first and format
    // second.
    struct Case { bool hdr; int samples; int path; bool format, mixed; bool expected; std::vector<std::string> warnings; };
    const Case cases[] = {
        {true, 0, Camera::kRenderPathForward, true, true, true, {}},
        {false, 0, Camera::kRenderPathForward, true, true, false, {}},
        {true, 2, Camera::kRenderPathForward, true, true, false, {kAntiAliasingWarning}},
        {true, 4, Camera::kRenderPathPrePass, true, false, true, {}},
        {true, 4, Camera::kRenderPathDeferred, true, true, true, {}},
        {true, 0, Camera::kRenderPathDeferred, true, false, false, {kMixedWarning}},
        {true, 0, Camera::kRenderPathForward, false, true, false, {kFormatWarning}},
        {true, 8, Camera::kRenderPathForward, false, true, false, {kAntiAliasingWarning, kFormatWarning}},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        // Only the entry of the device's default HDR format is written, as that is the one the
        // camera looks up.
        caps.supportsRenderTextureFormat[device.GetDefaultHDRRTFormat()] = c.format;
        caps.hasMixedBitDepthMRT = c.mixed;
        SetQualitySamples(c.samples);
        Camera& camera = MakeCamera();
        camera.SetHDR(c.hdr);
        camera.SetRenderingPath(c.path);
        const std::string label = std::to_string(c.samples) + " samples, path " + std::to_string(c.path);
        EXPECT_EQ(c.expected, camera.CalculateUsingHDR()) << label;
        const std::vector<const char*> warnings = camera.GetHDRWarnings();
        // Ends the test on a count mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(c.warnings.size(), warnings.size()) << label;
        // A find result of 0 means that the message starts with the expected text; the rest of its
        // wording is left open.
        for (size_t i = 0; i < warnings.size(); ++i)
            EXPECT_EQ(0u, std::string(warnings[i]).find(c.warnings[i])) << label << ": " << warnings[i];
    }
}

TEST_F(CameraRenderDecisionsTest, AnOrthographicDeferredCameraDecidesAsAForwardOne)
{
    GetGraphicsCaps().supportsRenderTextureFormat[device.GetDefaultHDRRTFormat()] = true;
    GetGraphicsCaps().hasMixedBitDepthMRT = true;
    SetQualitySamples(2);
    Camera& camera = MakeCamera();
    camera.SetHDR(true);
    camera.SetRenderingPath(Camera::kRenderPathDeferred);
    EXPECT_TRUE(camera.CalculateUsingHDR());
    // Nothing else changes here: with 2 samples the deferred path allows HDR, while the
    // orthographic camera is judged as a forward one and refused for its antialiasing.
    camera.SetOrthographic(true);
    EXPECT_FALSE(camera.CalculateUsingHDR());
    ASSERT_EQ(1u, camera.GetHDRWarnings().size());
    EXPECT_EQ(0u, std::string(camera.GetHDRWarnings()[0]).find(kAntiAliasingWarning));
}

TEST_F(CameraRenderDecisionsTest, TheFilterTextureTakesTheTargetsSamplesOnlyOnTheForwardPathWithMultisampledTextures)
{
    // The texture has 4 samples, so an expected 4 shows the target's count being taken over, and
    // each 1 shows a reason against it: no multisampling, a deferred path, no target.
    struct Case { bool target, multisample; int path; int expected; };
    const Case cases[] = {
        {true, true, Camera::kRenderPathForward, 4},
        {true, false, Camera::kRenderPathForward, 1},
        {true, true, Camera::kRenderPathDeferred, 1},
        {false, true, Camera::kRenderPathForward, 1},
    };
    RenderTexture* texture = Produce<RenderTexture>();
    texture->SetWidth(64);
    texture->SetHeight(64);
    texture->SetAntiAliasing(4);
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasMultiSample = c.multisample;
        Camera& camera = MakeCamera();
        camera.SetRenderingPath(c.path);
        camera.SetTargetTexture(c.target ? texture : nullptr);
        EXPECT_EQ(c.expected, camera.CalculateAntiAliasingForRT()) << c.target << c.multisample << c.path;
        // Lets go of the shared texture before it is destroyed after the loop.
        camera.SetTargetTexture(nullptr);
    }
    DestroySingleObject(texture);
}

// Does nothing, because the test only needs a filter to be present in the list.
void NoFilter(Object*, RenderTexture*, RenderTexture*) {}

TEST_F(CameraRenderDecisionsTest, DeferredCamerasAndAfterOpaqueFiltersWithoutMultisamplingNeedATextureOfTheirOwn)
{
    // Both filter columns add the same function; the last ImageFilter field decides whether it
    // shows up in GetAfterOpaque.
    struct Case { int path; bool multisample; int samples; bool afterOpaque, regular; bool expected; };
    const Case cases[] = {
        {Camera::kRenderPathDeferred, true, 4, false, false, true},
        {Camera::kRenderPathPrePass, false, 0, false, false, true},
        {Camera::kRenderPathForward, true, 4, true, false, false},     // multisampling draws straight into the screen
        {Camera::kRenderPathForward, false, 4, true, false, true},     // no multisampled textures: the samples do not count
        {Camera::kRenderPathForward, true, 0, true, false, true},
        {Camera::kRenderPathForward, true, 0, false, true, false},     // regular filters alone do not need one
        {Camera::kRenderPathForward, false, 0, false, false, false},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasMultiSample = c.multisample;
        SetQualitySamples(c.samples);
        Camera& camera = MakeCamera();
        camera.SetRenderingPath(c.path);
        if (c.afterOpaque)
            camera.GetImageFilters().Add(ImageFilter{&camera, &NoFilter, false, true});
        if (c.regular)
            camera.GetImageFilters().Add(ImageFilter{&camera, &NoFilter, false, false});
        EXPECT_EQ(c.expected, camera.CalculateNeedsToRenderIntoRT()) << c.path << " " << c.multisample << " " << c.samples << " " << c.afterOpaque;
    }
}

TEST_F(CameraRenderDecisionsTest, ACameraDrawsStraightIntoTheScreenWithMultisamplingOrWhenEarlierCamerasShowThrough)
{
    // The first three rows have 4 samples and a depth-only clear, which alone would give true, so
    // each shows one thing that outranks them: a texture of its own, a target texture, an
    // offscreen buffer.
    struct Case { bool needsRT, target, offscreenBuffer, multisample; int samples; Camera::ClearMode clear; bool expected; };
    const Case cases[] = {
        {true, false, false, true, 4, Camera::kDepthOnly, false},
        {false, true, false, true, 4, Camera::kDepthOnly, false},
        {false, false, true, true, 4, Camera::kDepthOnly, false},
        {false, false, false, true, 4, Camera::kSolidColor, true},
        {false, false, false, false, 4, Camera::kSolidColor, false},
        {false, false, false, true, 0, Camera::kSkybox, false},
        {false, false, false, true, 0, Camera::kDepthOnly, true},
        {false, false, false, false, 0, Camera::kDontClear, true},
    };
    RenderTexture* texture = Produce<RenderTexture>();
    texture->SetWidth(64);
    texture->SetHeight(64);
    // Zero-initialized, so backBuffer is false and the surface counts as offscreen.
    RenderSurfaceBase color = {};
    color.width = color.height = 64;
    RenderSurfaceBase depth = {};
    depth.width = depth.height = 64;
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasMultiSample = c.multisample;
        SetQualitySamples(c.samples);
        Camera& camera = MakeCamera();
        camera.SetClearFlags(c.clear);
        if (c.target)
            camera.SetTargetTexture(texture);
        if (c.offscreenBuffer)
        {
            // The handles point at the local surfaces, which are declared outside the loop so that
            // they outlive their use by the camera.
            const RenderSurfaceHandle colors[] = {RenderSurfaceHandle(&color)};
            Texture* const textures[] = {nullptr};
            camera.SetTargetTextureBuffers(nullptr, 1, colors, RenderSurfaceHandle(&depth), textures);
        }
        EXPECT_EQ(c.expected, camera.GetUsesScreenForCompositing(c.needsRT))
            << c.needsRT << c.target << c.offscreenBuffer << c.multisample << " " << c.samples << " " << c.clear;
        camera.SetTargetTexture(nullptr);
    }
    DestroySingleObject(texture);
}
}
