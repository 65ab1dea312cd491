/*
 * Turns a mesh's channel layout into the input element arrays that Direct3D 12 pipeline
 * descriptions point to. The constructor works out eight fixed elements once; GetInputElements
 * copies them into a new array for each bone count it first meets, adds the bone elements and
 * keeps the result in m_Arrays. GetInputLayout wraps that array without copying it, so a layout is
 * valid only as long as its declaration. The cache class creates and destroys the declarations
 * under one memory label.
 */
#include "Runtime/GfxDevice/d3d12/VertexDeclarationD3D12.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

namespace
{
struct ElementTemplate
{
    const char* semantic;
    UINT        index;
    DXGI_FORMAT format;
};

// Indexed by channel number, so the order must match that of VertexChannelsLayout::channels. The
// semantics are string literals, which lets the element arrays copy the bare pointers.
const ElementTemplate kTemplate[VertexDeclarationD3D12::kElementCount] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT}, {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT},
    {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM},     {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT},
    {"TEXCOORD", 1, DXGI_FORMAT_R32G32_FLOAT},    {"TEXCOORD", 2, DXGI_FORMAT_R32G32_FLOAT},
    {"TEXCOORD", 3, DXGI_FORMAT_R32G32_FLOAT},    {"TANGENT", 0, DXGI_FORMAT_R32G32B32A32_FLOAT},
};

// Channel formats: 0 float, 1 half float, 2 bytes (normalised colour), 3 signed bytes.
DXGI_FORMAT ChannelFormat(int format, int dimension)
{
    static const DXGI_FORMAT kFloat[4] = {DXGI_FORMAT_R32_FLOAT, DXGI_FORMAT_R32G32_FLOAT, DXGI_FORMAT_R32G32B32_FLOAT,
                                          DXGI_FORMAT_R32G32B32A32_FLOAT};
    // Half floats are accepted in twos and fours only: dimension 2 gives R16G16_FLOAT, while 1 and
    // 3 give DXGI_FORMAT_UNKNOWN, which the constructor logs.
    static const DXGI_FORMAT kHalf[4] = {DXGI_FORMAT_UNKNOWN, DXGI_FORMAT_R16G16_FLOAT, DXGI_FORMAT_UNKNOWN,
                                         DXGI_FORMAT_R16G16B16A16_FLOAT};
    const bool inRange = dimension >= 1 && dimension <= 4;
    switch (format)
    {
        case 0: return inRange ? kFloat[dimension - 1] : DXGI_FORMAT_UNKNOWN;
        case 1: return inRange ? kHalf[dimension - 1] : DXGI_FORMAT_UNKNOWN;
        // The byte formats ignore the dimension and take four bytes.
        case 2: return DXGI_FORMAT_R8G8B8A8_UNORM;
        case 3: return DXGI_FORMAT_R8G8B8A8_SNORM;
        default: return DXGI_FORMAT_UNKNOWN;
    }
}

// Bone data is read from input slot 1, apart from the mesh's own channels, and advances once per
// vertex.
D3D12_INPUT_ELEMENT_DESC BoneElement(const char* semantic, DXGI_FORMAT format, UINT offset)
{
    return D3D12_INPUT_ELEMENT_DESC{semantic, 0, format, 1, offset, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0};
}
}

VertexDeclarationD3D12::VertexDeclarationD3D12(const VertexChannelsLayout& layout)
{
    for (int channel = 0; channel < kElementCount; ++channel)
    {
        const ChannelInfo& info = layout.channels[channel];
        D3D12_INPUT_ELEMENT_DESC& element = m_Elements[channel];
        element = {kTemplate[channel].semantic, kTemplate[channel].index, kTemplate[channel].format, 0, 0,
                   D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0};
        // An absent channel keeps its element, since pipeline creation fails when a shader input
        // has no element with its semantic. It points at offset 0 of stream 0 and reads the four
        // bytes there as a normalised colour.
        if (info.dimension == 0)
        {
            element.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
            continue;
        }
        element.InputSlot = info.stream;
        element.AlignedByteOffset = info.offset;
        element.Format = ChannelFormat(info.format, info.dimension);
        if (element.Format == DXGI_FORMAT_UNKNOWN)
            ErrorString("d3d12: no matching vertex declaration type!");
    }
}

VertexDeclarationD3D12::~VertexDeclarationD3D12()
{
    // Pointers handed out by GetInputElements and GetInputLayout end here.
    for (auto& entry : m_Arrays)
        TOLVA_FREE(kMemVertexData, entry.second.first);
}

std::pair<const D3D12_INPUT_ELEMENT_DESC*, UINT> VertexDeclarationD3D12::GetInputElements(int bonesPerVertex)
{
    // The key is the count as passed in, so an unsupported count such as 3 gets a cached array of
    // its own, holding just the eight elements.
    const auto found = m_Arrays.find(bonesPerVertex);
    if (found != m_Arrays.end())
        return found->second;

    D3D12_INPUT_ELEMENT_DESC bones[kMaxBoneElements];
    UINT boneCount = 0;
    // A single bone needs no weight, so its vertex holds one 32-bit index.
    if (bonesPerVertex == 1)
        bones[boneCount++] = BoneElement("BONEINDEX", DXGI_FORMAT_R32_SINT, 0);
    else if (bonesPerVertex == 2)
    {
        bones[boneCount++] = BoneElement("BLENDWEIGHT", DXGI_FORMAT_R32G32_FLOAT, 0);
        // The indices follow two 4-byte weights, hence offset 8; with four weights below, the
        // offset is 16.
        bones[boneCount++] = BoneElement("BLENDINDICES", DXGI_FORMAT_R32G32_SINT, 8);
    }
    else if (bonesPerVertex == 4)
    {
        bones[boneCount++] = BoneElement("BLENDWEIGHT", DXGI_FORMAT_R32G32B32A32_FLOAT, 0);
        bones[boneCount++] = BoneElement("BLENDINDICES", DXGI_FORMAT_R32G32B32A32_SINT, 16);
    }
    // Two or four bones give 8 + 2 = 10 elements, one bone gives 9, and no bones 8, in which case
    // the second copy below moves zero bytes.
    const UINT count = kElementCount + boneCount;
    D3D12_INPUT_ELEMENT_DESC* elements =
        static_cast<D3D12_INPUT_ELEMENT_DESC*>(TOLVA_MALLOC(kMemVertexData, sizeof(D3D12_INPUT_ELEMENT_DESC) * count));
    std::memcpy(elements, m_Elements, sizeof(m_Elements));
    std::memcpy(elements + kElementCount, bones, sizeof(D3D12_INPUT_ELEMENT_DESC) * boneCount);
    const std::pair<D3D12_INPUT_ELEMENT_DESC*, UINT> made(elements, count);
    // The map stores the pointer, not the elements, so later insertions do not move arrays already
    // handed out.
    m_Arrays.insert(std::make_pair(bonesPerVertex, made));
    return made;
}

D3D12_INPUT_LAYOUT_DESC VertexDeclarationD3D12::GetInputLayout(int bonesPerVertex)
{
    const std::pair<const D3D12_INPUT_ELEMENT_DESC*, UINT> elements = GetInputElements(bonesPerVertex);
    return D3D12_INPUT_LAYOUT_DESC{elements.first, elements.second};
}

VertexDeclarationCacheD3D12::~VertexDeclarationCacheD3D12()
{
    // Has to happen in this destructor: once the base destructor runs, virtual calls no longer
    // reach DestroyVertexDeclaration of this class.
    Clear();
}

VertexDeclaration* VertexDeclarationCacheD3D12::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    return TOLVA_NEW(VertexDeclarationD3D12, kMemGfxDevice)(layout);
}

void VertexDeclarationCacheD3D12::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    // The label must match the one used in CreateVertexDeclaration. The destructor is virtual, so
    // deleting through the base pointer also frees the element arrays.
    TOLVA_DELETE(declaration, kMemGfxDevice);
}
