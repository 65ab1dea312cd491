// The splash screen drawn by the OpenGL core device on Mesa, with the built-in resources the
// data builder writes (its shaders and images), at fixed moments of its timeline: the logo's
// triangles still flying in, and the settled logo just before it fades out.

#include "Runtime/Misc/SplashScreen.h"

#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/GraphicsCapsChecks.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/GoldenCompare.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
const int kScreenWidth = 320;
const int kScreenHeight = 240;

double gNow = 0.0;
double FixedClock() { return gNow; }
// No step costs processor time: every step drawn is presented, whatever this machine's load.
double NoCpuTime() { return 0.0; }

class SplashScreenGLTest : public OffscreenGLTest
{
protected:
    static void SetUpTestSuite()
    {
        InitializeMemory();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        Tolva::GameObject::InitializeMessageIdentifiers();
        GetManagerContext().InitializeClassIDs();
        Object::CallInitializeClass();
        Tolva::GameObject::InitializeMessageHandlers();
    }

    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedCapsGLES = GetGraphicsCapsGLES();
        CreateAsyncReadManager();
        m_Persistent.reset(new PathNamePersistentManager(TOLVA_BUILT_DATA_FOLDER));
        m_Persistent->SetPathRemap(kBuiltinResourcesPath, TOLVA_BUILT_DATA_FOLDER "/Resources/tolva default resources");
        m_Device.reset(CreateGfxDeviceGLES(13));
        ASSERT_NE(nullptr, m_Device);
        TextureIdMap::Initialize();
        ReadContextVersionCaps(GetGraphicsCaps(), m_Device->GetRenderer());
        ComputeRenderLoopSupport(GetGraphicsCaps(), 4096);
        // The device draws into a window of the screen's size, as the player's does.
        m_Window = SDL_CreateWindow("splash", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        ASSERT_NE(nullptr, m_Window) << SDL_GetError();
        SetGfxDevice(m_Device.get());
        ASSERT_NE(nullptr, SetupGLContextForWindow(m_Window, 0));
        SizedScreen* screen = new SizedScreen();
        screen->width = kScreenWidth;
        screen->height = kScreenHeight;
        SetScreenManager(screen);
        Object::CallPostInitializeClass();
        GetBuiltinResources().Initialize();
        SetSplashScreenClock(&FixedClock);
        SetSplashScreenCpuClock(&NoCpuTime);
        gNow = 100.0;
        BeginSplashScreen();
    }
    void TearDown() override
    {
        SetSplashScreenClock(nullptr);
        SetSplashScreenCpuClock(nullptr);
        GetRenderBufferManager().Cleanup();
        GetBuiltinResources().DestroyAll();
        DestroyScreenManager();
        DestroyMainGLContext();
        SetGfxDevice(nullptr);
        m_Device.reset();
        TextureIdMap::Uninitialize();
        if (m_Window != nullptr)
            SDL_DestroyWindow(m_Window);
        m_Persistent.reset();
        DestroyAsyncReadManager();
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedCapsGLES;
        OffscreenGLTest::TearDown();
    }

    // The back buffer after the splash frame at t seconds into the splash, top row first.
    golden::Image FrameAt(double t)
    {
        gNow = 100.0 + t;
        DrawSplashScreen();
        std::vector<uint8_t> rgba(size_t(kScreenWidth) * kScreenHeight * 4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kScreenWidth, kScreenHeight, rgba.data()));
        return golden::FromBottomUp(rgba.data(), kScreenWidth, kScreenHeight);
    }

    std::unique_ptr<PathNamePersistentManager> m_Persistent;
    std::unique_ptr<GfxDevice> m_Device;
    SDL_Window* m_Window = nullptr;
    GraphicsCaps m_SavedCaps;
    GraphicsCapsGLES m_SavedCapsGLES;
};
}

// One case for the whole fixture: the shaders' shared state outlives a device, and a second
// device in the same process would meet the first one's programs.
TEST_F(SplashScreenGLTest, TheLogoFliesInAndSettlesAboveTheWordBeforeItFades)
{
    // The first half second's frame, for which the logo is made ready and cleared away again,
    // is the background colour alone.
    const golden::Image background = FrameAt(0.0);
    const uint8_t kBackground[3] = {34, 44, 55};
    size_t others = 0;
    for (size_t i = 0; i < background.rgba.size(); i += 4)
        others += background.rgba[i] != kBackground[0] || background.rgba[i + 1] != kBackground[1] || background.rgba[i + 2] != kBackground[2];
    EXPECT_EQ(0u, others) << "pixels not of the background colour at 0 s";

    struct Case { double t; const char* name; };
    const Case cases[] = { { 0.5, "SplashAtHalfASecond" }, { 3.8, "SplashSettled" } };
    for (const Case& c : cases)
    {
        const golden::Image frame = FrameAt(c.t);
        std::string message;
        EXPECT_TRUE(golden::CompareWithStored(frame, std::string(TOLVA_GOLDEN_DIR) + "/" + c.name + ".png", TOLVA_GOLDEN_OUTPUT_DIR,
                                              c.name, message))
            << message;
    }

    // The steps from 3.45 to 3.8 seconds are not drawn: they would present the picture of 3.4
    // seconds again. Drawn anyway, each is that picture, pixel for pixel.
    gNow = 100.0;
    BeginSplashScreen();
    const golden::Image still = FrameAt(3.4);
    for (double t : {3.45, 3.6, 3.8})
    {
        gNow = 100.0;
        BeginSplashScreen();
        EXPECT_TRUE(FrameAt(t).rgba == still.rgba) << t;
    }
    gNow = 100.0;
    BeginSplashScreen();
    EXPECT_FALSE(FrameAt(3.85).rgba == still.rgba) << "the fade's first step changes the picture";
}
