/*
 * Copies rendered pixels off the bound target: into CPU memory, into an image, or into another
 * render texture, and also resolves multisampled surfaces. Reads go through GetReadableTarget,
 * which returns the bound texture itself or, if it is multisampled, a resolved copy from a small
 * cache in m_ResolveTextures. For CPU reads the region is then copied to a staging texture, mapped
 * and converted row by row. Callers count rows from the bottom while D3D11 counts from the top, so
 * each path flips the rectangle, and the CPU paths also reverse the row order.
 */
#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11Formats.h"
#include "Runtime/GfxDevice/d3d11/RenderSurfaceD3D11.h"
#include "Runtime/GfxDevice/opengl/ReadbackGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
const char* const kDeviceSourcePath = "Runtime/GfxDevice/d3d11/GfxDeviceD3D11";

// Returns nothing, so ResolveColorSurface can log and leave in a single return statement.
void ResolveWarning(const char* message, int line)
{
    DebugStringToFile(message, 0, kDeviceSourcePath, line, kLogModeWarning);
}

// The rectangle (origin at the bottom left) inside a target of the size; else logged, false.
bool CheckReadRectangle(int left, int bottom, int width, int height, int targetWidth, int targetHeight)
{
    // The limits are written as subtractions, since left + width could overflow for huge values,
    // while targetWidth - width cannot once width is known to be positive. With a target 1920
    // wide, left 1900 and width 100 fail because 1900 is more than 1820.
    if (width > 0 && height > 0 && left >= 0 && bottom >= 0 && left <= targetWidth - width && bottom <= targetHeight - height)
        return true;
    ErrorString(Format("Trying to read pixel out of bounds, reading (%d, %d, %d, %d) from (%d, %d)", left, bottom, width, height, targetWidth,
                       targetHeight).c_str());
    return false;
}

// These formats share one typeless family, so D3D11 can copy between them without converting the
// bytes.
bool IsRGBA8(DXGI_FORMAT format)
{
    return format == DXGI_FORMAT_R8G8B8A8_TYPELESS || format == DXGI_FORMAT_R8G8B8A8_UNORM || format == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
}

// The sRGB variant counts only if the caller asks for it: ReadbackImage does, CaptureScreenshot
// does not.
bool IsBGRA8(DXGI_FORMAT format, bool withSRGB)
{
    return format == DXGI_FORMAT_B8G8R8A8_UNORM || format == DXGI_FORMAT_B8G8R8A8_TYPELESS || (withSRGB && format == DXGI_FORMAT_B8G8R8A8_UNORM_SRGB);
}

// A staging texture holding the region (left .. left + width, top .. top + height) of the
// subresource; null when it cannot be made.
ID3D11Texture2D* CopyToStaging(ID3D11Texture2D* source, UINT subresource, int left, int top, int width, int height, DXGI_FORMAT format,
                               const char* name)
{
    // Staging textures are the kind the CPU can map for reading. They cannot be bound to the
    // pipeline, hence the zero bind flags.
    D3D11_TEXTURE2D_DESC desc = {static_cast<UINT>(width), static_cast<UINT>(height), 1, 1, format, {1, 0}, D3D11_USAGE_STAGING, 0,
                                 D3D11_CPU_ACCESS_READ, 0};
    ID3D11Texture2D* staging = nullptr;
    if (FAILED(GetD3D11Device()->CreateTexture2D(&desc, nullptr, &staging)))
        return nullptr;
    SetD3D11DebugName(staging, Format("%s-Texture2D-%dx%d", name, width, height).c_str());
    // The right, bottom and back edges of a box are exclusive, so a depth of one texel runs from 0
    // to 1.
    const D3D11_BOX box = {static_cast<UINT>(left), static_cast<UINT>(top), 0, static_cast<UINT>(left + width), static_cast<UINT>(top + height), 1};
    // The copy does not convert, so the format given must belong to the same family as the
    // source's. The caller owns the result and passes it to ReadStagingRows, which releases it.
    GetD3D11Context()->CopySubresourceRegion(staging, 0, 0, 0, 0, source, subresource, &box);
    return staging;
}

// Maps the staging copy for reading, hands each row (the target's top row first) to writeRow,
// then releases the copy; false when it cannot be mapped.
template <class WriteRow> bool ReadStagingRows(ID3D11Texture2D* staging, int height, WriteRow writeRow)
{
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    // Mapping for reading makes the CPU wait until the GPU has finished the copy, so this is the
    // slow step of a readback.
    const bool read = SUCCEEDED(GetD3D11Context()->Map(staging, 0, D3D11_MAP_READ, 0, &mapped));
    if (read)
    {
        // Rows are stepped by RowPitch and not by the width, since the driver may pad them: 100
        // pixels of 4 bytes fill 400 bytes, but the next row may start at 512.
        for (int row = 0; row < height; ++row)
            writeRow(row, static_cast<const uint8_t*>(mapped.pData) + static_cast<size_t>(row) * mapped.RowPitch);
        GetD3D11Context()->Unmap(staging, 0);
    }
    // Released whether or not the mapping worked, so the caller must not touch the staging texture
    // after this call.
    staging->Release();
    return read;
}

// Reads the half at the given index, counted in halves: index 5 is bytes 10 and 11. Copying the
// bytes avoids any need for the pointer to be aligned.
float HalfAt(const uint8_t* bytes, int index)
{
    uint16_t half;
    std::memcpy(&half, bytes + 2 * index, 2);
    float value;
    HalfToFloat(half, value);
    return value;
}

// One read row of width pixels (RGBA or BGRA bytes, four floats or four halves) into an image
// row of the image format.
void ConvertReadRow(const uint8_t* source, DXGI_FORMAT sourceFormat, uint8_t* destination, int imageFormat, int width)
{
    const bool bgra = sourceFormat == DXGI_FORMAT_B8G8R8A8_UNORM;
    const bool half = sourceFormat == DXGI_FORMAT_R16G16B16A16_FLOAT;
    // Byte sources fill image formats 3 and 5, and the wider sources fill 6, 17 and 20. Any other
    // pairing leaves the destination row unchanged.
    const bool bytes = sourceFormat == DXGI_FORMAT_R8G8B8A8_UNORM || bgra;
    for (int x = 0; x < width; ++x)
    {
        if (bytes)
        {
            const uint8_t* in = source + 4 * x;
            // Only red and blue trade places between the two byte orders; green and alpha sit at
            // the same offsets in both.
            const uint8_t r = in[bgra ? 2 : 0], g = in[1], b = in[bgra ? 0 : 2], a = in[3];
            if (imageFormat == 3)
            {
                uint8_t* out = destination + 3 * x;
                out[0] = r, out[1] = g, out[2] = b;
            }
            else if (imageFormat == 5)
            {
                // Format 5 stores alpha first, so the channels move up by one byte.
                uint8_t* out = destination + 4 * x;
                out[0] = a, out[1] = r, out[2] = g, out[3] = b;
            }
            continue;
        }
        // Halves and floats both pass through four floats, so the output formats below need only
        // one version each. A pixel takes 8 bytes in a half source and 16 in a float source.
        float rgba[4];
        for (int c = 0; c < 4; ++c)
        {
            if (half)
                rgba[c] = HalfAt(source, 4 * x + c);
            else
                std::memcpy(&rgba[c], source + 16 * x + 4 * c, 4);
        }
        if (imageFormat == 6)
        {
            // Format 6 also wants alpha first, while format 20 takes the channels in the order
            // they were read.
            const float argb[4] = {rgba[3], rgba[0], rgba[1], rgba[2]};
            std::memcpy(destination + 16 * x, argb, 16);
        }
        else if (imageFormat == 20)
            std::memcpy(destination + 16 * x, rgba, 16);
        else if (imageFormat == 17)
        {
            for (int c = 0; c < 4; ++c)
            {
                const uint16_t value = FloatToHalfConverter::Convert(rgba[c]);
                std::memcpy(destination + 8 * x + 2 * c, &value, 2);
            }
        }
    }
}
}

// Empties the whole cache. Resetting an entry also sets its width back to 0, the mark of a free
// slot.
void D3D11GfxDevice::ReleaseResolveTextures()
{
    for (ResolveTexture& entry : m_ResolveTextures)
    {
        SafeRelease(entry.srv);
        SafeRelease(entry.texture);
        entry = ResolveTexture();
    }
}

// Finds or makes a single-sampled texture to resolve into. The search goes from an exact match to
// a free slot to the slot unused for longest. The cache keeps ownership, so callers must not
// release the result, and a later call may replace it.
D3D11GfxDevice::ResolveTexture* D3D11GfxDevice::GetResolveTexture(int width, int height, int format, bool sRGB)
{
    // The counter goes up on every call and serves as the clock for lastUse.
    ++m_ResolveUseCounter;
    ResolveTexture* chosen = nullptr;
    for (ResolveTexture& entry : m_ResolveTextures)
    {
        // The sRGB flag is part of the match because it decides the format of the view, even where
        // the texture itself would be the same.
        if (entry.width == width && entry.height == height && entry.format == format && entry.sRGB == sRGB && entry.texture != nullptr)
        {
            entry.lastUse = m_ResolveUseCounter;
            return &entry;
        }
    }
    for (ResolveTexture& entry : m_ResolveTextures)
    {
        if (entry.width == 0)
        {
            chosen = &entry;
            break;
        }
    }
    if (chosen == nullptr)
    {
        chosen = &m_ResolveTextures[0];
        // Picks the greatest age: at counter 10, slots last used at 4 and 8 have ages 6 and 2, so
        // the first one goes. On a tie the earlier slot is taken.
        for (ResolveTexture& entry : m_ResolveTextures)
        {
            if (m_ResolveUseCounter - entry.lastUse > m_ResolveUseCounter - chosen->lastUse)
                chosen = &entry;
        }
    }
    // The old contents go before the new texture is made. If creation fails, the slot is simply
    // left free for the next call.
    SafeRelease(chosen->srv);
    SafeRelease(chosen->texture);
    *chosen = ResolveTexture();
    // A typeless texture can be viewed as linear or as sRGB. At lower feature level indexes the
    // texture gets a typed format and a render target binding, and its view is not sRGB.
    const bool typeless = GetGraphicsCaps().d3d11FeatureLevelIndex >= 3;
    D3D11_TEXTURE2D_DESC desc = {static_cast<UINT>(width), static_cast<UINT>(height), 1, 1,
                                 typeless ? GetD3D11RenderResourceFormat(format) : GetD3D11RenderTextureViewFormat(format, false), {1, 0},
                                 D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE | (typeless ? 0u : UINT(D3D11_BIND_RENDER_TARGET)), 0, 0};
    ID3D11Texture2D* texture = nullptr;
    if (FAILED(GetD3D11Device()->CreateTexture2D(&desc, nullptr, &texture)))
        return nullptr;
    SetD3D11DebugName(texture, Format("ResolveTexture2D-%dx%d", width, height).c_str());
    const D3D11_SHADER_RESOURCE_VIEW_DESC view = {GetD3D11RenderTextureViewFormat(format, typeless && sRGB), D3D11_SRV_DIMENSION_TEXTURE2D, 0, 1, 0, 0};
    ID3D11ShaderResourceView* srv = nullptr;
    if (FAILED(GetD3D11Device()->CreateShaderResourceView(texture, &view, &srv)))
    {
        // The slot has not been filled yet, so the texture would leak if it were not released
        // here.
        texture->Release();
        return nullptr;
    }
    SetD3D11DebugName(srv, Format("ResolveTexture2D-SRV-%dx%d", width, height).c_str());
    *chosen = {width, height, format, sRGB, texture, srv, m_ResolveUseCounter};
    return chosen;
}

// Copies one color surface into another, resolving samples where needed. Kind, dimension, format
// and size must agree; each mismatch logs its own warning and leaves the destination alone.
void D3D11GfxDevice::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceD3D11* source = static_cast<RenderSurfaceD3D11*>(sourceHandle.object);
    RenderSurfaceD3D11* destination = static_cast<RenderSurfaceD3D11*>(destinationHandle.object);
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
        return ResolveWarning("RenderTexture: Resolving non-color surfaces.", 1476);
    if (source->dim != destination->dim)
        return ResolveWarning("RenderTexture: Resolving surfaces of different types.", 1481);
    if (source->format != destination->format)
        return ResolveWarning("RenderTexture: Resolving surfaces of different formats.", 1486);
    if (source->width != destination->width || source->height != destination->height)
        return ResolveWarning("RenderTexture: Resolving surfaces of different sizes.", 1491);
    ID3D11DeviceContext* context = GetD3D11Context();
    if (context == nullptr || source->texture == nullptr || destination->texture == nullptr)
        return;
    // CopyResource needs both textures to have equal size and sample count, so it is used only
    // when neither surface is multisampled.
    if (source->samples < 2 && destination->samples < 2)
    {
        context->CopyResource(destination->texture, source->texture);
        return;
    }
    // Resolving needs a typed format, which the textures themselves may lack, so it is worked out
    // from the surface's format.
    context->ResolveSubresource(destination->texture, 0, source->texture, 0, GetD3D11RenderTextureViewFormat(destination->format, false));
    // The resolve wrote only the top level, so the lower ones would still show the old image. They
    // are rebuilt only if the surface has both mipmap flags and a view for it.
    if ((destination->flags & (kSurfaceD3D11Mipmaps | kSurfaceD3D11AutoMipmaps)) == (kSurfaceD3D11Mipmaps | kSurfaceD3D11AutoMipmaps) &&
        destination->srvMips != nullptr)
        context->GenerateMips(destination->srvMips);
}

// Copies the depth buffer bound at the moment; the handle passed in only names the destination,
// through its texture ID.
void D3D11GfxDevice::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depthHandle)
{
    RenderSurfaceD3D11* depth = static_cast<RenderSurfaceD3D11*>(depthHandle.object);
    RenderSurfaceD3D11* bound = static_cast<RenderSurfaceD3D11*>(m_ActiveDepth.object);
    if (depth == nullptr || bound == nullptr || bound->texture == nullptr || GetD3D11Context() == nullptr)
        return;
    // If the texture already is the bound depth resource there is nothing to do, and D3D11 does
    // not allow a resource to be copied onto itself.
    const D3D11Texture* texture = m_Textures.GetTexture(depth->textureID);
    if (texture != nullptr && texture->resource != nullptr && texture->resource != bound->texture)
        GetD3D11Context()->CopyResource(texture->resource, bound->texture);
}

// Gives the first bound color target as a single-sampled 2D texture, with desc describing the
// texture returned. The pointer is borrowed, from the bound view or from the resolve cache, so
// callers do not release it. Null means that there is nothing readable.
ID3D11Texture2D* D3D11GfxDevice::GetReadableTarget(D3D11_TEXTURE2D_DESC& desc, bool sRGBRead)
{
    if (m_BoundViews[0] == nullptr || GetD3D11Context() == nullptr)
        return nullptr;
    ID3D11Resource* resource = nullptr;
    m_BoundViews[0]->GetResource(&resource);
    D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    resource->GetType(&dimension);
    // GetResource added a reference. It can be dropped at once because the bound view keeps the
    // resource alive.
    resource->Release();
    if (dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D)
        return nullptr;
    ID3D11Texture2D* texture = static_cast<ID3D11Texture2D*>(resource);
    texture->GetDesc(&desc);
    if (desc.SampleDesc.Count <= 1)
        return texture;
    // The bound texture may be typeless, so the format for the resolve comes from the active
    // surface.
    const RenderSurfaceD3D11* surface = static_cast<const RenderSurfaceD3D11*>(m_ActiveColor[0].object);
    if (surface == nullptr)
        return nullptr;
    ResolveTexture* resolved = GetResolveTexture(static_cast<int>(desc.Width), static_cast<int>(desc.Height), surface->format, sRGBRead);
    if (resolved == nullptr)
        return nullptr;
    GetD3D11Context()->ResolveSubresource(resolved->texture, 0, texture, 0, GetD3D11RenderTextureViewFormat(surface->format, false));
    // The description is read again, because the resolved copy has one sample and may differ in
    // format from the bound texture.
    resolved->texture->GetDesc(&desc);
    return resolved->texture;
}

// Callers use the slice directly as a subresource number. That works because a swap chain buffer
// has one mip level, so slice 1 is subresource 1.
UINT D3D11GfxDevice::GetBoundEyeSlice() const
{
    // A stereo eye drawn straight into the swap chain is a slice of its buffer.
    return m_EyeCount == 2 && EyePresent(m_ActiveEye) == nullptr && m_ActiveColor[0].object == EyeColor(m_ActiveEye)
        ? static_cast<UINT>(m_ActiveEye) : 0u;
}

// Reads a rectangle of the bound target as RGBA bytes, bottom row first and without padding, so
// rgba32 must have room for width * height * 4 bytes. Only 8-bit RGBA and BGRA targets are
// accepted.
bool D3D11GfxDevice::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    ApplySRGBWrite();
    D3D11_TEXTURE2D_DESC desc;
    ID3D11Texture2D* source = rgba32 != nullptr ? GetReadableTarget(desc, m_SRGBWrite) : nullptr;
    if (source == nullptr || (!IsRGBA8(desc.Format) && !IsBGRA8(desc.Format, false)))
        return false;
    const int targetHeight = static_cast<int>(desc.Height);
    if (!CheckReadRectangle(left, bottom, width, height, static_cast<int>(desc.Width), targetHeight))
        return false;
    // A plain UNORM staging format hands the stored bytes over as they are, with no sRGB
    // conversion.
    const DXGI_FORMAT format = IsRGBA8(desc.Format) ? DXGI_FORMAT_R8G8B8A8_UNORM : DXGI_FORMAT_B8G8R8A8_UNORM;
    // The top edge is counted from the other end: in a target 1080 high, bottom 100 and height 200
    // start at row 780.
    ID3D11Texture2D* staging = CopyToStaging(source, GetBoundEyeSlice(), left, targetHeight - bottom - height, width, height, format,
                                             "CaptureScreenshot");
    if (staging == nullptr)
        return false;
    // The target's top row is the last of the bottom-up destination.
    const bool bgra = format == DXGI_FORMAT_B8G8R8A8_UNORM;
    return ReadStagingRows(staging, height, [&](int row, const uint8_t* in) {
        // With a height of 200, the first row read lands in row 199 of the destination.
        uint8_t* out = rgba32 + static_cast<size_t>(height - 1 - row) * width * 4;
        for (int x = 0; x < width; ++x)
        {
            out[4 * x + 0] = in[4 * x + (bgra ? 2 : 0)];
            out[4 * x + 1] = in[4 * x + 1];
            out[4 * x + 2] = in[4 * x + (bgra ? 0 : 2)];
            out[4 * x + 3] = in[4 * x + 3];
        }
    });
}

// Reads a rectangle of the bound target into an image at (destX, destY), converting to the image's
// own format. The image's memory is reached through the registered access function, and the call
// fails if there is none.
bool D3D11GfxDevice::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    ApplySRGBWrite();
    const ImageViewAccessGLES access = GetImageViewAccessGLES();
    GLImageView view = {};
    if (access == nullptr || !access(image, view) || view.data == nullptr)
        return false;
    const RenderSurfaceD3D11* surface = static_cast<const RenderSurfaceD3D11*>(m_ActiveColor[0].object);
    const bool sRGB = surface != nullptr && (surface->flags & kSurfaceD3D11SRGB) != 0;
    D3D11_TEXTURE2D_DESC desc;
    ID3D11Texture2D* source = GetReadableTarget(desc, sRGB);
    if (source == nullptr)
        return false;
    // Typeless and sRGB variants are narrowed to four typed formats, the only ones ConvertReadRow
    // tells apart. Other targets are refused.
    DXGI_FORMAT format;
    if (desc.Format == DXGI_FORMAT_R32G32B32A32_TYPELESS || desc.Format == DXGI_FORMAT_R32G32B32A32_FLOAT)
        format = DXGI_FORMAT_R32G32B32A32_FLOAT;
    else if (desc.Format == DXGI_FORMAT_R16G16B16A16_TYPELESS || desc.Format == DXGI_FORMAT_R16G16B16A16_FLOAT)
        format = DXGI_FORMAT_R16G16B16A16_FLOAT;
    else if (IsRGBA8(desc.Format))
        format = DXGI_FORMAT_R8G8B8A8_UNORM;
    else if (IsBGRA8(desc.Format, true))
        format = DXGI_FORMAT_B8G8R8A8_UNORM;
    else
        return false;
    const int targetHeight = static_cast<int>(desc.Height);
    if (!CheckReadRectangle(left, bottom, width, height, static_cast<int>(desc.Width), targetHeight))
        return false;
    const int bytesPerPixel = GetReadbackBytesPerPixelGLES(view.format);
    // Same subtraction form as in CheckReadRectangle: an image 256 wide takes a region 100 wide at
    // destX 156 at most.
    if (destX < 0 || destY < 0 || destX > view.width - width || destY > view.height - height || bytesPerPixel == 0)
    {
        if (bytesPerPixel != 0)
            ErrorString(Format("Trying to write pixels out of bounds, writing %dx%d at (%d, %d) into (%d, %d)", width, height, destX, destY,
                               view.width, view.height).c_str());
        // An image format without a pixel size leaves the image unchanged and returns true. A
        // region outside the image is logged and returns false.
        return bytesPerPixel == 0;
    }
    // Without a cube face selected, a negative m_ActiveFace counts as face 0.
    const UINT face = static_cast<UINT>(std::min(std::max(m_ActiveFace, 0), 5));
    // Subresources are numbered mip by mip within each slice, so face times mip count is the
    // face's top level: face 2 with 5 levels is subresource 10.
    ID3D11Texture2D* staging = CopyToStaging(source, face * desc.MipLevels + GetBoundEyeSlice(), left, targetHeight - bottom - height, width, height, format, "Readback");
    if (staging == nullptr)
        return false;
    return ReadStagingRows(staging, height, [&](int row, const uint8_t* in) {
        // Rows go in bottom-up here too: destY 10 and height 4 fill rows 13, 12, 11 and 10. The
        // image's own rowBytes is the step, since its rows may be longer than the region.
        uint8_t* out = view.data + static_cast<size_t>(destY + height - 1 - row) * view.rowBytes + static_cast<size_t>(destX) * bytesPerPixel;
        ConvertReadRow(in, format, out, view.format, width);
    });
}

// Copies a rectangle of the bound target into a render texture, by a straight GPU copy if the
// texels fit as they are, else by drawing. It does nothing if no color target is active or the
// destination has no registered texture.
void D3D11GfxDevice::GrabIntoRenderTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle, int x, int y, int width, int height)
{
    RenderSurfaceD3D11* destination = static_cast<RenderSurfaceD3D11*>(colorHandle.object);
    if (destination == nullptr || !m_ActiveColor[0].IsValid() || m_Textures.GetTexture(destination->textureID) == nullptr)
        return;
    ApplySRGBWrite();
    D3D11_TEXTURE2D_DESC desc;
    const RenderSurfaceD3D11* active = static_cast<const RenderSurfaceD3D11*>(m_ActiveColor[0].object);
    const bool sRGB = GetGraphicsCaps().d3d11FeatureLevelIndex >= 3 && (active->flags & kSurfaceD3D11SRGB) != 0;
    ID3D11Texture2D* source = GetReadableTarget(desc, sRGB);
    if (source == nullptr || destination->texture == nullptr)
        return;
    const int targetHeight = static_cast<int>(desc.Height);
    if (!CheckReadRectangle(x, y, width, height, static_cast<int>(desc.Width), targetHeight))
        return;
    D3D11_TEXTURE2D_DESC destinationDesc;
    static_cast<ID3D11Texture2D*>(destination->texture)->GetDesc(&destinationDesc);
    // A copy takes the texels as they are: the same bits per texel, into a texture that holds the
    // region. Anything else is drawn, converted and scaled to the whole texture.
    if (GetDXGIFormatBitsPerPixel(desc.Format) == GetDXGIFormatBitsPerPixel(destinationDesc.Format) &&
        static_cast<UINT>(width) <= destinationDesc.Width && static_cast<UINT>(height) <= destinationDesc.Height)
    {
        // The y range is flipped to a top-left origin: in a target 720 high, y 20 and height 100
        // become rows 600 to 700.
        const D3D11_BOX box = {static_cast<UINT>(x), static_cast<UINT>(targetHeight - y - height), 0, static_cast<UINT>(x + width),
                               static_cast<UINT>(targetHeight - y), 1};
        // The eye slice applies only to the active surface's own texture. A resolved copy has a
        // single slice, so it is read from 0.
        GetD3D11Context()->CopySubresourceRegion(destination->texture, 0, 0, 0, 0, source, source == active->texture ? GetBoundEyeSlice() : 0,
                                                 &box);
        return;
    }
    // The view has to belong to the texture being read: the active surface's own, or the one
    // cached beside the resolve texture. Empty cache slots cannot match, as source is not null
    // here.
    ID3D11ShaderResourceView* view = source == active->texture ? active->srv : nullptr;
    for (const ResolveTexture& resolved : m_ResolveTextures)
        view = resolved.texture == source ? resolved.srv : view;
    // The preferred view depends on whether sRGB writing is on; if the surface lacks that view,
    // the one under 0 is used instead.
    ID3D11RenderTargetView* target = FindSurfaceView(*destination, m_SRGBWrite ? 0 : 8);
    if (target == nullptr)
        target = FindSurfaceView(*destination, 0);
    if (view == nullptr || target == nullptr)
    {
        ErrorString(Format("d3d11: cannot draw a grab of a target of format %d into a render texture of format %d: %s", desc.Format,
                           destinationDesc.Format, view == nullptr ? "the target cannot be sampled" : "the texture cannot be drawn into").c_str());
        return;
    }
    // The region in the source's texture coordinates (top-left origin), the grab's top at the top.
    const float sourceWidth = static_cast<float>(desc.Width), sourceHeight = static_cast<float>(targetHeight);
    const D3D11_VIEWPORT viewport = {0.0f, 0.0f, static_cast<float>(destinationDesc.Width), static_cast<float>(destinationDesc.Height), 0.0f, 1.0f};
    // The targets, count, mip and face are saved before the draw, which renders into the
    // destination and would otherwise leave the caller's targets unbound.
    RenderSurfaceBase* colors[GfxRenderTargetSetup::kMaxColorTargets] = {};
    for (int i = 0; i < m_ActiveColorCount; ++i)
        colors[i] = m_ActiveColor[i].object;
    RenderSurfaceBase* depth = m_ActiveDepth.object;
    const int count = m_ActiveColorCount, mip = m_ActiveMip, face = m_ActiveFace;
    // The edges are divided by the source's size, with v measured from the top: for a height of
    // 720, y 20 and height 100 give v from 600/720 = 0.833 to 700/720 = 0.972.
    m_PresentBlit.DrawRegion(target, view, m_Textures.GetBuiltinSamplerState(0), viewport, x / sourceWidth,
                             (sourceHeight - y - height) / sourceHeight, (x + width) / sourceWidth, (sourceHeight - y) / sourceHeight);
    ForgetCopyStates();
    // Puts back the saved targets first, then the viewport, since the draw used one sized to the
    // destination. The scissor rectangle is set again only if scissoring is on.
    BindRenderTargets(count, colors, depth, mip, face, true);
    SetViewport(m_Viewport);
    if (m_ScissorEnabled)
        SetScissorRect(m_Scissor);
}
