/*
 * Keeps a 2D texture's pixels in a reference-counted block and turns them into device textures:
 * one under the main identifier and, when the stored size differs from the device size, usually a
 * second one that holds the pixels unscaled. Reading a texture checks the stored sizes and fills
 * m_TexData, which AwakeFromLoad then uploads. Pixels kept in a resource file can instead be
 * queued by AwakeFromLoadThreaded for the upload manager; AwakeFromLoad then waits on the fence
 * and takes over the outcome. Textures may share one block, so the methods that hand out or change
 * pixels for writing unshare it first. Uploading a texture that is not readable ends by dropping
 * the block, and a later upload reads the object from disk again.
 */
#include "Runtime/Graphics/Textures/Texture2D.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/AsyncUpload/AsyncUploadDevice.h"
#include "Runtime/Graphics/AsyncUpload/AsyncUploadManager.h"
#include "Runtime/Graphics/AsyncUpload/AsyncUploadStreamPath.h"
#include "Runtime/Graphics/Compression/CrunchDecompression.h"
#include "Runtime/Graphics/Compression/TextureDecompression.h"
#include "Runtime/Graphics/Images/ImageBlocks.h"
#include "Runtime/Graphics/Images/PixelAccess.h"
#include "Runtime/Graphics/RenderingStatistics.h"
#include "Runtime/Graphics/Textures/TexturePixelSet.h"
#include "Runtime/Graphics/Textures/TextureUpload.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <algorithm>
#include <cstring>

namespace
{
void AddTextureRegistrations(void*)
{
    AddCoreClassRegistration(&Texture::RegisterClassCallbacks);
    AddCoreClassRegistration(&Texture2D::RegisterClassCallbacks);
}

InitCleanupRegistration gTextureRegistrations(AddTextureRegistrations, nullptr);

const ProfilerInformation gTextureAwakeFromLoad("Texture.AwakeFromLoad", kProfilerRender);

bool gScreenReadAllowed = true;

const TransferMetaFlags kNotEditable = TransferMetaFlags(0x10);

// Clearing the lowest set bit leaves zero for a power of two alone: 64 & 63 is 0, while 96 & 95 is
// 64. Zero would pass that test too, so it is excluded by the comparison in front.
bool IsTextureSizePowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Rounds up and leaves a power of two as it is: 100 gives 128, 64 gives 64. Zero gives 1.
int NextPowerOfTwo(int value)
{
    int result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

// The DXT blocks of count crunched images from the first, in a block of their own; null (logged)
// when one does not decode.
SharedTextureData* DecrunchImages(const SharedTextureData& source, int first, int count, int instanceID)
{
    // The block is made after the first image has decoded, because its format and image size are
    // known only then.
    SharedTextureData* unpacked = nullptr;
    for (int image = first; image < first + count; ++image)
    {
        // Both go in describing the crunched data; after the call they describe the decoded
        // blocks, and the new block is created from them.
        size_t size = source.imageSize;
        TextureFormat format = source.format;
        uint8_t* blocks = CrunchDecompress(source.data + size_t(source.imageSize) * image, size, format, source.mipCount, source.width,
                                           source.height, 1, kMemTempAlloc);
        if (blocks == nullptr)
        {
            ErrorStringObject("Decrunching failed.", instanceID);
            if (unpacked != nullptr)
                unpacked->Release();
            return nullptr;
        }
        if (unpacked == nullptr)
            unpacked = SharedTextureData::Create(source.width, source.height, format, uint32_t(size), count, source.mipCount, true, false);
        // The copy needs a decoded size equal to the block's slot, so it cannot run past it. Slots
        // count from first: with first 2, image 3 goes into slot 1.
        if (unpacked != nullptr && size == unpacked->imageSize)
            std::memcpy(unpacked->data + size_t(unpacked->imageSize) * (image - first), blocks, size);
        // Freed before the null test below, so the decoded blocks are not leaked when the block
        // could not be created.
        TOLVA_FREE(kMemTempAlloc, blocks);
        if (unpacked == nullptr)
            return nullptr;
    }
    return unpacked;
}

// The set borrows the block's pixel pointer and takes no reference, so the caller must hold its
// own reference for as long as the set is in use.
TexturePixelSet PixelSetOf(const SharedTextureData& block)
{
    TexturePixelSet set;
    set.data = block.data;
    set.imageSize = block.imageSize;
    set.width = block.width;
    set.height = block.height;
    set.imageCount = block.imageCount;
    set.mipCount = block.mipCount;
    set.format = block.format;
    return set;
}

// Swaps the 16- or 32-bit units of pixel data read in the other byte order.
void SwapPixelBytes(uint8_t* data, size_t size, TextureFormat format)
{
    // Formats named in neither branch keep their bytes as read.
    if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
    {
        // The bound i + 2 <= size leaves a trailing odd byte alone: with 5 bytes, the pairs at 0
        // and 2 are swapped and byte 4 stays.
        for (size_t i = 0; i + 2 <= size; i += 2)
            std::swap(data[i], data[i + 1]);
    }
    else if (format == kTexFormatARGBFloat)
    {
        // Two swaps reverse a whole unit: bytes A B C D become D C B A.
        for (size_t i = 0; i + 4 <= size; i += 4)
        {
            std::swap(data[i], data[i + 3]);
            std::swap(data[i + 1], data[i + 2]);
        }
    }
}
}

// The identifier of the unscaled texture is reserved here whether or not such a texture is ever
// uploaded, so an upload instruction can name it without a call to the device. Without a device it
// stays empty.
Texture2D::Texture2D(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
    , m_TextureDimension(kTexDimNone)
    , m_Width(0)
    , m_Height(0)
    , m_TextureFormat(kTexFormatNone)
    , m_GLWidth(0)
    , m_GLHeight(0)
    , m_InitFlags(0)
    , m_PowerOfTwo(true)
    , m_TextureUploaded(false)
    , m_UnscaledTextureUploaded(false)
    , m_IsReadable(true)
    , m_ReadAllowed(true)
    , m_IsUnreloadable(false)
    , m_UnscaledTexID(IsGfxDevice() ? GetRealGfxDevice().CreateTextureID() : TextureID())
    , m_StreamUploadPending(false)
    , m_AsyncUploadOutcome(kAsyncPending)
{
}

// Drops only the pixel block. The device textures and the unscaled identifier are given back in
// MainThreadCleanup, which has to run before this.
Texture2D::~Texture2D()
{
    ReleaseTextureData();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// Gives up this texture's own reference; other textures sharing the block keep it alive. The
// pointer is cleared, so calling this again does nothing.
void Texture2D::ReleaseTextureData()
{
    if (m_TexData != nullptr)
        m_TexData->Release();
    m_TexData = nullptr;
}

void Texture2D::MainThreadCleanup()
{
    // The upload manager writes to the device texture and to this object until the fence moves.
    if (!m_AsyncFence.IsEmpty() && IsGfxDevice())
        WaitOnAsyncFence(GetGfxDevice(), m_AsyncFence, GetAsyncUploadBufferSize());
    m_AsyncFence = AsyncFence();
    // The device textures are deleted while m_UnscaledTexID still names one of them; only then is
    // the identifier unmapped and freed. Setting it to 0 afterwards keeps a second call from
    // freeing it twice.
    DeleteGfxTexture();
    TextureIDMapErase(m_UnscaledTexID);
    if (m_UnscaledTexID != 0 && IsGfxDevice())
        GetRealGfxDevice().FreeTextureID(m_UnscaledTexID);
    m_UnscaledTexID = 0;
    Super::MainThreadCleanup();
}

// Device memory is whatever the profiler has booked against each texture identifier, so without a
// memory profiler the result is the base size alone.
int64_t Texture2D::GetRuntimeMemorySize() const
{
    int64_t size = Super::GetRuntimeMemorySize();
    if (const MemoryProfiler* profiler = GetMemoryProfiler())
    {
        size += int64_t(profiler->GetRelatedMemorySize(TextureMemoryOwner(m_TexID)));
        if (m_UnscaledTextureUploaded)
            size += int64_t(profiler->GetRelatedMemorySize(TextureMemoryOwner(m_UnscaledTexID)));
    }
    return size;
}

// The npot capability is read as a level: 0 allows no such size, 1 allows it without mips, 2 with
// mips as well. At level 1 a device may still refuse compressed formats, which the second test
// covers.
bool Texture2D::IsNPOTAllowed() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npot == 0)
        return false;
    if (caps.npot == 1 && caps.npotRefusesCompressed && IsAnyCompressedTextureFormat(GetTextureFormat()))
        return false;
    return HasMipMap() ? caps.npot == 2 : caps.npot >= 1;
}

// Gives the side the device texture gets for a stored side: rounded up to the format's alignment,
// then to a power of two where the device needs one. With an alignment of 4, 98 becomes 100; it
// stays 100 at npot level 2, but a mipmapped texture at level 1 gets 128.
int Texture2D::GetGLSize(int size, bool mipmapped, TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int alignment = std::max(GetTextureSizeAlignment(format), 1);
    int result = (size + alignment - 1) / alignment * alignment;
    // A device that refuses compressed textures of other sizes gets a power of two even without
    // mips, where the general rule below would let the aligned size through.
    if (IsAnyCompressedTextureFormat(format) && caps.npot <= 1 && caps.npotRefusesCompressed)
        result = NextPowerOfTwo(result);
    const bool npotAllowed = mipmapped ? caps.npot == 2 : caps.npot >= 1;
    return npotAllowed ? result : NextPowerOfTwo(result);
}

// Sets the stored size and the device size together. The device size depends on the format and on
// having mips, so a change to either of those has to come through here again.
void Texture2D::SetSizeFields(int width, int height, TextureFormat format, bool mipmapped)
{
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_GLWidth = GetGLSize(width, mipmapped, format);
    m_GLHeight = GetGLSize(height, mipmapped, format);
}

// Call it after the size and the mip count are set, since it reads both. A device at npot level 1
// takes these textures only without mips, and they are clamped here, overriding the wrap mode in
// the settings. Transfer reads the settings before it gets here, so a stored wrap mode cannot undo
// the clamp.
void Texture2D::UpdatePOTStatus()
{
    m_PowerOfTwo = IsTextureSizePowerOfTwo(m_Width) && IsTextureSizePowerOfTwo(m_Height);
    if (!m_PowerOfTwo && !HasMipMap() && GetGraphicsCaps().npot == 1)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

// The block's own format wins over the field while there are pixels. An unset format is answered
// as ARGB32, so callers never receive kTexFormatNone.
TextureFormat Texture2D::GetTextureFormat() const
{
    const TextureFormat format = m_TexData != nullptr ? m_TexData->format : m_TextureFormat;
    return format == kTexFormatNone ? kTexFormatARGB32 : format;
}

// Counts the levels of the stored size, which can be fewer than m_MipCount when the device size is
// larger.
int Texture2D::CountDataMipmaps() const
{
    return HasMipMap() ? FullMipChain(m_Width, m_Height) : 1;
}

// Sizes, format, image count and total bytes are checked before anything is changed, so a refusal
// there leaves the texture as it was. A failure to allocate the block comes later, when the old
// pixels are already gone and the new size fields are set. Nothing is uploaded here.
bool Texture2D::InitTexture(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount, intptr_t nativeTexture)
{
    ObjectAllocationRootScope root(*this);
    // The casts turn a negative side into a very large number, so one comparison refuses both
    // ends. Zero passes.
    if (uint32_t(width) > uint32_t(kMaxTextureSide) || uint32_t(height) > uint32_t(kMaxTextureSide))
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    if (imageCount < 1)
        return false;
    const bool mipmapped = (flags & kMipmapFlag) != 0;
    // The longest chain allowed is that of the device size, which may exceed the stored one: a
    // side of 100 has 7 levels, and 8 once raised to 128.
    const int glChain = FullMipChain(GetGLSize(width, true, format), GetGLSize(height, true, format));
    // -1 asks for the full chain when the mipmap flag is set. Other counts outside 1 .. glChain
    // fall back to a single level instead of failing.
    if (mipCount == -1)
        mipCount = mipmapped ? glChain : 1;
    if (mipCount < 1 || mipCount > glChain)
        mipCount = 1;
    // The data holds no more levels than its own size has.
    const int dataLevels = std::min(mipCount, FullMipChain(width, height));
    // The total is worked out in 64 bits because the block's sizes are 32-bit: 64 images of
    // 4096x4096 at 4 bytes a texel would make 4294967296 bytes, one more than UINT32_MAX, and are
    // refused.
    const uint64_t imageSize = ImageSizeOf(width, height, format, mipmapped ? dataLevels : 1);
    if (imageSize * uint64_t(imageCount) + uint64_t(GetTextureFormatPadding(format)) > UINT32_MAX)
        return false;

    if (nativeTexture != 0)
    {
        if (IsGfxDevice())
            GetGfxDevice().RegisterNativeTexture(m_TexID, nativeTexture, kTexDim2D);
        // The pixels of a native texture live on the device, so no block is made for it below.
        flags |= kNoCPUDataFlag;
    }
    // Keeping the device textures also keeps the uploaded flags, so the next upload may update
    // them in place; DestroyTexture clears both.
    if (flags & kKeepGfxTexturesFlag)
        ReleaseTextureData();
    else
        DestroyTexture();

    m_TextureDimension = kTexDim2D;
    m_InitFlags = flags;
    m_MipCount = mipCount;
    SetSizeFields(width, height, format, mipmapped);
    if (!(flags & kNoCPUDataFlag))
    {
        m_TexData = SharedTextureData::Create(width, height, format, uint32_t(imageSize), imageCount, mipmapped ? dataLevels : 1, true,
                                              !(flags & kNoInitializeFlag));
        if (m_TexData == nullptr)
            return false;
    }
    // A side of 0 gets past the range check, and the max keeps it from dividing by zero.
    SetTexelSize(1.0f / float(std::max(m_GLWidth, 1)), 1.0f / float(std::max(m_GLHeight, 1)));
    UpdatePOTStatus();
    return true;
}

// The caller receives a reference of its own and must release it. With no pixels the result is
// null and nothing is counted.
SharedTextureData* Texture2D::AcquireSharedTextureData()
{
    if (m_TexData != nullptr)
        m_TexData->Acquire();
    return m_TexData;
}

// Takes over the other texture's block together with the fields that describe it, leaving the
// sampler settings and the device textures alone, so the shared pixels reach the device with the
// next upload. The early return also covers sharing with itself, where releasing first could
// destroy the block about to be acquired.
void Texture2D::ShareTextureData(Texture2D& other)
{
    if (other.m_TexData == m_TexData)
        return;
    ReleaseTextureData();
    m_TexData = other.AcquireSharedTextureData();
    m_TextureDimension = other.m_TextureDimension;
    m_MipCount = other.m_MipCount;
    m_Width = other.m_Width;
    m_Height = other.m_Height;
    m_TextureFormat = other.m_TextureFormat;
    m_GLWidth = other.m_GLWidth;
    m_GLHeight = other.m_GLHeight;
    SetTexelSize(other.GetTexelSizeX(), other.GetTexelSizeY());
    UpdatePOTStatus();
}

// Copy on write: a count of 1 means no other holder, and the block can be changed as it is.
// Otherwise this texture moves to a clone, so a pixel pointer taken before the call may belong to
// the block the others still use.
void Texture2D::UnshareTextureData()
{
    if (m_TexData == nullptr || m_TexData->refCount.load(std::memory_order_acquire) == 1)
        return;
    SharedTextureData* copy = m_TexData->Clone();
    if (copy == nullptr)
        return;
    m_TexData->Release();
    m_TexData = copy;
}

// Null without pixels, which includes a block that holds only its size fields while the upload
// manager reads the pixels. The index is not checked: it must lie in 0 .. imageCount - 1.
const uint8_t* Texture2D::GetImageData(int image) const
{
    if (m_TexData == nullptr || m_TexData->data == nullptr)
        return nullptr;
    return m_TexData->data + size_t(m_TexData->imageSize) * size_t(image);
}

uint8_t* Texture2D::GetWritableImageData(int image)
{
    UnshareTextureData();
    return const_cast<uint8_t*>(GetImageData(image));
}

// Images follow one another, each with its whole mip chain. Passing the level as a level count
// adds up the levels before it: for 4x4 ARGB32 with 3 levels an image takes 64 + 16 + 4 = 84
// bytes, so level 2 of image 1 starts at 84 + 80 = 164.
size_t Texture2D::GetMipOffset(int image, int mipLevel) const
{
    if (m_TexData == nullptr)
        return 0;
    return size_t(m_TexData->imageSize) * size_t(image) + size_t(ImageSizeOf(m_TexData->width, m_TexData->height, m_TexData->format, mipLevel));
}

// The reference points into the block instead of copying it, so it lasts only as long as the block
// does. Formats that are not plain images, such as block-compressed ones, are refused, as their
// rows cannot be addressed this way.
bool Texture2D::GetImageReferenceInternal(ImageReference* image, int imageIndex, int mipLevel) const
{
    if (m_TexData == nullptr || m_TexData->data == nullptr || !IsImageFormat(m_TexData->format) || imageIndex < 0
        || imageIndex >= m_TexData->imageCount || mipLevel < 0 || mipLevel >= m_TexData->mipCount)
        return false;
    const int width = MipSide(m_TexData->width, mipLevel);
    const int height = MipSide(m_TexData->height, mipLevel);
    *image = ImageReference(width, height, GetRowBytesFromWidthAndFormat(width, m_TexData->format), m_TexData->format,
                            m_TexData->data + GetMipOffset(imageIndex, mipLevel));
    return true;
}

// Unsharing has to come first: a reference taken before it would write into the pixels of every
// texture sharing the block.
bool Texture2D::GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel)
{
    UnshareTextureData();
    return GetImageReferenceInternal(image, imageIndex, mipLevel);
}

bool Texture2D::ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool chooseMip, int imageIndex) const
{
    if (m_TexData == nullptr || m_TexData->data == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_TexData->imageCount)
        return false;
    const SharedTextureData* source = m_TexData;
    SharedTextureData* unpacked = nullptr;
    // Crunched data cannot be sampled directly. Only the requested image is decoded, into a block
    // that has it at index 0, hence the changed index.
    if (IsCompressedCrunchTextureFormat(source->format))
    {
        unpacked = DecrunchImages(*source, imageIndex, 1, GetInstanceID());
        if (unpacked == nullptr)
            return false;
        source = unpacked;
        imageIndex = 0;
    }
    const bool extracted = ExtractPixelSetImage(PixelSetOf(*source), imageIndex, *image, mode, chooseMip);
    if (unpacked != nullptr)
        unpacked->Release();
    return extracted;
}

// Reads image 0 only. The caller's buffer must hold width * height colours of that level, as its
// size is not known here; the overload with a count checks it.
bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* colors) const
{
    if (!m_IsReadable || m_TexData == nullptr || m_TexData->data == nullptr || mipLevel < 0 || mipLevel >= m_TexData->mipCount)
        return false;
    const int width = MipSide(m_TexData->width, mipLevel);
    const int height = MipSide(m_TexData->height, mipLevel);
    ImageReference destination(width, height, width * 4, kTexFormatRGBA32, colors);
    const uint8_t* pixels = m_TexData->data + GetMipOffset(0, mipLevel);
    if (IsImageFormat(m_TexData->format))
    {
        destination.BlitImage(ImageReference(width, height, GetRowBytesFromWidthAndFormat(width, m_TexData->format), m_TexData->format,
                                             const_cast<uint8_t*>(pixels)), ImageReference::kBlitCopy);
        return true;
    }
    Image decoded;
    if (!DecodeCompressedLevel(pixels, width, height, m_TexData->format, decoded))
        return false;
    destination.BlitImage(decoded, ImageReference::kBlitCopy);
    return true;
}

bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* colors, int count) const
{
    if (m_TexData == nullptr || m_TexData->data == nullptr || colors == nullptr)
        return false;
    if (m_TexData->width <= 0 || m_TexData->height <= 0)
    {
        ErrorStringObject(Format("GetPixels32 called on a degenerate image (dimensions %dx%d)", m_TexData->width, m_TexData->height).c_str(),
                          GetInstanceID());
        return false;
    }
    if (mipLevel < 0 || mipLevel >= m_TexData->mipCount)
        return false;
    const int width = MipSide(m_TexData->width, mipLevel);
    const int height = MipSide(m_TexData->height, mipLevel);
    // The product is taken in 64 bits, so large sides cannot wrap round to a small number and pass
    // the test.
    const auto tooSmall = [count](int needWidth, int needHeight) {
        if (int64_t(count) >= int64_t(needWidth) * needHeight)
            return false;
        ErrorString(Format("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", count, needWidth, needHeight).c_str());
        return true;
    };
    if (IsImageFormat(m_TexData->format))
    {
        if (tooSmall(width, height))
            return false;
        ImageReference(width, height, width * 4, kTexFormatRGBA32, colors)
            .BlitImage(ImageReference(width, height, GetRowBytesFromWidthAndFormat(width, m_TexData->format), m_TexData->format,
                                      const_cast<uint8_t*>(m_TexData->data + GetMipOffset(0, mipLevel))),
                       ImageReference::kBlitCopy);
        return true;
    }

    TextureFormat format = m_TexData->format;
    const uint8_t* levels = m_TexData->data;
    uint8_t* decrunched = nullptr;
    // Decoding replaces size and format, so everything below works with the decoded blocks and
    // their format, while the level sizes still come from the block.
    if (IsCompressedCrunchTextureFormat(format))
    {
        size_t size = m_TexData->imageSize;
        decrunched = CrunchDecompress(m_TexData->data, size, format, m_TexData->mipCount, m_TexData->width, m_TexData->height, 1, kMemTempAlloc);
        if (decrunched == nullptr)
        {
            ErrorStringObject("Decrunching failed.", GetInstanceID());
            return false;
        }
        levels = decrunched;
    }
    // A compressed level is never decoded smaller than the format's minimum side, and the buffer
    // has to allow for it: with a minimum of 4, a 2x2 level needs room for 4x4 = 16 colours.
    const int minimum = std::max(GetMinimumTextureMipSizeForFormat(format), 1);
    const int levelWidth = std::max(width, minimum);
    const int levelHeight = std::max(height, minimum);
    bool read = false;
    if (!tooSmall(levelWidth, levelHeight))
    {
        const uint8_t* blocks = levels + size_t(ImageSizeOf(m_TexData->width, m_TexData->height, format, mipLevel));
        if (levelWidth % minimum == 0 && levelHeight % minimum == 0)
            read = DecompressTexture(format, width, height, mipLevel, blocks, levelWidth, levelHeight, colors);
        else
        {
            // Blocks are decoded whole. With a minimum of 4, a 50x25 level is decoded into a 52x28
            // image, and its first 50 columns and 25 rows are then copied out, so nothing is
            // written beyond the size checked above.
            Image whole((levelWidth + minimum - 1) / minimum * minimum, (levelHeight + minimum - 1) / minimum * minimum, kTexFormatRGBA32);
            read = whole.HasPixels()
                   && DecompressTexture(format, width, height, mipLevel, blocks, whole.GetWidth(), whole.GetHeight(), whole.GetImageData());
            if (read)
                ImageReference(levelWidth, levelHeight, levelWidth * 4, kTexFormatRGBA32, colors)
                    .BlitImage(whole.ClipImage(0, 0, levelWidth, levelHeight), ImageReference::kBlitCopy);
        }
    }
    // Reached whether or not the decoding worked, so the temporary blocks are freed in both cases.
    if (decrunched != nullptr)
        TOLVA_FREE(kMemTempAlloc, decrunched);
    return read;
}

// Derives the smaller levels of each image from its level 0, in place. Unsharing waits until the
// refusals are past, so a call that does nothing does not clone the block.
void Texture2D::RebuildMipMap()
{
    if (m_TexData == nullptr || m_TexData->data == nullptr || !HasMipMap())
        return;
    if (IsAnyCompressedTextureFormat(m_TexData->format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    UnshareTextureData();
    for (int image = 0; image < m_TexData->imageCount; ++image)
        CreateMipMap(m_TexData->data + GetMipOffset(image, 0), m_TexData->width, m_TexData->height, 1, m_TexData->format,
                     m_TexData->mipCount);
}

// The upload goes ahead even when the rebuild is refused for a compressed format; the levels
// already stored are then sent.
void Texture2D::UpdateImageData()
{
    RebuildMipMap();
    UpdateImageDataDontTouchMipmap();
}

void Texture2D::UpdateImageDataDontTouchMipmap()
{
    UploadTexture(false);
}

// The two flags differ in reach: refusing access on one texture turns screen reading off for the
// whole process, and allowing it again restores this texture's flag but not the shared one.
void Texture2D::SetSecurityPolicyAllowAccess(bool allow)
{
    if (!allow)
        gScreenReadAllowed = false;
    m_ReadAllowed = allow;
}

bool Texture2D::GetScreenReadAllowed()
{
    return gScreenReadAllowed;
}

// True when the pixels cannot go to the device at their own size. With an alignment of 4, a width
// of 98 needs new sets on any device; 100x100 needs them at npot level 1 with mips, but not
// without.
bool Texture2D::NeedsScaledAndPaddedSets(int width, int height, TextureFormat format) const
{
    const int alignment = std::max(GetTextureSizeAlignment(format), 1);
    return width % alignment != 0 || height % alignment != 0 || !(m_PowerOfTwo || IsNPOTAllowed());
}

// On success main and unscaled each carry a reference the caller must release; on failure neither
// is set. m_TexData must hold pixels. When the stored size suits the device, both are the
// texture's own block, acquired twice, so the caller releases them in the same way in either case.
bool Texture2D::CreateScaledAndPaddedData(SharedTextureData*& main, SharedTextureData*& unscaled)
{
    if (m_TextureDimension == kTexDimAny)
        m_TextureDimension = kTexDim2D;
    const TextureFormat format = m_TexData->format;
    if (!NeedsScaledAndPaddedSets(m_TexData->width, m_TexData->height, format))
    {
        main = AcquireSharedTextureData();
        unscaled = AcquireSharedTextureData();
        SetTexelSize(1.0f / float(m_GLWidth), 1.0f / float(m_GLHeight));
        return true;
    }

    // Crunched images have to be unpacked before they can be scaled or padded. The unpacked block
    // is temporary and is released as soon as the new sets are filled.
    SharedTextureData* unpacked = IsCompressedCrunchTextureFormat(format) ? DecrunchImages(*m_TexData, 0, m_TexData->imageCount, GetInstanceID())
                                                                         : nullptr;
    if (IsCompressedCrunchTextureFormat(format) && unpacked == nullptr)
        return false;
    const SharedTextureData& source = unpacked != nullptr ? *unpacked : *m_TexData;
    const bool padOnly = m_UsageMode == kTexUsageAlwaysPadded;
    // The new sets get the full chain of the device size, whatever number of levels the source
    // stores.
    const int mipCount = HasMipMap() ? FullMipChain(m_GLWidth, m_GLHeight) : 1;
    const TexturePixelSet paddedSet = MakeTexturePixelSet(m_GLWidth, m_GLHeight, source.format, source.imageCount, mipCount);
    const TexturePixelSet scaledSet = MakeTexturePixelSet(m_GLWidth, m_GLHeight, ScaledTextureFormat(source.format), source.imageCount, mipCount);
    SharedTextureData* padded = SharedTextureData::Create(paddedSet.width, paddedSet.height, paddedSet.format, paddedSet.imageSize,
                                                          paddedSet.imageCount, mipCount, true, false);
    // The padded set keeps the source format, while the scaled one uses the format
    // ScaledTextureFormat gives for it. Pad-only textures need no scaled set.
    SharedTextureData* scaled = padOnly ? nullptr
                                        : SharedTextureData::Create(scaledSet.width, scaledSet.height, scaledSet.format, scaledSet.imageSize,
                                                                    scaledSet.imageCount, mipCount, true, false);
    // Any of the three blocks may exist at this point, so each is released if it is there.
    if (padded == nullptr || (!padOnly && scaled == nullptr))
    {
        if (padded != nullptr)
            padded->Release();
        if (scaled != nullptr)
            scaled->Release();
        if (unpacked != nullptr)
            unpacked->Release();
        return false;
    }
    TexturePixelSet paddedPixels = PixelSetOf(*padded);
    TexturePixelSet scaledPixels = scaled != nullptr ? PixelSetOf(*scaled) : TexturePixelSet();
    ScaleAndPadPixels(PixelSetOf(source), scaled != nullptr ? &scaledPixels : nullptr, paddedPixels);
    if (unpacked != nullptr)
        unpacked->Release();

    // With padding only, the padded pixels become the main texture, and the second result is
    // merely the original block, which UploadTexture releases without uploading. Otherwise the
    // main texture is the scaled one and the padded copy goes to the unscaled identifier.
    if (padOnly)
    {
        main = padded;
        unscaled = AcquireSharedTextureData();
    }
    else
    {
        main = scaled;
        unscaled = padded;
    }
    return true;
}

// The main and the unscaled texture are tracked separately, so the caller passes the uploaded flag
// of the one it is about to send. Flag 2 is set for a first upload, or when the caller rules out
// updating the existing texture.
uint32_t Texture2D::GetUploadFlags(bool uploadedBefore, bool dontUseSubImage) const
{
    // Never by pointer (flag 1): the pixels are released right after the call, before a render
    // thread would read them, so the device copies them.
    uint32_t flags = (dontUseSubImage || !uploadedBefore) ? 2u : 0u;
    if (m_InitFlags & kUploadFlag4)
        flags |= 4u;
    return flags;
}

void Texture2D::UploadTexture(bool dontUseSubImage)
{
    if (m_TexData == nullptr)
    {
        ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    // An empty texture, or running without a device, is no error: the pixels are kept and nothing
    // is sent.
    if (m_TexData->width == 0 || m_TexData->height == 0 || !IsGfxDevice())
        return;
    SharedTextureData* main = nullptr;
    SharedTextureData* unscaled = nullptr;
    if (!CreateScaledAndPaddedData(main, unscaled))
        return;
    // In this mode the main texture takes the size of the padded set, or of the original block
    // when no padding was needed, so the device size and the texel size are taken from it.
    if (m_UsageMode == kTexUsageAlwaysPadded)
    {
        m_GLWidth = main->width;
        m_GLHeight = main->height;
        SetTexelSize(1.0f / float(m_GLWidth), 1.0f / float(m_GLHeight));
    }
    const TextureColorSpace colorSpace = GetActiveTextureColorSpace();
    GfxDevice& device = GetGfxDevice();
    uint32_t flags = GetUploadFlags(m_TextureUploaded, dontUseSubImage);
    if (m_IsReadable)
        flags |= 0x10u;
    UploadTexture2DData(device, m_TexID, main->data, main->GetImageStorageSize(), main->width, main->height, main->mipCount, main->format,
                        flags, colorSpace, GetMasterTextureLimit());
    TextureIDMapInsert(m_TexID, this);
    m_TextureSettings.Apply(m_TexID, kTexDim2D, main->mipCount > 1, colorSpace, GetShadowSamplingMode());
    m_TextureUploaded = true;
    // Main and unscaled may be the same block. Each holds a reference of its own, so releasing
    // this one leaves the other valid.
    main->Release();

    // A second texture is sent only when the stored size differs from the device size: 100x100
    // pixels on a 128x128 texture need one, 128x128 do not.
    if ((m_TexData->width == m_GLWidth && m_TexData->height == m_GLHeight) || m_UsageMode == kTexUsageAlwaysPadded)
        unscaled->Release();
    else
    {
        UploadTexture2DData(device, m_UnscaledTexID, unscaled->data, unscaled->GetImageStorageSize(), unscaled->width, unscaled->height,
                            unscaled->mipCount, unscaled->format, GetUploadFlags(m_UnscaledTextureUploaded, dontUseSubImage), colorSpace,
                            GetMasterTextureLimit());
        m_UnscaledTextureUploaded = true;
        TextureIDMapInsert(m_UnscaledTexID, this);
        // Sampler settings belong to one device texture, so the second needs them applied as well;
        // ApplySettings does the same for later changes.
        m_TextureSettings.Apply(m_UnscaledTexID, kTexDim2D, unscaled->mipCount > 1, colorSpace, GetShadowSamplingMode());
        unscaled->Release();
    }
    device.SetTextureName(m_TexID, GetName());
    // This has to stay last, because the choice about the unscaled texture above still reads
    // m_TexData. After it, UploadToGfxDevice can bring the texture back only by reading it from
    // disk.
    if (!m_IsReadable)
        ReleaseTextureData();
}

void Texture2D::ApplySettings()
{
    Super::ApplySettings();
    if (m_UnscaledTextureUploaded)
        m_TextureSettings.Apply(m_UnscaledTexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace(), GetShadowSamplingMode());
}

// Only textures that were uploaded are deleted, but the byte counts are cleared even without a
// device. With the flags reset, the next upload sends flag 2 and does not try to update a texture
// that is gone.
void Texture2D::DeleteGfxTexture()
{
    if (IsGfxDevice())
    {
        if (m_TextureUploaded)
            GetGfxDevice().DeleteTexture(m_TexID);
        if (m_UnscaledTextureUploaded)
            GetGfxDevice().DeleteTexture(m_UnscaledTexID);
    }
    SetUploadedTextureBytes(m_TexID, 0);
    SetUploadedTextureBytes(m_UnscaledTexID, 0);
    m_TextureUploaded = false;
    m_UnscaledTextureUploaded = false;
}

void Texture2D::DestroyTexture()
{
    ReleaseTextureData();
    DeleteGfxTexture();
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    // Such a texture keeps its device pixels unless forced, because UploadToGfxDevice would not
    // send them again.
    if (m_IsUnreloadable && !forceUnloadAll)
        return;
    DeleteGfxTexture();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_IsUnreloadable)
        return;
    // A readable texture is expected to have its pixels in memory, so it is never read from disk
    // here; if they are missing, UploadTexture logs an error. Passing true rules out updating in
    // place.
    if (m_TexData != nullptr || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    // The pixels were released after the upload: the texture is read again from its file (or its
    // resource file), which uploads it, and keeps the sampler settings it has now.
    PersistentManager* persistent = GetPersistentManagerPtr();
    // A texture that does not come from a file has nowhere to be read from and stays without
    // device pixels.
    if (persistent == nullptr || !IsPersistent())
        return;
    // Reading the object again overwrites the settings with the stored ones, so the current values
    // are put back and sent to the device once more.
    const TextureSettings settings = m_TextureSettings;
    persistent->ReloadFromDisk(this);
    m_TextureSettings = settings;
    ApplySettings();
}

AsyncFence Texture2D::GetAsyncFence() const
{
    const AsyncUploadManager* manager = GetAsyncUploadManager();
    return manager != nullptr && !manager->IsFenceDifferent(m_AsyncFence) ? m_AsyncFence : AsyncFence();
}

// A readable texture must keep its pixels in memory, which this way never puts there. The answer
// rests on the size fields, the usage mode and the dimension, so TransferImageData asks only once
// they are set.
bool Texture2D::CanUploadStreamDataAsync(int imageCount) const
{
    if (GetAsyncUploadManager() == nullptr || !IsGfxDevice() || m_IsReadable)
        return false;
    const bool needsCopies = NeedsScaledAndPaddedSets(m_Width, m_Height, m_TextureFormat) || m_Width != m_GLWidth || m_Height != m_GLHeight;
    // A cube of other faces goes the synchronous way, whose upload refuses it.
    if (GetDimension() == kTexDimCube)
        return imageCount == 6 && m_Width == m_Height && !needsCopies && m_UsageMode != kTexUsageAlwaysPadded;
    // The exact class is compared, so derived classes other than cube maps go the synchronous way.
    // So does crunched data that would have to be unpacked and scaled or padded first.
    return GetClassID() == Texture2D::GetClassIDStatic() && (m_TextureDimension == kTexDim2D || m_TextureDimension == kTexDimAny)
           && !(needsCopies && IsCompressedCrunchTextureFormat(m_TextureFormat));
}

// Describes to the upload manager the same work that CreateScaledAndPaddedData and UploadTexture
// do synchronously, so the conditions here and there must change together. Call it after the plain
// fields are filled, as it replaces mipCount and hasMips. A mipmapped 100x100 texture on a 128x128
// device size keeps a sourceMipCount of 7 but gets a mipCount of 8.
void Texture2D::UpdateFileTextureUploadInstruction(FileTextureUploadInstruction& instruction)
{
    instruction.sourceMipCount = m_TexData->mipCount;
    const bool padOnly = m_UsageMode == kTexUsageAlwaysPadded;
    if (NeedsScaledAndPaddedSets(m_TexData->width, m_TexData->height, m_TexData->format))
    {
        const int mipCount = HasMipMap() ? FullMipChain(m_GLWidth, m_GLHeight) : 1;
        const int images = m_TexData->imageCount;
        instruction.scaleAndPad = true;
        instruction.padOnly = padOnly;
        instruction.mipCount = mipCount;
        instruction.hasMips = mipCount > 1;
        instruction.padded = MakeTexturePixelSet(m_GLWidth, m_GLHeight, m_TexData->format, images, mipCount);
        if (!padOnly)
            instruction.scaled = MakeTexturePixelSet(m_GLWidth, m_GLHeight, ScaledTextureFormat(m_TexData->format), images, mipCount);
    }
    if ((m_TexData->width != m_GLWidth || m_TexData->height != m_GLHeight) && !padOnly)
    {
        instruction.uploadUnscaled = true;
        instruction.unscaledTextureID = m_UnscaledTexID;
    }
}

// An empty fence means nothing has been queued yet, so a second call does not queue the same
// upload twice.
void Texture2D::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    if (m_StreamUploadPending && m_AsyncFence.IsEmpty())
        CreateFileTextureUploadInstruction();
}

// Every false return comes before the fence is set. AwakeFromLoad then finds it empty and falls
// back to UploadStreamDataNow.
bool Texture2D::CreateFileTextureUploadInstruction()
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    AsyncUploadManager* manager = GetAsyncUploadManager();
    SerializedObjectIdentifier identifier;
    if (persistent == nullptr || manager == nullptr || m_TexData == nullptr
        || !persistent->InstanceIDToSerializedObjectIdentifier(GetInstanceID(), identifier))
        return false;
    if (!ResolveTextureStreamPath(persistent->GetResourceImage(identifier.serializedFileIndex, kGPUResourceImage), m_StreamData, GetName(),
                                  m_StreamFilePath))
        return false;
    if (m_StreamData.size != m_TexData->GetImageStorageSize())
    {
        ErrorStringObject(Format("The resource file '%s' holds %u bytes where %u are expected.", m_StreamFilePath.c_str(), m_StreamData.size,
                                 m_TexData->GetImageStorageSize()).c_str(), GetInstanceID());
        // With the path cleared, the synchronous fallback does nothing either, so a resource of
        // the wrong size is never read into the block.
        m_StreamFilePath.clear();
        return false;
    }
    FileTextureUploadInstruction* instruction = manager->GetFreeInstruction();
    // The path stays set here, so with no free instruction the pixels are still read and uploaded
    // on the main thread.
    if (instruction == nullptr)
        return false;
    instruction->textureID = m_TexID;
    instruction->unitSize = m_TexData->imageSize;
    instruction->unitCount = uint32_t(m_TexData->imageCount);
    instruction->width = m_TexData->width;
    instruction->height = m_TexData->height;
    instruction->format = m_TexData->format;
    instruction->mipCount = m_TexData->mipCount;
    instruction->uploadFlags = GetUploadFlags(m_TextureUploaded, false);
    instruction->filterMode = m_TextureSettings.m_FilterMode;
    instruction->wrapMode = m_TextureSettings.m_WrapMode;
    instruction->anisoLevel = m_TextureSettings.GetEffectiveAnisoLevel();
    instruction->mipBias = m_TextureSettings.m_MipBias;
    instruction->hasMips = m_TexData->mipCount > 1;
    instruction->colorSpace = GetActiveTextureColorSpace();
    instruction->masterTextureLimit = GetMasterTextureLimit();
    // The instruction holds a bare pointer to this texture, so the texture must outlive the
    // upload; MainThreadCleanup waits on the fence for that reason.
    instruction->texture = this;
    instruction->fileOffset = m_StreamData.offset;
    instruction->filePath = m_StreamFilePath;
    instruction->name = GetName();
    UpdateFileTextureUploadInstruction(*instruction);
    // Reset before queueing: done afterwards, it could overwrite the outcome of an upload that had
    // already finished.
    m_AsyncUploadOutcome.store(kAsyncPending, std::memory_order_relaxed);
    m_AsyncFence = manager->QueueUploadInstruction(*instruction);
    return true;
}

// Does the bookkeeping UploadTexture would have done. The sampler values went along in the
// instruction and are not applied again here. The outcome is read only after the wait, when it can
// no longer change.
void Texture2D::FinishAsyncUpload()
{
    if (IsGfxDevice())
        WaitOnAsyncFence(GetGfxDevice(), m_AsyncFence, GetAsyncUploadBufferSize());
    m_AsyncFence = AsyncFence();
    // A failed read or upload leaves the texture without device pixels, and so not uploaded.
    m_TextureUploaded = m_AsyncUploadOutcome.load(std::memory_order_acquire) == kAsyncUploaded;
    if (m_TextureUploaded)
    {
        TextureIDMapInsert(m_TexID, this);
        SetTexelSize(1.0f / float(m_GLWidth), 1.0f / float(m_GLHeight));
        // The unscaled texture went with it when the pixels are not of the device size.
        if (GetDimension() != kTexDimCube && (m_Width != m_GLWidth || m_Height != m_GLHeight) && m_UsageMode != kTexUsageAlwaysPadded)
        {
            // Must match the condition under which the instruction asked for the unscaled upload,
            // or the flag would claim a device texture that was never made.
            m_UnscaledTextureUploaded = true;
            TextureIDMapInsert(m_UnscaledTexID, this);
        }
    }
    // This block held only size fields for the instruction, so there are no pixels to keep.
    ReleaseTextureData();
}

// The synchronous fallback: swaps the block that has only sizes for one with storage, reads the
// resource file into it and uploads it. An empty path means it was never resolved or its size was
// refused, and then nothing is done.
void Texture2D::UploadStreamDataNow()
{
    if (m_StreamFilePath.empty() || m_TexData == nullptr)
        return;
    SharedTextureData* block = SharedTextureData::Create(m_TexData->width, m_TexData->height, m_TexData->format, m_TexData->imageSize,
                                                         m_TexData->imageCount, m_TexData->mipCount, true, false);
    if (block == nullptr)
        return;
    ReleaseTextureData();
    m_TexData = block;
    if (!ReadFromFile(m_StreamFilePath, block->data, m_StreamData.offset, block->GetImageStorageSize()))
    {
        ErrorStringObject(Format("Texture '%s' could not read its pixels from '%s'", GetName(), m_StreamFilePath.c_str()).c_str(), GetInstanceID());
        // The block was not filled, so it is dropped and nothing is uploaded from it.
        ReleaseTextureData();
        return;
    }
    UploadTexture(false);
}

void Texture2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (int(mode) & 0x20)
        return;
    if (m_StreamUploadPending)
    {
        // Cleared first, so that waking the object again does not repeat the streaming step.
        m_StreamUploadPending = false;
        if (!m_AsyncFence.IsEmpty())
            FinishAsyncUpload();
        else
        {
            UploadStreamDataNow();
            // UploadStreamDataNow can return early and leave the block with only its sizes, which
            // later code must not take for a texture with pixels.
            ReleaseTextureData();
        }
        return;
    }
    if (m_TexData != nullptr)
    {
        ProfilerAutoSample sample(&gTextureAwakeFromLoad);
        UploadTexture(false);
    }
}

// Reading takes the fields in a fixed order: byte count, pixel bytes, then the m_StreamData
// record. The branches that refuse the data still step over the remaining ones, passing null for
// the pixels, so that whatever follows is read from the right place.
template<class TransferFunction>
void Texture2D::TransferImageData(TransferFunction& transfer, int width, int height, TextureFormat format, uint32_t imageSize, int imageCount,
                                  int mipCount)
{
    uint32_t byteCount = 0;
    if (!transfer.IsReading())
    {
        const bool inResourceFile = !m_StreamData.path.empty() && m_StreamData.size != 0;
        // Pixels that live in a resource file are not written a second time: the count is 0 and
        // the m_StreamData record says where they are.
        byteCount = !inResourceFile && m_TexData != nullptr && m_TexData->data != nullptr ? m_TexData->GetImageStorageSize() : 0;
        transfer.TransferTypeless(&byteCount, "image data", kTransferHideInEditor);
        transfer.TransferTypelessData(byteCount, m_TexData != nullptr ? m_TexData->data : nullptr);
        transfer.TransferResourceImage(kGPUResourceImage, "m_StreamData", m_StreamData, nullptr, 0);
        return;
    }

    transfer.TransferTypeless(&byteCount, "image data", kTransferHideInEditor);
    // The old pixels and device textures go before the new sizes are looked at, so data that is
    // refused leaves the texture empty and not with its former content.
    DestroyTexture();
    m_StreamUploadPending = false;
    StreamingInfo stream;
    if (width == 0 && height == 0 && imageCount == 0 && byteCount == 0)
    {
        // a texture saved before it had pixels
        m_Width = m_Height = 0;
        transfer.TransferTypelessData(0, nullptr);
        transfer.TransferResourceImage(kGPUResourceImage, "m_StreamData", stream, nullptr, 0);
        m_StreamData = stream;
        return;
    }
    // The stored sizes must describe the pixels exactly: a count that disagrees with them would
    // let an upload or a pixel read run past the block. A count refused as past the data left
    // reads as 0, which must not pass for pixels kept in the resource image.
    const bool sizesValid = uint32_t(width) <= uint32_t(kMaxTextureSide) && uint32_t(height) <= uint32_t(kMaxTextureSide)
                            && IsValidTextureFormat(format) && imageCount >= 1 && imageCount <= 6 && mipCount >= 1
                            && mipCount <= FullMipChain(width, height)
                            && (IsCompressedCrunchTextureFormat(format) || imageSize == ImageSizeOf(width, height, format, mipCount));
    // A negative image count is raised to 0 before the cast, which would otherwise make it huge.
    // The product is 64-bit and cannot wrap.
    const uint64_t storage = uint64_t(imageSize) * uint64_t(std::max(imageCount, 0));
    // For one 64x64 ARGB32 image with one level, storage is 16384, and the inline count must be
    // that or 0. Crunched data has no size that follows from its dimensions, so for it the
    // imageSize comparison is left out.
    if (!sizesValid || transfer.IsOutOfBounds() || (byteCount != 0 && byteCount != storage))
    {
        ErrorStringObject(Format("Texture '%s' has invalid image data (%u bytes for %dx%d, format %d, %d mips, %d images)", GetName(), byteCount,
                                 width, height, int(format), mipCount, imageCount).c_str(), GetInstanceID());
        transfer.TransferTypelessData(byteCount, nullptr);
        transfer.TransferResourceImage(kGPUResourceImage, "m_StreamData", stream, nullptr, 0);
        m_Width = m_Height = 0;
        return;
    }
    if (byteCount == 0)
    {
        // Pixels kept in the resource image: the block is made only once the record says pixels
        // of its size are there, so that sizes no pixels back make none. Without a record the
        // pixels went with the upload, which only a texture scripts cannot read allows.
        transfer.TransferTypelessData(0, nullptr);
        transfer.TransferResourceImage(kGPUResourceImage, "m_StreamData", stream, nullptr, 0);
        if (stream.size != 0 ? stream.size != storage : m_IsReadable)
        {
            ErrorStringObject(Format("Texture '%s' has invalid image data (%u bytes in its resource file for %dx%d, format %d, %d mips, %d images)",
                                     GetName(), stream.size, width, height, int(format), mipCount, imageCount).c_str(), GetInstanceID());
            m_Width = m_Height = 0;
            return;
        }
    }
    // The order matters: UpdatePOTStatus reads the mip count and the sizes, and the texel size
    // needs the device size that SetSizeFields works out.
    m_MipCount = mipCount;
    SetSizeFields(width, height, format, mipCount > 1);
    UpdatePOTStatus();
    m_StreamData = stream;
    m_StreamFilePath.clear();
    SetTexelSize(1.0f / float(std::max(m_GLWidth, 1)), 1.0f / float(std::max(m_GLHeight, 1)));
    // The sizes are known but no pixels are stored. The fields stay set and no block is made, so
    // AwakeFromLoad has nothing to upload.
    if (byteCount == 0 && stream.size == 0)
        return;
    // Pixels in the resource file of a file being loaded may go to the device without passing
    // through here: the block then keeps only its size fields.
    PersistentManager* persistent = GetPersistentManagerPtr();
    const bool streamAsync = byteCount == 0 && persistent != nullptr && persistent->IsReadingFileOnCurrentThread() && CanUploadStreamDataAsync(imageCount);
    // For the asynchronous way the block is made without storage. Storage that is to be filled
    // from the resource image is cleared first, while inline pixels overwrite all of theirs and
    // need no clearing.
    m_TexData = SharedTextureData::Create(width, height, format, imageSize, imageCount, mipCount, !streamAsync, byteCount == 0);
    uint8_t* pixels = m_TexData != nullptr ? m_TexData->data : nullptr;
    if (byteCount != 0)
    {
        transfer.TransferTypelessData(byteCount, pixels);
        if (pixels != nullptr && transfer.ConvertEndianess())
            SwapPixelBytes(pixels, byteCount, format);
        transfer.TransferResourceImage(kGPUResourceImage, "m_StreamData", m_StreamData, nullptr, 0);
        return;
    }
    // The pixels are read from the file's own resource image, checked against the block's size
    // there, unless the upload manager reads them.
    if (pixels != nullptr)
        transfer.ReadResourceImage(kGPUResourceImage, stream, pixels, uint32_t(storage));
    // The upload steps take their sizes from the block, so without one nothing is marked as
    // pending.
    m_StreamUploadPending = streamAsync && m_TexData != nullptr;
}

template<class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if (transfer.IsRemapPPtrTransfer())
    {
        UnshareTextureData();
        return;
    }
    // Works on copies, so stored numbers never reach the block or the size fields unchecked. A
    // texture without a block writes zero sizes and an image count of 0, which reading treats as a
    // texture without pixels.
    const bool hasData = m_TexData != nullptr;
    int width = hasData ? m_TexData->width : 0;
    int height = hasData ? m_TexData->height : 0;
    int imageSize = hasData ? int(m_TexData->imageSize) : 0;
    int format = hasData ? int(m_TexData->format) : int(m_TextureFormat);
    int mipCount = hasData ? m_TexData->mipCount : 1;
    int imageCount = hasData ? m_TexData->imageCount : 0;
    transfer.Transfer(width, "m_Width", kNotEditable);
    transfer.Transfer(height, "m_Height", kNotEditable);
    transfer.Transfer(imageSize, "m_CompleteImageSize", kNotEditable);
    transfer.Transfer(format, "m_TextureFormat", kTransferHideInEditor);
    // Version 1 stored only whether there were mips, so the level count is worked out from the
    // device size.
    if (transfer.IsOldVersion(1))
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap");
        const TextureFormat oldFormat = TextureFormat(format);
        mipCount = mipMap ? FullMipChain(GetGLSize(width, true, oldFormat), GetGLSize(height, true, oldFormat)) : 1;
    }
    else
        transfer.Transfer(mipCount, "m_MipCount", kNotEditable);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", kNotEditable);
    // The two flags before this take single bytes, so the position is brought back into line
    // before the next integer.
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount", kNotEditable);
    int dimension = int(m_TextureDimension);
    transfer.Transfer(dimension, "m_TextureDimension", kTransferHideInEditor);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    int usageMode = int(m_UsageMode);
    transfer.Transfer(usageMode, "m_LightmapFormat");
    int colorSpace = int(m_ColorSpace);
    transfer.Transfer(colorSpace, "m_ColorSpace");
    // The enumerations pass through int variables, so a number from the file becomes an
    // enumeration value only after its range has been checked.
    if (transfer.IsReading())
    {
        // A stored value outside its enumeration is said and leaves the texture's own.
        const auto inRange = [this](int value, int lowest, int highest, const char* field) {
            if (value >= lowest && value <= highest)
                return true;
            ErrorStringObject(Format("Texture '%s' stores an invalid %s (%d); it is ignored", GetName(), field, value).c_str(), GetInstanceID());
            return false;
        };
        if (inRange(dimension, kTexDimUnknown, kTexDimCube, "dimension"))
            m_TextureDimension = TextureDimension(dimension);
        if (inRange(usageMode, kTexUsageNone, kTexUsageDoubleLDR, "usage mode"))
            m_UsageMode = TextureUsageMode(usageMode);
        if (inRange(colorSpace, kTexColorSpaceLinear, kTexColorSpaceSRGBPiecewise, "colour space"))
            m_ColorSpace = TextureColorSpace(colorSpace);
    }
    // An invalid stored format is refused with the image data, as unset.
    const TextureFormat textureFormat = IsValidTextureFormat(format) ? TextureFormat(format) : kTexFormatNone;
    // Comes last because reading the image data depends on m_IsReadable, the dimension, the usage
    // mode and the sampler settings read above.
    TransferImageData(transfer, width, height, textureFormat, uint32_t(imageSize), imageCount, mipCount);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

// The cube map's transfer runs this one for its 2D part.
template void Texture2D::Transfer(StreamedBinaryWrite<1>&);
// The body of the template is visible only in this source file, so other code can link against it
// only for transfer types instantiated here.
template void Texture2D::Transfer(StreamedBinaryWrite<0>&);
template void Texture2D::Transfer(StreamedBinaryRead<1>&);
template void Texture2D::Transfer(StreamedBinaryRead<0>&);
template void Texture2D::Transfer(SafeBinaryRead&);
template void Texture2D::Transfer(ProxyTransfer&);
template void Texture2D::Transfer(RemapPPtrTransfer&);
