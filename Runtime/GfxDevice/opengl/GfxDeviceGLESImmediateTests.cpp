// Per-frame geometry on the unified GL device on Mesa: immediate-mode quads, strips longer than
// one batch, the cube and dodecahedron helpers, and dynamic vertex buffer chunks drawn whole and
// by sub-range, through the device's own buffer and through the dynamic vertex buffer.

#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateMode.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/DeviceTargetGLESTest.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/GoldenImage.h"
#include "Runtime/Math/Quaternion.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// The vertex colour at the position the matrices give.
const char* const kImmediateProgramText =
    "#version 330\n"
    "#ifdef VERTEX\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "in vec4 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "out vec4 vertexColor;\n"
    "void main() { vertexColor = in_COLOR0; gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in vec4 vertexColor;\n"
    "out vec4 color;\n"
    "void main() { color = vertexColor; }\n"
    "#endif\n";

struct PixelRgb { uint8_t r, g, b; };
constexpr PixelRgb kPixelBlack = {0, 0, 0};
constexpr PixelRgb kPixelRed = {255, 0, 0};
constexpr PixelRgb kPixelGreen = {0, 255, 0};
constexpr PixelRgb kPixelYellow = {255, 255, 0};

// The parameter: immediate mode batches in the dynamic vertex buffer (true) or in the device's
// own vertex buffer (false).
class GfxDeviceGLESImmediateTest : public DeviceTargetGLESTest, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        // the device's immediate mode takes its way of batching when the device is made
        GetGraphicsCaps().immediateModeHint = GetParam();
        ASSERT_NO_FATAL_FAILURE(SetUpDevice(kImmediateProgramText));
        UseProgram();
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(kGfxClearColor, black, 1.0f, 0);
    }

    const ChannelAssigns& Channels() const { return *m_Output.GetChannelAssigns(); }
    std::vector<uint8_t> Read() { return ReadTarget(); }
    static PixelRgb At(const std::vector<uint8_t>& pixels, int x, int y)
    {
        const uint8_t* p = &pixels[(y * kTargetSize + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // The pixel of a point in the -1..1 square.
    static PixelRgb AtPoint(const std::vector<uint8_t>& pixels, float x, float y)
    {
        return At(pixels, int((x + 1) * 0.5f * kTargetSize), int((y + 1) * 0.5f * kTargetSize));
    }
};

bool operator==(PixelRgb a, PixelRgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
std::ostream& operator<<(std::ostream& out, PixelRgb c) { return out << int(c.r) << "," << int(c.g) << "," << int(c.b); }
}

// Quads on a device without native quads: each four vertices fill their rectangle, in the colour
// current when their vertices were given.
TEST_P(GfxDeviceGLESImmediateTest, QuadsFillTheirRectanglesInTheirColours)
{
    // corners of a red quad, then of a green one
    const float corners[2][4][2] = {
        {{-0.75f, -0.75f}, {-0.75f, -0.25f}, {-0.25f, -0.25f}, {-0.25f, -0.75f}},
        {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}},
    };
    m_Device->ImmediateBegin(kPrimitiveQuads, &Channels());
    for (int quad = 0; quad < 2; ++quad)
    {
        m_Device->ImmediateColor(quad == 0 ? 1.0f : 0.0f, quad == 1 ? 1.0f : 0.0f, 0, 1);
        for (const float* corner : corners[quad])
            m_Device->ImmediateVertex(corner[0], corner[1], 0);
    }
    m_Device->ImmediateEnd();

    const std::vector<uint8_t> pixels = Read();
    EXPECT_EQ(kPixelRed, AtPoint(pixels, -0.5f, -0.5f));
    EXPECT_EQ(kPixelGreen, AtPoint(pixels, 0.5f, 0.5f));
    EXPECT_EQ(kPixelBlack, AtPoint(pixels, -0.5f, 0.5f));
    EXPECT_EQ(kPixelBlack, AtPoint(pixels, 0.5f, -0.5f));
    EXPECT_EQ(kPixelBlack, AtPoint(pixels, 0.0f, 0.0f));
}

// A strip of 1,000 vertices (more than a batch holds) across the target: its vertices zig-zag
// between y = -0.25 and y = 0.25, so a break between batches would leave a column unfilled.
TEST_P(GfxDeviceGLESImmediateTest, AStripLongerThanABatchLeavesNoGap)
{
    constexpr int kVertices = 1000;
    static_assert(kVertices > ImmediateModeState::kMaxBatchVertices, "the strip spans batches");
    m_Device->GetFrameStats().BeginFrameStats();
    m_Device->ImmediateBegin(kPrimitiveTriangleStrip, &Channels());
    m_Device->ImmediateColor(1, 1, 0, 1);
    for (int i = 0; i < kVertices; ++i)
        m_Device->ImmediateVertex(-1.0f + 2.0f * float(i / 2) / float(kVertices / 2 - 1), (i % 2) ? 0.25f : -0.25f, 0);
    m_Device->ImmediateEnd();
    EXPECT_EQ(2, m_Device->GetFrameStats().drawCalls);
    // 998 triangles: a second batch restarting from the first batch's last two vertices adds none
    EXPECT_EQ(kVertices - 2, m_Device->GetFrameStats().primitives);

    const std::vector<uint8_t> pixels = Read();
    for (int x = 0; x < kTargetSize; ++x)
    {
        EXPECT_EQ(kPixelYellow, At(pixels, x, kTargetSize / 2)) << "column " << x;
        EXPECT_EQ(kPixelBlack, At(pixels, x, kTargetSize / 8)) << "column " << x;
        EXPECT_EQ(kPixelBlack, At(pixels, x, kTargetSize - kTargetSize / 8)) << "column " << x;
    }
}

// The two built-in shapes seen at an angle: a cube on the left and a dodecahedron on the right. Each
// shape begins its own primitive, which resets the current attributes, so the colours given before
// them do not reach them: both are the default white, and the golden image shows their outlines.
TEST_P(GfxDeviceGLESImmediateTest, TheCubeAndTheDodecahedronDrawWhole)
{
    Matrix4x4f projection;
    projection.SetOrtho(-2, 2, -2, 2, -4, 4);
    m_Device->SetProjectionMatrix(projection);
    Matrix4x4f view;
    view.SetTRS(Vector3f::zero, EulerToQuaternion(Vector3f(0.5f, 0.6f, 0.0f), math::kOrderZXY), Vector3f::one);
    m_Device->SetViewMatrix(view);

    m_Device->ImmediateColor(1, 0, 0, 1);
    m_Device->ImmediateShape(-1.0f, 0, 0, 0.6f, kImmediateShapeCube);
    m_Device->ImmediateColor(0, 1, 0, 1);
    m_Device->ImmediateShape(1.0f, 0, 0, 0.6f, kImmediateShapeDodecahedron);

    const std::vector<uint8_t> pixels = Read();
    for (int i = 0; i < kTargetSize * kTargetSize; ++i)
    {
        const PixelRgb pixel = At(pixels, i % kTargetSize, i / kTargetSize);
        ASSERT_TRUE((pixel == kPixelBlack || pixel == PixelRgb{255, 255, 255})) << pixel << " at " << i;
    }
    EXPECT_TRUE(golden::MatchesGolden("ImmediateShapes", pixels.data(), kTargetSize, kTargetSize));
}

// A chunk of the dynamic vertex buffer: drawn whole it shows both of its triangles; drawn by a
// sub-range from its fourth vertex it shows only the second.
TEST_P(GfxDeviceGLESImmediateTest, DynamicChunksDrawWholeAndBySubRange)
{
    struct Vertex { float x, y, z; uint8_t color[4]; };
    const Vertex triangles[] = {
        {-0.9f, -0.9f, 0, {255, 0, 0, 255}}, {-0.9f, -0.1f, 0, {255, 0, 0, 255}}, {-0.1f, -0.1f, 0, {255, 0, 0, 255}},
        {0.1f, 0.1f, 0, {0, 255, 0, 255}}, {0.1f, 0.9f, 0, {0, 255, 0, 255}}, {0.9f, 0.9f, 0, {0, 255, 0, 255}},
    };
    // positions (channel 0) as three floats, colours (channel 2) as four bytes
    VertexChannelsLayout layout = {};
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[2] = {0, 12, 2, 4};
    VertexDeclaration* declaration = m_Device->GetVertexDeclaration(layout);
    const uint32_t mask = (1u << 0) | (1u << 2);

    DynamicVBO& vbo = m_Device->GetDynamicVBO();
    // an earlier chunk of the frame, so the one drawn does not start at the buffer's first byte
    DynamicVBOChunkHandle earlier;
    ASSERT_TRUE(vbo.GetChunk(sizeof(Vertex), 3, 0, kPrimitiveTriangles, earlier));
    std::memcpy(earlier.vertexData, triangles, 3 * sizeof(Vertex));
    vbo.ReleaseChunk(earlier, 3, 0);
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(sizeof(Vertex), 6, 0, kPrimitiveTriangles, chunk));
    std::memcpy(chunk.vertexData, triangles, sizeof(triangles));
    vbo.ReleaseChunk(chunk, 6, 0);

    DynamicVBODrawParams second;
    second.stride = sizeof(Vertex);
    second.firstVertex = 3;
    second.vertexCount = 3;
    vbo.DrawChunk(chunk, Channels(), mask, declaration, &second);
    std::vector<uint8_t> pixels = Read();
    EXPECT_EQ(kPixelBlack, AtPoint(pixels, -0.7f, -0.3f));
    EXPECT_EQ(kPixelGreen, AtPoint(pixels, 0.3f, 0.7f));

    vbo.DrawChunk(chunk, Channels(), mask, declaration);
    pixels = Read();
    EXPECT_EQ(kPixelRed, AtPoint(pixels, -0.7f, -0.3f));
    EXPECT_EQ(kPixelGreen, AtPoint(pixels, 0.3f, 0.7f));
    EXPECT_EQ(kPixelBlack, AtPoint(pixels, 0.7f, -0.7f));
}

INSTANTIATE_TEST_SUITE_P(Batching, GfxDeviceGLESImmediateTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "DynamicBuffer" : "OwnBuffer"; });
