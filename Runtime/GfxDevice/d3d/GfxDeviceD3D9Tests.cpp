/*
 * Runs D3D9GfxDevice against a software Direct3D 9 runtime and checks what reached it. The fixture
 * picks a machine profile, makes the device through CreateD3D9GfxDeviceImpl and afterwards puts
 * the shared settings back. Tests drive the public device interface, then compare the runtime's
 * call counters, its render states, captured pixels and logged errors. The counters keep running,
 * so tests that need a difference read them before and after the calls in question. A test must
 * call Make before it uses m_Gfx.
 */
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/d3d/BuffersD3D9.h"
#include "Runtime/GfxDevice/d3d/CreateD3D9GfxDevice.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"
#include "Runtime/GfxDevice/d3d/TestFixtures/D3D9RuntimeTest.h"

#include <algorithm>
#include <vector>

namespace
{
// A global, because SetPresentSleep takes a plain function that cannot carry a test's state. Each
// case sets it back to zero.
int gSleeps = 0;
void CountSleep(int)
{
    ++gSleeps;
}

// Counts how often the callback for releasing dynamic resources ran; tests clear it before they
// register CountDynamicRelease.
int gDynamicReleases = 0;
void CountDynamicRelease()
{
    ++gDynamicReleases;
}

// A Direct3D 9 device made by the player's maker on a machine of the runtime, windowed at 8 x 8
// unless the test asks for another size.
class D3D9GfxDeviceTest : public D3D9RuntimeTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up before the texture id map and, in TearDown, goes down after
        // it.
        D3D9RuntimeTest::SetUp();
        TextureIdMap::Initialize();
    }
    void TearDown() override
    {
        // The device goes first, while the texture id map still exists. Tests that delete it
        // themselves must set m_Gfx to null, or it would be deleted twice.
        if (m_Gfx != nullptr)
            TOLVA_DELETE(m_Gfx, kMemGfxDevice);
        TextureIdMap::Uninitialize();
        // The sleep function and the machine are process-wide settings, so both are put back for
        // the next test whatever this one chose.
        D3D9GfxDevice::SetPresentSleep(nullptr);
        SoftwareD3D9Machine machine;
        GetSoftwareD3D9MachineProfile("default", machine);
        SetSoftwareD3D9Machine(machine);
        D3D9RuntimeTest::TearDown();
    }
    // An ASSERT in here only leaves Make: the test is marked failed, but its body runs on.
    void Make(const char* profile = "default", int width = 8, int height = 8)
    {
        SoftwareD3D9Machine machine;
        ASSERT_TRUE(GetSoftwareD3D9MachineProfile(profile, machine));
        Make(machine, width, height);
    }
    void Make(const SoftwareD3D9Machine& machine, int width = 8, int height = 8)
    {
        SetSoftwareD3D9Machine(machine);
        // The cast relies on the maker returning a D3D9GfxDevice. The raw pointer belongs to the
        // fixture from here on.
        m_Gfx = static_cast<D3D9GfxDevice*>(CreateD3D9GfxDeviceImpl(false, nullptr, width, height));
        ASSERT_NE(nullptr, m_Gfx);
    }
    // Asks the runtime and not the engine's cached state, so it shows what was really sent.
    static DWORD State(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        GetD3DDevice()->GetRenderState(state, &value);
        return value;
    }
    // A reference to the live record: its counters move with each device call, so a value to
    // compare with must be copied first.
    static const SoftwareD3D9DeviceRecord& Rec() { return *GetSoftwareD3D9DeviceRecord(GetD3DDevice()); }
    // The whole back buffer as R, G, B, A rows, bottom row first.
    std::vector<uint8_t> Screenshot(int width, int height)
    {
        // Four bytes a pixel; an 8 x 8 capture takes 256 bytes.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
        EXPECT_TRUE(m_Gfx->CaptureScreenshot(0, 0, width, height, pixels.data()));
        return pixels;
    }
    // A position-only vertex buffer of count vertices through the device.
    VertexBuffer* MakeVertices(int count, GfxBufferMode mode = kGfxBufferModeImmutable)
    {
        VertexBuffer* buffer = m_Gfx->CreateVertexBuffer();
        const std::vector<float> data(static_cast<size_t>(count) * 3, 0.5f);
        // Three floats make 12 bytes a vertex, the stride that the tests pass in their stream
        // sources.
        m_Gfx->UpdateBuffer(buffer, mode, 0, count * 12, data.data(), 0);
        return buffer;
    }
    VertexDeclaration* PositionDeclaration()
    {
        VertexChannelsLayout layout = {};
        // One channel with three components, matching the data of MakeVertices; the remaining
        // channels stay zero.
        layout.channels[0] = {0, 0, 0, 3};
        return m_Gfx->GetVertexDeclaration(layout);
    }

    D3D9GfxDevice* m_Gfx = nullptr;
};

// Equal descriptions must give the same pointer, and setting states that are already current must
// not reach the runtime.
TEST_F(D3D9GfxDeviceTest, EqualDescriptionsShareOneObjectAndRepeatedSetsReachNoRenderState)
{
    Make();
    GfxBlendState alpha;
    alpha.srcBlend = alpha.srcBlendAlpha = 5;       // source alpha
    alpha.dstBlend = alpha.dstBlendAlpha = 10;      // one minus source alpha
    const DeviceBlendState* first = m_Gfx->CreateBlendState(alpha);
    EXPECT_EQ(first, m_Gfx->CreateBlendState(alpha));
    GfxRasterState raster;
    const DeviceRasterState* cull = m_Gfx->CreateRasterState(raster);
    const DeviceDepthState* depth = m_Gfx->CreateDepthState(GfxDepthState());
    m_Gfx->SetBlendState(first);
    m_Gfx->SetRasterState(cull);
    m_Gfx->SetDepthState(depth);
    // Taken after the first round, which has to send states; the three rounds that follow must
    // leave it as it is.
    const int calls = Rec().setRenderStateCalls;
    EXPECT_GT(calls, 0);
    for (int repeat = 0; repeat < 3; ++repeat)
    {
        m_Gfx->SetBlendState(first);
        m_Gfx->SetRasterState(cull);
        m_Gfx->SetDepthState(depth);
    }
    EXPECT_EQ(calls, Rec().setRenderStateCalls);
    EXPECT_EQ(1u, State(D3DRS_ALPHABLENDENABLE));
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_SRCALPHA), State(D3DRS_SRCBLEND));
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), State(D3DRS_DESTBLEND));
    EXPECT_EQ(4u, State(D3DRS_ZFUNC));     // less or equal
}

// Additive blending comes first so that both factors hold ONE. The default state would make the
// destination factor ZERO, so finding ONE afterwards shows that the factors were not sent.
TEST_F(D3D9GfxDeviceTest, OneZeroBlendingTurnsBlendingOffAndLeavesTheFactors)
{
    Make();
    GfxBlendState additive;
    additive.srcBlend = additive.srcBlendAlpha = 1;
    additive.dstBlend = additive.dstBlendAlpha = 1;
    m_Gfx->SetBlendState(m_Gfx->CreateBlendState(additive));
    ASSERT_EQ(1u, State(D3DRS_ALPHABLENDENABLE));
    m_Gfx->SetBlendState(m_Gfx->CreateBlendState(GfxBlendState()));   // one, zero
    EXPECT_EQ(0u, State(D3DRS_ALPHABLENDENABLE));
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_ONE), State(D3DRS_SRCBLEND));
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_ONE), State(D3DRS_DESTBLEND));
}

TEST_F(D3D9GfxDeviceTest, MirroringFlagsCancelInPairsForCulling)
{
    Make();
    // Back faces (cull mode 2) are the counter-clockwise ones unless an odd number of the three
    // mirroring flags is set.
    const struct
    {
        bool invertProjection, oddNegativeScale, userBackface;
        DWORD cull;
    } cases[] = {
        {false, false, false, D3DCULL_CCW}, {true, false, false, D3DCULL_CW}, {false, true, false, D3DCULL_CW},
        {false, false, true, D3DCULL_CW},   {true, true, false, D3DCULL_CCW}, {true, false, true, D3DCULL_CCW},
        {true, true, true, D3DCULL_CW},
    };
    // One raster state serves all cases: its cull direction must be worked out from the flags each
    // time it is set, even though the pointer stays the same.
    const DeviceRasterState* back = m_Gfx->CreateRasterState(GfxRasterState());
    for (const auto& c : cases)
    {
        m_Gfx->SetInvertProjectionMatrix(c.invertProjection);
        m_Gfx->SetOddNegativeScale(c.oddNegativeScale);
        m_Gfx->SetUserBackfaceMode(c.userBackface);
        m_Gfx->SetRasterState(back);
        // On failure the three flags are printed as digits, so 110 names the case with the first
        // two set.
        EXPECT_EQ(c.cull, State(D3DRS_CULLMODE)) << c.invertProjection << c.oddNegativeScale << c.userBackface;
    }
    // Takes effect at once, without another SetRasterState.
    m_Gfx->SetForceCullMode(0);
    EXPECT_EQ(static_cast<DWORD>(D3DCULL_NONE), State(D3DRS_CULLMODE));
}

TEST_F(D3D9GfxDeviceTest, ViewportAndScissorTurnOverOnTheBackBufferAndClampAtItsTop)
{
    Make("default", 16, 8);
    // Engine rectangles have their origin at the bottom left of the 16 x 8 back buffer.
    const struct
    {
        RectInt rect;
        DWORD x, y, width, height;
    } cases[] = {
        {RectInt(0, 0, 16, 8), 0, 0, 16, 8},
        {RectInt(1, 2, 3, 4), 1, 2, 3, 4},      // top = 8 - 2 - 4
        {RectInt(2, 6, 4, 4), 2, 0, 4, 2},      // half above the top: clamped to the rows inside
        {RectInt(0, 0, 5, 1), 0, 7, 5, 1},
    };
    for (const auto& c : cases)
    {
        // For the rectangle (2, 6, 4, 4) the formula gives 8 - 6 - 4 = -2. The top is clamped to 0
        // and the two rows lost come off the height, leaving 2.
        m_Gfx->SetViewport(c.rect);
        D3DVIEWPORT9 viewport = {};
        GetD3DDevice()->GetViewport(&viewport);
        EXPECT_EQ(c.x, viewport.X);
        EXPECT_EQ(c.y, viewport.Y);
        EXPECT_EQ(c.width, viewport.Width);
        EXPECT_EQ(c.height, viewport.Height);
        // The engine's own viewport keeps the height that was asked for, 4 in the clamped case,
        // and not the clamped one.
        EXPECT_EQ(c.rect.height, m_Gfx->GetViewport().height);
        m_Gfx->SetScissorRect(c.rect);
        // The scissor must turn over and clamp as the viewport does; its bottom is exclusive, so
        // it equals y plus height.
        EXPECT_EQ(static_cast<LONG>(c.y), Rec().scissor.top);
        EXPECT_EQ(static_cast<LONG>(c.y + c.height), Rec().scissor.bottom);
    }
    EXPECT_EQ(1u, State(D3DRS_SCISSORTESTENABLE));
    m_Gfx->DisableScissor();
    EXPECT_FALSE(m_Gfx->IsScissorEnabled());
    EXPECT_EQ(0u, State(D3DRS_SCISSORTESTENABLE));
}

TEST_F(D3D9GfxDeviceTest, ClearsPackTheColourAndClearStencilOnlyWhereTheDepthFormatHasIt)
{
    SoftwareD3D9Machine d16;
    ASSERT_TRUE(GetSoftwareD3D9MachineProfile("default", d16));
    SoftwareD3D9AdapterProfile& adapter = d16.adapters[0];
    // Removes each depth format except D16 from the adapter, which leaves the device no depth
    // format with stencil to choose.
    adapter.formats.erase(std::remove_if(adapter.formats.begin(), adapter.formats.end(),
                                         [](const SoftwareD3D9FormatSupport& f) {
                                             return f.usage == D3DUSAGE_DEPTHSTENCIL && f.format != D3DFMT_D16;
                                         }),
                          adapter.formats.end());
    const struct
    {
        bool d16;
        D3DFORMAT depth;
    } cases[] = {{false, D3DFMT_D24S8}, {true, D3DFMT_D16}};
    for (const auto& c : cases)
    {
        if (c.d16)
            Make(d16);
        else
            Make();
        // Checks the premise of the case: without the expected depth format the clear below would
        // prove nothing.
        ASSERT_EQ(c.depth, GetD3DPresentParams().AutoDepthStencilFormat);
        const int clears = Rec().clears;
        const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
        // The runtime refuses a stencil clear on a format without stencil, so a clear counted is
        // one the device sent right.
        m_Gfx->Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, color, 1.0f, 0);
        EXPECT_EQ(clears + 1, Rec().clears);
        const std::vector<uint8_t> pixels = Screenshot(8, 8);
        // The colour channels times 255: 0.2 gives 51, 0.4 gives 102, 0.6 gives 153 and 1.0 gives
        // 255, in R, G, B, A order.
        EXPECT_EQ((std::vector<uint8_t>{51, 102, 153, 255}), std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4));
        EXPECT_TRUE(Errors().empty());
        TOLVA_DELETE(m_Gfx, kMemGfxDevice);
        // Set to null so that neither TearDown nor the next case meets the deleted device.
        m_Gfx = nullptr;
    }
}

TEST_F(D3D9GfxDeviceTest, ScreenshotsReadBottomUpAndRefuseRectanglesOutsideTheTarget)
{
    Make("default", 4, 2);
    const float grey[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    m_Gfx->SetViewport(RectInt(0, 0, 4, 2));
    m_Gfx->Clear(kGfxClearColor, grey, 1.0f, 0);
    // A clear stays inside the viewport, so this one colours a single pixel.
    m_Gfx->SetViewport(RectInt(0, 0, 1, 1));   // the bottom-left pixel
    m_Gfx->Clear(kGfxClearColor, red, 1.0f, 0);
    const std::vector<uint8_t> pixels = Screenshot(4, 2);
    // The first row read is the bottom one: the red pixel, then its black neighbour.
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 0, 255}), std::vector<uint8_t>(pixels.begin(), pixels.begin() + 8));
    // A row of four pixels takes 16 bytes, so byte 16 starts the row above, which the red clear
    // must not have reached.
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 255}), std::vector<uint8_t>(pixels.begin() + 16, pixels.begin() + 20));

    const struct
    {
        // In turn: one column too wide, starting left of the target, reaching row 3 of a target
        // with 2 rows, and with no width at all.
        int left, bottom, width, height;
    } outside[] = {{0, 0, 5, 2}, {-1, 0, 2, 2}, {0, 1, 4, 2}, {0, 0, 0, 1}};
    for (const auto& r : outside)
    {
        // The buffer is larger than the biggest request, 5 x 2 x 4 = 40 bytes, and filled with 7
        // so that any write by a refused capture shows up.
        std::vector<uint8_t> untouched(64, 7);
        EXPECT_FALSE(m_Gfx->CaptureScreenshot(r.left, r.bottom, r.width, r.height, untouched.data()));
        EXPECT_EQ(std::vector<uint8_t>(64, 7), untouched);
    }
    // One error for each of the four refusals; the first belongs to the rectangle that is too
    // wide.
    EXPECT_EQ(4u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[0].find("Trying to read pixel out of bounds, reading (0, 0, 5, 2) from (4, 2)"));
}

TEST_F(D3D9GfxDeviceTest, RangesDrawAsTheirPrimitivesAndBuffersWithoutStorageSkipTheCall)
{
    Make();
    // Eight vertices cover the largest range below.
    VertexBuffer* vertices = MakeVertices(8);
    VertexDeclaration* declaration = PositionDeclaration();
    ASSERT_NE(nullptr, declaration);
    const VertexStreamSource stream = {vertices, 12};
    const struct
    {
        int topology;
        uint32_t vertexCount;
        int primitives;
        D3DPRIMITIVETYPE type;
    } cases[] = {
        {kPrimitiveTriangles, 6, 2, D3DPT_TRIANGLELIST}, {kPrimitiveTriangleStrip, 5, 3, D3DPT_TRIANGLESTRIP},
        {kPrimitiveLines, 8, 4, D3DPT_LINELIST},
        {kPrimitiveLineStrip, 4, 3, D3DPT_LINESTRIP},     {kPrimitivePoints, 7, 7, D3DPT_POINTLIST},
    };
    // Direct3D 9 accepts draws only inside a scene, so all of them sit between BeginFrame and
    // EndFrame.
    m_Gfx->BeginFrame();
    ChannelAssigns channels;
    for (const auto& c : cases)
    {
        DrawBuffersRange range;
        range.topology = c.topology;
        range.vertexCount = c.vertexCount;
        const int draws = Rec().draws, primitives = Rec().primitives;
        m_Gfx->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, channels);
        EXPECT_EQ(draws + 1, Rec().draws) << c.topology;
        EXPECT_EQ(primitives + c.primitives, Rec().primitives) << c.topology;
        EXPECT_EQ(c.type, Rec().lastPrimitiveType) << c.topology;
    }
    EXPECT_EQ(0, Rec().rejectedDraws);
    EXPECT_TRUE(Errors().empty());

    // Quads would read half as many vertices again as the range has: they are refused.
    DrawBuffersRange quads;
    quads.topology = kPrimitiveQuads;
    // Eight vertices are two quads or four triangles, which would need 12 vertices.
    quads.vertexCount = 8;
    const int drawsBeforeQuads = Rec().draws;
    m_Gfx->DrawBuffers(nullptr, &stream, 1, &quads, 1, declaration, channels);
    EXPECT_EQ(drawsBeforeQuads, Rec().draws);
    EXPECT_EQ(1u, Errors().size());

    // Created but never given data, so it has no storage to draw from.
    VertexBuffer* empty = m_Gfx->CreateVertexBuffer();
    const VertexStreamSource noStorage = {empty, 12};
    DrawBuffersRange range;
    range.vertexCount = 3;
    const int draws = Rec().draws;
    m_Gfx->DrawBuffers(nullptr, &noStorage, 1, &range, 1, declaration, channels);
    // The draw count alone tells that the call was skipped.
    EXPECT_EQ(draws, Rec().draws);
    m_Gfx->EndFrame();
    m_Gfx->DeleteBuffer(empty);
    m_Gfx->DeleteBuffer(vertices);
}

TEST_F(D3D9GfxDeviceTest, PresentHoldsBackWhileMoreFramesThanTheLimitAreInFlight)
{
    // Each frame's event query reads as done on its third poll.
    const struct
    {
        int maxFrames;
        int sleepsAfterThreePresents;
        size_t inFlight;
    } cases[] = {{-1, 0, 0}, {0, 6, 0}, {1, 4, 1}, {2, 2, 2}};
    D3D9GfxDevice::SetPresentSleep(CountSleep);
    for (const auto& c : cases)
    {
        SoftwareD3D9Machine machine;
        ASSERT_TRUE(GetSoftwareD3D9MachineProfile("default", machine));
        // Two pending polls, then done: this gives the two sleeps for each frame waited for.
        machine.queryPendingPolls = 2;
        Make(machine);
        // Set before the first frame, so the limit holds for all three presents.
        m_Gfx->SetMaxBufferedFrames(c.maxFrames);
        gSleeps = 0;
        for (int frame = 0; frame < 3; ++frame)
        {
            m_Gfx->BeginFrame();
            m_Gfx->EndFrame();
            m_Gfx->PresentFrame();
        }
        EXPECT_EQ(c.sleepsAfterThreePresents, gSleeps) << c.maxFrames;
        EXPECT_EQ(c.inFlight, m_Gfx->GetFramesInFlight()) << c.maxFrames;
        EXPECT_EQ(3, Rec().presents);
        TOLVA_DELETE(m_Gfx, kMemGfxDevice);
        m_Gfx = nullptr;
    }
}

TEST_F(D3D9GfxDeviceTest, ALostDeviceIsRecoveredWithItsDynamicBuffersReleased)
{
    Make("lose-at-frame-3");
    VertexBuffer* dynamic = MakeVertices(4, kGfxBufferModeDynamic);
    VertexBuffer* immutable = MakeVertices(4);
    for (int frame = 0; frame < 4; ++frame)
    {
        // The state must still be valid at the start of all four frames: the loss shows only after
        // the fourth present.
        EXPECT_TRUE(m_Gfx->IsValidState()) << frame;
        m_Gfx->BeginFrame();
        m_Gfx->EndFrame();
        m_Gfx->PresentFrame();
    }
    EXPECT_FALSE(m_Gfx->IsValidState());
    m_Gfx->BeginFrame();        // nothing is drawn or presented while lost
    EXPECT_FALSE(IsD3DInsideScene());
    m_Gfx->PresentFrame();
    // Still the four presents from the loop; the one made while lost did not reach the runtime.
    EXPECT_EQ(4, Rec().presents);

    gDynamicReleases = 0;
    GetReleaseDynamicResourcesCallbacks().Register(CountDynamicRelease);
    const bool restored = m_Gfx->HandleInvalidState();
    // Unregistered before the assertion, because a failed ASSERT leaves the test and the callback
    // would then stay registered for later ones.
    GetReleaseDynamicResourcesCallbacks().Unregister(CountDynamicRelease);
    ASSERT_TRUE(restored);
    EXPECT_EQ(1, gDynamicReleases);
    EXPECT_TRUE(m_Gfx->IsValidState());
    EXPECT_EQ(1u, ConsoleLinesContaining("HandleD3DDeviceLost\n"));
    // Only the dynamic buffer lost its contents in the recovery; the immutable one must come
    // through without being filled again.
    EXPECT_TRUE(static_cast<D3D9VertexBuffer*>(dynamic)->NeedsRefill());
    EXPECT_FALSE(static_cast<D3D9VertexBuffer*>(immutable)->NeedsRefill());
    EXPECT_TRUE(Errors().empty());

    // Frames go on, and the immutable buffer still draws.
    m_Gfx->BeginFrame();
    DrawBuffersRange range;
    range.vertexCount = 3;
    const VertexStreamSource stream = {immutable, 12};
    m_Gfx->DrawBuffers(nullptr, &stream, 1, &range, 1, PositionDeclaration(), ChannelAssigns());
    m_Gfx->EndFrame();
    m_Gfx->PresentFrame();
    EXPECT_EQ(1, Rec().draws);
    // The record carries on across the recovery: four presents from the loop and one new.
    EXPECT_EQ(5, Rec().presents);
    m_Gfx->DeleteBuffer(dynamic);
    m_Gfx->DeleteBuffer(immutable);
}

TEST_F(D3D9GfxDeviceTest, AVideoModeChangeResetsTheDeviceDespiteLiveDynamicBuffers)
{
    Make("default", 8, 8);
    VertexBuffer* dynamic = MakeVertices(4, kGfxBufferModeStreaming);
    // The buffer has its storage before the change, so the reset really has something to release.
    ASSERT_FALSE(static_cast<D3D9VertexBuffer*>(dynamic)->NeedsRefill());
    gDynamicReleases = 0;
    GetReleaseDynamicResourcesCallbacks().Register(CountDynamicRelease);
    // Direct3D 9 refuses a reset while resources in the default pool are alive, so success shows
    // that the streaming buffer let go of its storage first.
    const bool changed = SetD3D9VideoMode(*m_Gfx, nullptr, 12, 6, 12, 6, 0, false, 0, 0);
    GetReleaseDynamicResourcesCallbacks().Unregister(CountDynamicRelease);
    ASSERT_TRUE(changed);
    EXPECT_EQ(1, gDynamicReleases);
    EXPECT_TRUE(Errors().empty());
    // The back buffer surface must report the new size, since the capture below depends on it.
    EXPECT_EQ(12, m_Gfx->GetBackBufferColorSurface().object->width);
    EXPECT_EQ(6, m_Gfx->GetBackBufferColorSurface().object->height);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Gfx->SetViewport(RectInt(0, 0, 12, 6));
    m_Gfx->Clear(kGfxClearColor, white, 1.0f, 0);
    const std::vector<uint8_t> pixels = Screenshot(12, 6);
    // Comparing all 12 x 6 x 4 = 288 bytes shows that the whole enlarged target can be cleared and
    // read.
    EXPECT_EQ(std::vector<uint8_t>(pixels.size(), 255), pixels);
    m_Gfx->DeleteBuffer(dynamic);
}

TEST_F(D3D9GfxDeviceTest, RenderTexturesTakeClearsAndReadBacksWhileTheBackBufferKeepsItsPixels)
{
    Make("default", 8, 8);
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // Blue goes into the back buffer before any render texture is bound; it is looked for again at
    // the end.
    m_Gfx->Clear(kGfxClearColor, blue, 1.0f, 0);
    const TextureID id = m_Gfx->CreateTextureID();
    RenderSurfaceHandle color = m_Gfx->CreateRenderColorSurface(id, 4, 2, 1, 1, kTexDim2D, 0, 0);
    // The depth is a texture too (INTZ on this adapter), which clears like a depth surface.
    const TextureID depthID = m_Gfx->CreateTextureID();
    RenderSurfaceHandle depth = m_Gfx->CreateRenderDepthSurface(depthID, 4, 2, 1, kTexDim2D, kDepthFormat24, 0);
    ASSERT_TRUE(color.IsValid() && depth.IsValid());
    // A handle is valid even when creation failed, so the flag has to be tested as well.
    ASSERT_EQ(0u, color.object->flags & RenderSurfaceBase::kFlagCreationFailed);
    ASSERT_EQ(0u, depth.object->flags & RenderSurfaceBase::kFlagCreationFailed);
    EXPECT_NE(0, m_Gfx->GetNativeTexturePointer(id));
    EXPECT_NE(0, m_Gfx->GetNativeTexturePointer(depthID));

    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    m_Gfx->SetRenderTargets(setup);
    EXPECT_EQ(color.object, m_Gfx->GetActiveRenderColorSurface(0).object);
    const int clears = Rec().clears;
    m_Gfx->SetViewport(RectInt(0, 0, 4, 2));
    m_Gfx->Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, red, 1.0f, 0);
    // Colour, depth and stencil must go out in one clear, on the depth texture as on a depth
    // surface.
    EXPECT_EQ(clears + 1, Rec().clears);
    std::vector<uint8_t> target(4 * 2 * 4, 0);
    // CaptureScreenshot reads the bound target, here the render texture and not the screen.
    ASSERT_TRUE(m_Gfx->CaptureScreenshot(0, 0, 4, 2, target.data()));
    for (size_t pixel = 0; pixel < 8; ++pixel)
        EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), std::vector<uint8_t>(target.begin() + pixel * 4, target.begin() + pixel * 4 + 4));

    GfxRenderTargetSetup back;
    back.color[0] = m_Gfx->GetBackBufferColorSurface();
    back.depth = m_Gfx->GetBackBufferDepthSurface();
    // Binding the back buffer first lets the destruction below happen without the warning for
    // active textures, which the last check counts.
    m_Gfx->SetRenderTargets(back);
    const std::vector<uint8_t> screen = Screenshot(8, 8);
    EXPECT_EQ(std::vector<uint8_t>({0, 0, 255, 255}), std::vector<uint8_t>(screen.begin(), screen.begin() + 4));
    EXPECT_TRUE(Errors().empty());

    m_Gfx->DestroyRenderSurface(color);
    m_Gfx->DestroyRenderSurface(depth);
    // The native pointers read 0 again, so the texture records went away together with the
    // surfaces.
    EXPECT_EQ(0, m_Gfx->GetNativeTexturePointer(id));
    EXPECT_EQ(0, m_Gfx->GetNativeTexturePointer(depthID));
    EXPECT_EQ(0u, ConsoleLinesContaining("Destroying active render texture"));
}

TEST_F(D3D9GfxDeviceTest, DestroyingTheActiveRenderTextureSwitchesToTheBackBuffer)
{
    Make();
    RenderSurfaceHandle color = m_Gfx->CreateRenderColorSurface(m_Gfx->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
    GfxRenderTargetSetup setup;
    // No depth is given, and none is added for a render texture, so the back buffer's depth can
    // appear later only through the switch.
    setup.color[0] = color;
    m_Gfx->SetRenderTargets(setup);
    // Makes sure that the texture is the active target; otherwise its destruction would not need
    // to switch anything.
    ASSERT_FALSE(m_Gfx->GetActiveRenderColorSurface(0).object->backBuffer);
    m_Gfx->DestroyRenderSurface(color);
    EXPECT_EQ(1u, ConsoleLinesContaining("RenderTexture warning: Destroying active render texture. Switching to main context."));
    EXPECT_EQ(m_Gfx->GetBackBufferColorSurface().object, m_Gfx->GetActiveRenderColorSurface(0).object);
    EXPECT_EQ(m_Gfx->GetBackBufferDepthSurface().object, m_Gfx->GetActiveRenderDepthSurface().object);
    IDirect3DSurface9* bound = nullptr;
    ASSERT_EQ(D3D_OK, GetD3DDevice()->GetRenderTarget(0, &bound));
    EXPECT_EQ(GetD3DMainColorSurface(), bound);
    // GetRenderTarget added a reference, which has to be given back.
    bound->Release();
}

TEST_F(D3D9GfxDeviceTest, RenderSurfacesThisDeviceCannotMakeAreRefusedWithAnError)
{
    Make();
    const struct
    {
        bool color;
        TextureDimension dim;
        int format;
        bool withTexture;
    } cases[] = {
        {true, kTexDim3D, 0, true},       // volumes
        {true, kTexDimCube, 0, false},    // a cube without its texture
        {true, kTexDim2D, 1, true},       // depth render texture format
        {true, kTexDim2D, -1, true},      // no such format
        {true, kTexDim2D, 22, true},
        {false, kTexDimCube, kDepthFormat24, false},    // cube depth
    };
    for (const auto& c : cases)
    {
        const TextureID id = c.withTexture ? m_Gfx->CreateTextureID() : 0;
        RenderSurfaceHandle surface = c.color ? m_Gfx->CreateRenderColorSurface(id, 4, 4, 1, 1, c.dim, c.format, 0)
                                              : m_Gfx->CreateRenderDepthSurface(id, 4, 4, 1, c.dim, static_cast<DepthBufferFormat>(c.format), 0);
        // A refused surface still comes back as a valid handle carrying the failure flag, and has
        // to be destroyed like any other.
        ASSERT_TRUE(surface.IsValid());
        EXPECT_NE(0u, surface.object->flags & RenderSurfaceBase::kFlagCreationFailed) << c.format;
        // The texture id must lead to nothing. This also covers the case that uses id 0.
        EXPECT_EQ(0, m_Gfx->GetNativeTexturePointer(id));
        m_Gfx->DestroyRenderSurface(surface);
    }
    // Exactly one error for each case, so no refusal is silent or reported twice.
    ASSERT_EQ(6u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[0].find("RenderTexture creation error: D3D9 only supports 2D or CUBE textures")) << Errors()[0];
}

TEST_F(D3D9GfxDeviceTest, CubeFacesAndMipLevelsAreBoundOneAtATime)
{
    Make();
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const TextureID id = m_Gfx->CreateTextureID();
    RenderSurfaceHandle cube = m_Gfx->CreateRenderColorSurface(id, 4, 4, 1, 1, kTexDimCube, 0, 0);
    ASSERT_EQ(0u, cube.object->flags & RenderSurfaceBase::kFlagCreationFailed);
    EXPECT_NE(0, m_Gfx->GetNativeTexturePointer(id));
    // Each face clears alone: face 3 red, face 0 black.
    for (int face : {3, 0})
    {
        GfxRenderTargetSetup setup;
        setup.color[0] = cube;
        setup.cubemapFace = face;
        m_Gfx->SetRenderTargets(setup);
        m_Gfx->SetViewport(RectInt(0, 0, 4, 4));
        m_Gfx->Clear(kGfxClearColor, face == 3 ? red : black, 1.0f, 0);
    }
    for (int face : {3, 0})
    {
        GfxRenderTargetSetup setup;
        setup.color[0] = cube;
        setup.cubemapFace = face;
        m_Gfx->SetRenderTargets(setup);
        std::vector<uint8_t> pixels(4 * 4 * 4, 0);
        ASSERT_TRUE(m_Gfx->CaptureScreenshot(0, 0, 4, 4, pixels.data()));
        // Byte 0 is the red channel of the bottom-left pixel.
        EXPECT_EQ(face == 3 ? 255 : 0, pixels[0]) << face;
    }

    // A mip-mapped 2D target binds the level asked for.
    RenderSurfaceHandle mipped = m_Gfx->CreateRenderColorSurface(m_Gfx->CreateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0x02);
    ASSERT_EQ(0u, mipped.object->flags & RenderSurfaceBase::kFlagCreationFailed);
    GfxRenderTargetSetup level;
    level.color[0] = mipped;
    // Level 2 of an 8 x 8 texture is 8 / 4 = 2 pixels wide, which the description of the bound
    // surface must show.
    level.mipLevel = 2;
    m_Gfx->SetRenderTargets(level);
    IDirect3DSurface9* bound = nullptr;
    ASSERT_EQ(D3D_OK, GetD3DDevice()->GetRenderTarget(0, &bound));
    D3DSURFACE_DESC desc;
    bound->GetDesc(&desc);
    bound->Release();
    EXPECT_EQ(2u, desc.Width);
    EXPECT_TRUE(Errors().empty());
    m_Gfx->DestroyRenderSurface(cube);
    // This target is still bound, so its destruction goes through the switch to the back buffer.
    m_Gfx->DestroyRenderSurface(mipped);
}

TEST_F(D3D9GfxDeviceTest, AGrabCopiesTheTargetsRectangleIntoTheRenderTexture)
{
    Make("default", 4, 4);
    const float grey[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    m_Gfx->Clear(kGfxClearColor, grey, 1.0f, 0);
    m_Gfx->SetViewport(RectInt(2, 0, 2, 2));    // the bottom-right quarter turns green
    m_Gfx->Clear(kGfxClearColor, green, 1.0f, 0);
    RenderSurfaceHandle grab = m_Gfx->CreateRenderColorSurface(m_Gfx->CreateTextureID(), 2, 2, 1, 1, kTexDim2D, 0, 0);
    m_Gfx->GrabIntoRenderTexture(grab, RenderSurfaceHandle(), 2, 0, 2, 2);
    // Columns 3 and 4 are asked for, but the target ends at column 3. The refused grab must leave
    // the texture from the first one untouched.
    m_Gfx->GrabIntoRenderTexture(grab, RenderSurfaceHandle(), 3, 0, 2, 2);     // past the right edge
    ASSERT_EQ(1u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[0].find("cannot grab (3, 0, 2, 2) from a target of 4x4"));
    GfxRenderTargetSetup setup;
    setup.color[0] = grab;
    m_Gfx->SetRenderTargets(setup);
    std::vector<uint8_t> pixels(2 * 2 * 4, 0);
    ASSERT_TRUE(m_Gfx->CaptureScreenshot(0, 0, 2, 2, pixels.data()));
    // All four pixels are green only if the rectangle was taken from the bottom right; any other
    // quarter of the target is black.
    for (size_t pixel = 0; pixel < 4; ++pixel)
        EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), std::vector<uint8_t>(pixels.begin() + pixel * 4, pixels.begin() + pixel * 4 + 4));
    m_Gfx->DestroyRenderSurface(grab);
}

TEST_F(D3D9GfxDeviceTest, TimerQueriesMeasureTheGPUClockBetweenTimestamps)
{
    Make();
    ASSERT_TRUE(GetGraphicsCaps().hasTimerQuery);
    VertexBuffer* vertices = MakeVertices(3);
    const VertexStreamSource stream = {vertices, 12};
    DrawBuffersRange range;
    range.vertexCount = 3;
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The runtime's clock runs at 100 MHz (10 ns a tick) and advances 1000 ticks a draw and 300 a
    // clear: a draw and a clear after the frame's start measure 13,000 ns, two draws 20,000 ns.
    GfxTimerQuery* first = m_Gfx->CreateTimerQuery();
    GfxTimerQuery* second = m_Gfx->CreateTimerQuery();
    ASSERT_NE(nullptr, first);
    m_Gfx->BeginFrame();
    m_Gfx->BeginTimerQueries();
    m_Gfx->DrawBuffers(nullptr, &stream, 1, &range, 1, PositionDeclaration(), ChannelAssigns());
    m_Gfx->Clear(kGfxClearColor, black, 1.0f, 0);
    // The first span holds one draw and one clear: 1000 + 300 ticks of 10 ns.
    first->Issue();
    m_Gfx->DrawBuffers(nullptr, &stream, 1, &range, 1, PositionDeclaration(), ChannelAssigns());
    m_Gfx->DrawBuffers(nullptr, &stream, 1, &range, 1, PositionDeclaration(), ChannelAssigns());
    // Each query measures from the timestamp before it, so this one covers only the two draws
    // since the first was issued.
    second->Issue();
    EXPECT_EQ(kTimerQueryNotReady, first->GetElapsed(false));    // its frame has not ended
    m_Gfx->EndTimerQueries();
    m_Gfx->EndFrame();
    EXPECT_EQ(13000, first->GetElapsed(true));
    EXPECT_EQ(20000, second->GetElapsed(true));

    // A reset restarts the chain: the first timestamp after it measures nothing.
    ASSERT_TRUE(SetD3D9VideoMode(*m_Gfx, nullptr, 8, 8, 8, 8, 0, false, 0, 0));
    m_Gfx->BeginFrame();
    m_Gfx->BeginTimerQueries();
    m_Gfx->DrawBuffers(nullptr, &stream, 1, &range, 1, PositionDeclaration(), ChannelAssigns());
    first->Issue();
    m_Gfx->EndTimerQueries();
    m_Gfx->EndFrame();
    // One draw of 1000 ticks at 10 ns; nothing from before the reset is counted.
    EXPECT_EQ(10000, first->GetElapsed(true));
    m_Gfx->DeleteTimerQuery(first);
    m_Gfx->DeleteTimerQuery(second);
    m_Gfx->DeleteBuffer(vertices);
}

TEST_F(D3D9GfxDeviceTest, WithoutTimestampsThereAreNoTimerQueries)
{
    SoftwareD3D9Machine machine;
    ASSERT_TRUE(GetSoftwareD3D9MachineProfile("default", machine));
    // Switched off before Make, because the capabilities tested next must reflect this machine.
    machine.timestampQueries = false;
    Make(machine);
    EXPECT_FALSE(GetGraphicsCaps().hasTimerQuery);
    EXPECT_EQ(nullptr, m_Gfx->CreateTimerQuery());
    // Beginning and ending timer queries must remain possible without support, so frame code need
    // not ask first.
    m_Gfx->BeginTimerQueries();
    m_Gfx->EndTimerQueries();
}

TEST_F(D3D9GfxDeviceTest, ResolvesCopyOnlyBetweenColourSurfacesOfOneFormatAndSize)
{
    Make();
    RenderSurfaceHandle a = m_Gfx->CreateRenderColorSurface(m_Gfx->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle b = m_Gfx->CreateRenderColorSurface(m_Gfx->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle small = m_Gfx->CreateRenderColorSurface(m_Gfx->CreateTextureID(), 2, 2, 1, 1, kTexDim2D, 0, 0);
    // Texture id 0 makes a plain depth surface, which is enough for the refusal below.
    RenderSurfaceHandle depth = m_Gfx->CreateRenderDepthSurface(0, 4, 4, 1, kTexDim2D, kDepthFormat24, 0);
    const int stretches = Rec().stretches;
    m_Gfx->ResolveColorSurface(a, b);
    EXPECT_EQ(stretches + 1, Rec().stretches);
    EXPECT_TRUE(Errors().empty());
    m_Gfx->ResolveColorSurface(a, small);
    // This surface has the same size as the source and must be refused for not being a colour
    // surface.
    m_Gfx->ResolveColorSurface(a, depth);
    // Neither refused resolve reached the runtime.
    EXPECT_EQ(stretches + 1, Rec().stretches);
    ASSERT_EQ(2u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[0].find("Resolving surfaces of different sizes."));
    EXPECT_NE(std::string::npos, Errors()[1].find("Resolving non-color surfaces."));
    for (RenderSurfaceHandle* surface : {&a, &b, &small, &depth})
        m_Gfx->DestroyRenderSurface(*surface);
}

TEST_F(D3D9GfxDeviceTest, TheMakerFailsCleanlyWithoutABackBuffer)
{
    SoftwareD3D9Machine machine;
    ASSERT_TRUE(GetSoftwareD3D9MachineProfile("default", machine));
    SetSoftwareD3D9Machine(machine);
    // A size of 0 x 0 makes no back buffer. The result is not stored in m_Gfx, so TearDown has no
    // device to delete.
    EXPECT_EQ(nullptr, CreateD3D9GfxDeviceImpl(false, nullptr, 0, 0));
    // The failed maker must also undo what it had already set up: both the device and the Direct3D
    // object are gone.
    EXPECT_EQ(nullptr, GetD3DDevice());
    EXPECT_EQ(nullptr, GetD3DObject());
    ASSERT_FALSE(Errors().empty());
}
}
