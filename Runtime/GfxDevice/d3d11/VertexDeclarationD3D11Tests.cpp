/*
 * Checks how a vertex channel layout becomes Direct3D 11 input elements, and how input layouts are
 * shared between programs. Containers are assembled with the DXBC writer, so a test decides
 * exactly which inputs a program declares. The device's declaration cache reduces a container to
 * its input signature, and a declaration combines that signature with a bone count to give an
 * input layout. The first test needs no device; the other two must make one before they reach for
 * the cache.
 */
#include "Runtime/GfxDevice/d3d11/VertexDeclarationD3D11.h"

#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"
#include "Tools/DXBCWriter/DXBCWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace dxbcwriter;

typedef D3D11DeviceTest VertexDeclarationD3D11Test;

// Component type 3 is float; the integer bone indices pass 2 so that the declared type agrees with
// their SINT element formats.
SignatureEntry Input(const char* name, uint32_t index = 0, uint32_t componentType = 3)
{
    SignatureEntry entry;
    entry.semanticName = name;
    entry.semanticIndex = index;
    entry.componentType = componentType;
    return entry;
}

// Position (three floats) and texture coordinate 0 (two floats) in stream 0, nothing else.
VertexChannelsLayout PositionAndUV()
{
    VertexChannelsLayout layout = {};
    // A channel reads as stream, byte offset, format, component count. Format 0 is a 32-bit float,
    // so the position fills bytes 0 to 11 and the coordinates start at 12.
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[3] = {0, 12, 0, 2};
    return layout;
}

TEST_F(VertexDeclarationD3D11Test, ElementsFollowTheChannelLayout)
{
    VertexChannelsLayout layout = PositionAndUV();
    layout.channels[1] = {1, 4, 1, 2};    // half normal in stream 1
    layout.channels[7] = {0, 20, 3, 4};   // signed-byte tangent
    VertexDeclarationD3D11 declaration(layout);
    const D3D11_INPUT_ELEMENT_DESC* elements = declaration.GetElements();
    // Elements are indexed by channel, so elements[1] comes from channels[1]: stream 1 becomes the
    // input slot, and format 1 with two components becomes R16G16_FLOAT.
    EXPECT_STREQ("POSITION", elements[0].SemanticName);
    EXPECT_EQ(DXGI_FORMAT_R32G32B32_FLOAT, elements[0].Format);
    EXPECT_EQ(DXGI_FORMAT_R16G16_FLOAT, elements[1].Format);
    EXPECT_EQ(1u, elements[1].InputSlot);
    EXPECT_EQ(4u, elements[1].AlignedByteOffset);
    // An absent colour still passes an element: offset 0, four bytes, slot 0.
    EXPECT_STREQ("COLOR", elements[2].SemanticName);
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, elements[2].Format);
    EXPECT_EQ(0u, elements[2].AlignedByteOffset);
    EXPECT_EQ(0u, elements[2].InputSlot);
    // Channel 4 is absent as well, yet its element keeps its place and its semantic index.
    EXPECT_STREQ("TEXCOORD", elements[4].SemanticName);
    EXPECT_EQ(1u, elements[4].SemanticIndex);
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_SNORM, elements[7].Format);

    layout.channels[1] = {0, 4, 1, 3};    // three halves have no format
    VertexDeclarationD3D11 odd(layout);
    EXPECT_EQ(DXGI_FORMAT_UNKNOWN, odd.GetElements()[1].Format);
}

TEST_F(VertexDeclarationD3D11Test, EqualSignaturesShareABlobAndALayout)
{
    ASSERT_NE(nullptr, MakeDevice());
    VertexDeclarationCacheD3D11& cache = m_Device->GetVertexDeclarationCache();
    // Two programs whose containers differ but whose input signatures are equal.
    const std::vector<uint8_t> first = Container({SignatureChunk("ISGN", {Input("POSITION"), Input("TEXCOORD")}), ProgramChunk("SHEX", 1, 5, 0)});
    // The chunk order and the program tokens differ from the first container, so a match has to
    // come from the signature chunk itself.
    const std::vector<uint8_t> second = Container({ProgramChunk("SHEX", 1, 5, 0, {1, 2}), SignatureChunk("ISGN", {Input("POSITION"), Input("TEXCOORD")})});
    const std::vector<uint8_t> other = Container({SignatureChunk("ISGN", {Input("POSITION")}), ProgramChunk("SHEX", 1, 5, 0)});
    const D3D11InputSignature* a = cache.GetInputSignature(first.data(), first.size());
    const D3D11InputSignature* b = cache.GetInputSignature(second.data(), second.size());
    const D3D11InputSignature* c = cache.GetInputSignature(other.data(), other.size());
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(2u, cache.GetInputSignatureCount());

    // The blob: "DXBC", checksum, 1, total size, one chunk at 36, the chunk as it was.
    const SignatureEntry entries[] = {Input("POSITION"), Input("TEXCOORD")};
    const Chunk chunk = SignatureChunk("ISGN", std::vector<SignatureEntry>(entries, entries + 2));
    const std::vector<uint8_t> expected = Container({chunk});
    // The sizes must agree before the compare, which reads expected.size() bytes from both blobs,
    // checksum included.
    ASSERT_EQ(expected.size(), a->size());
    EXPECT_EQ(0, std::memcmp(expected.data(), a->data(), expected.size()));
    // The chunk table starts at 32, after 4 bytes of magic, 16 of checksum and three 4-byte words.
    // Its single 4-byte entry puts the chunk at 36.
    uint32_t offset;
    std::memcpy(&offset, a->data() + 32, 4);
    EXPECT_EQ(36u, offset);

    VertexDeclarationD3D11* declaration = static_cast<VertexDeclarationD3D11*>(m_Device->GetVertexDeclaration(PositionAndUV()));
    ASSERT_EQ(declaration, m_Device->GetVertexDeclaration(PositionAndUV()));
    ID3D11InputLayout* layout = declaration->GetInputLayout(a, false, 0);
    ASSERT_NE(nullptr, layout);
    // A skinned request with no bones resolves to the plain layout; b is the same pointer as a.
    EXPECT_EQ(layout, declaration->GetInputLayout(b, true, 0 /* unskinned count */));
    EXPECT_EQ("InputLayout-8", GetSoftwareDebugName(layout));
    EXPECT_EQ(nullptr, declaration->GetInputLayout(nullptr, false, 0));
    const std::vector<uint8_t> none = Container({ProgramChunk("SHEX", 1, 5, 0)});
    EXPECT_EQ(nullptr, cache.GetInputSignature(none.data(), none.size()));
}

TEST_F(VertexDeclarationD3D11Test, SkinnedLayoutsAddTheBoneElements)
{
    ASSERT_NE(nullptr, MakeDevice());
    VertexDeclarationCacheD3D11& cache = m_Device->GetVertexDeclarationCache();
    VertexDeclarationD3D11* declaration = static_cast<VertexDeclarationD3D11*>(m_Device->GetVertexDeclaration(PositionAndUV()));
    // bones is the count passed to GetInputLayout, bonesRead what the program declares, and names
    // the elements expected after the eight plain ones.
    struct Case { int bones; std::vector<SignatureEntry> bonesRead; std::vector<const char*> names; DXGI_FORMAT indices; };
    const Case cases[] = {
        {3, {Input("BONEINDEX", 0, 2)}, {"BONEINDEX"}, DXGI_FORMAT_R32_SINT},
        {2, {Input("BLENDWEIGHT"), Input("BLENDINDICES", 0, 2)}, {"BLENDWEIGHT", "BLENDINDICES"}, DXGI_FORMAT_R32G32_SINT},
        {4, {Input("BLENDWEIGHT"), Input("BLENDINDICES", 0, 2)}, {"BLENDWEIGHT", "BLENDINDICES"}, DXGI_FORMAT_R32G32B32A32_SINT},
    };
    for (const Case& c : cases)
    {
        std::vector<SignatureEntry> inputs = {Input("POSITION")};
        inputs.insert(inputs.end(), c.bonesRead.begin(), c.bonesRead.end());
        const std::vector<uint8_t> program = Container({SignatureChunk("ISGN", inputs), ProgramChunk("SHEX", 1, 5, 0)});
        ID3D11InputLayout* layout = declaration->GetInputLayout(cache.GetInputSignature(program.data(), program.size()), true, c.bones);
        ASSERT_NE(nullptr, layout) << c.bones;
        const std::vector<SoftwareInputElement>& elements = *GetSoftwareInputLayoutElements(layout);
        ASSERT_EQ(8 + c.names.size(), elements.size());
        EXPECT_EQ(c.names.back(), elements.back().semanticName);
        EXPECT_EQ(1u, elements.back().inputSlot);
        if (c.bones != 3)
        {
            EXPECT_EQ(c.indices, elements.back().format);
            // The indices follow the weights in slot 1: two float weights take 8 bytes, four take
            // 16. The BONEINDEX case has no weights before it.
            EXPECT_EQ(c.bones == 2 ? 8u : 16u, elements.back().offset);
        }
    }
    // A program reading a channel the layout cannot give: the runtime refuses, null is kept.
    const std::vector<uint8_t> wantsWeights = Container({SignatureChunk("ISGN", {Input("BLENDWEIGHT")}), ProgramChunk("SHEX", 1, 5, 0)});
    const D3D11InputSignature* signature = cache.GetInputSignature(wantsWeights.data(), wantsWeights.size());
    EXPECT_EQ(nullptr, declaration->GetInputLayout(signature, false, 0));
    EXPECT_EQ(nullptr, declaration->GetInputLayout(signature, false, 0));
    // Three skinned layouts and the one kept null make four; the repeated request added nothing.
    EXPECT_EQ(4u, declaration->GetLayoutCount());
}
}
