/*
 * Runs the unified GL device against real offscreen contexts and checks what reaches GL. Tests
 * make a device at a chosen context level, drive it through its public calls, and look at the
 * result through back buffer pixels, direct GL queries or the device's own getters. Creating a
 * device changes process-wide capability tables, so the fixture saves them beforehand and restores
 * them once the device is gone. Tests that change other global state, such as SDL's video driver,
 * the command line or the plug-in handler, put it back themselves.
 */
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"

#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PluginDeviceEvents.h"
#include "Runtime/GfxDevice/opengl/BufferGLES.h"
#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Logging/LogCapture.h"

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Owns at most one device at a time through m_Device. A test that needs a second one deletes the
// first and clears the pointer itself.
class GfxDeviceGLESTest : public OffscreenGLTest
{
protected:
    // The device is deleted while the base fixture's set-up is still in place, since its
    // destructor may need GL. The capability tables are restored after that, so the device sees
    // its own values to the end.
    void TearDown() override
    {
        delete m_Device;
        m_Device = nullptr;
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedCapsGLES;
        OffscreenGLTest::TearDown();
    }
    // Overwrites m_Device without deleting what it held, so an earlier device must be gone before
    // the next call.
    GfxDeviceGLES& Make(int level)
    {
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(level));
        EXPECT_NE(m_Device, nullptr);
        return *m_Device;
    }
    // The back buffer's pixel at (x, y) as RGBA bytes.
    std::vector<uint8_t> Pixel(int x, int y)
    {
        std::vector<uint8_t> rgba(4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(x, y, 1, 1, rgba.data()));
        return rgba;
    }

    GfxDeviceGLES* m_Device = nullptr;
    // These initialisers run when the fixture is constructed, before a test body can make a
    // device, so they hold the values from before it.
    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
    GraphicsCapsGLES m_SavedCapsGLES = GetGraphicsCapsGLES();
};
}

TEST_F(GfxDeviceGLESTest, TheRendererKindFollowsTheLevelTheContextReached)
{
    struct Case { int level; GfxDeviceRenderer renderer; int major, minor; };
    // Levels 13 and 7 both expect version 4.5, while GetContextLevel must still return the level
    // asked for: the level and the version reached are separate things.
    const Case cases[] = { { 13, kGfxRendererOpenGLCore, 4, 5 }, { 7, kGfxRendererOpenGLCore, 4, 5 },
                           { 2, kGfxRendererOpenGLES3x, 3, 2 }, { 1, kGfxRendererOpenGLES20, 2, 0 } };
    for (const Case& c : cases)
    {
        GfxDeviceGLES& device = Make(c.level);
        EXPECT_EQ(device.GetRenderer(), c.renderer) << c.level;
        EXPECT_EQ(device.GetContextLevel(), c.level);
        EXPECT_EQ(GetGraphicsCapsGLES().majorVersion, c.major) << c.level;
        EXPECT_EQ(GetGraphicsCapsGLES().minorVersion, c.minor) << c.level;
        delete m_Device;
        // Cleared so that TearDown does not delete the same device twice. Deleting inside the loop
        // also lets the next line check that the context went with the device.
        m_Device = nullptr;
        EXPECT_FALSE(GLContextExists());
    }
}

TEST_F(GfxDeviceGLESTest, ADeviceWithoutAContextIsNotMade)
{
    // SDL's dummy driver has no GL: the master context cannot be made.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(13));
    EXPECT_EQ(m_Device, nullptr);
    EXPECT_FALSE(GLContextExists());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
}

TEST_F(GfxDeviceGLESTest, ClearsReachTheBackBufferByFlag)
{
    GfxDeviceGLES& device = Make(13);
    device.BeginFrame();
    device.SetViewport(RectInt(0, 0, 32, 32));
    const float red[4] = { 1.0f, 0.0f, 0.0f, 1.0f };
    const float green[4] = { 0.0f, 1.0f, 0.0f, 1.0f };
    device.Clear(kGfxClearAll, red, 1.0f, 0);
    EXPECT_EQ(Pixel(5, 5), (std::vector<uint8_t>{ 255, 0, 0, 255 }));
    // A depth-only clear leaves the colour.
    device.Clear(kGfxClearDepth, green, 0.5f, 0);
    // The depth clear was handed green, so a clear that ignored its flags would show up here as 0,
    // 255, 0.
    EXPECT_EQ(Pixel(5, 5), (std::vector<uint8_t>{ 255, 0, 0, 255 }));
    // A state that writes no colour does not stop a colour clear; a scissor limits it.
    GfxBlendState noColor;
    noColor.renderTargetWriteMask = 0;
    device.SetBlendState(device.CreateBlendState(noColor));
    // The rectangle covers pixels 0 to 7 on both axes, so (5, 5) turns green while (20, 20) keeps
    // the earlier red.
    device.SetScissorRect(RectInt(0, 0, 8, 8));
    device.Clear(kGfxClearColor, green, 1.0f, 0);
    device.DisableScissor();
    EXPECT_EQ(Pixel(5, 5), (std::vector<uint8_t>{ 0, 255, 0, 255 }));
    EXPECT_EQ(Pixel(20, 20), (std::vector<uint8_t>{ 255, 0, 0, 255 }));
    device.EndFrame();
}

TEST_F(GfxDeviceGLESTest, AStencilClearWritesEvenAfterAStateWithoutStencilWrites)
{
    GfxDeviceGLES& device = Make(13);
    device.BeginFrame();
    GfxStencilState noWrites;
    noWrites.stencilEnable = true;
    // GL applies the stencil write mask to clears as well. With the mask left at 0, the clear
    // below would change nothing, so the device has to open it first.
    noWrites.writeMask = 0;
    device.SetStencilState(device.CreateStencilState(noWrites), 1);
    const float black[4] = {};
    device.Clear(kGfxClearStencil, black, 1.0f, 7);
    GLubyte stencil = 0;
    // Read directly from GL, because CaptureScreenshot returns colour alone.
    device.GetApi().gl.glReadPixels(3, 3, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    EXPECT_EQ(stencil, 7);
}

TEST_F(GfxDeviceGLESTest, BufferDataReachesGLThroughUpdatesAndWrites)
{
    GfxDeviceGLES& device = Make(13);
    VertexBuffer* buffer = device.CreateVertexBuffer();
    const uint8_t bytes[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    device.UpdateBuffer(buffer, kGfxBufferModeDynamic, 0, 8, bytes, 0);
    // The GL name is looked up on every call, so the check follows the buffer even if an update
    // gives it a new GL object.
    const auto contents = [&]
    {
        std::vector<uint8_t> read(8);
        const GLuint name = GetBufferGLES(*buffer).GetDataBuffer()->GetBuffer();
        device.GetApi().gl.glGetNamedBufferSubData(name, 0, 8, read.data());
        return read;
    };
    EXPECT_EQ(contents(), std::vector<uint8_t>(bytes, bytes + 8));

    // Maps four bytes from offset 4, so the first four must keep their values from the update.
    uint8_t* written = static_cast<uint8_t*>(device.BeginBufferWrite(buffer, 4, 4));
    ASSERT_NE(written, nullptr);
    for (int i = 0; i < 4; ++i)
        written[i] = static_cast<uint8_t>(40 + i);
    device.EndBufferWrite(buffer, 4);
    EXPECT_EQ(contents(), (std::vector<uint8_t>{ 1, 2, 3, 4, 40, 41, 42, 43 }));
    EXPECT_EQ(device.GetBufferCount(), 1);
    device.DeleteBuffer(buffer);
    EXPECT_EQ(device.GetBufferCount(), 0);
}

TEST_F(GfxDeviceGLESTest, BlendStatesSwitchTheDriversBlendingOnMesa)
{
    // Drawing needs programs, which this device does not make yet; blending is seen through
    // the GL state the device leaves.
    GfxDeviceGLES& device = Make(13);
    GfxBlendState alpha;
    alpha.srcBlend = 5;
    alpha.dstBlend = 10;
    device.SetBlendState(device.CreateBlendState(alpha));
    GLint enabled = 0, source = 0;
    device.GetApi().gl.glGetIntegerv(GL_BLEND, &enabled);
    device.GetApi().gl.glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    // A default state blends nothing, so setting it must switch GL_BLEND off again and not just
    // change the factors.
    device.SetBlendState(device.CreateBlendState(GfxBlendState()));
    device.GetApi().gl.glGetIntegerv(GL_BLEND, &enabled);
    EXPECT_EQ(enabled, 0);
}

TEST_F(GfxDeviceGLESTest, DeviceSelectionMakesTheUnifiedKindsAtTheSwitchesLevel)
{
    SetUnifiedGLGfxDeviceCreator(CreateGfxDeviceGLES);
    // Static storage keeps the argument strings valid even if they are referred to after this
    // scope ends.
    static const char* const kArguments[] = { "player", "-force-glcore41" };
    SetupArgv(2, kArguments);
    ParseGfxDeviceCommandLine();
    m_Device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLCore, false));
    ASSERT_NE(m_Device, nullptr);
    EXPECT_EQ(m_Device->GetRenderer(), kGfxRendererOpenGLCore);
    // The level comes from the -force-glcore41 switch, as the creation call names just the
    // renderer kind.
    EXPECT_EQ(m_Device->GetContextLevel(), 9);
    // Both the creator and the arguments are reset, so later tests do not inherit them. With no
    // creator set, the same request must give null.
    SetUnifiedGLGfxDeviceCreator(nullptr);
    static const char* const kNone[] = { "player" };
    SetupArgv(1, kNone);
    ParseGfxDeviceCommandLine();
    EXPECT_EQ(CreateRealGfxDevice(kGfxRendererOpenGLCore, false), nullptr);
}

TEST_F(GfxDeviceGLESTest, OneDeclarationIsKeptPerChannelLayout)
{
    GfxDeviceGLES& device = Make(13);
    VertexChannelsLayout layout = {};
    layout.channels[0] = { 0, 0, 0, 3 };
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    ASSERT_NE(declaration, nullptr);
    // The same pointer shows that the lookup goes by the layout's content.
    EXPECT_EQ(device.GetVertexDeclaration(layout), declaration);
    // One more channel makes a different layout. The new declaration must report this channel's
    // offset, 12.
    layout.channels[2] = { 0, 12, 2, 4 };
    VertexDeclaration* other = device.GetVertexDeclaration(layout);
    EXPECT_NE(other, declaration);
    EXPECT_EQ(static_cast<VertexDeclarationGLES*>(other)->GetLayout().channels[2].offset, 12);
}

TEST_F(GfxDeviceGLESTest, TimerQueriesMeasureFromThePreviousQueryOfTheFrame)
{
    GfxDeviceGLES& device = Make(13);
    ASSERT_TRUE(device.HasTimerQueries());
    GfxTimerQuery* outside = device.CreateTimerQuery();
    // Issued outside BeginTimerQueries and EndTimerQueries, the query has nothing to be measured
    // from and reports disjoint.
    outside->Issue();
    EXPECT_EQ(outside->GetElapsed(true), kTimerQueryDisjoint);

    GfxTimerQuery* first = device.CreateTimerQuery();
    GfxTimerQuery* second = device.CreateTimerQuery();
    EXPECT_EQ(first->GetElapsed(true), kTimerQueryDisjoint);     // never issued
    device.BeginTimerQueries();
    first->Issue();
    const float color[4] = { 0.2f, 0.4f, 0.6f, 1.0f };
    // Twenty clears put some work between the two queries. The times vary from run to run, so the
    // checks ask for no more than a value that is not negative.
    for (int i = 0; i < 20; ++i)
        device.Clear(kGfxClearAll, color, 1.0f, 0);
    second->Issue();
    device.EndTimerQueries();
    const int64_t firstElapsed = first->GetElapsed(true);
    const int64_t secondElapsed = second->GetElapsed(true);
    EXPECT_GE(firstElapsed, 0);
    EXPECT_GE(secondElapsed, 0);
    // Once fetched, the result is kept: asking again with false gives the same time.
    EXPECT_EQ(second->GetElapsed(false), secondElapsed);

    // Deleting a query leaves the one measured from it without a time.
    GfxTimerQuery* third = device.CreateTimerQuery();
    device.BeginTimerQueries();
    first->Issue();
    third->Issue();
    // The third query was issued right after the first and is measured from it, so its start is
    // lost before its time is read.
    device.DeleteTimerQuery(first);
    EXPECT_EQ(third->GetElapsed(true), kTimerQueryDisjoint);
    device.EndTimerQueries();
    // The first query is left out because it was deleted above.
    for (GfxTimerQuery* query : { outside, second, third })
        device.DeleteTimerQuery(query);
}

TEST_F(GfxDeviceGLESTest, TheDeviceIsValidSeenFromAThreadThatDoesNotOwnIt)
{
    GfxDeviceGLES& device = Make(13);
    SetRealGfxDevice(&device);
    EXPECT_TRUE(device.IsValidState());
    // A recording device asks from the main thread while its render thread holds the context.
    bool validElsewhere = false;
    std::thread asker([&] { validElsewhere = device.IsValidState(); });
    // The join comes before the result is read, so the two threads never touch validElsewhere at
    // once.
    asker.join();
    // The global pointer is cleared before TearDown deletes the device, or it would be left
    // dangling.
    SetRealGfxDevice(nullptr);
    EXPECT_TRUE(validElsewhere);
}

TEST_F(GfxDeviceGLESTest, AThreadTakingTheDeviceDrawsToTheWindowsContext)
{
    GfxDeviceGLES& device = Make(13);
    SDL_Window* window = SDL_CreateWindow("window", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    GLContext* context = SetupGLContextForWindow(window, 0);
    ASSERT_NE(context, nullptr);
    // A GL context can be current on one thread at a time, so this thread lets go before the other
    // acquires the device.
    device.ReleaseThreadOwnership();
    SDL_Window* currentThere = nullptr;
    std::thread owner([&] {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable(); // SDL keeps a thread's current context in storage it never frees
#endif
        device.AcquireThreadOwnership();
        // SDL tracks the current window per thread, so it has to be asked on the owning thread.
        currentThere = SDL_GL_GetCurrentWindow();
        device.ReleaseThreadOwnership();
    });
    owner.join();
    device.AcquireThreadOwnership();
    EXPECT_EQ(currentThere, window);
    // The main context goes before the window it was set up for.
    DestroyMainGLContext();
    SDL_DestroyWindow(window);
}

namespace
{
// Global because the handler is a plain function pointer and cannot capture a test's state.
std::vector<std::string> gPluginDeviceEvents;

// Records an event as "kind:event", for example "17:0". A device pointer that is not null adds "
// with object", so the expected strings below also show that plug-ins are handed null.
int RecordPluginDeviceEvent(void* device, int rendererKind, int eventType)
{
    gPluginDeviceEvents.push_back(std::to_string(rendererKind) + ":" + std::to_string(eventType) + (device == nullptr ? "" : " with object"));
    return 0;
}
}

// Plug-ins hear of the device once it draws, as the core kind whatever the context's level, and
// of its destruction; a device that could not be made tells them nothing.
TEST_F(GfxDeviceGLESTest, PlugInsHearOfTheDeviceWhenItIsMadeAndDestroyed)
{
    SetPluginDeviceEventHandler(&RecordPluginDeviceEvent);
    struct Case { int level; std::string kind; };
    for (const Case& c : { Case{13, "17"}, Case{2, "17"} })
    {
        gPluginDeviceEvents.clear();
        Make(c.level);
        // Event 0 has to arrive during creation and event 1 during destruction, once each and in
        // that order.
        EXPECT_EQ(std::vector<std::string>{c.kind + ":0"}, gPluginDeviceEvents) << c.level;
        delete m_Device;
        m_Device = nullptr;
        EXPECT_EQ((std::vector<std::string>{c.kind + ":0", c.kind + ":1"}), gPluginDeviceEvents) << c.level;
    }
    // Emptied before the failing creation, so that an event sent for a device that was never made
    // would show in the last check.
    gPluginDeviceEvents.clear();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_EQ(nullptr, CreateGfxDeviceGLES(13));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SetPluginDeviceEventHandler(nullptr);
    EXPECT_EQ(std::vector<std::string>{}, gPluginDeviceEvents);
}
