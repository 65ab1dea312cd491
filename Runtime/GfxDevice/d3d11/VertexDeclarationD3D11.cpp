/*
 * Translates engine vertex channels into Direct3D 11 input elements and creates input layouts when
 * a vertex program first needs them. The cache cuts the input signature out of a program's
 * bytecode and keeps one blob for equal signatures. A declaration then uses the address of that
 * blob, with the bone count, as the key of its layouts. The blobs must therefore stay at their
 * address while a declaration may still look them up.
 */
#include "Runtime/GfxDevice/d3d11/VertexDeclarationD3D11.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/DXBCContainer.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
struct ElementTemplate
{
    const char* semantic;
    UINT index;
    DXGI_FORMAT format;
};

// The position in the table is the channel number in VertexChannelsLayout, so the order of the
// rows must follow the channels.
const ElementTemplate kTemplate[VertexDeclarationD3D11::kElementCount] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT}, {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT},
    {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM},     {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT},
    {"TEXCOORD", 1, DXGI_FORMAT_R32G32_FLOAT},    {"TEXCOORD", 2, DXGI_FORMAT_R32G32_FLOAT},
    {"TEXCOORD", 3, DXGI_FORMAT_R32G32_FLOAT},    {"TANGENT", 0, DXGI_FORMAT_R32G32B32A32_FLOAT},
};

// A pair without a mapping gives DXGI_FORMAT_UNKNOWN: half floats with 4 components become
// R16G16B16A16_FLOAT, but with 3 they have no format. Formats 2 and 3 ignore the dimension, as
// they take four bytes whatever it is.
DXGI_FORMAT ChannelFormat(int format, int dimension)
{
    static const DXGI_FORMAT kFloat[4] = {DXGI_FORMAT_R32_FLOAT, DXGI_FORMAT_R32G32_FLOAT, DXGI_FORMAT_R32G32B32_FLOAT,
                                          DXGI_FORMAT_R32G32B32A32_FLOAT};
    static const DXGI_FORMAT kHalf[4] = {DXGI_FORMAT_UNKNOWN, DXGI_FORMAT_R16G16_FLOAT, DXGI_FORMAT_UNKNOWN, DXGI_FORMAT_R16G16B16A16_FLOAT};
    switch (format)
    {
        case 0: return dimension >= 1 && dimension <= 4 ? kFloat[dimension - 1] : DXGI_FORMAT_UNKNOWN;
        case 1: return dimension >= 1 && dimension <= 4 ? kHalf[dimension - 1] : DXGI_FORMAT_UNKNOWN;
        case 2: return DXGI_FORMAT_R8G8B8A8_UNORM;
        case 3: return DXGI_FORMAT_R8G8B8A8_SNORM;
        default: return DXGI_FORMAT_UNKNOWN;
    }
}

const uint32_t kInputSignatureCodes[2] = {MakeDXBCFourCC('I', 'S', 'G', 'N'), MakeDXBCFourCC('I', 'S', 'G', '1')};
}

VertexDeclarationD3D11::VertexDeclarationD3D11(const VertexChannelsLayout& layout)
{
    for (int channel = 0; channel < kElementCount; ++channel)
    {
        const ChannelInfo& info = layout.channels[channel];
        D3D11_INPUT_ELEMENT_DESC& element = m_Elements[channel];
        element = {kTemplate[channel].semantic, kTemplate[channel].index, kTemplate[channel].format, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
        // An absent channel still gets an element, since Direct3D 11 refuses a layout that lacks
        // an input the vertex program declares. Such an input reads the first four bytes of the
        // vertex in slot 0.
        if (info.dimension == 0)
        {
            element.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
            continue;
        }
        element.InputSlot = info.stream;
        element.AlignedByteOffset = info.offset;
        element.Format = ChannelFormat(info.format, info.dimension);
    }
}

VertexDeclarationD3D11::~VertexDeclarationD3D11()
{
    for (auto& entry : m_Layouts)
        SafeRelease(entry.second);
}

ID3D11InputLayout* VertexDeclarationD3D11::GetInputLayout(const D3D11InputSignature* signature, bool skinned, int bonesPerVertex)
{
    if (signature == nullptr)
        return nullptr;
    // Without skinning the bone count is stored as 0, so calls that pass 2 and 4 bones share one
    // layout.
    const std::pair<const D3D11InputSignature*, int> key(signature, skinned ? bonesPerVertex : 0);
    const auto found = m_Layouts.find(key);
    if (found != m_Layouts.end())
        return found->second;

    // Room for the eight channels and at most two bone elements.
    D3D11_INPUT_ELEMENT_DESC elements[kElementCount + 2];
    std::memcpy(elements, m_Elements, sizeof(m_Elements));
    UINT count = kElementCount;
    if (skinned)
    {
        // Weights come first in slot 1 and the indices follow directly: two floats put them at
        // byte 8, four at byte 16. Any other count gets a single bone index and no weights, which
        // makes 9 elements instead of 10.
        if (bonesPerVertex == 2)
        {
            elements[count++] = {"BLENDWEIGHT", 0, DXGI_FORMAT_R32G32_FLOAT, 1, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
            elements[count++] = {"BLENDINDICES", 0, DXGI_FORMAT_R32G32_SINT, 1, 8, D3D11_INPUT_PER_VERTEX_DATA, 0};
        }
        else if (bonesPerVertex == 4)
        {
            elements[count++] = {"BLENDWEIGHT", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
            elements[count++] = {"BLENDINDICES", 0, DXGI_FORMAT_R32G32B32A32_SINT, 1, 16, D3D11_INPUT_PER_VERTEX_DATA, 0};
        }
        else
            elements[count++] = {"BONEINDEX", 0, DXGI_FORMAT_R32_SINT, 1, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
    }
    ID3D11InputLayout* layout = nullptr;
    ID3D11Device* device = GetD3D11Device();
    if (device != nullptr)
        device->CreateInputLayout(elements, count, signature->data(), signature->size(), &layout);
    SetD3D11DebugName(layout, Format("InputLayout-%d", static_cast<int>(count)).c_str());
    // A null layout is stored as well, so elements the runtime refused once are not tried again
    // for the same key.
    m_Layouts.insert(std::make_pair(key, layout));
    return layout;
}

bool VertexDeclarationCacheD3D11::SignatureLess::operator()(const D3D11InputSignature& a, const D3D11InputSignature& b) const
{
    // Comparing sizes first means memcmp only sees blobs of equal length and never reads past the
    // shorter one.
    if (a.size() != b.size())
        return a.size() < b.size();
    return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

VertexDeclarationCacheD3D11::~VertexDeclarationCacheD3D11()
{
    // Called here because, once the base destructor runs, a virtual call no longer reaches this
    // class's DestroyVertexDeclaration.
    Clear();
}

const D3D11InputSignature* VertexDeclarationCacheD3D11::GetInputSignature(const void* bytecode, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(bytecode);
    const uint8_t* chunk = nullptr;
    // The first code found wins; the second is searched for only if the first is absent.
    for (uint32_t code : kInputSignatureCodes)
    {
        if (chunk == nullptr)
            chunk = FindDXBCChunk(bytes, size, code);
    }
    if (chunk == nullptr)
        return nullptr;
    D3D11InputSignature blob(kMemGfxDevice);
    const uint8_t* const chunks[1] = {chunk};
    BuildDXBCContainer(chunks, 1, blob);
    // If an equal blob exists, insert returns that one and the new blob is dropped. The elements
    // of a std::set don't move when others are added, so the address stays good as a key.
    return &*m_Signatures.insert(std::move(blob)).first;
}

VertexDeclaration* VertexDeclarationCacheD3D11::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    return TOLVA_NEW(VertexDeclarationD3D11, kMemGfxDevice)(layout);
}

void VertexDeclarationCacheD3D11::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    // The memory label must be the one used in CreateVertexDeclaration.
    TOLVA_DELETE(declaration, kMemGfxDevice);
}
