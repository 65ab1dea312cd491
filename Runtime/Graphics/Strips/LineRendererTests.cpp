/*
 * Checks line renderers from setter to draw call: each test makes lines through the fixture,
 * changes them, and where geometry matters runs Cull and then Render. Cull stands in for culling
 * with identity camera matrices, so expected vertex positions can be worked out by hand. The
 * results are read from the recording device's draws, from the line's geometry cache or from the
 * logged errors. Cull has to come after the changes under test, since setters drop the built
 * geometry.
 */
#include "Runtime/Graphics/Strips/LineRenderer.h"

#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Graphics/TestFixtures/RenderNodeRunSupport.h"
#include "Runtime/Graphics/TestFixtures/StripRendererTestFixture.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

namespace
{
class LineRendererTest : public StripRendererTest
{
protected:
    // Culling's call for the lines with the identity camera.
    static void Cull(std::vector<LineRenderer*> lines)
    {
        // The scheduler takes base pointers, so the line pointers are converted into a new array
        // that lives through the call.
        std::vector<BaseRenderer*> renderers(lines.begin(), lines.end());
        LineRenderer::ScheduleGeometryJobsForMatrices(renderers.data(), static_cast<int>(renderers.size()), Matrix4x4f::identity,
                                                      Matrix4x4f::identity);
    }
};

// A strip has two vertices for each point, one on either side, so 2 points give 4. The point (0,
// 0, 5) yields v[0] at y = 0.5 and (1, 0, 5) yields v[3] at y = -0.5, half of a full width of 1
// each way. The identity world matrix is right because the job has already written world
// positions.
TEST_P(LineRendererTest, TheCulledLineIsBuiltInAJobAndDrawnAsAStripWithIdentityWorld)
{
    LineRenderer& line = MakeRenderer<LineRenderer>();
    const Vector3f points[2] = {Vector3f(0, 0, 5), Vector3f(1, 0, 5)};
    line.SetPositions(points, 2);
    Cull({&line});
    line.Render(0, m_Channels);
    ASSERT_EQ(1u, m_Device.draws.size());
    EXPECT_EQ(kPrimitiveTriangleStrip, m_Device.draws[0].ranges[0].topology);
    EXPECT_EQ(0, m_Device.types.back());
    EXPECT_TRUE(m_Device.worlds.back().IsIdentity(0));
    const std::vector<StripVertex> v = DrawnVertices(m_Device.draws[0]);
    ASSERT_EQ(4u, v.size());
    EXPECT_EQ(Vector3f(0, 0.5f, 5), v[0].position);
    EXPECT_EQ(Vector3f(1, -0.5f, 5), v[3].position);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), v[2].color);
}

// Node draws of lines hand each line's property sheet to the device before its draw.
TEST_P(LineRendererTest, EachLineOfARunDrawsWithItsOwnProperties)
{
    // Two different values, so a draw that reused the other line's sheet would show up.
    const int32_t textures[] = {5, 9};
    std::vector<LineRenderer*> lines;
    RenderNodeQueue queue;
    std::vector<uint32_t> nodes;
    for (int i = 0; i < 2; ++i)
    {
        LineRenderer& line = MakeRenderer<LineRenderer>();
        const Vector3f points[2] = {Vector3f(0, float(i), 5), Vector3f(1, float(i), 5)};
        line.SetPositions(points, 2);
        ShaderPropertySheet& sheet = line.GetCustomPropertiesRememberToUpdateHash().GetSheet();
        sheet.SetTextureValue(GetFastPropertyNameID("_MainTex"), textures[i], kTexDim2D);
        // The hash must be computed after the last change to the sheet, as the accessor's name
        // warns.
        sheet.ComputeHash();
        lines.push_back(&line);
        nodes.push_back(line.AddAsRenderNode(queue, -1, -1, 0));
    }
    Cull(lines);
    // The first node's callback is called once for the whole run, yet two draws are expected,
    // since the lines differ in their properties.
    queue.GetNode(nodes[0]).renderMultipleCallback(queue, TestNodeRun(nodes).run, m_Channels);
    ASSERT_EQ(2u, m_Device.draws.size());
    EXPECT_EQ(std::vector<int32_t>{5}, m_Device.draws[0].textures);
    EXPECT_EQ(std::vector<int32_t>{9}, m_Device.draws[1].textures);
    queue.Cleanup();
}

// The chunk id tells whether geometry was built again: it stays the same for a second identical
// Cull and changes once the camera matrix does.
TEST_P(LineRendererTest, AnUnchangedLineSeenFromTheSameCameraIsNotRebuilt)
{
    LineRenderer& line = MakeRenderer<LineRenderer>();
    Cull({&line});
    const int chunk = line.GetGeometry().chunk.id;
    Cull({&line});
    EXPECT_EQ(chunk, line.GetGeometry().chunk.id);
    Matrix4x4f moved;
    // Such a small camera shift must still cause a rebuild, so comparing matrices with a tolerance
    // above 1e-6 would fail here.
    moved.SetTranslate(Vector3f(0, 0, -1e-6f));
    std::vector<BaseRenderer*> renderers{&line};
    LineRenderer::ScheduleGeometryJobsForMatrices(renderers.data(), 1, moved, Matrix4x4f::identity);
    EXPECT_NE(chunk, line.GetGeometry().chunk.id);
}

TEST_P(LineRendererTest, ALineChangedAfterCullingIsRebuiltWithItsNewCount)
{
    // A change made after culling (a script's OnWillRenderObject) must not draw the new count
    // from the geometry built for the old one.
    LineRenderer& other = MakeRenderer<LineRenderer>();
    LineRenderer& line = MakeRenderer<LineRenderer>();
    Cull({&line, &other});
    // The rows build on each other, as they change the same line. The first leaves 3 points, so
    // each later row also expects 2 * 3 = 6 vertices, and the width and colour set on the way
    // still hold at the checks after the loop.
    const struct
    {
        const char* what;
        void (*change)(LineRenderer&);
        int vertices;
    } changes[] = {
        {"count", [](LineRenderer& l) { l.SetVertexCount(3); l.SetPosition(2, Vector3f(2, 0, 5)); }, 6},
        {"width", [](LineRenderer& l) { l.SetWidth(4, 4); }, 6},
        {"colours", [](LineRenderer& l) { l.SetColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(1, 0, 0, 1)); }, 6},
        {"space", [](LineRenderer& l) { l.SetUseWorldSpace(false); }, 6},
    };
    for (const auto& c : changes)
    {
        m_Device.draws.clear();
        c.change(line);
        // The line is now culled alone, so its vertices start its chunk and firstVertex is 0.
        Cull({&line});
        line.Render(0, m_Channels);
        ASSERT_EQ(1u, m_Device.draws.size()) << c.what;
        EXPECT_EQ(0u, m_Device.draws[0].ranges[0].firstVertex) << c.what;
        EXPECT_EQ(static_cast<uint32_t>(c.vertices), m_Device.draws[0].ranges[0].vertexCount) << c.what;
    }
    // Vertices 4 and 5 belong to point 2 at (2, 0, 5). The width of 4 puts v[4] at y = 0 + 4 / 2 =
    // 2, and red comes from the colours row.
    const std::vector<StripVertex> v = DrawnVertices(m_Device.draws[0]);
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), v[5].color);
    EXPECT_FLOAT_EQ(2.0f, v[4].position.y);
}

// 130 lines make one full batch of 128 and a second one of 2.
TEST_P(LineRendererTest, BatchesOf128ShareAChunkAtRunningOffsets)
{
    std::vector<LineRenderer*> lines;
    for (int i = 0; i < 130; ++i)
    {
        LineRenderer& line = MakeRenderer<LineRenderer>();
        // Counts cycle through 2, 3 and 4, so the offsets can't be right by assuming equal sizes.
        line.SetVertexCount(2 + i % 3);
        for (int p = 0; p < line.GetVertexCount(); ++p)
            line.SetPosition(p, Vector3f(float(p), float(i), 5));
        lines.push_back(&line);
    }
    lines[1]->SetVertexCount(1);                        // skipped, yet counted towards the 128
    Cull(lines);
    int32_t offset = 0;
    for (int i = 0; i < 128; ++i)
    {
        if (i == 1)
            continue;
        EXPECT_EQ(lines[0]->GetGeometry().chunk.id, lines[i]->GetGeometry().chunk.id) << i;
        EXPECT_EQ(offset, lines[i]->GetGeometry().vertexByteOffset) << i;
        offset += 24 * 2 * lines[i]->GetVertexCount();
    }
    EXPECT_NE(lines[0]->GetGeometry().chunk.id, lines[128]->GetGeometry().chunk.id);
    EXPECT_EQ(lines[128]->GetGeometry().chunk.id, lines[129]->GetGeometry().chunk.id);
    EXPECT_EQ(0, lines[128]->GetGeometry().vertexByteOffset);
    EXPECT_EQ(-1, lines[1]->GetGeometry().chunk.id);
    // each line draws its own points out of the shared chunk
    for (int i : {0, 77, 127, 129})
    {
        m_Device.draws.clear();
        lines[i]->Render(0, m_Channels);
        ASSERT_EQ(1u, m_Device.draws.size()) << i;
        const std::vector<StripVertex> v = DrawnVertices(m_Device.draws[0]);
        ASSERT_EQ(static_cast<size_t>(2 * lines[i]->GetVertexCount()), v.size()) << i;
        EXPECT_FLOAT_EQ(float(i) + 0.5f, v[0].position.y) << i;
        EXPECT_FLOAT_EQ(float(lines[i]->GetVertexCount() - 1), v.back().position.x) << i;
    }
}

TEST_P(LineRendererTest, OutOfRangePointsAreRefusedWithErrors)
{
    LineRenderer& line = MakeRenderer<LineRenderer>();
    line.SetVertexCount(3);
    line.SetPosition(3, Vector3f(9, 9, 9));
    line.SetPosition(-1, Vector3f(9, 9, 9));
    const Vector3f five[5] = {Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0), Vector3f(4, 0, 0), Vector3f(5, 0, 0)};
    // Five points for a line of three: the first three are stored, so point 2 becomes (3, 0, 0),
    // and the count stays 3.
    line.SetPositions(five, 5);
    EXPECT_EQ(3, line.GetVertexCount());
    EXPECT_EQ(Vector3f(3, 0, 0), line.GetPositions()[2]);
    line.SetVertexCount(-4);
    EXPECT_EQ(0, line.GetVertexCount());
    // The third entry comes from SetPositions, which logs the same text as SetPosition, so a
    // change to either message has to be made here too.
    EXPECT_EQ((std::vector<std::string>{"LineRenderer.SetPosition index out of bounds!", "LineRenderer.SetPosition index out of bounds!",
                                        "LineRenderer.SetPosition index out of bounds!",
                                        "LineRenderer.SetVertexCount: Vertex count can't be set to negative value!"}),
              Errors());
    // A line with no points must draw nothing, even when Render is called directly without
    // culling.
    line.Render(0, m_Channels);
    EXPECT_TRUE(m_Device.draws.empty());
}

TEST_P(LineRendererTest, ALineIsVisibleWithTwoOrMorePoints)
{
    LineRenderer& line = MakeRenderer<LineRenderer>();
    // A new line is expected to be visible from the start, which fits the two points that Reset
    // gives it.
    EXPECT_TRUE(line.GetVisible());
    line.SetVertexCount(1);
    EXPECT_FALSE(line.GetVisible());
    line.SetVertexCount(2);
    EXPECT_TRUE(line.GetVisible());
}

// In world space the points span (-1, 0, 2) to (1, 4, 2), so the world centre is (0, 2, 2), and
// the local centre is 10 less in x for the object at x = 10. In local space the same points give
// the local centre (0, 2, 2) and the world centre (10, 2, 2).
TEST_P(LineRendererTest, BoundsAreThePointsBoxInTheLinesSpace)
{
    LineRenderer& line = MakeRenderer<LineRenderer>(Vector3f(10, 0, 0));
    const Vector3f points[2] = {Vector3f(-1, 0, 2), Vector3f(1, 4, 2)};
    line.SetPositions(points, 2);
    AABB world, local;
    line.GetWorldAABB(world);
    line.GetLocalAABB(local);
    EXPECT_EQ(Vector3f(0, 2, 2), world.GetCenter());
    EXPECT_EQ(Vector3f(1, 2, 0), world.GetExtent());
    EXPECT_EQ(Vector3f(-10, 2, 2), local.GetCenter());
    line.SetUseWorldSpace(false);
    line.GetWorldAABB(world);
    line.GetLocalAABB(local);
    EXPECT_EQ(Vector3f(10, 2, 2), world.GetCenter());
    EXPECT_EQ(Vector3f(0, 2, 2), local.GetCenter());
    // in local space the job takes the points through the world matrix
    Cull({&line});
    line.Render(0, m_Channels);
    ASSERT_EQ(1u, m_Device.draws.size());
    const std::vector<StripVertex> v = DrawnVertices(m_Device.draws[0]);
    // The ribbon runs at a slant, so its sides are shifted in x as well; averaging the two
    // vertices of a point cancels that. The points at x = -1 and 1 land at 9 and 11.
    EXPECT_FLOAT_EQ(9.0f, (v[0].position.x + v[1].position.x) * 0.5f);
    EXPECT_FLOAT_EQ(11.0f, (v[2].position.x + v[3].position.x) * 0.5f);
}

// Runs each test twice, with the parameter at 0 and at 4, so the expected results must not depend
// on it.
INSTANTIATE_TEST_SUITE_P(Workers, LineRendererTest, testing::Values(0u, 4u));
}
