/*
 * Translates buffer modes into Direct3D 11 usage, access and map flags, and sets input-assembler
 * state on the shared context. Layout and topology are remembered module-wide so that repeated
 * sets cost no call; this holds only while they are changed through these functions or the cache
 * is reset.
 */
#include "Runtime/GfxDevice/d3d11/D3D11Utils.h"

#include "Runtime/GfxDevice/d3d11/D3D11Context.h"

namespace
{
// Kept for comparison only; no reference is held.
ID3D11InputLayout* gBoundLayout = nullptr;
D3D11_PRIMITIVE_TOPOLOGY gBoundTopology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;

const D3D11_PRIMITIVE_TOPOLOGY kTopologies[6] = {
    D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST,
    D3D11_PRIMITIVE_TOPOLOGY_LINELIST, D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP, D3D11_PRIMITIVE_TOPOLOGY_POINTLIST,
};
// Indexed like kTopologies. UNDEFINED marks types without a patch form, which SetTopologyCached
// refuses when tessellating.
const D3D11_PRIMITIVE_TOPOLOGY kPatchTopologies[6] = {
    D3D11_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST, D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED,
    D3D11_PRIMITIVE_TOPOLOGY_4_CONTROL_POINT_PATCHLIST, D3D11_PRIMITIVE_TOPOLOGY_2_CONTROL_POINT_PATCHLIST,
    D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED, D3D11_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST,
};
}

D3D11_USAGE GetD3D11Usage(int bufferMode)
{
    return bufferMode == 1 || bufferMode == 2 ? D3D11_USAGE_DYNAMIC : D3D11_USAGE_DEFAULT;
}

UINT GetD3D11CPUAccess(int bufferMode)
{
    // Must pick the same modes as GetD3D11Usage: dynamic buffers require CPU write access, default
    // ones allow none.
    return bufferMode == 1 || bufferMode == 2 ? D3D11_CPU_ACCESS_WRITE : 0;
}

D3D11_MAP GetD3D11MapType(int bufferMode, bool noOverwrite)
{
    if (bufferMode == 1)
        return D3D11_MAP_WRITE_DISCARD;
    // No-overwrite keeps the contents, and the caller promises not to touch data the GPU may still
    // read; discard hands out fresh memory.
    if (bufferMode == 2)
        return noOverwrite ? D3D11_MAP_WRITE_NO_OVERWRITE : D3D11_MAP_WRITE_DISCARD;
    return D3D11_MAP_WRITE;
}

void SetInputLayoutCached(ID3D11InputLayout* layout)
{
    if (layout == gBoundLayout)
        return;
    GetD3D11Context()->IASetInputLayout(layout);
    gBoundLayout = layout;
}

bool SetTopologyCached(GfxPrimitiveType type, bool tessellating)
{
    const int index = static_cast<int>(type);
    // A refused type leaves both context and cache unchanged.
    if (index < 0 || index >= 6)
        return false;
    const D3D11_PRIMITIVE_TOPOLOGY topology = tessellating ? kPatchTopologies[index] : kTopologies[index];
    if (topology == D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED)
        return false;
    if (topology != gBoundTopology)
    {
        GetD3D11Context()->IASetPrimitiveTopology(topology);
        gBoundTopology = topology;
    }
    return true;
}

void ResetInputAssemblerCache()
{
    gBoundLayout = nullptr;
    gBoundTopology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
}

void SetVertexBuffer(UINT slot, ID3D11Buffer* buffer, UINT stride, UINT offset)
{
    GetD3D11Context()->IASetVertexBuffers(slot, 1, &buffer, &stride, &offset);
}
