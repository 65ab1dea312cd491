/*
 * Builds GlslGpuProgramGLES objects from small GLSL texts on a live GL context and compares what
 * they report with what the driver itself answers for the same GL program. MakeProgram fills a
 * GpuProgramParameters and a ChannelAssigns, and the expected locations, offsets and units are
 * then looked up by parameter name. Start comes before any program is made, because creation and
 * the driver queries need a current context. Capability fields and captured log lines are shared
 * state, so cases that depend on them set or clear them before making their program.
 */
#include "Runtime/GfxDevice/opengl/GlslGpuProgramGLES.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengl/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengl/GpuProgramsGLES.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/GlslProgramMesaTest.h"

#include <cstring>
#include <vector>

namespace
{
// A sub-program as the shader compiler writes it: a common part and one block per stage.
const char kGlslReflectedProgram[] =
    "#version 330\n"
    "uniform vec4 _Color;\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "uniform mat4 _Matrix;\n"
    "uniform float _Value;\n"
    "uniform int _Count;\n"
    "uniform vec4 colors[3];\n"
    "struct LightSource { vec4 position; };\n"
    "uniform LightSource _glesLightSource[4];\n"
    "layout(std140) uniform Globals { vec4 g_Tint; float g_Scale; };\n"
    "out vec2 uv;\n"
    "void main() {\n"
    "    uv = in_TEXCOORD0 * _Value * g_Scale + colors[0].xy + colors[2].zw + _glesLightSource[2].position.xy;\n"
    "    gl_Position = _Matrix * in_POSITION0 + vec4(float(_Count)) + g_Tint;\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in vec2 uv;\n"
    "uniform sampler2D A;\n"
    "uniform sampler2D B;\n"
    "uniform samplerCube C;\n"
    "uniform sampler2DShadow hlslcc_zcmp_ShadowMap;\n"
    "out vec4 color;\n"
    "void main() {\n"
    "    color = _Color * texture(A, uv) + texture(B, uv) + texture(C, vec3(uv, 1.0))\n"
    "          + vec4(texture(hlslcc_zcmp_ShadowMap, vec3(uv, 0.5)));\n"
    "}\n"
    "#endif\n";

// The vertex stage is valid and only the fragment stage names an undeclared identifier, so the
// failure can come from nothing but the fragment compile.
const char kGlslBrokenFragment[] =
    "#version 330\n#ifdef VERTEX\nin vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n"
    "#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = undeclared; }\n#endif\n";

// A sky face's sub-program: its image tinted and scaled, the sampler named for the face.
std::string GlslFace(const char* sampler, const char* scale = "1.0")
{
    // The sampler name goes in twice, at its declaration and at the texture call, so two faces of
    // equal scale differ in nothing else. The scale is pasted in as source text and must be a GLSL
    // float such as "2.0"; another scale changes the arithmetic and not just a name.
    return std::string("#version 330\n#ifdef VERTEX\nin vec4 in_POSITION0;\nin vec2 in_TEXCOORD0;\nout vec2 uv;\n"
                       "void main() { gl_Position = in_POSITION0; uv = in_TEXCOORD0; }\n#endif\n"
                       "#ifdef FRAGMENT\nuniform vec4 _Tint;\nuniform sampler2D ") + sampler + ";\nin vec2 uv;\nout vec4 c;\n"
           "void main() { c = texture(" + sampler + ", uv) * _Tint * " + scale + "; }\n#endif\n";
}

// Every sampler is added into the output colour, since a linker may drop a uniform that
// contributes nothing and the texture count would then fall short of the count asked for.
std::string GlslSamplers(int count)
{
    std::string text = "#version 330\n#ifdef VERTEX\nin vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n"
                       "#ifdef FRAGMENT\nout vec4 c;\n";
    // Starting from a zero vector lets each term carry its own leading plus and keeps the
    // expression valid for a count of 0. A count of 2 gives "vec4(0.0) + texture(s0, vec2(0.5)) +
    // texture(s1, vec2(0.5))".
    std::string sum = "vec4(0.0)";
    for (int i = 0; i < count; ++i)
    {
        text += "uniform sampler2D s" + std::to_string(i) + ";\n";
        sum += " + texture(s" + std::to_string(i) + ", vec2(0.5))";
    }
    return text + "void main() { c = " + sum + "; }\n#endif\n";
}
}

using GlslGpuProgramMesaTest = GlslProgramMesaTest;

// Each uniform of the text is read by a main function, as the driver reports only active ones. The
// lookups below depend on that: an unread uniform would have location -1 and might yield no
// parameter.
TEST_F(GlslGpuProgramMesaTest, ASubProgramIsSplitLinkedAndReflected)
{
    Start();
    GlslProgramContextGLES context;
    ConstantBuffersGLES constantBuffers;
    context.constantBuffers = &constantBuffers;
    GpuProgramParameters params;
    ChannelAssigns channels;
    std::set<int> used;
    const std::unique_ptr<GlslGpuProgramGLES> made = MakeProgram(kGlslReflectedProgram, params, channels, context, &used);
    GlslGpuProgramGLES& program = *made;
    ASSERT_TRUE(program.IsSupported());
    const GLuint name = program.GetProgram();
    ASSERT_NE(name, 0u);
    EXPECT_EQ(program.GetImplType(), 6);
    EXPECT_TRUE(program.HasVertex() && program.HasFragment());
    EXPECT_FALSE(program.HasGeometry() || program.HasHull() || program.HasDomain());

    // Inputs bound by name to their locations, their channels to their input slots.
    EXPECT_EQ(m_Api.gl.glGetAttribLocation(name, "in_POSITION0"), 0);
    EXPECT_EQ(m_Api.gl.glGetAttribLocation(name, "in_TEXCOORD0"), 3);
    // Sources and targets are numbered differently: the position is 0 in both, while in_TEXCOORD0
    // is source 3 for target 4.
    EXPECT_EQ(channels.GetSourceForTarget(0), 0);
    EXPECT_EQ(channels.GetSourceForTarget(4), 3);
    // The map has one bit per target, here 1 + 16 = 17. Comparing the whole value also shows that
    // no other target was assigned.
    EXPECT_EQ(channels.GetTargetMap(), (1u << 0) | (1u << 4));

    struct Value { const char* name; int type; int components; bool matrix; const char* glslName; };
    // An array gives one parameter under its bare name with 0 columns, and one per element with
    // the index appended: colors, then colors0 to colors2. The bare name has the same location as
    // element 0, because GL resolves "colors" to "colors[0]". The light's member is listed under
    // another name than its GLSL one.
    const Value values[] =
    {
        { "_Color", 0, 4, false, "_Color" },
        { "_Value", 0, 1, false, "_Value" },
        { "_Count", 1, 1, false, "_Count" },
        { "_Matrix", 0, 4, true, "_Matrix" },
        { "colors", 0, 0, false, "colors" },
        { "colors0", 0, 4, false, "colors[0]" },
        { "colors1", 0, 4, false, "colors[1]" },
        { "colors2", 0, 4, false, "colors[2]" },
        { "tolva_LightPosition2", 0, 4, false, "_glesLightSource[2].position" },
    };
    for (const Value& v : values)
    {
        const GpuProgramParameters::ValueParameter* found = FindValue(params, v.name);
        ASSERT_NE(found, nullptr) << v.name;
        EXPECT_EQ(found->m_Type, v.type) << v.name;
        EXPECT_EQ(found->m_IsMatrix != 0, v.matrix) << v.name;
        // A matrix is measured by its row count and everything else by its column count, so the 4
        // of _Matrix is compared with another field than the 4 of _Color.
        EXPECT_EQ(v.matrix ? found->m_RowCount : found->m_ColCount, v.components) << v.name;
        EXPECT_EQ(found->m_Index, m_Api.gl.glGetUniformLocation(name, v.glslName)) << v.name;
        EXPECT_EQ(used.count(IdOf(v.name)), 1u) << v.name;
    }

    // Only the declared uniform block counts as a constant buffer; the loose uniforms are found
    // without a buffer index.
    ASSERT_EQ(params.GetConstantBuffers().size(), 1u);
    const GpuProgramParameters::ConstantBuffer& globals = params.GetConstantBuffers()[0];
    EXPECT_EQ(globals.m_Name, IdOf("Globals"));
    EXPECT_EQ(globals.m_Size, 32);                  // std140: a vec4, a float, rounded to a vec4
    ASSERT_NE(FindValue(params, "g_Tint", 0), nullptr);
    ASSERT_NE(FindValue(params, "g_Scale", 0), nullptr);
    // Inside a block m_Index is a byte offset and not a uniform location. g_Tint fills bytes 0 to
    // 15, so g_Scale starts at 16 and ends at 20, which std140 rounds up to the block size of 32.
    EXPECT_EQ(FindValue(params, "g_Tint", 0)->m_Index, 0);
    EXPECT_EQ(FindValue(params, "g_Scale", 0)->m_Index, 16);
    EXPECT_EQ(FindValue(params, "g_Tint"), nullptr);
    // Making the program also registered the block with the device's constant buffers, where its
    // name and size now find index 0. The block's GL binding point has to be that same number.
    EXPECT_EQ(constantBuffers.FindBuffer(IdOf("Globals"), -1, 32), 0);
    // Starting at -1 keeps a failed query, which writes nothing, from passing as binding 0.
    GLint binding = -1;
    m_Api.gl.glGetActiveUniformBlockiv(name, 0, GL_UNIFORM_BLOCK_BINDING, &binding);
    EXPECT_EQ(binding, 0);

    // Samplers in reflection order take units 0, 1, ...; each sampler uniform holds its unit.
    struct Texture { const char* name; const char* glslName; int dimension; };
    // A shadow sampler's parameter drops the "hlslcc_zcmp_" prefix while the GLSL uniform keeps
    // it, so the two names are listed apart: the first finds the parameter, the second the
    // uniform's location.
    const Texture textures[] = { { "A", "A", 2 }, { "B", "B", 2 }, { "C", "C", 4 }, { "_ShadowMap", "hlslcc_zcmp_ShadowMap", 2 } };
    ASSERT_EQ(params.GetTextureParams().size(), 4u);
    // Gathering the units in a set exposes sharing: if two samplers had the same unit, fewer than
    // four values would remain.
    std::set<int> units;
    for (const Texture& t : textures)
    {
        const GpuProgramParameters::TextureParameter* found = nullptr;
        for (const GpuProgramParameters::TextureParameter& texture : params.GetTextureParams())
            if (texture.m_Name == IdOf(t.name))
                found = &texture;
        ASSERT_NE(found, nullptr) << t.name;
        EXPECT_EQ(found->m_Dim, t.dimension) << t.name;
        GLint unit = -1;
        m_Api.gl.glGetUniformiv(name, m_Api.gl.glGetUniformLocation(name, t.glslName), &unit);
        EXPECT_EQ(unit, found->m_Index) << t.name;
        units.insert(found->m_Index);
    }
    EXPECT_EQ(units, (std::set<int>{ 0, 1, 2, 3 }));
    EXPECT_EQ(m_Api.gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The parameter buffer is written by hand here, so this test also records its layout. Values come
// first, each as an int32 index followed by its data, and -1 ends the loose uniforms and then the
// uniform block. A texture count and the compute buffer list, itself ended by -1, follow. Values
// may be left out, as _Value and colors are.
TEST_F(GlslGpuProgramMesaTest, ApplyingWritesTheBuffersValues)
{
    Start();
    GlslProgramContextGLES context;
    ConstantBuffersGLES constantBuffers;
    context.constantBuffers = &constantBuffers;
    GpuProgramParameters params;
    ChannelAssigns channels;
    const std::unique_ptr<GlslGpuProgramGLES> made = MakeProgram(kGlslReflectedProgram, params, channels, context);
    GlslGpuProgramGLES& program = *made;
    ASSERT_TRUE(program.IsSupported());
    const GLuint name = program.GetProgram();

    std::vector<uint8_t> buffer;
    // Bytes are appended without padding. The buffer carries no sizes, so an item of the wrong
    // width would shift everything read after it. The finished buffer has 144 bytes: 20 for
    // _Color, 20 for _Count, 68 for _Matrix, 4 for the end mark, 24 for the block with its end
    // mark, and 8 for the last two integers.
    auto add = [&buffer](const void* data, size_t size) {
        buffer.insert(buffer.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    };
    auto addInt = [&add](int32_t value) { add(&value, sizeof(value)); };
    const float color[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
    // An integer uniform is still passed as four floats. Applying converts the first one, so 7.0f
    // is read back from the driver as the integer 7.
    const float count[4] = { 7.0f, 0, 0, 0 };
    float matrix[16] = {};
    // Sixteen different elements make a transposed or shifted matrix visible in the comparison; an
    // identity matrix would hide a transposition.
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(i + 1);
    const float tint[4] = { 2.0f, 3.0f, 4.0f, 5.0f };
    addInt(FindValue(params, "_Color")->m_Index);
    add(color, sizeof(color));
    addInt(FindValue(params, "_Count")->m_Index);
    add(count, sizeof(count));
    addInt(FindValue(params, "_Matrix")->m_Index);
    add(matrix, sizeof(matrix));
    addInt(-1);
    // The index now means the byte offset within the block, 0 for g_Tint, because the end mark
    // before it closed the loose uniforms.
    addInt(FindValue(params, "g_Tint", 0)->m_Index);
    add(tint, sizeof(tint));
    addInt(-1);
    addInt(0);      // no textures
    addInt(-1);     // no buffers
    program.ApplyGpuProgram(params, buffer.data());
    EXPECT_EQ(m_Api.GetCurrentProgram(), name);

    auto getUniformfv = reinterpret_cast<PFNGLGETUNIFORMFVPROC>(GetGLProcAddress("glGetUniformfv"));
    ASSERT_NE(getUniformfv, nullptr);
    float read[16] = {};
    getUniformfv(name, m_Api.gl.glGetUniformLocation(name, "_Color"), read);
    EXPECT_EQ(std::vector<float>(read, read + 4), std::vector<float>(color, color + 4));
    GLint integer = 0;
    m_Api.gl.glGetUniformiv(name, m_Api.gl.glGetUniformLocation(name, "_Count"), &integer);
    EXPECT_EQ(integer, 7);
    getUniformfv(name, m_Api.gl.glGetUniformLocation(name, "_Matrix"), read);
    EXPECT_EQ(std::vector<float>(read, read + 16), std::vector<float>(matrix, matrix + 16));
    // A block value goes to the constant buffer and not to a uniform location, so its arrival is
    // seen by buffer 0 having become dirty.
    EXPECT_TRUE(constantBuffers.IsDirty(0));
    EXPECT_EQ(m_Api.gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlslGpuProgramMesaTest, TextsDifferingOnlyInSamplerNamesShareOneLinkedProgram)
{
    Start();
    // Declared before the programs that point to it, so it is destroyed after them.
    GlslProgramSharingGLES sharing;
    GlslProgramContextGLES shared;
    shared.sharing = &sharing;
    // Keeps a program together with the parameters and channels its creation filled. Members are
    // destroyed in reverse order, so the program goes before the two it was made with.
    struct Made
    {
        GpuProgramParameters params;
        ChannelAssigns channels;
        std::unique_ptr<GlslGpuProgramGLES> program;
    };
    auto make = [this](const std::string& source, const GlslProgramContextGLES& context) {
        std::unique_ptr<Made> made = std::make_unique<Made>();
        made->program = MakeProgram(source, made->params, made->channels, context);
        return made;
    };
    // The first text links the GL program and the second adopts it, as only the sampler name
    // differs. The third differs in its scale as well and links its own, and the fourth has no
    // sharing in its context and so links alone.
    const std::unique_ptr<Made> front = make(GlslFace("_FrontTex"), shared);
    const std::unique_ptr<Made> back = make(GlslFace("_BackTex"), shared);
    const std::unique_ptr<Made> brighter = make(GlslFace("_UpTex", "2.0"), shared);
    const std::unique_ptr<Made> alone = make(GlslFace("_DownTex"), GlslProgramContextGLES());
    for (const Made* made : { front.get(), back.get(), brighter.get(), alone.get() })
        ASSERT_TRUE(made->program->IsSupported());
    const GLuint name = front->program->GetProgram();
    EXPECT_EQ(back->program->GetProgram(), name);
    EXPECT_NE(brighter->program->GetProgram(), name);
    EXPECT_NE(alone->program->GetProgram(), name);
    EXPECT_NE(alone->program->GetProgram(), brighter->program->GetProgram());

    // Each names its sampler as its own text does, on the same unit, with the same values and inputs.
    const Made* const named[] = { front.get(), back.get() };
    const char* const samplers[] = { "_FrontTex", "_BackTex" };
    for (int i = 0; i < 2; ++i)
    {
        const std::vector<GpuProgramParameters::TextureParameter>& textures = named[i]->params.GetTextureParams();
        ASSERT_EQ(textures.size(), 1u) << samplers[i];
        EXPECT_EQ(textures[0].m_Name, IdOf(samplers[i]));
        // An adopted program keeps the sampler unit of the linked one; only the parameter's name
        // follows its own text.
        EXPECT_EQ(textures[0].m_Index, front->params.GetTextureParams()[0].m_Index);
        ASSERT_NE(FindValue(named[i]->params, "_Tint"), nullptr);
        EXPECT_EQ(FindValue(named[i]->params, "_Tint")->m_Index, FindValue(front->params, "_Tint")->m_Index);
        EXPECT_EQ(named[i]->channels.GetSourceForTarget(0), 0) << samplers[i];
        EXPECT_TRUE(SameChannelAssigns(named[i]->channels, front->channels)) << samplers[i];
    }

    // The GL program lives while one of its users does, and later texts still find it.
    auto isProgram = reinterpret_cast<PFNGLISPROGRAMPROC>(GetGLProcAddress("glIsProgram"));
    ASSERT_NE(isProgram, nullptr);
    // This was the program that did the linking, yet the GL program must outlive it, because
    // ownership is shared equally among the users.
    front->program.reset();
    EXPECT_EQ(isProgram(name), GL_TRUE);
    // A text first seen after the linking program is gone still finds the GL program, since
    // another user keeps it alive.
    const std::unique_ptr<Made> left = make(GlslFace("_LeftTex"), shared);
    EXPECT_EQ(left->program->GetProgram(), name);
    back->program.reset();
    left->program.reset();
    // GL only marks a program for deletion while it is current. Nothing in this test applies one,
    // so deletion by the last user shows at once.
    EXPECT_EQ(isProgram(name), GL_FALSE);
    // The program made without sharing was never entered here, so it does not count although it is
    // still alive.
    EXPECT_EQ(sharing.GetLiveCount(), 1);     // the brighter one's
    EXPECT_EQ(m_Api.gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlslGpuProgramMesaTest, AFailedStageLeavesTheProgramUnsupported)
{
    Start();
    GlslProgramContextGLES context;
    context.shaderName = "Broken/Shader";
    GpuProgramParameters params;
    ChannelAssigns channels;
    const std::unique_ptr<GlslGpuProgramGLES> made = MakeProgram(kGlslBrokenFragment, params, channels, context);
    GlslGpuProgramGLES& program = *made;
    EXPECT_FALSE(program.IsSupported());
    // A failed creation still returns an object, so callers have to ask IsSupported; the GL name
    // of such a program is 0.
    EXPECT_EQ(program.GetProgram(), 0u);
    EXPECT_EQ(Log::ConsoleLinesContaining("Note: Creation of internal variant of shader 'Broken/Shader' failed."), 1u);
    EXPECT_EQ(Log::ConsoleLinesContaining("-------- Shader compilation failed"), 1u);

    // An empty text holds no stage to link and ends the same way, as an unsupported object and not
    // a null pointer.
    const std::unique_ptr<GlslGpuProgramGLES> empty = MakeProgram("", params, channels, context);
    EXPECT_FALSE(empty->IsSupported());
}

TEST_F(GlslGpuProgramMesaTest, AProgramWithMoreTexturesThanUnitsIsUnsupported)
{
    Start();
    struct Case { int samplers; int units; bool supported; };
    // The limit is inclusive: 3 samplers fit 3 units, while 3 samplers on 2 units are refused.
    const Case cases[] = { { 3, 3, true }, { 3, 2, false }, { 1, 16, true } };
    for (const Case& c : cases)
    {
        // The warning is counted for each case, so lines left by the one before must go first.
        LogCapture::s_Console.clear();
        // Set before the program is made, because the limit is compared during creation.
        GetGraphicsCaps().maxTexImageUnits = c.units;
        GpuProgramParameters params;
        ChannelAssigns channels;
        const std::unique_ptr<GlslGpuProgramGLES> made = MakeProgram(GlslSamplers(c.samplers), params, channels);
        GlslGpuProgramGLES& program = *made;
        EXPECT_EQ(program.IsSupported(), c.supported) << c.samplers << " " << c.units;
        // The parameters are filled even for a refused program: all 3 textures are listed when
        // there are only 2 units.
        EXPECT_EQ(params.GetTextureParams().size(), static_cast<size_t>(c.samplers));
        EXPECT_EQ(Log::ConsoleLinesContaining(
                      "Warning: Shader '<unknown>' exceeds the number of texture image units, marking as unsupported."),
                  c.supported ? 0u : 1u);
    }
}

TEST_F(GlslGpuProgramMesaTest, AGeometryStageRecordsItsInputPrimitive)
{
    Start();
    struct Case { const char* layout; int topology; };
    const Case cases[] = { { "points", 5 }, { "lines", 3 }, { "triangles", 0 } };
    for (const Case& c : cases)
    {
        // The geometry stage reads gl_in[0] alone, which exists for points, lines and triangles
        // alike, so one body serves every layout.
        const std::string source = std::string("#version 330\n#ifdef VERTEX\nin vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n")
            + "#ifdef GEOMETRY\nlayout(" + c.layout + ") in;\nlayout(points, max_vertices = 1) out;\n"
            + "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); }\n#endif\n"
            + "#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
        GpuProgramParameters params;
        ChannelAssigns channels;
        const std::unique_ptr<GlslGpuProgramGLES> made = MakeProgram(source, params, channels);
        GlslGpuProgramGLES& program = *made;
        ASSERT_TRUE(program.IsSupported()) << c.layout;
        EXPECT_TRUE(program.HasGeometry());
        EXPECT_EQ(program.GetGeometryInputTopology(), c.topology) << c.layout;
    }

    // Without geometry shaders the stage is left out: the program draws as one without it.
    GetGraphicsCapsGLES().hasGeometryShader = false;
    // The text still holds its geometry block and declares lines, which gave 3 above. The 0
    // expected below therefore shows that the block was not used.
    const std::string source = std::string("#version 330\n#ifdef VERTEX\nin vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n")
        + "#ifdef GEOMETRY\nlayout(lines) in;\nlayout(points, max_vertices = 1) out;\nvoid main() { EmitVertex(); }\n#endif\n"
        + "#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
    GpuProgramParameters params;
    ChannelAssigns channels;
    const std::unique_ptr<GlslGpuProgramGLES> program = MakeProgram(source, params, channels);
    ASSERT_TRUE(program->IsSupported());
    EXPECT_FALSE(program->HasGeometry());
    // Triangles also give 0, so the topology means something only when HasGeometry is true.
    EXPECT_EQ(program->GetGeometryInputTopology(), 0);
    EXPECT_EQ(m_Api.gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlslGpuProgramMesaTest, TangentsAndTessellationPositionsBindOnlyWhenNamedTwice)
{
    Start();
    struct Case { const char* declarations; const char* use; int tangentSlot; int tangentLocation; };
    const Case cases[] =
    {
        // "TANGENT" twice (declaration and use): the first free slot from 6 on.
        { "in vec4 in_TANGENT0;\n", "in_TANGENT0", 6, 5 },
        // Texture coordinates 2 and 3 hold slots 6 and 7.
        { "in vec4 in_TEXCOORD2;\nin vec4 in_TEXCOORD3;\nin vec4 in_TANGENT0;\n", "in_TEXCOORD2 + in_TEXCOORD3 + in_TANGENT0", 8, 7 },
        // Once only: no tangent input.
        { "in vec4 t;\n// TANGENT\n", "t", -1, -1 },
    };
    for (const Case& c : cases)
    {
        // The extra inputs are added to the position so that they stay active; the driver reports
        // location -1 for an inactive one.
        const std::string source = std::string("#version 330\n#ifdef VERTEX\nin vec4 in_POSITION0;\n") + c.declarations
            + "void main() { gl_Position = in_POSITION0 + " + c.use + "; }\n#endif\n"
            + "#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
        GpuProgramParameters params;
        ChannelAssigns channels;
        const std::unique_ptr<GlslGpuProgramGLES> made = MakeProgram(source, params, channels);
        GlslGpuProgramGLES& program = *made;
        ASSERT_TRUE(program.IsSupported()) << c.declarations;
        // The last text has the word only in a comment, one occurrence, which is not enough to
        // bind a tangent. Source 7 must then be missing from every slot searched.
        if (c.tangentSlot < 0)
        {
            for (int slot = 6; slot <= 26; ++slot)
                EXPECT_NE(channels.GetSourceForTarget(slot), 7) << slot;
            continue;
        }
        // The source stays 7 wherever the tangent lands, while the attribute location follows the
        // slot: slot 6 goes with location 5, and slot 8 with location 7.
        EXPECT_EQ(channels.GetSourceForTarget(c.tangentSlot), 7) << c.declarations;
        EXPECT_EQ(m_Api.gl.glGetAttribLocation(program.GetProgram(), "in_TANGENT0"), c.tangentLocation) << c.declarations;
    }
}

TEST_F(GlslGpuProgramMesaTest, TheDeviceEntriesMakeProgramsOfItsTypesAndBindThem)
{
    Start();
    GpuProgramDeviceTraits traits;
    traits.renderer = kGfxRendererOpenGLCore;
    traits.contextLevel = 13;
    const std::string source = GlslSamplers(1);
    const uint8_t* code = reinterpret_cast<const uint8_t*>(source.data());
    struct Case { int type; bool made; bool error; };
    const Case cases[] =
    {
        { kShaderGpuProgramGLCore32, true, false },
        { kShaderGpuProgramUnknown, true, false },        // a text sub-program kept for the context's own platform
        { kShaderGpuProgramGLES, false, false },          // an ES 2.0 program on a core context without ES 2.0 compatibility
        { kShaderGpuProgramDX11VertexSM40, false, false },
        { 99, false, true },
    };
    for (const Case& c : cases)
    {
        Log::s_Callbacks.clear();
        CreateGpuProgramOutput output;
        GpuProgram* program = CreateGpuProgramGLES(m_Api, nullptr, nullptr, traits, c.type, code, source.size(), output);
        // A type the context cannot use gives null without an error; only the unknown number 99 is
        // logged. Null alone therefore does not mean that an error was reported.
        EXPECT_EQ(program != nullptr, c.made) << c.type;
        EXPECT_EQ(Log::Errors().size(), c.error ? 1u : 0u) << c.type;
        if (program == nullptr)
            continue;
        ASSERT_TRUE(program->IsSupported());
        ASSERT_NE(output.GetParams(), nullptr);
        ASSERT_NE(output.GetChannelAssigns(), nullptr);
        EXPECT_EQ(output.GetParams()->GetTextureParams().size(), 1u);
        EXPECT_EQ(output.GetChannelAssigns()->GetSourceForTarget(0), 0);

        GpuProgram* programs[GfxDevice::kShaderStageCount] = {};
        const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {};
        const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
        // One linked program holds all its stages, so it is passed in a single slot and the others
        // stay null.
        programs[1] = program;
        // Points into the output object, which has to live until the last SetShadersGLES call that
        // reads it.
        params[1] = output.GetParams();
        // The shortest parameter buffer for this program: the end of the values, no textures, and
        // the end of the compute buffers.
        const int32_t empty[] = { -1, 0, -1 };
        buffers[1] = reinterpret_cast<const uint8_t*>(empty);
        SetShadersGLES(m_Api, programs, params, buffers);
        EXPECT_EQ(m_Api.GetCurrentProgram(), static_cast<GlslGpuProgramGLES*>(program)->GetProgram());
        // Emptying the slot and setting the shaders again leaves program 0 current, so the program
        // is no longer in use when it is deleted.
        programs[1] = nullptr;
        SetShadersGLES(m_Api, programs, params, buffers);
        EXPECT_EQ(m_Api.GetCurrentProgram(), 0u);
        // The caller owns what CreateGpuProgramGLES returns.
        delete program;
    }
}

TEST_F(GlslGpuProgramMesaTest, ESTextsGetWhatTheirLevelNeedsToCompile)
{
    struct Case { int level; const char* source; };
    // The second text declares _Tint as highp because it stands before the precision statement,
    // and an ES fragment stage has no default precision for floats. The explicit qualifier also
    // makes both stages agree on the uniform, which linking requires.
    const Case cases[] =
    {
        // No version line and no default precision: both are added at ES 2.0.
        { 1, "uniform vec4 _Tint;\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\n"
             "varying vec2 uv;\nvoid main() { uv = _glesMultiTexCoord0.xy; gl_Position = _glesVertex; }\n#endif\n"
             "#ifdef FRAGMENT\nvarying vec2 uv;\nvoid main() { gl_FragColor = _Tint * vec4(uv, 0.0, 1.0); }\n#endif\n" },
        { 2, "#version 300 es\nuniform highp vec4 _Tint;\n#ifdef VERTEX\nin vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0 * _Tint; }\n#endif\n"
             "#ifdef FRAGMENT\nprecision mediump float;\nout vec4 c;\nvoid main() { c = _Tint; }\n#endif\n" },
    };
    for (const Case& c : cases)
    {
        // Each case needs a context of another level, so the profile is reset before Start, and
        // the context is destroyed at the end of the pass.
        ResetGLContextProfileForTests();
        Start(c.level);
        GpuProgramParameters params;
        ChannelAssigns channels;
        const std::unique_ptr<GlslGpuProgramGLES> program = MakeProgram(c.source, params, channels);
        ASSERT_TRUE(program->IsSupported()) << c.level;
        // The two input names belong to different text styles but lead to the same location 0 and
        // the same channel.
        EXPECT_EQ(m_Api.gl.glGetAttribLocation(program->GetProgram(), c.level == 1 ? "_glesVertex" : "in_POSITION0"), 0) << c.level;
        ASSERT_NE(FindValue(params, "_Tint"), nullptr) << c.level;
        EXPECT_EQ(channels.GetSourceForTarget(0), 0) << c.level;
        DestroyMasterGLContext();
    }
}

TEST_F(GlslGpuProgramMesaTest, StorageBuffersCountersImagesAndLongArraysAreReflected)
{
    Start();
    // The counter particles_counter goes with the block particles by its name. The counter other
    // has no such block; it takes the first 4 bytes of binding 1, so the matching counter has an
    // offset that differs from 0. Indexing big with a run-time value keeps the whole array active.
    const char* source =
        "#version 430\n"
        "#ifdef VERTEX\nin vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\n"
        "layout(std430, binding = 2) buffer particles { vec4 positions[]; };\n"
        "layout(std430, binding = 5) buffer plain { vec4 values[]; };\n"
        "layout(binding = 1, offset = 0) uniform atomic_uint other;\n"
        "layout(binding = 1, offset = 4) uniform atomic_uint particles_counter;\n"
        "layout(binding = 3, rgba8) uniform writeonly image2D _Output;\n"
        "uniform vec4 big[120];\n"
        "uniform vec4 tint[1];\n"
        "out vec4 c;\n"
        "void main() {\n"
        "    uint n = atomicCounterIncrement(particles_counter) + atomicCounterIncrement(other);\n"
        "    imageStore(_Output, ivec2(0), positions[n] + values[0]);\n"
        "    c = big[int(n)] + big[119] + tint[0];\n"
        "}\n#endif\n";
    GpuProgramParameters params;
    ChannelAssigns channels;
    const std::unique_ptr<GlslGpuProgramGLES> program = MakeProgram(source, params, channels);
    ASSERT_TRUE(program->IsSupported());
    const GlslProgramResourcesGLES& resources = program->GetResources();

    // Two counters share binding 1, and the binding is listed once.
    EXPECT_EQ(resources.atomicBindings, std::vector<int>{ 1 });
    ASSERT_EQ(resources.images.size(), 1u);
    EXPECT_EQ(resources.images[0].name, IdOf("_Output"));
    EXPECT_EQ(resources.images[0].unit, 3);

    struct Storage { const char* name; int binding; int counterBinding; int counterOffset; };
    // A block without a counter is marked by counter binding -1, with offset 0.
    const Storage storages[] = { { "particles", 2, 1, 4 }, { "plain", 5, -1, 0 } };
    ASSERT_EQ(resources.storageBuffers.size(), 2u);
    for (const Storage& expected : storages)
    {
        bool found = false;
        for (size_t i = 0; i < resources.storageBuffers.size(); ++i)
        {
            // Buffer parameters and reflected storage buffers run in parallel, so one index serves
            // both. The driver's order is not assumed, hence the search by name.
            const GpuProgramParameters::BufferParameter& buffer = params.GetBufferParams()[i];
            if (buffer.m_Name != IdOf(expected.name))
                continue;
            found = true;
            EXPECT_EQ(buffer.m_Index, expected.binding) << expected.name;
            EXPECT_EQ(resources.storageBuffers[i].binding, expected.binding) << expected.name;
            EXPECT_EQ(resources.storageBuffers[i].counterBinding, expected.counterBinding) << expected.name;
            EXPECT_EQ(resources.storageBuffers[i].counterOffset, expected.counterOffset) << expected.name;
        }
        EXPECT_TRUE(found) << expected.name;
    }

    // 120 elements are cut to 99, with the error.
    EXPECT_EQ(Log::Errors(), std::vector<std::string>{ "GLSL: array sizes larger than 99 not supported" });
    // After the cut the elements run from big0 to big98, 99 in all, and the bare name remains as
    // the entry with 0 columns.
    ASSERT_NE(FindValue(params, "big"), nullptr);
    EXPECT_EQ(FindValue(params, "big")->m_ColCount, 0);
    ASSERT_NE(FindValue(params, "big98"), nullptr);
    EXPECT_EQ(FindValue(params, "big98")->m_Index, m_Api.gl.glGetUniformLocation(program->GetProgram(), "big[98]"));
    EXPECT_EQ(FindValue(params, "big99"), nullptr);
    // A one-element array is one parameter under its base name and 0.
    ASSERT_NE(FindValue(params, "tint0"), nullptr);
    EXPECT_EQ(FindValue(params, "tint0")->m_ColCount, 4);
    EXPECT_EQ(FindValue(params, "tint"), nullptr);
    EXPECT_EQ(m_Api.gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
