/*
 * Fills a GraphicsCaps record from the live Direct3D 11 device and prints a short summary to the
 * console. The adapter gives names, ids and memory; the device's feature level becomes an index
 * from 0 to 5 that picks limits from tables and gates many of the flags. Format and multisample
 * support comes partly from that index and partly from questions put to the device. The device has
 * to exist before the call, and the steps are ordered, since later flags are copied from earlier
 * results.
 */
#include "Runtime/GfxDevice/d3d11/GraphicsCapsD3D11.h"

#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11Formats.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/UnicodeConversion.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
struct VendorName
{
    unsigned id;
    const char* name;
};

// Searched from the front by exact id. NVIDIA is listed twice, once by its PCI id and once by its
// four-letter code, so both kinds of id give the same name.
const VendorName kVendors[] = {
    {0x0000, "REFERENCE"}, {0x3D3D, "3dLabs"}, {0x102B, "Matrox"}, {0x5333, "S3"}, {0x1039, "SIS"}, {0x18CA, "XGI"},
    {0x8086, "Intel"}, {0x1002, "ATI"}, {0x10DE, "NVIDIA"}, {0x1023, "Trident"}, {0x104A, "Imagination Technologies"},
    {0x1106, "VIA/S3"}, {0x121A, "3dfx"}, {0x1AB8, "Parallels"}, {0x1414, "Microsoft"}, {0x15AD, "VMWare"},
    {0x4D4F4351, "Qualcomm"}, {0x4144564E, "NVIDIA"},
};

// Indexed by the feature-level index 0 to 5.
const int kMaxTextureSize[6] = {2048, 2048, 4096, 8192, 8192, 16384};
const int kMaxCubeMapSize[6] = {512, 512, 4096, 8192, 8192, 16384};
const int kMaxAnisoLevel[6] = {2, 16, 16, 16, 16, 16};
const int kMaxMRTs[6] = {1, 1, 4, 8, 8, 8};
// The three level-9 entries share the value 20, so code that has to tell those levels apart needs
// the level index instead.
const int kShaderCaps[6] = {20, 20, 20, 40, 41, 50};

// The feature-level index a render-texture format needs; 9 marks formats never supported.
const int kRenderTextureMinimumLevel[GraphicsCaps::kRenderTextureFormatCount] = {
    0, 3, 2, 3, 9, 9, 9, -1, 3, -1, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 9,
};

// Success of the call is not enough: the runtime can succeed and report zero quality levels, which
// means the sample count cannot be used. An unknown format is turned down before the device is
// asked.
bool HasSampleCount(ID3D11Device* device, DXGI_FORMAT format, UINT samples)
{
    UINT levels = 0;
    return format != DXGI_FORMAT_UNKNOWN && SUCCEEDED(device->CheckMultisampleQualityLevels(format, samples, &levels)) && levels > 0;
}

// Finds out by trying: a query of the type is created and released at once, so nothing stays
// behind.
bool CanCreateQuery(ID3D11Device* device, D3D11_QUERY type)
{
    const D3D11_QUERY_DESC desc = {type, 0};
    ID3D11Query* query = nullptr;
    if (FAILED(device->CreateQuery(&desc, &query)) || query == nullptr)
        return false;
    query->Release();
    return true;
}

void ReadAdapter(GraphicsCaps& caps)
{
    IDXGIDevice* dxgiDevice = nullptr;
    IDXGIAdapter* adapter = nullptr;
    // Starts zeroed because either call below may fail. The record then gets an empty renderer
    // name, the vendor "REFERENCE" for id 0 and the minimum of 128 MB.
    DXGI_ADAPTER_DESC desc = {};
    if (SUCCEEDED(GetD3D11Device()->QueryInterface(IID_IDXGIDevice, reinterpret_cast<void**>(&dxgiDevice))) &&
        SUCCEEDED(dxgiDevice->GetAdapter(&adapter)))
        adapter->GetDesc(&desc);
    SafeRelease(adapter);
    SafeRelease(dxgiDevice);
    size_t length = 0;
    // The description is a fixed array of 128 characters; the bound keeps the scan inside it when
    // no terminator is found.
    while (length < 128 && desc.Description[length] != 0)
        ++length;
    caps.rendererString = ConvertUTF16toUTF8(desc.Description, length, 1024).c_str();
    caps.vendorString = GetD3D11VendorString(desc.VendorId);
    caps.vendorID = static_cast<int>(desc.VendorId);
    caps.rendererID = static_cast<int>(desc.DeviceId);
    caps.driverVersionString.clear();
    caps.driverLibraryString.clear();
    caps.videoMemoryMB = static_cast<float>(ComputeD3D11VideoMemoryMB(desc.DedicatedVideoMemory, desc.DedicatedSystemMemory,
                                                                      desc.SharedSystemMemory));
}

void FillFormats(GraphicsCaps& caps, ID3D11Device* device, int level)
{
    for (int format = 0; format < GraphicsCaps::kRenderTextureFormatCount; ++format)
    {
        // Formats 7 and 9 carry -1 in the table and keep whatever the record held, as any level
        // would pass that comparison. A 9 in the table can never be reached by an index of at most
        // 5. Format 1 needs 3, so it is off at index 2 and on from 3.
        if (format != 7 && format != 9)
            caps.supportsRenderTextureFormat[format] = level >= kRenderTextureMinimumLevel[format];
    }
    // Marks the whole range as supported first; the loop after it then overwrites the formats that
    // depend on the device. The two loops cannot change places.
    for (int format = 0; format <= 21; ++format)
        caps.supportsTextureFormat[format] = true;
    for (int format : {6, 7, 15, 16, 17, 18, 19, 20})
    {
        UINT support = 0;
        // The question is about the format that textures are really uploaded in at this level,
        // which is why the level goes into the lookup.
        const DXGI_FORMAT upload = GetUploadFormat(format, level).linear;
        caps.supportsTextureFormat[format] = SUCCEEDED(device->CheckFormatSupport(upload, &support)) &&
                                             (support & D3D11_FORMAT_SUPPORT_TEXTURE2D) != 0;
    }
    caps.supportsTextureFormat[9] = true;

    for (UINT samples : {2u, 4u, 8u})
    {
        for (int format = 0; format < GraphicsCaps::kRenderTextureFormatCount; ++format)
        {
            for (int sRGB = 0; sRGB < 2; ++sRGB)
            {
                // The bit number is the sample count itself: 2, 4 and 8 samples set 0x4, 0x10 and
                // 0x100, together 0x114. Bits are only ever added, so the masks must be clear when
                // the record comes in.
                if (HasSampleCount(device, GetD3D11RenderTextureViewFormat(format, sRGB != 0), samples))
                    caps.renderTextureSampleCounts[sRGB][format] |= 1u << samples;
            }
        }
        if (HasSampleCount(device, DXGI_FORMAT_D16_UNORM, samples))
            caps.depthSampleCounts[1] |= 1u << samples;
        if (HasSampleCount(device, DXGI_FORMAT_D24_UNORM_S8_UINT, samples))
            caps.depthSampleCounts[2] |= 1u << samples;
    }
    // Entry 0 is not asked of the device; with all bits set it rules out no sample count.
    caps.depthSampleCounts[0] = 0xFFFFFFFFu;
}
}

TolvaStr GetD3D11VendorString(unsigned vendorId)
{
    for (const VendorName& vendor : kVendors)
    {
        if (vendor.id == vendorId)
            return vendor.name;
    }
    return Format("Unknown (ID=%x)", vendorId);
}

int ComputeD3D11VideoMemoryMB(size_t dedicatedVideo, size_t dedicatedSystem, size_t sharedSystem)
{
    const size_t kMB = 1024 * 1024;
    // Dividing first means that anything under 1 MB counts as no video memory and moves on to the
    // system-memory case.
    size_t memory = dedicatedVideo / kMB;
    // 256 MB dedicated with 1024 MB shared gives 256 + 512 = 768, while 600 MB dedicated stays 600
    // whatever is shared.
    if (memory != 0 && memory < 512)
        memory += sharedSystem / kMB / 2;
    else if (memory == 0)
        memory = dedicatedSystem >= kMB ? dedicatedSystem / kMB : sharedSystem / kMB;
    // The minimum also covers small system memory: 64 MB dedicated system memory gives 128, even
    // beside 2048 MB shared.
    return static_cast<int>(std::max<size_t>(memory, 128));
}

void InitD3D11GraphicsCaps(GraphicsCaps& caps)
{
    ID3D11Device* device = GetD3D11Device();
    ReadAdapter(caps);
    const D3D_FEATURE_LEVEL featureLevel = device->GetFeatureLevel();
    // Indices 0 to 2 are the level-9 family, which is why so many tests below compare with 3.
    const int level = GetD3D11FeatureLevelIndex(featureLevel);
    caps.d3d11FeatureLevelIndex = level;
    // The feature-level value holds the major number in bits 12 to 15 and the minor in bits 8 to
    // 11: 0xA100 prints as 10.1.
    caps.fixedVersionString = Format("Direct3D 11.0 [level %i.%i]", (featureLevel >> 12) & 0xF, (featureLevel >> 8) & 0xF);

    printf_console("Direct3D:\n");
    printf_console("    Version:  %s\n", caps.fixedVersionString.c_str());
    printf_console("    Renderer: %s (ID=0x%x)\n", caps.rendererString.c_str(), static_cast<unsigned>(caps.rendererID));
    printf_console("    Vendor:   %s\n", caps.vendorString.c_str());
    printf_console("    VRAM:     %i MB\n", static_cast<int>(caps.videoMemoryMB));

    caps.maxTextureSize = caps.maxRenderTextureSize = kMaxTextureSize[level];
    caps.maxCubeMapSize = kMaxCubeMapSize[level];
    caps.maxAnisoLevel = kMaxAnisoLevel[level];
    caps.maxMRTs = kMaxMRTs[level];
    caps.shaderCaps = kShaderCaps[level];
    caps.maxVSyncInterval = 4;

    FillFormats(caps, device, level);
    // Both kinds are needed, because timestamps can only be turned into time with the frequency
    // that the disjoint query reports.
    caps.hasTimerQuery = CanCreateQuery(device, D3D11_QUERY_TIMESTAMP_DISJOINT) && CanCreateQuery(device, D3D11_QUERY_TIMESTAMP);

    D3D11_FEATURE_DATA_D3D11_OPTIONS options = {};
    // The device must offer the 11.1 interface, know the options query and have a driver that
    // reports logic operations; the first that is missing ends the test with false.
    caps.hasBlendLogicOps = GetD3D11Device1() != nullptr &&
                            SUCCEEDED(device->CheckFeatureSupport(D3D11_FEATURE_D3D11_OPTIONS, &options, sizeof(options))) &&
                            options.OutputMergerLogicOp;
    // Needs the renderer name from ReadAdapter. "Qualcomm Adreno 320" matches at level 9.3; the
    // same name at index 3 or above would not count.
    caps.stripsLevel9PartialPrecision = level < 3 && std::strstr(caps.rendererString.c_str(), "Adreno 3") != nullptr;
    caps.hasStereo = GetDXGIFactory2() != nullptr && GetDXGIFactory2()->IsWindowedStereoEnabled();
    caps.hasMipMaps3D = level >= 3;
    caps.hasMipMapsCube = level >= 3 || winutils::GetWindowsVersion() >= 63;

    D3D11_FEATURE_DATA_D3D11_OPTIONS1 options1 = {};
    // Stays 0 when the runtime does not know the query. Otherwise tier 1 gives 1, and every higher
    // tier gives 2.
    caps.sparseTextures = 0;
    if (SUCCEEDED(device->CheckFeatureSupport(D3D11_FEATURE_D3D11_OPTIONS1, &options1, sizeof(options1))))
        caps.sparseTextures = options1.TiledResourcesTier == D3D11_TILED_RESOURCES_NOT_SUPPORTED ? 0 : (options1.TiledResourcesTier == D3D11_TILED_RESOURCES_TIER_1 ? 1 : 2);

    caps.maxTexUnits = caps.maxTexImageUnits = level < 3 ? 16 : 32;
    caps.maxTexCoords = 8;
    caps.npot = caps.npotRT = level < 3 ? 1 : 2;
    caps.requiredShaderChannels = 142;
    caps.hasSeparateAlphaBlend = level >= 1;
    caps.hasHalfVertexFormat = level >= 2;
    caps.hasMixedBitDepthMRT = caps.hasSRGBReadWrite = caps.hasInstancing = caps.hasGPUSkinning = caps.hasSignedByteVertexFormat = level >= 3;
    caps.hasComputeShaders = caps.hasRenderTo3DTexture = level >= 5;
    // Must come after FillFormats, which sets entries 1 and 3. Both need index 3, so depth
    // textures and shadow samplers are off throughout level 9.
    caps.hasNativeDepthTexture = caps.hasStencilInDepthTexture = caps.supportsRenderTextureFormat[1];
    caps.hasShadowSamplers = caps.supportsRenderTextureFormat[3];
    caps.has3DTexture = caps.hasAnisoFilter = caps.hasMipLevelBias = caps.hasS3TCCompression = caps.hasBlendSquare = true;
    caps.hasBlendSub = caps.hasBlendMinMax = caps.hasAutoMipMapGeneration = caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
    caps.hasStencil = caps.hasTwoSidedStencil = caps.hasMultiSample = caps.immediateModeHint = caps.presentUsesBlitCopy = true;
    caps.needsToSwizzleVertexColors = false;
    caps.hasPartialClear = false;
}
