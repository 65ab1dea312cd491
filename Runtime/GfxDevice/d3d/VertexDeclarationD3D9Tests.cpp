/*
 * Compares the elements built from a layout with a hand-written list, and checks the cache by the
 * identity of the pointers it returns. Layouts start zeroed, and a channel left that way has
 * dimension 0 and yields no element. Each ChannelInfo is written as stream, offset, format,
 * dimension.
 */
#include "Runtime/GfxDevice/d3d/VertexDeclarationD3D9.h"

#include "Runtime/GfxDevice/d3d/TestFixtures/D3D9RuntimeTest.h"

#include <tuple>

namespace
{
class VertexDeclarationD3D9Test : public D3D9RuntimeTest
{
protected:
    void SetUp() override
    {
        D3D9RuntimeTest::SetUp();
        UseMachine("default");
        CreateDevice();
    }
    // Tuples compare with == where the Direct3D struct does not, and int fields print as numbers
    // on a mismatch. The method field is left out.
    static std::vector<std::tuple<int, int, int, int, int>> Rows(const std::vector<D3DVERTEXELEMENT9>& elements)
    {
        std::vector<std::tuple<int, int, int, int, int>> rows;
        for (const D3DVERTEXELEMENT9& e : elements)
            rows.emplace_back(e.Stream, e.Offset, e.Type, e.Usage, e.UsageIndex);
        return rows;
    }
};

TEST_F(VertexDeclarationD3D9Test, ChannelsBecomeElementsStreamByStream)
{
    VertexChannelsLayout layout = {};
    layout.channels[0] = {0, 0, 0, 3};    // position: float3
    // Comes before channels 4, 5 and 7 but lies in stream 1, so its place near the end of the list
    // shows that stream order wins over channel order.
    layout.channels[2] = {1, 0, 2, 4};    // colour in stream 1: bytes
    layout.channels[4] = {0, 12, 1, 2};   // second texture coordinate: half2
    layout.channels[5] = {0, 16, 1, 3};   // third: half3, which has no declaration type
    layout.channels[7] = {0, 24, 0, 4};   // tangent: float4
    const std::vector<std::tuple<int, int, int, int, int>> expected = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT16_2, D3DDECLUSAGE_TEXCOORD, 1},
        {0, 16, D3DDECLTYPE_UNUSED, D3DDECLUSAGE_TEXCOORD, 2},
        {0, 24, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TANGENT, 0},
        {1, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
        {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0},
    };
    EXPECT_EQ(expected, Rows(BuildD3D9VertexElements(layout)));
}

TEST_F(VertexDeclarationD3D9Test, TheCacheMakesOneDeclarationPerLayout)
{
    // A local, so it is destroyed before TearDown runs.
    D3D9VertexDeclarationCache cache(m_Device);
    VertexChannelsLayout layout = {};
    layout.channels[0] = {0, 0, 0, 3};
    VertexDeclaration* first = cache.GetVertexDecl(layout);
    EXPECT_EQ(first, cache.GetVertexDecl(layout));
    // Offset 12 follows the position's three floats; the added channel makes this a different
    // layout.
    layout.channels[1] = {0, 12, 0, 3};
    VertexDeclaration* second = cache.GetVertexDecl(layout);
    EXPECT_NE(first, second);
    IDirect3DVertexDeclaration9* declaration = static_cast<D3D9VertexDeclaration*>(second)->GetD3DDeclaration();
    ASSERT_NE(nullptr, declaration);
    UINT count = 0;
    // With a null array GetDeclaration reports just the number of elements.
    ASSERT_EQ(D3D_OK, declaration->GetDeclaration(nullptr, &count));
    // Position, normal and the end marker, which is counted too.
    EXPECT_EQ(3u, count);
    // Three lookups over two layouts leave two entries.
    EXPECT_EQ(2u, cache.GetCount());
}
}
