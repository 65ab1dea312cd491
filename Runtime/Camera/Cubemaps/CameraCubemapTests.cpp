/*
 * Checks the cube face rotations, a camera's standalone renders, and the saving and restoring of
 * global depth textures around a nested render. The camera tests run against a recording device:
 * they clear its call list, render, and then look for Clear or SetViewport calls as evidence of
 * drawing. Textures made by a test are kept by the fixture and destroyed before the pooled render
 * textures and the base fixture go. Callbacks are global, so the tests that register them also
 * unregister them.
 */
#include "Runtime/Camera/Cubemaps/CameraCubemap.h"

#include "Runtime/Camera/SavedCameraRenderState.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// The rotations hold only 0, 1 and -1, so the products are exact and can be compared without a
// tolerance. For +Y, direction (0, 1, 0) picks the second column of the matrix, which is (0, 0,
// -1).
TEST(CubemapFaces, EachFaceLooksAlongItsAxis)
{
    // the camera looks down its -z axis: the face's rotation maps its world direction there
    const Vector3f looks[kCubemapFaceCount] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                               Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
    // and world up (down for the side faces, whose rows run upside down) to the camera's y axis
    const Vector3f ups[kCubemapFaceCount] = {Vector3f(0, -1, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1),
                                             Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(0, -1, 0)};
    for (int face = 0; face < kCubemapFaceCount; ++face)
    {
        const Matrix4x4f rotation = GetCubemapFaceRotation(face);
        EXPECT_EQ(Vector3f(0, 0, -1), rotation.MultiplyVector3(looks[face])) << face;
        EXPECT_EQ(Vector3f(0, 1, 0), rotation.MultiplyVector3(ups[face])) << face;
    }
}

// Adds the texture classes, a caps profile and object clean-up to the camera fixture.
class CameraCubemapTest : public CameraTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base suite goes first, and InitializeAllClasses comes only after the three texture
        // classes are registered.
        CameraTest::SetUpTestSuite();
        Texture2D::RegisterClassA();
        Cubemap::RegisterClassA();
        RenderTexture::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        CameraTest::SetUp();
        device.ApplyCapsProfile("glcore45");
    }
    void TearDown() override
    {
        // Order matters here: the test's textures go first, then the pool, and the base fixture
        // comes last.
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        // The faces render through a pooled temporary texture: it goes with the device.
        GetRenderBufferManager().Cleanup();
        CameraTest::TearDown();
    }
    // Records the object for TearDown and returns it with its own type, so creation and
    // registration fit in one expression.
    template<class T>
    T* Keep(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }
    Cubemap* MakeCubemap(TextureFormat format, bool readable)
    {
        Cubemap* cubemap = Keep(Produce<Cubemap>());
        cubemap->InitTexture(16, 16, format, 0);
        cubemap->SetIsReadable(readable);
        return cubemap;
    }

    // Constructed with the fixture, hence before SetUp applies the caps profile.
    GraphicsCapsRestorer m_Caps;
    std::vector<Object*> m_Objects;
};

TEST_F(CameraCubemapTest, TexturesItCannotRenderIntoAreRefusedBeforeAnyChange)
{
    Camera& camera = MakeCamera();
    // Differs from the 90 degrees used while rendering faces, so a camera changed before the
    // refusal would show.
    camera.SetFov(30.0f);
    RenderTexture* flat = Keep(Produce<RenderTexture>());
    flat->SetWidth(16);
    flat->SetHeight(16);
    Texture2D* texture = Keep(Produce<Texture2D>());
    texture->InitTexture(16, 16, kTexFormatARGB32, 0);
    // Each case is stopped by one particular check: readability, then format, then the render
    // texture's dimension, then the class. RGBA32 is refused although ARGB32 is accepted, because
    // the formats are compared exactly.
    struct { Texture* texture; const char* error; } const cases[] = {
        {MakeCubemap(kTexFormatARGB32, false), "Unable to render to cubemap, make sure it's marked as'Readable'"},
        {MakeCubemap(kTexFormatDXT1, true), "Unsupported cubemap format - needs to be ARGB32 or RGB24"},
        {MakeCubemap(kTexFormatRGBA32, true), "Unsupported cubemap format - needs to be ARGB32 or RGB24"},
        {flat, "Render texture must be a cubemap"},
        {texture, "A valid Cubemap texture or render texture must be provided"},
        {nullptr, "A valid Cubemap texture or render texture must be provided"},
    };
    for (const auto& c : cases)
    {
        device.calls.clear();
        EXPECT_FALSE(camera.StandaloneRenderToCubemap(c.texture, 63)) << c.error;
        EXPECT_EQ(1u, ConsoleLinesContaining(c.error)) << c.error;
        // Two of the messages are expected from two cases each, so without this the second of them
        // would count 2 lines instead of 1.
        s_Console.clear();
        EXPECT_TRUE(device.CallsNamed("Clear").empty()) << c.error;
        EXPECT_FLOAT_EQ(30.0f, camera.GetFov());
    }
}

TEST_F(CameraCubemapTest, AnEmptyMaskRendersNothingButLeavesTheViewImplicit)
{
    Camera& camera = MakeCamera(Vector3f(1, 2, 3));
    camera.SetRenderingPath(Camera::kRenderPathDeferred);
    const Matrix4x4f explicitView = Matrix4x4f::identity;
    // An explicit view is set first so that its replacement by the implicit one is visible after
    // the call.
    camera.SetWorldToCameraMatrix(explicitView);
    ASSERT_FALSE(camera.IsImplicitWorldToCameraMatrix());
    Cubemap* cubemap = MakeCubemap(kTexFormatRGB24, true);
    device.calls.clear();
    // No face is selected, yet the call succeeds, since it passes the checks and simply finds
    // nothing to draw. The path, field of view and target below show that the temporary values
    // were undone.
    EXPECT_TRUE(camera.StandaloneRenderToCubemap(cubemap, 0));
    EXPECT_TRUE(device.CallsNamed("Clear").empty());
    EXPECT_TRUE(camera.IsImplicitWorldToCameraMatrix());
    EXPECT_EQ(Camera::kRenderPathDeferred, camera.GetRenderingPath());
    EXPECT_FLOAT_EQ(60.0f, camera.GetFov());
    EXPECT_EQ(nullptr, camera.GetTargetTexture());
}

// The hooks are registered as plain functions, so they count into globals, which each test resets
// before use.
int gStandaloneHooks = 0;
int gCameraRenders = 0;
void CountStandalone(Camera&) { ++gStandaloneHooks; }
void CountRender(Camera*) { ++gCameraRenders; }

TEST_F(CameraCubemapTest, ADisabledCameraRendersOnDemandAndTheStateIsPutBack)
{
    Camera& camera = MakeCamera();
    camera.SetEnabled(false);
    // The upper right quarter. The rectangle expected below, (500, 250, 500, 250), corresponds to
    // a 1000 by 500 screen: half of each for the offset and half for the size.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    GlobalCallbacks::Get().beforeStandaloneCameraRender.Register(CountStandalone);
    GlobalCallbacks::Get().beforeCameraRender.Register(CountRender);
    gStandaloneHooks = gCameraRenders = 0;

    // the recording device reports the viewport (0, 0, 1, 1) whatever was set
    const auto lastViewport = [this]() {
        const std::vector<std::string> calls = device.CallsNamed("SetViewport");
        return calls.empty() ? std::string() : calls.back();
    };
    device.calls.clear();
    camera.StandaloneRender(Camera::kRenderFlagSetTarget);
    EXPECT_EQ(1, gStandaloneHooks);
    EXPECT_EQ(1, gCameraRenders) << "rendered although disabled";
    const std::vector<std::string> viewports = device.CallsNamed("SetViewport");
    // Asserted, not merely expected, because the next check reads two elements from the start of
    // the vector.
    ASSERT_LE(2u, viewports.size());
    EXPECT_EQ(std::vector<std::string>(2, "SetViewport(500, 250, 500, 250)"), std::vector<std::string>(viewports.begin(), viewports.begin() + 2))
        << "drawn into its viewport: the screen bound while it renders, then its rectangle set";
    // Together with the previous check this shows that the camera's rectangle is set by the first
    // two calls and by no later one.
    EXPECT_EQ(2, std::count(viewports.begin(), viewports.end(), "SetViewport(500, 250, 500, 250)"));
    EXPECT_EQ("SetViewport(0, 0, 1, 1)", lastViewport()) << "then the saved one put back";

    device.calls.clear();
    camera.StandaloneRender(Camera::kRenderFlagSetTarget | Camera::kRenderFlagDontRestore);
    // The counter was not reset between the renders, so 2 means that this call added exactly one.
    EXPECT_EQ(2, gCameraRenders);
    // With the restore left out, the last viewport call is the camera's own, where the first
    // render ended with the saved one.
    EXPECT_EQ("SetViewport(500, 250, 500, 250)", lastViewport()) << "the camera's viewport stays";

    // The callback lists are shared by the whole process, so hooks left registered would also
    // count in later tests.
    GlobalCallbacks::Get().beforeStandaloneCameraRender.Unregister(CountStandalone);
    GlobalCallbacks::Get().beforeCameraRender.Unregister(CountRender);
}

TEST_F(CameraCubemapTest, ALostDeviceCullsButDrawsNothing)
{
    Camera& camera = MakeCamera();
    GlobalCallbacks::Get().beforeCameraRender.Register(CountRender);
    gCameraRenders = 0;
    device.SetDeviceLost(true);
    device.calls.clear();
    camera.StandaloneRender(Camera::kRenderFlagSetTarget);
    EXPECT_EQ(0, gCameraRenders);
    EXPECT_TRUE(device.CallsNamed("Clear").empty());
    // The target is one that would pass the texture checks and the mask asks for all faces, so the
    // refusal comes from the device.
    EXPECT_FALSE(camera.StandaloneRenderToCubemap(MakeCubemap(kTexFormatARGB32, true), 63));
    EXPECT_TRUE(device.CallsNamed("Clear").empty());
    EXPECT_FALSE(device.IsInsideFrame()) << "the frames it began are ended";
    // Cleared before TearDown, so the clean-up runs with a working device.
    device.SetDeviceLost(false);
    GlobalCallbacks::Get().beforeCameraRender.Unregister(CountRender);
}

// What a nested camera render leaves in the global depth textures, and what the saved state puts
// back: a saved texture with its texel size, or none where there was none.
struct SavedDepthTextureCase
{
    const char* name;
    int savedTexture;           // 0: the context has no such property when saved
    int textureAfterRestore;
    Vector4f texelSizeAfterRestore;
};

// Takes the camera fixture for its set-up and the case from the parameter, so one test body serves
// both depth textures.
class SavedDepthTextureTest : public CameraTest, public testing::WithParamInterface<SavedDepthTextureCase>
{
};

TEST_P(SavedDepthTextureTest, RestorePutsTheSavedTextureBack)
{
    const SavedDepthTextureCase& param = GetParam();
    ShaderPassContext context;
    const int nameID = GetFastPropertyNameID(param.name);
    // A case with texture 0 leaves the property unset, so Save meets a context that lacks it.
    if (param.savedTexture != 0)
        context.properties.SetTextureByID(nameID, param.savedTexture, 64, 32, 1.0f / 64, 1.0f / 32);
    SavedCameraRenderState state;
    state.Save(context);
    // the nested render's own texture, of another size
    context.properties.SetTextureByID(nameID, 91, 16, 16, 1.0f / 16, 1.0f / 16);
    state.Restore(context);

    const int offset = context.properties.FindPropertyOffset(nameID, ShaderPropertySheet::kKindTexture);
    // The property must exist after Restore in both kinds of case: where nothing was saved it
    // holds texture 0 and is not removed.
    ASSERT_GE(offset, 0);
    ShaderTextureProperty value;
    // The sheet stores values as raw bytes at an offset, and copying them out avoids relying on
    // their alignment or type.
    std::memcpy(&value, context.properties.GetValueData() + offset, sizeof(value));
    EXPECT_EQ(param.textureAfterRestore, value.texture);
    Vector4f texelSize;
    // The texel size is a vector of its own, named after the texture. A 64 by 32 texture gives
    // (1/64, 1/32, 64, 32), and a texture that was absent gives all ones.
    ASSERT_TRUE(context.properties.GetVector(GetFastPropertyNameID((std::string(param.name) + "_TexelSize").c_str()), texelSize));
    EXPECT_EQ(param.texelSizeAfterRestore, texelSize);
}

// Both depth textures are tried with a saved value and without one. The ids 42 and 43 differ from
// the nested render's 91, so a value left over from it cannot pass.
INSTANTIATE_TEST_SUITE_P(
    Globals, SavedDepthTextureTest,
    testing::Values(SavedDepthTextureCase{"_CameraDepthTexture", 42, 42, Vector4f(1.0f / 64, 1.0f / 32, 64, 32)},
                    SavedDepthTextureCase{"_CameraDepthNormalsTexture", 43, 43, Vector4f(1.0f / 64, 1.0f / 32, 64, 32)},
                    SavedDepthTextureCase{"_CameraDepthTexture", 0, 0, Vector4f(1, 1, 1, 1)},
                    SavedDepthTextureCase{"_CameraDepthNormalsTexture", 0, 0, Vector4f(1, 1, 1, 1)}));
}
