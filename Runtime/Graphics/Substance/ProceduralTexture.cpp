/*
 * Holds one texture output of a procedural material, from the placeholder through stored or newly
 * generated pixels to its removal from the device. Stored pixels are taken up on waking and
 * generated ones arrive as a block, and both pass through the same upload, with m_BakedParameters
 * as their shape. m_State tells what the texture shows, while m_Uploaded tells whether a device
 * texture and its ID entry exist and need deleting. Copies made for other materials keep a list of
 * their holders, and the leaving of the last one is reported to the caller.
 */
#include "Runtime/Graphics/Substance/ProceduralTexture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Textures/TextureUpload.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
void AddProceduralTextureRegistration(void*)
{
    AddCoreClassRegistration(&ProceduralTexture::RegisterClassCallbacks);
}

InitCleanupRegistration gProceduralTextureRegistration(AddProceduralTextureRegistration, nullptr);

const int kRawOutputFormat = 1;
const int kUploadFlagsNewTexture = 2;
const int kNoUploadedFormat = 62;       // the format of a texture with nothing uploaded

const int kMaxBakedSide = 16384;
const int kMaxBakedMipLevels = 15;      // the full chain of the largest side

// A block let go serves the worker's next outputs while the procedural-texture system works (its
// first idle step frees what is kept); otherwise it is freed at once.
void LetGoOfPixels(SubstancePixelBlock& pixels)
{
    const SubstanceSystem* system = GetSubstanceSystem();
    if (system != nullptr && system->IsBusy())
        pixels.GiveBack();
    else
        pixels.Free();
}

// Both formats take four bytes a pixel, on which the size check and the row length in GetPixels32
// rely.
bool IsReadableCopyFormat(int format)
{
    return format == kTexFormatRGBA32 || format == kTexFormatARGB32;
}

// Whether the stored pixels hold every level their stored shape describes (crunched data is
// checked as it is unpacked).
bool BakedDataFits(const ProceduralTextureParameters& shape, size_t size)
{
    // The limits come before the sum: with sides up to 16384 and at most 15 levels the 64-bit
    // total cannot overflow.
    if (shape.width < 1 || shape.height < 1 || shape.width > kMaxBakedSide || shape.height > kMaxBakedSide)
        return false;
    if (!IsValidTextureFormat(shape.textureFormat) || shape.mipLevels < 1 || shape.mipLevels > kMaxBakedMipLevels)
        return false;
    if (IsCompressedCrunchTextureFormat(shape.textureFormat))
        return true;
    uint64_t needed = 0;
    // The loop shrinks its own copies of the sides. An RGBA32 image of 4x4 with 3 levels needs 64
    // + 16 + 4 = 84 bytes; spare bytes behind them are accepted.
    int width = shape.width, height = shape.height;
    for (int level = 0; level < shape.mipLevels; ++level)
        needed += GetMipLevelSizeAndAdvance(shape.textureFormat, width, height);
    return needed <= size;
}
}

ProceduralTexture::ProceduralTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
    , m_SubstanceTextureUID(0)
    , m_Type(0)
    , m_AlphaSource(0)
    , m_AlphaSourceUID(0)
    , m_AlphaSourceIsGrayscale(true)
    , m_AlphaSourceIsInverted(false)
    , m_Mipmaps(0)
    , m_Format(0)
    , m_LightmapFormat(0)
    , m_State(kProceduralTextureEmpty)
    , m_Uploaded(false)
    , m_UploadedWidth(0)
    , m_UploadedHeight(0)
    , m_UploadedMipCount(0)
    , m_UploadedFormat(kNoUploadedFormat)
    , m_MadeForCopy(false)
{
}

ProceduralTexture::~ProceduralTexture()
{
    DeleteGfxTexture();
}

void ProceduralTexture::MainThreadCleanup()
{
    DeleteGfxTexture();
    Super::MainThreadCleanup();
}

void ProceduralTexture::UnloadFromGfxDevice(bool)
{
    DeleteGfxTexture();
}

// Can be called repeatedly: m_Uploaded lets just the first call after an upload do anything. The
// ID entry is removed even without a device, and the noted size and format stay as they were.
void ProceduralTexture::DeleteGfxTexture()
{
    if (!m_Uploaded)
        return;
    if (IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
    TextureIDMapErase(m_TexID);
    m_Uploaded = false;
    m_State = kProceduralTextureEmpty;
}

// Copies the description and settings but no pixels, so waking finds no stored data and puts up
// the placeholder. The settings have to be in place by then, because the upload applies them.
ProceduralTexture* ProceduralTexture::CloneFor(ProceduralMaterial& owner) const
{
    ProceduralTexture* clone = static_cast<ProceduralTexture*>(Object::Produce(GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    clone->Reset();
    clone->SetName(GetName());
    clone->m_SubstanceMaterial = &owner;
    clone->m_SubstanceTextureUID = m_SubstanceTextureUID;
    clone->m_Type = m_Type;
    clone->m_AlphaSource = m_AlphaSource;
    clone->m_AlphaSourceUID = m_AlphaSourceUID;
    clone->m_AlphaSourceIsGrayscale = m_AlphaSourceIsGrayscale;
    clone->m_AlphaSourceIsInverted = m_AlphaSourceIsInverted;
    clone->m_Mipmaps = m_Mipmaps;
    clone->m_Format = m_Format;
    clone->m_LightmapFormat = m_LightmapFormat;
    clone->m_TextureSettings = m_TextureSettings;
    clone->m_UsageMode = m_UsageMode;
    clone->m_ColorSpace = m_ColorSpace;
    clone->m_MadeForCopy = true;
    clone->m_Holders.push_back(owner.GetInstanceID());
    clone->AwakeFromLoad(kDefaultAwakeFromLoad);
    return clone;
}

// A texture not made by CloneFor records no holders, and a material already listed is not added
// twice, so one RemoveHolder is enough for it.
void ProceduralTexture::AddHolder(const ProceduralMaterial& material)
{
    if (m_MadeForCopy && std::find(m_Holders.begin(), m_Holders.end(), material.GetInstanceID()) == m_Holders.end())
        m_Holders.push_back(material.GetInstanceID());
}

// True means the last holder has left. False covers both a material that was not listed and a
// texture still held: with holders 5 and 9, removing 5 passes the texture to 9 and gives false,
// then removing 9 gives true.
bool ProceduralTexture::RemoveHolder(int materialInstanceID)
{
    const auto holder = std::find(m_Holders.begin(), m_Holders.end(), materialInstanceID);
    if (holder == m_Holders.end())
        return false;
    m_Holders.erase(holder);
    if (m_Holders.empty())
        return true;
    m_SubstanceMaterial = PPtr<ProceduralMaterial>(m_Holders.front());
    return false;
}

ProceduralMaterial* ProceduralTexture::GetSubstanceMaterial() const
{
    return m_SubstanceMaterial;
}

TextureFormat ProceduralTexture::GetGeneratedTextureFormat() const
{
    switch (m_Format)
    {
        case 0: return kTexFormatDXT5;
        case 2:
            // Normal maps take DXT5 for its separately stored alpha block; other textures of this
            // format make do with DXT1.
            return m_UsageMode == kTexUsageNormalmapDXT5nm || m_UsageMode == kTexUsageNormalmapPlain ? kTexFormatDXT5 : kTexFormatDXT1;
        default: return kTexFormatRGBA32;
    }
}

void ProceduralTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!m_BakedData.empty() && !BakedDataFits(m_BakedParameters, m_BakedData.size()))
    {
        ErrorStringObject(Format("The baked pixels of the procedural texture '%s' (%zu bytes) do not hold the %dx%d image of format %d and %d "
                                 "levels they are stored with; they are ignored.",
                                 GetName(), m_BakedData.size(), m_BakedParameters.width, m_BakedParameters.height,
                                 m_BakedParameters.textureFormat, m_BakedParameters.mipLevels).c_str(),
                          GetInstanceID());
        // Swapping with an empty vector gives the memory back, which clear() would not do.
        std::vector<uint8_t>().swap(m_BakedData);
        m_BakedParameters = ProceduralTextureParameters();
    }
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        // Depends on the order of the state values: a texture already at baked or above is not
        // uploaded again.
        if (m_State < kProceduralTextureBaked)
            UploadBakedData();
    }
    else if (m_State == kProceduralTextureEmpty)
        UploadPlaceholder();
}

void ProceduralTexture::UploadToGfxDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    if (GetPixelSize() != 0)
    {
        UploadBakedData();
        return;
    }
    // UploadBakedData drops the pixels from memory unless a readable copy is wanted, so a later
    // upload has to fetch them from disk, which needs a persistent texture.
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent != nullptr && IsPersistent())
        persistent->ReloadFromDisk(this);
}

// Puts the device texture and the noted shape back to what the constructor sets. m_BakedData,
// m_GeneratedPixels and m_BakedParameters are left alone, so a later UploadToGfxDevice still has a
// shape to work from.
void ProceduralTexture::UnloadPixels()
{
    DeleteGfxTexture();
    m_UploadedWidth = 0;
    m_UploadedHeight = 0;
    m_UploadedMipCount = 0;
    m_UploadedFormat = kNoUploadedFormat;
    m_State = kProceduralTextureEmpty;
}

void ProceduralTexture::UploadPlaceholder()
{
    DeleteGfxTexture();
    static const uint8_t kPlaceholder[4] = {255, 0, 0, 255};
    m_UploadedWidth = 1;
    m_UploadedHeight = 1;
    m_UploadedMipCount = 1;
    m_UploadedFormat = kTexFormatARGB32;
    if (IsGfxDevice())
    {
        UploadTexture2DData(GetGfxDevice(), m_TexID, kPlaceholder, sizeof(kPlaceholder), 1, 1, 1, kTexFormatARGB32, 0,
                            GetActiveTextureColorSpace(), 0);
        TextureIDMapInsert(m_TexID, this);
        m_TextureSettings.Apply(m_TexID, kTexDim2D, false, GetActiveTextureColorSpace(), GetShadowSamplingMode());
        m_Uploaded = true;
    }
    m_State = kProceduralTexturePlaceholder;
}

// A readable material's raw outputs keep their baked pixels as the readable copy; every other
// texture lets them go once they are on the device.
void ProceduralTexture::UploadBakedData()
{
    DeleteGfxTexture();
    const ProceduralTextureParameters& shape = m_BakedParameters;
    SetTexelSize(1.0f / float(shape.width), 1.0f / float(std::max(shape.height, 1)));
    m_UploadedWidth = shape.width;
    m_UploadedHeight = shape.height;
    m_UploadedMipCount = shape.mipLevels;
    m_UploadedFormat = shape.textureFormat;
    if (IsGfxDevice())
    {
        // After a failed upload the function leaves early: no ID is registered, m_Uploaded stays
        // false and the pixels stay in memory.
        if (!UploadTexture2DData(GetGfxDevice(), m_TexID, GetPixelData(), static_cast<uint32_t>(GetPixelSize()), shape.width,
                                 shape.height, shape.mipLevels, TextureFormat(shape.textureFormat), kUploadFlagsNewTexture,
                                 GetActiveTextureColorSpace(), GetMasterTextureLimit()))
            return;
        TextureIDMapInsert(m_TexID, this);
        m_TextureSettings.Apply(m_TexID, kTexDim2D, shape.mipLevels != 1, GetActiveTextureColorSpace(), GetShadowSamplingMode());
        m_Uploaded = true;
    }
    m_State = kProceduralTextureBaked;
    const ProceduralMaterial* material = GetSubstanceMaterial();
    const bool keepCopy = m_Format == kRawOutputFormat && material != nullptr && material->IsReadable();
    if (keepCopy)
        return;
    std::vector<uint8_t>().swap(m_BakedData);
    LetGoOfPixels(m_GeneratedPixels);
}

// Takes over the block, and lets it go itself when it refuses it; the current image then stays
// untouched. A mipCount of 0 asks for the full chain, so 8x8 needs 256 + 64 + 16 + 4 = 340 bytes,
// and 339 or 341 are refused.
bool ProceduralTexture::UploadSubstanceTexture(SubstancePixelBlock pixels, int width, int height, int mipCount)
{
    const size_t size = pixels.GetSize();
    if (mipCount == 0 && width > 0 && height > 0)
        mipCount = CalculateMipMapCount3D(width, height, 1);
    ProceduralTextureParameters shape;
    shape.width = width;
    shape.height = height;
    shape.mipLevels = mipCount;
    shape.textureFormat = kTexFormatRGBA32;
    uint64_t needed = 0;
    // needed stays 0 for a shape outside the limits, and the test below turns that into a refusal.
    if (BakedDataFits(shape, size))
        for (int level = 0, w = width, h = height; level < mipCount; ++level)
            needed += GetMipLevelSizeAndAdvance(shape.textureFormat, w, h);
    if (pixels.IsEmpty() || needed == 0 || needed != size)
    {
        ErrorStringObject(Format("ProceduralTexture %s: generated pixels of %zu bytes do not fit %dx%d with %d levels", GetName(), size,
                                 width, height, mipCount).c_str(),
                          GetInstanceID());
        LetGoOfPixels(pixels);
        return false;
    }
    // Stored and earlier generated pixels go before the new shape is set, so the shape cannot
    // describe bytes it does not belong to.
    std::vector<uint8_t>().swap(m_BakedData);
    LetGoOfPixels(m_GeneratedPixels);
    m_GeneratedPixels = std::move(pixels);
    m_BakedParameters = shape;
    UploadBakedData();
    // Has to follow the upload, which sets the baked state itself.
    m_State = kProceduralTextureGenerated;
    return true;
}

// A false result leaves colors untouched. Wrong settings are reported with a warning, missing or
// short pixels just by the result.
bool ProceduralTexture::GetPixels32(ColorRGBA32* colors, int width, int height) const
{
    const ProceduralMaterial* material = GetSubstanceMaterial();
    const char* materialName = material != nullptr ? material->GetName() : "";
    if (m_Format != kRawOutputFormat)
    {
        WarningString(Format("Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.", materialName).c_str());
        return false;
    }
    if (material != nullptr && !material->IsReadable())
    {
        WarningString(Format("The isReadable property of Substance %s should be set to true in order to use GetPixels32 on its texture outputs.",
                             materialName).c_str());
        return false;
    }
    const ProceduralTextureParameters& shape = m_BakedParameters;
    const int format = shape.textureFormat;
    // Negative sides count as 0 here, since turned into size_t they would become huge.
    const size_t needed = size_t(std::max(shape.width, 0)) * size_t(std::max(shape.height, 0)) * 4u;
    if (GetPixelSize() == 0 || !IsReadableCopyFormat(format) || needed == 0 || GetPixelSize() < needed)
        return false;
    ImageReference source(shape.width, shape.height, shape.width * 4, TextureFormat(format), const_cast<uint8_t*>(GetPixelData()));
    ImageReference destination(width, height, width * 4, kTexFormatRGBA32, colors);
    destination.BlitImage(source);
    return true;
}

bool ProceduralTexture::ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool, int) const
{
    const int width = std::max(GetDataWidth(), 1);
    const int height = std::max(GetDataHeight(), 1);
    bool extracted = false;
    // With the same format and size the pixels go straight into the image and mode plays no part;
    // otherwise they pass through a buffer of the texture's own size, and the final blit fits them
    // to the image as mode says.
    if (image->GetFormat() == kTexFormatRGBA32 && image->GetWidth() == width && image->GetHeight() == height)
        extracted = GetPixels32(reinterpret_cast<ColorRGBA32*>(image->GetImageData()), width, height);
    else
    {
        std::vector<ColorRGBA32> colors(size_t(width) * size_t(height));
        extracted = GetPixels32(colors.data(), width, height);
        if (extracted)
            image->BlitImage(ImageReference(width, height, width * 4, kTexFormatRGBA32, colors.data()), mode);
    }
    if (!extracted)
        ErrorStringObject("Texture data not accessible.", GetInstanceID());
    return extracted;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)
