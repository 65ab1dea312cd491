/*
 * Implements the draw side of the device: geometry bindings, draw calls and queries. A draw
 * produces no pixels here. It is checked against the bound declaration, streams and indices, then
 * either counted with the GPU clock moved on, or counted as rejected with the clock left alone.
 * Queries read that clock through the state they share with the device, and report pending for a
 * set number of polls after being issued. Buffer ranges are checked at draw time, so bindings can
 * be made in any order before the draw.
 */
#include "External/D3D9/SoftwareD3D9Device.h"

#include <cstring>
#include <vector>

namespace
{
// An event, timestamp or timestamp-frequency query. A timestamp is the GPU clock when its end is
// issued; the clock advances with the draws and clears the device accepts.
class SoftwareD3D9Query final : public SoftwareD3D9Object<IDirect3DQuery9>
{
public:
    // Copies the two machine values it needs and keeps no reference to the machine, which may go
    // away with the device.
    SoftwareD3D9Query(D3DQUERYTYPE type, const SoftwareD3D9Machine& machine, std::shared_ptr<SoftwareD3D9DeviceShared> shared)
        : m_Type(type), m_PendingPolls(machine.queryPendingPolls), m_Frequency(machine.timestampFrequency), m_Shared(std::move(shared))
    {
    }
    D3DQUERYTYPE GetType() override { return m_Type; }
    // Only the end flag is accepted. Issuing again restarts the pending polls and takes a new
    // timestamp, so the earlier result is lost.
    HRESULT Issue(DWORD flags) override
    {
        if (flags != D3DISSUE_END)
            return D3DERR_INVALIDCALL;
        m_Issued = true;
        m_PollsLeft = m_PendingPolls;
        // The clock is sampled now and not in GetData, so work recorded while the query is still
        // pending does not change the result.
        m_Timestamp = m_Shared->gpuTicks;
        if (m_Type == D3DQUERYTYPE_EVENT)
            ++m_Shared->eventQueriesIssued;
        return D3D_OK;
    }
    // The flags are ignored, so asking for a flush neither shortens nor lengthens the wait.
    HRESULT GetData(void* data, DWORD size, DWORD) override
    {
        const DWORD needed = m_Type == D3DQUERYTYPE_EVENT ? sizeof(BOOL) : sizeof(uint64_t);
        // Tested before the poll count, so a call refused for a short buffer does not use up a
        // pending poll. A null pointer skips the size test because nothing will be written.
        if (!m_Issued || (data != nullptr && size < needed))
            return D3DERR_INVALIDCALL;
        // With 2 pending polls the first two calls return S_FALSE and the third succeeds. A call
        // with null data uses up a poll like any other.
        if (m_PollsLeft > 0)
        {
            --m_PollsLeft;
            return S_FALSE;
        }
        if (data == nullptr)
            return D3D_OK;
        if (m_Type == D3DQUERYTYPE_EVENT)
            *static_cast<BOOL*>(data) = TRUE;
        else
        {
            const uint64_t value = m_Type == D3DQUERYTYPE_TIMESTAMP ? m_Timestamp : m_Frequency;
            std::memcpy(data, &value, sizeof(value));
        }
        return D3D_OK;
    }

private:
    ~SoftwareD3D9Query() override = default;
    D3DQUERYTYPE m_Type;
    int m_PendingPolls;
    uint64_t m_Frequency;
    int m_PollsLeft = 0;
    bool m_Issued = false;
    uint64_t m_Timestamp = 0;
    std::shared_ptr<SoftwareD3D9DeviceShared> m_Shared;
};

// Vertices a draw of count primitives reads; 0 for an unknown type.
UINT VerticesOf(D3DPRIMITIVETYPE type, UINT count)
{
    // Lists take whole vertices per primitive, while strips share them: 2 triangles need 6
    // vertices as a list but 4 as a strip.
    switch (type)
    {
        case D3DPT_POINTLIST: return count;
        case D3DPT_LINELIST: return count * 2;
        case D3DPT_LINESTRIP: return count + 1;
        case D3DPT_TRIANGLELIST: return count * 3;
        case D3DPT_TRIANGLESTRIP: return count + 2;
    }
    return 0;
}

// StreamsHold adds this to the element's offset to find where the element ends: a FLOAT3 at offset
// 12 ends at byte 24.
UINT ElementBytes(BYTE type)
{
    switch (type)
    {
        case D3DDECLTYPE_FLOAT1: return 4;
        case D3DDECLTYPE_FLOAT2: return 8;
        case D3DDECLTYPE_FLOAT3: return 12;
        case D3DDECLTYPE_FLOAT4: return 16;
        case D3DDECLTYPE_FLOAT16_4: return 8;
        default: return 4;
    }
}

bool KnownType(D3DPRIMITIVETYPE type)
{
    // Relies on the enum values being consecutive from point list to triangle strip. Triangle fans
    // come after strips in Direct3D 9 and are refused.
    return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLESTRIP;
}

// A primitive count the runtime accepts: positive and small enough that no count overflows.
bool ValidCount(UINT count)
{
    // At the limit of 16777216, a triangle list needs 50331648 vertices, which still fits a UINT.
    return count > 0 && count <= (1u << 24);
}
}

HRESULT SoftwareD3D9Device::SetScissorRect(const RECT* rect)
{
    // An empty rectangle, with equal edges, is accepted. Only inverted ones are refused.
    if (rect == nullptr || rect->right < rect->left || rect->bottom < rect->top)
        return D3DERR_INVALIDCALL;
    m_Record.scissor = *rect;
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (stream >= kMaxStreams)
        return D3DERR_INVALIDCALL;
    // The new reference is taken before the old one is dropped. If the same buffer is bound again
    // and the binding holds its last reference, the other order would destroy it before it is
    // stored. SetIndices and SetVertexDeclaration keep the same order.
    if (buffer != nullptr)
        buffer->AddRef();
    SafeRelease(m_Streams[stream].buffer);
    m_Streams[stream] = {buffer, offset, stride};
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    if (buffer != nullptr)
        buffer->AddRef();
    SafeRelease(m_Indices);
    m_Indices = buffer;
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    if (declaration != nullptr)
        declaration->AddRef();
    SafeRelease(m_Declaration);
    m_Declaration = declaration;
    return D3D_OK;
}

bool SoftwareD3D9Device::StreamsHold(UINT first, UINT count) const
{
    if (m_Declaration == nullptr)
        return false;
    // The first call asks only for the element count, and the second fills an array of that size.
    UINT elementCount = 0;
    if (m_Declaration->GetDeclaration(nullptr, &elementCount) < 0)
        return false;
    std::vector<D3DVERTEXELEMENT9> elements(elementCount);
    if (m_Declaration->GetDeclaration(elements.data(), &elementCount) < 0)
        return false;
    for (const D3DVERTEXELEMENT9& element : elements)
    {
        // Skips the end marker, whose stream is 0xFF. Using it as an index would run past
        // m_Streams.
        if (element.Stream == 0xFF || element.Type == D3DDECLTYPE_UNUSED)
            continue;
        const Stream& stream = m_Streams[element.Stream];
        D3DVERTEXBUFFER_DESC desc;
        if (stream.buffer == nullptr || stream.buffer->GetDesc(&desc) < 0)
            return false;
        // The last vertex's element must end inside the buffer.
        const unsigned long long end = stream.offset + static_cast<unsigned long long>(first + count - 1) * stream.stride +
                                       element.Offset + ElementBytes(element.Type);
        // With stride 12 and a FLOAT3 at offset 0, vertices 0 to 5 end at 5 * 12 + 12 = 72, which
        // just fits a 72-byte buffer. Callers must pass a count above 0, or first + count - 1
        // would name the wrong vertex.
        if (end > desc.Size)
            return false;
    }
    return true;
}

HRESULT SoftwareD3D9Device::RecordDraw(bool valid, D3DPRIMITIVETYPE type, UINT primitiveCount)
{
    if (!valid)
    {
        // A rejected draw changes nothing else: the clock, the primitive total and the last
        // primitive type stay as they were.
        ++m_Record.rejectedDraws;
        return D3DERR_INVALIDCALL;
    }
    ++m_Record.draws;
    m_Record.primitives += static_cast<int>(primitiveCount);
    m_Shared->gpuTicks += kDrawTicks;
    m_Record.lastPrimitiveType = type;
    // Both shaders must be bound for a draw to count as shaded. One alone is not an error and
    // leaves this counter unchanged.
    if (m_VertexShader != nullptr && m_PixelShader != nullptr)
        ++m_Record.shadedDraws;
    if (m_SamplerTextures[0] != nullptr)
        ++m_Record.texturedDraws;
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    // The order matters: type and count are tested before VerticesOf, which would give 2 vertices
    // for a strip of 0 triangles.
    const bool valid = m_InScene && KnownType(type) && ValidCount(primitiveCount) && startVertex <= (1u << 24) &&
                       StreamsHold(startVertex, VerticesOf(type, primitiveCount));
    return RecordDraw(valid, type, primitiveCount);
}

HRESULT SoftwareD3D9Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertex, UINT minIndex,
                                                 UINT vertexCount, UINT startIndex, UINT primitiveCount)
{
    // The limits keep the sums below in range. Even the largest baseVertex plus minIndex and
    // vertexCount stays under the UINT maximum.
    bool valid = m_InScene && KnownType(type) && ValidCount(primitiveCount) && m_Indices != nullptr && baseVertex >= 0 &&
                 vertexCount > 0 && minIndex <= (1u << 24) && vertexCount <= (1u << 24) && startIndex <= (1u << 28);
    if (valid)
    {
        D3DINDEXBUFFER_DESC desc;
        // Counts two bytes per index: starting at index 4, one triangle needs (4 + 3) * 2 = 14
        // bytes and fails on a 12-byte buffer. Index values are not read. The vertex range the
        // caller declares is checked instead.
        valid = m_Indices->GetDesc(&desc) >= 0 &&
                (static_cast<unsigned long long>(startIndex) + VerticesOf(type, primitiveCount)) * 2 <= desc.Size &&
                StreamsHold(static_cast<UINT>(baseVertex) + minIndex, vertexCount);
    }
    return RecordDraw(valid, type, primitiveCount);
}

HRESULT SoftwareD3D9Device::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query)
{
    const bool timestamps = type == D3DQUERYTYPE_TIMESTAMP || type == D3DQUERYTYPE_TIMESTAMPFREQ;
    // Support is decided before the null test, so a null pointer gets the same refusal as a real
    // request.
    if (type != D3DQUERYTYPE_EVENT && !(timestamps && m_Machine.timestampQueries))
        return D3DERR_NOTAVAILABLE;
    if (query == nullptr)
        return D3D_OK;
    *query = new SoftwareD3D9Query(type, m_Machine, m_Shared);
    return D3D_OK;
}
