/*
 * Runs FillD3D9GraphicsCaps against software machine profiles and checks the capability flags, the
 * console lines and the texture format rows that come out. A test may set the video memory first,
 * then Fill switches to a profile and fills m_Caps and m_D3D9, which the expectations read. Both
 * objects live for the whole test, so a second Fill has to overwrite what the first one left.
 */
#include "Runtime/GfxDevice/d3d/GraphicsCapsD3D9.h"

#include "PlatformDependent/Win/VideoMemory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d/TestFixtures/D3D9RuntimeTest.h"

namespace
{
class GraphicsCapsD3D9Test : public D3D9RuntimeTest
{
protected:
    void TearDown() override
    {
        // The adapter list is set outside the fixture object, so it is reset here to keep one
        // test's memory size from reaching the next.
        SetVideoAdapters(nullptr);
        D3D9RuntimeTest::TearDown();
    }
    void Fill(const char* profile)
    {
        // UseMachine makes a new factory object for the profile, so m_D3D has to be read after it.
        UseMachine(profile);
        D3D9AdapterChoice adapter;
        adapter.d3d = m_D3D;
        FillD3D9GraphicsCaps(adapter, m_Caps, m_D3D9);
    }
    void UseVideoMemory(size_t megabytes)
    {
        // The size is stored in bytes: 256 becomes 268435456.
        VideoAdapterRecord record = {megabytes * 1024 * 1024, 0, 0, {"\\\\.\\DISPLAY1"}};
        const std::vector<VideoAdapterRecord> adapters = {record};
        SetVideoAdapters(&adapters);
    }
    GraphicsCaps m_Caps;
    D3D9Caps m_D3D9;
};

TEST_F(GraphicsCapsD3D9Test, TheDirect3DBlockDescribesTheAdapter)
{
    // Must come before Fill, which measures the memory and prints it.
    UseVideoMemory(256);
    Fill("default");
    EXPECT_EQ("Direct3D 9.0c [tolvad3d9.dll 6.14.10.9148]", m_Caps.fixedVersionString);
    EXPECT_EQ("Software Direct3D 9 Adapter", m_Caps.rendererString);
    EXPECT_EQ("NVIDIA", m_Caps.vendorString);
    EXPECT_EQ(1u, ConsoleLinesContaining("Direct3D:\n"));
    EXPECT_EQ(1u, ConsoleLinesContaining("    VRAM:     256 MB (via DXGI)\n"));
    EXPECT_EQ(1u, ConsoleLinesContaining("    Caps:     Shader=30 DepthRT=1 NativeDepth=1 NativeShadow=1 DF16=0 INTZ=1 "
                                         "NULL=1 RESZ=0 SlowINTZ=0\n"));
    EXPECT_EQ(30, m_Caps.shaderCaps);
    EXPECT_EQ(8192, m_Caps.maxTextureSize);
    EXPECT_EQ(2, m_Caps.maxVSyncInterval);
    EXPECT_EQ(4, m_Caps.maxMRTs);
    EXPECT_EQ(2, m_Caps.npot);
    EXPECT_TRUE(m_Caps.hasSRGBReadWrite);
    EXPECT_TRUE(m_Caps.hasS3TCCompression);
    EXPECT_TRUE(m_D3D9.hasVertexTextures);
    EXPECT_TRUE(m_Caps.supportsRenderTextureFormat[7]);   // follows format 0
    EXPECT_FALSE(m_Caps.supportsRenderTextureFormat[9]);
    EXPECT_TRUE(m_Caps.supportsRenderTextureFormat[3]);
    EXPECT_FALSE(m_Caps.supportsTextureFormat[14]);       // no direct form
    EXPECT_FALSE(m_D3D9.buggyFullscreenAA);
}

TEST_F(GraphicsCapsD3D9Test, PreGeForce6DriversUpTo9147LoseFullScreenAntiAliasing)
{
    // The two profiles sit on either side of the driver limit: 9147 still loses anti-aliasing,
    // 9148 keeps it. The other losses checked below apply to both.
    const struct
    {
        const char* profile;
        bool buggyAA;
    } cases[] = {{"pre-geforce6-9147", true}, {"pre-geforce6-9148", false}};
    for (const auto& c : cases)
    {
        // Without this the second case would also count the lines printed by the first.
        s_Console.clear();
        Fill(c.profile);
        EXPECT_EQ(c.buggyAA, m_D3D9.buggyFullscreenAA) << c.profile;
        EXPECT_EQ(c.buggyAA ? 1u : 0u, ConsoleLinesContaining("D3D: disabling fullscreen AA (buggy pre-GeForce6 driver)"));
        EXPECT_EQ(1u, ConsoleLinesContaining("D3D: disabling shadows on pre-GeForce6\n"));
        EXPECT_FALSE(m_Caps.hasRenderToCubemap);
        EXPECT_FALSE(m_D3D9.hasShadows);
        EXPECT_FALSE(m_Caps.hasNativeDepthTexture);
        EXPECT_FALSE(m_Caps.supportsRenderTextureFormat[1]);
        EXPECT_EQ(20, m_Caps.shaderCaps);
    }
}

TEST_F(GraphicsCapsD3D9Test, AtiWithDepthResolveSamplesDepthSlowly)
{
    Fill("ati-resz");
    EXPECT_EQ("ATI", m_Caps.vendorString);
    EXPECT_TRUE(m_D3D9.hasResolveDepthRESZ);
    EXPECT_TRUE(m_D3D9.slowINTZSampling);
    // Filling the same objects again shows that the flag is cleared, not just left unset.
    Fill("default");
    EXPECT_FALSE(m_D3D9.slowINTZSampling);
}

TEST_F(GraphicsCapsD3D9Test, LowVideoMemoryIsPrintedAsMeasuredThenRaisedTo32)
{
    UseVideoMemory(16);
    Fill("default");
    EXPECT_EQ(1u, ConsoleLinesContaining("    VRAM:     16 MB (via DXGI)\n"));
    EXPECT_EQ(1u, ConsoleLinesContaining("D3D: VRAM amount suspiciously low (less than 32MB)\n"));
    // The printed line keeps the measured 16, while the stored value is raised to 32.
    EXPECT_EQ(32.0f, m_Caps.videoMemoryMB);
}

TEST_F(GraphicsCapsD3D9Test, UploadRowsFallBackToA8R8G8B8WhereTheAdapterLacksTheFormat)
{
    Fill("default");
    EXPECT_EQ(D3DFMT_DXT1, GetD3DTextureFormatInfo(10, false, m_D3D9).format);
    // The same format asked for as sRGB gets no DXT1 row here, so its data would be decoded to
    // colour.
    EXPECT_EQ(D3DFMT_A8R8G8B8, GetD3DTextureFormatInfo(10, true, m_D3D9).format);
    EXPECT_EQ(D3DFMT_A8, GetD3DTextureFormatInfo(1, false, m_D3D9).format);
    EXPECT_EQ(D3DFMT_X8R8G8B8, GetD3DTextureFormatInfo(35, false, m_D3D9).format);
    EXPECT_EQ(D3DFMT_A8R8G8B8, GetD3DTextureFormatInfo(36, false, m_D3D9).format);
    EXPECT_EQ(D3DFMT_A8R8G8B8, GetD3DTextureFormatInfo(63, false, m_D3D9).format);
    // Clearing the flags by hand walks the fallbacks without another Fill: A8, then A8L8, then
    // A8R8G8B8.
    m_D3D9.hasTextureFormatA8 = false;
    EXPECT_EQ(D3DFMT_A8L8, GetD3DTextureFormatInfo(1, false, m_D3D9).format);
    m_D3D9.hasTextureFormatA8L8 = false;
    EXPECT_EQ(D3DFMT_A8R8G8B8, GetD3DTextureFormatInfo(1, false, m_D3D9).format);
    m_D3D9.hasS3TCCompression = false;
    EXPECT_EQ(D3DFMT_A8R8G8B8, GetD3DTextureFormatInfo(12, false, m_D3D9).format);
}
}
