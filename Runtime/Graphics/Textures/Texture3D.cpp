/*
 * Keeps a volume texture's mip levels in one CPU block and copies that block whole to the graphics
 * device. InitTexture and a reading Transfer are the two places that install a new block, and both
 * first drop the old block and the device texture. Pixel calls reach a level through GetLevel and
 * change CPU memory alone, so edits need Apply or another upload to reach the device. The block
 * and its size, sides, format and mip count must agree, since level offsets and the upload are
 * computed from them. m_Uploaded records whether a device texture currently exists for m_TexID.
 */
#include "Runtime/Graphics/Textures/Texture3D.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Images/PixelAccess.h"
#include "Runtime/Graphics/RenderingStatistics.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
void AddTexture3DRegistration(void*)
{
    AddCoreClassRegistration(&Texture3D::RegisterClassCallbacks);
}

InitCleanupRegistration gTexture3DRegistration(AddTexture3DRegistration, nullptr);

const TransferMetaFlags kVolumeNotEditable = TransferMetaFlags(0x10);
const int kLastVolumeFormat = 9;

// A power of two has a single bit set, so clearing its lowest bit leaves 0: 8 & 7 is 0, while 6 &
// 5 is 4. The test for value > 0 is needed because 0 would pass the bit test.
bool IsPowerOfTwoSide(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Each side halves per level but stops at 1, so the sides of a flat volume end at different
// levels: 8x8x2 becomes 4x4x1, then 2x2x1.
int VolumeLevelSide(int side, int level)
{
    return std::max(side >> level, 1);
}

// Bytes of mipCount levels, or 2^31 and more when that is what they need.
uint64_t VolumeSize(int width, int height, int depth, TextureFormat format, int mipCount)
{
    // Summed in 64 bits because 2048x2048x2048 is already 2^33 texels. For 4x4x2 at 4 bytes per
    // texel and 3 levels: 32 + 4 + 1 = 37 texels, 148 bytes.
    uint64_t size = 0;
    for (int level = 0; level < mipCount; ++level)
        size += uint64_t(VolumeLevelSide(width, level)) * uint64_t(VolumeLevelSide(height, level)) * uint64_t(VolumeLevelSide(depth, level))
                * uint64_t(GetBytesFromTextureFormat(format));
    return size;
}

// Takes a plain int so that a number read from a file can be tested before it is cast to
// TextureFormat.
bool IsVolumeFormat(int format)
{
    return format >= 1 && format <= kLastVolumeFormat && IsValidTextureFormat(format);
}

// The block is longer than dataSize by the format's padding, which m_DataSize does not count.
// Returns null when memory runs out, so callers must check. The block belongs to the caller until
// it is stored in m_Data, which FreeData releases under the same kMemTexture label.
uint8_t* AllocateVolume(uint32_t dataSize, TextureFormat format)
{
    return static_cast<uint8_t*>(malloc_internal(size_t(dataSize) + GetTextureFormatPadding(format), 32, kMemTexture,
                                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}
}

Texture3D::Texture3D(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
    , m_Width(0)
    , m_Height(0)
    , m_Depth(0)
    , m_Format(kTexFormatARGB32)
    , m_Data(nullptr)
    , m_DataSize(0)
    , m_Uploaded(false)
{
}

Texture3D::~Texture3D()
{
    FreeData();
    DeleteGfxTexture();
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

void Texture3D::MainThreadCleanup()
{
    // Clears m_Uploaded, so the destructor's later DeleteGfxTexture does not ask the device to
    // delete the texture again.
    DeleteGfxTexture();
    Super::MainThreadCleanup();
}

// Pointer and size are cleared together so the memory queries report 0 afterwards. The sides,
// format and mip count stay as they were; the caller has to set them.
void Texture3D::FreeData()
{
    if (m_Data != nullptr)
        TOLVA_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
    m_DataSize = 0;
}

void Texture3D::DeleteGfxTexture()
{
    if (m_Uploaded && IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
    // Done even when nothing was uploaded or no device exists, so the statistics never keep bytes
    // for this ID.
    SetUploadedTextureBytes(m_TexID, 0);
    m_Uploaded = false;
}

void Texture3D::UnloadFromGfxDevice(bool)
{
    // The pixels in m_Data stay, so UploadToGfxDevice can recreate the device texture from them.
    DeleteGfxTexture();
}

bool Texture3D::InitTexture(int width, int height, int depth, TextureFormat format, bool mipmap)
{
    if (!IsPowerOfTwoSide(width) || !IsPowerOfTwoSide(height) || !IsPowerOfTwoSide(depth))
    {
        ErrorStringObject("Texture3D has non-power of two size", GetInstanceID());
        return false;
    }
    if (!IsVolumeFormat(format))
    {
        ErrorStringObject("Invalid texture format for Texture3D", GetInstanceID());
        return false;
    }
    if (width > kMaxSize || height > kMaxSize || depth > kMaxSize)
    {
        ErrorStringObject("Texture3D has out of range width / height / depth", GetInstanceID());
        return false;
    }
    const int mipCount = mipmap ? CalculateMipMapCount3D(width, height, depth) : 1;
    const uint64_t size = VolumeSize(width, height, depth, format, mipCount);
    // The limit keeps the size within a signed int, the type in which UploadTexture hands it to
    // the device.
    if (size >= (uint64_t(1) << 31))
    {
        ErrorStringObject("Texture3D is too large", GetInstanceID());
        return false;
    }
    // Allocated before the old block is freed, so that running out of memory leaves the existing
    // texture intact. The price is that both blocks exist for a moment.
    uint8_t* data = AllocateVolume(uint32_t(size), format);
    if (data == nullptr)
        return false;
    std::memset(data, 0xCD, size_t(size) + GetTextureFormatPadding(format));
    FreeData();
    // The device texture has the old sides and format. Deleting it clears m_Uploaded, so the next
    // upload counts as a first one.
    DeleteGfxTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    m_Data = data;
    m_DataSize = uint32_t(size);
    SetTexelSize(1.0f / float(width), 1.0f / float(height));
    return true;
}

// Checks neither the level nor the data. Use it for a level that HasLevel accepts: because sides
// are clamped to 1, a volume without pixels still counts 1 texel.
int Texture3D::GetLevelTexelCount(int mipLevel) const
{
    return VolumeLevelSide(m_Width, mipLevel) * VolumeLevelSide(m_Height, mipLevel) * VolumeLevelSide(m_Depth, mipLevel);
}

bool Texture3D::HasLevel(int mipLevel) const
{
    int width = 0, rows = 0;
    return GetLevel(mipLevel, width, rows) != nullptr;
}

uint8_t* Texture3D::GetLevel(int mipLevel, int& width, int& rows) const
{
    if (m_Data == nullptr)
    {
        ErrorStringObject("Texture has no data", GetInstanceID());
        return nullptr;
    }
    if (mipLevel < 0 || mipLevel >= m_MipCount)
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return nullptr;
    }
    width = VolumeLevelSide(m_Width, mipLevel);
    rows = VolumeLevelSide(m_Height, mipLevel) * VolumeLevelSide(m_Depth, mipLevel);
    // The size of the first mipLevel levels is the offset of the next one. In a 4x4x2 volume at 4
    // bytes per texel, level 1 starts at byte 128 and has width 2 and rows 2 * 1 = 2; level 0 adds
    // nothing and starts at m_Data.
    return m_Data + VolumeSize(m_Width, m_Height, m_Depth, m_Format, mipLevel);
}

bool Texture3D::SetPixels(const ColorRGBAf* colors, int count, int mipLevel)
{
    if (colors == nullptr || count == 0)
        return false;
    int width = 0, rows = 0;
    uint8_t* level = GetLevel(mipLevel, width, rows);
    return level != nullptr && SetImagePixelBlock(level, width, rows, m_Format, 0, 0, width, rows, count, colors);
}

bool Texture3D::SetPixels32(const ColorRGBA32* colors, int count, int mipLevel)
{
    if (colors == nullptr)
        return false;
    int width = 0, rows = 0;
    uint8_t* level = GetLevel(mipLevel, width, rows);
    if (level == nullptr)
        return false;
    // The blit reads a full level from colors, so a shorter array would be read past its end. A
    // count of 0 also ends here, with the error logged, whereas SetPixels returns false silently
    // for it.
    if (count != width * rows)
    {
        ErrorStringObject("SetPixels32 called with invalid number of pixels in the array", GetInstanceID());
        return false;
    }
    ImageReference target(width, rows, GetRowBytesFromWidthAndFormat(width, m_Format), m_Format, level);
    // The cast only satisfies ImageReference's constructor; colors is the source of the copy. Its
    // rows are packed at 4 bytes per texel, while the target uses the row size of m_Format.
    target.BlitImage(ImageReference(width, rows, width * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors)), ImageReference::kBlitCopy);
    return true;
}

bool Texture3D::GetPixels(ColorRGBAf* colors, int mipLevel) const
{
    if (colors == nullptr)
        return false;
    int width = 0, rows = 0;
    const uint8_t* level = GetLevel(mipLevel, width, rows);
    return level != nullptr && GetImagePixelBlock(level, width, rows, m_Format, 0, 0, width, rows, colors);
}

bool Texture3D::GetPixels32(ColorRGBA32* colors, int mipLevel) const
{
    if (colors == nullptr)
        return false;
    int width = 0, rows = 0;
    const uint8_t* level = GetLevel(mipLevel, width, rows);
    return level != nullptr && GetImagePixelBlock(level, width, rows, m_Format, 0, 0, width, rows, colors);
}

void Texture3D::RebuildMipMap()
{
    if (m_MipCount <= 1 || m_Data == nullptr)
        return;
    if (IsAnyCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // Works on the CPU block only; the device keeps its old mips until the next upload.
    CreateMipMap(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

void Texture3D::Apply(bool updateMipmaps)
{
    // Must come before the upload, which sends all levels at once and would otherwise carry stale
    // mips.
    if (updateMipmaps)
        RebuildMipMap();
    UploadTexture(false);
}

void Texture3D::UploadTexture(bool forced)
{
    if (m_Data == nullptr || !IsGfxDevice() || !GetGraphicsCaps().has3DTexture)
        return;
    GfxDevice& device = GetGfxDevice();
    // The last argument is 2 for a forced upload or when no device texture exists yet, and 0 when
    // an existing one is refreshed.
    device.UploadTexture3D(m_TexID, m_Data, int(m_DataSize), m_Width, m_Height, m_Depth, m_Format, m_MipCount,
                           (forced || !m_Uploaded) ? 2u : 0u);
    SetUploadedTextureBytes(m_TexID, int64_t(m_DataSize));
    TextureIDMapInsert(m_TexID, this);
    ApplySettings();
    device.SetTextureName(m_TexID, GetName());
    m_Uploaded = true;
}

// Reading in Transfer fills CPU memory and deletes the device texture; the new pixels reach the
// device here.
void Texture3D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((int(mode) != 0 && int(mode) != 4) || m_Data != nullptr)
        UploadTexture(false);
}

bool Texture3D::ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool, int) const
{
    if (m_Data == nullptr)
        return false;
    // m_Data begins with slice 0 of mip 0, so a reference of m_Height rows covers exactly that
    // slice.
    image->BlitImage(ImageReference(m_Width, m_Height, GetRowBytesFromWidthAndFormat(m_Width, m_Format), m_Format, m_Data), mode);
    return true;
}

template<class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // Reading goes into locals so that the members never hold unchecked values from a file; when
    // writing, the locals carry the current ones.
    int width = m_Width, height = m_Height, depth = m_Depth, format = int(m_Format), mipCount = m_MipCount;
    uint32_t dataSize = m_DataSize;
    transfer.Transfer(width, "m_Width", kVolumeNotEditable);
    transfer.Transfer(height, "m_Height", kVolumeNotEditable);
    transfer.Transfer(depth, "m_Depth", kVolumeNotEditable);
    transfer.Transfer(format, "m_Format");
    // Version 1 stored only a flag for mipmaps, so the count is derived from the sides, which must
    // therefore be transferred before this point.
    if (transfer.IsOldVersion(1))
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap");
        mipCount = mipMap ? CalculateMipMapCount3D(width, height, depth) : 1;
    }
    else
        transfer.Transfer(mipCount, "m_MipCount", kVolumeNotEditable);
    transfer.Align();
    transfer.Transfer(dataSize, "m_DataSize", kVolumeNotEditable);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    uint32_t byteCount = dataSize;
    // Announces the byte count; each path below follows it with one TransferTypelessData call,
    // including those that keep no pixels.
    transfer.TransferTypeless(&byteCount, "image data", kTransferHideInEditor);
    if (!transfer.IsReading())
    {
        transfer.TransferTypelessData(byteCount, m_Data);
        return;
    }

    // Unlike InitTexture, reading gives up the old pixels before the new ones are checked, so
    // rejected data leave an empty volume.
    FreeData();
    DeleteGfxTexture();
    if (width == 0 && height == 0 && depth == 0 && dataSize == 0 && byteCount == 0)
    {
        // a volume saved before it had pixels
        transfer.TransferTypelessData(0, nullptr);
        m_Width = m_Height = m_Depth = 0;
        return;
    }
    // The stored sizes must describe the bytes exactly, or pixel access and the upload would run
    // past the block.
    const bool sizesValid = width >= 1 && width <= kMaxSize && height >= 1 && height <= kMaxSize && depth >= 1 && depth <= kMaxSize
                            && IsVolumeFormat(format) && mipCount >= 1 && mipCount <= CalculateMipMapCount3D(width, height, depth);
    uint8_t* data = nullptr;
    // The order matters: VolumeSize runs only on sides, format and mip count already found in
    // range, and the allocation comes last, so a failed check leaves nothing to free.
    if (!sizesValid || dataSize != VolumeSize(width, height, depth, TextureFormat(format), mipCount) || byteCount != dataSize
        || (data = AllocateVolume(dataSize, TextureFormat(format))) == nullptr)
    {
        ErrorStringObject(Format("Texture3D '%s' has invalid image data (%u bytes for %dx%dx%d, format %d, %d mips)", GetName(), byteCount,
                                 width, height, depth, format, mipCount).c_str(), GetInstanceID());
        transfer.TransferTypelessData(byteCount, nullptr);
        // With m_Data null, GetLevel and UploadTexture refuse to work, so the format and mip count
        // left from before are not used to reach pixels.
        m_Width = m_Height = m_Depth = 0;
        return;
    }
    // The stored bytes cover dataSize only, so the padding behind them has to be filled here.
    std::memset(data + dataSize, 0, GetTextureFormatPadding(format));
    transfer.TransferTypelessData(byteCount, data);
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = TextureFormat(format);
    m_MipCount = mipCount;
    m_Data = data;
    m_DataSize = dataSize;
    // The range check above guarantees sides of at least 1, so neither division is by zero.
    SetTexelSize(1.0f / float(width), 1.0f / float(height));
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Texture3D)
