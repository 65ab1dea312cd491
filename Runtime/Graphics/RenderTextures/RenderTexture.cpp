/*
 * Keeps the description of a render target (size, formats, samples, mips) and turns it into device
 * surfaces on request. Setters guarded by CanChange work only while there are no surfaces. Create
 * checks the description against the device's abilities, settles for a smaller size or fewer
 * samples where it can, then makes the surfaces and enters them in the statistics and lookup maps.
 * Release goes through DestroySurfaces, which frees them and keeps the description, so the texture
 * can be created again. Textures join a global live list in AwakeFromLoad and leave it in
 * MainThreadCleanup; the counting functions and ReleaseAll walk that list.
 */
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextures/RenderTextureCaps.h"
#include "Runtime/Graphics/RenderTextures/RenderTextureMap.h"
#include "Runtime/Graphics/RenderingStatistics.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
void AddRenderTextureRegistration(void*)
{
    AddCoreClassRegistration(&RenderTexture::RegisterClassCallbacks);
}

InitCleanupRegistration gRenderTextureRegistration(AddRenderTextureRegistration, nullptr);

const ProfilerInformation gResolveMarker("RenderTexture.ResolveAA", kProfilerRender);
const ProfilerInformation gGrabPixelsMarker("RenderTexture.GrabPixels", kProfilerRender);

// Bytes per pixel, indexed by RenderTextureFormat, so the order must follow the enum.
const int kRenderTextureFormatBPP[kRTFormatCount] = { 4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4 };
const int kDepthFormatBPP[3] = { 0, 2, 4 };

// Surface creation flags.
enum
{
    kSurfaceCreateMipmap = 2,
    kSurfaceCreateSRGB = 4,
    kSurfaceCreateShadowmap = 8,
    kSurfaceCreateRandomWrite = 0x10,
    kSurfaceCreateSampleOnly = 0x20,
    kSurfaceCreateNeverUsed = 0x40,
    kSurfaceCreateAutoGenMips = 0x80,
    kSurfaceCreateVR = 0x400,
};

// The smallest side the shrink of an oversized texture goes down to.
const int kMinShrunkSide = 4;

// Ends of a doubly linked list threaded through the textures' own m_LivePrevious and m_LiveNext;
// both are null when it is empty.
RenderTexture* gLiveFirst = nullptr;
RenderTexture* gLiveLast = nullptr;
// A single slot: setting a new callback replaces the one before. DestroySurfaces checks it for
// null on each use.
RenderTexture::SurfaceDestroyedCallback gSurfaceDestroyedCallback = nullptr;

void WarningStringObject(const char* message, int instanceID)
{
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeWarning, instanceID);
}

// Zero counts as a power of two here.
bool IsPowerOfTwoOrZero(int value)
{
    // Clearing the lowest set bit leaves nothing for a power of two: 64 & 63 is 0, while 96 & 95
    // is 64.
    return (value & (value - 1)) == 0;
}

// A surface the device could not make counts as none. The device marks a failure with the same
// bit as the placeholder create flag, so a placeholder's failure cannot be told apart.
bool IsUsable(const RenderSurfaceHandle& handle, uint32_t createFlags)
{
    return handle.IsValid() &&
           ((handle.object->flags & RenderSurfaceBase::kFlagCreationFailed) == 0 || (createFlags & RenderSurfaceBase::kFlagCreationFailed) != 0);
}
}

int GetRenderTextureFormatBytes(int format)
{
    // An out-of-range format yields 0 instead of reading past the table, so size sums simply leave
    // it out.
    return format >= 0 && format < kRTFormatCount ? kRenderTextureFormatBPP[format] : 0;
}

int GetDepthBufferFormatBytes(int format)
{
    return format >= 0 && format <= kDepthFormat24 ? kDepthFormatBPP[format] : 0;
}

// The second texture ID is reserved here, though only Create decides whether the depth surface
// uses it. Without a device it stays 0. The texture is not yet in the live list; AwakeFromLoad
// puts it there.
RenderTexture::RenderTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
    , m_Width(256)
    , m_Height(256)
    , m_AntiAliasing(1)
    , m_VolumeDepth(1)
    , m_ColorFormat(kRTFormatARGB32)
    , m_DepthFormat(kDepthFormat24)
    , m_Dimension(kTexDim2D)
    , m_ShadowSamplingMode(kShadowSamplingNone)
    , m_MipMap(false)
    , m_GenerateMips(true)
    , m_SRGB(false)
    , m_VR(false)
    , m_EnableRandomWrite(false)
    , m_CreatedFromScript(false)
    , m_SampleOnlyDepth(false)
    , m_AllowVerticalFlip(true)
    , m_SecondaryTexID(IsGfxDevice() ? GetRealGfxDevice().CreateTextureID() : TextureID())
    , m_RegisteredSizeForStats(0)
    , m_LivePrevious(nullptr)
    , m_LiveNext(nullptr)
    , m_Live(false)
    , m_SecondaryTexIDUsed(false)
{
    m_TextureSettings.m_WrapMode = 1;
}

RenderTexture::~RenderTexture()
{
    // The device can be gone by the time the object dies, and 0 means that no ID was ever
    // reserved.
    if (m_SecondaryTexID != 0 && IsGfxDevice())
        GetRealGfxDevice().FreeTextureID(m_SecondaryTexID);
}

// Surfaces go first, while the object is still whole. Release leaves m_SecondaryTexIDUsed as it
// was, so the flag still tells here whether Create entered the second ID in the map.
void RenderTexture::MainThreadCleanup()
{
    Release();
    UnlinkFromLiveList();
    if (m_SecondaryTexIDUsed)
        TextureIDMapErase(m_SecondaryTexID);
    Super::MainThreadCleanup();
}

// --- The live list ---

void RenderTexture::LinkIntoLiveList()
{
    // AwakeFromLoad may run more than once on a texture. Unlinking first turns a repeat into a
    // move to the end of the list; without it the neighbours' links would be corrupted.
    UnlinkFromLiveList();
    m_LivePrevious = gLiveLast;
    m_LiveNext = nullptr;
    if (gLiveLast != nullptr)
        gLiveLast->m_LiveNext = this;
    else
        gLiveFirst = this;
    gLiveLast = this;
    m_Live = true;
}

void RenderTexture::UnlinkFromLiveList()
{
    // The links cannot tell whether a texture is listed: the only one in the list has two null
    // links, just like one outside it. Hence the separate flag.
    if (!m_Live)
        return;
    // With A, B, C in the list, removing B joins A to C. Where there is no neighbour on a side,
    // the matching end of the list moves instead.
    if (m_LivePrevious != nullptr)
        m_LivePrevious->m_LiveNext = m_LiveNext;
    else
        gLiveFirst = m_LiveNext;
    if (m_LiveNext != nullptr)
        m_LiveNext->m_LivePrevious = m_LivePrevious;
    else
        gLiveLast = m_LivePrevious;
    m_LivePrevious = m_LiveNext = nullptr;
    m_Live = false;
}

int RenderTexture::GetLiveRenderTextureCount()
{
    int count = 0;
    for (RenderTexture* texture = gLiveFirst; texture != nullptr; texture = texture->m_LiveNext)
        ++count;
    return count;
}

int RenderTexture::GetCreatedRenderTextureCount()
{
    int count = 0;
    for (RenderTexture* texture = gLiveFirst; texture != nullptr; texture = texture->m_LiveNext)
        count += texture->IsCreated() ? 1 : 0;
    return count;
}

// Adds up the computed sizes of the textures that have surfaces; the device is not asked.
int64_t RenderTexture::GetCreatedRenderTextureBytes()
{
    int64_t bytes = 0;
    for (RenderTexture* texture = gLiveFirst; texture != nullptr; texture = texture->m_LiveNext)
        bytes += texture->IsCreated() ? texture->GetRuntimeMemorySize() : 0;
    return bytes;
}

void RenderTexture::ReleaseAll()
{
    // Clearing the active target first keeps Release from reporting an error for the texture that
    // was active.
    SetActive(nullptr);
    for (RenderTexture* texture = gLiveFirst; texture != nullptr;)
    {
        // Read before Release, so the walk does not depend on the texture afterwards. Released
        // textures stay in the list, since only their surfaces are gone.
        RenderTexture* next = texture->m_LiveNext;
        texture->Release();
        texture = next;
    }
}

// --- Description ---

bool RenderTexture::GetIsPowerOfTwo() const
{
    return IsPowerOfTwoOrZero(m_Width) && IsPowerOfTwoOrZero(m_Height);
}

// Gatekeeper for the setters: surfaces that exist were made from the present description, so
// changing it under them would let the two drift apart. A refusal logs an error naming the
// property and leaves the value alone.
bool RenderTexture::CanChange(const char* what) const
{
    if (!IsCreated())
        return true;
    ErrorStringObject(Format("Setting %s of already created render texture is not supported!", what).c_str(), GetInstanceID());
    return false;
}

// Takes the mip choice as a parameter because Create can drop mips while m_MipMap stays set. With
// a side of 0 the count becomes 1 and the texel size keeps its old value, which avoids a division
// by zero.
void RenderTexture::OnUpdateExtents(bool mipmapped)
{
    m_MipCount = 1;
    if (m_Width == 0 || m_Height == 0)
        return;
    SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
    if (mipmapped)
        m_MipCount = CalculateMipMapCount3D(m_Width, m_Height, 1);
}

// The answer depends on the current dimension, which may be set after SetMipMap, so Create asks
// again.
bool RenderTexture::GetSupportedMipMapFlag(bool requested) const
{
    if (!RenderTextureCaps::SupportsMipMaps())
        return false;
    if (m_Dimension == kTexDimCube && RenderTextureCaps::BrokenMipMappedCubes())
        return false;
    if (m_Dimension == kTexDim3D && RenderTextureCaps::BrokenMipMappedVolumes())
        return false;
    return requested;
}

void RenderTexture::SetWidth(int width)
{
    if (!CanChange("width"))
        return;
    m_Width = width;
    OnUpdateExtents(m_MipMap);
}

void RenderTexture::SetHeight(int height)
{
    if (!CanChange("height"))
        return;
    m_Height = height;
    OnUpdateExtents(m_MipMap);
}

void RenderTexture::SetMipMap(bool mipmap)
{
    if (!CanChange("mipmap mode"))
        return;
    m_MipMap = GetSupportedMipMapFlag(mipmap);
    OnUpdateExtents(m_MipMap);
}

void RenderTexture::SetDimension(TextureDimension dim)
{
    if (CanChange("dimension"))
        m_Dimension = dim;
}

void RenderTexture::SetVolumeDepth(int depth)
{
    if (CanChange("volume depth"))
        m_VolumeDepth = depth;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    // A bad count is refused before CanChange is asked, so it gives this one error and the old
    // count stays. Create may use fewer samples for the surfaces, but does not write that back to
    // m_AntiAliasing.
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    if (CanChange("anti-aliasing"))
        m_AntiAliasing = samples;
}

void RenderTexture::SetDepthFormat(DepthBufferFormat format)
{
    if (format < kDepthFormatNone || format > kDepthFormat24)
    {
        ErrorString("Invalid DepthBufferFormat!");
        return;
    }
    if (CanChange("depth format"))
        m_DepthFormat = format;
}

void RenderTexture::SetColorFormat(RenderTextureFormat format)
{
    // The default format is replaced by the device's concrete one right away. Without a device it
    // is stored as it is, and Create translates it later.
    if (format == kRTFormatDefault && IsGfxDevice())
        format = RenderTextureFormat(GetGfxDevice().GetDefaultRTFormat());
    if (format < 0 || format >= kRTFormatCount)
    {
        ErrorString("Invalid RenderTextureFormat!");
        return;
    }
    if (!CanChange("color format"))
        return;
    m_ColorFormat = format;
    if (IsDepthRTFormat(format) || m_VR)
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetGenerateMips(bool generate)
{
    if (!CanChange("mipmap generation"))
        return;
    // Judged by the mip flag and depth format at the moment of the call, so the warning and the
    // forced automatic generation appear only if those were set beforehand.
    if (m_MipMap && m_DepthFormat != kDepthFormatNone && !generate)
    {
        WarningStringObject("Mipmapped RenderTextures with manual mip generation can't have depth buffer", GetInstanceID());
        generate = true;
    }
    m_GenerateMips = generate;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (!CanChange("sRGB mode"))
        return;
    const int defaultHDR = IsGfxDevice() ? GetGfxDevice().GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    // The request is granted only in colour space 1 and for a format other than the default HDR
    // one; otherwise false is stored without a message. The colour format is read here, so it has
    // to be set first.
    m_SRGB = sRGB && GetActiveColorSpace() == 1 && m_ColorFormat != defaultHDR;
}

void RenderTexture::SetVR(bool vr)
{
    if (CanChange("VR mode"))
        m_VR = vr;
}

void RenderTexture::SetEnableRandomWrite(bool enable)
{
    if (CanChange("random write mode"))
        m_EnableRandomWrite = enable;
}

void RenderTexture::SetShadowSamplingMode(ShadowSamplingMode mode)
{
    // Only shadow maps have this mode. It is sampler state and no part of the surfaces, so it may
    // change after creation and is applied at once.
    if (mode == m_ShadowSamplingMode || m_ColorFormat != kRTFormatShadowMap)
        return;
    m_ShadowSamplingMode = mode;
    ApplySettings();
}

void RenderTexture::CorrectVerticalTexelSize(bool positive)
{
    if (RenderTextureCaps::UsesBottomRowTextureCoords())
        return;
    // Flips the sign only when it differs from the wanted one: -1/128 with positive true becomes
    // 1/128, and 1/128 with positive true is left alone. Repeated calls therefore do no harm.
    if ((m_TexelSizeY < 0.0f) == positive)
        m_TexelSizeY = -m_TexelSizeY;
}

void RenderTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loaded values have not passed through the setters, so they are brought into range here
    // before anything is computed from them.
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (IsDepthRTFormat(m_ColorFormat))
        m_MipMap = false;
    // Comes before the power-of-two check: a cube loaded as 256x200 becomes 256x256 and may keep
    // wrap mode 0, which a 256x200 texture would lose to clamp.
    if (m_Dimension == kTexDimCube)
        m_Height = m_Width;
    if (!GetIsPowerOfTwo() && m_TextureSettings.m_WrapMode == 0)
        m_TextureSettings.m_WrapMode = 1;
    if (IsDepthRTFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = 1;
    LinkIntoLiveList();
    OnUpdateExtents(m_MipMap);
}

int64_t RenderTexture::GetRuntimeMemorySize() const
{
    int colorBytes = GetRenderTextureFormatBytes(m_ColorFormat);
    // With native depth textures or shadow samplers the data lives in the depth surface and the
    // colour surface is a placeholder, so it counts nothing.
    if ((m_ColorFormat == kRTFormatDepth && GetGraphicsCaps().hasNativeDepthTexture) ||
        (m_ColorFormat == kRTFormatShadowMap && GetGraphicsCaps().hasShadowSamplers))
        colorBytes = 0;
    // Widened before multiplying, because 16384 x 16384 at 8 bytes is 2^31 and no longer fits an
    // int.
    int64_t bytes = int64_t(colorBytes) * m_Width * m_Height;
    if (m_Dimension == kTexDim3D)
        bytes *= m_VolumeDepth;
    else if (m_Dimension == kTexDimCube)
        bytes *= 6;
    // A full mip chain adds about a third (1/4 + 1/16 + ...). The depth buffer has no mips and is
    // therefore added after this step. Example: 256x256 ARGB32 with 24-bit depth and no mips is
    // 262144 + 262144 bytes, and four times that with 4 samples.
    if (m_MipMap && RenderTextureCaps::SupportsMipMaps())
        bytes += bytes / 3;
    bytes += int64_t(GetDepthBufferFormatBytes(m_DepthFormat)) * m_Width * m_Height;
    return bytes * m_AntiAliasing;
}

// --- Creation and release ---

bool RenderTexture::Create()
{
    // Returns true at once if the surfaces exist. Otherwise the checks run from the description to
    // the device's limits, then the surfaces are made, and only when they are usable is anything
    // registered. A failure logs an error and leaves no surfaces, except that an unsupported
    // platform returns false silently.
    if (!RenderTextureCaps::Supported())
        return false;
    if (IsCreated())
        return true;
    // Gives back any surface still held, since the handles are overwritten below and it could not
    // be freed afterwards.
    DestroySurfaces();

    const GraphicsCaps& caps = GetGraphicsCaps();
    GfxDevice& device = GetGfxDevice();
    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringObject("RenderTexture.Create failed: width & height must be larger than 0", GetInstanceID());
        return false;
    }
    if (m_Dimension == kTexDimCube && (!GetIsPowerOfTwo() || m_Width != m_Height))
    {
        ErrorStringObject("RenderTexture.Create failed: cube maps must be power of two and width must match height", GetInstanceID());
        return false;
    }
    // Has to precede the lookup in supportsRenderTextureFormat, which uses the colour format as an
    // index.
    if (m_ColorFormat < 0 || m_ColorFormat >= kRTFormatCount || m_DepthFormat < kDepthFormatNone || m_DepthFormat > kDepthFormat24)
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", GetInstanceID());
        return false;
    }
    if (!device.IsRenderTargetSizeSupported(m_Width, m_Height, m_ColorFormat, m_AntiAliasing))
    {
        // Only power-of-two sizes are shrunk: halving keeps them powers of two, so the cube, mip
        // and size rules checked before and after still hold.
        if (!GetIsPowerOfTwo())
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", GetInstanceID());
            return false;
        }
        if (caps.maxRenderTextureSize < kMinShrunkSide)
        {
            ErrorStringObject("RenderTexture.Create failed: maxRenderTextureSize is too small", GetInstanceID());
            return false;
        }
        // Each halving brings a side closer to 4; once both are there nothing smaller is tried.
        while (!device.IsRenderTargetSizeSupported(m_Width, m_Height, m_ColorFormat, m_AntiAliasing))
        {
            if (m_Width <= kMinShrunkSide && m_Height <= kMinShrunkSide)
            {
                ErrorStringObject("RenderTexture.Create failed: requested size is too large.", GetInstanceID());
                return false;
            }
            // The new size is written to the members, so the texture reports what was really made.
            // If the device stops at 2048, 8192x1024 goes to 4096x512 and then 2048x256. A side
            // that reaches 4 stays there while the other goes on shrinking.
            m_Width = std::max(m_Width / 2, kMinShrunkSide);
            m_Height = std::max(m_Height / 2, kMinShrunkSide);
        }
    }
    if (!caps.supportsRenderTextureFormat[m_ColorFormat])
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", GetInstanceID());
        return false;
    }
    if (!GetIsPowerOfTwo() && caps.npotRT == 0)
    {
        ErrorStringObject("RenderTexture.Create failed: non-power-of-two sizes not supported.", GetInstanceID());
        return false;
    }
    if (m_Dimension == kTexDimCube && (!caps.hasRenderToCubemap || IsDepthRTFormat(m_ColorFormat)))
    {
        ErrorStringObject("RenderTexture.Create failed: cubemap not supported.", GetInstanceID());
        return false;
    }
    if (m_Dimension == kTexDim3D && !RenderTextureCaps::SupportsVolumes())
    {
        ErrorStringObject("RenderTexture.Create failed: volume texture not supported.", GetInstanceID());
        return false;
    }

    // True when the depth surface itself is what shaders sample. The colour surface is then only a
    // placeholder, and a depth format is indispensable.
    const bool nativeDepth = (m_ColorFormat == kRTFormatDepth && caps.hasNativeDepthTexture) ||
                             (m_ColorFormat == kRTFormatShadowMap && caps.hasShadowSamplers);
    if (nativeDepth && m_DepthFormat == kDepthFormatNone)
    {
        WarningStringObject("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit depth buffer.",
                            GetInstanceID());
        m_DepthFormat = kDepthFormat16;
    }
    // A local choice that leaves m_MipMap alone; it is passed to OnUpdateExtents at the end so
    // that the mip count matches the surfaces.
    bool mipmaps = GetSupportedMipMapFlag(m_MipMap) && GetIsPowerOfTwo();
    int deviceFormat = m_ColorFormat;
    if (deviceFormat == kRTFormatDefault)
        deviceFormat = device.GetDefaultRTFormat();
    else if (deviceFormat == kRTFormatDefaultHDR)
        deviceFormat = device.GetDefaultHDRRTFormat();

    int samples = std::clamp(m_AntiAliasing, 1, 8);
    if (!caps.hasMultiSample)
        samples = 1;
    // Colour and depth must have the same sample count, so it is halved until both formats support
    // it: 8, 4, 2, and at 1 no question is asked.
    while (samples > 1 && !(RenderTextureCaps::SupportsSamples(deviceFormat, m_SRGB, samples) &&
                            RenderTextureCaps::SupportsDepthSamples(m_DepthFormat, samples)))
        samples /= 2;
    if (m_Dimension != kTexDim2D)
        samples = 1;
    // Multisampled surfaces get no mips, so this must wait until the sample count is final.
    if (samples > 1)
        mipmaps = false;

    const bool autoResolve = RenderTextureCaps::ResolvesAutomatically();
    TextureID colorID = 0, resolvedID = 0, depthID = 0;
    m_SecondaryTexIDUsed = false;
    // Decides which surface stands behind m_TexID, the ID that materials sample. That is the depth
    // surface for native depth, the resolved surface when samples must be resolved by hand, and
    // the colour surface otherwise.
    if (nativeDepth)
        depthID = samples <= 1 ? m_TexID : 0;
    else
    {
        if (samples > 1 && !autoResolve)
            resolvedID = m_TexID;
        else
            colorID = m_TexID;
        // A plain 2D target can expose its depth as a second texture. With several samples, or on
        // a device that cannot do this, the depth surface gets ID 0 and cannot be sampled.
        if (m_Dimension == kTexDim2D && m_DepthFormat != kDepthFormatNone && samples <= 1 && RenderTextureCaps::SamplesColorTargetDepth())
        {
            depthID = m_SecondaryTexID;
            m_SecondaryTexIDUsed = true;
        }
    }

    uint32_t colorFlags = 0;
    if (mipmaps)
        colorFlags |= kSurfaceCreateMipmap;
    if (m_GenerateMips)
        colorFlags |= kSurfaceCreateAutoGenMips;
    if (m_SRGB)
        colorFlags |= kSurfaceCreateSRGB;
    if (m_EnableRandomWrite)
        colorFlags |= kSurfaceCreateRandomWrite;
    // A missing texture ID marks a placeholder only for a single-sampled surface. A multisampled
    // one without an ID is still rendered to and then resolved.
    if ((colorID == 0 && samples <= 1) || nativeDepth)
        colorFlags |= kSurfaceCreateNeverUsed;
    if (m_VR)
        colorFlags |= kSurfaceCreateVR;
    m_ColorHandle = device.CreateRenderColorSurface(colorID, m_Width, m_Height, samples, m_VolumeDepth, m_Dimension, deviceFormat, colorFlags);
    // The single-sampled copy that ResolveAntiAliasedSurface fills; it shares size, format and
    // flags with the multisampled surface.
    if (samples > 1 && !autoResolve)
        m_ResolvedColorHandle = device.CreateRenderColorSurface(resolvedID, m_Width, m_Height, 1, m_VolumeDepth, m_Dimension, deviceFormat,
                                                                colorFlags);

    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
    {
        depthFlags |= kSurfaceCreateShadowmap;
        // Set before ApplySettings runs below, which passes the mode on to the device.
        m_ShadowSamplingMode = kShadowSamplingCompareDepths;
    }
    if (m_SampleOnlyDepth)
        depthFlags |= kSurfaceCreateSampleOnly;
    if (depthID == 0 && m_DepthFormat == kDepthFormatNone)
        depthFlags |= kSurfaceCreateNeverUsed;
    m_DepthHandle = device.CreateRenderDepthSurface(depthID, m_Width, m_Height, samples, m_Dimension, m_DepthFormat, depthFlags);

    // One unusable surface fails the whole creation. Nothing has been registered yet: the
    // statistics size is still 0, so DestroySurfaces subtracts nothing.
    if (!IsUsable(m_ColorHandle, colorFlags) || !IsUsable(m_DepthHandle, depthFlags) ||
        (m_ResolvedColorHandle.IsValid() && !IsUsable(m_ResolvedColorHandle, colorFlags)))
    {
        ErrorStringObject("RenderTexture.Create failed", GetInstanceID());
        DestroySurfaces();
        m_SecondaryTexIDUsed = false;
        return false;
    }

    // The size is remembered because DestroySurfaces has to subtract exactly what was added here.
    m_RegisteredSizeForStats = GetRuntimeMemorySize();
    AddCreatedRenderTexture(m_RegisteredSizeForStats);
    TextureIDMapInsert(m_TexID, this);
    if (m_SecondaryTexIDUsed)
        TextureIDMapInsert(m_SecondaryTexID, this);
    RenderTextureMap::Update(m_ColorHandle, this);
    RenderTextureMap::Update(m_DepthHandle, this);

    // ApplySettings reads the stored colour space, so it has to come after this call.
    SetStoredColorSpaceNoDirtyNoApply(m_SRGB ? kTexColorSpaceSRGB : kTexColorSpaceLinear);
    OnUpdateExtents(mipmaps);
    ApplySettings();
    return true;
}

void RenderTexture::SetSurfaceDestroyedCallback(SurfaceDestroyedCallback callback)
{
    gSurfaceDestroyedCallback = callback;
}

void RenderTexture::DestroySurfaces()
{
    // Nothing to free, so the device is not touched and the statistics are not changed a second
    // time.
    if (!m_ColorHandle.IsValid() && !m_DepthHandle.IsValid() && !m_ResolvedColorHandle.IsValid())
        return;
    // The maps are keyed by the handles, so the entries must go before the loop resets them. The
    // resolved surface was never entered.
    RenderTextureMap::Remove(m_ColorHandle);
    RenderTextureMap::Remove(m_DepthHandle);
    if (m_RegisteredSizeForStats != 0)
        RemoveCreatedRenderTexture(m_RegisteredSizeForStats);
    m_RegisteredSizeForStats = 0;
    GfxDevice& device = GetGfxDevice();
    for (RenderSurfaceHandle* handle : { &m_ColorHandle, &m_ResolvedColorHandle, &m_DepthHandle })
    {
        if (!handle->IsValid())
            continue;
        // Called before the device destroys the surface, so the callback can still compare or look
        // up the handle.
        if (gSurfaceDestroyedCallback != nullptr)
            gSurfaceDestroyedCallback(*handle, this);
        device.DestroyRenderSurface(*handle);
        handle->Reset();
    }
}

void RenderTexture::Release()
{
    // Freeing the active target would leave the device drawing into surfaces that are gone, so it
    // is reported and deactivated first.
    if (IsCreated() && IsGfxDevice() && GetActive(0) == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        SetActive(nullptr);
    }
    if (IsGfxDevice())
        DestroySurfaces();
}

void RenderTexture::ApplySettings()
{
    if (IsDepthRTFormat(m_ColorFormat) || m_SecondaryTexIDUsed || m_VR)
        m_TextureSettings.m_Aniso = 0;
    // Outside colour space 1 the texture is sampled as linear, whatever was stored, so no sRGB
    // conversion takes place.
    const TextureColorSpace space = GetActiveColorSpace() == 1 ? GetStoredColorSpace() : kTexColorSpaceLinear;
    m_TextureSettings.Apply(m_TexID, m_Dimension, HasMipMap(), space, m_ShadowSamplingMode);
    if (m_SecondaryTexIDUsed)
        m_TextureSettings.Apply(m_SecondaryTexID, m_Dimension, HasMipMap(), space, m_ShadowSamplingMode);
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    // No resolved surface means that the texture has one sample or that the device resolves by
    // itself; either way there is nothing to do.
    if (!m_ResolvedColorHandle.IsValid())
        return;
    ProfilerAutoSample sample(&gResolveMarker, GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent("RenderTexture.ResolveAA");
    device.ResolveColorSurface(m_ColorHandle, m_ResolvedColorHandle);
    device.EndProfileEvent();
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!IsCreated())
        Create();
    const RenderSurfaceHandle target = m_AntiAliasing > 1 ? m_ResolvedColorHandle : m_ColorHandle;
    if (!target.IsValid())
        return;
    // A rectangle that starts outside loses the part that lies there: x = -10 with width 100
    // becomes x = 0 with width 90. The size is then limited to that of the texture.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, GetWidth());
    height = std::min(height, GetHeight());
    ProfilerAutoSample sample(&gGrabPixelsMarker, GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(target, m_DepthHandle, x, y, width, height);
    gpu_time_sample();
    GfxDeviceStats& stats = device.GetFrameStats();
    if (stats.recording)
        ++stats.renderTargetChanges;
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (!IsCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // Discarding colour covers the resolved copy too, so a hand-resolved texture gives three
    // device calls for colour and depth, and a plain one two.
    if (color)
    {
        device.DiscardContents(m_ColorHandle);
        if (m_ResolvedColorHandle.IsValid())
            device.DiscardContents(m_ResolvedColorHandle);
    }
    if (depth)
        device.DiscardContents(m_DepthHandle);
}

void RenderTexture::MarkRestoreExpected()
{
    if (!IsCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    device.MarkRenderSurfaceRestoreExpected(m_ColorHandle.object);
    device.MarkRenderSurfaceRestoreExpected(m_DepthHandle.object);
    device.MarkRenderSurfaceRestoreExpected(m_ResolvedColorHandle.object);
}

// Null stands for the framebuffer; with no device either, the format counts as none. Only the
// 24-bit depth format brings a stencil, so a 16-bit texture gives false.
bool RenderTextureSupportsStencil(const RenderTexture* texture)
{
    if (!GetGraphicsCaps().hasStencil)
        return false;
    const DepthBufferFormat format = texture != nullptr ? texture->GetDepthFormat()
                                     : IsGfxDevice()    ? GetGfxDevice().GetFramebufferDepthFormat()
                                                        : kDepthFormatNone;
    return format == kDepthFormat24;
}

RenderTexture* EnsureRenderTextureCreated(RenderTexture* texture)
{
    if (texture == nullptr || !RenderTextureCaps::Supported())
        return nullptr;
    // Create returns early for a texture that already has surfaces, so repeated calls are cheap.
    // The result is judged by IsCreated, and a failure comes back as null, never as a texture
    // without surfaces.
    texture->Create();
    return texture->IsCreated() ? texture : nullptr;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)
