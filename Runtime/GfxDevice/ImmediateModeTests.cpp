/*
 * Drives a recording device through immediate-mode primitives and checks the draws that come out:
 * where long runs are cut, what the vertices carry and which triangles or quads the shapes become.
 * Emit sends numbered vertices, the device keeps its draws with their buffer bytes, and
 * DrawnVertices copies a draw's vertices out for comparison. The tests run with both values of a
 * bool that goes into the graphics caps before the device is made, so the same expectations hold
 * for both ways of batching. Draws pile up in one list, so a test that reads draws[0] again clears
 * the list first.
 */
#include "Runtime/GfxDevice/ImmediateMode.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TestFixtures/StorageGfxDevice.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace
{
// The vertices a draw used: its range of the first stream.
std::vector<ImmediateVertex> DrawnVertices(const StorageGfxDevice::Draw& draw)
{
    const DrawBuffersRange& range = draw.ranges[0];
    const size_t first = draw.indexBuffer != nullptr ? range.baseVertex : range.firstVertex;
    std::vector<ImmediateVertex> vertices(range.vertexCount);
    // A range that reaches past the recorded bytes is not copied: the result keeps its size but
    // holds zeros, instead of the test reading out of bounds.
    if ((first + range.vertexCount) * sizeof(ImmediateVertex) <= draw.vertexBytes.size())
        std::memcpy(vertices.data(), draw.vertexBytes.data() + first * sizeof(ImmediateVertex), vertices.size() * sizeof(ImmediateVertex));
    return vertices;
}

// Both ways of batching: the device's own vertex buffer, and the dynamic vertex buffer.
class ImmediateModeTest : public LogCapture, public testing::WithParamInterface<bool>
{
protected:
    ImmediateModeTest()
    {
        // Set before the device is constructed, so the device meets the hint from the start.
        GetGraphicsCaps().immediateModeHint = GetParam();
        m_Device = std::make_unique<StorageGfxDevice>();
    }

    // Gives vertex i the position (i, 0, 0), so that x tells which vertex of the primitive a test
    // is looking at.
    void Emit(GfxPrimitiveType mode, int count)
    {
        m_Device->ImmediateBegin(mode, nullptr);
        for (int i = 0; i < count; ++i)
            m_Device->ImmediateVertex(static_cast<float>(i), 0.0f, 0.0f);
        m_Device->ImmediateEnd();
    }

    // Declared ahead of the device, so it is constructed before the constructor body changes the
    // caps and destroyed after the device is gone.
    GraphicsCapsRestorer m_Caps;
    std::unique_ptr<StorageGfxDevice> m_Device;
};

TEST_P(ImmediateModeTest, AStripGoesOnInTheNextBatchFromItsLastTwoVertices)
{
    // A batch holds 768 vertices. The first takes 0 to 767; the second repeats 766 and 767 and
    // adds 768 and 769, which makes 4 vertices with x from 766 to 769. Without the repeated pair
    // the triangles that span the cut would be lost.
    Emit(kPrimitiveTriangleStrip, 770);
    ASSERT_EQ(2u, m_Device->draws.size());
    EXPECT_EQ(768u, m_Device->draws[0].ranges[0].vertexCount);
    EXPECT_EQ(kPrimitiveTriangleStrip, m_Device->draws[0].ranges[0].topology);
    const std::vector<ImmediateVertex> second = DrawnVertices(m_Device->draws[1]);
    ASSERT_EQ(4u, second.size());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(766.0f + i, second[i].position[0]) << i;
}

TEST_P(ImmediateModeTest, OtherModesStartTheNextBatchEmpty)
{
    struct Case { GfxPrimitiveType mode; int count; uint32_t first; uint32_t second; };
    for (const Case& c : {Case{kPrimitiveLines, 770, 768, 2}, Case{kPrimitiveLineStrip, 770, 768, 2}, Case{kPrimitivePoints, 1537, 768, 768}})
    {
        m_Device->draws.clear();
        Emit(c.mode, c.count);
        // The points come as 768 + 768 + 1, which is three draws, so only a lower bound is asked
        // for before the first two are read.
        ASSERT_LE(2u, m_Device->draws.size()) << c.mode;
        EXPECT_EQ(c.first, m_Device->draws[0].ranges[0].vertexCount) << c.mode;
        EXPECT_EQ(c.second, m_Device->draws[1].ranges[0].vertexCount) << c.mode;
        EXPECT_EQ(768.0f, DrawnVertices(m_Device->draws[1])[0].position[0]) << c.mode;
    }
}

TEST_P(ImmediateModeTest, TooFewVerticesDrawNothingAndEndWithoutBeginDoesNothing)
{
    m_Device->ImmediateEnd();
    // A vertex outside a primitive must not be kept: with the two triangle vertices that follow,
    // it would make three and draw.
    m_Device->ImmediateVertex(1, 2, 3);
    Emit(kPrimitiveTriangles, 2);
    Emit(kPrimitiveLines, 1);
    Emit(kPrimitiveQuads, 3);
    EXPECT_TRUE(m_Device->draws.empty());
    Emit(kPrimitiveTriangles, 3);
    EXPECT_EQ(1u, m_Device->draws.size());
}

TEST_P(ImmediateModeTest, AttributesApplyToTheVerticesThatFollow)
{
    m_Device->ImmediateBegin(kPrimitiveTriangles, nullptr);
    m_Device->ImmediateVertex(1, 2, 3);
    m_Device->ImmediateNormal(0, 1, 0);
    m_Device->ImmediateColor(0.5f, 0.25f, 0, 1);
    // Fills all four texture coordinate sets. The next call replaces set 2 alone, and set 4 lies
    // past the last one, so its 99s must show up nowhere.
    m_Device->ImmediateTexCoordAll(7, 8, 9);
    m_Device->ImmediateTexCoord(2, 4, 5, 6);
    m_Device->ImmediateTexCoord(4, 99, 99, 99);
    m_Device->ImmediateVertex(4, 5, 6);
    m_Device->ImmediateVertex(7, 8, 9);
    m_Device->ImmediateEnd();
    ASSERT_EQ(1u, m_Device->draws.size());
    const std::vector<ImmediateVertex> v = DrawnVertices(m_Device->draws[0]);
    ASSERT_EQ(3u, v.size());
    // This vertex came before the attribute calls, so it has the defaults: zero normal, white,
    // zero texture coordinates.
    const ImmediateVertex first = {{1, 2, 3}, {0, 0, 0}, {1, 1, 1, 1}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
    const ImmediateVertex later = {{4, 5, 6}, {0, 1, 0}, {0.5f, 0.25f, 0, 1}, {{7, 8, 9}, {7, 8, 9}, {4, 5, 6}, {7, 8, 9}}};
    EXPECT_EQ(0, std::memcmp(&first, &v[0], sizeof(ImmediateVertex)));
    EXPECT_EQ(0, std::memcmp(&later, &v[1], sizeof(ImmediateVertex)));
    // the next primitive starts from the default vertex again
    m_Device->draws.clear();
    Emit(kPrimitivePoints, 1);
    // These two components were 0.25 and 1 in the primitive before, so left-over values would
    // show.
    EXPECT_EQ(1.0f, DrawnVertices(m_Device->draws[0])[0].color[1]);
    EXPECT_EQ(0.0f, DrawnVertices(m_Device->draws[0])[0].normal[1]);
}

TEST_P(ImmediateModeTest, DefaultChannelsFeedTheirSlotsAndQuadsBecomeTriangles)
{
    GetGraphicsCaps().hasNativeQuad = false;
    // Ten vertices make two quads and leave two over. A quad becomes two triangles, so there are 2
    // * 6 = 12 indices of 16 bits, which is 24 bytes.
    Emit(kPrimitiveQuads, 10);
    ASSERT_EQ(1u, m_Device->draws.size());
    const StorageGfxDevice::Draw& draw = m_Device->draws[0];
    EXPECT_EQ(0x7Fu, draw.sourceChannels);
    EXPECT_EQ(kPrimitiveTriangles, draw.ranges[0].topology);
    ASSERT_EQ(12u, draw.ranges[0].indexCount);
    ASSERT_NE(nullptr, draw.indexBuffer);
    std::vector<uint16_t> indices(12);
    ASSERT_LE(draw.ranges[0].firstByte + 24u, draw.indexBytes.size());
    std::memcpy(indices.data(), draw.indexBytes.data() + draw.ranges[0].firstByte, 24);
    // the two quads' triangles, whichever corner each starts at
    std::multiset<std::set<uint16_t>> triangles;
    // A set forgets the order of a triangle's corners, while the multiset still notices a triangle
    // drawn twice.
    for (int t = 0; t < 4; ++t)
        triangles.insert({indices[t * 3], indices[t * 3 + 1], indices[t * 3 + 2]});
    const std::multiset<std::set<uint16_t>> expected = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}};
    EXPECT_EQ(expected, triangles);

    const ImmediateModeState state(*m_Device);
    const ChannelAssigns& slots = state.GetDefaultChannels();
    // Entry c is the slot that channel c feeds: channel 1 goes to slot 2, channel 2 to slot 1, and
    // channels 3 to 6 to slots 4 to 7.
    const int expectedSlots[7] = {0, 2, 1, 4, 5, 6, 7};
    for (int channel = 0; channel < 7; ++channel)
        EXPECT_EQ(channel, slots.GetSourceForTarget(expectedSlots[channel])) << channel;
}

TEST_P(ImmediateModeTest, TheCubeIsSixQuadsOfItsCorners)
{
    GetGraphicsCaps().hasNativeQuad = true;
    // The fourth argument is half the edge: around (1, 2, 3), 0.5 puts the corners at x 0.5 or
    // 1.5, y 1.5 or 2.5 and z 2.5 or 3.5. Floats hold these exactly, so the checks below can use
    // equality.
    m_Device->ImmediateShape(1, 2, 3, 0.5f, kImmediateShapeCube);
    ASSERT_EQ(1u, m_Device->draws.size());
    EXPECT_EQ(kPrimitiveQuads, m_Device->draws[0].ranges[0].topology);
    const std::vector<ImmediateVertex> v = DrawnVertices(m_Device->draws[0]);
    ASSERT_EQ(24u, v.size());
    std::set<std::vector<float>> corners;
    for (int face = 0; face < 6; ++face)
    {
        // one coordinate is the same on a face's four corners
        int constantAxes = 0;
        for (int axis = 0; axis < 3; ++axis)
        {
            bool same = true;
            for (int i = 1; i < 4; ++i)
                same = same && v[face * 4 + i].position[axis] == v[face * 4].position[axis];
            constantAxes += same ? 1 : 0;
        }
        EXPECT_EQ(1, constantAxes) << face;
        for (int i = 0; i < 4; ++i)
        {
            const float* p = v[face * 4 + i].position;
            EXPECT_EQ(0.5f, std::fabs(p[0] - 1.0f));
            EXPECT_EQ(0.5f, std::fabs(p[1] - 2.0f));
            EXPECT_EQ(0.5f, std::fabs(p[2] - 3.0f));
            corners.insert({p[0], p[1], p[2]});
        }
    }
    EXPECT_EQ(8u, corners.size());
}

TEST_P(ImmediateModeTest, TheDodecahedronIsTwelvePentagonsFannedOutward)
{
    m_Device->ImmediateShape(0, 0, 0, 1.0f, kImmediateShapeDodecahedron);
    ASSERT_EQ(1u, m_Device->draws.size());
    EXPECT_EQ(kPrimitiveTriangles, m_Device->draws[0].ranges[0].topology);
    const std::vector<ImmediateVertex> v = DrawnVertices(m_Device->draws[0]);
    ASSERT_EQ(108u, v.size());
    std::map<std::vector<float>, int> uses;
    for (int t = 0; t < 36; ++t)
    {
        const float* a = v[t * 3].position;
        const float* b = v[t * 3 + 1].position;
        const float* c = v[t * 3 + 2].position;
        const float ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float n[3] = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]};
        // The solid is centred on the origin, so a corner's position points outward; a positive
        // dot product with the cross product of two edges means the winding faces out too.
        EXPECT_GT(n[0] * a[0] + n[1] * a[1] + n[2] * a[2], 0.0f) << "triangle " << t << " faces inward";
        for (const float* p : {a, b, c})
        {
            EXPECT_NEAR(1.2584f, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 0.01f);
            // The key is the exact position, so faces that share a corner must arrive at equal
            // floats for it, or more than 20 keys appear.
            ++uses[{p[0], p[1], p[2]}];
        }
    }
    // twenty corners, each on three faces: 36 triangle corners a face's fan gives its first
    // corner three times, the next and the last once and the middle two twice
    EXPECT_EQ(20u, uses.size());
    int total = 0;
    for (const auto& entry : uses)
        total += entry.second;
    EXPECT_EQ(108, total);
    for (int face = 0; face < 12; ++face)
    {
        std::set<std::vector<float>> corners;
        for (int i = 0; i < 9; ++i)
        {
            const float* p = v[face * 9 + i].position;
            corners.insert({p[0], p[1], p[2]});
        }
        EXPECT_EQ(5u, corners.size()) << face;
    }
}

TEST_P(ImmediateModeTest, AnUnknownShapeIsReportedAndDrawsNothing)
{
    m_Device->ImmediateShape(0, 0, 0, 1.0f, 7);
    EXPECT_TRUE(m_Device->draws.empty());
    EXPECT_EQ(std::vector<std::string>{"Unknown ImmediateShape"}, Errors());
}

TEST_P(ImmediateModeTest, WithoutBufferSpaceTheVerticesAreDropped)
{
    m_Device->refuseWrites = true;
    // 900 vertices fill one batch of 768 and leave 132, so space is refused both in the middle of
    // the primitive and at its end.
    Emit(kPrimitiveTriangles, 900);
    EXPECT_TRUE(m_Device->draws.empty());
    m_Device->refuseWrites = false;
    Emit(kPrimitiveTriangles, 3);
    EXPECT_EQ(1u, m_Device->draws.size());
}

INSTANTIATE_TEST_SUITE_P(Batching, ImmediateModeTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "DynamicVBO" : "OwnBuffer"; });
}
