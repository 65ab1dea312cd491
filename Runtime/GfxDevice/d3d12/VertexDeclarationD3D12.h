#pragma once

// Vertex declarations of the Direct3D 12 device. Pipeline states take the vertex input as part of
// their description, so a declaration keeps element arrays instead of input layouts: the eight
// elements of its channel layout, and per bone count the eight followed by the bone elements of
// stream 1 that GPU skinning reads.

#include "External/D3D12/D3D12.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <map>
#include <utility>

class VertexDeclarationD3D12 : public VertexDeclaration
{
public:
    enum { kElementCount = 8, kMaxBoneElements = 2 };

    // A present channel whose format and dimension have no element format is logged and left
    // DXGI_FORMAT_UNKNOWN (the pipeline made with it fails).
    explicit VertexDeclarationD3D12(const VertexChannelsLayout& layout);
    ~VertexDeclarationD3D12() override;

    // The elements and their count: the eight alone for 0 bones (and any count but 1, 2 and 4),
    // else followed by the bone elements. The same array for the same count, until destruction.
    std::pair<const D3D12_INPUT_ELEMENT_DESC*, UINT> GetInputElements(int bonesPerVertex);
    // The pipeline description's input layout of GetInputElements.
    D3D12_INPUT_LAYOUT_DESC GetInputLayout(int bonesPerVertex);

private:
    D3D12_INPUT_ELEMENT_DESC m_Elements[kElementCount];
    std::map<int, std::pair<D3D12_INPUT_ELEMENT_DESC*, UINT>> m_Arrays;
};

class VertexDeclarationCacheD3D12 : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheD3D12() override;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};
