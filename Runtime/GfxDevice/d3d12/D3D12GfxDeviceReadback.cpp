/*
 * Reads colour targets back to the CPU and grabs them into other textures. CaptureScreenshot and
 * ReadbackImage share ReadActiveTarget, which copies a rectangle into a readback buffer, submits,
 * waits, and hands the rows to a callback as 8-bit RGBA. GrabIntoRenderTexture stays on the GPU
 * without waiting: it copies when the texel sizes match and otherwise draws through DrawGrab. Both
 * paths resolve a multisampled source first and turn the engine's bottom-up rectangle into the
 * texture's top-down rows. Temporary resources are entered in the global resource states and have
 * to leave them before their release.
 */
#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"

#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12FormatCodes.h"
#include "Runtime/GfxDevice/d3d12/D3D12Library.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStates.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/GfxDevice/opengl/ReadbackGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The rows of a buffer that a texture is copied into have to start at multiples of this many
// bytes.
const UINT kRowAlignment = D3D12_TEXTURE_DATA_PITCH_ALIGNMENT;

// Engine image formats the read-back writes from 8-bit RGBA.
enum { kImageRGB24 = 3, kImageRGBA32 = 4, kImageARGB32 = 5 };

// How a target's texels are copied out: the format of the copy and what a texel holds.
struct ReadFormat
{
    DXGI_FORMAT format;      // UNKNOWN: the target cannot be read
    int         texelBytes;
    // Blue is the first byte and red the third; ConvertRow swaps them.
    bool        bgra;
    bool        half;        // 16-bit floats
    bool        single;      // 32-bit floats
};

// Screenshots read 8-bit targets; image read-backs also half and single floats, and the sRGB
// and typeless forms of blue-first targets.
ReadFormat GetReadFormat(DXGI_FORMAT format, bool floats)
{
    switch (format)
    {
        // The three forms are copied as plain UNORM. A copy moves the bits unchanged, so an sRGB
        // target comes back as its encoded bytes and not as linear values.
        case DXGI_FORMAT_R8G8B8A8_TYPELESS:
        case DXGI_FORMAT_R8G8B8A8_UNORM:
        case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
            return {DXGI_FORMAT_R8G8B8A8_UNORM, 4, false, false, false};
        case DXGI_FORMAT_B8G8R8A8_UNORM:
            return {DXGI_FORMAT_B8G8R8A8_UNORM, 4, true, false, false};
        case DXGI_FORMAT_B8G8R8A8_TYPELESS:
        case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
            // Without floats only the format becomes UNKNOWN while the other members stay filled
            // in, so a caller has to test the format and not texelBytes.
            return {floats ? DXGI_FORMAT_B8G8R8A8_UNORM : DXGI_FORMAT_UNKNOWN, 4, true, false, false};
        case DXGI_FORMAT_R16G16B16A16_TYPELESS:
        case DXGI_FORMAT_R16G16B16A16_FLOAT:
            return {floats ? DXGI_FORMAT_R16G16B16A16_FLOAT : DXGI_FORMAT_UNKNOWN, 8, false, true, false};
        case DXGI_FORMAT_R32G32B32A32_TYPELESS:
        case DXGI_FORMAT_R32G32B32A32_FLOAT:
            return {floats ? DXGI_FORMAT_R32G32B32A32_FLOAT : DXGI_FORMAT_UNKNOWN, 16, false, false, true};
        default:
            return {DXGI_FORMAT_UNKNOWN, 0, false, false, false};
    }
}

uint8_t ToByte(float value)
{
    // Float targets can hold values outside 0 to 1, which are clamped. The cast truncates, so the
    // added 0.5 rounds to the nearest: 0.5 gives 127.5 + 0.5 = 128, and 2.0 gives 255.
    const float clamped = std::min(std::max(value, 0.0f), 1.0f);
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

// One row of texels as 8-bit RGBA.
void ConvertRow(const uint8_t* texels, const ReadFormat& read, int width, uint8_t* rgba)
{
    for (int x = 0; x < width; ++x)
    {
        uint8_t* out = rgba + 4 * x;
        // Both float layouts have red first, so bgra plays no part in this branch.
        if (read.half || read.single)
        {
            for (int c = 0; c < 4; ++c)
            {
                float value = 0.0f;
                if (read.half)
                {
                    uint16_t half;
                    // Channel c of texel x starts at byte 8 * x + 2 * c: blue of texel 3 is at 24
                    // + 4 = 28. The single floats below take twice those steps.
                    std::memcpy(&half, texels + 8 * x + 2 * c, 2);
                    HalfToFloat(half, value);
                }
                else
                    std::memcpy(&value, texels + 16 * x + 4 * c, 4);
                out[c] = ToByte(value);
            }
            continue;
        }
        const uint8_t* in = texels + 4 * x;
        // For blue-first texels bytes 0 and 2 trade places: 10, 20, 30, 40 in memory comes out as
        // 30, 20, 10, 40.
        out[0] = in[read.bgra ? 2 : 0];
        out[1] = in[1];
        out[2] = in[read.bgra ? 0 : 2];
        out[3] = in[3];
    }
}

// The single-sampled texture a multisampled target is resolved into before it is read.
ID3D12Resource* CreateResolveTexture(int width, int height, DXGI_FORMAT resourceFormat)
{
    ID3D12Resource* texture = nullptr;
    const D3D12_RESOURCE_DESC desc = Texture2DResourceDesc(static_cast<UINT64>(width), static_cast<UINT>(height), resourceFormat,
                                                           D3D12_RESOURCE_FLAG_NONE);
    if (FAILED(CreateDefaultHeapResource(GetD3D12Device(), desc, nullptr, &texture)))
        return nullptr;
    // The state is entered before any transition names the texture. Whoever releases the texture
    // has to take the entry out again, as ReleaseResource does.
    SetGlobalResourceState(texture, static_cast<uint16_t>(D3D12_RESOURCE_STATE_COMMON));
    SetD3D12DebugName(texture, Format("ResolveTexture-%dx%d", width, height).c_str());
    return texture;
}

// The single-sampled copy of a subresource of a multisampled surface whose resource has the
// description, in a resolve texture the caller releases; null (reported) when none can be made.
ID3D12Resource* ResolveForCopy(D3D12CommandContext& context, const RenderSurfaceD3D12& surface, const D3D12_RESOURCE_DESC& desc,
                               UINT subresource = 0)
{
    // The texture has the full size of the surface, not that of the region wanted, so the caller's
    // rectangle applies to it unchanged.
    ID3D12Resource* resolved = CreateResolveTexture(static_cast<int>(desc.Width), static_cast<int>(desc.Height), desc.Format);
    if (resolved == nullptr)
    {
        printf_console("d3d12: failed to create a resolve texture %dx%d\n", static_cast<int>(desc.Width), static_cast<int>(desc.Height));
        return nullptr;
    }
    // The resource may be typeless, but a resolve needs a concrete format. An sRGB resource uses
    // its view format when that is known, and other resources use the linear format. If the choice
    // is still unknown, GetReadFormat supplies one, with floats true so that float targets are
    // covered too.
    const bool sRGB = desc.Format == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB || desc.Format == DXGI_FORMAT_B8G8R8A8_UNORM_SRGB;
    DXGI_FORMAT viewFormat = sRGB && surface.native.viewFormat != DXGI_FORMAT_UNKNOWN ? surface.native.viewFormat : surface.native.linearFormat;
    if (viewFormat == DXGI_FORMAT_UNKNOWN)
        viewFormat = GetReadFormat(desc.Format, true).format;
    // Both transitions have to be recorded ahead of the resolve. The result is left in
    // RESOLVE_DEST, so ReadActiveTarget and the copying grab move it to COPY_SOURCE before they
    // read it.
    context.TransitionResource(surface.native.resource, D3D12_RESOURCE_STATE_RESOLVE_SOURCE);
    context.TransitionResource(resolved, D3D12_RESOURCE_STATE_RESOLVE_DEST);
    context.GetCommandList()->ResolveSubresource(resolved, 0, surface.native.resource, subresource, viewFormat);
    return resolved;
}

void ReleaseResource(ID3D12Resource* resource)
{
    // Null is accepted so that callers can pass their resolve texture whether or not one was made.
    if (resource == nullptr)
        return;
    // The entry goes before the reference, since a later resource could be given the same address
    // and would then meet a stale state.
    RemoveGlobalResourceState(resource);
    resource->Release();
}

// A format other than the two tested is written as RGBA32, so the caller has to turn down
// unsupported formats first, as ReadbackImage does.
void WriteRow(const uint8_t* rgba, int imageFormat, uint8_t* out, int width)
{
    for (int x = 0; x < width; ++x)
    {
        const uint8_t* in = rgba + 4 * x;
        if (imageFormat == kImageRGB24)
            std::memcpy(out + 3 * x, in, 3);
        else if (imageFormat == kImageARGB32)
        {
            // Alpha moves to the front: 10, 20, 30, 40 is written as 40, 10, 20, 30.
            out[4 * x + 0] = in[3];
            std::memcpy(out + 4 * x + 1, in, 3);
        }
        else
            std::memcpy(out + 4 * x, in, 4);
    }
}
}

// Calls row for 0, the bottom row of the rectangle, up to height - 1. The pointer it passes is to
// one buffer reused for each row, so the callback has to copy what it wants to keep. When the
// result is false, row has not been called and the caller's memory is unchanged.
bool D3D12GfxDevice::ReadActiveTarget(int left, int bottom, int width, int height, bool floats,
                                      const std::function<void(int row, const uint8_t* rgba)>& row)
{
    const RenderSurfaceD3D12* surface = static_cast<const RenderSurfaceD3D12*>(GetActiveRenderColorSurface(0).object);
    ID3D12Resource* resource = surface != nullptr ? surface->native.resource : nullptr;
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    if (resource == nullptr || context == nullptr)
        return false;
    D3D12_RESOURCE_DESC desc;
    resource->GetDesc(&desc);
    // What is read is what is drawn into: the current face and level of the target.
    const int levels = std::max(static_cast<int>(desc.MipLevels), 1);
    // The active level counts only while the device renders to mip levels; otherwise level 0 is
    // read. The clamp keeps the index within the levels the texture has.
    const int level = m_ContextResources.renderToMipLevels ? std::min(std::max(m_ActiveMip, 0), levels - 1) : 0;
    const int face = std::min(std::max(m_ActiveFace, 0), 5);
    // Subresources run through the levels of one slice before the next slice: with 4 levels, face
    // 2 at level 1 is 1 + 2 * 4 = 9. A face the texture has no slice for falls back to slice 0.
    const UINT subresource = static_cast<UINT>(level + (face < static_cast<int>(desc.DepthOrArraySize) ? face : 0) * levels);
    const int targetWidth = std::max(static_cast<int>(desc.Width) >> level, 1);
    const int targetHeight = std::max(static_cast<int>(desc.Height) >> level, 1);
    // The size is tested first and then subtracted from the target's, because left + width could
    // overflow for large arguments.
    if (width <= 0 || height <= 0 || left < 0 || bottom < 0 || left > targetWidth - width || bottom > targetHeight - height)
    {
        ErrorString(Format("Trying to read pixel out of bounds, reading (%d, %d, %d, %d) from (%d, %d)", left, bottom, width, height, targetWidth,
                           targetHeight).c_str());
        return false;
    }
    const ReadFormat read = GetReadFormat(desc.Format, floats);
    if (read.format == DXGI_FORMAT_UNKNOWN || desc.Dimension != D3D12_RESOURCE_DIMENSION_TEXTURE2D)
    {
        ErrorString(Format("d3d12: cannot read back a target of format %d", static_cast<int>(desc.Format)).c_str());
        return false;
    }

    // A multisampled target is resolved first, in the format its views draw with.
    ID3D12Resource* resolved = nullptr;
    UINT sourceSubresource = subresource;
    // A multisampled texture has a single level, so the description's full size is also the size
    // of the subresource resolved here.
    if (desc.SampleDesc.Count > 1)
    {
        resolved = ResolveForCopy(*context, *surface, desc, subresource);
        if (resolved == nullptr)
            return false;
        resource = resolved;
        // The resolve wrote into subresource 0, whichever face it came from.
        sourceSubresource = 0;
    }

    // Rounds the row up to the alignment: 100 texels of 4 bytes are 400 bytes, which becomes 512
    // with an alignment of 256.
    const UINT pitch = (static_cast<UINT>(width * read.texelBytes) + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    D3D12_HEAP_PROPERTIES heap = {};
    heap.Type = D3D12_HEAP_TYPE_READBACK;
    heap.CreationNodeMask = heap.VisibleNodeMask = 1;
    const D3D12_RESOURCE_DESC bufferDesc = BufferResourceDesc(static_cast<UINT64>(pitch) * height, D3D12_RESOURCE_FLAG_NONE, 0);
    ID3D12Resource* readback = nullptr;
    const HRESULT made = GetD3D12Device()->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &bufferDesc, D3D12_RESOURCE_STATE_COPY_DEST,
                                                                   nullptr, IID_ID3D12Resource, reinterpret_cast<void**>(&readback));
    if (FAILED(made))
    {
        printf_console("d3d12: failed to create readback buffer %dx%d [%x]\n", width, height, static_cast<unsigned>(made));
        ReleaseResource(resolved);
        return false;
    }
    // A resource in a readback heap stays in COPY_DEST for its whole life, so only the source
    // needs a transition.
    SetGlobalResourceState(readback, static_cast<uint16_t>(D3D12_RESOURCE_STATE_COPY_DEST));

    // The engine's rectangle starts at the bottom; the target's rows start at the top.
    context->TransitionResource(resource, D3D12_RESOURCE_STATE_COPY_SOURCE);
    // A buffer has no texture layout of its own, so the footprint describes one; its offset stays
    // 0 from the initializer.
    D3D12_TEXTURE_COPY_LOCATION destination = {};
    destination.pResource = readback;
    destination.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
    destination.PlacedFootprint.Footprint.Format = read.format;
    destination.PlacedFootprint.Footprint.Width = static_cast<UINT>(width);
    destination.PlacedFootprint.Footprint.Height = static_cast<UINT>(height);
    destination.PlacedFootprint.Footprint.Depth = 1;
    destination.PlacedFootprint.Footprint.RowPitch = pitch;
    D3D12_TEXTURE_COPY_LOCATION source = {};
    source.pResource = resource;
    source.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    source.SubresourceIndex = sourceSubresource;
    // In a target 64 rows high, bottom 10 and height 20 give top 34, and the box covers rows 34 to
    // 53, its lower bound being exclusive.
    const UINT top = static_cast<UINT>(targetHeight - bottom - height);
    const D3D12_BOX box = {static_cast<UINT>(left), top, 0, static_cast<UINT>(left + width), top + static_cast<UINT>(height), 1};
    context->GetCommandList()->CopyTextureRegion(&destination, 0, 0, 0, &source, &box);
    // The buffer holds the texels only once the GPU has run the copy, so the call blocks here.
    // This also submits whatever the context had recorded before.
    bool copied = m_Submission->SubmitContextAndWait(*context);
    ReleaseResource(resolved);
    void* data = nullptr;
    const D3D12_RANGE range = {0, static_cast<SIZE_T>(pitch) * height};
    if (copied && SUCCEEDED(readback->Map(0, &range, &data)))
    {
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * 4);
        for (int y = 0; y < height; ++y)
        {
            // The buffer's first row is the rectangle's top one, so row 0 is taken from the end:
            // with height 20, y = 0 reads buffer row 19. The step is the aligned pitch, not the
            // width of the texels.
            ConvertRow(static_cast<const uint8_t*>(data) + static_cast<size_t>(height - 1 - y) * pitch, read, width, rgba.data());
            row(y, rgba.data());
        }
        // The empty range tells the driver that the CPU wrote nothing.
        const D3D12_RANGE written = {0, 0};
        readback->Unmap(0, &written);
    }
    else
        copied = false;
    ReleaseResource(readback);
    return copied;
}

bool D3D12GfxDevice::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr)
        return false;
    // Rows are packed without padding, so rgba32 has to hold width * height * 4 bytes, and the
    // bottom row comes first. Passing false for floats makes float targets fail with an error
    // here.
    return ReadActiveTarget(left, bottom, width, height, false, [&](int y, const uint8_t* rgba) {
        std::memcpy(rgba32 + static_cast<size_t>(y) * width * 4, rgba, static_cast<size_t>(width) * 4);
    });
}

bool D3D12GfxDevice::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    const ImageViewAccessGLES access = GetImageViewAccessGLES();
    GLImageView view = {};
    // These failures are silent; the ones below are logged.
    if (access == nullptr || !access(image, view) || view.data == nullptr)
        return false;
    if (view.format != kImageRGB24 && view.format != kImageRGBA32 && view.format != kImageARGB32)
    {
        ErrorString(Format("d3d12: cannot read pixels into an image of format %d", view.format).c_str());
        return false;
    }
    // The destination is checked before any GPU work is recorded. The source rectangle, and a
    // width or height of zero or less, are left to ReadActiveTarget.
    if (destX < 0 || destY < 0 || destX > view.width - width || destY > view.height - height)
    {
        ErrorString(Format("Trying to write pixels out of bounds, writing %dx%d at (%d, %d) into (%d, %d)", width, height, destX, destY,
                           view.width, view.height).c_str());
        return false;
    }
    const int bytesPerPixel = view.format == kImageRGB24 ? 3 : 4;
    return ReadActiveTarget(left, bottom, width, height, true, [&](int y, const uint8_t* rgba) {
        // Rows are rowBytes apart, which may be more than the pixels take. In an RGB24 image a
        // destX of 10 starts 30 bytes into the row.
        WriteRow(rgba, view.format, view.data + static_cast<size_t>(destY + y) * view.rowBytes + static_cast<size_t>(destX) * bytesPerPixel, width);
    });
}

void D3D12GfxDevice::GrabIntoRenderTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle, int x, int y, int width, int height)
{
    const RenderSurfaceD3D12* destination = static_cast<const RenderSurfaceD3D12*>(colorHandle.object);
    const RenderSurfaceD3D12* active = static_cast<const RenderSurfaceD3D12*>(GetActiveRenderColorSurface(0).object);
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    // With no surface, resource or context to work on, the grab does nothing and reports nothing.
    if (destination == nullptr || active == nullptr || context == nullptr || destination->native.resource == nullptr ||
        active->native.resource == nullptr)
        return;
    D3D12_RESOURCE_DESC desc, destinationDesc;
    active->native.resource->GetDesc(&desc);
    destination->native.resource->GetDesc(&destinationDesc);
    const int targetWidth = static_cast<int>(desc.Width);
    const int targetHeight = static_cast<int>(desc.Height);
    // The limits are those of the full-size level, which is also the one the copy below reads.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x > targetWidth - width || y > targetHeight - height)
    {
        ErrorString(Format("Trying to read pixel out of bounds, reading (%d, %d, %d, %d) from (%d, %d)", x, y, width, height, targetWidth,
                           targetHeight).c_str());
        return;
    }
    // One subresource cannot be the source and the destination of the same copy or draw, as the
    // two uses need different states.
    if (destination->native.resource == active->native.resource)
    {
        ErrorString("d3d12: cannot grab the active target into its own texture");
        return;
    }
    // A copy takes the texels as they are: the same bits per texel, into a single-sampled texture
    // that holds the region. Texels of another size are drawn.
    const bool copies = GetD3D12FormatCodeBitsPerPixel(desc.Format) == GetD3D12FormatCodeBitsPerPixel(destinationDesc.Format);
    // These limits bind the copy alone. An 8-bit RGBA target has 32 bits per texel and a
    // half-float one 64, so a grab between them skips this test and is drawn.
    if (copies && (static_cast<UINT64>(width) > destinationDesc.Width || static_cast<UINT>(height) > destinationDesc.Height ||
                   destinationDesc.SampleDesc.Count != 1))
    {
        ErrorString(Format("d3d12: cannot grab a %dx%d region of a target of format %d into a render texture of format %d and size %dx%d",
                           width, height, static_cast<int>(desc.Format), static_cast<int>(destinationDesc.Format),
                           static_cast<int>(destinationDesc.Width), static_cast<int>(destinationDesc.Height)).c_str());
        return;
    }
    ID3D12Resource* source = active->native.resource;
    ID3D12Resource* resolved = nullptr;
    if (desc.SampleDesc.Count > 1)
    {
        resolved = ResolveForCopy(*context, *active, desc);
        if (resolved == nullptr)
            return;
        source = resolved;
    }
    if (copies)
    {
        // The copy requires both resources to be in these states when it runs, so the transitions
        // are recorded first.
        context->TransitionResource(destination->native.resource, D3D12_RESOURCE_STATE_COPY_DEST);
        context->TransitionResource(source, D3D12_RESOURCE_STATE_COPY_SOURCE);
        D3D12_TEXTURE_COPY_LOCATION to = {};
        to.pResource = destination->native.resource;
        to.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
        D3D12_TEXTURE_COPY_LOCATION from = {};
        from.pResource = source;
        from.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
        // The bottom-up y becomes a top-down range: in 64 rows, y = 16 and height 16 give rows 32
        // to 47. The region lands in the destination's top left corner.
        const D3D12_BOX box = {static_cast<UINT>(x), static_cast<UINT>(targetHeight - y - height), 0, static_cast<UINT>(x + width),
                               static_cast<UINT>(targetHeight - y), 1};
        context->GetCommandList()->CopyTextureRegion(&to, 0, 0, 0, &from, &box);
    }
    else
        DrawGrab(*active, source, *destination, x, y, width, height);
    if (resolved != nullptr)
    {
        // The GPU reads it in this frame's work: it goes once the GPU is past that.
        RemoveGlobalResourceState(resolved);
        // ReleaseResource would not do here: it drops the reference at once, while the commands
        // that read the texture have only been recorded.
        D3D12DeferredRelease::Add(1, resolved, m_Submission->GetNextFenceValue());
    }
}

void D3D12GfxDevice::DrawGrab(const RenderSurfaceD3D12& active, ID3D12Resource* source, const RenderSurfaceD3D12& destination, int x, int y,
                              int width, int height)
{
    // The source is read through the format its surface is drawn with (sRGB when it is drawn so).
    const bool sRGB = (active.flags & kSurfaceD3D12SRGB) != 0 && active.native.viewFormat != DXGI_FORMAT_UNKNOWN;
    D3D12_RESOURCE_DESC desc;
    source->GetDesc(&desc);
    DXGI_FORMAT format = sRGB ? active.native.viewFormat : active.native.linearFormat;
    // A surface that carries no known format of its own is read by the format of its resource.
    // Float formats are allowed, since the texels are sampled and not converted to bytes.
    if (format == DXGI_FORMAT_UNKNOWN)
        format = GetReadFormat(desc.Format, true).format;
    D3D12CpuDescriptorAllocator::Descriptor view = m_Views.Allocate();
    // The grab needs both a descriptor and a concrete format, and without either it ends here
    // before anything is drawn.
    if (view.handle.ptr == 0 || format == DXGI_FORMAT_UNKNOWN)
    {
        ErrorString(Format("d3d12: cannot draw a grab from a target of format %d", static_cast<int>(desc.Format)).c_str());
        m_Views.Free(view);
        return;
    }
    D3D12_SHADER_RESOURCE_VIEW_DESC viewDesc = {};
    viewDesc.Format = format;
    viewDesc.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    viewDesc.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    // The value -1 takes in all levels from the first one down.
    viewDesc.Texture2D.MipLevels = static_cast<UINT>(-1);
    GetD3D12Device()->CreateShaderResourceView(source, &viewDesc, view.handle);
    // The rectangle counts rows from the bottom; texture coordinates from the top.
    const float sourceWidth = static_cast<float>(desc.Width);
    const float sourceHeight = static_cast<float>(desc.Height);
    // The first v belongs to the bottom edge and the second to the top: with y = 16 and height 16
    // in 64 rows they are 48 / 64 = 0.75 and 32 / 64 = 0.5.
    BlitToSurface(destination, static_cast<float>(x) / sourceWidth, (sourceHeight - static_cast<float>(y)) / sourceHeight,
                  static_cast<float>(x + width) / sourceWidth, (sourceHeight - static_cast<float>(y + height)) / sourceHeight, view.handle, source);
    m_Views.Free(view);
}
