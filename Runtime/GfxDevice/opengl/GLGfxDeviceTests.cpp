// The legacy GL device on Mesa's compatibility context: how it is made (GLEW's answer, the
// capabilities of the extension string), its state rules, its GLSL programs, colour
// multisampling that steps down, DXT data decompressed for a driver without S3TC, sparse textures
// over test doubles of GLEW's entry points, debug output and the timer-query name pool.

#include "Runtime/GfxDevice/opengl/TestFixtures/LegacyGLTest.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/PluginDeviceEvents.h"
#include "Runtime/GfxDevice/opengl/BuffersGL.h"
#include "Runtime/GfxDevice/opengl/DebugOutputGL.h"
#include "Runtime/GfxDevice/opengl/GlslGpuProgramGL.h"
#include "Runtime/GfxDevice/opengl/TimerQueriesGL.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
using GLGfxDeviceTest = LegacyGLTest;

// The value starts at -1 because GL writes nothing when it rejects a query, so a bad name shows up
// as a mismatch and not as a plausible 0.
GLint GetInteger(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Records of the GLEW entry points the tests replace; each test puts the real ones back.
struct Calls
{
    std::vector<std::vector<int>> commitments;      // level, x, y, width, height, commit
    std::vector<int> storages;                      // levels, width, height
    // FakeInternalformat gives this one number for whatever is asked, so page width and page
    // height both come out as 128.
    int pageSize = 128;
    std::vector<int> multisampleCounts;
    int acceptedSamples = 0;                        // counts above it are refused
    std::vector<int> generated, deleted;
    int uniform4Uploads = 0;
    std::vector<std::vector<int>> decompressions;   // format, width, height, destination width, height
};
// GLEW entry points are plain functions with no user pointer, so the doubles can keep their
// records only in a global. The doubles fixture resets it before each test.
Calls gCalls;
// The forwarding doubles call the driver through these four pointers. They have to be filled
// before a double is installed.
PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC gRealMultisample = nullptr;
PFNGLGENQUERIESARBPROC gRealGenQueries = nullptr;
PFNGLDELETEQUERIESARBPROC gRealDeleteQueries = nullptr;
PFNGLUNIFORM4FVARBPROC gRealUniform4 = nullptr;

// Target, z offset and depth are dropped, and nothing reaches the driver. A commit is recorded
// with a last value of 1 and a release with 0.
void GLAPIENTRY FakeCommitment(GLenum, GLint level, GLint x, GLint y, GLint, GLsizei width, GLsizei height, GLsizei, GLboolean commit)
{
    gCalls.commitments.push_back({ level, x, y, width, height, commit });
}
void GLAPIENTRY FakeStorage(GLenum, GLsizei levels, GLenum, GLsizei width, GLsizei height)
{
    // Assignment keeps just the latest call. The driver reserves no storage for the texture, so
    // tests can check the request but not read texels back.
    gCalls.storages = { levels, width, height };
}
void GLAPIENTRY FakeInternalformat(GLenum, GLenum, GLenum, GLsizei, GLint* value) { *value = gCalls.pageSize; }
void GLAPIENTRY RefusingMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei width, GLsizei height)
{
    // The count is recorded before it is replaced, so the list shows what the device asked for.
    // With acceptedSamples 2, a request for 4 is recorded as 4 and reaches the driver as 100000,
    // which raises a genuine GL error for the device to notice.
    gCalls.multisampleCounts.push_back(samples);
    // A refused count becomes one the driver rejects for real.
    gRealMultisample(target, samples > gCalls.acceptedSamples ? 100000 : samples, format, width, height);
}
void GLAPIENTRY CountingGenQueries(GLsizei count, GLuint* names)
{
    // The call is still forwarded, so the names are real and the queries made from them can be
    // issued and read.
    gCalls.generated.push_back(count);
    gRealGenQueries(count, names);
}
void GLAPIENTRY CountingDeleteQueries(GLsizei count, const GLuint* names)
{
    gCalls.deleted.push_back(count);
    gRealDeleteQueries(count, names);
}
void GLAPIENTRY CountingUniform4(GLint location, GLsizei count, const GLfloat* values)
{
    // The upload goes on to the driver as well, so a test can read the uniform back and not merely
    // count calls.
    ++gCalls.uniform4Uploads;
    gRealUniform4(location, count, values);
}
// Fills each decoded level with a colour of its width.
bool FakeDecompress(int format, int width, int height, const uint8_t*, int destinationWidth, int destinationHeight, uint8_t* destination)
{
    gCalls.decompressions.push_back({ format, width, height, destinationWidth, destinationHeight });
    for (int i = 0; i < destinationWidth * destinationHeight; ++i)
    {
        // The red byte comes from the level's own width, not the destination's: a 2x2 level
        // decoded into a 4x4 block is filled with 20, while a true 4x4 level gets 40. That is how
        // the test tells levels apart. Widths above 25 would no longer fit in a byte.
        const uint8_t texel[4] = { uint8_t(width * 10), 100, 200, 255 };
        std::memcpy(destination + i * 4, texel, 4);
    }
    return true;
}

// Fixture for tests that swap GLEW entry points or the texture decompressor. It saves the pointers
// after the base fixture is up and puts them back after the base has shut down, so a test may
// install doubles freely without undoing them.
class GLGfxDeviceDoublesTest : public LegacyGLTest
{
protected:
    void SetUp() override
    {
        gCalls = Calls();
        LegacyGLTest::SetUp();
        // This is aggregate initialisation, so the pointers must stand in the order of Saved's
        // members.
        m_Saved = { __glewTexPageCommitmentARB, __glewTexStorage2D, __glewGetInternalformativ, __glewRenderbufferStorageMultisampleEXT,
                    __glewGenQueriesARB, __glewDeleteQueriesARB, __glewUniform4fvARB };
        // Read here, while no double is installed. Taken after a test had put a wrapper in place,
        // the pointer would lead to the wrapper itself, which would then call itself without end.
        gRealMultisample = __glewRenderbufferStorageMultisampleEXT;
        gRealGenQueries = __glewGenQueriesARB;
        gRealDeleteQueries = __glewDeleteQueriesARB;
        gRealUniform4 = __glewUniform4fvARB;
    }
    void TearDown() override
    {
        // The decompressor is set through a free function and not on the device, so it is cleared
        // here to keep FakeDecompress from serving a later test.
        SetTextureDecompressorGL(nullptr);
        // The base shuts down while the doubles are still in place, so calls it makes through
        // these entry points are still recorded or forwarded. The real pointers return afterwards.
        LegacyGLTest::TearDown();
        __glewTexPageCommitmentARB = m_Saved.commitment;
        __glewTexStorage2D = m_Saved.storage;
        __glewGetInternalformativ = m_Saved.internalformat;
        __glewRenderbufferStorageMultisampleEXT = m_Saved.multisample;
        __glewGenQueriesARB = m_Saved.gen;
        __glewDeleteQueriesARB = m_Saved.del;
        __glewUniform4fvARB = m_Saved.uniform4;
    }
    // The three belong together: creating a sparse texture asks for the page size, reserves
    // storage and commits the tail, and a driver without sparse textures could not answer all of
    // these.
    void UseSparseDoubles()
    {
        __glewTexPageCommitmentARB = FakeCommitment;
        __glewTexStorage2D = FakeStorage;
        __glewGetInternalformativ = FakeInternalformat;
    }
    struct Saved
    {
        PFNGLTEXPAGECOMMITMENTARBPROC commitment;
        PFNGLTEXSTORAGE2DPROC storage;
        PFNGLGETINTERNALFORMATIVPROC internalformat;
        PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC multisample;
        PFNGLGENQUERIESARBPROC gen;
        PFNGLDELETEQUERIESARBPROC del;
        PFNGLUNIFORM4FVARBPROC uniform4;
    } m_Saved;
};

// The caller owns the returned program. The output is filled by the same call, and the tests read
// parameters and channels from it. The size passed leaves out the terminating null.
std::unique_ptr<GpuProgram> MakeProgram(GLGfxDevice& device, const std::string& source, CreateGpuProgramOutput& output)
{
    return std::unique_ptr<GpuProgram>(device.CreateGpuProgram(0, reinterpret_cast<const uint8_t*>(source.data()), source.size(), output));
}

// Holds the vertex stage alone; tests append a FRAGMENT section. Both stages come from one text,
// and the define placed in front of it picks the section that is compiled.
const char* const kPassThroughVertex =
    "#ifdef VERTEX\nvoid main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n#endif\n";
}

TEST_F(GLGfxDeviceTest, TheDeviceIsALegacyCompatibilityContextWhoseCapabilitiesComeFromItsExtensionString)
{
    EXPECT_EQ(m_Device->GetRenderer(), kGfxRendererOpenGL);
    EXPECT_EQ(m_Device->GetContextLevel(), 5);
    // The device consults this shared record while it works, so other tests here imitate a weaker
    // driver by writing to it.
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_NE(std::string(caps.driverVersionString.c_str()).find("Compatibility Profile"), std::string::npos);
    EXPECT_EQ(caps.legacyGLVersion, 45);
    // On an EGL context GLEW reports no GLX display, having loaded every entry point all the same.
    EXPECT_EQ(glewInit(), static_cast<GLenum>(GLEW_ERROR_NO_GLX_DISPLAY));
    EXPECT_NE(__glewBlendFuncSeparateEXT, nullptr);
    // llvmpipe has no sparse textures, whatever GLEW's own flag claims.
    EXPECT_EQ(caps.sparseTextures, 0);
    EXPECT_TRUE(caps.hasRenderToTexture);
    EXPECT_TRUE(GetGraphicsCapsGL().hasFramebufferBlit);
    EXPECT_EQ(ConsoleLinesContaining("OpenGL:\n"), 1u);
}

TEST_F(GLGfxDeviceTest, BlendStatesTurnBlendingOffForOneZeroAndKeepEquationsTheDriverLacks)
{
    GfxBlendState add;
    // The blend operation stays at its default, which the device turns into GL_FUNC_ADD. That is
    // the equation the next two states must leave alone.
    add.srcBlend = add.srcBlendAlpha = 5;
    add.dstBlend = add.dstBlendAlpha = 10;
    m_Device->SetBlendState(m_Device->CreateBlendState(add));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GetInteger(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);

    // One/Zero with subtract: blending goes off, the equation stays.
    GfxBlendState opaque;
    opaque.blendOp = opaque.blendOpAlpha = 1;
    m_Device->SetBlendState(m_Device->CreateBlendState(opaque));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GetInteger(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);

    // Min without the driver's min/max: blending on, the previous equation kept.
    GetGraphicsCaps().hasBlendMinMax = false;
    GfxBlendState minimum = add;
    minimum.blendOp = minimum.blendOpAlpha = 3;
    m_Device->SetBlendState(m_Device->CreateBlendState(minimum));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GetInteger(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
    // The capability comes back before the last state. The change to GL_MAX then shows that the
    // equation does follow the description, so the unchanged values above are not just a device
    // that never sets it.
    GetGraphicsCaps().hasBlendMinMax = true;
    GfxBlendState maximum = add;
    maximum.blendOp = maximum.blendOpAlpha = 4;
    m_Device->SetBlendState(m_Device->CreateBlendState(maximum));
    EXPECT_EQ(GetInteger(GL_BLEND_EQUATION_RGB), GL_MAX);
    // The same description is the same object.
    EXPECT_EQ(m_Device->CreateBlendState(add), m_Device->CreateBlendState(add));
}

TEST_F(GLGfxDeviceTest, CullingFollowsTheForcedModeAndTheFrontFaceBothFlags)
{
    GfxRasterState front;
    front.cullMode = 1;
    m_Device->SetRasterState(m_Device->CreateRasterState(front));
    EXPECT_EQ(GetInteger(GL_CULL_FACE_MODE), GL_FRONT);
    // The forced mode takes effect at once, without setting the raster state again, and overrides
    // its cull mode of 1.
    m_Device->SetForceCullMode(2);
    EXPECT_EQ(GetInteger(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // Zero is a forced mode of its own, culling off. It does not hand control back to the raster
    // state, which still asks for front culling.
    m_Device->SetForceCullMode(0);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    struct Case { bool backface, odd; GLint face; };
    // The two flags cancel each other: equal flags give clockwise, differing flags
    // counter-clockwise. A mirrored scale flips the winding once, and a backface mode on top flips
    // it back.
    const Case cases[] = { { false, false, GL_CW }, { true, false, GL_CCW }, { false, true, GL_CCW }, { true, true, GL_CW } };
    for (const Case& c : cases)
    {
        m_Device->SetUserBackfaceMode(c.backface);
        m_Device->SetOddNegativeScale(c.odd);
        EXPECT_EQ(GetInteger(GL_FRONT_FACE), c.face) << c.backface << c.odd;
    }
}

// Sampling filters by mip maps, read back from the driver: trilinear without mip maps is bilinear.
TEST_F(GLGfxDeviceTest, TextureFiltersFollowTheFilterAndWhetherTheTextureHasMipMaps)
{
    struct Case { int filter; bool mips; GLint minFilter, magFilter; };
    const Case cases[] = {
        { 0, true, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST }, { 1, true, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR },
        { 2, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR },     { 0, false, GL_NEAREST, GL_NEAREST },
        { 1, false, GL_LINEAR, GL_LINEAR },                  { 2, false, GL_LINEAR, GL_LINEAR },
    };
    // Room for three RGBA levels: 4x4, 2x2 and 1x1 take 64 + 16 + 4 = 84 bytes. The cases without
    // mip maps upload one level from the same data.
    const uint8_t texels[4 * 4 * 4 + 2 * 2 * 4 + 4] = {};
    for (const Case& c : cases)
    {
        // Each case gets a new texture, so filters left by the previous case cannot make the next
        // one pass.
        const TextureID texture = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(texture, kTexDim2D, texels, sizeof(texels), 4, 4, 4, c.mips ? 3 : 1, 0, 0, 0);
        m_Device->SetTextureParams(texture, kTexDim2D, c.filter, 1, 1, 0.0f, c.mips, 0, 2);
        // The native pointer is the GL texture name. Binding it directly lets the driver report
        // the filters it holds, not what the device remembers.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_Device->GetNativeTexturePointer(texture)));
        GLint minFilter = 0, magFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ(minFilter, c.minFilter) << c.filter << " " << c.mips;
        EXPECT_EQ(magFilter, c.magFilter) << c.filter << " " << c.mips;
        m_Device->DeleteTexture(texture);
    }
}

// A 3D texture needs the driver's 3D textures: without them the upload leaves nothing.
TEST_F(GLGfxDeviceTest, A3DUploadWithout3DTexturesMakesNothing)
{
    const uint8_t texels[2 * 2 * 2 * 4] = {};
    // The missing capability is tried first, so the loop ends with 3D textures switched on again.
    for (bool has3D : { false, true })
    {
        GetGraphicsCaps().has3DTexture = has3D;
        const TextureID texture = m_Device->CreateTextureID();
        m_Device->UploadTexture3D(texture, texels, sizeof(texels), 2, 2, 2, 4, 1, 0);
        // An ID from CreateTextureID has no GL texture behind it until an upload makes one, so a
        // native pointer of 0 means the upload was dropped.
        EXPECT_EQ(m_Device->GetNativeTexturePointer(texture) != 0, has3D);
        m_Device->DeleteTexture(texture);
    }
}

namespace
{
std::vector<uint8_t> BufferBytes(GLuint buffer, size_t offset, size_t size)
{
    // The filler differs from the values the tests expect, so a read that GL refuses cannot pass
    // for correct content.
    std::vector<uint8_t> bytes(size, 0xCD);
    glBindBufferARB(GL_ARRAY_BUFFER, buffer);
    glGetBufferSubDataARB(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), bytes.data());
    // This binding bypasses the device and leaves no array buffer bound. A test that goes on using
    // the device has to allow for that.
    glBindBufferARB(GL_ARRAY_BUFFER, 0);
    return bytes;
}
}

// Buffers as the driver holds them: an update of the same size writes in place, a write into a
// buffer made without data lands at its offset, and a system-memory buffer (mode 4) grown without
// data keeps its bytes with zeros after them.
TEST_F(GLGfxDeviceTest, BufferUpdatesAndWritesLandWhereTheyAreAsked)
{
    VertexBuffer* buffer = m_Device->CreateVertexBuffer();
    const std::vector<uint8_t> first(512, 1), second(512, 2);
    m_Device->UpdateBuffer(buffer, kGfxBufferModeDynamic, 0, 512, first.data(), 0);
    const GLuint name = GetGLBufferData(*buffer).m_Buffer;
    ASSERT_NE(name, 0u);
    m_Device->UpdateBuffer(buffer, kGfxBufferModeDynamic, 0, 512, second.data(), 0);
    // An unchanged GL name shows that the second update reused the buffer and did not replace it.
    EXPECT_EQ(GetGLBufferData(*buffer).m_Buffer, name);
    EXPECT_EQ(BufferBytes(name, 0, 512), second);

    VertexBuffer* streamed = m_Device->CreateVertexBuffer();
    // Null data reserves 512 bytes without filling them. The write that follows covers bytes 256
    // to 319, and only those are compared.
    m_Device->UpdateBuffer(streamed, kGfxBufferModeDynamic, 0, 512, nullptr, 0);
    uint8_t* written = static_cast<uint8_t*>(m_Device->BeginBufferWrite(streamed, 256, 64));
    ASSERT_NE(written, nullptr);
    // The pointer is good between BeginBufferWrite and EndBufferWrite. The size given at the end
    // is the number of bytes written.
    std::memset(written, 7, 64);
    m_Device->EndBufferWrite(streamed, 64);
    EXPECT_EQ(BufferBytes(GetGLBufferData(*streamed).m_Buffer, 256, 64), std::vector<uint8_t>(64, 7));

    VertexBuffer* system = m_Device->CreateVertexBuffer();
    const std::vector<uint8_t> sixteen(16, 5);
    m_Device->UpdateBuffer(system, kGfxBufferModeSystemMemory, 0, 16, sixteen.data(), 0);
    // Growing from 16 to 32 bytes without data must give sixteen fives followed by sixteen zeros.
    // The bytes live in m_SystemCopy, and no GL buffer is made, so the name stays 0.
    m_Device->UpdateBuffer(system, kGfxBufferModeSystemMemory, 0, 32, nullptr, 0);
    std::vector<uint8_t> grown(sixteen);
    grown.resize(32, 0);
    EXPECT_EQ(GetGLBufferData(*system).m_SystemCopy, grown);
    EXPECT_EQ(GetGLBufferData(*system).m_Buffer, 0u);

    // BufferBytes changed the array buffer binding through GL itself, so the device's remembered
    // state is dropped before it deletes the buffers.
    m_Device->InvalidateState();
    for (VertexBuffer* made : { buffer, streamed, system })
        m_Device->DeleteBuffer(made);
}

TEST_F(GLGfxDeviceTest, ColourClearsDoNotReachADepthFormatRenderTexture)
{
    GfxRenderTargetSetup setup;
    // The 1 after kTexDim2D makes this a depth-format target; the ordinary colour targets in the
    // other tests pass 0 there.
    setup.color[0] = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 16, 16, 1, 1, kTexDim2D, 1, 0);
    setup.depth = m_Device->CreateRenderDepthSurface(m_Device->CreateTextureID(), 16, 16, 1, kTexDim2D, kDepthFormat24, 0);
    m_Device->SetRenderTargets(setup);
    EXPECT_FALSE(m_Device->IsColorWriteAllowed());
    GfxBlendState blend;
    // The blend state is set after the targets, so the colour mask is worked out with the
    // depth-format texture in place.
    m_Device->SetBlendState(m_Device->CreateBlendState(blend));
    // Starting from GL_TRUE means a query that wrote nothing would fail the check. The OR below is
    // GL_FALSE only when all four channels are off.
    GLboolean mask[4] = { GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE };
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0] | mask[1] | mask[2] | mask[3], GL_FALSE);
    // A default setup takes the surfaces out of use, which must happen before they are destroyed,
    // and colour writes come back with it.
    m_Device->SetRenderTargets(GfxRenderTargetSetup());
    EXPECT_TRUE(m_Device->IsColorWriteAllowed());
    m_Device->DestroyRenderSurface(setup.color[0]);
    m_Device->DestroyRenderSurface(setup.depth);
}

TEST_F(GLGfxDeviceTest, SettingTheSameTargetsAgainChangesNothingUnlessForced)
{
    GfxRenderTargetSetup setup;
    setup.color[0] = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 16, 16, 1, 1, kTexDim2D, 0, 0);
    m_Device->SetRenderTargets(setup);
    const GLint bound = GetInteger(GL_FRAMEBUFFER_BINDING);
    EXPECT_NE(bound, 0);
    // Unbinding through GL leaves the device believing its framebuffer is still bound. If the
    // repeated SetRenderTargets did any work, the binding would return; it stays 0, so the call
    // was skipped.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), 0);
    // This flag makes the device bind again although the surfaces are the same, which repairs the
    // binding taken away above.
    setup.flags = 0x10;
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), bound);
    m_Device->SetRenderTargets(GfxRenderTargetSetup());
    m_Device->DestroyRenderSurface(setup.color[0]);
}

TEST_F(GLGfxDeviceTest, ProgramsReflectTheirUniformArraysSamplersAndAttributes)
{
    // The vertex stage reads lights[119] on purpose: a linker may report an array only up to its
    // highest used element, and a smaller size could stay under the limit of 99.
    const std::string source = std::string(
        "uniform vec4 lights[120];\n"
        "uniform vec4 tint;\n"
        "uniform mat4 _Object2World;\n"
        "uniform sampler2D _MainTex;\n"
        "#ifdef VERTEX\n"
        "void main() { gl_Position = _Object2World * gl_Vertex + lights[119] + gl_MultiTexCoord4 + vec4(gl_Normal, 0.0); }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "void main() { gl_FragColor = texture2D(_MainTex, vec2(0.5)) * tint + lights[3]; }\n"
        "#endif\n");
    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program = MakeProgram(*m_Device, source, output);
    ASSERT_TRUE(program && program->IsSupported());
    const GpuProgramParameters& params = *output.GetParams();
    // lights[0] of 120 is cut to 99 elements (logged), named lights0 .. lights98; tint stays one value.
    EXPECT_EQ(params.GetValueParams().size(), 99u + 1u);
    EXPECT_EQ(Errors(), std::vector<std::string>{ "GLSL: array sizes larger than 99 not supported" });
    ASSERT_EQ(params.GetTextureParams().size(), 1u);
    EXPECT_EQ(params.GetTextureParams()[0].m_Index, 0);
    // _Object2World is filed with the built-in parameters, which is why the value count above is
    // 99 + 1 and does not include the matrix.
    EXPECT_GE(params.GetBuiltinParams().GetParam(2).gpuIndex, 0);
    // gl_Vertex feeds slot 0 and gl_Normal slot 2; gl_MultiTexCoord4 names no engine channel.
    const ChannelAssigns& channels = *output.GetChannelAssigns();
    EXPECT_EQ(channels.GetSourceForTarget(0), 0);
    EXPECT_EQ(channels.GetSourceForTarget(2), 1);
    // Slot 8 is where gl_MultiTexCoord4 would go, so its bit in the target map has to stay clear
    // even though the shader reads it.
    EXPECT_EQ(channels.GetTargetMap() & (1u << 8), 0u);
}

TEST_F(GLGfxDeviceTest, StageTextsTakeThePrecisionAndStageLinesAfterTheVersionLine)
{
    // The flag picks the stage: true for vertex, false for fragment. The precision words are
    // defined to nothing, so shaders that carry them still compile on desktop GLSL.
    EXPECT_STREQ(GlslGpuProgramGL::MakeStageText("void main() {}", true).c_str(),
                 "#define highp\n#define mediump\n#define lowp\n#define VERTEX\nvoid main() {}");
    // GLSL wants the version directive ahead of everything but comments and white space, so the
    // defines go after it and not at the front.
    EXPECT_STREQ(GlslGpuProgramGL::MakeStageText("#version 120\nvoid main() {}", false).c_str(),
                 "#version 120\n#define highp\n#define mediump\n#define lowp\n#define FRAGMENT\nvoid main() {}");
    const char* input = nullptr;
    EXPECT_EQ(GetFixedFunctionAttributeSlot("gl_MultiTexCoord4", &input), 8);
    EXPECT_STREQ(input, "TexCoord4");
    EXPECT_EQ(GetFixedFunctionAttributeSlot("gl_Color", &input), 1);
    // A result of -1 means the attribute has no slot, and the name output should then not be
    // relied on.
    EXPECT_EQ(GetFixedFunctionAttributeSlot("gl_FogCoord", &input), -1);
}

TEST_F(GLGfxDeviceTest, AFailingStageIsLoggedAndLeavesTheProgramUnsupported)
{
    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program = MakeProgram(*m_Device, std::string(kPassThroughVertex) + "#ifdef FRAGMENT\nnot glsl\n#endif\n", output);
    // A failed compile still returns a program object. Callers have to ask IsSupported, since a
    // null check alone would let the broken program through.
    ASSERT_TRUE(program);
    EXPECT_FALSE(program->IsSupported());
    ASSERT_FALSE(s_Callbacks.empty());
    EXPECT_EQ(s_Callbacks.back().type, LogType_Warning);
    // The broken fragment section is reported as stage 2, and as a warning, not an error. The
    // match stops before the part of the message that varies.
    EXPECT_NE(std::string(s_Callbacks.back().message.c_str()).find("GLSL shader load error (stage 2 shader "), std::string::npos);
}

TEST_F(GLGfxDeviceDoublesTest, TheUniformCacheSkipsARepeatedValueOnlyWhereItIsOn)
{
    const std::string source = std::string(kPassThroughVertex) +
                               "#ifdef FRAGMENT\nuniform vec4 tint;\nvoid main() { gl_FragColor = tint; }\n#endif\n";
    __glewUniform4fvARB = CountingUniform4;
    for (bool cacheOff : { false, true })
    {
        // Set before the program is made, so the choice holds for creation as well as for both
        // applies. A new program in each pass also starts with nothing cached.
        GetGraphicsCapsGL().disableUniformCache = cacheOff;
        CreateGpuProgramOutput output;
        std::unique_ptr<GpuProgram> program = MakeProgram(*m_Device, source, output);
        ASSERT_TRUE(program && program->IsSupported());
        const int location = output.GetParams()->GetValueParams().at(0).m_Index;
        // Mirrors the byte layout ApplyGpuProgram reads: a location, its four floats, -1 to end
        // the values, then a texture count of zero. All fields are four bytes wide, so there is no
        // padding, and the order must match the reader exactly.
        struct Record { int32_t location; float value[4]; int32_t end; int32_t textures; };
        const Record buffer = { location, { 0.25f, 0.5f, 0.75f, 1.0f }, -1, 0 };
        // Cleared after the program is built, so uploads made during creation do not count.
        gCalls.uniform4Uploads = 0;
        program->ApplyGpuProgram(*output.GetParams(), reinterpret_cast<const uint8_t*>(&buffer));
        program->ApplyGpuProgram(*output.GetParams(), reinterpret_cast<const uint8_t*>(&buffer));
        EXPECT_EQ(gCalls.uniform4Uploads, cacheOff ? 2 : 1) << cacheOff;
        GLfloat read[4] = {};
        // Reading from the driver shows that skipping the second upload left the right value in
        // the program.
        glGetUniformfvARB(static_cast<const GlslGpuProgramGL*>(program.get())->GetProgram(), location, read);
        EXPECT_FLOAT_EQ(read[2], 0.75f);
    }
}

TEST_F(GLGfxDeviceDoublesTest, ColourMultisamplingStepsTheSampleCountDownAndFailsWhenNoneIsTaken)
{
    __glewRenderbufferStorageMultisampleEXT = RefusingMultisample;
    struct Case { int accepted; int samples; bool failed; std::vector<int> tried; };
    // With 2 accepted, 4 and 3 are refused and 2 is taken. With 1 accepted, 4, 3 and 2 are all
    // refused and the surface fails, because colour does not fall back to a single sample. The
    // sample count in that last row is not checked.
    const Case cases[] = { { 4, 4, false, { 4 } }, { 2, 2, false, { 4, 3, 2 } }, { 1, 4, true, { 4, 3, 2 } } };
    for (const Case& c : cases)
    {
        gCalls.acceptedSamples = c.accepted;
        gCalls.multisampleCounts.clear();
        RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(0, 16, 16, 4, 1, kTexDim2D, 0, 0);
        // The handle is valid even when creation fails. Failure is told by kFlagCreationFailed and
        // a renderbuffer of 0, and the surface still has to be destroyed.
        ASSERT_TRUE(color.IsValid());
        EXPECT_EQ((color.object->flags & RenderSurfaceBase::kFlagCreationFailed) != 0, c.failed) << c.accepted;
        EXPECT_EQ(gCalls.multisampleCounts, c.tried) << c.accepted;
        if (!c.failed)
        {
            EXPECT_EQ(color.object->samples, c.samples) << c.accepted;
        }
        EXPECT_EQ(static_cast<RenderSurfaceGL*>(color.object)->m_Renderbuffer != 0, !c.failed) << c.accepted;
        m_Device->DestroyRenderSurface(color);
    }
    // Depth falls back the same way, to single-sampled storage at the end.
    gCalls.acceptedSamples = 1;
    gCalls.multisampleCounts.clear();
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(0, 16, 16, 4, kTexDim2D, kDepthFormat24, 0);
    EXPECT_EQ(depth.object->flags & RenderSurfaceBase::kFlagCreationFailed, 0u);
    // The final single-sampled storage does not appear in this list, because it is not requested
    // through the multisample entry point.
    EXPECT_EQ(gCalls.multisampleCounts, (std::vector<int>{ 4, 3, 2 }));
    EXPECT_EQ(depth.object->samples, 1);
    m_Device->DestroyRenderSurface(depth);
}

TEST_F(GLGfxDeviceDoublesTest, DXTDataTheDriverCannotSampleIsDecompressedLevelByLevel)
{
    SetTextureDecompressorGL(FakeDecompress);
    GetGraphicsCaps().hasS3TCCompression = false;
    // DXT5 8x8 with four levels: 64 + 16 + 16 + 16 bytes; 2x2 and 1x1 levels decode from whole blocks.
    const std::vector<uint8_t> data(112, 0);
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, data.data(), static_cast<int>(data.size()), 8, 8, 12, 4, 0, 0, 0);
    // The destination is the level size rounded up to whole 4x4 blocks: 8 and 4 stay as they are,
    // while 2 and 1 both become 4.
    const std::vector<std::vector<int>> expected = { { 12, 8, 8, 8, 8 }, { 12, 4, 4, 4, 4 }, { 12, 2, 2, 4, 4 }, { 12, 1, 1, 4, 4 } };
    EXPECT_EQ(gCalls.decompressions, expected);
    // The texture holds RGBA32 texels of each level's colour.
    struct Level { int level; int width; };
    for (const Level& level : { Level{ 0, 8 }, Level{ 2, 2 }, Level{ 3, 1 } })
    {
        std::vector<uint8_t> texels(static_cast<size_t>(level.width) * level.width * 4, 0);
        // Reads whichever texture is bound to GL_TEXTURE_2D, so it relies on the upload leaving
        // its texture bound. For level 2 just 2x2 texels come back, so the decoded 4x4 block must
        // have been cropped to the level.
        glGetTexImage(GL_TEXTURE_2D, level.level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        for (size_t i = 0; i < texels.size(); i += 4)
            EXPECT_EQ(std::vector<uint8_t>(texels.begin() + i, texels.begin() + i + 4),
                      (std::vector<uint8_t>{ uint8_t(level.width * 10), 100, 200, 255 })) << level.level;
        GLint internal = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level.level, GL_TEXTURE_INTERNAL_FORMAT, &internal);
        EXPECT_EQ(internal, GL_RGBA8) << level.level;
    }
    // With S3TC the data goes to the driver as it is, except in colour space 2.
    GetGraphicsCaps().hasS3TCCompression = true;
    gCalls.decompressions.clear();
    // A single 4x4 block of format 10 takes 8 bytes. This call and the next differ only in the
    // last argument, the colour space.
    m_Device->UploadTexture2D(texture, kTexDim2D, data.data(), 8, 4, 4, 10, 1, 0, 0, 0);
    EXPECT_TRUE(gCalls.decompressions.empty());
    m_Device->UploadTexture2D(texture, kTexDim2D, data.data(), 8, 4, 4, 10, 1, 0, 0, 2);
    EXPECT_EQ(gCalls.decompressions.size(), 1u);
    m_Device->DeleteTexture(texture);
}

TEST_F(GLGfxDeviceDoublesTest, SparseTexturesCommitTheirMipTailAtOnceAndTilesAsTheyCome)
{
    UseSparseDoubles();
    const TextureID texture = m_Device->CreateTextureID();
    int tileWidth = 0, tileHeight = 0;
    // 1000 is no multiple of the 128 page.
    m_Device->CreateSparseTexture(texture, 1000, 1000, 4, 1, 0, tileWidth, tileHeight);
    // A refused creation reports a 1x1 tile, so callers that divide by the tile size do not divide
    // by zero. Here 1000 is seven pages of 128 with 104 left over.
    EXPECT_EQ(tileWidth, 1);
    EXPECT_EQ(tileHeight, 1);
    EXPECT_EQ(Errors(), std::vector<std::string>{ "Sparse textures on OpenGL must be multiple of tile size. Tile size for this "
                                                  "format is 128x128; trying to create texture of size 1000x1000" });
    m_Device->CreateSparseTexture(texture, 256, 256, 1, 1, 0, tileWidth, tileHeight);
    EXPECT_EQ(Errors().back(), "Sparse textures on OpenGL can't use Alpha8 format");

    // 256x256 with 3 levels: the driver reports no sparse level count, so level 0 is tiled and
    // levels 1 and 2 are the tail, committed whole at once.
    m_Device->CreateSparseTexture(texture, 256, 256, 4, 3, 0, tileWidth, tileHeight);
    EXPECT_EQ(tileWidth, 128);
    EXPECT_EQ(tileHeight, 128);
    EXPECT_EQ(gCalls.storages, (std::vector<int>{ 3, 256, 256 }));
    // One call is enough for the tail: committing a level inside it commits the whole tail, so
    // level 2 needs no call of its own.
    ASSERT_EQ(gCalls.commitments.size(), 1u);
    EXPECT_EQ(gCalls.commitments[0], (std::vector<int>{ 1, 0, 0, 128, 128, 1 }));

    // One RGBA page holds 128 * 128 * 4 = 65536 bytes, and a row holds 128 * 4 = 512, the pitch
    // passed with each upload.
    std::vector<uint8_t> tile(128 * 128 * 4, 7);
    gCalls.commitments.clear();
    // The arguments after the texture are tile column, tile row and level. Column 1 becomes x
    // offset 128 in the commitment.
    m_Device->UploadSparseTextureTile(texture, 1, 0, 0, tile.data(), int(tile.size()), 512);
    m_Device->UploadSparseTextureTile(texture, 0, 0, 1, tile.data(), int(tile.size()), 512);   // the tail: no commitment
    m_Device->UploadSparseTextureTile(texture, 1, 0, 0, nullptr, 0, 512);       // released
    m_Device->UploadSparseTextureTile(texture, 1, 0, 0, tile.data(), int(tile.size()), 512);   // committed again
    const std::vector<std::vector<int>> expected = { { 0, 128, 0, 128, 128, 1 }, { 0, 128, 0, 128, 128, 0 }, { 0, 128, 0, 128, 128, 1 } };
    EXPECT_EQ(gCalls.commitments, expected);
    // Deleting the texture forgets its sparse record: later uploads do nothing.
    m_Device->DeleteTexture(texture);
    gCalls.commitments.clear();
    m_Device->UploadSparseTextureTile(texture, 0, 0, 0, tile.data(), int(tile.size()), 512);
    EXPECT_TRUE(gCalls.commitments.empty());
}

TEST_F(GLGfxDeviceDoublesTest, TimerQueryNamesComeAndGoInBlocksOf128)
{
    __glewGenQueriesARB = CountingGenQueries;
    __glewDeleteQueriesARB = CountingDeleteQueries;
    std::vector<GfxTimerQuery*> queries;
    // One query more than a block holds, so the last one forces a second block of names.
    for (int i = 0; i < 129; ++i)
        queries.push_back(m_Device->CreateTimerQuery());
    EXPECT_EQ(gCalls.generated, (std::vector<int>{ 128, 128 }));
    for (GfxTimerQuery* query : queries)
        m_Device->DeleteTimerQuery(query);
    // 256 names were generated but one block of 128 is returned to the driver. The other stays in
    // the pool for later queries.
    EXPECT_EQ(gCalls.deleted, (std::vector<int>{ 128 }));
    // Frame timing is off on this device: no query is made or issued.
    gCalls.generated.clear();
    m_Device->BeginTimerQueries();
    m_Device->EndTimerQueries();
    EXPECT_FALSE(m_Device->TimerQueriesIsActive());
    // A query still measures when issued: its time arrives once the next one is resolved.
    GfxTimerQuery* first = m_Device->CreateTimerQuery();
    GfxTimerQuery* second = m_Device->CreateTimerQuery();
    first->Issue();
    second->Issue();
    // Nothing is issued after the second query, so its measurement is still open. GL gives no
    // result for a query that has not ended, so it is closed by hand before the times are read.
    glEndQueryARB(GL_TIME_ELAPSED_EXT);
    EXPECT_EQ(first->GetElapsed(true), 0);          // nothing measured before it
    EXPECT_GE(second->GetElapsed(true), 0);
    m_Device->DeleteTimerQuery(first);
    m_Device->DeleteTimerQuery(second);
}

TEST_F(GLGfxDeviceTest, DriverDebugMessagesReachTheConsole)
{
    // The length of -1 tells GL that the text ends at its null. The percent signs check that the
    // message is printed as text and not taken as a format string, which would read arguments that
    // do not exist.
    glDebugMessageInsertARB(GL_DEBUG_SOURCE_APPLICATION_ARB, GL_DEBUG_TYPE_PERFORMANCE_ARB, 7, GL_DEBUG_SEVERITY_MEDIUM_ARB, -1,
                            "draws 100% of %s");
    EXPECT_EQ(ConsoleLinesContaining("GLDebug: Application: performance(medium) 7: draws 100% of %s\n"), 1u);
    s_Console.clear();
    // Called directly because the driver would reject these values. An unknown type and severity
    // print as empty text, which leaves the bare brackets in the expected line.
    GLDebugOutputCallback(GL_DEBUG_SOURCE_API_ARB, 0x1234, 3, 0, -1, "odd", nullptr);
    ASSERT_EQ(s_Console.size(), 1u);
    EXPECT_EQ(s_Console[0].text, "GLDebug: OpenGL: () 3: odd\n");
}

namespace
{
std::vector<std::string> gLegacyPluginDeviceEvents;

// The handler's pointer argument is ignored and the record kept in a global, as kind and event
// type joined by a colon.
int RecordLegacyPluginDeviceEvent(void*, int rendererKind, int eventType)
{
    gLegacyPluginDeviceEvents.push_back(std::to_string(rendererKind) + ":" + std::to_string(eventType));
    return 0;
}
}

// Plug-ins hear of the legacy device, kind 0, when it is made and when it is destroyed.
TEST_F(GLGfxDeviceTest, PlugInsHearOfTheDeviceWhenItIsMadeAndDestroyed)
{
    // Installed once the fixture's device already exists, so the first event heard is its
    // destruction, 0:1, followed by the creation of its replacement, 0:0.
    SetPluginDeviceEventHandler(&RecordLegacyPluginDeviceEvent);
    delete m_Device;
    // Cleared so that m_Device does not point at a deleted device while the new one is being made.
    m_Device = nullptr;
    m_Device = static_cast<GLGfxDevice*>(CreateGLGfxDevice());
    // Removed before the checks, so a failed assertion cannot leave the handler installed and the
    // later destruction of the new device is not recorded.
    SetPluginDeviceEventHandler(nullptr);
    ASSERT_NE(m_Device, nullptr);
    EXPECT_EQ((std::vector<std::string>{"0:1", "0:0"}), gLegacyPluginDeviceEvents);
}
