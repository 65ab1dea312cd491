// Replaying recorded procedural draws: each applied pass of the material draws through the
// draw utilities at the recorded matrix, with their errors.

#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"

#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

namespace
{
// Turns on the instancing and compute capabilities for each test and puts the old ones back
// afterwards. GetGraphicsCaps returns shared state by reference, so without the restore the
// changes would leak into later tests.
class CommandBufferProceduralReplayTest : public RenderLoopTests::RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        // A full copy, taken after the base set-up and before the two changes, so that TearDown
        // can restore the whole structure by one assignment.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasInstancing = true;
        GetGraphicsCaps().hasComputeShaders = true;
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        RenderLoopTest::TearDown();
    }
    // The device's world-matrix, buffer-less draw and per-draw property calls of one replay.
    std::vector<std::string> Replay(RenderingCommandBuffer& buffer)
    {
        // Clearing first drops calls left by the fixture or an earlier replay. The fresh context
        // keeps global properties from carrying over between replays.
        device.calls.clear();
        ShaderPassContext context;
        buffer.Execute(context);
        std::vector<std::string> seen;
        // rfind with position 0 can match only at the start, so each test is a prefix check. The
        // prefix DrawNullGeometry also lets DrawNullGeometryIndirect through.
        for (const std::string& call : device.calls)
            if (call.rfind("DrawNullGeometry", 0) == 0 || call.rfind("SetWorldMatrixAndType", 0) == 0 ||
                call.rfind("SetMaterialProperties", 0) == 0)
                seen.push_back(call);
        return seen;
    }
    GraphicsCaps m_SavedCaps;
};

TEST_F(CommandBufferProceduralReplayTest, EveryPassOrTheRecordedOneDraws)
{
    Tolva::Material& material = MaterialOf(ShaderOf("Shader \"Tests/TwoPasses\" { SubShader { Pass { PROGRAMS } Pass { PROGRAMS } } }"));
    // Pass -1 applies both passes and pass 1 only the second. The matrix is set once per recorded
    // command, not per pass: with -1, the first command gives one SetWorldMatrixAndType and two
    // draws. The numbers in the draw calls are the recorded primitive type and the arguments after
    // it, such as 12 and 3.
    const struct
    {
        int pass;
        std::vector<std::string> expected;
    } cases[] = {
        {-1, {"SetWorldMatrixAndType(1)", "DrawNullGeometry(5, 12, 3)", "DrawNullGeometry(5, 12, 3)", "SetWorldMatrixAndType(1)",
              "DrawNullGeometryIndirect(3, 7, 16)", "DrawNullGeometryIndirect(3, 7, 16)"}},
        {1, {"SetWorldMatrixAndType(1)", "DrawNullGeometry(5, 12, 3)", "SetWorldMatrixAndType(1)", "DrawNullGeometryIndirect(3, 7, 16)"}},
    };
    for (const auto& c : cases)
    {
        RenderingCommandBuffer buffer;
        buffer.DrawProcedural(Matrix4x4f::identity, material.GetInstanceID(), c.pass, kPrimitivePoints, 12, 3, nullptr);
        buffer.DrawProceduralIndirect(Matrix4x4f::identity, material.GetInstanceID(), c.pass, kPrimitiveLines, 7, 16, nullptr);
        EXPECT_EQ(c.expected, Replay(buffer)) << c.pass;
    }
    EXPECT_EQ(std::vector<std::string>{}, Errors());
}

// The values recorded with a draw lay over each pass it applies, just before its draw; a draw
// recorded without values lays none, and values changed after recording are not seen.
TEST_F(CommandBufferProceduralReplayTest, RecordedPropertiesLayOverEachPass)
{
    // Two passes let pass -1 show the values being laid twice, once before each draw.
    Tolva::Material& material = MaterialOf(ShaderOf("Shader \"Tests/TwoPasses\" { SubShader { Pass { PROGRAMS } Pass { PROGRAMS } } }"));
    ShaderPropertySheet sheet(kMemTempAlloc);
    sheet.SetFloat(301, 0.5f);
    sheet.SetVector(302, Vector4f(1, 2, 3, 4), false);
    RenderingCommandBuffer buffer;
    buffer.DrawProcedural(Matrix4x4f::identity, material.GetInstanceID(), -1, kPrimitiveTriangles, 6, 1, &sheet);
    buffer.DrawProceduralIndirect(Matrix4x4f::identity, material.GetInstanceID(), 1, kPrimitiveTriangles, 7, 16, &sheet);
    buffer.DrawProcedural(Matrix4x4f::identity, material.GetInstanceID(), 0, kPrimitiveTriangles, 3, 1, nullptr);
    // Changed after recording but before the replay. The expected text still has f301=0.5, so the
    // commands must hold their own copy of the sheet.
    sheet.SetFloat(301, 9.0f);
    // The first command lays this twice for its two passes and the second once for pass 1. The
    // third was recorded with a null sheet and goes straight from the matrix to its draw.
    const std::string laid = "SetMaterialProperties(f301=0.5, v302=1 2 3 4)";
    const std::vector<std::string> expected = {"SetWorldMatrixAndType(1)", laid, "DrawNullGeometry(0, 6, 1)", laid, "DrawNullGeometry(0, 6, 1)",
                                               "SetWorldMatrixAndType(1)", laid, "DrawNullGeometryIndirect(0, 7, 16)",
                                               "SetWorldMatrixAndType(1)", "DrawNullGeometry(0, 3, 1)"};
    EXPECT_EQ(expected, Replay(buffer));
    EXPECT_EQ(std::vector<std::string>{}, Errors());
}

// Covers three ways to draw nothing. An invalid pass is reported before the matrix is set; a null
// argument buffer is reported only after the matrix is set and the pass applied; material ID 0 is
// skipped without a message.
TEST_F(CommandBufferProceduralReplayTest, BadPassesAndBuffersDrawNothing)
{
    Tolva::Material& material = MaterialOf(ShaderOf("Shader \"Tests/OnePass\" { SubShader { Pass { PROGRAMS } } }"));
    // Pass numbers no other run uses: the pass report is once per process and text.
    static int runs = 0;
    // One number serves both bad-pass commands, because the command's name at the end makes their
    // texts differ and each is still reported.
    const int pass = 2000 + runs++;
    RenderingCommandBuffer buffer;
    buffer.DrawProcedural(Matrix4x4f::identity, material.GetInstanceID(), pass, kPrimitiveTriangles, 3, 1, nullptr);
    buffer.DrawProceduralIndirect(Matrix4x4f::identity, material.GetInstanceID(), pass, kPrimitiveTriangles, 7, 0, nullptr);
    buffer.DrawProceduralIndirect(Matrix4x4f::identity, material.GetInstanceID(), 0, kPrimitiveTriangles, 0, 0, nullptr);
    buffer.DrawProcedural(Matrix4x4f::identity, 0, 0, kPrimitiveTriangles, 3, 1, nullptr);
    EXPECT_EQ((std::vector<std::string>{"SetWorldMatrixAndType(1)"}), Replay(buffer)) << "only the valid pass with the null buffer applies";
    EXPECT_EQ((std::vector<std::string>{"RenderingCommandBuffer: invalid pass index " + std::to_string(pass) + " in DrawProcedural",
                                        "RenderingCommandBuffer: invalid pass index " + std::to_string(pass) + " in DrawProceduralIndirect",
                                        "Graphics.DrawProcedural with invalid buffer"}),
              Errors());
}
}
