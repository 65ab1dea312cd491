/*
 * Keeps a video texture's CPU pixels and its device texture in step. InitVideoMemory allocates the
 * buffer and creates the device texture; after that a YUV frame goes through
 * ConvertYUVToImageBuffer into the buffer and through UploadTextureData to the device. Separately,
 * a process-wide list holds the live textures for UpdateAll, PauseAll and ResetAll to walk. The
 * constructor or AwakeFromLoad enters a texture there, and MainThreadCleanup or the destructor
 * takes it out. The list has no lock, so walks and changes belong on the main thread.
 */
#include "Runtime/Video/BaseVideoTexture.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace
{
// Every live video texture, in construction order.
std::vector<BaseVideoTexture*>& VideoTextures()
{
    static std::vector<BaseVideoTexture*> textures;
    return textures;
}

// Compares addresses without reading the texture, so a pointer from an old snapshot may be asked
// about after its object is gone.
bool IsLive(BaseVideoTexture* texture)
{
    const std::vector<BaseVideoTexture*>& textures = VideoTextures();
    return std::find(textures.begin(), textures.end(), texture) != textures.end();
}

// The walks go over a copy: a texture may stop or go while the list is walked.
template<class Operation>
void ForEachLive(Operation operation)
{
    // A texture listed during the walk is not visited until the next one, and one unlisted by an
    // earlier operation is skipped.
    const std::vector<BaseVideoTexture*> snapshot = VideoTextures();
    for (BaseVideoTexture* texture : snapshot)
        if (IsLive(texture))
            operation(*texture);
}

// The integer BT.601 studio-range terms of each byte value, and the clamp to 0..255 of sums from
// -384 to 639.
struct YUVTables
{
    int luma[256];
    int redFromV[256];
    int greenFromV[256];
    int greenFromU[256];
    int blueFromU[256];
    uint8_t clamp[1024];

    YUVTables()
    {
        for (int i = 0; i < 256; ++i)
        {
            // Each term is scaled by 256 and shifted back, with its offset folded in: luma[16] =
            // (4768 - 4768) >> 8 = 0 and luma[81] = 19370 >> 8 = 75. The shift rounds negative
            // values down, so blueFromU[100] = -14320 >> 8 = -56.
            luma[i] = (298 * i - 4768) >> 8;
            redFromV[i] = (409 * i - 52224) >> 8;
            greenFromV[i] = (208 * i - 26496) >> 8;
            greenFromU[i] = (100 * i - 12672) >> 8;
            blueFromU[i] = (516 * i - 65920) >> 8;
        }
        for (int i = 0; i < 1024; ++i)
            clamp[i] = uint8_t(std::min(std::max(i - 384, 0), 255));
    }
    // The sums stay inside the table: the lowest is luma -19 with blue -258, making -277, and the
    // highest 278 + 256 = 534.
    uint8_t Clamp(int value) const { return clamp[value + 384]; }
};

const YUVTables& GetYUVTables()
{
    static const YUVTables tables;
    return tables;
}

bool IsPowerOfTwo(int value)
{
    // 16 & 15 is 0, while 100 & 99 leaves 96. Zero would pass the bit test, hence the first
    // condition.
    return value > 0 && (value & (value - 1)) == 0;
}

// Red, green and blue of one pixel into bytes 1..3 (format ARGB32); alpha stays.
inline void WritePixel(uint8_t* pixel, const YUVTables& tables, int y, int r, int g, int b)
{
    // For Y 81, U 100 and V 150, luma 75 with red 35, green 7 and blue -56 gives (110, 68, 19);
    // green is the term taken away.
    const int luma = tables.luma[y];
    pixel[1] = tables.Clamp(luma + r);
    pixel[2] = tables.Clamp(luma - g);
    pixel[3] = tables.Clamp(luma + b);
}
}

BaseVideoTexture::BaseVideoTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
    , m_Allocation(nullptr)
    , m_ImageBuffer(nullptr)
    , m_Width(16)
    , m_Height(16)
    , m_IsPlaying(false)
    , m_DidUpdateThisFrame(false)
    , m_UsesImageBuffer(true)
    , m_Listed(false)
{
    // The main thread walks the list every frame: a texture a loading thread makes joins it at its
    // awake, on the main thread, whole.
    if (mode != kObjectCreateFromLoadingThread)
        List();
    GetYUVTables();
}

// A texture prepared for deletion left the list at its main-thread cleanup: the destructor may
// run on the deletion thread while the main thread walks or grows the list, and touches it only
// for a texture that never had that cleanup (deleted on the main thread).
BaseVideoTexture::~BaseVideoTexture()
{
    ReleaseVideoMemory();
    if (m_Listed)
        Unlist();
}

void BaseVideoTexture::MainThreadCleanup()
{
    if (GfxDevice* device = GetGfxDevicePointer())
        device->DeleteTexture(GetTextureID());
    Unlist();
    Texture::MainThreadCleanup();
}

void BaseVideoTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The constructor may have listed it already; a second entry would have each walk handle the
    // texture twice.
    if (!m_Listed)
        List();
}

void BaseVideoTexture::List()
{
    VideoTextures().push_back(this);
    m_Listed = true;
}

void BaseVideoTexture::Unlist()
{
    std::vector<BaseVideoTexture*>& textures = VideoTextures();
    // Erases nothing when the texture is absent, so the cleanup may run again on one already out
    // of the list.
    textures.erase(std::remove(textures.begin(), textures.end(), this), textures.end());
    m_Listed = false;
}

int BaseVideoTexture::GetBufferTextureFormat() const
{
    // ConvertYUVToImageBuffer writes this byte layout whatever an override returns, so a different
    // format needs a conversion of its own.
    return kTexFormatARGB32;
}

int BaseVideoTexture::DeviceColorSpace() const
{
    return GetActiveColorSpace() == 1 ? int(GetStoredColorSpace()) : 0;
}

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    if ((!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) && GetGraphicsCaps().npot == 0)
        WarningString("Warning! Video texture requires non-power-of-two-textures support in hardware.");
    m_Width = width;
    m_Height = height;
    if (m_UsesImageBuffer)
    {
        // Tested first because height + 1 below is computed in int.
        if (height == std::numeric_limits<int32_t>::max())
        {
            ErrorString("integer overflow in addition");
            return;
        }
        // Counts the extra row. 30000 x 30000 gives 900030000 pixels, which fit a signed 32-bit
        // integer, but 3600120000 bytes, which do not.
        const int64_t pixels = int64_t(width) * int64_t(height + 1);
        if (width < 0 || height < 0 || pixels > std::numeric_limits<int32_t>::max() || pixels * 4 > std::numeric_limits<int32_t>::max())
        {
            ErrorString("integer overflow in multiplication");
            return;
        }
        ReleaseVideoMemory();
        // One row more in front of the picture.
        m_Allocation = static_cast<uint32_t*>(TOLVA_MALLOC(GetMemoryLabel(), size_t(pixels) * 4));
        m_ImageBuffer = m_Allocation + width;
        // 255 sets the lowest byte; in little-endian memory that is byte 0, the alpha, leaving
        // red, green and blue 0.
        std::fill(m_ImageBuffer, m_ImageBuffer + size_t(width) * size_t(height), uint32_t(255));
        CreateGfxTexture(m_ImageBuffer);
        m_DidUpdateThisFrame = true;
    }
    ApplyDeviceParameters();
}

void BaseVideoTexture::ReleaseVideoMemory()
{
    if (m_Allocation == nullptr)
        return;
    // The block starts one row before m_ImageBuffer, so m_Allocation is the pointer to free.
    // Nulling both makes a second call return early.
    TOLVA_FREE(GetMemoryLabel(), m_Allocation);
    m_Allocation = nullptr;
    m_ImageBuffer = nullptr;
}

void BaseVideoTexture::ApplyDeviceParameters()
{
    if (GfxDevice* device = GetGfxDevicePointer())
        device->SetTextureParams(GetTextureID(), kTexDim2D, 1, 1, 1, 0.0f, false, DeviceColorSpace(), 2);
}

void BaseVideoTexture::CreateGfxTexture(const uint32_t* pixels)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    device->DeleteTexture(GetTextureID());
    device->UploadTexture2D(GetTextureID(), kTexDim2D, reinterpret_cast<const uint8_t*>(pixels), m_Width * m_Height * 4, m_Width, m_Height,
                            GetBufferTextureFormat(), 1, 3, 0, DeviceColorSpace());
    TextureIDMapInsert(GetTextureID(), this);
}

void BaseVideoTexture::RecreateGfxTexture()
{
    if (m_UsesImageBuffer)
    {
        CreateGfxTexture(m_ImageBuffer);
        m_DidUpdateThisFrame = true;
    }
    ApplyDeviceParameters();
}

bool BaseVideoTexture::UploadTextureData()
{
    if (m_ImageBuffer == nullptr)
    {
        // A texture that uses no image buffer counts as updated and succeeds; one that should have
        // a buffer but has none reports failure.
        m_DidUpdateThisFrame = !m_UsesImageBuffer;
        return !m_UsesImageBuffer;
    }
    if (GfxDevice* device = GetGfxDevicePointer())
        device->UploadTextureSubData2D(GetTextureID(), reinterpret_cast<const uint8_t*>(m_ImageBuffer), m_Width * m_Height * 4, 0, 0, 0,
                                       m_Width, m_Height, GetBufferTextureFormat(), DeviceColorSpace());
    m_DidUpdateThisFrame = true;
    return true;
}

void BaseVideoTexture::ConvertYUVToImageBuffer(const YUVFrame& frame)
{
    if (frame.u == nullptr || frame.v == nullptr || frame.y == nullptr || m_ImageBuffer == nullptr)
        return;
    const YUVTables& tables = GetYUVTables();
    // Only what fits the buffer; the pairs of rows and columns, then a last single one.
    const int width = std::min(frame.width, m_Width);
    const int height = std::min(frame.height, m_Height);
    if (width <= 0 || height <= 0)
        return;
    // Strides may be negative (planes stored bottom-up): plane arithmetic is signed.
    const ptrdiff_t rowBytes = ptrdiff_t(m_Width) * 4;
    uint8_t* const buffer = reinterpret_cast<uint8_t*>(m_ImageBuffer);
    const ptrdiff_t yStride = frame.yStride;
    const ptrdiff_t uvStride = frame.uvStride;
    const uint8_t* const yStart = frame.y + ptrdiff_t(frame.yOffset) * yStride + frame.xOffset;
    // Chroma is halved both ways: a picture at (8, 4) with uvStride 8 starts at 4 / 2 * 8 + 8 / 2
    // = 20.
    const ptrdiff_t uvStart = ptrdiff_t(frame.yOffset / 2) * uvStride + frame.xOffset / 2;
    for (int row = 0; row < height; row += 2)
    {
        // One chroma row serves two picture rows. On an odd last row y1 and out1 merely repeat y0
        // and out0, and nothing is written through out1.
        const bool pair = row + 1 < height;
        const uint8_t* y0 = yStart + ptrdiff_t(row) * yStride;
        const uint8_t* y1 = pair ? y0 + yStride : y0;
        const uint8_t* u = frame.u + uvStart + ptrdiff_t(row / 2) * uvStride;
        const uint8_t* v = frame.v + uvStart + ptrdiff_t(row / 2) * uvStride;
        // Picture rows fill the buffer from its end: with m_Height 3, rows 0, 1 and 2 land in
        // buffer rows 2, 1 and 0.
        uint8_t* out0 = buffer + ptrdiff_t(m_Height - 1 - row) * rowBytes;
        uint8_t* out1 = pair ? out0 - rowBytes : out0;
        for (int column = 0; column < width; column += 2)
        {
            const int r = tables.redFromV[*v];
            const int g = tables.greenFromU[*u] + tables.greenFromV[*v];
            const int b = tables.blueFromU[*u];
            const bool both = column + 1 < width;
            WritePixel(out0 + column * 4, tables, y0[column], r, g, b);
            if (both)
                WritePixel(out0 + (column + 1) * 4, tables, y0[column + 1], r, g, b);
            if (pair)
            {
                WritePixel(out1 + column * 4, tables, y1[column], r, g, b);
                if (both)
                    WritePixel(out1 + (column + 1) * 4, tables, y1[column + 1], r, g, b);
            }
            u += frame.uvStep;
            v += frame.uvStep;
        }
    }
}

bool BaseVideoTexture::ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool, int) const
{
    if (m_ImageBuffer == nullptr || image == nullptr)
        return false;
    image->BlitImage(ImageReference(m_Width, m_Height, m_Width * 4, TextureFormat(GetBufferTextureFormat()), m_ImageBuffer), mode);
    return true;
}

void BaseVideoTexture::UpdateAll()
{
    ForEachLive([](BaseVideoTexture& texture) {
        // Cleared before Update, so that an upload made there can set it again; a paused texture
        // reads as not updated.
        texture.m_DidUpdateThisFrame = false;
        if (texture.IsPlaying())
            texture.Update();
    });
}

void BaseVideoTexture::PauseAll()
{
    ForEachLive([](BaseVideoTexture& texture) { texture.Pause(); });
}

void BaseVideoTexture::ResetAll()
{
    ForEachLive([](BaseVideoTexture& texture) {
        texture.Stop();
        // Both calls are empty in this class, so the device texture is remade where a derived
        // class overrides them.
        texture.UnloadFromGfxDevice(false);
        texture.UploadToGfxDevice();
    });
}
