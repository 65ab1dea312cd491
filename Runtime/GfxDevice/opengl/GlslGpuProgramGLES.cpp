/*
 * Turns a source text with up to five stage blocks into a linked program by trying three ways in
 * turn: adopting a matching program that is already linked, loading a stored binary, and
 * compiling. The result sits in m_Linked, which several objects may share, while value slots,
 * texture targets and block indices belong to each object. The constructor runs Create and then
 * FillParams, and offers the program for sharing only after its checks. ApplyGpuProgram reads its
 * buffer section by section in the order FillParams stored the slots, so a change to one needs the
 * same change in the other.
 */
#include "Runtime/GfxDevice/opengl/GlslGpuProgramGLES.h"

#include "PlatformDependent/Win/GLContextLevels.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLSLUtilities.h"
#include "Runtime/GfxDevice/GfxDrawTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/ComputeGLES.h"
#include "Runtime/GfxDevice/opengl/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengl/GLNames.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace
{
// The vertex inputs a vertex text may name: per input slot its two accepted names, the attribute
// location and the shader channel.
struct GlslVertexInput
{
    const char* legacyName;
    const char* name;
    int         location;       // -1: none
    const char* channel;
};
// The row index is the slot bound in ChannelAssigns and differs from the attribute location: past
// the unused row 3 the location is the slot minus one, so in_TEXCOORD0 has slot 4 and location 3.
const GlslVertexInput kGlslVertexInputs[] =
{
    { "_glesVertex", "in_POSITION0", 0, "Vertex" },
    { "_glesColor", "in_COLOR0", 1, "Color" },
    { "_glesNormal", "in_NORMAL0", 2, "Normal" },
    { "_gles_unused__", "_gles_unused__", -1, nullptr },
    { "_glesMultiTexCoord0", "in_TEXCOORD0", 3, "TexCoord" },
    { "_glesMultiTexCoord1", "in_TEXCOORD1", 4, "TexCoord1" },
    { "_glesMultiTexCoord2", "in_TEXCOORD2", 5, "TexCoord2" },
    { "_glesMultiTexCoord3", "in_TEXCOORD3", 6, "TexCoord3" },
    { "_glesMultiTexCoord4", "in_TEXCOORD4", 7, "TexCoord4" },
    { "_glesMultiTexCoord5", "in_TEXCOORD5", 8, "TexCoord5" },
    { "_glesMultiTexCoord6", "in_TEXCOORD6", 9, "TexCoord6" },
    { "_glesMultiTexCoord7", "in_TEXCOORD7", 10, "TexCoord7" },
};
const int kGlslUnusedInputSlot = 3;
static_assert(int(GlslLinkedProgramGLES::kStageSlots) == int(kGlslStageSlots), "a linked program holds a shader per stage slot");
const int kGlslTangentChannel = 7;

// The stage blocks in the order they are cut out, with the text each fills.
struct GlslStageBlock { const char* name; int text; };
// DOMAIN is cut out before HULL but fills text 4 while HULL fills text 3, in line with
// kGlslTextStages.
const GlslStageBlock kGlslStageBlocks[] =
{
    { "VERTEX", 0 }, { "FRAGMENT", 1 }, { "GEOMETRY", 2 }, { "DOMAIN", 4 }, { "HULL", 3 },
};
// The engine stage of each text.
const int kGlslTextStages[kProgramBinaryStageCount] = { kGlslVertex, kGlslFragment, kGlslGeometry, kGlslHull, kGlslDomain };
// The GL layer's stage of each engine stage.
const int kGlslLayerStages[kGlslStageSlots] = { -1, kGLStageVertex, kGLStageFragment, kGLStageGeometry, kGLStageHull, kGLStageDomain };

bool GlslContains(const TolvaStr& text, const char* part)
{
    return text.find(part) != TolvaStr::npos;
}

int GlslCountOccurrences(const TolvaStr& text, const char* part)
{
    int count = 0;
    for (size_t at = text.find(part); at != TolvaStr::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A text of blanks alone becomes empty, and the later steps take an empty text as an absent stage.
TolvaStr GlslTrim(const TolvaStr& text)
{
    const char* const kBlanks = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == TolvaStr::npos)
        return TolvaStr();
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

GLenum GlslTextureTarget(int dimension)
{
    return dimension == 3 ? GL_TEXTURE_3D : dimension == 4 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

// Leaves topology as it was for other types, such as the adjacency inputs; ReadLinkedProgramInfo
// then gives up the program.
bool GlslGeometryTopology(GLint type, int& topology)
{
    switch (type)
    {
        case GL_POINTS:         topology = kPrimitivePoints; return true;
        case GL_LINES:          topology = kPrimitiveLines; return true;
        case GL_LINE_STRIP:     topology = kPrimitiveLineStrip; return true;
        case GL_TRIANGLES:      topology = kPrimitiveTriangles; return true;
        case GL_TRIANGLE_STRIP: topology = kPrimitiveTriangleStrip; return true;
        default:                return false;
    }
}

// Moves the caller's pointer past the integer, so the calls must follow the order in which the
// buffer was written.
int32_t ReadGlslBufferInt(const uint8_t*& at)
{
    int32_t value;
    std::memcpy(&value, at, sizeof(value));
    at += sizeof(value);
    return value;
}
}

// The directives are the unbroken run of lines at the top that start with '#' after optional
// blanks; an empty line or a comment already ends it. "#version 100\n#define A\nvoid main()" is
// split just before "void". The two parts joined give the text back unchanged.
void SplitGLSLDirectives(const TolvaStr& text, TolvaStr& directives, TolvaStr& body)
{
    size_t line = 0;
    while (line < text.size())
    {
        const size_t first = text.find_first_not_of(" \t", line);
        if (first == TolvaStr::npos || text[first] != '#')
            break;
        const size_t end = text.find('\n', first);
        line = end == TolvaStr::npos ? text.size() : end + 1;
    }
    directives = text.substr(0, line);
    body = text.substr(line);
}

GLuint CompileVertexShaderGLES(ApiGLES& api, const TolvaStr& text)
{
    // ES 2.0 lets a driver have no vertex texture units at all, so the limit is asked for before a
    // text that samples is compiled.
    if ((GlslContains(text, "texture2D") || GlslContains(text, "tex2D")) && api.GetInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) <= 0)
    {
        ErrorString("GLES20: vprog textures are used, but not supported.\n");
        return 0;
    }
    return api.CreateShader(kGLStageVertex, text.c_str());
}

GLuint CompileFragmentShaderGLES(ApiGLES& api, const TolvaStr& text)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    // ES 2.0 fragment shaders have no default float precision, so a text that states none needs
    // one added; on other levels the text is compiled as it is.
    if (gles.level != kGLContextLevelES20 || GlslContains(text, "precision highp float") || GlslContains(text, "precision mediump float"))
        return api.CreateShader(kGLStageFragment, text.c_str());
    TolvaStr directives, body;
    SplitGLSLDirectives(text, directives, body);
    const bool highp = gles.isTegra || gles.isAdreno;
    // The precision line goes behind the leading directives because "#version" has to stay first:
    // "#version 100\nvoid main()" gets it between the two lines.
    const TolvaStr patched = directives + (highp ? "precision highp float;\n" : "precision mediump float;\n") + body;
    return api.CreateShader(kGLStageFragment, patched.c_str());
}

// Finds inputs by plain text search, so a name counts wherever it occurs, even in a comment. It
// sets the attribute locations and the channels together, and has to run before the link to have
// an effect on the locations. When it returns false, channels may already hold some of the
// bindings.
bool BindVertexAttributesGLES(ApiGLES& api, const TolvaStr& vertexText, ChannelAssigns& channels, GLuint program)
{
    const int maxAttributes = GetGraphicsCapsGLES().maxVertexAttribs;
    for (int slot = 0; slot < static_cast<int>(sizeof(kGlslVertexInputs) / sizeof(kGlslVertexInputs[0])); ++slot)
    {
        if (slot == kGlslUnusedInputSlot)
            continue;
        const GlslVertexInput& input = kGlslVertexInputs[slot];
        for (const char* name : { input.legacyName, input.name })
        {
            if (!GlslContains(vertexText, name))
                continue;
            // With a limit of 8, in_TEXCOORD4 at location 7 still fits and in_TEXCOORD5 at
            // location 8 does not.
            if (input.location >= maxAttributes)
            {
                ErrorString("Shader uses too many vertex attributes for this platform");
                return false;
            }
            api.gl.glBindAttribLocation(program, static_cast<GLuint>(input.location), name);
            const int channel = GetShaderChannelFromName(input.channel);
            if (channel >= 0)
                channels.Bind(channel, slot);
        }
    }
    // An input that is declared and used occurs at least twice, so a lone mention binds nothing.
    // The tessellation position takes the slot and location of the ordinary vertex position.
    if (GlslCountOccurrences(vertexText, "INTERNALTESSPOS") >= 2)
    {
        channels.Bind(GetShaderChannelFromName("Vertex"), 0);
        api.gl.glBindAttribLocation(program, 0, GlslContains(vertexText, "in_INTERNALTESSPOS0") ? "in_INTERNALTESSPOS0" : "_glesInternalTessPos");
    }
    if (GlslCountOccurrences(vertexText, "TANGENT") >= 2)
    {
        // Tangents have no row in the table and take the first free slot from 6 on, with the
        // table's rule of slot minus one for the location. With TexCoord to TexCoord3 in slots 4
        // to 7, the tangent gets slot 8 and location 7.
        for (int slot = 6; slot <= 26; ++slot)
        {
            if ((channels.GetTargetMap() >> slot) & 1)
                continue;
            channels.Bind(kGlslTangentChannel, slot);
            api.gl.glBindAttribLocation(program, static_cast<GLuint>(slot - 1),
                                        GlslContains(vertexText, "in_TANGENT0") ? "in_TANGENT0" : "_glesTANGENT");
            break;
        }
    }
    return true;
}

GlslGpuProgramGLES::GlslGpuProgramGLES(const GlslProgramContextGLES& context, const TolvaStr& source, GpuProgramParameters& params,
                                       ChannelAssigns& channels, std::set<int>* usedNames)
    : m_Api(*context.api), m_Cache(context.cache), m_ConstantBuffers(context.constantBuffers), m_Compute(context.compute),
      m_Sharing(context.sharing), m_Linked(std::make_shared<GlslLinkedProgramGLES>(*context.api)), m_Adopted(false),
      m_LoadedFromCache(false), m_CacheKey()
{
    m_Linked->geometryInputTopology = kPrimitiveTriangles;
    m_ImplType = 6;
    // Set before anything can fail, so that each early return below leaves the program
    // unsupported; it is cleared only after the texture unit check.
    m_NotSupported = true;
    if (source.empty())
        return;
    const char* shaderName = context.shaderName != nullptr ? context.shaderName : "<unknown>";
    if (!Create(source, channels))
    {
        printf_console("Note: Creation of internal variant of shader '%s' failed.\n", shaderName);
        return;
    }
    FillParams(params, usedNames);
    // The uniform state belongs to the linked program and was set up by the object that linked it,
    // so an adopting object leaves it alone.
    if (!m_Adopted)
        m_Linked->uniforms.Init(params);
    if (static_cast<int>(params.GetTextureParams().size()) > GetGraphicsCaps().maxTexImageUnits)
    {
        printf_console("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n", shaderName);
        return;
    }
    m_NotSupported = false;
    // Comes last so that a program that failed a check above is not offered to others. The
    // channels and sampler names stored here are what ShareLinked compares against.
    if (m_Sharing != nullptr && !m_Adopted)
    {
        m_Linked->channels = channels;
        m_Linked->samplerNames = m_SamplerNames;
        m_Sharing->Add(m_SharingKey, m_Linked);
    }
}

bool GlslGpuProgramGLES::Create(const TolvaStr& source, ChannelAssigns& channels)
{
    TolvaStr texts[kProgramBinaryStageCount];
    TolvaStr rest = source;
    for (const GlslStageBlock& block : kGlslStageBlocks)
    {
        TolvaStr left;
        texts[block.text] = ExtractDefineBlock(block.name, rest, &left);
        // Each pass hands on what is left of the text, so after the last block rest holds the code
        // outside the blocks, which the stages have in common.
        rest.swap(left);
    }
    for (int text = 0; text < kProgramBinaryStageCount; ++text)
    {
        // Vertex and fragment get the common code in any case. Another stage gets it only if its
        // block has more than two characters; a block of just "\n" stays as it is, is trimmed to
        // nothing and counts as absent.
        if (text < 2 || texts[text].size() > 2)
            texts[text] = rest + texts[text];
        texts[text] = GlslTrim(texts[text]);
    }
    if (m_Sharing != nullptr)
    {
        m_SharingKey = GlslProgramSharingGLES::MakeKey(texts, kProgramBinaryStageCount, m_SamplerNames);
        if (ShareLinked(texts, channels))
            return true;
    }
    return CompileAndLink(texts, channels);
}

bool GlslGpuProgramGLES::ShareLinked(const TolvaStr* texts, ChannelAssigns& channels)
{
    const std::shared_ptr<GlslLinkedProgramGLES> linked = m_Sharing->Find(m_SharingKey);
    // FillParams pairs the two lists of sampler names by position, so lists of different length
    // cannot be matched.
    if (linked == nullptr || linked->samplerNames.size() != m_SamplerNames.size())
        return false;
    // This text must bind the inputs the program was linked with. Binding them again changes
    // nothing: bindings take effect at a link, and a shared program is never linked again.
    ChannelAssigns bound;
    if (!BindVertexAttributesGLES(m_Api, texts[0], bound, linked->program) || !SameChannelAssigns(bound, linked->channels))
        return false;
    // Written only once the program is accepted; after a refusal CompileAndLink starts from the
    // caller's channels as they were.
    channels = bound;
    m_Linked = linked;
    m_Adopted = true;
    return true;
}

bool GlslGpuProgramGLES::CompileAndLink(const TolvaStr* texts, ChannelAssigns& channels)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const bool cached = gles.hasProgramBinary && m_Cache != nullptr;
    if (cached)
    {
        m_Driver = { caps.vendorString, caps.rendererString, caps.driverVersionString };
        // The key is made from the driver strings and the texts as given. It is needed after a
        // miss too, because SaveToCache stores the new binary under it.
        m_CacheKey = ProgramBinaryCacheGLES::ComputeKey(m_Driver, texts);
        if (LoadFromCache(texts, channels))
        {
            m_LoadedFromCache = true;
            return ReadLinkedProgramInfo(texts);
        }
    }

    // The version line goes into copies, so the attribute search below still sees the texts that
    // were passed in.
    TolvaStr stageTexts[kProgramBinaryStageCount];
    for (int text = 0; text < kProgramBinaryStageCount; ++text)
        stageTexts[text] = texts[text];
    if (IsGfxLevelES(gles.level, kGLContextLevelES20))
    {
        for (int text = 0; text < 2; ++text)
        {
            // Added before CompileFragmentShaderGLES splits off the directives, so that a
            // precision line ends up behind it.
            if (!stageTexts[text].empty() && !GlslContains(stageTexts[text], "#version"))
                stageTexts[text] = "#version 100\n" + stageTexts[text];
        }
    }
    bool compiled = true;
    for (int text = 0; text < kProgramBinaryStageCount; ++text)
    {
        const int stage = kGlslTextStages[text];
        if (stageTexts[text].empty())
            continue;
        // ReadLinkedProgramInfo uses the same capability tests to tell which stages the program
        // has, so both places must change together.
        if ((stage == kGlslGeometry && !gles.hasGeometryShader)
            || ((stage == kGlslHull || stage == kGlslDomain) && !gles.hasTessellationShader))
            continue;
        GLuint& shader = m_Linked->shaders[stage];
        if (stage == kGlslVertex)
            shader = CompileVertexShaderGLES(m_Api, stageTexts[text]);
        else if (stage == kGlslFragment)
            shader = CompileFragmentShaderGLES(m_Api, stageTexts[text]);
        else
            shader = m_Api.CreateShader(kGlslLayerStages[stage], stageTexts[text].c_str());
        // The loop goes on after a failure, so the remaining stages are compiled and checked as
        // well. A handle of 0 has nothing to check and is left to the link.
        if (shader != 0 && !m_Api.CheckShader(shader))
            compiled = false;
    }
    if (!compiled)
    {
        for (GLuint& shader : m_Linked->shaders)
            m_Api.DeleteShader(shader);
        return false;
    }

    const GLuint* shaders = m_Linked->shaders;
    GLuint program = m_Api.CreateGraphicsProgram(shaders[kGlslVertex], shaders[kGlslHull], shaders[kGlslDomain], shaders[kGlslGeometry],
                                                 shaders[kGlslFragment]);
    // Has to stand between creating and linking the program, since locations bound after the link
    // would not apply to it.
    if (!BindVertexAttributesGLES(m_Api, texts[0], channels, program))
    {
        m_Api.DeleteProgram(program);
        return false;
    }
    m_Api.LinkProgram(program);
    if (!m_Api.CheckProgram(program))
        return false;
    m_Linked->program = program;
    if (cached)
        SaveToCache();
    return ReadLinkedProgramInfo(texts);
}

bool GlslGpuProgramGLES::LoadFromCache(const TolvaStr* texts, ChannelAssigns& channels)
{
    uint32_t format = 0;
    std::vector<uint8_t> binary;
    if (!m_Cache->Read(m_CacheKey, m_Driver, format, binary))
        return false;
    // No shaders are attached because the binary brings all the stages with it.
    GLuint program = m_Api.CreateGraphicsProgram(0, 0, 0, 0, 0);
    // The binary already has its attribute locations fixed; the call is needed for the channels it
    // fills in.
    const bool bound = BindVertexAttributesGLES(m_Api, texts[0], channels, program);
    m_Api.gl.glProgramBinary(program, format, binary.data(), static_cast<GLsizei>(binary.size()));
    GLint linked = 0;
    m_Api.gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A driver that refuses the binary reports it through the link status, so this test decides
    // between using it and going back to the source texts.
    if (bound && linked == GL_TRUE)
    {
        m_Linked->program = program;
        return true;
    }
    // A binary the driver no longer takes (another driver version) is rebuilt from source.
    while (m_Api.gl.glGetError() != GL_NO_ERROR) {}
    m_Api.DeleteProgram(program);
    return false;
}

void GlslGpuProgramGLES::SaveToCache()
{
    GLint length = 0;
    m_Api.gl.glGetProgramiv(m_Linked->program, GL_PROGRAM_BINARY_LENGTH, &length);
    // A driver may have no binary to give for a program; it is then just not stored, and the
    // program itself stays usable.
    if (length <= 0)
        return;
    std::vector<uint8_t> binary(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    m_Api.gl.glGetProgramBinary(m_Linked->program, length, &written, &format, binary.data());
    // Stores the count the driver really wrote, which may be less than the length it announced.
    if (written > 0 && written <= length)
        m_Cache->Write(m_CacheKey, m_Driver, format, binary.data(), static_cast<size_t>(written));
}

bool GlslGpuProgramGLES::ReadLinkedProgramInfo(const TolvaStr* texts)
{
    // A stage the driver cannot run was never compiled: the program does not have it.
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    GlslLinkedProgramGLES& linked = *m_Linked;
    linked.hasVertex = linked.hasFragment = true;
    linked.hasGeometry = !texts[2].empty() && gles.hasGeometryShader;
    linked.hasHull = !texts[3].empty() && gles.hasTessellationShader;
    linked.hasDomain = !texts[4].empty() && gles.hasTessellationShader;
    // ApplyGpuProgram passes this number to SetPatchVertices, so the output count of the hull
    // stage also serves as the size of the patches drawn.
    if (linked.hasHull)
        m_Api.gl.glGetProgramiv(linked.program, GL_TESS_CONTROL_OUTPUT_VERTICES, &linked.patchVertices);
    if (linked.hasGeometry)
    {
        GLint type = 0;
        m_Api.gl.glGetProgramiv(linked.program, GL_GEOMETRY_INPUT_TYPE, &type);
        // Without a known input topology the whole program is dropped, and its handle is zeroed so
        // that m_Linked does not keep a deleted name.
        if (!GlslGeometryTopology(type, linked.geometryInputTopology))
        {
            ErrorString("GLSL shader program has a geometry shader with unsupported primitive input type");
            m_Api.DeleteProgram(linked.program);
            linked.program = 0;
            return false;
        }
    }
    return true;
}

void GlslGpuProgramGLES::FillParams(GpuProgramParameters& params, std::set<int>* usedNames)
{
    const GlslLinkedProgramGLES& linked = *m_Linked;
    m_Api.BindProgram(linked.program, linked.hasHull || linked.hasDomain);
    // A shared program reports its samplers by the names of the texts it was made from.
    std::map<std::string, std::string> renames;
    if (m_Adopted)
    {
        // Names are matched by position. If the linked program has "_MainTex" first and this text
        // has "_BumpMap" there, the map leads from "_MainTex" to "_BumpMap"; equal names need no
        // entry.
        for (size_t i = 0; i < m_SamplerNames.size(); ++i)
        {
            if (linked.samplerNames[i] != m_SamplerNames[i])
                renames[linked.samplerNames[i]] = m_SamplerNames[i];
        }
    }
    BuildParamsFromReflection(m_Api, linked.program, params, m_Resources, usedNames, renames.empty() ? nullptr : &renames);
    const std::vector<GpuProgramParameters::ConstantBuffer>& blocks = params.GetConstantBuffers();
    if (m_ConstantBuffers != nullptr)
    {
        for (const GpuProgramParameters::ConstantBuffer& block : blocks)
            m_ConstantBuffers->AddBuffer(block.m_Name, block.m_Size);
    }
    params.MakeReady();

    auto slotsOf = [](const std::vector<GpuProgramParameters::ValueParameter>& values) {
        std::vector<ValueSlot> slots;
        for (const GpuProgramParameters::ValueParameter& value : values)
            slots.push_back({ value.m_Index, value.m_ColCount, value.m_Type, value.m_IsMatrix != 0 || value.m_ArraySize != 1,
                              value.m_RowCount });
        // One location may hold an array's header (no components) and its first element: the
        // element is the one written.
        std::stable_sort(slots.begin(), slots.end(), [](const ValueSlot& a, const ValueSlot& b) {
            // At equal locations the slot with more components comes first, and lower_bound in
            // ApplyValues returns the first match: of two slots at location 5 with 0 and 4
            // components it finds the one with 4.
            return a.location != b.location ? a.location < b.location : a.components > b.components;
        });
        return slots;
    };
    m_ValueSlots.clear();
    // Entry 0 holds the uniforms outside any block and entry n + 1 those of block n;
    // ApplyGpuProgram subtracts one to get back to the block, which gives -1 for the loose
    // uniforms.
    m_ValueSlots.push_back(slotsOf(params.GetValueParams()));
    m_DeviceBlocks.clear();
    for (size_t block = 0; block < blocks.size(); ++block)
    {
        m_ValueSlots.push_back(slotsOf(blocks[block].m_ValueParams));
        // With -1 the values of the block are still read from the buffer but go nowhere, which
        // happens when there is no constant buffer object.
        m_DeviceBlocks.push_back(m_ConstantBuffers != nullptr
                                     ? m_ConstantBuffers->FindBuffer(blocks[block].m_Name, static_cast<int>(block), blocks[block].m_Size)
                                     : -1);
    }
    m_TextureTargets.clear();
    for (const GpuProgramParameters::TextureParameter& texture : params.GetTextureParams())
    {
        // Grows on demand because the units need not come in order; a lone cube texture at unit 2
        // gives three entries, the first two being the 2D default.
        if (texture.m_Index >= static_cast<int>(m_TextureTargets.size()))
            m_TextureTargets.resize(static_cast<size_t>(texture.m_Index) + 1, GL_TEXTURE_2D);
        m_TextureTargets[static_cast<size_t>(texture.m_Index)] = static_cast<int>(GlslTextureTarget(texture.m_Dim));
    }
}

// Reads one section up to its closing -1 and returns the position behind it, where the next
// section starts. The slots must be sorted by location for the binary search. Null tells the
// caller to stop, as the position of the next entry is lost.
const uint8_t* GlslGpuProgramGLES::ApplyValues(const uint8_t* at, const std::vector<ValueSlot>& slots, int constantBuffer)
{
    for (;;)
    {
        const int32_t location = ReadGlslBufferInt(at);
        if (location == -1)
            return at;
        const auto found = std::lower_bound(slots.begin(), slots.end(), location,
                                            [](const ValueSlot& slot, int32_t wanted) { return slot.location < wanted; });
        if (found == slots.end() || found->location != location)
        {
            // A buffer made for other parameters: its entry sizes are unknown, nothing more is read.
            ErrorString("GLSL program values do not match the program's parameters");
            return nullptr;
        }
        float values[16];
        const size_t size = found->matrix ? sizeof(float) * 16 : sizeof(float) * 4;
        std::memcpy(values, at, size);
        // Moved on before the block is looked up, so an entry that is skipped still leaves the
        // pointer at the next one.
        at += size;
        if (constantBuffer >= 0)
        {
            const int deviceBlock = m_DeviceBlocks[static_cast<size_t>(constantBuffer)];
            if (deviceBlock < 0)
                continue;
            // Within a block a matrix is its columns, a 3x3 one in three padded columns.
            const int bytes = found->matrix ? (found->rows == 3 ? 48 : 64) : found->components * 4;
            // A block takes raw bytes, so integers and booleans have to be converted from the
            // buffer's floats first: 2.0 is stored as the integer 2. Only the real components are
            // written, 12 bytes for three.
            if (!found->matrix && found->type != 0)
            {
                int32_t integers[4];
                for (int i = 0; i < found->components; ++i)
                    integers[i] = static_cast<int32_t>(values[i]);
                m_ConstantBuffers->SetConstant(deviceBlock, location, integers, bytes);
            }
            else
            {
                m_ConstantBuffers->SetConstant(deviceBlock, location, values, bytes);
            }
            continue;
        }
        if (found->matrix)
        {
            if (found->rows == 3 && found->components == 3)
            {
                // The buffer pads each column to four floats while glUniformMatrix3fv takes nine
                // packed ones, so floats 3, 7 and 11 are left out.
                const float columns[9] = { values[0], values[1], values[2], values[4], values[5], values[6], values[8], values[9], values[10] };
                m_Api.gl.glUniformMatrix3fv(location, 1, GL_FALSE, columns);
            }
            else
            {
                m_Api.gl.glUniformMatrix4fv(location, 1, GL_FALSE, values);
            }
        }
        else if (found->components > 0)
        {
            // GL keeps uniform values per program, so the setter belongs to m_Linked and is used
            // by all objects sharing it. Slots without components are array headers and do not get
            // here.
            m_Linked->uniforms.SetUniform(m_Api, found->type != 0, location, found->components, values);
        }
    }
}

void GlslGpuProgramGLES::ApplyGpuProgram(const GpuProgramParameters&, const uint8_t* paramsBuffer)
{
    const GlslLinkedProgramGLES& linked = *m_Linked;
    if (linked.program == 0 || !IsDeletableGLName(linked.program))
        return;
    // Binding comes first because the uniform calls in ApplyValues write to the current program.
    m_Api.BindProgram(linked.program, linked.hasHull || linked.hasDomain);
    if (linked.hasHull && linked.patchVertices > 0)
        m_Api.SetPatchVertices(linked.patchVertices);
    // Without a buffer the program is still left bound, just with the values it already has.
    if (paramsBuffer == nullptr)
        return;
    const uint8_t* at = paramsBuffer;
    for (size_t block = 0; block < m_ValueSlots.size() && at != nullptr; ++block)
        at = ApplyValues(at, m_ValueSlots[block], static_cast<int>(block) - 1);
    if (at == nullptr)
        return;
    const int32_t textures = ReadGlslBufferInt(at);
    for (int32_t i = 0; i < textures; ++i)
    {
        const int32_t unit = ReadGlslBufferInt(at);
        ReadGlslBufferInt(at);      // the sampler: GL samples with the texture's own state
        const int32_t textureID = ReadGlslBufferInt(at);
        // Tested after all three integers are read, so passing over a unit without a target keeps
        // the reading in step.
        if (unit < 0 || unit >= static_cast<int32_t>(m_TextureTargets.size()))
            continue;
        const GLuint texture = static_cast<GLuint>(TextureIdMap::QueryNativeTexture(textureID));
        m_Api.SetTexture(unit, texture, static_cast<GLenum>(m_TextureTargets[static_cast<size_t>(unit)]));
        if (m_Compute != nullptr)
            m_Compute->NoteTextureSampled(textureID);
    }
    // The buffer bindings are the last part, so nothing that follows is missed when they stay
    // unread.
    if (m_Compute == nullptr)
        return;
    // The list is made of pairs, binding first, and ends with a binding of -1; BindDrawBuffer
    // takes the two in the opposite order.
    for (int32_t binding = ReadGlslBufferInt(at); binding != -1; binding = ReadGlslBufferInt(at))
        m_Compute->BindDrawBuffer(ReadGlslBufferInt(at), binding);
}
