/*
 * Asks a Direct3D 9 adapter what it can do and turns the answers into the renderer's general caps
 * and a set of Direct3D 9 details. FillD3D9GraphicsCaps reads the device caps and the adapter's
 * identity, then probes single formats through FormatChecks. Several later flags are derived from
 * earlier ones, so the order of the steps matters. Driver workarounds come after the probing and
 * take back features that were reported, and the closing log line shows the result.
 */
#include "Runtime/GfxDevice/d3d/GraphicsCapsD3D9.h"

#include "PlatformDependent/Win/VideoMemory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/GraphicsCapsD3D11.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
const unsigned kVendorNVIDIA = 0x10DE;
const unsigned kVendorATI = 0x1002;

// Shader versions compare by their low word (major.minor).
DWORD VersionOf(DWORD version)
{
    // The high word tells vertex from pixel shaders: vs_3_0 is 0xFFFE0300 and ps_3_0 is
    // 0xFFFF0300. Masked, both are 0x0300 and can be compared with the same limits.
    return version & 0xFFFFu;
}

// Asks whether a format works for a usage and resource type, with the adapter, device type and
// display format held fixed. It keeps a reference, so the adapter choice must outlive it.
class FormatChecks
{
public:
    explicit FormatChecks(const D3D9AdapterChoice& adapter) : m_Adapter(adapter) {}
    bool Supported(DWORD usage, D3DRESOURCETYPE type, DWORD format) const
    {
        // A non-negative HRESULT means success. The format comes in as a DWORD so that
        // four-character codes outside the D3DFORMAT enumeration can be asked for too.
        return m_Adapter.d3d->CheckDeviceFormat(m_Adapter.adapter, m_Adapter.deviceType, m_Adapter.adapterFormat, usage,
                                                type, static_cast<D3DFORMAT>(format)) >= 0;
    }

private:
    const D3D9AdapterChoice& m_Adapter;
};

// Fills names, version strings, ids and video memory, and leaves the raw identifier in id for the
// workarounds that run later.
void FillIdentity(const D3D9AdapterChoice& adapter, GraphicsCaps& caps, D3D9Caps& d3d, D3DADAPTER_IDENTIFIER9& id)
{
    // Cleared first, so that a failed query leaves empty strings and zero ids instead of stack
    // contents.
    std::memset(&id, 0, sizeof(id));
    adapter.d3d->GetAdapterIdentifier(adapter.adapter, 0, &id);
    // The strings are used as C strings below, so each array gets a terminator whatever was
    // written into it.
    id.Driver[sizeof(id.Driver) - 1] = '\0';
    id.Description[sizeof(id.Description) - 1] = '\0';
    id.DeviceName[sizeof(id.DeviceName) - 1] = '\0';
    const bool reference = adapter.deviceType == D3DDEVTYPE_REF;
    caps.rendererString = reference ? Format("REF on %s", id.Description) : TolvaStr(id.Description);
    caps.vendorString = GetD3D11VendorString(id.VendorId);
    // The version is packed as four 16-bit parts. High 0x0006000E and low 0x000A23BB print as
    // 6.14.10.9147.
    const unsigned high = static_cast<unsigned>(id.DriverVersion.HighPart), low = id.DriverVersion.LowPart;
    caps.driverVersionString = Format("%s %i.%i.%i.%i", id.Driver, high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF);
    caps.driverLibraryString = caps.driverVersionString;
    caps.fixedVersionString = Format("Direct3D 9.0c [%s]", caps.driverVersionString.c_str());
    caps.vendorID = static_cast<int>(id.VendorId);
    caps.rendererID = static_cast<int>(id.DeviceId);

    const char* source = "";
    // The reference device gets a fixed 128 MB without asking the system, and source then stays
    // empty in the log.
    caps.videoMemoryMB = reference ? 128.0f : static_cast<float>(GetVideoMemorySizeMB(id.DeviceName, &source));
    d3d.usesHalfTexelOffset = true;
    printf_console("Direct3D:\n");
    printf_console("    Version:  %s\n", caps.fixedVersionString.c_str());
    printf_console("    Renderer: %s\n", caps.rendererString.c_str());
    printf_console("    Vendor:   %s\n", caps.vendorString.c_str());
    printf_console("    VRAM:     %i MB (via %s)\n", static_cast<int>(caps.videoMemoryMB), source);
}
}

// Hands out one shared instance, built on the first call. Callers get a reference, so what they
// write is seen by the others.
D3D9Caps& GetD3D9Caps()
{
    static D3D9Caps caps;
    return caps;
}

void FillD3D9GraphicsCaps(const D3D9AdapterChoice& adapter, GraphicsCaps& caps, D3D9Caps& d3d)
{
    // Drops the results of an earlier fill. This has to come before c is bound below, since c
    // refers into d3d.
    d3d = D3D9Caps();
    adapter.d3d->GetDeviceCaps(adapter.adapter, adapter.deviceType, &d3d.caps);
    const D3DCAPS9& c = d3d.caps;
    D3DADAPTER_IDENTIFIER9 id;
    FillIdentity(adapter, caps, d3d, id);
    const FormatChecks checks(adapter);

    caps.d3d9VertexShaderVersion = static_cast<uint16_t>(VersionOf(c.VertexShaderVersion));
    caps.d3d9PixelShaderVersion = static_cast<uint16_t>(VersionOf(c.PixelShaderVersion));
    const bool one = (c.PresentationIntervals & D3DPRESENT_INTERVAL_ONE) != 0;
    // Interval two counts only when interval one is there as well: both give 2, one alone gives 1,
    // and a missing interval one gives 0.
    caps.maxVSyncInterval = one ? ((c.PresentationIntervals & D3DPRESENT_INTERVAL_TWO) != 0 ? 2 : 1) : 0;
    caps.hasHalfVertexFormat = (c.DeclTypes & D3DDTCAPS_FLOAT16_2) != 0 && (c.DeclTypes & D3DDTCAPS_FLOAT16_4) != 0;
    caps.needsToSwizzleVertexColors = true;
    caps.immediateModeHint = true;

    // The smaller side is the limit: 8192 by 4096 gives 4096. Cube maps and render targets start
    // from the same number.
    caps.maxTextureSize = static_cast<int>(std::min(c.MaxTextureWidth, c.MaxTextureHeight));
    caps.maxCubeMapSize = caps.maxTextureSize;
    caps.maxRenderTextureSize = caps.maxTextureSize;
    caps.has3DTexture = (c.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP) != 0;
    caps.maxTexUnits = static_cast<int>(c.MaxSimultaneousTextures);
    caps.maxTexImageUnits = 16;
    caps.maxTexCoords = static_cast<int>(std::min<DWORD>(c.MaxSimultaneousTextures, 8));
    // Needs vertex model 3.0 and a format that can be sampled there. Below 3.0 the format query is
    // not made at all.
    d3d.hasVertexTextures = VersionOf(c.VertexShaderVersion) >= 0x300 &&
                             checks.Supported(D3DUSAGE_QUERY_VERTEXTEXTURE, D3DRTYPE_TEXTURE, D3DFMT_R16F);
    caps.hasAnisoFilter = (c.RasterCaps & D3DPRASTERCAPS_ANISOTROPY) != 0;
    // Level 1 stands for no anisotropic filtering.
    caps.maxAnisoLevel = caps.hasAnisoFilter ? static_cast<int>(c.MaxAnisotropy) : 1;
    caps.hasMipLevelBias = (c.RasterCaps & D3DPRASTERCAPS_MIPMAPLODBIAS) != 0;

    for (int row = 0; row < kD3D9TextureFormatRowCount; ++row)
    {
        const D3DFORMAT format = GetD3DTextureFormat(row);
        // Rows without a Direct3D counterpart are unsupported and are not sent to the runtime.
        const bool supported = format != D3DFMT_UNKNOWN && checks.Supported(0, D3DRTYPE_TEXTURE, format);
        d3d.hasBaseTextureFormat[row] = supported;
        caps.supportsTextureFormat[row] = supported;
    }
    // One flag covers the whole family, so DXT1, DXT3 and DXT5 must all be usable.
    d3d.hasS3TCCompression = checks.Supported(0, D3DRTYPE_TEXTURE, D3DFMT_DXT1) &&
                             checks.Supported(0, D3DRTYPE_TEXTURE, D3DFMT_DXT3) &&
                             checks.Supported(0, D3DRTYPE_TEXTURE, D3DFMT_DXT5);
    caps.hasS3TCCompression = d3d.hasS3TCCompression;
    d3d.hasTextureFormatA8 = checks.Supported(0, D3DRTYPE_TEXTURE, D3DFMT_A8);
    d3d.hasTextureFormatL8 = checks.Supported(0, D3DRTYPE_TEXTURE, D3DFMT_L8);
    d3d.hasTextureFormatA8L8 = checks.Supported(0, D3DRTYPE_TEXTURE, D3DFMT_A8L8);
    d3d.hasTextureFormatL16 = checks.Supported(0, D3DRTYPE_TEXTURE, D3DFMT_L16);

    // The POW2 bit is a restriction, so its absence means full support (2). With it set, the
    // conditional bit allows limited use of other sizes (1); without that bit there is none (0).
    if ((c.TextureCaps & D3DPTEXTURECAPS_POW2) == 0)
        caps.npot = 2;
    else
        caps.npot = (c.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0 ? 1 : 0;
    caps.npotRT = caps.npot;

    bool srgb = checks.Supported(D3DUSAGE_QUERY_SRGBWRITE, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8);
    // A single flag stands for reading and writing, so one listed row that cannot be read as sRGB
    // turns it off.
    for (int row : {3, 4, 5, 8, 10, 11, 12})
        srgb = srgb && checks.Supported(D3DUSAGE_QUERY_SRGBREAD, D3DRTYPE_TEXTURE, GetD3DTextureFormat(row));
    caps.hasSRGBReadWrite = srgb;
    caps.hasInstancing = false;

    caps.hasBlendSquare = (c.SrcBlendCaps & D3DPBLENDCAPS_SRCCOLOR) != 0 && (c.DestBlendCaps & D3DPBLENDCAPS_DESTCOLOR) != 0;
    caps.hasSeparateAlphaBlend = (c.PrimitiveMiscCaps & D3DPMISCCAPS_SEPARATEALPHABLEND) != 0;
    caps.hasBlendSub = caps.hasBlendMinMax = (c.PrimitiveMiscCaps & D3DPMISCCAPS_BLENDOP) != 0;
    caps.hasAutoMipMapGeneration = (c.Caps2 & D3DCAPS2_CANAUTOGENMIPMAP) != 0;

    for (int format = 0; format < kD3D9RenderTextureFormatCount; ++format)
    {
        // Entries 3 and 7 are filled in below from other results, and 9 keeps the value it came in
        // with.
        if (format == 3 || format == 7 || format == 9)
            continue;
        const DWORD d3dFormat = GetD3DRenderTextureFormat(format);
        caps.supportsRenderTextureFormat[format] =
            d3dFormat != kD3D9NoFormat && checks.Supported(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, d3dFormat);
    }
    // Entry 7 follows entry 0, so it can be set only once the loop has run.
    caps.supportsRenderTextureFormat[7] = caps.supportsRenderTextureFormat[0];
    caps.hasRenderToTexture = caps.hasRenderToCubemap = caps.supportsRenderTextureFormat[0];

    caps.hasStencil = true;
    caps.hasTwoSidedStencil = (c.StencilCaps & D3DSTENCILCAPS_TWOSIDED) != 0;
    // Kept between 1 and 8, so a reported 0 becomes 1. Without blending after the pixel shader the
    // next check drops it to 1 whatever was reported.
    caps.maxMRTs = std::min(std::max(static_cast<int>(c.NumSimultaneousRTs), 1), 8);
    if ((c.PrimitiveMiscCaps & D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING) == 0)
        caps.maxMRTs = 1;
    d3d.hasIndependentMRTBitDepths = (c.PrimitiveMiscCaps & D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS) != 0;

    d3d.hasDepthFormatDF16 = checks.Supported(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, kD3DFormatDF16);
    d3d.hasDepthFormatINTZ = checks.Supported(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, kD3DFormatINTZ);
    // Either depth texture format is enough for entry 1. This can only raise the flag; a yes from
    // the loop above stays.
    if (d3d.hasDepthFormatDF16 || d3d.hasDepthFormatINTZ)
        caps.supportsRenderTextureFormat[1] = true;
    // These two are probed as plain surfaces, unlike the depth formats above, which have to work
    // as textures.
    d3d.hasNULLFormat = checks.Supported(D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, kD3DFormatNULL);
    d3d.hasResolveDepthRESZ = checks.Supported(D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, kD3DFormatRESZ);
    caps.hasNativeDepthTexture = d3d.hasDepthFormatDF16 || d3d.hasDepthFormatINTZ;
    // Of the two depth formats just INTZ carries stencil, so DF16 alone gives a depth texture
    // without it.
    caps.hasStencilInDepthTexture = d3d.hasDepthFormatINTZ;
    d3d.noStencilInDepthTexture = !d3d.hasDepthFormatINTZ;

    d3d.hasNativeShadowMap = d3d.hasShadows = checks.Supported(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, D3DFMT_D16);
    caps.hasShadowSamplers = d3d.hasNativeShadowMap;
    caps.supportsRenderTextureFormat[3] = caps.hasRenderToTexture && d3d.hasNativeShadowMap;
    caps.hasMultiSample = true;

    // Has to follow the probing, because it overrides flags set above and reads the RESZ result
    // and the memory size. Run earlier, its changes would be overwritten.
    ApplyD3D9DriverWorkarounds(id.VendorId, static_cast<unsigned>(id.DriverVersion.HighPart), id.DriverVersion.LowPart,
                               caps, d3d);

    caps.maxRenderTextureSize = std::min(caps.maxRenderTextureSize, caps.maxTextureSize);
    caps.maxCubeMapSize = std::min(caps.maxCubeMapSize, caps.maxTextureSize);
    // The shader level follows the pixel version alone: 0x300 and up gives 30, anything lower
    // gives 20.
    caps.shaderCaps = VersionOf(c.PixelShaderVersion) >= 0x300 ? 30 : 20;
    printf_console("    Caps:     Shader=%i DepthRT=%i NativeDepth=%i NativeShadow=%i DF16=%i INTZ=%i NULL=%i RESZ=%i "
                   "SlowINTZ=%i\n",
                   caps.shaderCaps, caps.supportsRenderTextureFormat[1] ? 1 : 0, caps.hasNativeDepthTexture ? 1 : 0,
                   d3d.hasNativeShadowMap ? 1 : 0, d3d.hasDepthFormatDF16 ? 1 : 0, d3d.hasDepthFormatINTZ ? 1 : 0,
                   d3d.hasNULLFormat ? 1 : 0, d3d.hasResolveDepthRESZ ? 1 : 0, d3d.slowINTZSampling ? 1 : 0);
}

// Adjusts caps that are already filled in. It relies on the pixel shader version, the RESZ flag
// and the video memory size being set beforehand.
void ApplyD3D9DriverWorkarounds(unsigned vendorId, unsigned driverHigh, unsigned driverLow, GraphicsCaps& caps,
                                D3D9Caps& d3d)
{
    d3d.slowINTZSampling = false;
    // The feature level stands in for the chip generation: NVIDIA adapters below pixel model 3.0
    // lose cube map rendering, shadows and depth textures even where the probes succeeded.
    if (vendorId == kVendorNVIDIA && VersionOf(d3d.caps.PixelShaderVersion) < 0x300)
    {
        printf_console("D3D: disabling render to cubemap on pre-GeForce6\n");
        caps.hasRenderToCubemap = false;
        printf_console("D3D: disabling shadows on pre-GeForce6\n");
        d3d.hasNativeShadowMap = false;
        caps.hasShadowSamplers = false;
        caps.hasNativeDepthTexture = false;
        d3d.hasShadows = false;
        caps.supportsRenderTextureFormat[1] = false;
        // 6.14.10.9147 and older.
        if (driverHigh < 0x0006000Eu || (driverHigh == 0x0006000Eu && driverLow <= 0x000A23BBu))
        {
            printf_console("D3D: disabling fullscreen AA (buggy pre-GeForce6 driver)\n");
            d3d.buggyFullscreenAA = true;
        }
    }
    if (vendorId == kVendorATI && d3d.hasResolveDepthRESZ)
        d3d.slowINTZSampling = true;
    // Small or zero figures are raised to 32 MB. The VRAM line in the log was printed earlier and
    // still shows the figure as detected.
    if (caps.videoMemoryMB < 32.0f)
    {
        printf_console("D3D: VRAM amount suspiciously low (less than 32MB)\n");
        caps.videoMemoryMB = 32.0f;
    }
}
