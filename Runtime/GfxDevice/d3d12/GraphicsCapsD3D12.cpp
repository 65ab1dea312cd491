/*
 * Fills the shared capability record for a Direct3D 12 device. The adapter's identity and memory
 * are read first, then the feature level is turned into an index that decides which render-texture
 * formats count as supported. Most limits are fixed values, while sample counts, logic operations
 * and timer queries are asked for. The steps build on one another: printing uses strings set just
 * before it, and the depth and shadow flags are copied from the finished format table. Without a
 * device, the printing and the sample counts are left out.
 */
#include "Runtime/GfxDevice/d3d12/GraphicsCapsD3D12.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/GraphicsCapsD3D11.h"
#include "Runtime/GfxDevice/d3d12/D3D12FormatCodes.h"
#include "Runtime/GfxDevice/d3d12/D3D12Library.h"
#include "Runtime/GfxDevice/d3d12/TimerQueriesD3D12.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/UnicodeConversion.h"

#include <cstring>

namespace
{
// The basic software renderer clears whole targets only.
const UINT kBasicRenderVendor = 0x1414;
// Vendor and device must both match for the adapter to count as the basic renderer.
const UINT kBasicRenderDevice = 0x8C;

// The feature-level index a render-texture format needs; 9 marks formats never supported.
// Formats 7 and 9 are left as the record has them.
const int kRenderTextureMinimumLevel[GraphicsCaps::kRenderTextureFormatCount] = {
    0, 3, 2, 3, 9, 9, 9, 9, 3, 9, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 9,
};

// The query can succeed and still report zero quality levels, which means the format lacks this
// sample count; hence both conditions. An unknown format is answered without asking the device.
bool HasSampleCount(ID3D12Device* device, DXGI_FORMAT format, UINT samples)
{
    if (format == DXGI_FORMAT_UNKNOWN)
        return false;
    D3D12_FEATURE_DATA_MULTISAMPLE_QUALITY_LEVELS levels = {};
    levels.Format = format;
    levels.SampleCount = samples;
    levels.Flags = D3D12_MULTISAMPLE_QUALITY_LEVELS_FLAG_NONE;
    return SUCCEEDED(device->CheckFeatureSupport(D3D12_FEATURE_MULTISAMPLE_QUALITY_LEVELS, &levels, sizeof(levels))) &&
           levels.NumQualityLevels > 0;
}

// Bit n of a mask stands for n samples, not for a power: 4 samples set bit 4, the value 16. One
// sample is not queried.
void FillSampleCounts(GraphicsCaps& caps, ID3D12Device* device)
{
    for (UINT samples : {2u, 4u, 8u})
    {
        for (int format = 0; format < GraphicsCaps::kRenderTextureFormatCount; ++format)
        {
            for (int sRGB = 0; sRGB < 2; ++sRGB)
            {
                // The linear and sRGB variants are asked separately, since they can map to
                // different view formats.
                const DXGI_FORMAT view = static_cast<DXGI_FORMAT>(GetD3D12RenderTextureViewFormatCode(format, sRGB != 0));
                if (HasSampleCount(device, view, samples))
                    caps.renderTextureSampleCounts[sRGB][format] |= 1u << samples;
            }
        }
        if (HasSampleCount(device, DXGI_FORMAT_D16_UNORM, samples))
            caps.depthSampleCounts[1] |= 1u << samples;
        if (HasSampleCount(device, DXGI_FORMAT_D24_UNORM_S8_UINT, samples))
            caps.depthSampleCounts[2] |= 1u << samples;
    }
    // Entry 0 belongs to neither queried depth format and accepts any sample count.
    caps.depthSampleCounts[0] = 0xFFFFFFFFu;
}

// The adapter's identity and memory; true when it is the basic software renderer.
bool ReadAdapter(GraphicsCaps& caps)
{
    D3D12DXGI::DXGI_ADAPTER_DESC desc;
    // Without an adapter the zeroed description gives an empty name, ids of 0 and 0 MB.
    std::memset(&desc, 0, sizeof(desc));
    if (GetD3D12DXGIAdapter() != nullptr)
        GetD3D12DXGIAdapter()->GetDesc(&desc);
    size_t length = 0;
    // Stops at 128, the size of the description array, even if no terminator was found.
    while (length < 128 && desc.Description[length] != 0)
        ++length;
    caps.rendererString = ConvertUTF16toUTF8(reinterpret_cast<const char16_t*>(desc.Description), length, 1024).c_str();
    caps.vendorString = GetD3D11VendorString(desc.VendorId);
    caps.vendorID = static_cast<int>(desc.VendorId);
    caps.rendererID = static_cast<int>(desc.DeviceId);
    caps.driverVersionString.clear();
    caps.driverLibraryString.clear();
    caps.videoMemoryMB = ComputeD3D12VideoMemoryMB(desc.DedicatedVideoMemory, desc.DedicatedSystemMemory, desc.SharedSystemMemory);
    return desc.VendorId == kBasicRenderVendor && desc.DeviceId == kBasicRenderDevice;
}

void PrintAdapter(const GraphicsCaps& caps, ID3D12Device* device)
{
    D3D12_FEATURE_DATA_ARCHITECTURE architecture = {};
    architecture.NodeIndex = 0;
    // After a failed query the flags are zeroed, so none of the architecture lines below is
    // printed.
    if (FAILED(device->CheckFeatureSupport(D3D12_FEATURE_ARCHITECTURE, &architecture, sizeof(architecture))))
        std::memset(&architecture, 0, sizeof(architecture));
    D3D12DXGI::DXGI_QUERY_VIDEO_MEMORY_INFO memory;
    // Keeps the printed budget at 0 when there is no adapter to ask.
    std::memset(&memory, 0, sizeof(memory));
    if (GetD3D12DXGIAdapter() != nullptr)
        GetD3D12DXGIAdapter()->QueryVideoMemoryInfo(0, D3D12DXGI::DXGI_MEMORY_SEGMENT_GROUP_LOCAL, &memory);

    printf_console("Direct3D:\n");
    printf_console("    Version:         %s\n", caps.fixedVersionString.c_str());
    printf_console("    Renderer:        %s (ID=0x%x)\n", caps.rendererString.c_str(), static_cast<unsigned>(caps.rendererID));
    printf_console("    Vendor:          %s\n", caps.vendorString.c_str());
    printf_console("    VRAM:            %i MB\n", static_cast<int>(caps.videoMemoryMB));
    // The budget is in bytes; shifting by 20 gives whole megabytes.
    printf_console("    App VRAM Budget: %i MB\n", static_cast<int>(memory.Budget >> 20));
    if (architecture.TileBasedRenderer)
        printf_console("    Tile Based Renderer\n");
    if (architecture.UMA)
        printf_console("    Unified Memory Architecture\n");
    if (architecture.CacheCoherentUMA)
        printf_console("    Cache Coherent UMA\n");
}
}

// Maps the level to the index that the render-texture table is compared with. Level 11.0 and any
// value not listed give 5, so the result is always 5 to 8.
int GetD3D12FeatureLevelIndex(unsigned featureLevel)
{
    switch (featureLevel)
    {
        case D3D_FEATURE_LEVEL_11_1: return 6;
        case D3D_FEATURE_LEVEL_12_0: return 7;
        case D3D_FEATURE_LEVEL_12_1: return 8;
        default: return 5;
    }
}

// Picks one figure in megabytes from the adapter's three memory sizes. Dedicated video memory
// comes first, then dedicated system memory, then shared memory, each used only when the ones
// before it come to less than 1 MB.
float ComputeD3D12VideoMemoryMB(size_t dedicatedVideo, size_t dedicatedSystem, size_t sharedSystem)
{
    size_t memory = dedicatedVideo >> 20;
    // Small dedicated memory is topped up with half of the shared memory, as shifting by 21 both
    // converts and halves. With 256 MB dedicated and 4096 MB shared the result is 256 + 2048 =
    // 2304; from 512 MB on nothing is added.
    if (memory != 0 && memory < 512)
        memory += sharedSystem >> 21;
    if (memory == 0)
        memory = dedicatedSystem >> 20;
    if (memory == 0)
        memory = sharedSystem >> 20;
    return static_cast<float>(memory);
}

void InitD3D12GraphicsCaps(GraphicsCaps& caps)
{
    ID3D12Device* device = GetD3D12Device();
    // Comes first because PrintAdapter prints the name, vendor and memory stored here. The result
    // is kept for the partial-clear flag near the end.
    const bool basicRenderer = ReadAdapter(caps);
    const unsigned featureLevel = GetD3D12FeatureLevel();
    const int level = GetD3D12FeatureLevelIndex(featureLevel);
    caps.d3d11FeatureLevelIndex = level;
    // The level holds its major number in bits 12 to 15 and its minor in bits 8 to 11: 0xC100
    // prints as 12.1.
    caps.fixedVersionString = Format("Direct3D 12 [level %i.%i]", (featureLevel >> 12) & 0xF, (featureLevel >> 8) & 0xF);
    if (device != nullptr)
        PrintAdapter(caps, device);

    // Every level this device accepts (11.0 and above) has the limits of 11.0.
    caps.shaderCaps = 50;
    caps.maxTextureSize = caps.maxRenderTextureSize = caps.maxCubeMapSize = 16384;
    caps.maxMRTs = 8;
    caps.maxAnisoLevel = 16;
    caps.requiredShaderChannels = 142;
    caps.maxVSyncInterval = 4;
    caps.maxTexUnits = caps.maxTexImageUnits = 32;
    caps.maxTexCoords = 8;
    caps.npot = caps.npotRT = 2;

    caps.has3DTexture = caps.hasAnisoFilter = caps.hasMipLevelBias = caps.hasS3TCCompression = caps.hasBlendSquare = true;
    caps.hasSeparateAlphaBlend = caps.hasBlendMinMax = caps.hasBlendSub = caps.hasAutoMipMapGeneration = true;
    caps.hasMixedBitDepthMRT = caps.hasMultiSample = caps.hasSRGBReadWrite = caps.hasComputeShaders = caps.hasInstancing = true;
    caps.hasGPUSkinning = caps.hasHalfVertexFormat = caps.hasSignedByteVertexFormat = caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = caps.hasRenderTo3DTexture = caps.hasStencil = caps.hasTwoSidedStencil = caps.immediateModeHint = true;
    caps.needsToSwizzleVertexColors = false;
    caps.hasNativeQuad = false;
    caps.hasMipMapsCube = caps.hasMipMaps3D = true;
    caps.sparseTextures = 0;
    caps.hasBlendLogicOps = HasD3D12OutputMergerLogicOp();
    caps.hasTimerQuery = CanD3D12MeasureTimestamps(device, GetD3D12CommandQueue());

    for (int format = 0; format <= 21; ++format)
        caps.supportsTextureFormat[format] = true;
    for (int format = 0; format < GraphicsCaps::kRenderTextureFormatCount; ++format)
    {
        // The level index is at least 5 here, so table entries of 0 to 4 pass; 9 is above the
        // highest index, 8, and fails.
        if (format != 7 && format != 9)
            caps.supportsRenderTextureFormat[format] = level >= kRenderTextureMinimumLevel[format];
    }
    // Has to follow the loop, which sets the entries 1 and 3 read here.
    caps.hasNativeDepthTexture = caps.hasStencilInDepthTexture = caps.supportsRenderTextureFormat[1];
    caps.hasShadowSamplers = caps.supportsRenderTextureFormat[3];
    // Partial clears are offered on every adapter except the basic renderer found by ReadAdapter.
    caps.hasPartialClear = !basicRenderer;

    // These queries go to the device itself, so without one the sample masks stay as the record
    // had them.
    if (device != nullptr)
        FillSampleCounts(caps, device);
}
