// Pixel tests of the unified GL device on Mesa: clears, draws under state objects, render
// targets, multisampling, textures and read-back, compared with golden images or with values
// worked out by hand.

#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"

#include "PlatformDependent/Win/GLContextLevels.h"
#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/GrabGLES.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/GoldenImage.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/GoldenScenes.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/TexelImages.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Math/FloatConversion.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Edge in pixels of the square test images. A clip coordinate c falls at pixel (c + 1) * 32, so
// -0.8 lies at 6.4 and a corner pixel stays outside the triangles drawn here. The upload gradient
// depends on the size too: x * 4 ends at 252 for x = 63, and a larger edge would wrap the byte.
constexpr int kSize = 64;

// Position (x, y, z in clip space) and colour of a vertex.
struct Vertex { float x, y, z, r, g, b, a; };

// Positions pass through with w = 1 and no matrix, so a test's z of 0 becomes depth 0.5 under GL's
// default depth range. The fixed locations 0 and 1 are the attribute indices that Draw sets.
const char* const kVertexSource =
    "#version 330 core\n"
    "layout(location = 0) in vec3 position;\n"
    "layout(location = 1) in vec4 color;\n"
    "out vec4 vertexColor;\n"
    "void main() { vertexColor = color; gl_Position = vec4(position, 1.0); }\n";
// Colour into target 0; its complement (alpha kept) into target 1.
const char* const kFragmentSource =
    "#version 330 core\n"
    "in vec4 vertexColor;\n"
    "layout(location = 0) out vec4 color0;\n"
    "layout(location = 1) out vec4 color1;\n"
    "void main() { color0 = vertexColor; color1 = vec4(1.0 - vertexColor.rgb, vertexColor.a); }\n";

// Fixture that gives each test its own device, one compiled program and a 64 x 64 colour and depth
// target that is already active when the body starts. Tests draw with Draw, read the active target
// with ReadActive, and hand surfaces to m_Surfaces so that TearDown can destroy them.
class GfxDeviceGLESPixelTest : public OffscreenGLTest
{
protected:
    // A failed ASSERT here skips the test body, but googletest still calls TearDown, which
    // therefore has to cope with a null m_Device.
    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(13));
        ASSERT_NE(m_Device, nullptr);
        ApiGLES& api = m_Device->GetApi();
        // The shaders are needed only until the program is linked. GL keeps the linked code in the
        // program, so both shader objects can be deleted straight afterwards.
        GLuint vertex = api.CreateShader(kGLStageVertex, kVertexSource);
        GLuint fragment = api.CreateShader(kGLStageFragment, kFragmentSource);
        ASSERT_TRUE(api.CheckShader(vertex));
        ASSERT_TRUE(api.CheckShader(fragment));
        m_Program = api.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
        api.LinkProgram(m_Program);
        ASSERT_TRUE(api.CheckProgram(m_Program));
        api.DeleteShader(vertex);
        api.DeleteShader(fragment);
        // The hidden window's back buffer is smaller than the images: they render into a target.
        m_Target.color[0] = MakeColor(m_Device->CreateTextureID(), 1);
        // The depth buffer has the same size and the same single sample as the colour, because GL
        // calls a framebuffer whose attachments differ in sample count incomplete.
        m_Target.depth = MakeDepth(1);
        m_Device->SetRenderTargets(m_Target);
    }
    // Undoes SetUp in reverse: GL objects go while the device still exists, then the device, then
    // the capability records, and the base fixture comes last.
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            ApiGLES& api = m_Device->GetApi();
            api.DeleteProgram(m_Program);
            api.DeleteBuffer(m_VertexBuffer);
            // The default setup takes the test's surfaces out of use before the loop destroys
            // them. m_Target keeps copies of two of those handles, so it must not be used after
            // this point.
            m_Device->SetRenderTargets(GfxRenderTargetSetup());
            for (RenderSurfaceHandle& surface : m_Surfaces)
                m_Device->DestroyRenderSurface(surface);
        }
        delete m_Device;
        m_Device = nullptr;
        // The capability records are global and were copied before the device was made. Putting
        // them back keeps one test's device from changing what the next test sees.
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedCapsGLES;
        OffscreenGLTest::TearDown();
    }

    // Uploads the vertices and draws them at once as triangles with the fixture's program, under
    // whatever states the test has set on the device. The vertex count should be a multiple of
    // three.
    void Draw(const std::vector<Vertex>& vertices)
    {
        ApiGLES& api = m_Device->GetApi();
        const GLsizeiptr size = static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex));
        // Both 0 and the all-ones name count as having no buffer yet. After the first draw the
        // same buffer is refilled, so its name stays valid until TearDown while its size follows
        // each call.
        if (m_VertexBuffer == 0 || m_VertexBuffer == static_cast<GLuint>(-1))
            m_VertexBuffer = api.CreateBuffer(kGLBufferArray, size, vertices.data(), GL_DYNAMIC_DRAW);
        else
            api.BufferData(m_VertexBuffer, kGLBufferArray, size, vertices.data(), GL_DYNAMIC_DRAW);
        // The device's own preparation comes first, and the program and attributes are bound after
        // it, so nothing it binds can replace them for this draw.
        m_Device->BeforeDrawCall();
        api.BindProgram(m_Program, false);
        api.SetVertexAttribute(0, m_VertexBuffer, kGLAttributeFloat, 3, 0, sizeof(Vertex), 0);
        // A vertex is seven floats, 28 bytes, and its colour starts after the three position
        // floats, at byte 12. Changing Vertex means changing these counts and offsets as well.
        api.SetVertexAttribute(1, m_VertexBuffer, kGLAttributeFloat, 4, 0, sizeof(Vertex), 3 * sizeof(float));
        api.DrawArrays(0, 0, static_cast<int>(vertices.size()), 1);
    }
    // Two triangles that share the diagonal from (x0, y0) to (x1, y1), both counter-clockwise when
    // x0 < x1 and y0 < y1. GL's fill rule gives a pixel on the shared edge to one triangle, so a
    // blended quad is not blended twice along it.
    static std::vector<Vertex> Quad(float x0, float y0, float x1, float y1, float z, float r, float g, float b, float a)
    {
        return { { x0, y0, z, r, g, b, a }, { x1, y0, z, r, g, b, a }, { x1, y1, z, r, g, b, a },
                 { x0, y0, z, r, g, b, a }, { x1, y1, z, r, g, b, a }, { x0, y1, z, r, g, b, a } };
    }
    // Reads a size x size square from the active target's origin. The buffer starts as 0xCD, so
    // bytes the read-back leaves alone stand out in a comparison. bytesPerPixel must be the size
    // of a pixel in the given format, since both the buffer and the row pitch come from it. A
    // refused read is recorded as a failure, yet the filled buffer is still returned.
    std::vector<uint8_t> ReadActive(int format = 4, int bytesPerPixel = 4, int size = kSize)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * bytesPerPixel, 0xCD);
        const GLImageView view = { format, size, size, size * bytesPerPixel, pixels.data() };
        EXPECT_TRUE(m_Device->ReadbackPixels(view, 0, 0, size, size, 0, 0));
        return pixels;
    }
    // The texels of a 2D texture of kSize x kSize, read through a target with it as its colour.
    std::vector<uint8_t> ReadTexture(TextureID texture)
    {
        // The surface record lives on the stack and is not put in m_Surfaces, because it only
        // describes a texture that the caller owns. The sizes are fixed, so the texture has to be
        // kSize square.
        RenderSurfaceGLES surface = {};
        surface.textureID = texture;
        surface.width = surface.height = kSize;
        surface.samples = 1;
        surface.dim = kTexDim2D;
        surface.colorSurface = true;
        surface.formatRow = 3;
        GfxRenderTargetSetup setup;
        setup.color[0] = RenderSurfaceHandle(&surface);
        m_Device->SetRenderTargets(setup);
        std::vector<uint8_t> pixels = ReadActive();
        // The record dies with this method, so the fixture's target is made active again, and
        // BeforeDrawCall run on it, while the record still exists. A caller that had another
        // target active finds m_Target in its place.
        m_Device->SetRenderTargets(m_Target);
        m_Device->BeforeDrawCall();
        return pixels;
    }
    // Makes a colour surface and registers it for TearDown. Texture 0 gives a surface without a
    // texture, which the multisample tests use as a resolve source. The handle is returned by
    // value, so it stays good when m_Surfaces grows.
    RenderSurfaceHandle MakeColor(TextureID texture, int samples, int size = kSize)
    {
        m_Surfaces.push_back(m_Device->CreateRenderColorSurface(texture, size, size, samples, 1, kTexDim2D, 0, 0));
        EXPECT_EQ(m_Surfaces.back().object->flags & RenderSurfaceBase::kFlagCreationFailed, 0u);
        return m_Surfaces.back();
    }
    // Makes a depth surface backed by a renderbuffer rather than a texture, as the 0 passed for
    // the texture asks. It is always kSize square, and its sample count has to match the colour it
    // is paired with.
    RenderSurfaceHandle MakeDepth(int samples)
    {
        m_Surfaces.push_back(m_Device->CreateRenderDepthSurface(0, kSize, kSize, samples, kTexDim2D, kDepthFormat24, 0));
        return m_Surfaces.back();
    }

    // Owned by the fixture: created in SetUp and deleted in TearDown.
    GfxDeviceGLES* m_Device = nullptr;
    GfxRenderTargetSetup m_Target;
    GLuint m_Program = 0, m_VertexBuffer = 0;
    // Surfaces that TearDown destroys, including those whose creation failed on purpose.
    std::vector<RenderSurfaceHandle> m_Surfaces;
    // These initialisers run when googletest constructs the fixture, before SetUp makes a device,
    // so the copies hold the values from before the test.
    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
    GraphicsCapsGLES m_SavedCapsGLES = GetGraphicsCapsGLES();
};

using golden::kBlue;
using golden::kGreen;
using golden::kYellow;
}

TEST_F(GfxDeviceGLESPixelTest, ClearsWriteOnlyTheBuffersOfTheirFlags)
{
    golden::ClearQuartersByFlag(*m_Device);
    const std::vector<uint8_t> pixels = ReadActive();
    EXPECT_TRUE(golden::MatchesGolden("ClearsByFlag", pixels.data(), kSize, kSize));
}

TEST_F(GfxDeviceGLESPixelTest, ATriangleDrawsUnderBlendDepthAndStencilStates)
{
    // Leaves depth 1 and stencil 0 everywhere, so the triangle at depth 0.5 passes the less test
    // and the stencil ends as 1 inside it and 0 outside.
    m_Device->Clear(kGfxClearAll, kBlue, 1.0f, 0);
    // A red triangle at depth 0.5 writes stencil 1.
    GfxStencilState writeOne;
    writeOne.stencilEnable = true;
    writeOne.stencilPassOpFront = writeOne.stencilPassOpBack = 2;      // replace
    m_Device->SetStencilState(m_Device->CreateStencilState(writeOne), 1);
    GfxRasterState noCull;
    noCull.cullMode = 0;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    GfxDepthState less;
    less.depthFunc = 2;
    m_Device->SetDepthState(m_Device->CreateDepthState(less));
    Draw({ { -0.8f, -0.8f, 0.0f, 1, 0, 0, 1 }, { 0.8f, -0.8f, 0.0f, 1, 0, 0, 1 }, { 0.0f, 0.8f, 0.0f, 1, 0, 0, 1 } });

    // Half-transparent white over the left half blends only where the stencil holds 1.
    GfxStencilState equalOne = writeOne;
    equalOne.stencilFuncFront = equalOne.stencilFuncBack = 3;           // equal
    equalOne.stencilPassOpFront = equalOne.stencilPassOpBack = 0;
    // The reference value 1 is compared with the stored stencil, so the white quad reaches the
    // triangle's left half and leaves the blue around it alone.
    m_Device->SetStencilState(m_Device->CreateStencilState(equalOne), 1);
    GfxBlendState alpha;
    // Colour and alpha use the same factors. With the two terms added, opaque red under white at
    // alpha 0.5 becomes about (1, 0.5, 0.5), with alpha 0.5 * 0.5 + 1 * 0.5 = 0.75.
    alpha.srcBlend = alpha.srcBlendAlpha = 5;                           // source alpha
    alpha.dstBlend = alpha.dstBlendAlpha = 10;                          // one minus source alpha
    m_Device->SetBlendState(m_Device->CreateBlendState(alpha));
    GfxDepthState always;
    // The white quad lies at z 0, the same depth as the triangle. Under the less test 0.5 < 0.5 is
    // false and nothing would blend, so the comparison is set to pass regardless.
    always.depthFunc = 8;
    always.depthWrite = false;
    m_Device->SetDepthState(m_Device->CreateDepthState(always));
    Draw(Quad(-1.0f, -1.0f, 0.0f, 1.0f, 0.0f, 1, 1, 1, 0.5f));

    // Green behind the triangle (depth 0.8) fails the depth test there and covers the rest.
    m_Device->SetStencilState(m_Device->CreateStencilState(GfxStencilState()), 0);
    m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()));
    m_Device->SetDepthState(m_Device->CreateDepthState(less));
    // z 0.6 maps to depth (0.6 + 1) / 2 = 0.8. That loses against the triangle's 0.5 and wins
    // against the cleared 1.0.
    Draw(Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.6f, 0, 1, 0, 1));

    const std::vector<uint8_t> pixels = ReadActive();
    EXPECT_TRUE(golden::MatchesGolden("TriangleUnderStates", pixels.data(), kSize, kSize));
}

TEST_F(GfxDeviceGLESPixelTest, AMultipleTargetSetUpWritesEveryTarget)
{
    GfxRenderTargetSetup setup;
    setup.color[0] = MakeColor(m_Device->CreateTextureID(), 1);
    setup.color[1] = MakeColor(m_Device->CreateTextureID(), 1);
    setup.depth = MakeDepth(1);
    // Both colours take part only because the count says so; the single-target setups in these
    // tests leave the field at its default.
    setup.colorCount = 2;
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(m_Device->GetActiveRenderTargetCount(), 2);
    m_Device->Clear(kGfxClearAll, kBlue, 1.0f, 0);
    GfxRasterState noCull;
    noCull.cullMode = 0;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    // The corner colours also check interpolation: orange (1, 0.5, 0) at the bottom runs to blue
    // (0, 0, 1) at the top left. The second target receives (0, 0.5, 1) running to (1, 1, 0).
    Draw({ { -0.8f, -0.8f, 0.0f, 1, 0.5f, 0, 1 }, { 0.8f, -0.8f, 0.0f, 1, 0.5f, 0, 1 }, { -0.8f, 0.8f, 0.0f, 0, 0, 1, 1 } });

    // Each target read alone: the first holds the colours, the second their complements.
    std::vector<uint8_t> images[2];
    for (int target = 0; target < 2; ++target)
    {
        // ReadActive reads through the active setup, so each colour surface becomes colour 0 of a
        // setup of its own before it is read.
        GfxRenderTargetSetup single;
        single.color[0] = setup.color[target];
        m_Device->SetRenderTargets(single);
        images[target] = ReadActive();
    }
    EXPECT_TRUE(golden::MatchesGolden("MultipleTargets0", images[0].data(), kSize, kSize));
    EXPECT_TRUE(golden::MatchesGolden("MultipleTargets1", images[1].data(), kSize, kSize));
    // Clear colour blue in both (the complement of a clear is not drawn).
    EXPECT_EQ(std::vector<uint8_t>(images[1].begin(), images[1].begin() + 4), (std::vector<uint8_t>{ 0, 0, 255, 255 }));
}

TEST_F(GfxDeviceGLESPixelTest, AFourTimesMultisampledTargetResolvesIntoATexture)
{
    // A surface is given at most the driver's largest sample count, so without this check a weaker
    // driver would quietly draw with fewer samples and miss the golden image.
    ASSERT_GE(GetGraphicsCapsGLES().maxAASamples, 4);
    GfxRenderTargetSetup setup;
    setup.color[0] = MakeColor(0, 4);
    // Colour and depth must have the same number of samples, or GL treats the framebuffer as
    // incomplete.
    setup.depth = MakeDepth(4);
    m_Device->SetRenderTargets(setup);
    m_Device->Clear(kGfxClearAll, kBlue, 1.0f, 0);
    GfxRasterState noCull;
    noCull.cullMode = 0;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    Draw({ { -0.9f, -0.7f, 0.0f, 1, 1, 0, 1 }, { 0.9f, -0.9f, 0.0f, 1, 1, 0, 1 }, { -0.2f, 0.9f, 0.0f, 1, 1, 0, 1 } });
    // Reading the multisampled target resolves it on the way.
    const std::vector<uint8_t> direct = ReadActive();

    // The explicit resolve is the second path to a single-sampled image. Comparing it with the
    // direct read checks that both paths average the samples alike.
    RenderSurfaceHandle resolved = MakeColor(m_Device->CreateTextureID(), 1);
    m_Device->ResolveColorSurface(setup.color[0], resolved);
    GfxRenderTargetSetup single;
    single.color[0] = resolved;
    m_Device->SetRenderTargets(single);
    const std::vector<uint8_t> pixels = ReadActive();
    EXPECT_TRUE(golden::MatchesGolden("Multisample4xResolved", pixels.data(), kSize, kSize));
    EXPECT_EQ(pixels, direct);
    // The edges hold mixed samples: some pixel is neither the clear nor the triangle's colour.
    int mixed = 0;
    // Looks at the red byte of each pixel: 0 in the blue clear and 255 in the yellow triangle.
    // With four samples, an edge pixel covered by one of them holds about 64, and by two about
    // 128.
    for (size_t i = 0; i < pixels.size(); i += 4)
        mixed += pixels[i] != 0 && pixels[i] != 255 ? 1 : 0;
    EXPECT_GT(mixed, 0);
}

namespace
{
// The log of one test body inside a fixture of another kind.
struct CapturedLog : LogCapture
{
    // googletest leaves TestBody pure virtual. The empty override lets this be created as a plain
    // local object, and the using lines below let a test call its set-up and tear-down by hand.
    void TestBody() override {}
    using LogCapture::SetUp;
    using LogCapture::TearDown;
    static std::vector<std::string> Warnings() { return OfType(LogType_Warning); }
    static std::vector<std::string> Errors() { return OfType(LogType_Error); }
    // Picks the messages of one type from the callbacks LogCapture has recorded, in order. That
    // list is static, so these helpers need no instance and see what the current capture holds;
    // tests call them before TearDown.
    static std::vector<std::string> OfType(LogType type)
    {
        std::vector<std::string> messages;
        for (const Callback& callback : s_Callbacks)
        {
            if (callback.type == type)
                messages.push_back(callback.message.c_str());
        }
        return messages;
    }
};
}

// A resolve needs a multisampled colour source and a colour destination with a texture: anything
// else is refused with a warning and leaves the destination as it was.
TEST_F(GfxDeviceGLESPixelTest, AResolveOfAnythingButMultisampledColourIntoATextureIsRefused)
{
    // One surface for each way to be right or wrong: a valid source, a source with a single
    // sample, a valid destination and a depth surface. Source and destination are cleared to
    // different colours, so a resolve that went through would show.
    RenderSurfaceHandle multisampled = MakeColor(0, 4);
    RenderSurfaceHandle single = MakeColor(m_Device->CreateTextureID(), 1);
    RenderSurfaceHandle destination = MakeColor(m_Device->CreateTextureID(), 1);
    RenderSurfaceHandle depth = MakeDepth(4);
    GfxRenderTargetSetup setup;
    setup.color[0] = multisampled;
    m_Device->SetRenderTargets(setup);
    m_Device->Clear(kGfxClearColor, kYellow, 1.0f, 0);
    GfxRenderTargetSetup into;
    into.color[0] = destination;
    // The destination stays active from here to the end of the test, so both reads below look at
    // it without changing targets.
    m_Device->SetRenderTargets(into);
    m_Device->Clear(kGfxClearColor, kBlue, 1.0f, 0);

    struct Case { RenderSurfaceHandle source, destination; const char* warning; };
    // Each pair breaks one condition. The second keeps a valid source, so the complaint has to
    // come from the depth destination, and the last uses a surface that is a good source but has
    // no texture to receive the result.
    const Case cases[] = {
        { depth, destination, "RenderTexture: Resolving non-color surfaces." },
        { multisampled, depth, "RenderTexture: Resolving non-color surfaces." },
        { single, destination, "RenderTexture: Resolving NULL buffers." },      // no multisampled storage
        { multisampled, multisampled, "RenderTexture: Resolving NULL buffers." },  // no texture to resolve into
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so the comparison demands exactly one warning from that
        // call and cannot be met by an earlier one.
        CapturedLog log;
        log.SetUp();
        m_Device->ResolveColorSurface(c.source, c.destination);
        EXPECT_EQ(CapturedLog::Warnings(), std::vector<std::string>{ c.warning });
        log.TearDown();
    }
    const std::vector<uint8_t> pixels = ReadActive();
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{ 0, 0, 255, 255 }));
    // The same source into the texture resolves.
    m_Device->ResolveColorSurface(multisampled, destination);
    // The warnings above could also come from a resolve that never works. Yellow arriving in the
    // same destination shows that the refusals depended on the arguments.
    const std::vector<uint8_t> resolved = ReadActive();
    EXPECT_EQ(std::vector<uint8_t>(resolved.begin(), resolved.begin() + 4), (std::vector<uint8_t>{ 255, 255, 0, 255 }));
}

TEST_F(GfxDeviceGLESPixelTest, UploadedTexturesReadBackAsTheirTexels)
{
    // A gradient pattern in RGBA32, and the same texels as ARGB32 (converted on upload).
    std::vector<uint8_t> rgba(kSize * kSize * 4), argb(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            // The four channels follow different rules, so swapped channels or flipped rows cannot
            // pass. At x = 9, y = 2 the texel is (36, 8, 255, 246), and its ARGB32 bytes are 246,
            // 36, 8, 255.
            const uint8_t texel[4] = { uint8_t(x * 4), uint8_t(y * 4), uint8_t(((x / 8 + y / 8) & 1) * 255), uint8_t(255 - x) };
            uint8_t* out = &rgba[(y * kSize + x) * 4];
            std::memcpy(out, texel, 4);
            uint8_t* converted = &argb[(y * kSize + x) * 4];
            converted[0] = texel[3];
            converted[1] = texel[0];
            converted[2] = texel[1];
            converted[3] = texel[2];
        }
    }
    struct Case { const char* name; int format; const std::vector<uint8_t>* data; };
    const Case cases[] = { { "RGBA32", 4, &rgba }, { "ARGB32", 5, &argb } };
    for (const Case& c : cases)
    {
        const TextureID texture = m_Device->CreateTextureID();
        // Taken after the identifier is made and before the upload, so the difference below is
        // what this upload accounts for.
        const size_t before = GetExternalAllocationTotal();
        m_Device->UploadTexture2D(texture, kTexDim2D, c.data->data(), static_cast<int>(c.data->size()), kSize, kSize, c.format, 1, 0, 0, 0);
        // Both formats must count 64 * 64 * 4 = 16384 bytes, and deleting the texture must bring
        // the total back to where it was.
        EXPECT_EQ(GetExternalAllocationTotal() - before, rgba.size()) << c.name;

        // The texture as a render target's colour: the texels read back unchanged.
        EXPECT_EQ(ReadTexture(texture), rgba) << c.name;
        m_Device->DeleteTexture(texture);
        EXPECT_EQ(GetExternalAllocationTotal(), before) << c.name;
    }
    EXPECT_TRUE(golden::MatchesGolden("UploadedTexture", rgba.data(), kSize, kSize));
}

TEST_F(GfxDeviceGLESPixelTest, ReadBackConvertsIntoEveryImageFormatItHandles)
{
    // Bytes 255, 128, 64, 191 in the RGBA8 target.
    const float color[4] = { 1.0f, 0.5f, 0.25f, 0.75f };
    // An 8-bit channel stores the nearest of 255 steps: 0.5 * 255 = 127.5 becomes 128, 0.25 gives
    // 64 and 0.75 gives 191.
    m_Device->Clear(kGfxClearColor, color, 1.0f, 0);
    // The expected floats come from the stored bytes and not from the clear colour: green is 128 /
    // 255, about 0.502, and comparing with 0.5 would miss the tolerance.
    const float r = 1.0f, g = 128 / 255.0f, b = 64 / 255.0f, a = 191 / 255.0f;
    struct Case { int format; std::vector<uint8_t> bytes; std::vector<float> floats; };
    // A case fills either bytes or floats, and an empty bytes list selects the float comparison
    // below. For format 7 the channels shrink to 31, 32 and 8, which pack into 0xFC08 and lie in
    // memory low byte first, as 08 FC.
    const Case cases[] = {
        { 1, { 191 }, {} },
        { 3, { 255, 128, 64 }, {} },
        { 4, { 255, 128, 64, 191 }, {} },
        { 5, { 191, 255, 128, 64 }, {} },
        { 7, { 0x08, 0xFC }, {} },                  // r 31 << 11 | g 32 << 5 | b 8
        { 6, {}, { a, r, g, b } },
        { 20, {}, { r, g, b, a } },
        { 17, {}, { r, g, b, a } },
    };
    for (const Case& c : cases)
    {
        // A 2x2 rectangle into the middle of a 4x4 image: the border keeps its bytes.
        const int bytesPerPixel = GetReadbackBytesPerPixelGLES(c.format);
        std::vector<uint8_t> image(static_cast<size_t>(4 * 4 * bytesPerPixel), 0xCD);
        const GLImageView view = { c.format, 4, 4, 4 * bytesPerPixel, image.data() };
        // Copies 2 x 2 pixels from (10, 10) in the target to (1, 1) in the image, so columns and
        // rows 1 and 2 change and the outer ring must not.
        ASSERT_TRUE(m_Device->ReadbackPixels(view, 10, 10, 2, 2, 1, 1)) << c.format;
        for (int y = 0; y < 4; ++y)
        {
            for (int x = 0; x < 4; ++x)
            {
                const uint8_t* pixel = &image[static_cast<size_t>((y * 4 + x) * bytesPerPixel)];
                const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
                if (!inside)
                {
                    EXPECT_EQ(pixel[0], 0xCD) << c.format << " at " << x << "," << y;
                    continue;
                }
                if (!c.bytes.empty())
                {
                    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + bytesPerPixel), c.bytes) << c.format;
                    continue;
                }
                for (int channel = 0; channel < 4; ++channel)
                {
                    float value = 0.0f;
                    // Format 17 holds 16-bit halves, joined here low byte first; the other float
                    // formats hold four 32-bit floats. Near 1 a half has steps of about 0.0005,
                    // which the 1e-3 tolerance allows for.
                    if (c.format == 17)
                        HalfToFloat(static_cast<uint16_t>(pixel[2 * channel] | (pixel[2 * channel + 1] << 8)), value);
                    else
                        std::memcpy(&value, pixel + 4 * channel, sizeof(float));
                    EXPECT_NEAR(value, c.floats[channel], 1e-3) << c.format << " channel " << channel;
                }
            }
        }
    }

    // Formats it does not write and rectangles the image cannot hold are refused untouched.
    std::vector<uint8_t> image(64, 0xCD);
    const GLImageView bgra = { 14, 4, 4, 16, image.data() };
    EXPECT_FALSE(m_Device->ReadbackPixels(bgra, 0, 0, 2, 2, 0, 0));
    const GLImageView rgba = { 4, 4, 4, 16, image.data() };
    // The image is four pixels wide, and a width of 4 starting at column 1 would need a fifth, so
    // the call has to fail before it writes a byte.
    EXPECT_FALSE(m_Device->ReadbackPixels(rgba, 0, 0, 4, 4, 1, 0));
    EXPECT_EQ(image, std::vector<uint8_t>(64, 0xCD));
}

TEST_F(GfxDeviceGLESPixelTest, AScreenshotReadsTheBackBufferWhileATargetIsActive)
{
    // The target is active (SetUp); the back buffer is cleared green on its own.
    m_Device->Clear(kGfxClearColor, kBlue, 1.0f, 0);
    // A default setup selects the back buffer. Giving it green while the target holds blue makes
    // the colour of the captured pixel tell which of the two was read.
    m_Device->SetRenderTargets(GfxRenderTargetSetup());
    m_Device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
    m_Device->SetRenderTargets(m_Target);
    uint8_t pixel[4] = {};
    ASSERT_TRUE(m_Device->CaptureScreenshot(1, 1, 1, 1, pixel));
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{ 0, 255, 0, 255 }));
    // The target stays active and unchanged.
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0).object, m_Target.color[0].object);
    // The capture has to read from another framebuffer, so this read checks that the device went
    // back to the target and that its blue is intact.
    const std::vector<uint8_t> target = ReadActive();
    EXPECT_EQ(std::vector<uint8_t>(target.begin(), target.begin() + 4), (std::vector<uint8_t>{ 0, 0, 255, 255 }));
}

TEST_F(GfxDeviceGLESPixelTest, AGrabCopiesARectangleOfTheActiveTargetIncludingAMultisampledOne)
{
    GfxRasterState noCull;
    noCull.cullMode = 0;
    struct Case { int samples; int x, y, size; };
    // An off-centre rectangle from a plain target, the same one from a multisampled target, and a
    // multisampled target copied whole.
    const Case cases[] = { { 1, 16, 8, 32 }, { 4, 16, 8, 32 }, { 4, 0, 0, kSize } };
    for (const Case& c : cases)
    {
        GfxRenderTargetSetup setup;
        setup.color[0] = c.samples == 1 ? m_Target.color[0] : MakeColor(0, c.samples);
        setup.depth = c.samples == 1 ? m_Target.depth : MakeDepth(c.samples);
        m_Device->SetRenderTargets(setup);
        m_Device->Clear(kGfxClearAll, kBlue, 1.0f, 0);
        m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
        Draw({ { -0.9f, -0.7f, 0.0f, 1, 0, 0, 1 }, { 0.9f, -0.9f, 0.0f, 0, 1, 0, 1 }, { -0.2f, 0.9f, 0.0f, 1, 1, 1, 1 } });
        // Reading a multisampled target resolves it, so this is the picture that the grab has to
        // match in either case.
        const std::vector<uint8_t> whole = ReadActive();

        RenderSurfaceHandle destination = MakeColor(m_Device->CreateTextureID(), 1, c.size);
        // The grab takes its pixels from the active target, so it has to come before the switch to
        // the destination.
        m_Device->GrabIntoRenderTexture(destination, RenderSurfaceHandle(), c.x, c.y, c.size, c.size);
        GfxRenderTargetSetup grabbed;
        grabbed.color[0] = destination;
        m_Device->SetRenderTargets(grabbed);
        const std::vector<uint8_t> copy = ReadActive(4, 4, c.size);
        for (int y = 0; y < c.size; ++y)
        {
            // Row y of the copy is row c.y + y of the source, starting at column c.x. For the
            // first case, row 0 starts at byte (8 * 64 + 16) * 4 = 2112 and runs for 128 bytes.
            const uint8_t* expected = &whole[static_cast<size_t>(((c.y + y) * kSize + c.x) * 4)];
            ASSERT_EQ(std::vector<uint8_t>(copy.begin() + y * c.size * 4, copy.begin() + (y + 1) * c.size * 4),
                      std::vector<uint8_t>(expected, expected + c.size * 4)) << c.samples << " samples, row " << y;
        }
    }
}

// Works on the format table alone, without a device or a context. The level passed to the rule
// decides which conversions count.
TEST(GrabGLESRules, FormatRowsAreCopyCompatibleByLevelChannelsAndKind)
{
    GraphicsCapsGLES caps;
    GLFormatTable formats;
    formats.Init(caps, kGLContextLevelCore45);
    struct Case { int level; int source, destination; bool compatible; };
    const int es3 = 2, core = kGLContextLevelCore45;
    const int rgba8 = 3, r8 = 12, rgb8 = 1, rgba16f = 21, r32i = 26;
    // At the lower level the destination may not have channels the source lacks, and fixed-point
    // does not go to float. The core level accepts both, but still refuses to copy a normalised
    // format into an integer one.
    const Case cases[] = {
        { es3, rgba8, r8, true }, { es3, r8, rgb8, false }, { es3, rgba8, rgba16f, false },
        { core, rgba8, r8, true }, { core, r8, rgb8, true }, { core, rgba8, rgba16f, true },
        { core, rgba8, r32i, false }, { es3, r32i, r32i, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AreFormatRowsCopyCompatibleGLES(formats, c.level, c.source, c.destination), c.compatible)
            << c.level << ": " << c.source << " -> " << c.destination;
}

TEST_F(GfxDeviceGLESPixelTest, ADXT1TextureUploadsCompressedWhereTheDriverDecodesIt)
{
    // The driver's S3TC support is read at run time; llvmpipe has it.
    ASSERT_TRUE(GetGraphicsCaps().SupportsTextureFormat(10));
    // One 4x4 block: colour 0 red, colour 1 blue (565), rows alternating indices 0 and 1.
    const uint8_t block[8] = { 0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0x00, 0x55 };
    const TextureID texture = m_Device->CreateTextureID();
    // A DXT1 block packs 4 x 4 texels into 8 bytes, so a single block is the entire image.
    m_Device->UploadTexture2D(texture, kTexDim2D, block, sizeof(block), 4, 4, 10, 1, 0, 0, 0);
    std::vector<uint8_t> texels(4 * 4 * 4, 0);
    ApiGLES& api = m_Device->GetApi();
    // A compressed texture cannot be a colour target, so ReadTexture is no help here. GL is asked
    // for the image as RGBA bytes instead, which makes the driver decode the block.
    api.gl.glGetTextureImage(m_Device->GetTextures().GetName(texture), 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(texels.size()),
                             texels.data());
    // A failed read would leave the zeroed buffer as it was; checking the error first tells that
    // apart from a wrong decode.
    EXPECT_EQ(api.gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (int y = 0; y < 4; ++y)
    {
        const std::vector<uint8_t> expected = y % 2 == 0 ? std::vector<uint8_t>{ 255, 0, 0, 255 } : std::vector<uint8_t>{ 0, 0, 255, 255 };
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(std::vector<uint8_t>(texels.begin() + (y * 4 + x) * 4, texels.begin() + (y * 4 + x) * 4 + 4), expected) << x << "," << y;
    }
    m_Device->DeleteTexture(texture);
}

TEST_F(GfxDeviceGLESPixelTest, AFrameDrawsIntoTheFramebufferThatStandsAsTheBackBuffer)
{
    // A down-scaling target registers its framebuffer as the back buffer; here a target's stands in.
    RenderSurfaceGLES* stand = static_cast<RenderSurfaceGLES*>(m_Target.color[0].object);
    const GLuint framebuffer = m_Device->GetFramebuffers().GetFramebufferForColor(stand);
    m_Device->SetRenderTargets(GfxRenderTargetSetup());
    m_Device->Clear(kGfxClearColor, kBlue, 1.0f, 0);
    SetBackBufferGLFramebuffer(framebuffer);
    m_Device->BeginFrame();
    m_Device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
    m_Device->EndFrame();
    SetBackBufferGLFramebuffer(0);
    m_Device->BeginFrame();
    m_Device->SetRenderTargets(m_Target);
    const std::vector<uint8_t> pixels = ReadActive();
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{ 0, 255, 0, 255 }));
    // The window's framebuffer is the back buffer again and kept its blue.
    uint8_t pixel[4] = {};
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 1, 1, pixel));
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{ 0, 0, 255, 255 }));
}

TEST_F(GfxDeviceGLESPixelTest, ATargetThatAsksForMipmapsHasThemMadeWhenTheDeviceLeavesIt)
{
    const TextureID texture = m_Device->CreateTextureID();
    // Made directly because MakeColor passes no flags. The two flags ask for a mip chain and for
    // the device to fill it.
    m_Surfaces.push_back(m_Device->CreateRenderColorSurface(texture, kSize, kSize, 1, 1, kTexDim2D, 0, kSurfaceHasMipmaps | kSurfaceAutoMipmaps));
    GfxRenderTargetSetup setup;
    setup.color[0] = m_Surfaces.back();
    m_Device->SetRenderTargets(setup);
    m_Device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
    // Leaving the target is what triggers the mipmaps, so this switch has to come before the
    // levels are read.
    m_Device->SetRenderTargets(m_Target);

    // Level 2 (16 x 16) averages the green level 0.
    std::vector<uint8_t> level(16 * 16 * 4, 0);
    ApiGLES& api = m_Device->GetApi();
    // Level 2 has an edge of 64 >> 2 = 16. The buffer starts as zeros, so a level that was never
    // made cannot pass for green.
    api.gl.glGetTextureImage(m_Device->GetTextures().GetName(texture), 2, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(level.size()),
                             level.data());
    for (size_t i = 0; i < level.size(); i += 4)
        ASSERT_EQ(std::vector<uint8_t>(level.begin() + i, level.begin() + i + 4), (std::vector<uint8_t>{ 0, 255, 0, 255 })) << i / 4;
}

TEST_F(GfxDeviceGLESPixelTest, SurfacesTakeWhatTheContextCanHold)
{
    ApiGLES& api = m_Device->GetApi();
    // More samples than the driver has: its largest count.
    RenderSurfaceHandle many = MakeColor(0, 16);
    // The surface records the count it was given rather than the 16 it was asked for, so code that
    // reads samples sees what the storage really has.
    EXPECT_EQ(many.object->samples, GetGraphicsCapsGLES().maxAASamples);
    EXPECT_NE(static_cast<RenderSurfaceGLES*>(many.object)->renderbuffer, 0u);
    // A render-texture format without a GL row fails creation.
    m_Surfaces.push_back(m_Device->CreateRenderColorSurface(0, kSize, kSize, 1, 1, kTexDim2D, 21, 0));
    // The failed surface is in m_Surfaces like the others, so TearDown passes it to
    // DestroyRenderSurface too.
    EXPECT_NE(m_Surfaces.back().object->flags & RenderSurfaceBase::kFlagCreationFailed, 0u);
    // A target without depth: the depth record attaches nothing and the framebuffer is complete.
    m_Surfaces.push_back(m_Device->CreateRenderDepthSurface(0, kSize, kSize, 1, kTexDim2D, kDepthFormatNone, 0));
    RenderSurfaceHandle noDepth = m_Surfaces.back();
    EXPECT_NE(noDepth.object->flags & kSurfaceNoStorage, 0u);
    GfxRenderTargetSetup setup;
    setup.color[0] = m_Target.color[0];
    setup.depth = noDepth;
    m_Device->SetRenderTargets(setup);
    // The framebuffer is inspected after BeforeDrawCall, the same step that Draw runs before it
    // issues a draw.
    m_Device->BeforeDrawCall();
    EXPECT_TRUE(api.CheckFramebufferStatus(m_Device->GetFramebuffers().GetCurrentFramebuffer(), true));
    // The colour is the same as in m_Target and just the depth differs, so a framebuffer looked up
    // by colour alone would be shared by mistake.
    EXPECT_NE(m_Device->GetFramebuffers().GetCurrentFramebuffer(), m_Device->GetFramebuffers().GetFramebuffer(m_Target));
}

TEST_F(GfxDeviceGLESPixelTest, TextureParametersBecomeTheTexturesSampling)
{
    ApiGLES& api = m_Device->GetApi();
    struct Case { int filter; bool mips; int wrap; GLint minification, magnification, wrapping; };
    // Filter 2 blends between mip levels only if there are some: with mips it becomes
    // GL_LINEAR_MIPMAP_LINEAR, and without them plain GL_LINEAR. A mipmap filter on a texture
    // lacking its levels would make it incomplete in GL.
    const Case cases[] = {
        { 0, false, 0, GL_NEAREST, GL_NEAREST, GL_REPEAT },
        { 1, true, 1, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_CLAMP_TO_EDGE },
        { 2, false, 1, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE },
        { 2, true, 0, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT },
    };
    for (const Case& c : cases)
    {
        const TextureID texture = m_Device->CreateTextureID();
        // Nothing has been uploaded under this identifier, so setting parameters has to create the
        // GL texture itself; the name check below relies on that.
        m_Device->SetTextureParams(texture, kTexDim2D, c.filter, c.wrap, 0, 0.0f, c.mips, 0, 2);
        const GLuint name = static_cast<GLuint>(m_Device->GetNativeTexturePointer(texture));
        ASSERT_NE(name, 0u);
        GLint minification = 0, magnification = 0, wrapping = 0;
        api.gl.glGetTextureParameteriv(name, GL_TEXTURE_MIN_FILTER, &minification);
        api.gl.glGetTextureParameteriv(name, GL_TEXTURE_MAG_FILTER, &magnification);
        api.gl.glGetTextureParameteriv(name, GL_TEXTURE_WRAP_S, &wrapping);
        EXPECT_EQ(minification, c.minification) << c.filter << " " << c.mips;
        EXPECT_EQ(magnification, c.magnification) << c.filter;
        EXPECT_EQ(wrapping, c.wrapping) << c.wrap;
        m_Device->DeleteTexture(texture);
        EXPECT_EQ(m_Device->GetNativeTexturePointer(texture), 0);
    }
}

TEST_F(GfxDeviceGLESPixelTest, ATextureMadeElsewhereServesUnderItsIdentifierUntilForgotten)
{
    // A texture of the engine's own making stands in for one made outside the device.
    const TextureID made = m_Device->CreateTextureID();
    std::vector<uint8_t> texels(kSize * kSize * 4, 0);
    for (size_t i = 0; i < texels.size(); i += 4)
        texels[i + 1] = texels[i + 3] = 255;
    m_Device->UploadTexture2D(made, kTexDim2D, texels.data(), static_cast<int>(texels.size()), kSize, kSize, 4, 1, 0, 0, 0);
    const intptr_t native = m_Device->GetNativeTexturePointer(made);
    const TextureID registered = m_Device->CreateTextureID();
    // Two identifiers now lead to one GL texture. The first still owns it, and the second must be
    // unregistered rather than deleted.
    m_Device->RegisterNativeTexture(registered, native, kTexDim2D);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(registered), native);

    EXPECT_EQ(ReadTexture(registered), texels);

    m_Device->UnregisterNativeTexture(registered);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(registered), 0);
    // The GL texture itself lives on: asking it of a deleted name would be an error.
    GLEntryTable& gl = m_Device->GetApi().gl;
    // glGetError hands back one recorded error per call, so older ones are drained first. The
    // limit of eight keeps the loop finite even if the context goes on reporting errors.
    for (int flag = 0; flag < 8 && gl.glGetError() != GL_NO_ERROR; ++flag) {}
    GLint filter = 0;
    gl.glGetTextureParameteriv(static_cast<GLuint>(native), GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    m_Device->DeleteTexture(made);
}

TEST_F(GfxDeviceGLESPixelTest, AfterALostContextTheBackBufferDrawsAgain)
{
    // The context's objects count as gone: framebuffers and vertex arrays are made anew.
    m_Device->SetRenderTargets(GfxRenderTargetSetup());
    // Only the device is told of the loss; the real context lives on. That is why the program
    // compiled in SetUp can still be used by Draw below.
    m_Device->OnContextRecreated();
    m_Device->Clear(kGfxClearAll, kBlue, 1.0f, 0);
    GfxRasterState noCull;
    noCull.cullMode = 0;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    Draw(Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 1, 0, 0, 1));
    uint8_t pixel[4] = {};
    ASSERT_TRUE(m_Device->CaptureScreenshot(1, 1, 1, 1, pixel));
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{ 255, 0, 0, 255 }));
}

TEST_F(GfxDeviceGLESPixelTest, ASubRectangleUploadReplacesOnlyItsTexels)
{
    const uint8_t red[4] = { 255, 0, 0, 255 }, green[4] = { 0, 255, 0, 128 };
    const std::vector<uint8_t> full = golden::Filled(kSize, kSize, red);
    // The same green rectangle in RGBA32 and, converted on upload, in ARGB32.
    struct Case { const char* name; int format; uint8_t texel[4]; };
    // The second texel is the same green at alpha 128 with alpha moved to the front, so both cases
    // must produce the same picture.
    const Case cases[] = { { "RGBA32", 4, { 0, 255, 0, 128 } }, { "ARGB32", 5, { 128, 0, 255, 0 } } };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> rect = golden::Filled(10, 6, c.texel);
        const TextureID texture = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(texture, kTexDim2D, full.data(), static_cast<int>(full.size()), kSize, kSize, 4, 1, 0, 0, 0);
        // Replaces columns 12 to 21 and rows 40 to 45. The texture is RGBA32 in both cases and
        // only the format of the incoming rectangle changes.
        m_Device->UploadTextureSubData2D(texture, rect.data(), static_cast<int>(rect.size()), 0, 12, 40, 10, 6, c.format, 0);
        EXPECT_EQ(ReadTexture(texture), golden::FilledWithRect(kSize, red, green, 12, 40, 10, 6)) << c.name;
        m_Device->DeleteTexture(texture);
    }
}

TEST_F(GfxDeviceGLESPixelTest, ASubRectangleUploadOfAnUnknownTextureOrWrongSizeChangesNothing)
{
    CapturedLog log;
    log.SetUp();
    const std::vector<uint8_t> rect(4 * 4 * 4, 0x55);
    // Never uploaded: no texture is made and nothing is said.
    const TextureID unknown = m_Device->CreateTextureID();
    // The 64 bytes are exactly right for 4 x 4 in RGBA32, so the missing texture is the one reason
    // to do nothing.
    m_Device->UploadTextureSubData2D(unknown, rect.data(), static_cast<int>(rect.size()), 0, 0, 0, 4, 4, 4, 0);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(unknown), 0);
    EXPECT_TRUE(CapturedLog::Errors().empty());

    const uint8_t blue[4] = { 0, 0, 255, 255 };
    const std::vector<uint8_t> full = golden::Filled(kSize, kSize, blue);
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, full.data(), static_cast<int>(full.size()), kSize, kSize, 4, 1, 0, 0, 0);
    // 64 bytes cannot be an 8 x 8 rectangle of RGBA32.
    m_Device->UploadTextureSubData2D(texture, rect.data(), static_cast<int>(rect.size()), 0, 0, 0, 8, 8, 4, 0);
    const std::vector<std::string> errors = CapturedLog::Errors();
    log.TearDown();
    // Fatal on purpose, because the next line reads errors[0]. A count of one also shows that the
    // valid full upload logged no error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("refused a 8x8 sub-rectangle upload of 64 bytes"), std::string::npos) << errors[0];
    EXPECT_EQ(ReadTexture(texture), full);
    m_Device->DeleteTexture(texture);
}

TEST_F(GfxDeviceGLESPixelTest, ADepthResolveCopiesTheActiveDepthIntoTheDepthTexture)
{
    // The active target's depth (a renderbuffer) holds 0.25 on the left half and 0.75 on the right.
    GfxDepthState always;
    // The quad's depth of 0.75 is farther than the cleared 0.25, so a less test would reject it
    // and both halves would read 0.25.
    always.depthFunc = 8;
    m_Device->SetDepthState(m_Device->CreateDepthState(always));
    const float black[4] = { 0, 0, 0, 1 };
    m_Device->Clear(kGfxClearAll, black, 0.25f, 0);
    GfxRasterState noCull;
    noCull.cullMode = 0;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    Draw(Quad(0.0f, -1.0f, 1.0f, 1.0f, 0.5f, 1, 1, 1, 1));   // z 0.5 in clip space is depth 0.75

    const TextureID depthTexture = m_Device->CreateTextureID();
    // Made with a texture identifier, unlike MakeDepth's surfaces, so that GL can read the
    // resolved depth back as an image.
    m_Surfaces.push_back(m_Device->CreateRenderDepthSurface(depthTexture, kSize, kSize, 1, kTexDim2D, kDepthFormat24, 0));
    RenderSurfaceHandle depth = m_Surfaces.back();
    ASSERT_EQ(depth.object->flags & RenderSurfaceBase::kFlagCreationFailed, 0u);
    m_Device->ResolveDepthIntoTexture(m_Target.color[0], depth);

    // Depth runs from 0 to 1, so a value still at -1 means the read wrote nothing there.
    std::vector<float> values(static_cast<size_t>(kSize) * kSize, -1.0f);
    ApiGLES& api = m_Device->GetApi();
    api.gl.glGetTextureImage(static_cast<GLuint>(m_Device->GetNativeTexturePointer(depthTexture)), 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                             static_cast<GLsizei>(values.size() * sizeof(float)), values.data());
    EXPECT_NEAR(values[10 * kSize + 5], 0.25f, 1e-3f);
    EXPECT_NEAR(values[50 * kSize + 60], 0.75f, 1e-3f);
    // The active target is still the one drawn into.
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0).object, m_Target.color[0].object);
    // The pixel read below was black until now, so a green byte of 255 shows that clears still
    // reach the original target after the resolve.
    m_Device->Clear(kGfxClearColor, golden::kGreen, 1.0f, 0);
    EXPECT_EQ(ReadActive()[0], 0);
    EXPECT_EQ(ReadActive()[1], 255);
}

namespace
{
// The texture the test's reloader uploads again, and into which device.
GfxDeviceGLES* gReloadDevice = nullptr;
// The reloader is called without arguments, so the test leaves it the texture and device in
// globals.
TextureID gReloadTexture = 0;
// Names of the reload steps in the order they ran, which the test compares as a whole.
std::vector<std::string> gReloadSteps;
// Does for one texture what an engine's reloader does for the lot: uploads the texels again under
// the same identifier, then notes the step.
void ReuploadTestTexture()
{
    const uint8_t yellow[4] = { 255, 255, 0, 255 };
    const std::vector<uint8_t> texels = golden::Filled(kSize, kSize, yellow);
    gReloadDevice->UploadTexture2D(gReloadTexture, kTexDim2D, texels.data(), static_cast<int>(texels.size()), kSize, kSize, 4, 1, 0, 0, 0);
    gReloadSteps.push_back("textures");
}
}

// A recreated context has none of the old textures: the device has them uploaded again and the
// render textures released, and says that shaders stay as they are.
TEST_F(GfxDeviceGLESPixelTest, ARecreatedContextGetsItsTexturesUploadedAgain)
{
    gReloadDevice = m_Device;
    gReloadTexture = m_Device->CreateTextureID();
    gReloadSteps.clear();
    ReuploadTestTexture();
    // The first upload went through the same function and noted a step, so the list is emptied to
    // leave just the steps caused by the recreated context.
    gReloadSteps.clear();
    SetGfxResourceReloaders({ ReuploadTestTexture, [] { gReloadSteps.push_back("render textures"); } });
    CapturedLog log;
    log.SetUp();
    m_Device->SetRenderTargets(GfxRenderTargetSetup());
    m_Device->OnContextRecreated();
    const std::vector<std::string> errors = CapturedLog::Errors();
    log.TearDown();
    // Taken out before any check runs, so that no later context event can call back into
    // gReloadDevice once TearDown has deleted it.
    SetGfxResourceReloaders({ nullptr, nullptr });
    // The order counts as well as the content: textures are uploaded before the render textures
    // are released.
    EXPECT_EQ(gReloadSteps, (std::vector<std::string>{ "textures", "render textures" }));
    EXPECT_EQ(errors, std::vector<std::string>{ "Cannot reload shaders on this platform" });
    const uint8_t yellow[4] = { 255, 255, 0, 255 };
    EXPECT_NE(m_Device->GetNativeTexturePointer(gReloadTexture), 0);
    EXPECT_EQ(ReadTexture(gReloadTexture), golden::Filled(kSize, kSize, yellow));
    m_Device->DeleteTexture(gReloadTexture);
}
