/*
 * Translates a channel layout into the element array Direct3D 9 expects and wraps the declaration
 * made from it. The wrapper owns the Direct3D object: deleting it through DestroyVertexDeclaration
 * releases the declaration.
 */
#include "Runtime/GfxDevice/d3d/VertexDeclarationD3D9.h"

namespace
{
const BYTE kChannelUsage[VertexChannelsLayout::kChannelCount] = {
    D3DDECLUSAGE_POSITION, D3DDECLUSAGE_NORMAL,   D3DDECLUSAGE_COLOR,    D3DDECLUSAGE_TEXCOORD,
    D3DDECLUSAGE_TEXCOORD, D3DDECLUSAGE_TEXCOORD, D3DDECLUSAGE_TEXCOORD, D3DDECLUSAGE_TANGENT,
};
// Read together with kChannelUsage: channels 3 to 6 share TEXCOORD and differ by index, so channel
// 4 is TEXCOORD with index 1.
const BYTE kChannelUsageIndex[VertexChannelsLayout::kChannelCount] = {0, 0, 0, 0, 1, 2, 3, 0};

BYTE DeclType(const ChannelInfo& channel)
{
    // The FLOAT1 to FLOAT4 codes are consecutive, so dimension 3 gives FLOAT1 + 2 = FLOAT3.
    if (channel.format == 0 && channel.dimension >= 1 && channel.dimension <= 4)
        return static_cast<BYTE>(D3DDECLTYPE_FLOAT1 + channel.dimension - 1);
    if (channel.format == 1 && channel.dimension == 2)
        return D3DDECLTYPE_FLOAT16_2;
    if (channel.format == 1 && channel.dimension == 4)
        return D3DDECLTYPE_FLOAT16_4;
    if (channel.format == 2)
        return D3DDECLTYPE_D3DCOLOR;
    return D3DDECLTYPE_UNUSED;
}
}

D3D9VertexDeclaration::~D3D9VertexDeclaration()
{
    SafeRelease(m_Declaration);
}

std::vector<D3DVERTEXELEMENT9> BuildD3D9VertexElements(const VertexChannelsLayout& layout)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    for (int stream = 0; stream < 4; ++stream)
    {
        for (int channel = 0; channel < VertexChannelsLayout::kChannelCount; ++channel)
        {
            const ChannelInfo& info = layout.channels[channel];
            // Dimension 0 marks an absent channel. Going through all channels once per stream
            // groups the elements by stream and keeps channel order within each.
            if (info.stream != stream || info.dimension == 0)
                continue;
            elements.push_back({static_cast<WORD>(stream), info.offset, DeclType(info), D3DDECLMETHOD_DEFAULT,
                                kChannelUsage[channel], kChannelUsageIndex[channel]});
        }
    }
    elements.push_back(D3DDECL_END);
    return elements;
}

VertexDeclaration* D3D9VertexDeclarationCache::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    const std::vector<D3DVERTEXELEMENT9> elements = BuildD3D9VertexElements(layout);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    m_Device->CreateVertexDeclaration(elements.data(), &declaration);
    return new D3D9VertexDeclaration(declaration);
}

void D3D9VertexDeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    // The destructor is virtual, so deleting through the base pointer still reaches the release in
    // D3D9VertexDeclaration.
    delete declaration;
}
