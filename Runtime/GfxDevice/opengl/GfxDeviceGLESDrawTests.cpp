// The unified GL device's draw path on Mesa: buffer ranges drawn through a GLSL program whose
// per-object matrix the device writes, with base vertices and the frame's statistics.

#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"

#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/opengl/BufferGLES.h"
#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/DeviceTargetGLESTest.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/GoldenImage.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/TintValues.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Math/Quaternion.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Red where the unit square in x and y, placed by the world matrix, lands.
const char* const kProgramText =
    "#version 330\n"
    "#ifdef VERTEX\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "in vec4 in_POSITION0;\n"
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out vec4 color;\n"
    "void main() { color = vec4(1.0, 0.0, 0.0, 1.0); }\n"
    "#endif\n";

// Draws unit squares over a blue target. In clip space a quarter of the target is one unit wide
// and high, so a square moved to (-1, -1), (0, -1), (-1, 0) or (0, 0) fills exactly one quarter,
// and the tests read back which quarters turned red.
class GfxDeviceGLESDrawTest : public DeviceTargetGLESTest
{
protected:
    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        // When the device or the program cannot be made, SetUp stops here with the buffers still
        // null. TearDown runs all the same and therefore checks m_Device before releasing them.
        ASSERT_NO_FATAL_FAILURE(SetUpDevice(kProgramText));

        // Two unit squares in one buffer: the second four vertices repeat the first.
        const float square[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        // Eight vertices of three floats, 96 bytes. Base vertex 4 reaches the second copy, so a
        // draw with it looks the same as one with 0 if the offset is applied correctly.
        std::vector<float> vertices(square, square + 12);
        vertices.insert(vertices.end(), square, square + 12);
        m_Vertices = m_Device->CreateVertexBuffer();
        m_Device->UpdateBuffer(m_Vertices, kGfxBufferModeImmutable, 0, int(vertices.size() * sizeof(float)), vertices.data(), 0);
        // Clockwise, as the engine's front faces are.
        const uint16_t indices[] = {0, 2, 1, 0, 3, 2};
        // Two triangles over the four corners, (0, 2, 1) and (0, 3, 2). The base vertex is added
        // to these indices.
        m_Indices = m_Device->CreateIndexBuffer();
        m_Device->UpdateBuffer(m_Indices, kGfxBufferModeImmutable, 0, sizeof(indices), indices, 0);
        VertexChannelsLayout layout = {};
        layout.channels[0] = {0, 0, 0, 3};      // positions: stream 0, three floats
        m_Declaration = m_Device->GetVertexDeclaration(layout);

        const float blue[4] = {0, 0, 1, 1};
        // Blue has no red in it, so a quarter no draw reached cannot be taken for a drawn one.
        m_Device->Clear(kGfxClearColor, blue, 1.0f, 0);
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            // The buffers belong to the device and must be released before the base class takes it
            // down.
            m_Device->DeleteBuffer(m_Vertices);
            m_Device->DeleteBuffer(m_Indices);
        }
        DeviceTargetGLESTest::TearDown();
    }
    // Places the square's lower left corner at (x, y) in clip space. The matrix is only recorded
    // here; the program receives it when DrawBuffers runs BeforeDrawCall.
    void DrawSquareAt(float x, float y, uint32_t baseVertex)
    {
        Matrix4x4f world;
        world.SetTranslate(Vector3f(x, y, 0));
        m_Device->SetWorldMatrix(world);
        const VertexStreamSource stream = {m_Vertices, 3 * sizeof(float)};
        // The topology is left at the default, which draws the six indices as two triangles.
        DrawBuffersRange range;
        range.indexCount = 6;
        range.baseVertex = baseVertex;
        range.vertexCount = 4;
        m_Device->DrawBuffers(m_Indices, &stream, 1, &range, 1, m_Declaration, *m_Output.GetChannelAssigns());
    }
    // Red or not at the centre of each quarter: bottom left, bottom right, top left, top right.
    std::vector<bool> RedQuarters()
    {
        // Rows run from the bottom up, as GL reads them, so the smaller y gives the bottom
        // quarters first.
        const std::vector<uint8_t> pixels = ReadTarget();
        std::vector<bool> red;
        for (int y : {kTargetSize / 4, 3 * kTargetSize / 4})
        {
            for (int x : {kTargetSize / 4, 3 * kTargetSize / 4})
            {
                const uint8_t* p = &pixels[(y * kTargetSize + x) * 4];
                // Needs the exact colour, so a blend or a partly covered pixel does not count as
                // red.
                red.push_back(p[0] == 255 && p[1] == 0 && p[2] == 0);
            }
        }
        return red;
    }

    GfxBuffer* m_Vertices = nullptr;
    GfxBuffer* m_Indices = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
};
}

TEST_F(GfxDeviceGLESDrawTest, EachDrawTakesTheWorldMatrixSetBeforeIt)
{
    UseProgram();
    DrawSquareAt(-1, -1, 0);
    // Only the world matrix changes: the program's matrix must follow it.
    DrawSquareAt(0, 0, 4);
    // Bottom left from the first draw and top right from the second. With the first matrix kept,
    // the second square would land on the first and leave the top right blue.
    EXPECT_EQ(RedQuarters(), (std::vector<bool>{true, false, false, true}));
}

TEST_F(GfxDeviceGLESDrawTest, AProgramMadeCurrentAgainGetsTheMatricesSetMeanwhile)
{
    UseProgram();
    DrawSquareAt(-1, -1, 0);
    // Another program (none) in between, the world matrix moved, then the program again.
    GpuProgram* none[GfxDevice::kShaderStageCount] = {};
    const GpuProgramParameters* noParams[GfxDevice::kShaderStageCount] = {};
    const uint8_t* noBuffers[GfxDevice::kShaderStageCount] = {};
    // With no program active, the draw preparation below clears the dirty bits without writing a
    // matrix anywhere.
    m_Device->SetShaders(none, noParams, noBuffers);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(0, -1, 0));
    m_Device->SetWorldMatrix(world);
    m_Device->BeforeDrawCall();
    // SetShaders must mark all the matrices dirty here. The world matrix changed while no program
    // was active and its own dirty bit is already gone, so otherwise the square would be drawn
    // bottom left again.
    UseProgram();
    DrawSquareAt(0, -1, 0);
    EXPECT_EQ(RedQuarters(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(GfxDeviceGLESDrawTest, RangesCountIntoTheFrameStatistics)
{
    UseProgram();
    // Starts counting from zero, so the numbers below come from the two DrawBuffers calls of this
    // test alone.
    m_Device->GetFrameStats().BeginFrameStats();
    Matrix4x4f world;
    world.SetTranslate(Vector3f(-1, 0, 0));
    m_Device->SetWorldMatrix(world);
    const VertexStreamSource stream = {m_Vertices, 3 * sizeof(float)};
    DrawBuffersRange ranges[2];
    for (DrawBuffersRange& range : ranges)
    {
        range.indexCount = 6;
        range.vertexCount = 4;
    }
    // The second range reads the first four indices as a strip, which is 4 - 2 = 2 triangles, the
    // same number as the six indices of the first range.
    ranges[1].topology = kPrimitiveTriangleStrip;
    ranges[1].indexCount = 4;
    m_Device->DrawBuffers(m_Indices, &stream, 1, ranges, 2, m_Declaration, *m_Output.GetChannelAssigns());
    // Without an index buffer the vertices are drawn as they are: a strip of the four corners.
    m_Device->DrawBuffers(nullptr, &stream, 1, ranges + 1, 1, m_Declaration, *m_Output.GetChannelAssigns());
    const GfxDeviceStats& stats = m_Device->GetFrameStats();
    // Two ranges and then one make 3 draw calls in 2 batches. Each range holds 2 triangles and 4
    // vertices, so the totals are 6 and 12.
    EXPECT_EQ(stats.drawCalls, 3);
    EXPECT_EQ(stats.batches, 2);
    EXPECT_EQ(stats.primitives, 2 + 2 + 2);
    EXPECT_EQ(stats.vertices, 12);
    EXPECT_EQ(RedQuarters(), (std::vector<bool>{false, false, true, false}));
}

namespace
{
// The unit square placed by the world matrix, in the colour of _Tint.
const char* const kTintProgramText =
    "#version 330\n"
    "#ifdef VERTEX\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "in vec4 in_POSITION0;\n"
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform vec4 _Tint;\n"
    "out vec4 color;\n"
    "void main() { color = _Tint; }\n"
    "#endif\n";
}

// A renderer's values override the pass's for the draws after them: values without the tint put
// the pass's green back, and an applied pass starts clean.
TEST_F(GfxDeviceGLESDrawTest, PerRendererValuesLastUntilTheNextValuesOrPass)
{
    // The program's parameters are recorded under name indices, so _Tint needs a resolver while
    // the program is created. It is removed right afterwards, before an assertion can end the
    // test.
    SetGpuProgramNameResolver(tint::ResolveTintName);
    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program(m_Device->CreateGpuProgram(
        kShaderGpuProgramGLCore32, reinterpret_cast<const uint8_t*>(kTintProgramText), std::strlen(kTintProgramText), output));
    SetGpuProgramNameResolver(nullptr);
    ASSERT_TRUE(program != nullptr && program->IsSupported());
    const GpuProgramParameters* params = output.GetParams();
    ASSERT_EQ(1u, params->GetValueParams().size());
    ASSERT_EQ(tint::kTintName, params->GetValueParams()[0].m_Name);
    const float green[4] = {0, 1, 0, 1}, red[4] = {1, 0, 0, 1};
    // Places the pass's green at the index the program's parameters give for the tint.
    const std::vector<uint8_t> pass = tint::PassBuffer(params->GetValueParams()[0].m_Index, green);
    const tint::TintValues redTint(red);

    tint::ApplyPass(*m_Device, 1, program.get(), params, pass);
    m_Device->SetMaterialPropertyValues(redTint.view);
    DrawSquareAt(-1, -1, 0);
    // Empty values do not mean "keep the last ones": the pass's green must return, so the bottom
    // right is not red.
    m_Device->SetMaterialPropertyValues(GfxPropertyValues());
    DrawSquareAt(0, -1, 0);
    m_Device->SetMaterialPropertyValues(redTint.view);
    DrawSquareAt(-1, 0, 0);
    // The red override is still in force here, and applying the same pass again must drop it.
    tint::ApplyPass(*m_Device, 1, program.get(), params, pass);
    DrawSquareAt(0, 0, 0);
    EXPECT_EQ(RedQuarters(), (std::vector<bool>{true, false, true, false}));
    // A quarter that is not red could also be the blue clear or a draw that never happened.
    // Reading the pixel in the top right tells the pass's green from both.
    std::vector<uint8_t> pixel(4);
    const GLImageView view = {4, 1, 1, 4, pixel.data()};
    ASSERT_TRUE(m_Device->ReadbackPixels(view, 3 * kTargetSize / 4, 3 * kTargetSize / 4, 1, 1, 0, 0));
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), pixel) << "the pass's green after the pass";
}

namespace
{
// Red squares filling the bottom quarters, one an instance, from the vertex and instance IDs
// (clockwise, as the engine's front faces are). A
// position attribute would move them: a buffer-less draw must not read one.
const char* const kProceduralProgramText =
    "#version 330\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0;\n"
    "const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(1.0, 0.0), vec2(0.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 1.0));\n"
    "void main()\n"
    "{\n"
    "    vec2 corner = vec2(-1.0 + float(gl_InstanceID), -1.0) + kCorners[gl_VertexID % 6];\n"
    "    gl_Position = vec4(corner + in_POSITION0.xy, 0.0, 1.0);\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out vec4 color;\n"
    "void main() { color = vec4(1.0, 0.0, 0.0, 1.0); }\n"
    "#endif\n";
}

// Six vertices in two instances must fill both bottom quarters: instance 0 starts at x = -1 and
// instance 1 at x = 0. With its array off, the position attribute reads GL's default of (0, 0, 0,
// 1), whose x and y add nothing to the corners.
TEST_F(GfxDeviceGLESDrawTest, BufferlessDrawsReadNoVertexStreamAndCountIntoTheFrameStatistics)
{
    UseProgram();
    DrawSquareAt(0, 0, 0);  // leaves the position attribute pointing at the squares' buffer
    const float blue[4] = {0, 0, 1, 1};
    m_Device->Clear(kGfxClearColor, blue, 1.0f, 0);

    CreateGpuProgramOutput output;
    const uint8_t* code = reinterpret_cast<const uint8_t*>(kProceduralProgramText);
    std::unique_ptr<GpuProgram> program(m_Device->CreateGpuProgram(kShaderGpuProgramGLCore32, code, std::strlen(kProceduralProgramText), output));
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    GpuProgram* programs[GfxDevice::kShaderStageCount] = {};
    const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {};
    const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
    // The pass's parameter buffer with nothing in it: no values, a count of zero textures and no
    // buffers.
    static const int32_t kNoValues[] = {-1, 0, -1};
    programs[1] = program.get();
    params[1] = output.GetParams();
    buffers[1] = reinterpret_cast<const uint8_t*>(kNoValues);
    m_Device->SetShaders(programs, params, buffers);

    m_Device->GetFrameStats().BeginFrameStats();
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 6, 2);
    // This call and the next must return before they count anything, so that the statistics below
    // show the first draw alone.
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 0, 2);   // nothing to draw
    m_Device->DrawNullGeometryIndirect(kPrimitiveTriangles, ComputeBufferID(12345), 0);  // no such buffer
    const GfxDeviceStats& stats = m_Device->GetFrameStats();
    EXPECT_EQ(stats.drawCalls, 1);
    EXPECT_EQ(stats.batches, 1);
    // Two triangles an instance make 4 primitives, and 6 vertices an instance make 12.
    EXPECT_EQ(stats.primitives, 4);
    EXPECT_EQ(stats.vertices, 12);
    EXPECT_EQ(RedQuarters(), (std::vector<bool>{true, true, false, false}));
    programs[1] = nullptr;  // the program goes before the device
    m_Device->SetShaders(programs, params, buffers);
}

// The device remembers the active program between draws, so destroying that program has to clear
// the memory, while destroying another one must leave it alone.
TEST_F(GfxDeviceGLESDrawTest, ADestroyedProgramStopsBeingTheOneDrawnWith)
{
    CreateGpuProgramOutput output;
    GpuProgram* other = m_Device->CreateGpuProgram(kShaderGpuProgramGLCore32, reinterpret_cast<const uint8_t*>(kTintProgramText),
                                                   std::strlen(kTintProgramText), output);
    ASSERT_NE(other, nullptr);
    UseProgram();
    DrawSquareAt(-1, -1, 0);
    // Another program goes: the active one still draws.
    m_Device->DestroyGpuProgram(other);
    DrawSquareAt(0, -1, 0);
    // The active program goes: later draws must not reach it (nor its GL program).
    m_Device->DestroyGpuProgram(m_Program);
    // The fixture's pointer is cleared too, so nothing uses the destroyed program through it.
    m_Program = nullptr;
    // Neither this draw nor the buffer-less one after it may leave a mark: both top quarters stay
    // blue, and the bottom two keep what was drawn before.
    DrawSquareAt(-1, 0, 0);
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 6, 1);
    EXPECT_EQ(RedQuarters(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(GfxDeviceGLESDrawTest, ProgramsAndTexturesTakeTheNamesTheyAreGiven)
{
    ASSERT_TRUE(GetGraphicsCapsGLES().hasDebugLabel);
    ApiGLES& api = m_Device->GetApi();
    const auto labelOf = [&api](int kind, GLuint name) {
        // Asks GL itself for the label, so the test sees what reached the driver and not a name
        // the device stored. The returned length leaves out the terminating zero.
        char text[64] = {};
        GLsizei length = 0;
        api.GetObjectLabel(kind, name, sizeof(text), &length, text);
        return std::string(text, static_cast<size_t>(length));
    };
    m_Device->SetGpuProgramName(m_Program, "Hidden/Red Pass");
    EXPECT_EQ(labelOf(kGLLabelProgram, static_cast<GlslGpuProgramGLES*>(m_Program)->GetProgram()), "Hidden/Red Pass");

    const TextureID texture = m_Device->CreateTextureID();
    const uint8_t texels[16] = {};
    // The texture gets its storage before its name, because a label needs an existing GL object.
    m_Device->UploadTexture2D(texture, kTexDim2D, texels, sizeof(texels), 2, 2, 4, 1, 0, 0, 0);
    m_Device->SetTextureName(texture, "Checker");
    EXPECT_EQ(labelOf(kGLLabelTexture, static_cast<GLuint>(m_Device->GetNativeTexturePointer(texture))), "Checker");
    m_Device->DeleteTexture(texture);
    // Nothing to name: no program, no name.
    m_Device->SetGpuProgramName(nullptr, "None");
    // A null name is ignored and does not clear the label, which the check below confirms.
    m_Device->SetGpuProgramName(m_Program, nullptr);
    EXPECT_EQ(labelOf(kGLLabelProgram, static_cast<GlslGpuProgramGLES*>(m_Program)->GetProgram()), "Hidden/Red Pass");
}

TEST_F(GfxDeviceGLESDrawTest, APluginDrawsIntoTheTargetsLastAskedFor)
{
    RenderSurfaceHandle other =
        m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), kTargetSize, kTargetSize, 1, 1, kTexDim2D, 0, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = other;
    // No draw follows, so nothing but the call before plug-in rendering can put this target in
    // place for the plug-in's own GL.
    m_Device->SetRenderTargets(setup);
    // The plug-in clears with GL of its own, between the device's calls around plug-in rendering.
    m_Device->BeforePluginRender();
    GLEntryTable& gl = m_Device->GetApi().gl;
    // Straight GL calls that the device does not see. They hit whatever framebuffer is bound, so
    // green in the first target would mean the binding was left behind.
    gl.glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    m_Device->AfterPluginRender();

    std::vector<uint8_t> pixel(4);
    const GLImageView view = {4, 1, 1, 4, pixel.data()};
    ASSERT_TRUE(m_Device->ReadbackPixels(view, kTargetSize / 2, kTargetSize / 2, 1, 1, 0, 0));
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), pixel);
    GfxRenderTargetSetup first;
    first.color[0] = m_Color;
    // Going back to the first target must show the blue from SetUp, which proves that the clear
    // went to the second one alone.
    m_Device->SetRenderTargets(first);
    ASSERT_TRUE(m_Device->ReadbackPixels(view, kTargetSize / 2, kTargetSize / 2, 1, 1, 0, 0));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), pixel) << "the first target keeps its clear";
    m_Device->DestroyRenderSurface(other);
}

// The device's dynamic geometry: chunks share one streamed buffer where the context maps ranges
// for streaming, else each takes a buffer of its own; either way every chunk draws.
TEST_F(GfxDeviceGLESDrawTest, DynamicChunksStreamThroughOneBufferWhereTheContextMapsRanges)
{
    ASSERT_TRUE(GetGraphicsCapsGLES().hasMapBufferRangeForStreaming);
    UseProgram();
    for (bool streaming : {true, false})
    {
        GetGraphicsCapsGLES().hasMapBufferRangeForStreaming = streaming;
        // Drops the dynamic geometry made under the previous setting, so that the next
        // GetDynamicVBO works with the changed cap.
        m_Device->DeleteDynamicVBO();
        DynamicVBO& vbo = m_Device->GetDynamicVBO();
        const float blue[4] = {0, 0, 1, 1};
        m_Device->Clear(kGfxClearColor, blue, 1.0f, 0);
        DynamicVBOChunkHandle chunks[2];
        const float corners[2][2] = {{-1, -1}, {0, 0}};
        // Both chunks are filled and released before either is drawn, so the second must not
        // overwrite the first where they share a buffer.
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(vbo.GetChunk(3 * sizeof(float), 4, 6, kPrimitiveTriangles, chunks[i]));
            const float x = corners[i][0], y = corners[i][1];
            // The corner is written into the vertices themselves and the world matrix stays
            // identity, so each chunk's place depends on its own data and offset.
            const float square[12] = {x, y, 0, x + 1, y, 0, x + 1, y + 1, 0, x, y + 1, 0};
            std::memcpy(chunks[i].vertexData, square, sizeof(square));
            const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
            std::memcpy(chunks[i].indexData, indices, sizeof(indices));
            // The counts actually written, here all 4 vertices and 6 indices that were asked for.
            // The chunk is released before it is drawn.
            vbo.ReleaseChunk(chunks[i], 4, 6);
        }
        m_Device->SetWorldMatrix(Matrix4x4f::identity);
        for (const DynamicVBOChunkHandle& chunk : chunks)
            vbo.DrawChunk(chunk, *m_Output.GetChannelAssigns(), 1, m_Declaration);
        const DynamicVBOChunk* first = vbo.FindChunk(chunks[0]);
        const DynamicVBOChunk* second = vbo.FindChunk(chunks[1]);
        ASSERT_TRUE(first != nullptr && second != nullptr);
        // Sharing shows in two ways: the same vertex buffer, and a second chunk that starts past
        // the first. With a buffer for each chunk the names differ and the second starts at byte
        // 0.
        EXPECT_EQ(first->vertexBuffer == second->vertexBuffer, streaming);
        EXPECT_EQ(second->vertexByteOffset > 0, streaming);
        EXPECT_EQ(RedQuarters(), (std::vector<bool>{true, false, false, true})) << streaming;
    }
}

// After a lost context the device's dynamic geometry is taken anew and draws again.
TEST_F(GfxDeviceGLESDrawTest, DynamicChunksDrawAgainAfterALostContext)
{
    // Round 0 draws in the first context and then declares its objects gone; round 1 must draw the
    // same square with everything taken anew.
    for (int round = 0; round < 2; ++round)
    {
        UseProgram();
        m_Device->SetWorldMatrix(Matrix4x4f::identity);
        const float blue[4] = {0, 0, 1, 1};
        m_Device->Clear(kGfxClearColor, blue, 1.0f, 0);
        DynamicVBO& vbo = m_Device->GetDynamicVBO();
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(vbo.GetChunk(3 * sizeof(float), 4, 6, kPrimitiveTriangles, chunk));
        const float square[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        std::memcpy(chunk.vertexData, square, sizeof(square));
        const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
        std::memcpy(chunk.indexData, indices, sizeof(indices));
        vbo.ReleaseChunk(chunk, 4, 6);
        vbo.DrawChunk(chunk, *m_Output.GetChannelAssigns(), 1, m_Declaration);
        EXPECT_EQ(RedQuarters(), (std::vector<bool>{false, false, false, true})) << round;
        // The context's objects count as gone; the target is made again in the new one.
        m_Device->SetRenderTargets(GfxRenderTargetSetup());
        m_Device->OnContextRecreated();
        m_Device->DestroyRenderSurface(m_Color);
        // The new surface takes the old one's place in the fixture, so the next round clears,
        // draws and reads the new target.
        m_Color = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), kTargetSize, kTargetSize, 1, 1, kTexDim2D, 0, 0);
        GfxRenderTargetSetup target;
        target.color[0] = m_Color;
        m_Device->SetRenderTargets(target);
    }
}

TEST_F(GfxDeviceGLESDrawTest, TheHDRDefaultIsHalfFloatWhereTheContextRendersIntoIt)
{
    EXPECT_EQ(m_Device->GetDefaultRTFormat(), 0);
    ASSERT_TRUE(GetGraphicsCaps().supportsRenderTextureFormat[2]);
    EXPECT_EQ(m_Device->GetDefaultHDRRTFormat(), 2);
    // The cap is taken away after the device was made, so the answer has to follow the current
    // caps. Without support for format 2 the HDR default falls back to 0, the ordinary default.
    GetGraphicsCaps().supportsRenderTextureFormat[2] = false;
    EXPECT_EQ(m_Device->GetDefaultHDRRTFormat(), 0);
}

namespace
{
// The unit square placed by the world matrix, showing _MainTex at the square's own coordinates.
const char* const kTexturedProgramText =
    "#version 330\n"
    "#ifdef VERTEX\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "in vec4 in_POSITION0;\n"
    "out vec2 uv;\n"
    "void main() { uv = in_POSITION0.xy; gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in vec2 uv;\n"
    "uniform sampler2D _MainTex;\n"
    "out vec4 color;\n"
    "void main() { color = texture(_MainTex, uv); }\n"
    "#endif\n";
}

// A quad through a program made from sub-program text shows an uploaded texture texel for texel:
// the image the legacy device draws for the same scene.
TEST_F(GfxDeviceGLESDrawTest, ATexturedQuadThroughASubProgramShowsTheUploadedTexels)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(kTargetSize) * kTargetSize * 4);
    for (int y = 0; y < kTargetSize; ++y)
    {
        for (int x = 0; x < kTargetSize; ++x)
        {
            // Red rises with x and green with y, blue is a checker of 8 x 8 blocks, and alpha
            // falls with x. Texel (3, 2) is 12, 8, 0, 252 and texel (8, 0) has blue 255, so a
            // shifted, flipped or swapped image does not compare equal.
            const uint8_t texel[4] = {uint8_t(x * 4), uint8_t(y * 4), uint8_t(((x / 8 + y / 8) & 1) * 255), uint8_t(255 - x)};
            std::memcpy(&rgba[(y * kTargetSize + x) * 4], texel, 4);
        }
    }
    // Programs find textures through the process-wide map, as the player makes it.
    const bool ownMap = TextureIdMap::GetBucketCount() == 0;
    if (ownMap)
        TextureIdMap::Initialize();
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, rgba.data(), static_cast<int>(rgba.size()), kTargetSize, kTargetSize, 4, 1, 0, 0, 0);
    m_Device->SetTextureParams(texture, kTexDim2D, 0, 1, 1, 0.0f, false, 0, 2);

    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program(m_Device->CreateGpuProgram(
        kShaderGpuProgramGLCore32, reinterpret_cast<const uint8_t*>(kTexturedProgramText), std::strlen(kTexturedProgramText), output));
    ASSERT_TRUE(program != nullptr && program->IsSupported());
    ASSERT_EQ(output.GetParams()->GetTextureParams().size(), 1u);
    // No values; one texture on unit 0 (no sampler of its own); no buffers.
    const int32_t values[] = {-1, 1, 0, -1, static_cast<int32_t>(texture), -1};
    GpuProgram* programs[GfxDevice::kShaderStageCount] = {};
    const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {};
    const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
    programs[1] = program.get();
    params[1] = output.GetParams();
    buffers[1] = reinterpret_cast<const uint8_t*>(values);
    // From here the device holds pointers to the program and its parameters, which is why the test
    // clears the slot at the end.
    m_Device->SetShaders(programs, params, buffers);

    Matrix4x4f world;
    // Scaled by 2 and moved by -1, the unit square covers the whole target. The texture
    // coordinates come from the unscaled positions, so pixel x samples at (x + 0.5) / kTargetSize,
    // the centre of texel x, and the comparison can be exact.
    world.SetTRS(Vector3f(-1, -1, 0), Quaternionf::identity(), Vector3f(2, 2, 1));
    m_Device->SetWorldMatrix(world);
    const VertexStreamSource stream = {m_Vertices, 3 * sizeof(float)};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    m_Device->DrawBuffers(m_Indices, &stream, 1, &range, 1, m_Declaration, *output.GetChannelAssigns());

    std::vector<uint8_t> pixels(rgba.size());
    const GLImageView view = {4, kTargetSize, kTargetSize, kTargetSize * 4, pixels.data()};
    ASSERT_TRUE(m_Device->ReadbackPixels(view, 0, 0, kTargetSize, kTargetSize, 0, 0));
    // Compared with the upload first and with the stored image second: the first check finds a
    // wrong texel even if the stored image held the same mistake.
    EXPECT_EQ(pixels, rgba);
    EXPECT_TRUE(golden::MatchesGolden("UploadedTexture", pixels.data(), kTargetSize, kTargetSize));
    programs[1] = nullptr;  // the program goes before the device
    m_Device->SetShaders(programs, params, buffers);
    m_Device->DeleteTexture(texture);
    if (ownMap)
        TextureIdMap::Uninitialize();
}

// Two sub-programs whose texts differ only in their sampler's name (two faces of a sky) share one
// GL program, and each draw still samples its own texture where its own world matrix puts it.
TEST_F(GfxDeviceGLESDrawTest, SubProgramsDifferingOnlyInSamplerNamesShareAProgramAndDrawTheirOwnTextures)
{
    const bool ownMap = TextureIdMap::GetBucketCount() == 0;
    if (ownMap)
        TextureIdMap::Initialize();
    // Holds what one face needs until it has been drawn. The output stays with its program because
    // the parameters and channel assigns used for the draw belong to it.
    struct Face
    {
        const char* sampler;
        uint8_t texel[4];
        float x;
        TextureID texture;
        CreateGpuProgramOutput output;
        std::unique_ptr<GpuProgram> program;
    };
    Face faces[2] = {{"_FrontTex", {255, 0, 0, 255}, -1.0f, {}, {}, nullptr}, {"_BackTex", {0, 255, 0, 255}, 0.0f, {}, {}, nullptr}};
    for (Face& face : faces)
    {
        const std::vector<uint8_t> texels = {face.texel[0], face.texel[1], face.texel[2], face.texel[3]};
        face.texture = m_Device->CreateTextureID();
        // A single texel, so the face has one flat colour wherever it is sampled.
        m_Device->UploadTexture2D(face.texture, kTexDim2D, texels.data(), 4, 1, 1, 4, 1, 0, 0, 0);
        std::string text = kTexturedProgramText;
        // Replaces the name in the declaration and in the sampling call. The search goes on from
        // the replaced spot, and the loop ends because neither new name contains the old one,
        // which is 8 characters long.
        for (size_t at = text.find("_MainTex"); at != std::string::npos; at = text.find("_MainTex", at))
            text.replace(at, 8, face.sampler);
        face.program.reset(m_Device->CreateGpuProgram(kShaderGpuProgramGLCore32, reinterpret_cast<const uint8_t*>(text.c_str()),
                                                      text.size(), face.output));
        ASSERT_TRUE(face.program != nullptr && face.program->IsSupported()) << face.sampler;
        ASSERT_EQ(face.output.GetParams()->GetTextureParams().size(), 1u);
    }
    // The same GL program behind two program objects. This is the case in which SetShaders does
    // not mark the matrices dirty when it changes from one to the other.
    EXPECT_EQ(static_cast<GlslGpuProgramGLES*>(faces[1].program.get())->GetProgram(),
              static_cast<GlslGpuProgramGLES*>(faces[0].program.get())->GetProgram());

    GpuProgram* programs[GfxDevice::kShaderStageCount] = {};
    const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {};
    const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
    for (Face& face : faces)
    {
        const GpuProgramParameters::TextureParameter& sampler = face.output.GetParams()->GetTextureParams()[0];
        // The texture goes to the unit this face's own parameters name, followed by no sampler of
        // its own and the texture's ID.
        const int32_t values[] = {-1, 1, sampler.m_Index, -1, static_cast<int32_t>(face.texture), -1};
        programs[1] = face.program.get();
        params[1] = face.output.GetParams();
        buffers[1] = reinterpret_cast<const uint8_t*>(values);
        m_Device->SetShaders(programs, params, buffers);
        // The left or the right half of the target.
        Matrix4x4f world;
        world.SetTRS(Vector3f(face.x, -1, 0), Quaternionf::identity(), Vector3f(1, 2, 1));
        // As the GL program stays the same, the dirty bit set here is what gets the second face
        // its matrix. Without it, both faces would be drawn in the left half.
        m_Device->SetWorldMatrix(world);
        const VertexStreamSource stream = {m_Vertices, 3 * sizeof(float)};
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        m_Device->DrawBuffers(m_Indices, &stream, 1, &range, 1, m_Declaration, *face.output.GetChannelAssigns());
    }

    std::vector<uint8_t> pixels(static_cast<size_t>(kTargetSize) * kTargetSize * 4);
    const GLImageView view = {4, kTargetSize, kTargetSize, kTargetSize * 4, pixels.data()};
    ASSERT_TRUE(m_Device->ReadbackPixels(view, 0, 0, kTargetSize, kTargetSize, 0, 0));
    // Every ninth pixel in both directions is enough for flat colours. Columns below half the
    // width must show the first face, and the rest the second.
    for (int y = 0; y < kTargetSize; y += 9)
    {
        for (int x = 0; x < kTargetSize; x += 9)
        {
            const uint8_t* expected = faces[x < kTargetSize / 2 ? 0 : 1].texel;
            EXPECT_EQ(std::vector<uint8_t>(&pixels[(y * kTargetSize + x) * 4], &pixels[(y * kTargetSize + x) * 4] + 4),
                      std::vector<uint8_t>(expected, expected + 4)) << x << ", " << y;
        }
    }
    programs[1] = nullptr;  // the programs go before the device
    m_Device->SetShaders(programs, params, buffers);
    for (Face& face : faces)
    {
        // The programs are released once the device no longer uses them, and the textures while
        // the ID map still exists.
        face.program.reset();
        m_Device->DeleteTexture(face.texture);
    }
    if (ownMap)
        TextureIdMap::Uninitialize();
}

TEST_F(GfxDeviceGLESDrawTest, ADrawMarksItsBuffersSoThatARewriteThatFrameTakesOtherStorage)
{
    UseProgram();
    DrawSquareAt(-1, -1, 0);
    BufferGLES& vertices = GetBufferGLES(*m_Vertices);
    // Kept to compare with the storage after the rewrite. The pointer stays valid because storage
    // in use goes to the pool and is not freed at once.
    DataBufferGLES* drawn = vertices.GetDataBuffer();
    ASSERT_NE(nullptr, drawn);
    // The marks come from the end of DrawBuffers, for the vertex stream as well as for the
    // indices.
    EXPECT_TRUE(drawn->IsRecentlyUsed());
    EXPECT_TRUE(GetBufferGLES(*m_Indices).GetDataBuffer()->IsRecentlyUsed());

    // Rewritten in the frame the GPU reads it: the drawn storage waits out its grace in the pool.
    const size_t pending = GetBufferManagerGLES().GetPendingCount();
    // 24 floats are the same 96 bytes as before, so size gives no reason to change the storage;
    // only the recent draw does.
    const std::vector<float> moved(24, 0.25f);
    m_Device->UpdateBuffer(m_Vertices, kGfxBufferModeImmutable, 0, int(moved.size() * sizeof(float)), moved.data(), 0);
    EXPECT_NE(drawn, vertices.GetDataBuffer());
    // Exactly one more pending entry: the drawn vertex storage waits, and the untouched index
    // buffer adds nothing.
    EXPECT_EQ(pending + 1, GetBufferManagerGLES().GetPendingCount());
}
