#pragma once

// Direct3D 9 vertex declarations made from the engine's channel layouts, cached per layout.

#include "External/D3D9/D3D9.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <vector>

class D3D9VertexDeclaration : public VertexDeclaration
{
public:
    explicit D3D9VertexDeclaration(IDirect3DVertexDeclaration9* declaration) : m_Declaration(declaration) {}
    ~D3D9VertexDeclaration() override;
    IDirect3DVertexDeclaration9* GetD3DDeclaration() const { return m_Declaration; }

private:
    IDirect3DVertexDeclaration9* m_Declaration;
};

// The elements of a layout: streams 0 to 3 in order, in each the channels with components, then
// the end marker. Half-float channels of other than two or four components and unknown formats
// are declared unused.
std::vector<D3DVERTEXELEMENT9> BuildD3D9VertexElements(const VertexChannelsLayout& layout);

class D3D9VertexDeclarationCache : public VertexDeclarationCache
{
public:
    explicit D3D9VertexDeclarationCache(IDirect3DDevice9* device) : m_Device(device) {}
    ~D3D9VertexDeclarationCache() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;

private:
    IDirect3DDevice9* m_Device;
};
