/*
 * These tests draw small meshes, text meshes and vertex-less geometry through DrawUtil and check
 * what arrives at a fake device. Fixtures build on DrawTest: plain cases inspect the draws stored
 * in m_Device, with their ranges, streams and index contents, while the DrawMesh and procedural
 * cases make m_Recording the current device and compare its call log as text. Stored draws, logged
 * calls and errors pile up over a test, so a body that draws in several rounds clears the first
 * two and counts the errors from a remembered start.
 */
#include "Runtime/Graphics/Drawing/DrawUtil.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TestFixtures/DrawTestFixture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

namespace
{
using DrawUtilTest = DrawTest;

// The two sub-meshes differ in length, 3 and 6 indices, so the count alone tells which one was
// drawn. Asking for 5 or -1 must both give 6, the count of sub-mesh 1.
TEST_F(DrawUtilTest, SubMeshIndicesPastTheEndDrawTheLastSubMesh)
{
    Mesh& mesh = NewMeshWithSubMeshes(6, kPrimitiveTriangles, {{0, 1, 2}, {3, 4, 5, 5, 4, 3}});
    const struct
    {
        int asked;
        uint32_t indexCount;
    } cases[] = {{0, 3}, {1, 6}, {5, 6}, {-1, 6}};
    for (const auto& c : cases)
    {
        m_Device.draws.clear();
        DrawUtil::DrawMeshRaw(m_Channels, mesh, c.asked, 0);
        // This has to stop the test on failure, because the next line indexes draws[0].
        ASSERT_EQ(1u, m_Device.draws.size()) << c.asked;
        EXPECT_EQ(c.indexCount, m_Device.draws[0].ranges[0].indexCount) << c.asked;
    }
    // The draw left over is that of the last case, -1, since the list is cleared at the top of
    // each round. It proves that the indices themselves, and not just their count, belong to the
    // last sub-mesh.
    EXPECT_EQ((std::vector<uint16_t>{3, 4, 5, 5, 4, 3}), DrawnIndices(m_Device.draws[0]));
}

TEST_F(DrawUtilTest, QuadsDrawFromTheirTriangleCopyAndStripsAsTheyAre)
{
    Mesh& quads = NewMeshWithSubMeshes(8, kPrimitiveQuads, {{0, 1, 2, 3, 4, 5, 6, 7}});
    Mesh& strip = NewMeshWithSubMeshes(4, kPrimitiveTriangleStrip, {{0, 1, 2, 3}});
    DrawUtil::DrawMeshRaw(m_Channels, quads, 0, 0);
    DrawUtil::DrawMeshRaw(m_Channels, strip, 0, 0);
    ASSERT_EQ(2u, m_Device.draws.size());
    EXPECT_EQ(kPrimitiveTriangles, m_Device.draws[0].ranges[0].topology);
    // Each quad a b c d becomes the triangles a b c and a c d, so 4 5 6 7 gives 4 5 6 and 4 6 7,
    // and 8 quad indices turn into 12.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), DrawnIndices(m_Device.draws[0]));
    EXPECT_EQ(kPrimitiveTriangleStrip, m_Device.draws[1].ranges[0].topology);
    EXPECT_EQ(4u, m_Device.draws[1].ranges[0].indexCount);
}

// A bound hull or domain program draws quads as patches and strips from their triangle copy.
TEST_F(DrawUtilTest, WithTessellationStripsDrawFromTheirTriangleCopyAndQuadsAsTheyAre)
{
    Mesh& quads = NewMeshWithSubMeshes(8, kPrimitiveQuads, {{0, 1, 2, 3, 4, 5, 6, 7}});
    Mesh& strip = NewMeshWithSubMeshes(4, kPrimitiveTriangleStrip, {{0, 1, 2, 3}});
    // One stage is on at a time, and both flags are written each round, so the hull flag does not
    // linger into the domain round. Either stage alone must switch the choice of indices.
    for (int stage : {kShaderHull, kShaderDomain})
    {
        m_Device.draws.clear();
        m_Device.activeStages[kShaderHull] = stage == kShaderHull;
        m_Device.activeStages[kShaderDomain] = stage == kShaderDomain;
        DrawUtil::DrawMeshRaw(m_Channels, quads, 0, 0);
        DrawUtil::DrawMeshRaw(m_Channels, strip, 0, 0);
        ASSERT_EQ(2u, m_Device.draws.size()) << stage;
        EXPECT_EQ(kPrimitiveQuads, m_Device.draws[0].ranges[0].topology) << stage;
        EXPECT_EQ(8u, m_Device.draws[0].ranges[0].indexCount) << stage;
        EXPECT_EQ(kPrimitiveTriangles, m_Device.draws[1].ranges[0].topology) << stage;
        // The second triangle of a strip is wound the other way, so its first two indices trade
        // places: 1 2 3 becomes 2 1 3 and both triangles face the same side.
        EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 1, 3}), DrawnIndices(m_Device.draws[1])) << stage;
    }
}

// Two separate reasons to draw nothing: the first mesh was never given vertices, the second has
// three vertices but no sub-mesh to pick, for which the clamped index is -1.
TEST_F(DrawUtilTest, MeshesWithoutBuffersOrSubMeshesDrawNothing)
{
    Mesh& empty = NewMesh();
    DrawUtil::DrawMeshRaw(m_Channels, empty, 0, 0);
    Mesh& noSubMeshes = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {});
    DrawUtil::DrawMeshRaw(m_Channels, noSubMeshes, 0, 0);
    EXPECT_TRUE(m_Device.draws.empty());
}

TEST_F(DrawUtilTest, TheDeclarationReadsTheAdditionalStreamsBehindTheMeshs)
{
    Mesh& mesh = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
    Mesh& colors = NewMesh();
    const ColorRGBA32 white[3] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)};
    // This mesh carries colours only and has no sub-meshes of its own; the indices of the draw
    // come from the first mesh.
    colors.ResizeVertices(3, 1u << kShaderChannelColor);
    colors.SetColors(white, 3);
    DrawUtil::DrawMeshRaw(m_Channels, mesh, 0, 0, &colors);
    ASSERT_EQ(1u, m_Device.draws.size());
    ASSERT_EQ(2u, m_Device.draws[0].streams.size());
    // The mesh's own stream comes first: a position and a normal of three floats each make 24
    // bytes. The colour stream follows with one four-byte colour per vertex.
    EXPECT_EQ(24u, m_Device.draws[0].streams[0].stride);
    EXPECT_EQ(4u, m_Device.draws[0].streams[1].stride);
}

// The recording device is the current one and outlives the meshes, which free their buffers
// through it.
class DrawMeshTest : public DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        // Done after the base set-up, so this device is the current one by the time a test body
        // creates its meshes.
        SetGfxDevice(&m_Recording);
    }
    RecordingGfxDevice m_Recording;
};

TEST_F(DrawMeshTest, DrawMeshSetsItsWorldAndViewAndPutsThemBack)
{
    RecordingGfxDevice& recording = m_Recording;
    Mesh& mesh = NewMeshWithSubMeshes(6, kPrimitiveTriangles, {{0, 1, 2}, {3, 4, 5}});
    // Drops whatever creating the mesh logged, leaving only the calls DrawMesh makes.
    recording.calls.clear();
    Matrix4x4f world, view;
    world.SetTranslate(Vector3f(1, 2, 3));
    view.SetTranslate(Vector3f(0, 0, -5));
    DrawUtil::DrawMesh(m_Channels, mesh, world, -1, &view);
    // The order matters: view and world are set before the first draw and put back after the last,
    // here to identity, which prints as 0 0 0 1. Sub-mesh -1 gives two draws, the second starting
    // at byte 6, past the three 16-bit indices of the first.
    const std::vector<std::string> expected = {
        "SetViewMatrix(0 0 -5 1)", "SetWorldMatrixAndType(1)", "SetWorldMatrix(1 2 3 1)", "SetOddNegativeScale(0)",
        "DrawBuffers(12, 144/24, [0 0 3 0 0 3 0], 0, 00000001)", "DrawBuffers(12, 144/24, [0 6 3 0 3 3 0], 0, 00000001)",
        "SetViewMatrix(0 0 0 1)", "SetWorldMatrix(0 0 0 1)"};
    std::vector<std::string> seen;
    for (const std::string& call : recording.calls)
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Other calls are left out, which keeps the comparison to state changes and draws.
        if (call.rfind("Set", 0) == 0 || call.rfind("DrawBuffers", 0) == 0)
            seen.push_back(call);
    }
    EXPECT_EQ(expected, seen);

    recording.calls.clear();
    DrawUtil::DrawMesh(m_Channels, mesh, Vector3f(4, 5, 6), Quaternionf::identity(), 1);
    EXPECT_EQ((std::vector<std::string>{"SetWorldMatrixAndType(0)"}), recording.CallsNamed("SetWorldMatrixAndType"));
    // Only the first world matrix is the one drawn with; the restore logs another after it.
    EXPECT_EQ("SetWorldMatrix(4 5 6 1)", recording.CallsNamed("SetWorldMatrix")[0]);
    EXPECT_EQ(1u, recording.CallsNamed("SetViewMatrix").size()) << "without a camera only the restore sets the view";
}

TEST_F(DrawUtilTest, TextMeshesGoThroughTheDynamicBufferOnTheKindsThatAskForIt)
{
    Mesh& text = NewQuad();  // positions and colours, one stream in the default formats
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    const GfxDeviceRenderer kinds[] = {kGfxRendererOpenGL, kGfxRendererD3D12, kGfxRendererOpenGLCore};
    for (GfxDeviceRenderer kind : kinds)
    {
        m_Device.SetRendererKind(kind);
        m_Device.draws.clear();
        DrawUtil::DrawTextMeshRaw(m_Channels, text, mask);
        ASSERT_EQ(1u, m_Device.draws.size()) << kind;
        const StorageGfxDevice::Draw& draw = m_Device.draws[0];
        // Comparing buffer identity tells the two paths apart: a draw from the dynamic vertex
        // buffer does not read the mesh's own stream. The index and vertex checks below must hold
        // on either path.
        const bool ownBuffers = draw.streams[0].buffer == text.GetRenderingData().streams[0].buffer;
        EXPECT_EQ(kind == kGfxRendererOpenGLCore, ownBuffers) << kind;
        EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3}), DrawnIndices(draw)) << kind;
        // The last argument is a byte offset into the vertex: 4 reaches the y of the position and
        // 8 its z.
        EXPECT_EQ(1.0f, DrawnFloat(draw, 2, 4)) << kind;     // vertex 2 at (1, 1, 0)
        EXPECT_EQ(0.5f, DrawnFloat(draw, 3, 8)) << kind;     // vertex 3 at (0, 1, 0.5)
    }
}

// The mask asks for colours while the mesh holds normals, so its vertices cannot be copied as they
// are. The refusal must leave both traces: no draw and exactly one error.
TEST_F(DrawUtilTest, ATextMeshInAnotherLayoutIsRefusedOnTheDynamicBuffer)
{
    Mesh& mesh = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});  // positions and normals
    m_Device.SetRendererKind(kGfxRendererOpenGL);
    DrawUtil::DrawTextMeshRaw(m_Channels, mesh, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor));
    EXPECT_TRUE(m_Device.draws.empty());
    ASSERT_EQ(1u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[0].find("Text mesh vertices are not laid out"));
}

// Procedural draws on the recording device with the capabilities each case gives; the caps are
// put back afterwards.
class DrawProceduralTest : public DrawMeshTest
{
protected:
    void SetUp() override
    {
        DrawMeshTest::SetUp();
        // A copy is kept because the cases write straight into the object GetGraphicsCaps returns,
        // which other tests share.
        m_SavedCaps = GetGraphicsCaps();
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        DrawMeshTest::TearDown();
    }
    GraphicsCaps m_SavedCaps;
};

TEST_F(DrawProceduralTest, DrawsReachTheDeviceOnlyWithTheCapabilitiesTheyNeed)
{
    enum Call { kDirect, kIndirect };
    // Each refusal case breaks one requirement, so its error can be traced to that cause. Zero
    // vertices is not a refusal: the call still reaches the device. The offset -4 becomes
    // 4294967292 as unsigned, which is a multiple of 4, so it must be caught by something other
    // than the alignment check.
    const struct
    {
        const char* name;
        bool instancing, compute;
        Call call;
        int topology, vertices, instances;  // the buffer and the offset for indirect draws
        const char* deviceCall;             // null: nothing drawn
        const char* error;                  // null: none
    } cases[] = {
        {"one instance", false, false, kDirect, kPrimitiveTriangles, 6, 1, "DrawNullGeometry(0, 6, 1)", nullptr},
        {"instances", true, false, kDirect, kPrimitivePoints, 4, 3, "DrawNullGeometry(5, 4, 3)", nullptr},
        {"instances unsupported", false, true, kDirect, kPrimitiveTriangles, 6, 2, nullptr, "Can't do instanced Graphics.DrawProcedural"},
        {"no vertices", true, false, kDirect, kPrimitiveLines, 0, 1, "DrawNullGeometry(3, 0, 1)", nullptr},
        {"negative count", true, false, kDirect, kPrimitiveLines, -3, 1, nullptr, "Graphics.DrawProcedural with a negative count"},
        {"unknown topology", true, false, kDirect, 6, 3, 1, nullptr, "Graphics.DrawProcedural with unknown topology 6"},
        {"indirect", true, true, kIndirect, kPrimitiveLineStrip, 7, 16, "DrawNullGeometryIndirect(4, 7, 16)", nullptr},
        {"indirect without compute", true, false, kIndirect, kPrimitiveTriangles, 7, 0, nullptr, "Can't do indirect Graphics.DrawProcedural"},
        {"indirect without instancing", false, true, kIndirect, kPrimitiveTriangles, 7, 0, nullptr, "Can't do indirect Graphics.DrawProcedural"},
        {"indirect null buffer", true, true, kIndirect, kPrimitiveTriangles, 0, 0, nullptr, "Graphics.DrawProcedural with invalid buffer"},
        {"indirect unaligned", true, true, kIndirect, kPrimitiveTriangles, 7, 6, nullptr, "arguments offset 6: not a multiple of 4"},
        {"indirect negative offset", true, true, kIndirect, kPrimitiveTriangles, 7, -4, nullptr, "arguments offset 4294967292"},
        {"indirect unknown topology", true, true, kIndirect, -1, 7, 0, nullptr, "Graphics.DrawProcedural with unknown topology -1"},
    };
    for (const auto& c : cases)
    {
        GetGraphicsCaps().hasInstancing = c.instancing;
        GetGraphicsCaps().hasComputeShaders = c.compute;
        m_Recording.calls.clear();
        // Errors from earlier cases stay in the list, so only those past this count belong to the
        // current case.
        const size_t earlierErrors = Errors().size();
        if (c.call == kDirect)
            DrawUtil::DrawProcedural(GfxPrimitiveType(c.topology), c.vertices, c.instances);
        else
            DrawUtil::DrawProceduralIndirect(GfxPrimitiveType(c.topology), ComputeBufferID(c.vertices), uint32_t(c.instances));
        std::vector<std::string> drawn = m_Recording.CallsNamed("DrawNullGeometry");
        const std::vector<std::string> indirect = m_Recording.CallsNamed("DrawNullGeometryIndirect");
        // Both kinds of draw are joined into one list, so a direct call that went out as an
        // indirect one, or an extra draw, fails the same comparison.
        drawn.insert(drawn.end(), indirect.begin(), indirect.end());
        EXPECT_EQ(c.deviceCall != nullptr ? std::vector<std::string>{c.deviceCall} : std::vector<std::string>{}, drawn) << c.name;
        // A single copy supplies both iterators below, which must come from the same vector.
        const std::vector<std::string> all = Errors();
        const std::vector<std::string> errors(all.begin() + std::ptrdiff_t(earlierErrors), all.end());
        if (c.error == nullptr)
            EXPECT_TRUE(errors.empty()) << c.name;
        else
        {
            ASSERT_EQ(1u, errors.size()) << c.name;
            EXPECT_NE(std::string::npos, errors[0].find(c.error)) << c.name << ": " << errors[0];
        }
    }
}
}
