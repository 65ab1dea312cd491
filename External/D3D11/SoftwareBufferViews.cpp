// Buffers as compute sees them: the rules of structured, raw and indirect-argument buffers, the
// shader-resource and random-write views over their elements, and copies and updates of bytes.

#include "External/D3D11/SoftwareCopies.h"
#include "External/D3D11/SoftwareFormats.h"
#include "External/D3D11/SoftwareObjects.h"

#include <cstring>

namespace
{
// Bytes of one element of a view in the format (raw: the view's raw flag); 0 when the buffer's
// kind refuses that view.
UINT ElementBytes(const D3D11_BUFFER_DESC& desc, DXGI_FORMAT format, bool raw)
{
    // A raw view counts in 4-byte words, so it needs both the buffer's raw flag and the typeless
    // 32-bit format; anything else yields 0, which CoversElements turns into a refusal.
    if (raw)
        return (desc.MiscFlags & D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS) != 0 && format == DXGI_FORMAT_R32_TYPELESS ? 4 : 0;
    // A structured buffer takes its element size from its own stride, and a view that names a
    // format is refused.
    if ((desc.MiscFlags & D3D11_RESOURCE_MISC_BUFFER_STRUCTURED) != 0)
        return format == DXGI_FORMAT_UNKNOWN ? desc.StructureByteStride : 0;
    // A typed view needs a real format, whose element size is that of a row one texel wide.
    return format == DXGI_FORMAT_UNKNOWN ? 0 : GetSoftwareRowBytes(format, 1);
}

bool CoversElements(const D3D11_BUFFER_DESC& desc, UINT first, UINT count, UINT elementBytes)
{
    // The sum is widened to 64 bits first, because a first element of 0xFFFFFFFF with a count of 2
    // would wrap to 1. With 16-byte elements in 64 bytes, first 3 and count 1 end at 64 and pass,
    // while first 1 and count 4 end at 80 and fail.
    return elementBytes != 0 && count != 0 &&
           (static_cast<uint64_t>(first) + count) * elementBytes <= static_cast<uint64_t>(desc.ByteWidth);
}
}

bool IsSoftwareBufferKindValid(const D3D11_BUFFER_DESC& desc, D3D_FEATURE_LEVEL level)
{
    const bool structured = (desc.MiscFlags & D3D11_RESOURCE_MISC_BUFFER_STRUCTURED) != 0;
    const bool raw = (desc.MiscFlags & D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS) != 0;
    const bool indirect = (desc.MiscFlags & D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS) != 0;
    if ((desc.BindFlags & D3D11_BIND_UNORDERED_ACCESS) != 0 && level < D3D_FEATURE_LEVEL_11_0)
        return false;
    // The zero stride test must stand before the remainder, which would otherwise divide by zero.
    // 60 bytes with a stride of 16 leave 12 over and are refused.
    if (structured && (raw || indirect || desc.StructureByteStride == 0 || desc.ByteWidth % desc.StructureByteStride != 0))
        return false;
    if (raw && desc.ByteWidth % 4 != 0)
        return false;
    return !indirect || level >= D3D_FEATURE_LEVEL_11_0;
}

HRESULT SoftwareDevice::CreateBufferShaderResourceView(SoftwareBuffer* buffer, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                                       ID3D11ShaderResourceView** view)
{
    // The output is cleared before the checks, so a failed call cannot leave an old pointer
    // behind.
    if (view != nullptr)
        *view = nullptr;
    // The buffer is read without a null test, so the caller must pass a real one.
    const D3D11_BUFFER_DESC& bufferDesc = buffer->m_Desc;
    if (desc == nullptr || (bufferDesc.BindFlags & D3D11_BIND_SHADER_RESOURCE) == 0)
        return E_INVALIDARG;
    bool raw = false;
    if (desc->ViewDimension == D3D11_SRV_DIMENSION_BUFFEREX)
        raw = (desc->BufferFlags & D3D11_BUFFEREX_SRV_FLAG_RAW) != 0;
    else if (desc->ViewDimension != D3D11_SRV_DIMENSION_BUFFER)
        return E_INVALIDARG;
    if (!CoversElements(bufferDesc, desc->FirstElement, desc->NumElements, ElementBytes(bufferDesc, desc->Format, raw)))
        return E_INVALIDARG;
    // With no place for the view the call is a pure check: S_FALSE says the description is valid,
    // and nothing is created or counted.
    if (view == nullptr)
        return S_FALSE;
    *view = new SoftwareShaderResourceView(this, buffer, *desc, 0, 1, 0, 1);
    ++m_Counts.views;
    return S_OK;
}

HRESULT SoftwareDevice::CreateUnorderedAccessView(ID3D11Resource* resource, const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc,
                                                  ID3D11UnorderedAccessView** view)
{
    if (view != nullptr)
        *view = nullptr;
    // The cast gives null for a null resource as well as for one that isn't a software buffer, so
    // one test below refuses both.
    SoftwareBuffer* buffer = dynamic_cast<SoftwareBuffer*>(resource);
    if (buffer == nullptr || desc == nullptr || desc->ViewDimension != D3D11_UAV_DIMENSION_BUFFER ||
        (buffer->m_Desc.BindFlags & D3D11_BIND_UNORDERED_ACCESS) == 0)
        return E_INVALIDARG;
    const D3D11_BUFFER_DESC& bufferDesc = buffer->m_Desc;
    const bool raw = (desc->Flags & D3D11_BUFFER_UAV_FLAG_RAW) != 0;
    const bool counted = (desc->Flags & (D3D11_BUFFER_UAV_FLAG_APPEND | D3D11_BUFFER_UAV_FLAG_COUNTER)) != 0;
    // A hidden counter belongs to structured elements, and a view has at most one kind of it.
    if (counted && ((bufferDesc.MiscFlags & D3D11_RESOURCE_MISC_BUFFER_STRUCTURED) == 0 || raw ||
                    ((desc->Flags & D3D11_BUFFER_UAV_FLAG_APPEND) != 0 && (desc->Flags & D3D11_BUFFER_UAV_FLAG_COUNTER) != 0)))
        return E_INVALIDARG;
    if (!CoversElements(bufferDesc, desc->FirstElement, desc->NumElements, ElementBytes(bufferDesc, desc->Format, raw)))
        return E_INVALIDARG;
    if (view == nullptr)
        return S_FALSE;
    *view = new SoftwareUnorderedAccessView(this, buffer, *desc);
    ++m_Counts.views;
    return S_OK;
}

bool CopySoftwareBuffer(ID3D11Buffer* destination, ID3D11Buffer* source)
{
    SoftwareBuffer* to = dynamic_cast<SoftwareBuffer*>(destination);
    const SoftwareBuffer* from = dynamic_cast<const SoftwareBuffer*>(source);
    // A whole copy needs two different, unmapped buffers of equal size, and the destination must
    // not be immutable. On refusal the destination keeps its bytes.
    if (to == nullptr || from == nullptr || to == from || to->m_Desc.Usage == D3D11_USAGE_IMMUTABLE || to->m_Mapped || from->m_Mapped ||
        to->m_Bytes.size() != from->m_Bytes.size())
        return false;
    to->m_Bytes = from->m_Bytes;
    return true;
}

bool UpdateSoftwareBuffer(ID3D11Buffer* destination, UINT subresource, const D3D11_BOX* box, const void* data)
{
    SoftwareBuffer* to = dynamic_cast<SoftwareBuffer*>(destination);
    if (to == nullptr || data == nullptr || subresource != 0 || to->m_Desc.Usage != D3D11_USAGE_DEFAULT || to->m_Mapped)
        return false;
    // Only the box's left and right matter for a buffer, as byte offsets with right excluded; no
    // box means the whole buffer.
    const size_t left = box != nullptr ? box->left : 0;
    const size_t right = box != nullptr ? box->right : to->m_Bytes.size();
    // An empty or reversed range is refused here, which also keeps the subtraction below from
    // wrapping.
    if (left >= right || right > to->m_Bytes.size())
        return false;
    // The source is read from its own start, not from left: a box from 2 to 5 puts data[0] to
    // data[2] at bytes 2 to 4.
    std::memcpy(to->m_Bytes.data() + left, data, right - left);
    return true;
}
