/*
 * Checks how a vertex channel layout becomes D3D12 input elements. Most tests fill a zeroed
 * VertexChannelsLayout, build a VertexDeclarationD3D12 from it and read the array that
 * GetInputElements returns for a bone count. The first eight elements follow the layout's channels
 * in order; bone elements, when a count has them, come after those eight. The format test also
 * reads the captured log, and the last test checks that the cache shares declarations between
 * equal layouts.
 */
#include "Runtime/GfxDevice/d3d12/VertexDeclarationD3D12.h"

#include "Runtime/Logging/LogCapture.h"

#include <cstring>
#include <string>

namespace
{
class VertexDeclarationD3D12Test : public LogCapture {};

// One row of the format table: a channel's format code and component count, and the DXGI format
// they must give. DXGI_FORMAT_UNKNOWN also means that exactly one error must be logged.
struct FormatCase
{
    uint8_t     format;
    uint8_t     dimension;
    DXGI_FORMAT expected;
};

// Channel formats 0 float, 1 half, 2 bytes, 3 signed bytes; halves exist only in pairs and fours.
const FormatCase kFormats[] = {
    {0, 1, DXGI_FORMAT_R32_FLOAT},          {0, 2, DXGI_FORMAT_R32G32_FLOAT},
    {0, 3, DXGI_FORMAT_R32G32B32_FLOAT},    {0, 4, DXGI_FORMAT_R32G32B32A32_FLOAT},
    {1, 2, DXGI_FORMAT_R16G16_FLOAT},       {1, 4, DXGI_FORMAT_R16G16B16A16_FLOAT},
    {2, 4, DXGI_FORMAT_R8G8B8A8_UNORM},     {3, 4, DXGI_FORMAT_R8G8B8A8_SNORM},
    {1, 1, DXGI_FORMAT_UNKNOWN},            {1, 3, DXGI_FORMAT_UNKNOWN},
    {0, 5, DXGI_FORMAT_UNKNOWN},            {4, 4, DXGI_FORMAT_UNKNOWN},
};

TEST_F(VertexDeclarationD3D12Test, ChannelsBecomeElementsAndUnknownFormatsAreLogged)
{
    for (const FormatCase& c : kFormats)
    {
        // Empties the captured log for each row. Otherwise the error of {1, 1} would still be
        // there for {1, 3}, which would then find two errors instead of one.
        s_Callbacks.clear();
        VertexChannelsLayout layout = {};
        // The values are stream, byte offset, format and component count, so this position is
        // three floats at byte 0 of stream 0. Channels left zeroed have no components and count as
        // absent.
        layout.channels[0] = {0, 0, 0, 3};
        layout.channels[1] = {1, 12, c.format, c.dimension};   // the normal in stream 1 at byte 12
        VertexDeclarationD3D12 declaration(layout);
        const std::pair<const D3D12_INPUT_ELEMENT_DESC*, UINT> elements = declaration.GetInputElements(0);
        // Eight elements come back although two channels are set. This is an ASSERT because
        // element 1 is read next.
        ASSERT_EQ(8u, elements.second);
        const D3D12_INPUT_ELEMENT_DESC& normal = elements.first[1];
        EXPECT_EQ(c.expected, normal.Format) << int(c.format) << " x " << int(c.dimension);
        EXPECT_STREQ("NORMAL", normal.SemanticName);
        EXPECT_EQ(1u, normal.InputSlot);
        EXPECT_EQ(12u, normal.AlignedByteOffset);
        const std::vector<std::string> errors = Errors();
        if (c.expected == DXGI_FORMAT_UNKNOWN)
        {
            ASSERT_EQ(1u, errors.size());
            EXPECT_EQ("d3d12: no matching vertex declaration type!", errors[0]);
        }
        else
            EXPECT_TRUE(errors.empty()) << errors[0];
    }
}

TEST_F(VertexDeclarationD3D12Test, AbsentChannelsKeepTheirSemanticsAsBytesOfStreamZero)
{
    VertexChannelsLayout layout = {};
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[3] = {0, 12, 0, 2};
    VertexDeclarationD3D12 declaration(layout);
    const D3D12_INPUT_ELEMENT_DESC* elements = declaration.GetInputElements(0).first;
    // Channels 3 to 6 share the TEXCOORD semantic and differ only by the semantic index, 0 to 3,
    // in the next table.
    const char* const semantics[8] = {"POSITION", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD", "TEXCOORD", "TEXCOORD", "TANGENT"};
    const UINT indices[8] = {0, 0, 0, 0, 1, 2, 3, 0};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_STREQ(semantics[i], elements[i].SemanticName) << i;
        EXPECT_EQ(indices[i], elements[i].SemanticIndex) << i;
        EXPECT_EQ(D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, elements[i].InputSlotClass) << i;
    }
    EXPECT_EQ(DXGI_FORMAT_R32G32_FLOAT, elements[3].Format);
    EXPECT_EQ(12u, elements[3].AlignedByteOffset);
    // An absent channel still gets a valid format, four normalized bytes at the start of slot 0,
    // and not DXGI_FORMAT_UNKNOWN.
    for (int absent : {1, 2, 4, 5, 6, 7})
    {
        EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, elements[absent].Format) << absent;
        EXPECT_EQ(0u, elements[absent].InputSlot) << absent;
        EXPECT_EQ(0u, elements[absent].AlignedByteOffset) << absent;
    }
}

// The elements expected for one bone count. count is the whole array, so count - 8 entries of
// names, formats and offsets are used; the rest stay null or zero and are not read.
struct BoneCase
{
    int         bones;
    UINT        count;
    const char* names[2];
    DXGI_FORMAT formats[2];
    UINT        offsets[2];
};

// The offsets follow from the weights in front of the indices: two floats take 8 bytes and four
// take 16. One bone has an index and no weight, and three bones add nothing.
const BoneCase kBones[] = {
    {0, 8, {}, {}, {}},
    {1, 9, {"BONEINDEX"}, {DXGI_FORMAT_R32_SINT}, {0}},
    {2, 10, {"BLENDWEIGHT", "BLENDINDICES"}, {DXGI_FORMAT_R32G32_FLOAT, DXGI_FORMAT_R32G32_SINT}, {0, 8}},
    {3, 8, {}, {}, {}},
    {4, 10, {"BLENDWEIGHT", "BLENDINDICES"}, {DXGI_FORMAT_R32G32B32A32_FLOAT, DXGI_FORMAT_R32G32B32A32_SINT}, {0, 16}},
};

TEST_F(VertexDeclarationD3D12Test, BoneCountsAddTheirElementsOfStreamOneOnceEach)
{
    VertexChannelsLayout layout = {};
    layout.channels[0] = {0, 0, 0, 3};
    // One declaration serves all the bone counts, so the arrays for different counts have to exist
    // side by side.
    VertexDeclarationD3D12 declaration(layout);
    for (const BoneCase& c : kBones)
    {
        const std::pair<const D3D12_INPUT_ELEMENT_DESC*, UINT> elements = declaration.GetInputElements(c.bones);
        ASSERT_EQ(c.count, elements.second) << c.bones;
        EXPECT_EQ(DXGI_FORMAT_R32G32B32_FLOAT, elements.first[0].Format);
        for (UINT i = 8; i < c.count; ++i)
        {
            EXPECT_STREQ(c.names[i - 8], elements.first[i].SemanticName) << c.bones;
            EXPECT_EQ(c.formats[i - 8], elements.first[i].Format) << c.bones;
            EXPECT_EQ(c.offsets[i - 8], elements.first[i].AlignedByteOffset) << c.bones;
            EXPECT_EQ(1u, elements.first[i].InputSlot) << c.bones;
        }
    }
    // A second pass, after every count has been asked for once: the layout description must point
    // at the same array that GetInputElements returns for that count.
    for (const BoneCase& c : kBones)
    {
        const D3D12_INPUT_LAYOUT_DESC first = declaration.GetInputLayout(c.bones);
        EXPECT_EQ(first.pInputElementDescs, declaration.GetInputElements(c.bones).first) << c.bones;
        EXPECT_EQ(c.count, first.NumElements);
    }
    // Counts 0 and 3 both give eight elements, yet each has its own array.
    EXPECT_NE(declaration.GetInputElements(0).first, declaration.GetInputElements(3).first);
}

TEST_F(VertexDeclarationD3D12Test, TheCacheMakesOneDeclarationPerLayout)
{
    VertexDeclarationCacheD3D12 cache;
    VertexChannelsLayout a = {};
    a.channels[0] = {0, 0, 0, 3};
    VertexChannelsLayout b = a;
    // Adds a colour of four bytes at byte 12, right after the three floats of the position, so b
    // differs from a in one channel.
    b.channels[2] = {0, 12, 2, 4};
    VertexDeclaration* first = cache.GetVertexDecl(a);
    ASSERT_NE(nullptr, dynamic_cast<VertexDeclarationD3D12*>(first));
    EXPECT_EQ(first, cache.GetVertexDecl(a));
    EXPECT_NE(first, cache.GetVertexDecl(b));
    // Three requests with two distinct layouts leave two declarations.
    EXPECT_EQ(2u, cache.GetCount());
}
}
