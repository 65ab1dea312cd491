/*
 * Drives the process-wide context through creation, present, loss and reset on a software Direct3D
 * 9 runtime whose behaviour comes from a machine profile. A test picks the machine, makes the
 * runtime object, opens the device, and then checks what reached the device: its record of calls,
 * the lines printed, and pixels read back from the swap chain. Because the context outlives a
 * test, teardown has to release it and clear the command line before the next one starts.
 */
#include "Runtime/GfxDevice/d3d/D3D9Context.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d/TestFixtures/D3D9RuntimeTest.h"
#include "Runtime/Utilities/CommandLine.h"

#include <cstring>

namespace
{
class D3D9ContextTest : public D3D9RuntimeTest
{
protected:
    // CleanupD3D works in whatever state a test stopped, even with no device made, and runs before
    // the base fixture takes down its own part. Clearing the arguments keeps an adapter choice
    // from reaching the next test.
    void TearDown() override
    {
        CleanupD3D();
        SetupArgv(0, nullptr);
        D3D9RuntimeTest::TearDown();
    }
    // The machine is set up before InitializeD3D, which looks for its adapter there. A failed
    // ASSERT returns from this helper only, not from the calling test.
    void Start(const char* profile)
    {
        UseMachine(profile);
        ASSERT_TRUE(InitializeD3D(D3DDEVTYPE_HAL));
    }
    // The device is windowed with vsync 0, so tests vary just the sizes and the sample count. A
    // second call in the same test resets the device instead of creating it.
    bool Open(int width, int height, int renderWidth, int renderHeight, int antiAliasing = 0)
    {
        return InitializeOrResetD3DDevice(nullptr, width, height, renderWidth, renderHeight, 0, false, 0, antiAliasing,
                                          m_Info);
    }
    // The first pixel of the swap chain's back buffer, read back.
    uint32_t BackBufferPixel(UINT x, UINT y)
    {
        // Reads the pixel at x, y from the swap chain itself, not from the main colour surface, so
        // in offscreen mode it shows what the present's stretch delivered.
        IDirect3DDevice9* device = GetD3DDevice();
        IDirect3DSurface9* back = nullptr;
        EXPECT_EQ(D3D_OK, device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
        D3DSURFACE_DESC desc;
        back->GetDesc(&desc);
        IDirect3DSurface9* copy = nullptr;
        // GetRenderTargetData needs a system-memory target of the same size and format, hence the
        // copy made from the back buffer's own description.
        EXPECT_EQ(D3D_OK, device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                              &copy, nullptr));
        EXPECT_EQ(D3D_OK, device->GetRenderTargetData(back, copy));
        D3DLOCKED_RECT locked;
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        uint32_t pixel;
        // Rows are Pitch bytes apart, which may exceed width * 4; the 4 assumes a 32-bit back
        // buffer.
        std::memcpy(&pixel, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        copy->UnlockRect();
        copy->Release();
        // GetBackBuffer added a reference. A back buffer still referenced would make a later
        // device reset fail.
        back->Release();
        return pixel;
    }
    // What the context's device saw.
    static const SoftwareD3D9DeviceRecord& Record() { return *GetSoftwareD3D9DeviceRecord(GetD3DDevice()); }

    D3D9BackBufferInfo m_Info;
};

TEST_F(D3D9ContextTest, ARenderSizeOffTheWindowRendersOffscreenAndStretchesAtPresent)
{
    // The window is 16x8. One pixel of difference in either dimension is enough to go offscreen,
    // and 8x4 covers both at once.
    const struct
    {
        int renderWidth, renderHeight;
        bool offscreen;
    } cases[] = {{16, 8, false}, {15, 8, true}, {16, 9, true}, {8, 4, true}};
    for (const auto& c : cases)
    {
        Start("default");
        ASSERT_TRUE(Open(16, 8, c.renderWidth, c.renderHeight));
        EXPECT_EQ(c.offscreen, IsD3DUsingOffscreenBackBuffer());
        IDirect3DSurface9* main = GetD3DMainColorSurface();
        ASSERT_NE(nullptr, main);
        D3DSURFACE_DESC desc;
        main->GetDesc(&desc);
        EXPECT_EQ(static_cast<UINT>(c.renderWidth), desc.Width);
        EXPECT_EQ(static_cast<UINT>(c.renderHeight), desc.Height);

        ASSERT_EQ(D3D_OK, GetD3DDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699u, 1.0f, 0));
        // Taken just before the present, so stretches made earlier do not count.
        const int stretches = Record().stretches;
        ASSERT_TRUE(PresentD3DFrame(0, 0, 16, 8));
        EXPECT_EQ(stretches + (c.offscreen ? 1 : 0), Record().stretches);
        // The last pixel of the 16x8 back buffer shows that the whole rectangle was filled: an 8x4
        // surface copied without stretching would end at 7, 3.
        EXPECT_EQ(0xFF336699u, BackBufferPixel(15, 7));
        CleanupD3D();
        // The next case starts a new machine, so the fixture's own runtime object is released
        // along with the context.
        SafeRelease(m_D3D);
    }
}

TEST_F(D3D9ContextTest, AntiAliasingOffscreenGoesOnTheOffscreenSurfaceAndResolvesAtPresent)
{
    // The caps steer how far the requested samples are reduced, so they are raised before Open. At
    // 12x6, 4 samples take 72 * (4 * 8 + 4) = 2592 bytes, far below the budget, and the request
    // stays at 4.
    GraphicsCaps saved = GetGraphicsCaps();
    GetGraphicsCaps().hasMultiSample = true;
    GetGraphicsCaps().videoMemoryMB = 1024.0f;
    Start("default");
    ASSERT_TRUE(Open(16, 8, 12, 6, 4));
    GetGraphicsCaps() = saved;
    // The swap chain stays single-sampled; the 4 samples belong to the offscreen surface alone.
    EXPECT_EQ(D3DMULTISAMPLE_NONE, GetD3DPresentParams().MultiSampleType);
    D3DSURFACE_DESC desc;
    GetD3DMainColorSurface()->GetDesc(&desc);
    EXPECT_EQ(4, static_cast<int>(desc.MultiSampleType));
    const int stretches = Record().stretches;
    ASSERT_TRUE(PresentD3DFrame(0, 0, 16, 8));
    EXPECT_EQ(stretches + 2, Record().stretches);   // resolve, then the stretch
}

TEST_F(D3D9ContextTest, AnAdapterPastTheCountFallsBackToTheFirst)
{
    // The arguments are in place before Start because the adapter is already settled by
    // InitializeD3D; no device is opened here.
    const char* argv[] = {"player", "-adapter", "3"};
    SetupArgv(3, argv);
    Start("default");
    EXPECT_EQ(0u, GetD3DAdapter());
}

TEST_F(D3D9ContextTest, APerfHudLastAdapterIsUsedAsAReferenceDevice)
{
    Start("perfhud");
    ASSERT_TRUE(Open(8, 8, 8, 8));
    // Start asked for a HAL device on the default adapter, yet the record shows adapter 1 and the
    // reference type, so the profile's last adapter overrides both.
    EXPECT_EQ(1u, Record().adapter);
    EXPECT_EQ(D3DDEVTYPE_REF, Record().deviceType);
    EXPECT_EQ(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE, Record().behaviorFlags);
}

TEST_F(D3D9ContextTest, ALostDeviceIsResetAndFramesGoOn)
{
    Start("lose-at-frame-3");
    ASSERT_TRUE(Open(8, 8, 8, 8));
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(PresentD3DFrame(0, 0, 8, 8));
    // The fourth present reaches the runtime and learns of the loss. The fifth is turned away
    // before the runtime, which is why the record stays at 4.
    EXPECT_FALSE(PresentD3DFrame(0, 0, 8, 8));
    EXPECT_TRUE(IsD3DDeviceLost());
    EXPECT_FALSE(PresentD3DFrame(0, 0, 8, 8));
    EXPECT_EQ(4, Record().presents);   // no present while lost

    ASSERT_TRUE(HandleD3DDeviceLost());
    EXPECT_FALSE(IsD3DDeviceLost());
    // The newline in the pattern separates this line from the "needs reset" one, where a colon
    // follows the name.
    EXPECT_EQ(1u, ConsoleLinesContaining("HandleD3DDeviceLost\n"));
    EXPECT_EQ(1u, ConsoleLinesContaining("  HandleD3DDeviceLost: needs reset, doing it\n"));
    EXPECT_EQ(1u, ConsoleLinesContaining("FullResetD3DDevice\n"));
    EXPECT_EQ(2u, ConsoleLinesContaining("ResetD3DDevice\n"));   // the full reset's line and the reset's own
    // The main surface is fetched again after the reset, then cleared and presented to show that
    // it is usable.
    ASSERT_NE(nullptr, GetD3DMainColorSurface());
    ASSERT_EQ(D3D_OK, GetD3DDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0));
    EXPECT_TRUE(PresentD3DFrame(0, 0, 8, 8));
    EXPECT_EQ(0xFF00FF00u, BackBufferPixel(3, 3));
}

TEST_F(D3D9ContextTest, AResetFailingAsLostKeepsTheDeviceLostUntilTheNextPoll)
{
    // Here the first present loses the device and the first reset fails, while the second
    // succeeds. The first poll therefore returns false and leaves the device lost, and the second
    // brings it back.
    SoftwareD3D9Machine machine;
    GetSoftwareD3D9MachineProfile("lose-at-frame-3", machine);
    machine.lossAtPresent = 0;
    machine.resetsFailing = 1;
    UseMachine(machine);
    ASSERT_TRUE(InitializeD3D(D3DDEVTYPE_HAL));
    ASSERT_TRUE(Open(8, 8, 8, 8));
    EXPECT_FALSE(PresentD3DFrame(0, 0, 8, 8));
    EXPECT_FALSE(HandleD3DDeviceLost());
    EXPECT_EQ(1u, ConsoleLinesContaining("set device to lost\n"));
    EXPECT_TRUE(IsD3DDeviceLost());
    EXPECT_TRUE(HandleD3DDeviceLost());
    EXPECT_TRUE(PresentD3DFrame(0, 0, 8, 8));
}

TEST_F(D3D9ContextTest, AResetInsideASceneReopensTheScene)
{
    Start("default");
    ASSERT_TRUE(Open(8, 8, 8, 8));
    ASSERT_TRUE(BeginD3DScene());
    ASSERT_TRUE(Open(10, 6, 10, 6));
    EXPECT_TRUE(IsD3DInsideScene());
    // The flag above is the context's own; a refused nested BeginScene confirms that the runtime
    // agrees.
    EXPECT_EQ(D3DERR_INVALIDCALL, GetD3DDevice()->BeginScene());   // the runtime's scene is open
    EndD3DScene();
    EXPECT_EQ(10u, GetD3DPresentParams().BackBufferWidth);
    EXPECT_EQ(1, Record().resets);
}

TEST_F(D3D9ContextTest, BadSizesAndAMissingRuntimeFailWithAnError)
{
    D3D9BackBufferInfo info;
    // No runtime object exists yet at this call, and the next one has a zero width. Each adds one
    // error, and neither leaves a device behind.
    EXPECT_FALSE(InitializeOrResetD3DDevice(nullptr, 8, 8, 8, 8, 0, false, 0, 0, info));
    Start("default");
    EXPECT_FALSE(Open(0, 8, 8, 8));
    EXPECT_EQ(2u, Errors().size());
    EXPECT_EQ(nullptr, GetD3DDevice());
}
}
