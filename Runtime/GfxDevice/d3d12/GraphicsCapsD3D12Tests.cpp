/*
 * Checks what InitD3D12GraphicsCaps fills and prints, on two kinds of machine. The parameterised
 * test describes a fake adapter and compares the capabilities with the numbers of its case; the
 * last test runs on the system's runtime and takes many of its expected values from the Vulkan
 * device beneath. Both must call InitializeD3D12 first, since the capabilities are read from what
 * it made, and both look for the printed lines in the captured log. The test between them calls
 * the two helper functions and needs no device.
 */
#include "Runtime/GfxDevice/d3d12/GraphicsCapsD3D12.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d12/D3D12FormatCodes.h"
#include "Runtime/GfxDevice/d3d12/D3D12Library.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12FakeInfrastructure.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"

#include <string>

namespace
{
using namespace D3D12DXGI;

// A size_t, so that products with it are made in that type: 4096 * kMB is 2^32, more than 32 bits
// hold.
const size_t kMB = 1024 * 1024;

class D3D12CapsTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        static const char* const kPlain[] = { "player" };
        // A bare command line, so that the arguments the test program was started with don't steer
        // the device's setup.
        SetupArgv(1, kPlain);
        ParseGfxDeviceCommandLine();
    }
    void TearDown() override
    {
        // The cleanup comes before the count: a fake deletes itself at its last Release, so what
        // is still counted after the module has let go is a leaked reference.
        CleanupD3D12();
        EXPECT_EQ(0, gFakeObjects);
        LogCapture::TearDown();
    }
};

struct AdapterCase
{
    // Becomes the end of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    UINT        vendorId;
    UINT        deviceId;
    size_t      dedicatedVideoMB, dedicatedSystemMB, sharedMB;
    const char* vendor;
    // The memory expected after the rules for small or missing video memory, not the adapter's own
    // figure.
    float       videoMB;
    bool        partialClear;
};

class D3D12CapsAdapter : public D3D12CapsTest, public ::testing::WithParamInterface<AdapterCase> {};

TEST_P(D3D12CapsAdapter, NamesTheVendorCountsTheMemoryAndPrintsTheBlock)
{
    const AdapterCase& c = GetParam();
    FakeMachine machine;
    // The fake factory uses this description only when its device id is not 0, so each case needs
    // a nonzero one.
    machine.firstAdapter = FakeAdapterDesc(c.vendorId, c.deviceId);
    machine.firstAdapter.DedicatedVideoMemory = c.dedicatedVideoMB * kMB;
    machine.firstAdapter.DedicatedSystemMemory = c.dedicatedSystemMB * kMB;
    machine.firstAdapter.SharedSystemMemory = c.sharedMB * kMB;
    // "Fake Ж" in UTF-16: the last character is U+0416, two bytes in UTF-8.
    const WCHAR kName[] = { 'F', 'a', 'k', 'e', ' ', 0x0416, 0 };
    // Seven units: the six characters and the terminating zero.
    std::copy(kName, kName + 7, machine.firstAdapter.Description);
    // FakeMachineForTests copies the machine, so the description must be complete by here.
    ASSERT_TRUE(InitializeD3D12(FakeMachineForTests(machine)));

    GraphicsCaps caps;
    InitD3D12GraphicsCaps(caps);
    EXPECT_EQ(std::string("Fake \xD0\x96"), caps.rendererString.c_str());
    EXPECT_EQ(std::string(c.vendor), caps.vendorString.c_str());
    EXPECT_EQ(static_cast<int>(c.vendorId), caps.vendorID);
    EXPECT_EQ(static_cast<int>(c.deviceId), caps.rendererID);
    EXPECT_FLOAT_EQ(c.videoMB, caps.videoMemoryMB);
    EXPECT_EQ(c.partialClear, caps.hasPartialClear);
    EXPECT_TRUE(caps.driverVersionString.empty());

    char line[128];
    // The id is printed in lower-case hex without padding: 0x1B80 appears as 0x1b80.
    std::snprintf(line, sizeof(line), "    Renderer:        Fake \xD0\x96 (ID=0x%x)", c.deviceId);
    EXPECT_EQ(1u, ConsoleLinesContaining(line)) << line;
    std::snprintf(line, sizeof(line), "    VRAM:            %i MB", static_cast<int>(c.videoMB));
    EXPECT_EQ(1u, ConsoleLinesContaining(line)) << line;
    // The fake adapter's budget is its video memory.
    std::snprintf(line, sizeof(line), "    App VRAM Budget: %i MB", static_cast<int>(c.dedicatedVideoMB));
    // The budget leaves shared memory out: SmallVideoMemory prints 2304 MB of VRAM but a budget of
    // 256 MB.
    EXPECT_EQ(1u, ConsoleLinesContaining(line)) << line;
}

// One case for each source of memory: 256 + 4096 / 2 = 2304, 1024 alone, 512 of dedicated system
// memory, and all 2048 shared. The last two differ only in device id, which shows that the vendor
// alone does not turn partial clears off.
INSTANTIATE_TEST_SUITE_P(Adapters, D3D12CapsAdapter, ::testing::Values(
    // Under 512 MB of video memory half of the shared memory counts too.
    AdapterCase{ "SmallVideoMemory", 0x10DE, 0x1B80, 256, 0, 4096, "NVIDIA", 2304.0f, true },
    AdapterCase{ "LargeVideoMemory", 0x1002, 0x67DF, 1024, 0, 4096, "ATI", 1024.0f, true },
    AdapterCase{ "VendorByLetters", 0x4D4F4351, 0x3030, 0, 512, 2048, "Qualcomm", 512.0f, true },
    AdapterCase{ "UnknownVendorSharedMemoryOnly", 0x1234, 0x7, 0, 0, 2048, "Unknown (ID=1234)", 2048.0f, true },
    // The basic software renderer clears whole targets only.
    AdapterCase{ "BasicRenderer", 0x1414, 0x8C, 0, 0, 2048, "Microsoft", 2048.0f, false },
    AdapterCase{ "OtherMicrosoftDevice", 0x1414, 0x8D, 0, 0, 2048, "Microsoft", 2048.0f, true }),
    [](const ::testing::TestParamInfo<AdapterCase>& info) { return std::string(info.param.name); });

TEST(D3D12Caps, FeatureLevelIndexAndMemoryRules)
{
    EXPECT_EQ(5, GetD3D12FeatureLevelIndex(0xb000));
    EXPECT_EQ(6, GetD3D12FeatureLevelIndex(0xb100));
    EXPECT_EQ(7, GetD3D12FeatureLevelIndex(0xc000));
    EXPECT_EQ(8, GetD3D12FeatureLevelIndex(0xc100));
    EXPECT_EQ(5, GetD3D12FeatureLevelIndex(0xa100));
    EXPECT_FLOAT_EQ(0.0f, ComputeD3D12VideoMemoryMB(0, 0, 0));
    // 511 MB of video memory and 1 MB shared: half a megabyte rounds away.
    EXPECT_FLOAT_EQ(511.0f, ComputeD3D12VideoMemoryMB(511 * kMB, 0, kMB));
    // Exactly 512 MB is no longer small, so the 4096 MB shared add nothing.
    EXPECT_FLOAT_EQ(512.0f, ComputeD3D12VideoMemoryMB(512 * kMB, 0, 4096 * kMB));
}

TEST_F(D3D12CapsTest, TheSoftwareVulkanDevicesCapabilities)
{
    ASSERT_TRUE(InitializeD3D12(SystemForTests()));
    GraphicsCaps caps;
    // Set beforehand, so that the check below fails if the call clears them.
    caps.supportsRenderTextureFormat[7] = caps.supportsRenderTextureFormat[9] = true;
    InitD3D12GraphicsCaps(caps);

    VkPhysicalDevice physicalDevice = vkd3d_get_vk_physical_device(GetD3D12Device());
    VkPhysicalDeviceProperties properties = {};
    vkGetPhysicalDeviceProperties(physicalDevice, &properties);
    EXPECT_EQ(std::string(properties.deviceName), caps.rendererString.c_str());
    EXPECT_EQ(static_cast<int>(properties.vendorID), caps.vendorID);

    struct Level { unsigned level; int index; const char* text; };
    const Level kLevels[] = { {0xb000, 5, "Direct3D 12 [level 11.0]"}, {0xb100, 6, "Direct3D 12 [level 11.1]"},
                              {0xc000, 7, "Direct3D 12 [level 12.0]"}, {0xc100, 8, "Direct3D 12 [level 12.1]"} };
    // Without this flag a level outside the table would skip each comparison and the test would
    // still pass.
    bool known = false;
    for (const Level& level : kLevels)
    {
        if (level.level != static_cast<unsigned>(GetD3D12FeatureLevel()))
            continue;
        known = true;
        EXPECT_EQ(level.index, caps.d3d11FeatureLevelIndex);
        EXPECT_EQ(std::string(level.text), caps.fixedVersionString.c_str());
    }
    EXPECT_TRUE(known);

    EXPECT_EQ(50, caps.shaderCaps);
    EXPECT_EQ(16384, caps.maxTextureSize);
    EXPECT_EQ(16384, caps.maxRenderTextureSize);
    EXPECT_EQ(16384, caps.maxCubeMapSize);
    EXPECT_EQ(8, caps.maxMRTs);
    EXPECT_EQ(16, caps.maxAnisoLevel);
    EXPECT_EQ(142u, caps.requiredShaderChannels);
    EXPECT_EQ(32, caps.maxTexUnits);
    EXPECT_EQ(2, caps.npotRT);
    EXPECT_TRUE(caps.hasComputeShaders && caps.hasGPUSkinning && caps.hasRenderTo3DTexture && caps.immediateModeHint);
    EXPECT_FALSE(caps.hasNativeQuad || caps.needsToSwizzleVertexColors);
    EXPECT_EQ(HasD3D12OutputMergerLogicOp(), caps.hasBlendLogicOps);
    // Timer queries as far as the Vulkan device writes timestamps on graphics and compute queues.
    EXPECT_EQ(properties.limits.timestampComputeAndGraphics == VK_TRUE && properties.limits.timestampPeriod > 0.0f, caps.hasTimerQuery);

    // Formats that need a level no device reaches stay off; 7 and 9 are not touched.
    for (int format : {0, 1, 2, 3, 8, 10, 11, 20})
        EXPECT_TRUE(caps.supportsRenderTextureFormat[format]) << format;
    for (int format : {4, 5, 6, 21})
        EXPECT_FALSE(caps.supportsRenderTextureFormat[format]) << format;
    EXPECT_TRUE(caps.supportsRenderTextureFormat[7] && caps.supportsRenderTextureFormat[9]);
    EXPECT_TRUE(caps.hasNativeDepthTexture && caps.hasShadowSamplers);
    for (int format = 0; format <= 21; ++format)
        EXPECT_TRUE(caps.SupportsTextureFormat(format)) << format;

    // The 32-bit colour target's sample counts are the ones Vulkan offers for its format.
    ASSERT_EQ(28, GetD3D12RenderTextureViewFormatCode(0, false));   // R8G8B8A8_UNORM
    VkImageFormatProperties image = {};
    // The counts depend on tiling and usage, so the query names those of a sampled colour target.
    ASSERT_EQ(VK_SUCCESS, vkGetPhysicalDeviceImageFormatProperties(physicalDevice, VK_FORMAT_R8G8B8A8_UNORM, VK_IMAGE_TYPE_2D,
                                                                   VK_IMAGE_TILING_OPTIMAL,
                                                                   VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT,
                                                                   0, &image));
    // Bit n of the mask stands for n samples, while Vulkan's flag for n samples has the value n
    // itself. Counts of 1 and 4 (flags 0x5) give 1 << 4 = 0x10; single sampling is left out.
    uint32_t expected = 0;
    for (uint32_t samples : {2u, 4u, 8u})
    {
        if ((image.sampleCounts & samples) != 0)
            expected |= 1u << samples;
    }
    // Keeps the next comparison from passing on two empty masks.
    EXPECT_NE(0u, expected);
    EXPECT_EQ(expected, caps.renderTextureSampleCounts[0][0]);
    EXPECT_EQ(0xFFFFFFFFu, caps.depthSampleCounts[0]);

    EXPECT_EQ(1u, ConsoleLinesContaining("Direct3D:"));
    EXPECT_EQ(1u, ConsoleLinesContaining("    App VRAM Budget: "));
}
}
