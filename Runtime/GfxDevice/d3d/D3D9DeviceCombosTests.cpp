/*
 * Checks the enumeration against the default software machine, and the choice of present
 * parameters against both that machine's list and small hand-made ones. The fixture enumerates
 * once per test and sets the graphics caps that the sample budget depends on, restoring them
 * afterwards. Hand-made lists hold a single combination, so the interval and sample rules are seen
 * without the scoring playing a part.
 */
#include "Runtime/GfxDevice/d3d/D3D9DeviceCombos.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d/TestFixtures/D3D9RuntimeTest.h"

namespace
{
class D3D9DeviceCombosTest : public D3D9RuntimeTest
{
protected:
    // The base fixture and the machine come first, since enumeration goes through the runtime
    // object they provide.
    void SetUp() override
    {
        D3D9RuntimeTest::SetUp();
        UseMachine("default");
        ASSERT_TRUE(EnumerateD3D9DeviceCombos(m_D3D, 0, D3DDEVTYPE_HAL, m_List));
        // The caps are shared by the process, so a copy is kept for TearDown; without it the
        // raised values would reach later tests.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasMultiSample = true;
        GetGraphicsCaps().videoMemoryMB = 1024.0f;   // a budget of 256 MB
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        D3D9RuntimeTest::TearDown();
    }
    D3D9DeviceComboList m_List;
    GraphicsCaps m_SavedCaps;
};

TEST_F(D3D9DeviceCombosTest, EnumerationFindsTheDisplayFormatsAndTheirDepthFormats)
{
    EXPECT_EQ(D3DFMT_X8R8G8B8, m_List.adapterFormat);
    // Display formats X8R8G8B8 and R5G6B5; back buffers A8R8G8B8, X8R8G8B8, R5G6B5, A1R5G5B5 and
    // X1R5G5B5 full-screen on each, windowed only on the desktop's X8R8G8B8.
    EXPECT_EQ(15u, m_List.combos.size());
    // The first combination follows the table order: first display format, first back-buffer
    // format, and full-screen before windowed.
    const D3D9DeviceCombo& first = m_List.combos.front();
    EXPECT_EQ(D3DFMT_X8R8G8B8, first.adapterFormat);
    EXPECT_EQ(D3DFMT_A8R8G8B8, first.backBufferFormat);
    EXPECT_FALSE(first.windowed);
    // The order is that of the depth table, with the formats this machine refuses left out.
    EXPECT_EQ((std::vector<D3DFORMAT>{D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16}), first.depthStencilFormats);
    // Counts of 9 to 16 are asked for as well, but this machine turns them down.
    EXPECT_EQ((std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8}), first.sampleCounts);
}

TEST_F(D3D9DeviceCombosTest, ChoicePrefersTheDesktopFormatWithAlpha)
{
    // The same params go through both calls, so the second also shows that the fallback overwrites
    // an earlier choice: the depth format goes from D24S8 to D16.
    D3DPRESENT_PARAMETERS params = {};
    ChooseD3DPresentParams(m_List, 8, 8, D3DFMT_X8R8G8B8, true, 0, 0, params);
    EXPECT_EQ(D3DFMT_A8R8G8B8, params.BackBufferFormat);
    EXPECT_EQ(D3DFMT_D24S8, params.AutoDepthStencilFormat);
    EXPECT_EQ(D3DMULTISAMPLE_NONE, params.MultiSampleType);
    // No windowed combination on a 16-bit desktop: the fallback.
    ChooseD3DPresentParams(m_List, 8, 8, D3DFMT_R5G6B5, true, 1, 4, params);
    EXPECT_EQ(D3DFMT_R5G6B5, params.BackBufferFormat);
    EXPECT_EQ(D3DFMT_D16, params.AutoDepthStencilFormat);
    EXPECT_EQ(D3DPRESENT_INTERVAL_DEFAULT, params.PresentationInterval);
    // The 4 samples asked for are dropped, as is the vsync of 1 above, because the fallback looks
    // at neither.
    EXPECT_EQ(D3DMULTISAMPLE_NONE, params.MultiSampleType);
}

TEST_F(D3D9DeviceCombosTest, IntervalsAndSampleCountsComeFromTheCombination)
{
    // One request and its expected result. size serves as both width and height, and intervals
    // holds the bits the combination claims to support.
    struct Case
    {
        int size;
        bool windowed;
        int vsync;
        DWORD intervals;
        int samples;
        UINT expectedInterval;
        int expectedSamples;
    };
    const DWORD all = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_TWO;
    const Case cases[] = {
        {8, true, 2, all, 0, D3DPRESENT_INTERVAL_ONE, 0},                         // a window caps vsync at 1
        {8, false, 2, all, 0, D3DPRESENT_INTERVAL_TWO, 0},
        {8, false, 2, D3DPRESENT_INTERVAL_ONE, 0, D3DPRESENT_INTERVAL_ONE, 0},
        {8, true, 0, D3DPRESENT_INTERVAL_ONE, 0, D3DPRESENT_INTERVAL_DEFAULT, 0}, // no immediate interval
        {8, true, 0, all, 1, D3DPRESENT_INTERVAL_IMMEDIATE, 0},                   // 1 sample: none
        {8, true, 0, all, 8, D3DPRESENT_INTERVAL_IMMEDIATE, 8},
        {8, true, 0, all, 7, D3DPRESENT_INTERVAL_IMMEDIATE, 6},                   // largest listed not above
        {8, true, 0, all, 16, D3DPRESENT_INTERVAL_IMMEDIATE, 8},
        // 2048x2048 with 4-byte colour, desktop and depth: 8 samples need 8 * 8 + 4 bytes a
        // pixel, 272 MB, over the 256 MB budget; 4 samples need 144 MB.
        {2048, true, 0, all, 8, D3DPRESENT_INTERVAL_IMMEDIATE, 4},
    };
    for (const Case& c : cases)
    {
        // With one combination whose windowed flag and display format fit the request, the
        // fallback is never taken. The gaps between its sample counts let a request for 7 land on
        // 6.
        D3D9DeviceComboList list;
        D3D9DeviceCombo combo;
        combo.adapterFormat = D3DFMT_X8R8G8B8;
        combo.backBufferFormat = D3DFMT_X8R8G8B8;
        combo.windowed = c.windowed;
        combo.presentIntervals = c.intervals;
        combo.depthStencilFormats = {D3DFMT_D24X8};
        combo.sampleCounts = {0, 2, 4, 6, 8};
        list.combos = {combo};
        D3DPRESENT_PARAMETERS params = {};
        ChooseD3DPresentParams(list, c.size, c.size, D3DFMT_X8R8G8B8, c.windowed, c.vsync, c.samples, params);
        // The vsync and sample values printed on failure tell which row was running.
        EXPECT_EQ(c.expectedInterval, params.PresentationInterval) << c.vsync << " " << c.samples;
        // The multisample type can be compared as a number because its value equals the sample
        // count, with 0 for none.
        EXPECT_EQ(c.expectedSamples, static_cast<int>(params.MultiSampleType)) << c.vsync << " " << c.samples;
        EXPECT_EQ(D3DFMT_D24X8, params.AutoDepthStencilFormat);
    }
}
}
