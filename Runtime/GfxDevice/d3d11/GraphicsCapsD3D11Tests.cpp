/*
 * Checks the capability record against simulated graphics machines. The vendor names and the
 * memory sum are plain functions and need no device; the other tests choose a machine, make the
 * device, which fills the global record, and compare its fields. The machine has to be chosen
 * before MakeDevice, and each round destroys its device so that the next can start from another
 * machine.
 */
#include "Runtime/GfxDevice/d3d11/GraphicsCapsD3D11.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"

#include <gtest/gtest.h>

namespace
{
typedef D3D11DeviceTest GraphicsCapsD3D11Test;

TEST(D3D11VendorTest, KnownIdsByNameOthersByNumber)
{
    EXPECT_EQ(TolvaStr("NVIDIA"), GetD3D11VendorString(0x10DE));
    EXPECT_EQ(TolvaStr("Qualcomm"), GetD3D11VendorString(0x4D4F4351));   // "QCOM"
    EXPECT_EQ(TolvaStr("NVIDIA"), GetD3D11VendorString(0x4144564E));     // "NVDA"
    EXPECT_EQ(TolvaStr("REFERENCE"), GetD3D11VendorString(0));
    EXPECT_EQ(TolvaStr("Unknown (ID=1234)"), GetD3D11VendorString(0x1234));
}

TEST(D3D11VideoMemoryTest, DedicatedThenSharedMemoryAtLeast128)
{
    const size_t MB = 1024 * 1024;
    struct Case { size_t video, system, shared; int expected; };
    const Case cases[] = {
        {0, 0, 0, 128},
        {0, 0, 96 * MB, 128},
        {0, 0, 2048 * MB, 2048},
        {0, 64 * MB, 2048 * MB, 128},       // dedicated system memory wins over shared
        {0, 300 * MB, 2048 * MB, 300},
        {256 * MB, 0, 1024 * MB, 768},      // small video memory gains half the shared memory
        {600 * MB, 0, 1024 * MB, 600},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ComputeD3D11VideoMemoryMB(c.video, c.system, c.shared)) << c.video << " " << c.system << " " << c.shared;
}

TEST_F(GraphicsCapsD3D11Test, FillsTheRecordByFeatureLevel)
{
    struct Case
    {
        // Names a software machine profile; the switches are command-line arguments that can lower
        // the feature level further.
        const char* machine;
        std::vector<std::string> switches;
        const char* version;
        const char* renderer;
        int level, maxTexture, maxCube, shaderCaps, maxMRTs, videoMB;
        // depthTexture is compared with two fields, the native depth texture flag and
        // render-texture format 3, which both need level index 3.
        bool depthTexture, adrenoFix, compute;
        // A mask with one bit per sample count: 0x114 is 2, 4 and 8 samples, 0x14 only 2 and 4.
        uint32_t rgba32Samples;
    };
    const Case cases[] = {
        {"default", {}, "Direct3D 11.0 [level 11.0]", "Tolva Software GPU", 5, 16384, 16384, 50, 8, 512, true, false, true, 0x114},
        {"level-10-1", {}, "Direct3D 11.0 [level 10.1]", "Tolva Software GPU 10.1", 4, 8192, 8192, 41, 8, 768, true, false, false, 0x114},
        {"level-9-3", {"-force-feature-level-9-3"}, "Direct3D 11.0 [level 9.3]", "Qualcomm Adreno 320", 2, 4096, 4096, 20, 4, 1024,
         false, true, false, 0x14},
    };
    for (const Case& c : cases)
    {
        // Machine and arguments go first, since both take effect while the device is being made.
        UseMachine(c.machine);
        UseArguments(c.switches);
        GraphicsCaps& caps = GetGraphicsCaps();
        // Clears the global record. Sample masks are only added to while filling, so the 0x100 bit
        // of an earlier round would otherwise survive into the level-9.3 case, which expects 0x14.
        caps = GraphicsCaps();
        ASSERT_NE(nullptr, MakeDevice()) << c.machine;
        EXPECT_EQ(TolvaStr(c.version), caps.fixedVersionString);
        EXPECT_EQ(TolvaStr(c.renderer), caps.rendererString);
        EXPECT_EQ(c.level, caps.d3d11FeatureLevelIndex);
        EXPECT_EQ(c.maxTexture, caps.maxTextureSize);
        EXPECT_EQ(c.maxCube, caps.maxCubeMapSize);
        EXPECT_EQ(c.shaderCaps, caps.shaderCaps);
        EXPECT_EQ(c.maxMRTs, caps.maxMRTs);
        EXPECT_EQ(c.videoMB, static_cast<int>(caps.videoMemoryMB));
        EXPECT_EQ(c.depthTexture, caps.hasNativeDepthTexture);
        EXPECT_EQ(c.depthTexture, caps.supportsRenderTextureFormat[3]);
        // Format 4 needs an index no device reaches, so it is off in all three cases.
        EXPECT_FALSE(caps.supportsRenderTextureFormat[4]);
        EXPECT_EQ(c.adrenoFix, caps.stripsLevel9PartialPrecision);
        EXPECT_EQ(c.compute, caps.hasComputeShaders);
        EXPECT_EQ(c.rgba32Samples, caps.renderTextureSampleCounts[0][0]) << c.machine;
        EXPECT_EQ(0xFFFFFFFFu, caps.depthSampleCounts[0]);
        EXPECT_TRUE(caps.hasTimerQuery);
        EXPECT_TRUE(caps.supportsTextureFormat[9]);
        // The three versions differ, so one matching line is expected per case even if output from
        // earlier rounds is still held.
        EXPECT_EQ(1u, ConsoleLinesContaining(Format("    Version:  %s", c.version).c_str()));
        DestroyDevice();
    }
}

TEST_F(GraphicsCapsD3D11Test, LogicOperationsNeedTheDriver)
{
    for (bool driver : {true, false})
    {
        SoftwareGraphicsMachine machine;
        // Starts from a complete profile and changes two adapter settings, so any difference
        // between the rounds comes from those.
        ASSERT_TRUE(GetSoftwareGraphicsMachineProfile("default", machine));
        machine.adapters[0].outputMergerLogicOp = driver;
        // The tier is varied along with the driver flag, which covers both non-zero results for
        // sparse textures in two rounds.
        machine.adapters[0].tiledResourcesTier = driver ? 2 : 1;
        SetSoftwareGraphicsMachine(machine);
        ASSERT_NE(nullptr, MakeDevice());
        EXPECT_EQ(driver, GetGraphicsCaps().hasBlendLogicOps);
        EXPECT_EQ(driver ? 2 : 1, GetGraphicsCaps().sparseTextures);
        DestroyDevice();
    }
}
}
