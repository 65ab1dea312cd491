#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"

#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/GfxDevice/opengl/ReadbackGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
const UINT kRowAlignment = D3D12_TEXTURE_DATA_PITCH_ALIGNMENT;

// Engine image formats the read-back writes from 8-bit RGBA.
enum { kImageRGB24 = 3, kImageRGBA32 = 4, kImageARGB32 = 5 };

bool IsReadableFormat(DXGI_FORMAT format)
{
    return format == DXGI_FORMAT_R8G8B8A8_UNORM || format == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB || format == DXGI_FORMAT_R8G8B8A8_TYPELESS;
}

void WriteRow(const uint8_t* rgba, int imageFormat, uint8_t* out, int width)
{
    for (int x = 0; x < width; ++x)
    {
        const uint8_t* in = rgba + 4 * x;
        if (imageFormat == kImageRGB24)
            std::memcpy(out + 3 * x, in, 3);
        else if (imageFormat == kImageARGB32)
        {
            out[4 * x + 0] = in[3];
            std::memcpy(out + 4 * x + 1, in, 3);
        }
        else
            std::memcpy(out + 4 * x, in, 4);
    }
}
}

bool D3D12GfxDevice::ReadActiveTarget(int left, int bottom, int width, int height, const std::function<void(int row, const uint8_t* rgba)>& row)
{
    const RenderSurfaceD3D12* surface = static_cast<const RenderSurfaceD3D12*>(GetActiveRenderColorSurface(0).object);
    ID3D12Resource* resource = surface != nullptr ? surface->native.resource : nullptr;
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    if (resource == nullptr || context == nullptr)
        return false;
    D3D12_RESOURCE_DESC desc;
    resource->GetDesc(&desc);
    const int targetWidth = static_cast<int>(desc.Width);
    const int targetHeight = static_cast<int>(desc.Height);
    if (width <= 0 || height <= 0 || left < 0 || bottom < 0 || left > targetWidth - width || bottom > targetHeight - height)
    {
        ErrorString(Format("Trying to read pixel out of bounds, reading (%d, %d, %d, %d) from (%d, %d)", left, bottom, width, height, targetWidth,
                           targetHeight).c_str());
        return false;
    }
    if (!IsReadableFormat(desc.Format) || desc.SampleDesc.Count != 1)
    {
        ErrorString(Format("d3d12: cannot read back a target of format %d with %u samples", static_cast<int>(desc.Format), desc.SampleDesc.Count).c_str());
        return false;
    }

    const UINT pitch = (static_cast<UINT>(width) * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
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
        return false;
    }

    // The engine's rectangle starts at the bottom; the target's rows start at the top.
    context->TransitionResource(resource, D3D12_RESOURCE_STATE_COPY_SOURCE);
    D3D12_TEXTURE_COPY_LOCATION destination = {};
    destination.pResource = readback;
    destination.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
    destination.PlacedFootprint.Footprint.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    destination.PlacedFootprint.Footprint.Width = static_cast<UINT>(width);
    destination.PlacedFootprint.Footprint.Height = static_cast<UINT>(height);
    destination.PlacedFootprint.Footprint.Depth = 1;
    destination.PlacedFootprint.Footprint.RowPitch = pitch;
    D3D12_TEXTURE_COPY_LOCATION source = {};
    source.pResource = resource;
    source.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    const UINT top = static_cast<UINT>(targetHeight - bottom - height);
    const D3D12_BOX box = {static_cast<UINT>(left), top, 0, static_cast<UINT>(left + width), top + static_cast<UINT>(height), 1};
    context->GetCommandList()->CopyTextureRegion(&destination, 0, 0, 0, &source, &box);
    bool read = m_Submission->SubmitContextAndWait(*context);
    void* data = nullptr;
    const D3D12_RANGE range = {0, static_cast<SIZE_T>(pitch) * height};
    if (read && SUCCEEDED(readback->Map(0, &range, &data)))
    {
        for (int y = 0; y < height; ++y)
            row(y, static_cast<const uint8_t*>(data) + static_cast<size_t>(height - 1 - y) * pitch);
        const D3D12_RANGE written = {0, 0};
        readback->Unmap(0, &written);
    }
    else
        read = false;
    readback->Release();
    return read;
}

bool D3D12GfxDevice::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr)
        return false;
    return ReadActiveTarget(left, bottom, width, height, [&](int y, const uint8_t* rgba) {
        std::memcpy(rgba32 + static_cast<size_t>(y) * width * 4, rgba, static_cast<size_t>(width) * 4);
    });
}

bool D3D12GfxDevice::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    const ImageViewAccessGLES access = GetImageViewAccessGLES();
    GLImageView view = {};
    if (access == nullptr || !access(image, view) || view.data == nullptr)
        return false;
    if (view.format != kImageRGB24 && view.format != kImageRGBA32 && view.format != kImageARGB32)
    {
        ErrorString(Format("d3d12: cannot read pixels into an image of format %d", view.format).c_str());
        return false;
    }
    if (destX < 0 || destY < 0 || destX > view.width - width || destY > view.height - height)
    {
        ErrorString(Format("Trying to write pixels out of bounds, writing %dx%d at (%d, %d) into (%d, %d)", width, height, destX, destY,
                           view.width, view.height).c_str());
        return false;
    }
    const int bytesPerPixel = view.format == kImageRGB24 ? 3 : 4;
    return ReadActiveTarget(left, bottom, width, height, [&](int y, const uint8_t* rgba) {
        WriteRow(rgba, view.format, view.data + static_cast<size_t>(destY + y) * view.rowBytes + static_cast<size_t>(destX) * bytesPerPixel, width);
    });
}
