/*
 * Makes a partially resident texture on the graphics device and fills or releases its tiles,
 * keeping no pixels on the CPU. InitTexture comes first: it checks the request, drops any earlier
 * device texture, creates the new one and takes the tile size the device answers. Both upload
 * paths then pass TileUploadErrorCheck and size their data with GetUploadTileSize; colours are
 * converted and handed on to UploadTile. DeleteGfxTexture clears m_Initialized, so after an unload
 * tiles are refused until InitTexture runs again.
 */
#include "Runtime/Graphics/Textures/SparseTexture.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>

namespace
{
void AddSparseTextureRegistration(void*)
{
    AddCoreClassRegistration(&SparseTexture::RegisterClassCallbacks);
}

InitCleanupRegistration gSparseTextureRegistration(AddSparseTextureRegistration, nullptr);

bool DeviceHasSparseTextures()
{
    return IsGfxDevice() && GetGraphicsCaps().sparseTextures != 0;
}

// The shift count is held to 0..30, since shifting an int by a negative count or by its full width
// is undefined. A side of 1000 is 125 at level 3; at level 10 the shift gives 0, which becomes 1.
int LevelSide(int side, int level)
{
    return std::max(side >> std::min(std::max(level, 0), 30), 1);
}

// Rounds up, so a partly covered last tile counts: 1000 texels in 128-texel tiles give 1127 / 128
// = 8. tileSide must not be 0.
int TileCount(int side, int tileSide)
{
    return (side + tileSide - 1) / tileSide;
}
}

SparseTexture::SparseTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
    , m_Width(0)
    , m_Height(0)
    , m_TileWidth(1)
    , m_TileHeight(1)
    , m_Format(kTexFormatARGB32)
    , m_Initialized(false)
{
}

SparseTexture::~SparseTexture()
{
    DeleteGfxTexture();
}

void SparseTexture::MainThreadCleanup()
{
    // Must come before the base class cleanup, which frees m_TexID and sets it to 0; the device
    // texture is deleted by that ID.
    DeleteGfxTexture();
    Super::MainThreadCleanup();
}

void SparseTexture::UnloadFromGfxDevice(bool)
{
    DeleteGfxTexture();
}

// A second call does nothing, which the destructor relies on after MainThreadCleanup. The ID
// itself stays reserved, so InitTexture can create again under it.
void SparseTexture::DeleteGfxTexture()
{
    if (m_Initialized && IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_Initialized = false;
}

bool SparseTexture::InitTexture(int width, int height, TextureFormat format, int mipCount, bool linear)
{
    if (!IsValidTextureFormat(format))
    {
        ErrorString("Invalid texture format for SparseTexture");
        return false;
    }
    if (!DeviceHasSparseTextures())
    {
        ErrorString("Sparse textures are not supported");
        return false;
    }
    if (width < 1 || width > kMaxSize || height < 1 || height > kMaxSize)
    {
        ErrorString("SparseTexture has out of range width / height");
        return false;
    }
    if (!GetGraphicsCaps().SupportsTextureFormat(format))
    {
        ErrorString("SparseTexture format is not supported on this platform");
        return false;
    }
    const int fullChain = CalculateMipMapCount3D(width, height, 1);
    // Nothing is changed before this point, so a refused call leaves the texture as it was. The
    // old device texture goes first because the new one takes the same ID.
    DeleteGfxTexture();
    m_Width = width;
    m_Height = height;
    m_Format = format;
    // For 1000 x 1000 the full chain is 10 levels: -1 gives 10, 40 is cut to 10 and 0 is raised to
    // 1.
    m_MipCount = mipCount == -1 ? fullChain : std::min(std::max(mipCount, 1), fullChain);
    m_ColorSpace = linear ? kTexColorSpaceLinear : kTexColorSpaceSRGB;
    m_Initialized = true;
    SetTexelSize(1.0f / float(width), 1.0f / float(height));
    GetGfxDevice().CreateSparseTexture(m_TexID, width, height, format, m_MipCount, GetActiveTextureColorSpace(), m_TileWidth, m_TileHeight);
    // A device that answers no tile still leaves every index check sound.
    m_TileWidth = std::max(m_TileWidth, 1);
    m_TileHeight = std::max(m_TileHeight, 1);
    TextureIDMapInsert(m_TexID, this);
    ApplySettings();
    return true;
}

bool SparseTexture::TileUploadErrorCheck(int tileX, int tileY, int mipLevel) const
{
    if (!DeviceHasSparseTextures())
        return false;
    if (!m_Initialized)
    {
        ErrorStringObject("Uploading sparse texture tile before the texture is initialized!", GetInstanceID());
        return false;
    }
    if (mipLevel < 0 || mipLevel >= m_MipCount)
    {
        ErrorStringObject("Invalid mip level for sparse texture tile upload", GetInstanceID());
        return false;
    }
    // The tiles of the asked mip, not of mip 0: a smaller level has fewer of them.
    if (tileX < 0 || tileX >= TileCount(LevelSide(m_Width, mipLevel), m_TileWidth))
    {
        ErrorStringObject("Invalid tile X index for sparse texture tile upload", GetInstanceID());
        return false;
    }
    if (tileY < 0 || tileY >= TileCount(LevelSide(m_Height, mipLevel), m_TileHeight))
    {
        ErrorStringObject("Invalid tile Y index for sparse texture tile upload", GetInstanceID());
        return false;
    }
    return true;
}

// A tile at the right or bottom edge is not cut down to the texels left in the level. With
// 128-texel tiles, a level 200 wide has two tiles and the second still counts 128 texels, not 72;
// only a level smaller than a tile gives less.
void SparseTexture::GetUploadTileSize(int mipLevel, int& width, int& height) const
{
    width = std::min(LevelSide(m_Width, mipLevel), m_TileWidth);
    height = std::min(LevelSide(m_Height, mipLevel), m_TileHeight);
}

void SparseTexture::UploadTile(int tileX, int tileY, int mipLevel, const uint8_t* data, size_t size)
{
    if (!TileUploadErrorCheck(tileX, tileY, mipLevel))
        return;
    int width = 0, height = 0;
    GetUploadTileSize(mipLevel, width, height);
    const uint32_t tileBytes = CalculateImageSize(width, height, m_Format);
    if (data != nullptr && size < tileBytes)
    {
        ErrorStringObject("Not enough data passed for sparse texture tile upload", GetInstanceID());
        return;
    }
    // Only tileBytes are passed on, however large size is. The last argument is the bytes per row:
    // 128 x 100 texels of RGB24 are 38400 bytes, 384 a row.
    GetGfxDevice().UploadSparseTextureTile(m_TexID, tileX, tileY, mipLevel, data, data != nullptr ? int(tileBytes) : 0,
                                           int(tileBytes / uint32_t(height)));
}

void SparseTexture::UploadTileColor32(int tileX, int tileY, int mipLevel, const ColorRGBA32* colors, size_t count)
{
    if (!TileUploadErrorCheck(tileX, tileY, mipLevel))
        return;
    if (IsAnyCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Can't upload color data into a compressed sparse texture", GetInstanceID());
        return;
    }
    if (colors == nullptr)
    {
        UploadTile(tileX, tileY, mipLevel, nullptr, 0);
        return;
    }
    int width = 0, height = 0;
    GetUploadTileSize(mipLevel, width, height);
    if (count < size_t(width) * size_t(height))
    {
        ErrorStringObject("Not enough data passed for sparse texture tile upload", GetInstanceID());
        return;
    }
    // ColorRGBA32 already has this layout, so the colours go on without a copy.
    if (m_Format == kTexFormatRGBA32)
    {
        UploadTile(tileX, tileY, mipLevel, reinterpret_cast<const uint8_t*>(colors), count * sizeof(ColorRGBA32));
        return;
    }
    const uint32_t tileBytes = CalculateImageSize(width, height, m_Format);
    uint8_t* converted = static_cast<uint8_t*>(TOLVA_MALLOC(kMemTempAlloc, tileBytes + GetTextureFormatPadding(m_Format)));
    ImageReference target(width, height, GetRowBytesFromWidthAndFormat(width, m_Format), m_Format, converted);
    target.BlitImage(ImageReference(width, height, width * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors)), ImageReference::kBlitCopy);
    UploadTile(tileX, tileY, mipLevel, converted, tileBytes);
    // The buffer is freed at once, so the device call inside UploadTile has to be done with the
    // bytes when it returns.
    TOLVA_FREE(kMemTempAlloc, converted);
}

// The enums travel as ints and are set back only when reading. The order of the calls is the order
// in the stream. Neither the tile size nor m_Initialized is stored, so a loaded texture knows its
// size but refuses tiles until InitTexture is called.
template<class TransferFunction>
void SparseTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    int format = int(m_Format), colorSpace = int(m_ColorSpace);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MipCount, "m_MipCount");
    transfer.Transfer(format, "m_Format");
    transfer.Transfer(colorSpace, "m_ColorSpace");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if (transfer.IsReading())
    {
        m_Format = TextureFormat(format);
        m_ColorSpace = TextureColorSpace(colorSpace);
    }
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(SparseTexture)
