// Pixel tests of the legacy GL device on Mesa's compatibility context: the scenes the unified
// device's golden images hold (clears, a triangle under state objects, a textured quad, a
// multisampled target resolved) drawn through this device's own programs, buffers and targets.

#include "Runtime/GfxDevice/opengl/TestFixtures/LegacyGLTest.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/GoldenScenes.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/TexelImages.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/TintValues.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengl/ReadbackGLES.h"
#include "Runtime/GfxDevice/opengl/RenderSurfaceGL.h"

#include <cstring>
#include <vector>

namespace
{
// Targets, viewport and read-backs share this side length. The textured quad test stores x * 4 in
// a byte, which fits because 63 * 4 = 252.
constexpr int kSize = 64;

// Nine packed floats, 36 bytes. The channel offsets in SetUp are written out by hand for this
// order, so a change here needs one there.
struct Vertex { float x, y, z, r, g, b, a, u, v; };

// Colour from the vertex, or (with TEXTURED defined by the caller's text) from _MainTex.
const char* const kColorSource =
    "#ifdef VERTEX\n"
    "void main() { gl_FrontColor = gl_Color; gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "void main() { gl_FragColor = gl_Color; }\n"
    "#endif\n";
// Ignores the vertex colour, so what appears on the target can come only from the texture.
const char* const kTexturedSource =
    "#ifdef VERTEX\n"
    "void main() { gl_TexCoord[0] = gl_MultiTexCoord0; gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform sampler2D _MainTex;\n"
    "void main() { gl_FragColor = texture2D(_MainTex, gl_TexCoord[0].xy); }\n"
    "#endif\n";

// Shared steps for the tests: MakeProgram, then Bind, then Draw, then ReadActive. Bind has to come
// before Draw because it picks the channel assignments Draw passes on. Surfaces and programs made
// through the helpers are collected and destroyed in TearDown, so a test need not release them.
class GLGfxDevicePixelTest : public LegacyGLTest
{
protected:
    void SetUp() override
    {
        LegacyGLTest::SetUp();
        if (m_Device == nullptr)
            return;
        // The hidden window's back buffer is smaller than the images: they render into a target.
        m_Target.color[0] = MakeColor(m_Device->CreateTextureID(), 1);
        m_Target.depth = MakeDepth(1);
        m_Device->SetRenderTargets(m_Target);
        m_Device->SetViewport(RectInt(0, 0, kSize, kSize));
        // In each entry the second number is the byte offset in Vertex and the last the component
        // count: colour follows three floats at 12, the texture coordinate follows seven at 28.
        // Channels left zeroed have dimension 0, and SetupVertexInput skips them.
        VertexChannelsLayout layout = {};
        layout.channels[0] = { 0, 0, 0, 3 };                    // position
        layout.channels[2] = { 0, 12, 0, 4 };                   // colour
        layout.channels[3] = { 0, 28, 0, 2 };                   // texture coordinate 0
        m_Declaration = m_Device->GetVertexDeclaration(layout);
        // One buffer serves all the draws of a test; Draw refills it each time.
        m_Buffer = m_Device->CreateVertexBuffer();
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            m_Device->DeleteBuffer(m_Buffer);
            // The tests' targets are unbound before their surfaces are destroyed.
            m_Device->SetRenderTargets(GfxRenderTargetSetup());
            for (RenderSurfaceHandle& surface : m_Surfaces)
                m_Device->DestroyRenderSurface(surface);
            for (GpuProgram* program : m_Programs)
                m_Device->DestroyGpuProgram(program);
        }
        // The outputs hold the parameters and channel assignments of the programs, so they go
        // after the programs are destroyed.
        m_Outputs.clear();
        LegacyGLTest::TearDown();
    }

    // Program and output are appended together, so equal indices belong together; Bind looks a
    // program's output up that way. The output sits behind a unique_ptr, so pointers into it
    // survive growth of the vector.
    GpuProgram* MakeProgram(const char* source)
    {
        m_Outputs.emplace_back(new CreateGpuProgramOutput());
        GpuProgram* program = m_Device->CreateGpuProgram(0, reinterpret_cast<const uint8_t*>(source), std::strlen(source), *m_Outputs.back());
        EXPECT_TRUE(program != nullptr && program->IsSupported());
        m_Programs.push_back(program);
        return program;
    }
    // Binds the program with no values and the texture (0: none) on unit 0.
    void Bind(GpuProgram* program, TextureID texture = 0)
    {
        const int32_t buffer[] = { -1, texture != 0 ? 1 : 0, 0, -1, texture };
        // The source text holds both GLSL stages in one program, so it is passed at the vertex
        // stage and the other stages stay null.
        GpuProgram* programs[GfxDevice::kShaderStageCount] = {};
        const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {};
        const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
        programs[kShaderVertex] = program;
        // The newest output is the starting value; the loop replaces it with the output that
        // belongs to the given program, which matters once a test has made several.
        params[kShaderVertex] = m_Outputs.back()->GetParams();
        for (size_t i = 0; i < m_Programs.size(); ++i)
            if (m_Programs[i] == program)
                params[kShaderVertex] = m_Outputs[i]->GetParams();
        buffers[kShaderVertex] = reinterpret_cast<const uint8_t*>(buffer);
        m_Device->SetShaders(programs, params, buffers);
        // Cleared first so that a program not made by MakeProgram stops at the assertion in Draw
        // instead of using the assignments of the previous one.
        m_Channels = nullptr;
        for (size_t i = 0; i < m_Programs.size(); ++i)
            if (m_Programs[i] == program)
                m_Channels = m_Outputs[i]->GetChannelAssigns();
    }
    // Uploads the vertices and draws them without indices. Three vertices take 108 bytes and a
    // quad 216, so going from one to the other replaces the storage, while a second quad is
    // written into the existing one.
    void Draw(const std::vector<Vertex>& vertices)
    {
        m_Device->UpdateBuffer(m_Buffer, kGfxBufferModeDynamic, 0, static_cast<int>(vertices.size() * sizeof(Vertex)), vertices.data(), 0);
        VertexStreamSource stream;
        stream.buffer = m_Buffer;
        stream.stride = sizeof(Vertex);
        DrawBuffersRange range;
        range.vertexCount = static_cast<uint32_t>(vertices.size());
        // A failed assertion returns from Draw, so the null pointer is not dereferenced below.
        ASSERT_NE(m_Channels, nullptr);
        m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, m_Declaration, *m_Channels);
    }
    // Two triangles sharing the diagonal from (x0, y0) to (x1, y1), both wound the same way.
    // Texture coordinates run from 0 to 1 along x and y whatever the size of the quad.
    static std::vector<Vertex> Quad(float x0, float y0, float x1, float y1, float z, float r, float g, float b, float a)
    {
        return { { x0, y0, z, r, g, b, a, 0, 0 }, { x1, y0, z, r, g, b, a, 1, 0 }, { x1, y1, z, r, g, b, a, 1, 1 },
                 { x0, y0, z, r, g, b, a, 0, 0 }, { x1, y1, z, r, g, b, a, 1, 1 }, { x0, y1, z, r, g, b, a, 0, 1 } };
    }
    // Reads the colour of whichever target is active. The 0xCD filling makes bytes the device
    // failed to write stand out from a black or cleared image.
    std::vector<uint8_t> ReadActive()
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4, 0xCD);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        return pixels;
    }
    // Texture 0 makes a surface with no texture behind it, as the multisampled tests do. The
    // handle is also kept for TearDown.
    RenderSurfaceHandle MakeColor(TextureID texture, int samples)
    {
        m_Surfaces.push_back(m_Device->CreateRenderColorSurface(texture, kSize, kSize, samples, 1, kTexDim2D, 0, 0));
        return m_Surfaces.back();
    }
    RenderSurfaceHandle MakeDepth(int samples)
    {
        m_Surfaces.push_back(m_Device->CreateRenderDepthSurface(0, kSize, kSize, samples, kTexDim2D, kDepthFormat24, 0));
        return m_Surfaces.back();
    }
    // Lets the tests list vertices in either winding.
    void NoCulling()
    {
        GfxRasterState noCull;
        noCull.cullMode = 0;
        m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    }

    // The default single-sampled target. Tests that bind another one can still borrow its
    // surfaces, as the two-target test does with the depth.
    GfxRenderTargetSetup m_Target;
    VertexDeclaration* m_Declaration = nullptr;
    VertexBuffer* m_Buffer = nullptr;
    // Points into an entry of m_Outputs and is valid as long as that entry lives.
    const ChannelAssigns* m_Channels = nullptr;
    std::vector<RenderSurfaceHandle> m_Surfaces;
    // Kept in step with m_Outputs, index for index.
    std::vector<GpuProgram*> m_Programs;
    std::vector<std::unique_ptr<CreateGpuProgramOutput>> m_Outputs;
};

using golden::kBlue;
using golden::kGreen;
using golden::kYellow;
}

TEST_F(GLGfxDevicePixelTest, ClearsWriteOnlyTheBuffersOfTheirFlags)
{
    golden::ClearQuartersByFlag(*m_Device);
    const std::vector<uint8_t> pixels = ReadActive();
    EXPECT_TRUE(golden::MatchesGolden("ClearsByFlag", pixels.data(), kSize, kSize));
}

// Three draws, each depending on what the one before left in the depth and stencil buffers, so a
// state that is not applied changes the final image.
TEST_F(GLGfxDevicePixelTest, ATriangleDrawsUnderBlendDepthAndStencilStates)
{
    GpuProgram* program = MakeProgram(kColorSource);
    Bind(program);
    m_Device->Clear(kGfxClearAll, kBlue, 1.0f, 0);
    // The triangle marks its pixels with stencil reference 1 for the next draw to test against.
    GfxStencilState writeOne;
    writeOne.stencilEnable = true;
    writeOne.stencilPassOpFront = writeOne.stencilPassOpBack = 2;      // replace
    m_Device->SetStencilState(m_Device->CreateStencilState(writeOne), 1);
    NoCulling();
    GfxDepthState less;
    less.depthFunc = 2;
    m_Device->SetDepthState(m_Device->CreateDepthState(less));
    // Clip z 0 becomes depth 0.5, which is nearer than the cleared 1.0, so the whole triangle
    // passes.
    Draw({ { -0.8f, -0.8f, 0.0f, 1, 0, 0, 1, 0, 0 }, { 0.8f, -0.8f, 0.0f, 1, 0, 0, 1, 0, 0 }, { 0.0f, 0.8f, 0.0f, 1, 0, 0, 1, 0, 0 } });

    GfxStencilState equalOne = writeOne;
    equalOne.stencilFuncFront = equalOne.stencilFuncBack = 3;           // equal
    equalOne.stencilPassOpFront = equalOne.stencilPassOpBack = 0;
    m_Device->SetStencilState(m_Device->CreateStencilState(equalOne), 1);
    GfxBlendState alpha;
    alpha.srcBlend = alpha.srcBlendAlpha = 5;
    alpha.dstBlend = alpha.dstBlendAlpha = 10;
    m_Device->SetBlendState(m_Device->CreateBlendState(alpha));
    GfxDepthState always;
    always.depthFunc = 8;
    // Leaves the triangle's depth of 0.5 in place, which the last quad is tested against.
    always.depthWrite = false;
    m_Device->SetDepthState(m_Device->CreateDepthState(always));
    // Covers the left half of the target, but the stencil test limits it to the left half of the
    // triangle.
    Draw(Quad(-1.0f, -1.0f, 0.0f, 1.0f, 0.0f, 1, 1, 1, 0.5f));

    m_Device->SetStencilState(m_Device->CreateStencilState(GfxStencilState()), 0);
    m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()));
    m_Device->SetDepthState(m_Device->CreateDepthState(less));
    // Clip z 0.6 is depth 0.8: behind the triangle at 0.5, in front of the cleared 1.0. Green
    // therefore fills the surroundings and leaves the triangle.
    Draw(Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.6f, 0, 1, 0, 1));

    const std::vector<uint8_t> pixels = ReadActive();
    EXPECT_TRUE(golden::MatchesGolden("TriangleUnderStates", pixels.data(), kSize, kSize));
}

TEST_F(GLGfxDevicePixelTest, ATexturedQuadShowsTheUploadedTexels)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Red follows x, green follows y, blue is a checker of 8 texels and alpha falls with
            // x, so flipped rows, swapped axes or swapped channels all show. Texel (8, 0) is 32,
            // 0, 255, 247.
            const uint8_t texel[4] = { uint8_t(x * 4), uint8_t(y * 4), uint8_t(((x / 8 + y / 8) & 1) * 255), uint8_t(255 - x) };
            std::memcpy(&rgba[(y * kSize + x) * 4], texel, 4);
        }
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, rgba.data(), static_cast<int>(rgba.size()), kSize, kSize, 4, 1, 0, 0, 0);
    m_Device->SetTextureParams(texture, kTexDim2D, 0, 1, 1, 0.0f, false, 0, 2);
    GpuProgram* program = MakeProgram(kTexturedSource);
    Bind(program, texture);
    NoCulling();
    GfxDepthState always;
    always.depthFunc = 8;
    m_Device->SetDepthState(m_Device->CreateDepthState(always));
    Draw(Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0, 0, 0, 1));
    const std::vector<uint8_t> pixels = ReadActive();
    // Texture and target are both 64 square and the quad fills the target, so each pixel samples
    // the centre of one texel and the bytes can be compared exactly, alpha included.
    EXPECT_EQ(pixels, rgba);
    EXPECT_TRUE(golden::MatchesGolden("UploadedTexture", pixels.data(), kSize, kSize));
    m_Device->DeleteTexture(texture);
    // After deletion the identifier no longer leads to a GL texture.
    EXPECT_EQ(m_Device->GetNativeTexturePointer(texture), 0);
}

TEST_F(GLGfxDevicePixelTest, AFourTimesMultisampledTargetResolvesIntoATexture)
{
    // Stops the test where four samples are not offered, as the surface would otherwise not have
    // the count the image was made for.
    ASSERT_GE(GetGraphicsCapsGL().maxAASamples, 4);
    GfxRenderTargetSetup setup;
    setup.color[0] = MakeColor(0, 4);
    setup.depth = MakeDepth(4);
    // The surface records the count it really got, so a step down to fewer samples is caught here
    // and not as a puzzling image difference.
    EXPECT_EQ(setup.color[0].object->samples, 4);
    m_Device->SetRenderTargets(setup);
    m_Device->Clear(kGfxClearAll, kBlue, 1.0f, 0);
    NoCulling();
    Bind(MakeProgram(kColorSource));
    Draw({ { -0.9f, -0.7f, 0.0f, 1, 1, 0, 1, 0, 0 }, { 0.9f, -0.9f, 0.0f, 1, 1, 0, 1, 0, 0 }, { -0.2f, 0.9f, 0.0f, 1, 1, 0, 1, 0, 0 } });
    // Reading the multisampled target resolves it on the way.
    const std::vector<uint8_t> direct = ReadActive();

    RenderSurfaceHandle resolved = MakeColor(m_Device->CreateTextureID(), 1);
    // The explicit resolve and the read-back that resolves on the way are two paths to the same
    // picture, so both are compared with one golden image.
    m_Device->ResolveColorSurface(setup.color[0], resolved);
    GfxRenderTargetSetup single;
    single.color[0] = resolved;
    m_Device->SetRenderTargets(single);
    const std::vector<uint8_t> pixels = ReadActive();
    EXPECT_TRUE(golden::MatchesGolden("Multisample4xResolved", pixels.data(), kSize, kSize));
    EXPECT_TRUE(golden::MatchesGolden("Multisample4xResolved", direct.data(), kSize, kSize));
}

TEST_F(GLGfxDevicePixelTest, AStencilClearWritesEvenWhenTheStateMasksStencilWrites)
{
    GfxStencilState masked;
    masked.stencilEnable = true;
    // In GL the stencil write mask applies to glClear too, so with mask 0 the clear would change
    // nothing unless the device lifts the mask for it.
    masked.writeMask = 0;
    m_Device->SetStencilState(m_Device->CreateStencilState(masked), 0);
    m_Device->Clear(kGfxClearStencil, kBlue, 1.0f, 5);
    GLubyte stencil = 0;
    // Reads the stencil directly from the target bound in SetUp; the start value 0 differs from
    // the 5 that is expected.
    glReadPixels(10, 10, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    EXPECT_EQ(stencil, 5);
    // The state object is applied again afterwards, mask and all.
    m_Device->SetStencilState(m_Device->CreateStencilState(masked), 0);
    // Starts at -1 so that a query that writes nothing cannot pass for a mask of 0.
    GLint mask = -1;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &mask);
    EXPECT_EQ(mask, 0);
}

TEST_F(GLGfxDevicePixelTest, ReadingAMultisampledTargetWithoutBlitsWritesNothingAndSaysSo)
{
    GfxRenderTargetSetup setup;
    setup.color[0] = MakeColor(0, 4);
    setup.depth = MakeDepth(4);
    m_Device->SetRenderTargets(setup);
    m_Device->Clear(kGfxClearAll, kBlue, 1.0f, 0);
    // Withdrawn after the target is set up and cleared, so it is the read-back that meets the
    // missing capability.
    GetGraphicsCapsGL().hasFramebufferBlit = false;
    // Room for 2 x 2 pixels of 4 bytes. The filling has to survive, which shows that a failed
    // capture leaves the caller's memory alone.
    std::vector<uint8_t> pixels(16, 0xCD);
    EXPECT_FALSE(m_Device->CaptureScreenshot(0, 0, 2, 2, pixels.data()));
    EXPECT_EQ(pixels, std::vector<uint8_t>(16, 0xCD));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Cannot read from image without framebuffer blit extension!");
}

namespace
{
// With white vertices the output equals _Tint, so the colour of a column tells which value was in
// force.
const char* const kTintSource =
    "#ifdef VERTEX\n"
    "void main() { gl_FrontColor = gl_Color; gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform vec4 _Tint;\n"
    "void main() { gl_FragColor = gl_Color * _Tint; }\n"
    "#endif\n";
}

// A renderer's values override the pass's for the draws after them: values without the tint put
// the pass's back, and an applied pass starts clean.
TEST_F(GLGfxDevicePixelTest, PerRendererValuesLastUntilTheNextValuesOrPass)
{
    // The resolver has to be in place while the program is made, so that its parameter carries the
    // name the property values use; it is removed straight after.
    SetGpuProgramNameResolver(tint::ResolveTintName);
    GpuProgram* program = MakeProgram(kTintSource);
    const GpuProgramParameters* params = m_Outputs.back()->GetParams();
    SetGpuProgramNameResolver(nullptr);
    ASSERT_EQ(1u, params->GetValueParams().size());
    ASSERT_EQ(tint::kTintName, params->GetValueParams()[0].m_Name);
    const float white[4] = {1, 1, 1, 1}, red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1}, black[4] = {0, 0, 0, 1};
    const std::vector<uint8_t> pass = tint::PassBuffer(params->GetValueParams()[0].m_Index, white);
    const tint::TintValues redTint(red), blueTint(blue);

    // Bind supplies the channel assignments for Draw; ApplyPass then puts the pass's white tint in
    // force.
    Bind(program);
    tint::ApplyPass(*m_Device, kShaderVertex, program, params, pass);
    NoCulling();
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    m_Device->SetMaterialPropertyValues(redTint.view);
    Draw(Quad(-1.0f, -1.0f, -0.5f, 1.0f, 0.0f, 1, 1, 1, 1));
    // Empty values do not keep the red of the draw before: the pass's white has to come back.
    m_Device->SetMaterialPropertyValues(GfxPropertyValues());
    Draw(Quad(-0.5f, -1.0f, 0.0f, 1.0f, 0.0f, 1, 1, 1, 1));
    m_Device->SetMaterialPropertyValues(blueTint.view);
    Draw(Quad(0.0f, -1.0f, 0.5f, 1.0f, 0.0f, 1, 1, 1, 1));
    // Applied while the blue override is in force, so a white fourth column shows that applying a
    // pass drops overrides.
    tint::ApplyPass(*m_Device, kShaderVertex, program, params, pass);
    Draw(Quad(0.5f, -1.0f, 1.0f, 1.0f, 0.0f, 1, 1, 1, 1));

    const std::vector<uint8_t> pixels = ReadActive();
    const uint8_t expected[4][3] = {{255, 0, 0}, {255, 255, 255}, {0, 0, 255}, {255, 255, 255}};
    for (int column = 0; column < 4; ++column)
    {
        // Samples the middle of each 16 pixel column in row 32. Column 1 is x = 16 + 8 = 24, so
        // the byte index is (32 * 64 + 24) * 4 = 8288.
        const size_t at = (static_cast<size_t>(kSize / 2) * kSize + static_cast<size_t>(column * kSize / 4 + kSize / 8)) * 4;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(expected[column][c], pixels[at + static_cast<size_t>(c)]) << "column " << column << " channel " << c;
    }
    EXPECT_TRUE(Errors().empty());
}

// The first upload specifies the texture; a second one of the same size and a rectangle replace
// texels in place.
TEST_F(GLGfxDevicePixelTest, ASecondUploadAndARectangleUploadReplaceTheTexelsInPlace)
{
    const uint8_t red[4] = { 255, 0, 0, 255 }, blue[4] = { 0, 0, 255, 255 }, green[4] = { 0, 255, 0, 255 };
    const std::vector<uint8_t> first = golden::Filled(kSize, kSize, red);
    const std::vector<uint8_t> second = golden::Filled(kSize, kSize, blue);
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, first.data(), static_cast<int>(first.size()), kSize, kSize, 4, 1, 0, 0, 0);
    // The GL name is kept to show that the second upload reuses the texture and does not create a
    // new one.
    const intptr_t name = m_Device->GetNativeTexturePointer(texture);
    m_Device->UploadTexture2D(texture, kTexDim2D, second.data(), static_cast<int>(second.size()), kSize, kSize, 4, 1, 0, 0, 0);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(texture), name);
    // Unequal sides and an off-centre position make swapped width and height, or swapped x and y,
    // visible in the comparison.
    const std::vector<uint8_t> greenRect = golden::Filled(7, 9, green);
    m_Device->UploadTextureSubData2D(texture, greenRect.data(), static_cast<int>(greenRect.size()), 0, 30, 3, 7, 9, 4, 0);
    m_Device->SetTextureParams(texture, kTexDim2D, 0, 1, 1, 0.0f, false, 0, 2);

    Bind(MakeProgram(kTexturedSource), texture);
    NoCulling();
    GfxDepthState always;
    always.depthFunc = 8;
    m_Device->SetDepthState(m_Device->CreateDepthState(always));
    Draw(Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0, 0, 0, 1));
    EXPECT_EQ(ReadActive(), golden::FilledWithRect(kSize, blue, green, 30, 3, 7, 9));
    m_Device->DeleteTexture(texture);
}

TEST_F(GLGfxDevicePixelTest, ARectangleUploadOfAnUnknownTextureMakesNone)
{
    const std::vector<uint8_t> rect(4 * 4 * 4, 0x55);
    const TextureID unknown = m_Device->CreateTextureID();
    m_Device->UploadTextureSubData2D(unknown, rect.data(), static_cast<int>(rect.size()), 0, 0, 0, 4, 4, 4, 0);
    // A rectangle has no full size to create storage from, so the identifier must stay without a
    // GL texture.
    EXPECT_EQ(m_Device->GetNativeTexturePointer(unknown), 0);
}

TEST_F(GLGfxDevicePixelTest, ADepthResolveCopiesTheActiveDepthIntoTheDepthTexture)
{
    GfxDepthState always;
    // The quad's depth of 0.75 is farther than the cleared 0.25, so a nearer-wins test would
    // reject it and leave nothing to tell the halves apart.
    always.depthFunc = 8;
    m_Device->SetDepthState(m_Device->CreateDepthState(always));
    const float black[4] = { 0, 0, 0, 1 };
    m_Device->Clear(kGfxClearAll, black, 0.25f, 0);
    NoCulling();
    Bind(MakeProgram(kColorSource));
    Draw(Quad(0.0f, -1.0f, 1.0f, 1.0f, 0.5f, 1, 1, 1, 1));   // z 0.5 in clip space is depth 0.75

    const TextureID depthTexture = m_Device->CreateTextureID();
    m_Surfaces.push_back(m_Device->CreateRenderDepthSurface(depthTexture, kSize, kSize, 1, kTexDim2D, kDepthFormat24, 0));
    // Checked before the resolve, so that a surface that could not be created is reported as such.
    ASSERT_EQ(m_Surfaces.back().object->flags & RenderSurfaceBase::kFlagCreationFailed, 0u);
    m_Device->ResolveDepthIntoTexture(m_Target.color[0], m_Surfaces.back());

    // The filling of -1 lies outside the depth range, so values that were never read back cannot
    // match.
    std::vector<float> values(static_cast<size_t>(kSize) * kSize, -1.0f);
    m_Device->BindTextureUnit0(depthTexture, kTexDim2D);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
    // Pixel (5, 10) lies in the left half, which kept the clear; (60, 50) lies under the quad. The
    // tolerance allows for the rounding of stored depth.
    EXPECT_NEAR(values[10 * kSize + 5], 0.25f, 1e-3f);
    EXPECT_NEAR(values[50 * kSize + 60], 0.75f, 1e-3f);
    // The target drawn into stays bound.
    m_Device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
    const std::vector<uint8_t> pixels = ReadActive();
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{ 0, 255, 0, 255 }));
}

namespace
{
// Read-backs into a plain view: the image handle the device is given is the view itself.
bool ViewOfImage(ImageReference& image, GLImageView& view)
{
    // Works only because the test passes a GLImageView cast to ImageReference; a real image would
    // be misread here.
    view = reinterpret_cast<GLImageView&>(image);
    return true;
}
}

// A float image holds alpha first: the four floats of each pixel read back as A, R, G, B.
TEST_F(GLGfxDevicePixelTest, AFloatReadBackHoldsEachPixelAlphaFirst)
{
    m_Surfaces.push_back(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), kSize, kSize, 1, 1, kTexDim2D, 11, 0));
    GfxRenderTargetSetup setup;
    setup.color[0] = m_Surfaces.back();
    m_Device->SetRenderTargets(setup);
    // Four different values, so a channel in the wrong place is noticed. All are exact in binary
    // floating point, which permits comparison without a tolerance.
    const float color[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
    m_Device->Clear(kGfxClearColor, color, 1.0f, 0);

    // The accessor is shared by the whole process, so the previous one is saved and put back after
    // the read.
    const ImageViewAccessGLES saved = GetImageViewAccessGLES();
    SetImageViewAccessGLES(ViewOfImage);
    std::vector<float> pixels(4 * 4 * 4, -1.0f);
    // Describes a 4 x 4 image with rows of 4 pixels * 4 floats * 4 bytes = 64 bytes over the
    // vector's memory.
    GLImageView view = { 6, 4, 4, 4 * 4 * static_cast<int>(sizeof(float)), reinterpret_cast<uint8_t*>(pixels.data()) };
    // A 2 x 2 rectangle at (1, 1) of the image; the rest stays as it was.
    EXPECT_TRUE(m_Device->ReadbackImage(reinterpret_cast<ImageReference&>(view), 10, 10, 2, 2, 1, 1));
    SetImageViewAccessGLES(saved);
    const float argb[4] = { 1.0f, 0.25f, 0.5f, 0.75f };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // The rectangle covers x and y 1 and 2. Everything around it must still be -1, which
            // catches a wrong offset or row length.
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(pixels[(y * 4 + x) * 4 + c], inside ? argb[c] : -1.0f) << x << "," << y << " channel " << c;
        }
}

// Two colour targets take one clear and each its own output of one draw.
TEST_F(GLGfxDevicePixelTest, AMultipleTargetSetUpWritesEveryTarget)
{
    const char* const kTwoOutputs =
        "#ifdef VERTEX\n"
        "void main() { gl_FrontColor = gl_Color; gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "void main() { gl_FragData[0] = gl_Color; gl_FragData[1] = vec4(1.0 - gl_Color.rgb, gl_Color.a); }\n"
        "#endif\n";
    GfxRenderTargetSetup setup;
    setup.color[0] = MakeColor(m_Device->CreateTextureID(), 1);
    setup.color[1] = MakeColor(m_Device->CreateTextureID(), 1);
    setup.colorCount = 2;
    // The depth surface from SetUp has the same size and sample count as the two colours, so it
    // can be attached to them.
    setup.depth = m_Target.depth;
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(m_Device->GetActiveRenderTargetCount(), 2);
    m_Device->Clear(kGfxClearAll, kGreen, 1.0f, 0);
    NoCulling();
    Bind(MakeProgram(kTwoOutputs));
    Draw(Quad(-1.0f, -1.0f, 0.0f, 1.0f, 0.0f, 1, 1, 0, 1));   // yellow on the left half

    // The clear's green in both; yellow on the left of the first, its complement blue on the second's.
    const uint8_t green[4] = { 0, 255, 0, 255 }, yellow[4] = { 255, 255, 0, 255 }, blue[4] = { 0, 0, 255, 255 };
    // ReadActive reads one colour target, so each surface is bound alone in turn.
    for (int target = 0; target < 2; ++target)
    {
        GfxRenderTargetSetup single;
        single.color[0] = setup.color[target];
        m_Device->SetRenderTargets(single);
        // The left rectangle is 32 x 64. The second output inverts the colour, so yellow (1, 1, 0)
        // becomes blue (0, 0, 1) there.
        const std::vector<uint8_t> expected = golden::FilledWithRect(kSize, green, target == 0 ? yellow : blue, 0, 0, kSize / 2, kSize);
        EXPECT_EQ(ReadActive(), expected) << "target " << target;
    }
}

// Where the driver wants a colour buffer beside depth alone, a depth-format colour surface gets
// one of its size, and rendering into its depth works.
TEST_F(GLGfxDevicePixelTest, ADepthOnlyTargetGetsADummyColourBufferWhereTheDriverNeedsOne)
{
    struct Case { bool needsColor; };
    for (const Case c : { Case{ true }, Case{ false } })
    {
        // Set before the surface is made, because the extra colour buffer is decided on at
        // creation.
        GetGraphicsCapsGL().needsColorBufferForDepthOnlyFBO = c.needsColor;
        // Width and height differ so that a dummy buffer with the two swapped fails the size
        // checks.
        m_Surfaces.push_back(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 32, 16, 1, 1, kTexDim2D, 1, 0));
        const RenderSurfaceGL* color = static_cast<const RenderSurfaceGL*>(m_Surfaces.back().object);
        ASSERT_EQ(color->flags & RenderSurfaceBase::kFlagCreationFailed, 0u);
        EXPECT_EQ(color->m_Renderbuffer != 0, c.needsColor);
        if (c.needsColor)
        {
            GLint width = 0, height = 0, format = 0;
            glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, color->m_Renderbuffer);
            glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_WIDTH_EXT, &width);
            glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_HEIGHT_EXT, &height);
            glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_INTERNAL_FORMAT_EXT, &format);
            EXPECT_EQ(width, 32);
            EXPECT_EQ(height, 16);
            EXPECT_EQ(format, GL_RGBA8);
        }
    }
}

// Depth storage asked for more samples than the driver has steps down to the most it takes.
TEST_F(GLGfxDevicePixelTest, MultisampledDepthStepsDownToTheDriversMostSamples)
{
    GLint driverMost = 0;
    glGetIntegerv(GL_MAX_SAMPLES_EXT, &driverMost);
    // With fewer than two samples the driver would have no multisampling to step down to.
    ASSERT_GE(driverMost, 2);
    GetGraphicsCapsGL().maxAASamples = driverMost * 4;   // the capability claims more than the driver takes
    // With a driver limit of 8 this asks for 32 and must end at 8.
    m_Surfaces.push_back(m_Device->CreateRenderDepthSurface(0, kSize, kSize, driverMost * 4, kTexDim2D, kDepthFormat24, 0));
    const RenderSurfaceGL* depth = static_cast<const RenderSurfaceGL*>(m_Surfaces.back().object);
    EXPECT_EQ(depth->samples, driverMost);
    GLint samples = 0;
    // Asks GL for the samples of the storage itself, so the surface's own record is not taken at
    // its word.
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth->m_Renderbuffer);
    glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_SAMPLES_EXT, &samples);
    EXPECT_EQ(samples, driverMost);
    // One sample asked is single-sampled storage.
    m_Surfaces.push_back(m_Device->CreateRenderDepthSurface(0, kSize, kSize, 1, kTexDim2D, kDepthFormat24, 0));
    EXPECT_EQ(m_Surfaces.back().object->samples, 1);
}
