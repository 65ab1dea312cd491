/*
 * Exercises the device's shared behaviour through test and null devices: state invalidation round
 * plugin code, matrix conversion, surface creation and destruction, size limits, texture
 * identifiers, the registered real device and resource reloading. The recording device logs its
 * calls as strings, so many tests compare that log to prove both what was called and in which
 * order. Some state is global, namely the real device, the reloaders and the capabilities, and the
 * tests that change it put it back.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The gaps 5, 7, 9 and 10 give an empty name, whereas negative kinds and those above 20 give the
// unknown text.
TEST(GfxDeviceTypeString, NamesEveryKindUpToTwenty)
{
    const struct { int kind; const char* name; } cases[] = {
        {0, "OpenGL"}, {1, "Direct3D 9"}, {2, "Direct3D 11"}, {3, "PS3"}, {4, "Null"}, {5, ""}, {6, "Xbox 360"},
        {7, ""}, {8, "OpenGL ES 2"}, {9, ""}, {10, ""}, {11, "OpenGL ES 3"}, {12, "PS Vita"}, {13, "PS4"},
        {14, "Xbox One"}, {15, "PSM"}, {16, "Metal"}, {17, "OpenGL Core"}, {18, "Direct3D 12"},
        {19, "Nintendo 3DS"}, {20, "Wii U"}, {21, "Unknown device type"}, {1000, "Unknown device type"},
        {-1, "Unknown device type"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(c.name), GetGfxDeviceTypeString(c.kind)) << "kind " << c.kind;
}

TEST(GfxDevice, InvalidateStateDropsTheBackfaceModeAndTheForcedCull)
{
    RecordingGfxDevice device;
    device.SetUserBackfaceMode(true);
    device.BeforePluginRender();
    EXPECT_FALSE(device.GetUserBackfaceMode());
    EXPECT_EQ(-1, device.GetForceCullMode());
    // Set again because the first invalidation cleared it; otherwise the check after
    // AfterPluginRender would pass without that call doing anything.
    device.SetUserBackfaceMode(true);
    device.AfterPluginRender();
    EXPECT_FALSE(device.GetUserBackfaceMode());
}

// The marker callback receives only an event number, so its log has to be reached through a
// global.
std::vector<std::string>* gMarkerLog = nullptr;
void LogMarker(int eventID)
{
    gMarkerLog->push_back("callback(" + std::to_string(eventID) + ")");
}

TEST(GfxDevice, APluginCallbackRunsBetweenTwoStateInvalidations)
{
    RecordingGfxDevice device;
    // The callback writes into the device's own call list, which puts its entry in sequence with
    // the device's calls.
    gMarkerLog = &device.calls;
    device.InsertCustomMarkerCallback(&LogMarker, 42);
    gMarkerLog = nullptr;
    EXPECT_EQ((std::vector<std::string>{"InvalidateState()", "callback(42)", "InvalidateState()"}), device.calls);
}

TEST(GfxDevice, TheTransformTypeSetsTheOddNegativeScaleFromBitTwo)
{
    RecordingGfxDevice device;
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(1, 2, 3));
    device.SetWorldMatrixAndType(moved, 4);
    // 2 | 8 = 10 lacks the bit of value 4, so the odd negative scale set by the previous call must
    // be switched off again.
    device.SetWorldMatrixAndType(moved, 2 | 8);
    EXPECT_EQ((std::vector<std::string>{"SetWorldMatrixAndType(4)", "SetWorldMatrix(1 2 3 1)", "SetOddNegativeScale(1)",
                                        "SetWorldMatrixAndType(10)", "SetWorldMatrix(1 2 3 1)", "SetOddNegativeScale(0)"}),
              device.calls);
}

TEST(GfxDevice, DeviceProjectionMapsDepthToZeroOneAndInvertsOnRequest)
{
    RecordingGfxDevice device;
    // A GL perspective projection (near 1, far 3, 90 degrees, square).
    const float gl[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};   // column-major
    Matrix4x4f m(gl);
    // With the first flag true the matrix stays as it is, even though inversion is requested; the
    // next call relies on that and starts from the same matrix.
    device.CalculateDeviceProjectionMatrix(m, true, true);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(gl[i], m.GetPtr()[i]);

    device.CalculateDeviceProjectionMatrix(m, false, true);
    // Row 1 negated; row 2 := (row 2 + row 3) / 2 = (0, 0, -1.5, -1.5).
    EXPECT_EQ(-1.0f, m.Get(1, 1));
    // In row terms the source has row 2 = (0, 0, -2, -3) and row 3 = (0, 0, -1, 0); half their sum
    // is what these checks expect.
    EXPECT_EQ(0.0f, m.Get(2, 0));
    EXPECT_EQ(-1.5f, m.Get(2, 2));
    EXPECT_EQ(-1.5f, m.Get(2, 3));
    EXPECT_EQ(-1.0f, m.Get(3, 2));     // row 3 unchanged
    // Near (z = -1, w = 1) lands on depth 0 and far (z = -3) on depth w.
    EXPECT_EQ(0.0f, m.Get(2, 2) * -1.0f + m.Get(2, 3));
    // At z = -3 the result is 4.5 - 1.5 = 3, and w = -z = 3, so the divide gives depth 1.
    EXPECT_EQ(3.0f, m.Get(2, 2) * -3.0f + m.Get(2, 3));
}

// A null device whose API surfaces cannot be made.
class FailingSurfaceDevice : public NullGfxDevice
{
public:
    // Only the platform step fails; the record is still allocated and filled in by the inherited
    // creation code.
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase*, int) override { return false; }
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, DepthBufferFormat) override { return false; }
};

TEST(GfxDevice, AFailedSurfaceComesBackMarked)
{
    FailingSurfaceDevice device;
    RenderSurfaceHandle color = device.CreateRenderColorSurface(3, 64, 32, 4, 1, kTexDim2D, 0, 0x10);
    ASSERT_TRUE(color.IsValid());
    // A failure does not give an empty handle. The caller's 0x10 is kept and the failure bit is
    // added, making 0x50, so callers must look at the flag.
    EXPECT_EQ(0x10u | RenderSurfaceBase::kFlagCreationFailed, color.object->flags);
    EXPECT_EQ(64, color.object->width);
    EXPECT_EQ(4, color.object->samples);
    EXPECT_TRUE(color.object->colorSurface);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(3, 64, 32, 1, kTexDim2D, kDepthFormat24, 0);
    EXPECT_EQ(uint32_t(RenderSurfaceBase::kFlagCreationFailed), depth.object->flags);
    EXPECT_EQ(1, depth.object->depth);
    EXPECT_FALSE(depth.object->colorSurface);
    // A failed surface still owns its record, so it is destroyed like any other.
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
}

TEST(GfxDevice, DestroyingKeepsABackBufferSurfaceAndItsHandle)
{
    RecordingGfxDevice device;
    RenderSurfaceHandle backBuffer = device.GetBackBufferColorSurface();
    device.DestroyRenderSurface(backBuffer);
    // The handle is taken by reference: for a back buffer it stays valid and the platform is not
    // called, while for an ordinary surface it is reset below.
    EXPECT_TRUE(backBuffer.IsValid());
    EXPECT_TRUE(device.CallsNamed("DestroyRenderSurfacePlatform").empty());

    RenderSurfaceHandle surface = device.CreateRenderColorSurface(9, 8, 8, 1, 1, kTexDim2D, 0, 0);
    device.DestroyRenderSurface(surface);
    EXPECT_FALSE(surface.IsValid());
    EXPECT_EQ((std::vector<std::string>{"DestroyRenderSurfacePlatform(9)"}), device.CallsNamed("DestroyRenderSurfacePlatform"));
    RenderSurfaceHandle none;
    // An empty handle must be accepted; getting past this call is the whole check.
    device.DestroyRenderSurface(none);
}

TEST(GfxDevice, RenderTargetSizesAreBoundedByTheCapabilities)
{
    // Declared before the device, so it is destroyed after it.
    GraphicsCapsRestorer restorer;
    RecordingGfxDevice device("gles20");
    // The limit is inclusive and holds for each side: 2048 passes, 2049 fails as a width and 4096
    // fails as a height.
    EXPECT_TRUE(device.IsRenderTargetSizeSupported(2048, 16, 0, 1));
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(2049, 16, 0, 1));
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(16, 4096, 0, 1));
}

TEST(GfxDevice, TextureIdentifiersAreUniqueAcrossThreadsAndNeverZero)
{
    RecordingGfxDevice device;
    std::vector<TextureID> made[4];
    std::vector<std::thread> threads;
    // Each thread appends to its own list, so only CreateTextureID is contended; the lists are
    // read after the joins.
    for (std::vector<TextureID>& list : made)
        threads.emplace_back([&device, &list] { for (int i = 0; i < 500; ++i) list.push_back(device.CreateTextureID()); });
    for (std::thread& thread : threads)
        thread.join();
    std::set<TextureID> all;
    for (const std::vector<TextureID>& list : made)
        all.insert(list.begin(), list.end());
    // Four threads times 500 gives 2000, and a duplicate would shrink the set. The set is ordered,
    // so a positive first element means they are all positive.
    EXPECT_EQ(2000u, all.size());
    EXPECT_GT(*all.begin(), 0);
    // Consecutive on one thread.
    const TextureID first = device.CreateTextureID();
    EXPECT_EQ(first + 1, device.CreateTextureID());
}

TEST(GfxDevice, EveryThreadIsTheDeviceThreadUntilARealDeviceIsRegistered)
{
    // Starts as the opposite of the expected answer, so the check fails if the thread never writes
    // it.
    bool onOtherThread = false;
    std::thread([&onOtherThread] { onOtherThread = IsRealGfxDeviceThread(); }).join();
    EXPECT_TRUE(onOtherThread);
    EXPECT_TRUE(IsRealGfxDeviceThread());

    GfxDevice* real = CreateNullGfxDevice();
    SetRealGfxDevice(real);
    EXPECT_EQ(real, &GetRealGfxDevice());
    EXPECT_TRUE(IsRealGfxDeviceThread());
    // The variable still holds true from the first thread, so false can only come from this one.
    std::thread([&onOtherThread] { onOtherThread = IsRealGfxDeviceThread(); }).join();
    EXPECT_FALSE(onOtherThread);
    // Removes the registration, which also returns later tests to the state where every thread
    // qualifies.
    DestroyRealGfxDevice();
    EXPECT_TRUE(IsRealGfxDeviceThread());
}
}

namespace
{
std::vector<std::string> gReloads;
class GfxDeviceReloadTest : public LogCapture
{
protected:
    void TearDown() override
    {
        // The reloaders are set globally and would otherwise stay in place for tests that run
        // afterwards.
        SetGfxResourceReloaders({ nullptr, nullptr });
        LogCapture::TearDown();
    }
};
}

// Textures first, then the shader message, then render textures; each only by its flag.
TEST_F(GfxDeviceReloadTest, ResourcesReloadByFlagInTheirOrder)
{
    SetGfxResourceReloaders({ [] { gReloads.push_back("textures"); }, [] { gReloads.push_back("render textures"); } });
    struct Case { uint32_t flags; std::vector<std::string> calls; size_t shaderMessages; };
    // Bit 4 reloads textures, bit 2 logs the shader message and bit 1 reloads render textures; 7
    // asks for all three.
    const Case cases[] = {
        { 7, { "textures", "render textures" }, 1 },
        { 4, { "textures" }, 0 },
        { 2, {}, 1 },
        { 1, { "render textures" }, 0 },
        { 0, {}, 0 },
    };
    GfxNullDevice device;
    size_t messages = 0;
    for (const Case& c : cases)
    {
        gReloads.clear();
        device.ReloadGfxResources(c.flags);
        EXPECT_EQ(gReloads, c.calls) << c.flags;
        // The captured errors are not cleared between cases as gReloads is, so the expected number
        // is a running total: 1, 1, 2, 2, 2.
        messages += c.shaderMessages;
        EXPECT_EQ(Errors(), std::vector<std::string>(messages, "Cannot reload shaders on this platform")) << c.flags;
    }
}
