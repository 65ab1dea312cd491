// Clearing the active target: the device's clear where it covers the viewport, else a quad drawn
// with the clear shader's pass for the flags.

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/TestFixtures/TextShaders.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Keeps the viewport it is given and writes down its immediate-mode quads and the matrices it
// is left with.
class ClearRecordingDevice : public RecordingGfxDevice
{
public:
    // The base device is told to record GPU programs because the quad test recognises a pass by
    // the program number in its SetShaders entry.
    ClearRecordingDevice() : RecordingGfxDevice("glcore45") { RecordGpuPrograms(); }

    // Stored without being logged or handed to the base, so a viewport change adds no entry to the
    // call lists the tests compare.
    void    SetViewport(const RectInt& rect) override { m_Viewport = rect; }
    RectInt GetViewport() const override              { return m_Viewport; }
    // The flag is kept so that GetWireframe reports the current state. This override writes no
    // entry itself: the SetWireframe lines that the quad test compares come from the base call.
    void SetWireframe(bool wire) override
    {
        m_Wireframe = wire;
        RecordingGfxDevice::SetWireframe(wire);
    }
    bool GetWireframe() const override { return m_Wireframe; }
    void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels) override
    {
        // Only the presence of channels is logged, so "pass" means some channels were given, not
        // which ones.
        Log("Begin(%d, %s)", int(type), channels != nullptr ? "pass" : "none");
        // The projection is read at the moment the quad begins, so the Clip entry shows the matrix
        // in force for its vertices. A projection set after ImmediateBegin would not show up here.
        const Matrix4x4f& projection = GetProjectionMatrix();
        // Where the quad's corners land in clip space: the 0..1 square over -1..1 at the far plane.
        const Vector4f low = projection.MultiplyVector4(Vector4f(0, 0, -100, 1));
        // The world and view matrices take no part in this. Under a projection that spreads 0..1
        // over the viewport, x goes to 2x - 1, so the corners (0, 0) and (1, 1) land at (-1, -1)
        // and (1, 1).
        const Vector4f high = projection.MultiplyVector4(Vector4f(1, 1, -100, 1));
        // Dividing by w turns clip coordinates into the -1..1 range. Depth is taken from the low
        // corner alone, since both probes use z = -100.
        Log("Clip(%g, %g, %g, %g, %g)", low.x / low.w, low.y / low.w, high.x / high.w, high.y / high.w, low.z / low.w);
        RecordingGfxDevice::ImmediateBegin(type, channels);
    }
    void ImmediateColor(float r, float g, float b, float a) override
    {
        Log("Color(%g, %g, %g, %g)", r, g, b, a);
        RecordingGfxDevice::ImmediateColor(r, g, b, a);
    }
    void ImmediateVertex(float x, float y, float z) override
    {
        Log("Vertex(%g, %g, %g)", x, y, z);
        RecordingGfxDevice::ImmediateVertex(x, y, z);
    }
    void ImmediateEnd() override
    {
        Log("End()");
        RecordingGfxDevice::ImmediateEnd();
    }
    // The copy lets ImmediateBegin work out the clip corners and lets the quad test see whether
    // the projection was put back.
    void SetProjectionMatrix(const Matrix4x4f& matrix) override
    {
        m_Projection = matrix;
        RecordingGfxDevice::SetProjectionMatrix(matrix);
    }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    // The tests build whole and partial viewports from the size of colour surface 0, so they do
    // not depend on the dimensions the base device happens to give it.
    int TargetWidth() const     { return GetActiveRenderColorSurface(0).object->width; }
    int TargetHeight() const    { return GetActiveRenderColorSurface(0).object->height; }

private:
    RectInt    m_Viewport;
    bool       m_Wireframe = false;
    Matrix4x4f m_Projection = Matrix4x4f::identity;
};

// Pass i of the clear shader is told apart by the length of its programs' text: i + 1 letters.
std::string ClearShaderText(int passes)
{
    std::string text = "Shader \"Tests/Clear\" { SubShader {\n";
    for (int i = 0; i < passes; ++i)
    {
        // Both programs of a pass share one text: pass 0 gets "c", pass 1 "cc", and pass 7 eight
        // letters.
        const std::string code(static_cast<size_t>(i + 1), 'c');
        text += "Pass { ZTest Always Cull Off Program \"vp\" { SubProgram \"glcore \" { \"" + code +
                "\" } } Program \"fp\" { SubProgram \"glcore \" { \"" + code + "\" } } }\n";
    }
    return text + "} }";
}

class GraphicsHelperClearTest : public LogCapture
{
protected:
    // Runs once before the first test of the suite, so the classes are registered before a test
    // parses a shader.
    static void SetUpTestSuite() { TextShaders::RegisterClasses(); }
    void SetUp() override
    {
        LogCapture::SetUp();
        // The device has to be current before NewClearShader is called, because parsing the text
        // makes the GPU programs on it.
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The shaders are released while their device is still current. Only then is the global
        // device pointer cleared, before m_Device is destroyed along with the fixture.
        m_Shaders.reset();
        SetGfxDevice(nullptr);
        LogCapture::TearDown();
    }
    Shader& NewClearShader(int passes) { return m_Shaders->New(ClearShaderText(passes)); }
    // The calls made after the mark.
    std::vector<std::string> CallsSince(size_t mark) const
    {
        // The mark is an earlier value of calls.size(), so it holds only as long as the list is
        // not cleared in between. The result is a copy, which later calls leave unchanged.
        return std::vector<std::string>(m_Device.calls.begin() + static_cast<long>(mark), m_Device.calls.end());
    }

    // Declared ahead of the device, so it is constructed before the device and destroyed after it.
    GraphicsCapsRestorer m_Caps;
    ClearRecordingDevice m_Device;
    std::unique_ptr<TextShaders> m_Shaders = std::make_unique<TextShaders>();
};

// Three of the four combinations of the two conditions must lead to a device clear. The fourth,
// with both false, is the subject of the next test.
TEST_F(GraphicsHelperClearTest, TheDeviceClearsWhenItCoversTheViewportOrTheViewportIsTheWholeTarget)
{
    const ColorRGBAf color(0.25f, 0.5f, 0.75f, 1);
    struct Case
    {
        bool anyViewport;
        bool wholeTarget;
    };
    for (const Case& c : {Case{true, false}, Case{true, true}, Case{false, true}})
    {
        GetGraphicsCaps().deviceClearAnyViewport = c.anyViewport;
        m_Device.SetViewport(c.wholeTarget ? RectInt(0, 0, m_Device.TargetWidth(), m_Device.TargetHeight())
                                           : RectInt(1, 1, 2, 2));
        // Entries left from the setup are dropped here, so the comparison below covers the whole
        // list and would also catch an extra call.
        m_Device.calls.clear();
        GraphicsHelper::Clear(kGfxClearColor | kGfxClearDepth, color, 0.5f, 3, GetDefaultPassContext());
        // The first 3 is the colour and depth flags combined, and the last 3 is the fourth
        // argument passed on unchanged.
        EXPECT_EQ((std::vector<std::string>{"Clear(3, 0.25 0.5 0.75 1, 0.5, 3)"}), m_Device.calls)
            << c.anyViewport << c.wholeTarget;
    }
}

TEST_F(GraphicsHelperClearTest, APartialViewportTheDeviceCannotClearGetsNoDeviceClear)
{
    GetGraphicsCaps().deviceClearAnyViewport = false;
    // One column short of the target is enough to make the viewport partial.
    m_Device.SetViewport(RectInt(0, 0, m_Device.TargetWidth() - 1, m_Device.TargetHeight()));
    m_Device.calls.clear();
    GraphicsHelper::Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1, 0, GetDefaultPassContext());
    // Without the built-in resources there is no clear shader to draw the quad with either.
    EXPECT_TRUE(m_Device.CallsNamed("Clear").empty());
    EXPECT_TRUE(m_Device.CallsNamed("Begin").empty());
}

TEST_F(GraphicsHelperClearTest, TheQuadIsDrawnWithThePassOfTheFlagsOverTheViewportAtTheFarPlane)
{
    // The shader is parsed once for the eight rounds, so the program numbers stay fixed at #1 to
    // #16.
    Shader& shader = NewClearShader(8);
    // Programs are made in pass order at the parse: pass p's are #2p+1 (vertex) and #2p+2.
    for (uint32_t flags = 0; flags < 8; ++flags)
    {
        // Wireframe starts on, so that turning it off for the quad and restoring it afterwards
        // both leave a trace.
        m_Device.SetWireframe(true);
        Matrix4x4f projection = Matrix4x4f::identity;
        // The 0.5 marks this matrix apart from the identity and from the quad's own projection,
        // which lets the end of the round prove that it came back.
        projection.Get(0, 3) = 0.5f;
        m_Device.SetProjectionMatrix(projection);
        const size_t mark = m_Device.calls.size();
        GraphicsHelper::DrawClearQuadWith(&shader, flags, ColorRGBAf(0.25f, 0.5f, 0.75f, 0.125f), GetDefaultPassContext());
        const std::vector<std::string> calls = CallsSince(mark);

        // The pass's vertex program, and no other pass's.
        std::vector<std::string> shaders;
        for (const std::string& call : calls)
            if (call.compare(0, 11, "SetShaders(") == 0)
                shaders.push_back(call);
        // For flags 0 the prefix ends in "#1 " and for flags 7 in "#15 ". The trailing space keeps
        // #1 from also matching #11, #13 or #15.
        const std::string vertex = Format("SetShaders(-, #%u ", 2 * flags + 1).c_str();
        // This has to be an assertion that stops the test, because the next line reads shaders[0].
        ASSERT_EQ(1u, shaders.size()) << flags;
        EXPECT_EQ(0, shaders[0].compare(0, vertex.size(), vertex)) << shaders[0];

        std::vector<std::string> quad;
        bool inQuad = false;
        for (const std::string& call : calls)
        {
            // The flag is raised before the entry is tested and lowered after it, so both Begin
            // and End are part of the collected quad.
            inQuad = inQuad || call.compare(0, 6, "Begin(") == 0;
            // Other calls logged between Begin and End are left out, so the comparison depends on
            // the immediate-mode entries alone.
            const bool immediate = call.compare(0, 5, "Clip(") == 0 || call.compare(0, 6, "Color(") == 0 ||
                                   call.compare(0, 7, "Vertex(") == 0 || call.compare(0, 6, "Begin(") == 0 || call == "End()";
            if (inQuad && immediate)
                quad.push_back(call);
            inQuad = inQuad && call != "End()";
        }
        // The 2 is kPrimitiveQuads. The vertices go round the unit square at z = -100, which the
        // projection puts at depth 1, and the colour keeps its alpha of 0.125.
        EXPECT_EQ((std::vector<std::string>{"Begin(2, pass)", "Clip(-1, -1, 1, 1, 1)", "Color(0.25, 0.5, 0.75, 0.125)",
                                            "Vertex(0, 0, -100)", "Vertex(0, 1, -100)", "Vertex(1, 1, -100)",
                                            "Vertex(1, 0, -100)", "End()"}),
                  quad)
            << flags;
        // Wireframe off for the quad and back on after it; the projection put back.
        const std::vector<std::string> wireframe = m_Device.CallsNamed("SetWireframe");
        // CallsNamed covers the log since the fixture was made, including the SetWireframe(true)
        // at the top of each round. Only the last two entries belong to this draw, and stepping
        // back by two needs at least two to exist.
        ASSERT_GE(wireframe.size(), 2u);
        EXPECT_EQ((std::vector<std::string>{"SetWireframe(0)", "SetWireframe(1)"}),
                  std::vector<std::string>(wireframe.end() - 2, wireframe.end()));
        EXPECT_TRUE(m_Device.GetWireframe());
        EXPECT_EQ(0.5f, m_Device.GetProjectionMatrix().Get(0, 3));
        EXPECT_TRUE(m_Device.CallsNamed("Clear").empty());
    }
}

TEST_F(GraphicsHelperClearTest, AClearShaderWithoutOnePassPerFlagCombinationDrawsNothing)
{
    // One pass too few and one too many: the count must be exactly eight, even though the pass for
    // kGfxClearColor exists in both shaders.
    for (int passes : {7, 9})
    {
        Shader& shader = NewClearShader(passes);
        // Taken after the shader is parsed, so calls made while creating it are not examined.
        const size_t mark = m_Device.calls.size();
        GraphicsHelper::DrawClearQuadWith(&shader, kGfxClearColor, ColorRGBAf(1, 1, 1, 1), GetDefaultPassContext());
        for (const std::string& call : CallsSince(mark))
        {
            EXPECT_NE(0, call.compare(0, 11, "SetShaders(")) << passes << " " << call;
            EXPECT_NE(0, call.compare(0, 6, "Begin(")) << passes << " " << call;
        }
    }
    // A null shader must be accepted and draw nothing. The check after it looks at the whole log,
    // so it covers the two shaders above as well.
    GraphicsHelper::DrawClearQuadWith(nullptr, kGfxClearColor, ColorRGBAf(1, 1, 1, 1), GetDefaultPassContext());
    EXPECT_TRUE(m_Device.CallsNamed("Begin").empty());
}
}
