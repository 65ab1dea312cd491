/*
 * Checks the grab passes against a recording device: how often the screen is copied, how large the
 * copy is, what a shader pass gets bound and when the textures go back to the pool. ScreenDevice
 * counts the copies, and GetTakenCount of the buffer manager tells how many pool textures are
 * held. The fixture installs the device, a screen and a camera world as process-wide state, so its
 * tear-down must undo all of it before the next test. Three tests also run the start-up registry,
 * because they reach the grabs through hooks and callbacks and not just by direct calls.
 */
#include "Runtime/Camera/GrabPassHooks.h"

#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/GrabPassAccess.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// A GL core recording device that numbers its grabs (1, 2, ...) and keeps, per texture, the
// number of the last grab into it.
class ScreenDevice : public RecordingGfxDevice
{
public:
    ScreenDevice() : RecordingGfxDevice("glcore45") {}
    // The base call comes first so that CallsNamed still finds the grab. A grab without a color
    // surface raises the count but leaves no entry in the map.
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override
    {
        RecordingGfxDevice::GrabIntoRenderTexture(color, depth, x, y, width, height);
        ++reads;
        if (color.object != nullptr)
            grabbed[color.object->textureID] = reads;
    }
    int reads = 0;
    std::map<TextureID, int> grabbed;
};

class GrabPassTest : public LogCapture
{
protected:
    static void SetUpTestSuite() { CameraWorld::RegisterClasses(); }

    // The base set-up runs first and its tear-down last. The screen and device are in place before
    // the camera world is built, so cameras made in a test find a size and a device.
    void SetUp() override
    {
        LogCapture::SetUp();
        InitializeFastPropertyNames();
        screen = new SizedScreen();
        SetScreenManager(screen);
        SetGfxDevice(&device);
        world.reset(new CameraWorld());
    }
    void TearDown() override
    {
        // Grabs outlive a test in shared state, so they go back before the pool is emptied, while
        // the device is still installed. The device is a member of the fixture and is detached
        // here, before it is destroyed.
        ReleaseGrabTextures();
        GetRenderBufferManager().Cleanup();
        world.reset();
        SetGfxDevice(nullptr);
        DestroyScreenManager();
        LogCapture::TearDown();
    }

    GraphicsCapsRestorer caps;
    ScreenDevice device;
    SizedScreen* screen = nullptr;
    std::unique_ptr<CameraWorld> world;
};

TEST_F(GrabPassTest, TheUnnamedGrabCopiesEveryTimeANamedOneOncePerCameraRender)
{
    Camera& camera = world->MakeCamera();
    const int bg = GetFastPropertyNameID("_GrabTestBGTex");
    const int other = GetFastPropertyNameID("_GrabTestOther");

    RenderTexture* first = GrabScreenForPass(&camera, -1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first->GetName()), "GrabPass Temp");
    EXPECT_EQ(first->GetWidth(), 1000);
    EXPECT_EQ(first->GetHeight(), 500);
    const std::string grab = "GrabIntoRenderTexture(" + std::to_string(first->GetTextureID()) + ", 0, 0, 1000, 500)";
    EXPECT_EQ(device.CallsNamed("GrabIntoRenderTexture"), std::vector<std::string>{grab}) << "the screen goes into the texture's own surface";

    // The pool may hand out the same texture again, so the test does not compare the two pointers.
    // The read count and the number of the last grab into the texture prove the second copy.
    RenderTexture* again = GrabScreenForPass(&camera, -1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(device.reads, 2);
    EXPECT_EQ(device.grabbed[again->GetTextureID()], 2);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 1) << "the earlier unnamed grab went back to the pool";

    RenderTexture* named = GrabScreenForPass(&camera, bg);
    ASSERT_NE(named, nullptr);
    EXPECT_NE(named, again);
    EXPECT_EQ(device.reads, 3);
    EXPECT_EQ(GrabScreenForPass(&camera, bg), named);
    EXPECT_EQ(device.reads, 3) << "a name grabbed in this camera render is not grabbed again";
    RenderTexture* otherGrab = GrabScreenForPass(&camera, other);
    EXPECT_NE(otherGrab, named);
    EXPECT_EQ(device.reads, 4);
    // Held now: one unnamed grab and two named ones. The four copies so far are two unnamed and
    // one for each name.
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 3);

    ReleaseGrabTextures();
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
    ASSERT_NE(GrabScreenForPass(&camera, bg), nullptr);
    EXPECT_EQ(device.reads, 5) << "after the release the name is grabbed afresh";
}

TEST_F(GrabPassTest, TheTextureTakesTheActiveTargetsSizeOrTheRoundedCameraRectangle)
{
    // Without an active target the camera rectangle is rounded to whole pixels: 640.6 by 480.4
    // gives 641 by 480, and 200.5 goes up to 201. In the third case the same camera rectangle
    // meets a 64 by 32 target, and the target's size wins.
    const struct { Rectf pixels; bool target; int width, height; const char* rectangle; } cases[] = {
        {Rectf(0, 0, 640.6f, 480.4f), false, 641, 480, "0, 0, 641, 480)"},
        {Rectf(100.2f, 49.6f, 300.0f, 200.5f), false, 300, 201, "100, 50, 300, 201)"},
        {Rectf(0, 0, 640.6f, 480.4f), true, 64, 32, "0, 0, 64, 32)"},
    };
    RenderTexture* target = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    target->Reset();
    target->SetWidth(64);
    target->SetHeight(32);
    target->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    for (const auto& c : cases)
    {
        Camera& camera = world->MakeCamera();
        camera.SetScreenViewportRect(c.pixels);
        RenderTexture::SetActive(c.target ? target : nullptr);
        // The calls of the previous case are dropped, since the check below expects exactly one
        // grab in the record.
        device.calls.clear();
        RenderTexture* grab = GrabScreenForPass(&camera, -1);
        ASSERT_NE(grab, nullptr) << c.width;
        EXPECT_EQ(grab->GetWidth(), c.width);
        EXPECT_EQ(grab->GetHeight(), c.height);
        // A camera rectangle larger than the target is cut to the texture.
        const std::string expected = "GrabIntoRenderTexture(" + std::to_string(grab->GetTextureID()) + ", " + c.rectangle;
        EXPECT_EQ(device.CallsNamed("GrabIntoRenderTexture"), std::vector<std::string>{expected}) << c.width;
    }
    // The target is taken out of use before it is destroyed, so that no later draw has a dead
    // texture as its active target.
    RenderTexture::SetActive(nullptr);
    DestroySingleObject(target);
}

TEST_F(GrabPassTest, GrabPassesBindTheGrabOfTheCurrentCameraUnderTheirTextureName)
{
    // Installed by the start-up registry, as the player installs it.
    ExecuteInitializations();
    const int grabTexture = GetFastPropertyNameID("_GrabTexture");
    const int bg = GetFastPropertyNameID("_GrabTestBGTex");
    ShaderPassContext context;
    // The current camera is process-wide state; it is put back after the grabs.
    Camera* saved = GetRenderManager().GetCurrentCamera();
    GetRenderManager().SetCurrentCamera(nullptr);
    EXPECT_FALSE(GrabScreenForGrabPass(-1, context));
    EXPECT_EQ(context.properties.FindPropertyOffset(grabTexture, ShaderPropertySheet::kKindTexture), -1);
    EXPECT_EQ(device.reads, 0) << "without a camera nothing is grabbed";

    Camera& camera = world->MakeCamera();
    GetRenderManager().SetCurrentCamera(&camera);
    ASSERT_TRUE(GrabScreenForGrabPass(-1, context));
    ASSERT_TRUE(GrabScreenForGrabPass(bg, context));
    // This call copies the screen once more, so its result need not be the texture bound above.
    // The named call returns the texture already grabbed, which is why just that one is compared
    // by ID below.
    const RenderTexture* unnamed = GrabScreenForPass(&camera, -1);
    const RenderTexture* named = GrabScreenForPass(&camera, bg);
    GetRenderManager().SetCurrentCamera(saved);
    ASSERT_NE(named, nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(named->GetSettings().m_FilterMode, 1) << "grabs are read bilinearly";

    const int bgOffset = context.properties.FindPropertyOffset(bg, ShaderPropertySheet::kKindTexture);
    ASSERT_GE(bgOffset, 0);
    ShaderTextureProperty bound;
    // The sheet hands out raw bytes at an offset, so the value is copied into a typed variable
    // instead of being read through a cast pointer.
    std::memcpy(&bound, context.properties.GetValueData() + bgOffset, sizeof(bound));
    EXPECT_EQ(bound.texture, named->GetTextureID());
    const int texelOffset = context.properties.FindVectorOffset(GetFastPropertyNameID("_GrabTestBGTex_TexelSize"));
    ASSERT_GE(texelOffset, 0);
    Vector4f texel;
    std::memcpy(&texel, context.properties.GetValueData() + texelOffset, sizeof(texel));
    // For a grab of 1000 by 500 the vector holds 0.001, 0.002, 1000 and 500. The sign of the
    // second value tells which way up the copy is, so its size alone is compared.
    EXPECT_FLOAT_EQ(texel.x, 1.0f / 1000.0f);
    EXPECT_FLOAT_EQ(std::fabs(texel.y), 1.0f / 500.0f);
    EXPECT_EQ(texel.z, 1000.0f);
    EXPECT_EQ(texel.w, 500.0f);
    EXPECT_GE(context.properties.FindPropertyOffset(grabTexture, ShaderPropertySheet::kKindTexture), 0);
}

// Grabs taken while a camera renders: the pool count seen inside the render, by a callback that
// grabs as a grab pass would.
int gTakenWhileRendering = -1;
// The callback receives nothing but the camera, so the name to grab and the count it saw travel
// through these globals.
int gGrabName = -1;

void GrabWhileRendering(Camera* camera)
{
    GrabScreenForPass(camera, gGrabName);
    GrabScreenForPass(camera, -1);
    gTakenWhileRendering = GetRenderBufferManager().GetTakenCount();
}

TEST_F(GrabPassTest, ACameraRenderReturnsItsGrabsToThePoolAtItsEnd)
{
    ExecuteInitializations();
    Camera& camera = world->MakeCamera();
    gGrabName = GetFastPropertyNameID("_GrabTestBGTex");
    GlobalCallbacks::Get().beforeCameraRender.Register(GrabWhileRendering);
    camera.Render(Camera::kRenderFlagStandalone);
    // Unregistered straight after the render, because the callback list is global and would call
    // this function in later tests too.
    GlobalCallbacks::Get().beforeCameraRender.Unregister(GrabWhileRendering);
    EXPECT_EQ(gTakenWhileRendering, 2) << "a named and the unnamed grab were held while the camera drew";
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0) << "both went back when the render ended";
    EXPECT_EQ(device.reads, 2);
    // The same name was grabbed inside the render, so a third copy shows that the end of the
    // render forgot it.
    GrabScreenForPass(&camera, gGrabName);
    EXPECT_EQ(device.reads, 3) << "the next render grabs the name afresh";
}

TEST_F(GrabPassTest, TheGrabsOfTheLastCameraGoBackWhenThePlayerQuits)
{
    ExecuteInitializations();
    Camera& camera = world->MakeCamera();
    ASSERT_NE(GrabScreenForPass(&camera, GetFastPropertyNameID("_GrabTestBGTex")), nullptr);
    ASSERT_NE(GrabScreenForPass(&camera, -1), nullptr);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 2);
    // No camera has rendered here, so the release at the end of a render has not run; the quit
    // callback alone brings the count from 2 to 0.
    GlobalCallbacks::Get().playerQuit.Invoke();
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
}
}
