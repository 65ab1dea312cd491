/*
 * Implements the actions that the grammar calls while ShaderParse reads a shader description, and
 * the function that runs that parse. Token texts are kept in m_Texts and passed between actions as
 * indexes. Begin and End calls must pair up: Begin prepares a block's object or state, later
 * actions fill it, and End moves it into its parent, from sub-program to program to pass to
 * sub-shader to shader. Render state is inherited by copying the top of a stack, so changes inside
 * a block do not reach its siblings.
 */
#include "Runtime/Shaders/ShaderParser/ShaderParserState.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/CurrentShaderName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
struct FlagAttribute
{
    const char* name;
    uint32_t    flag;
};

// Names are matched without regard to case. "Gamma" and "sRGB" are two spellings of the same flag.
const FlagAttribute kFlagAttributes[] =
{
    {"HideInInspector", kParsedHideInInspector}, {"PerRendererData", kParsedPerRendererData},
    {"NoScaleOffset", kParsedNoScaleOffset}, {"Normal", kParsedNormal}, {"HDR", kParsedHDR},
    {"Gamma", kParsedGamma}, {"sRGB", kParsedGamma},
};

// Slots start at 1: "vp" gives 1 and "dp" gives 5. An unknown type gives -1, which BeginProgram
// reports and EndProgram uses to drop the program.
int ProgramSlot(const std::string& type)
{
    static const char* const kTypes[] = {"vp", "fp", "gp", "hp", "dp"};
    for (int i = 0; i < 5; i++)
        if (type == kTypes[i])
            return i + 1;
    return -1;
}
}

ShaderParserState::ShaderParserState(ShaderErrors* errors, ParsedShader* shader)
    : m_Lexer(errors), m_Errors(errors), m_Shader(shader)
{
}

int ShaderParserState::KeepText(const TolvaStr& text)
{
    // An index stays valid when the vector grows, whereas a pointer or reference to an element
    // might not.
    m_Texts.emplace_back(text.data(), text.size());
    return static_cast<int>(m_Texts.size() - 1);
}

void ShaderParserState::PushState()
{
    // The first state has default values; each later one starts as a copy of the state around it.
    if (m_States.empty())
        m_States.emplace_back(new ParsedRenderState());
    else
        m_States.emplace_back(new ParsedRenderState(*m_States.back()));
}

void ShaderParserState::PopState()
{
    m_States.pop_back();
}

void ShaderParserState::Warn(const char* message)
{
    // The third argument marks the entry as a warning. Error passes false there, which makes
    // HasErrors stop the runtime build.
    if (m_Errors != nullptr)
        m_Errors->AddShaderError(message, m_Lexer.TokenLine(), true, false, m_Lexer.TokenColumn());
}

void ShaderParserState::Error(const char* message)
{
    if (m_Errors != nullptr)
        m_Errors->AddShaderError(message, m_Lexer.TokenLine(), false, false, m_Lexer.TokenColumn());
}

void ShaderParserState::ReportSyntaxError(const char* message)
{
    if (m_Errors != nullptr)
        m_Errors->AddShaderError(TolvaStr("Parse error: ") + message, m_Lexer.TokenLine(), false, false, m_Lexer.TokenColumn());
}

int ShaderParserState::PropertyId(int text) const
{
    return GetFastPropertyNameID(m_Texts[text].c_str());
}

void ShaderParserState::SetShaderName(int text)
{
    m_Shader->name = m_Texts[text];
    // Set as soon as the name is read, so it is already in place if the rest of the text fails to
    // parse.
    gCurrentShaderName.assign(m_Texts[text].data(), m_Texts[text].size());
}

void ShaderParserState::AddProperty(int attributesFrom, int name, int description, int type,
                                    const float value[4], int textureName, int dimension)
{
    ParsedProperty property;
    property.name = m_Texts[name];
    property.description = m_Texts[description];
    property.type = type;
    for (int i = 0; i < 4; i++)
        property.defaultValue[i] = value[i];
    // A negative index means that the property names no default texture.
    if (textureName >= 0)
        property.defaultTextureName = m_Texts[textureName];
    property.textureDimension = dimension;
    // Only attributes added since the mark attributesFrom belong to this property. Known names
    // become flag bits; others are kept as text in their written order. With "HDR" and "Foo", the
    // flag kParsedHDR is set and "Foo" goes into the list.
    for (size_t i = static_cast<size_t>(attributesFrom); i < m_Attributes.size(); i++)
    {
        const std::string& attribute = m_Texts[m_Attributes[i]];
        uint32_t flag = 0;
        for (const FlagAttribute& row : kFlagAttributes)
            if (strcasecmp(attribute.c_str(), row.name) == 0)
                flag = row.flag;
        if (flag != 0)
            property.flags |= flag;
        else
            property.attributes.push_back(attribute);
    }
    // Cut back to the mark, so that the next property does not pick up these attributes again.
    m_Attributes.resize(static_cast<size_t>(attributesFrom));
    m_Shader->properties.push_back(std::move(property));
}

void ShaderParserState::AddTagPair(int key, int value)
{
    // A key repeated within one block keeps its last value.
    m_BlockTags[GetShaderTagID(m_Texts[key].c_str())] = GetShaderTagID(m_Texts[value].c_str());
}

void ShaderParserState::EndTags(ParsedTagMap& into)
{
    MergeParsedTags(m_BlockTags, into);
    m_BlockTags.clear();
}

void ShaderParserState::AddChannelBinding(int sourceText, int target, bool checked)
{
    const int source = ShaderChannelFromName(m_Texts[sourceText].c_str());
    // Unchecked bindings go straight into the sub-program being read. Checked ones are collected
    // in m_BlockChannels and reach the render state only in EndBindChannels.
    if (!checked)
    {
        if (m_SubProgram != nullptr)
            BindParsedChannel(m_SubProgram->channels, source, target);
        return;
    }
    if (CheckChannelBinding(source, target, m_Errors))
        BindParsedChannel(m_BlockChannels, source, target);
}

void ShaderParserState::EndBindChannels()
{
    ParsedChannelBindings& channels = Top().channels;
    // Only targets bound in this block replace inherited sources. If the outer state binds targets
    // 0 and 1 and the block binds 1, target 0 keeps its outer source.
    for (int target = 0; target < kParsedChannelTargetCount; target++)
        if (m_BlockChannels.targetMask & (1u << target))
            channels.source[target] = m_BlockChannels.source[target];
    channels.targetMask |= m_BlockChannels.targetMask;
    channels.sourceMask |= m_BlockChannels.sourceMask;
}

void ShaderParserState::BeginSubShader()
{
    PushState();
    m_SubShader.reset(new ParsedSubShader());
}

void ShaderParserState::EndSubShader()
{
    // Tags and LOD were gathered in the state on top of the stack, so they must be copied out
    // before PopState destroys it.
    m_SubShader->tags = Top().tags;
    m_SubShader->lod = Top().lod;
    m_Shader->subShaders.push_back(std::move(m_SubShader));
    PopState();
}

void ShaderParserState::BeginPass()
{
    PushState();
    // Stages and program slots are shared by successive passes and must start empty for each one.
    m_Stages.clear();
    for (auto& slot : m_Slots)
        slot.reset();
}

void ShaderParserState::EndPass()
{
    std::unique_ptr<ParsedNormalPass> pass(new ParsedNormalPass());
    // The pass takes a full copy of its state, since the original goes away with PopState below.
    pass->state = Top();
    // The new pass has no stages, so the swap both hands them over and empties m_Stages.
    pass->textureStages.swap(m_Stages);
    for (int i = 0; i < kParsedProgramSlotCount; i++)
        pass->programs[i] = std::move(m_Slots[i]);
    m_SubShader->passes.push_back(std::move(pass));
    PopState();
}

void ShaderParserState::AddUsePass(int path)
{
    std::unique_ptr<ParsedUsePass> pass(new ParsedUsePass());
    pass->passPath = m_Texts[path];
    m_SubShader->passes.push_back(std::move(pass));
}

void ShaderParserState::BeginGrabPass()
{
    m_GrabPass.reset(new ParsedGrabPass());
}

void ShaderParserState::EndGrabPass()
{
    m_SubShader->passes.push_back(std::move(m_GrabPass));
}

void ShaderParserState::BeginTextureStage(int propertyText)
{
    m_Stages.emplace_back();
    m_Stages.back().textureId = PropertyId(propertyText);
}

void ShaderParserState::StageMatrix(int text)
{
    const std::string& name = m_Texts[text];
    // This is the one matrix name with an effect. Any other gives a warning, and parsing goes on.
    if (name == "tolva_LightmapMatrix")
    {
        Stage().usesLightmapMatrix = true;
        return;
    }
    const std::string message = "Fixed function texture matrix '" + name + "' used; they don't do anything now";
    Warn(message.c_str());
}

void ShaderParserState::BeginProgram(int typeText)
{
    m_ProgramType = m_Texts[typeText];
    m_ProgramSlot = ProgramSlot(m_ProgramType);
    if (m_ProgramSlot < 0)
        Error("Shader program had errors");
    // Created even for an unknown type, so that the sub-programs inside still have a program to go
    // into until EndProgram discards it.
    m_Program.reset(new ParsedProgram());
}

void ShaderParserState::EndProgram()
{
    if (m_ProgramSlot >= 0)
    {
        // A second program of the same type is an error, yet it still replaces the first in the
        // slot.
        if (m_Slots[m_ProgramSlot] != nullptr)
        {
            const std::string message = "Shader program of type '" + m_ProgramType + "' already exists";
            Error(message.c_str());
        }
        m_Slots[m_ProgramSlot] = std::move(m_Program);
    }
    m_Program.reset();
    m_ProgramSlot = -1;
}

void ShaderParserState::BeginSubProgram(int platformText)
{
    // A negative index means no platform text, and such a sub-program is kept. An empty skip test
    // skips nothing.
    m_SkipSubProgram = platformText >= 0 && m_SkipTest && m_SkipTest(m_Texts[platformText].c_str());
    // Also created when skipping, because the parameter actions write to it without checking.
    // EndSubProgram then throws it away.
    m_SubProgram.reset(new ParsedSubProgram());
}

void ShaderParserState::EndSubProgram()
{
    if (!m_SkipSubProgram && m_Program != nullptr)
        m_Program->subPrograms.push_back(std::move(m_SubProgram));
    m_SubProgram.reset();
    m_SkipSubProgram = false;
}

// Parameters go into the most recently declared constant buffer, else into the sub-program's own list.
template <class Param>
static void AddBufferedParam(ParsedSubProgram& subProgram, std::vector<Param> ParsedConstantBuffer::*bufferList,
                             std::vector<Param> ParsedSubProgram::*ownList, const Param& param)
{
    // The member pointers choose which list to fill, so vector and matrix parameters share this
    // rule. Once a buffer is declared, later parameters no longer reach the sub-program's own
    // list.
    if (!subProgram.constantBuffers.empty())
        (subProgram.constantBuffers.back().*bufferList).push_back(param);
    else
        (subProgram.*ownList).push_back(param);
}

void ShaderParserState::AddVectorParam(int type, int index, int name, int columns)
{
    const ParsedVectorParam param = {m_Texts[name], type, index, columns};
    AddBufferedParam(*m_SubProgram, &ParsedConstantBuffer::vectorParams, &ParsedSubProgram::vectorParams, param);
}

void ShaderParserState::AddMatrixParam(int type, int index, int name, int rows)
{
    const ParsedMatrixParam param = {m_Texts[name], type, index, rows};
    AddBufferedParam(*m_SubProgram, &ParsedConstantBuffer::matrixParams, &ParsedSubProgram::matrixParams, param);
}

int ParseShaderDescription(const char* text, size_t length, ShaderErrors* errors, ParsedShader& shader,
                           SubProgramSkipTest skipTest)
{
    ShaderParserState state(errors, &shader);
    state.SetSkipTest(std::move(skipTest));
    // Gives the outermost level a state, so Top() is valid before any SubShader opens.
    state.PushState();
    state.Lexer().Begin(text, length);
    const int result = ShaderParse(state);
    state.Lexer().End();
    // A syntax error can leave blocks open, so the number of states left here varies.
    while (state.StateDepth() > 0)
        state.PopState();
    return result;
}
