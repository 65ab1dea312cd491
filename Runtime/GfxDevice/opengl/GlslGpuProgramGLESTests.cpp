/*
 * Checks how GLSL text is patched and compiled, using a fake GL that records calls and shader
 * texts in place of a driver. A test calls Start with a device level, sets the limits or GPU flags
 * it needs on the fake and the graphics caps, compiles, and then reads back the recorded texts,
 * calls and error messages. The first three tests call single helpers. The last one sends a
 * two-stage source through the whole program constructor, so splitting, patching, compiling and
 * linking are seen together.
 */
#include "Runtime/GfxDevice/opengl/GlslGpuProgramGLES.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

#include <string>

using GlslPatchingTest = FakeGLTest;

TEST_F(GlslPatchingTest, AnES20FragmentTextGetsADefaultPrecisionAfterItsDirectives)
{
    struct Case { const char* what; int level; bool adreno; bool tegra; std::string text; std::string compiled; };
    const std::string body = "varying vec2 uv;\nvoid main() { gl_FragColor = vec4(uv, 0.0, 1.0); }";
    const std::string directives = "#version 100\n  #extension GL_OES_standard_derivatives : enable\n";
    // Levels 1, 2 and 13 are the ES 2.0, ES 3.0 and core rows. A precision line already in the
    // text wins over the GPU's preference: the mediump row stays mediump although Adreno alone
    // would give highp. The indented #extension line still counts as a directive, so the precision
    // goes below it.
    const Case cases[] =
    {
        { "ES 2.0", 1, false, false, directives + body, directives + "precision mediump float;\n" + body },
        { "ES 2.0 on Adreno", 1, true, false, directives + body, directives + "precision highp float;\n" + body },
        { "ES 2.0 on Tegra", 1, false, true, directives + body, directives + "precision highp float;\n" + body },
        { "ES 2.0 without directives", 1, false, false, body, "precision mediump float;\n" + body },
        { "ES 2.0 with its own precision", 1, false, false, directives + "precision highp float;\n" + body,
          directives + "precision highp float;\n" + body },
        { "ES 2.0 with a mediump default", 1, true, false, "precision mediump float;\n" + body, "precision mediump float;\n" + body },
        { "ES 3.0", 2, false, false, directives + body, directives + body },
        { "core", 13, true, false, directives + body, directives + body },
    };
    for (const Case& c : cases)
    {
        Start(c.level);
        // Both flags are written on every pass, so a true from one row cannot leak into the next.
        GetGraphicsCapsGLES().isAdreno = c.adreno;
        GetGraphicsCapsGLES().isTegra = c.tegra;
        m_Fake.texts.clear();
        EXPECT_NE(CompileFragmentShaderGLES(m_Api, c.text.c_str()), 0u) << c.what;
        // An assertion rather than an expectation, because texts[0] is read next.
        ASSERT_EQ(m_Fake.texts.size(), 1u) << c.what;
        EXPECT_EQ(m_Fake.texts[0], c.compiled) << c.what;
        EXPECT_EQ(m_Fake.CallsOf("glCreateShader").size(), 1u) << c.what;
        // "glCreateShader" has 14 characters and one separator follows, so index 15 is where the
        // first argument, the shader type, begins.
        EXPECT_EQ(m_Fake.CallsOf("glCreateShader")[0].find(std::to_string(GL_FRAGMENT_SHADER)), 15u) << c.what;
    }
}

TEST_F(GlslPatchingTest, DirectivesAreTheLeadingHashLines)
{
    struct Case { std::string text; std::string directives; std::string body; };
    // The directives end at the first line that does not start with '#' after blanks. In the
    // second row "x;" ends them, so the later "#define B" stays in the body. A last line without a
    // newline still counts.
    const Case cases[] =
    {
        { "#version 100\n#define A 1\nvoid main() {}\n", "#version 100\n#define A 1\n", "void main() {}\n" },
        { "\t #version 100\nx;\n#define B\n", "\t #version 100\n", "x;\n#define B\n" },
        { "void main() {}", "", "void main() {}" },
        { "#version 100", "#version 100", "" },
        { "", "", "" },
    };
    for (const Case& c : cases)
    {
        // Both outputs start non-empty, so the rows that expect an empty string show that the
        // split overwrites them instead of appending or leaving them alone.
        TolvaStr directives = "stale", body = "stale";
        SplitGLSLDirectives(c.text.c_str(), directives, body);
        EXPECT_EQ(std::string(directives.c_str()), c.directives) << c.text;
        EXPECT_EQ(std::string(body.c_str()), c.body) << c.text;
    }
}

TEST_F(GlslPatchingTest, AVertexTextureWithoutVertexTextureUnitsIsRefused)
{
    struct Case { const char* text; int units; bool compiled; };
    // The second row calls tex2D without declaring a sampler and is still refused, so a
    // declaration is not needed for the refusal. The last row shows that zero units alone do no
    // harm.
    const Case cases[] =
    {
        { "uniform sampler2D t; void main() { gl_Position = texture2D(t, vec2(0.0)); }", 0, false },
        { "void main() { gl_Position = tex2D(t, vec2(0.0)); }", 0, false },
        { "uniform sampler2D t; void main() { gl_Position = texture2D(t, vec2(0.0)); }", 4, true },
        { "void main() { gl_Position = vec4(0.0); }", 0, true },
    };
    for (const Case& c : cases)
    {
        Start(1);
        s_Callbacks.clear();
        // Set after Start, so the row with 4 units compiles only if the limit is read later than
        // Start.
        m_Fake.integers[GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS] = c.units;
        const GLuint shader = CompileVertexShaderGLES(m_Api, c.text);
        EXPECT_EQ(shader != 0, c.compiled) << c.text;
        EXPECT_EQ(m_Fake.CallsOf("glCreateShader").size(), c.compiled ? 1u : 0u) << c.text;
        EXPECT_EQ(Errors(), c.compiled ? std::vector<std::string>{} : std::vector<std::string>{ "GLES20: vprog textures are used, but not supported.\n" })
            << c.text;
    }
}

namespace
{
// A plain function, since it is stored in a GL function pointer; it reaches the running test's
// fake through s_Current. The attribute name goes into the same list as the shader texts, behind
// those already compiled.
void BindAttribLocationOnThePatchingFake(GLuint program, GLuint index, const GLchar* name)
{
    FakeGL::Record("glBindAttribLocation", program, index);
    FakeGL::s_Current->texts.push_back(name);
}
}

TEST_F(GlslPatchingTest, AnES20ProgramGetsItsVersionLineAndFailsWithoutVertexTextures)
{
    m_Fake.integers[GL_MAX_VERTEX_ATTRIBS] = 16;
    Start(1);
    m_Api.gl.glBindAttribLocation = &BindAttribLocationOnThePatchingFake;
    m_Fake.integers[GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS] = 0;
    m_Fake.linkStatus = 0;      // the driver refuses a program without a vertex stage
    m_Fake.texts.clear();
    // One text holds both stages, told apart by the VERTEX and FRAGMENT blocks. _Height is
    // declared outside them and so belongs to both, but only the vertex stage samples it.
    const char* source =
        "uniform sampler2D _Height;\n"
        "#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex + texture2D(_Height, vec2(0.0)); }\n#endif\n"
        "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n";
    GlslProgramContextGLES context;
    context.api = &m_Api;
    context.shaderName = "Terrain";
    GpuProgramParameters params;
    ChannelAssigns channels;
    GlslGpuProgramGLES program(context, source, params, channels, nullptr);
    EXPECT_FALSE(program.IsSupported());
    EXPECT_EQ(ConsoleLinesContaining("Note: Creation of internal variant of shader 'Terrain' failed."), 1u);
    const std::vector<std::string> errors = Errors();
    ASSERT_FALSE(errors.empty());
    // The refused vertex stage reports first and the failed link last. Only the two ends of the
    // list are compared, so messages between them are allowed.
    EXPECT_EQ(errors[0], "GLES20: vprog textures are used, but not supported.\n");
    EXPECT_EQ(errors.back(), "-------- GLSL link failed, no info log provided.");
    // Only the fragment stage was compiled: with the version line and the default precision.
    ASSERT_EQ(m_Fake.CallsOf("glCreateShader").size(), 1u);
    ASSERT_FALSE(m_Fake.texts.empty());
    // The version line is in place before the precision is added, which therefore lands below it.
    // The removed vertex block leaves the empty line after _Height.
    EXPECT_EQ(m_Fake.texts[0], "#version 100\nprecision mediump float;\nuniform sampler2D _Height;\n\nvoid main() { gl_FragColor = vec4(1.0); }");
    EXPECT_EQ(m_Fake.CallsOf("glAttachShader").size(), 1u);
    // The vertex input was bound by its legacy name.
    EXPECT_EQ(m_Fake.CallsOf("glBindAttribLocation").size(), 1u);
}
