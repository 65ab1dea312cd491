/*
 * Tests the path from shader text to runtime shader, together with the sub-program helpers it
 * relies on. Most tests assemble a text with ShaderText and PassText, run it through the fixture's
 * Build on a recording device, and inspect the passes, programs and messages that result. Others
 * call CreateNormalPass, CreateGpuProgramForSlot or the binary block functions directly. The
 * fixture's m_Source supplies the look-up of other shaders and the binary data, and shaders stored
 * with Keep are what use-passes and fallbacks can find.
 */
#include "Runtime/Shaders/ShaderParser/RuntimeShaderBuilder.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/GpuSubProgramBuilder.h"
#include "Runtime/Shaders/ShaderParser/ParsedShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderBuildSource.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Tintforge::Pass;
using Tintforge::ShaderImpl;

// Vertex and fragment programs for the GL core device, so that a pass is supported.
const char* const kBuilderPrograms =
    "Program \"vp\" { SubProgram \"glcore \" { \"void main() {}\" } }\n"
    "Program \"fp\" { SubProgram \"glcore \" { \"void main() { }\" } }\n";

// The tail lands after the body but still inside the shader's braces, which is where a Fallback
// line belongs.
std::string ShaderText(const std::string& name, const std::string& body, const std::string& tail = "")
{
    return "Shader \"" + name + "\" {\n" + body + "\n" + tail + "\n}\n";
}

// The state text comes before the programs, so it may hold commands, a name and tags, or be empty.
std::string PassText(const std::string& state)
{
    return "Pass { " + state + "\n" + kBuilderPrograms + "}";
}

// Little-endian words and padded texts, as compiled sub-program records store them.
void PutWord(std::vector<uint8_t>& bytes, uint32_t word)
{
    // The lowest byte goes first whatever the host's byte order: 0x01020304 is stored as 04 03 02
    // 01.
    for (int i = 0; i < 4; i++)
        bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// The smallest complete record around a piece of code. For the ten characters of "from block" it
// has 24 bytes of leading words, 4 of length, 10 of code, 2 of padding and 16 of trailing words,
// 56 in all.
std::vector<uint8_t> MinimalRecord(uint32_t type, const std::string& code)
{
    std::vector<uint8_t> bytes;
    for (uint32_t word : {0x0C02C8A6u, type, 0u, 0u, 0u, 0u})
        PutWord(bytes, word);
    // The length is the unpadded one, so a reader has to skip the padding itself to reach the
    // words that follow.
    PutWord(bytes, static_cast<uint32_t>(code.size()));
    bytes.insert(bytes.end(), code.begin(), code.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    for (uint32_t word : {1u, 0u, 0u, 0u})     // source mask, no bindings, buffers or binding records
        PutWord(bytes, word);
    return bytes;
}

// A block of entries: count, (offset, length) pairs, then the records.
std::vector<uint8_t> Block(const std::vector<std::vector<uint8_t>>& records)
{
    std::vector<uint8_t> block;
    PutWord(block, static_cast<uint32_t>(records.size()));
    // Offsets count from the start of the block, so the first record begins right behind the
    // table. With two records that is 4 + 8 * 2 = 20, and a first record of 56 bytes puts the
    // second at 76.
    uint32_t offset = 4 + 8 * static_cast<uint32_t>(records.size());
    for (const auto& record : records)
    {
        PutWord(block, offset);
        PutWord(block, static_cast<uint32_t>(record.size()));
        offset += static_cast<uint32_t>(record.size());
    }
    // The records must follow in table order and without gaps, because the offsets above were
    // summed that way.
    for (const auto& record : records)
        block.insert(block.end(), record.begin(), record.end());
    return block;
}

// Runtime shaders built on a recording GL core device that makes programs; other shaders are
// found among those the test built before.
class RuntimeShaderBuilderTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        InitializeFastPropertyNames();
        InitializeShaderTags();
        // Program recording is switched on before the device is installed, so it already applies
        // to the first shader a test builds.
        m_Device.RecordGpuPrograms();
        SetGfxDevice(&m_Device);
        // The look-up captures the fixture and reads m_Known at call time, so shaders kept later
        // in a test are found too. An unknown name gives null.
        m_Source.findShader = [this](const TolvaStr& name) -> const ShaderImpl* {
            const auto found = m_Known.find(name.c_str());
            return found != m_Known.end() ? found->second.get() : nullptr;
        };
    }
    void TearDown() override
    {
        // The kept shaders are destroyed while the recording device is still installed, as they
        // hold programs and state made on it.
        m_Known.clear();
        SetGfxDevice(nullptr);
        LogCapture::TearDown();
    }

    std::unique_ptr<ShaderImpl> Build(const std::string& text)
    {
        // Starting from an empty list means that Messages reports on the latest build only. Keep
        // goes through here as well.
        m_Errors = ShaderErrors();
        return ParseAndCreateShader(text.data(), text.size(), &m_Errors, m_Source);
    }
    // Builds and keeps the shader for later look-ups by name.
    const ShaderImpl& Keep(const std::string& name, const std::string& text)
    {
        // The map owns the shader through a pointer, so the returned reference stays valid until
        // the same name is kept again or the test is torn down. The name must equal the one other
        // texts use to refer to it.
        std::unique_ptr<ShaderImpl> shader = Build(text);
        EXPECT_TRUE(shader) << name;
        return *(m_Known[name] = std::move(shader));
    }
    // Selects by the warning flag: true gives the warnings, false the real errors, both in the
    // order they were recorded.
    std::vector<std::string> Messages(bool warnings) const
    {
        std::vector<std::string> messages;
        for (const ShaderError& error : m_Errors.GetErrors())
            if (error.warning == warnings)
                messages.push_back(error.message.c_str());
        return messages;
    }
    static int Tag(const char* text) { return GetShaderTagID(text); }

    // Declared first and therefore destroyed last, after the device and the shaders, so tests may
    // change the graphics capabilities freely.
    GraphicsCapsRestorer m_Caps;
    RecordingGfxDevice m_Device{"glcore45"};
    ShaderBuildSource m_Source;
    ShaderErrors m_Errors;
    std::map<std::string, std::unique_ptr<ShaderImpl>> m_Known;
};

// The four cases surround the shadow caster rule of ConvertPassState: it applies to the first,
// while the others miss it by light mode, by a bound value and by a number other than 1.
TEST_F(RuntimeShaderBuilderTest, PassStateTakesTheParsedValuesWithTheShadowCasterOffsetRule)
{
    // The same text gives the same id each time, so this id can be compared with the one the
    // parser stored.
    const int f = GetFastPropertyNameID("_F");
    const struct
    {
        const char* state;
        float factor, units;    // depth bias factor (second Offset number), units (first)
        int unitsProperty;
    } cases[] = {
        {"Offset 1, 1 Tags { \"LightMode\" = \"ShadowCaster\" }", 0, 0, -1},
        {"Offset 1, 1 Tags { \"LightMode\" = \"ForwardBase\" }", 1, 1, -1},
        {"Offset [_F], 1 Tags { \"LightMode\" = \"ShadowCaster\" }", 1, 0, f},
        {"Offset 1, 2 Tags { \"LightMode\" = \"ShadowCaster\" }", 2, 1, -1},
    };
    for (const auto& c : cases)
    {
        // Each case is a full build, so the values have gone through the parser as well as the
        // conversion.
        std::unique_ptr<ShaderImpl> shader = Build(ShaderText("S", "SubShader { " + PassText(c.state) + " }"));
        ASSERT_TRUE(shader) << c.state;
        const Tintforge::PassStateDescription& state = shader->GetSubShader(0).GetPass(0)->GetState();
        EXPECT_EQ(c.factor, state.depthBiasFactor.value) << c.state;
        EXPECT_EQ(-1, state.depthBiasFactor.property) << c.state;
        EXPECT_EQ(c.units, state.depthBiasUnits.value) << c.state;
        EXPECT_EQ(c.unitsProperty, state.depthBiasUnits.property) << c.state;
    }
}

// Covers both forms of a setting: bracketed names give value 0 plus the property id, while
// keywords give their number and no property.
TEST_F(RuntimeShaderBuilderTest, StateValuesBoundToPropertiesReadZeroAndTheProperty)
{
    std::unique_ptr<ShaderImpl> shader = Build(ShaderText(
        "S", "SubShader { " +
                 PassText("Cull [_Cull] ZWrite Off Blend SrcAlpha OneMinusSrcAlpha Stencil { Ref [_Ref] Comp Equal "
                          "Pass Replace }") +
                 " }"));
    ASSERT_TRUE(shader);
    Pass& pass = *shader->GetSubShader(0).GetPass(0);
    const Tintforge::PassStateDescription& state = pass.GetState();
    // The zero is not a cull mode; it is the constant that Bound stores whenever a property
    // supplies the value.
    EXPECT_EQ(0, state.cullMode.value);
    EXPECT_EQ(GetFastPropertyNameID("_Cull"), state.cullMode.property);
    EXPECT_EQ(0, state.depthWrite.value);
    EXPECT_EQ(5, state.srcBlend.value);     // SrcAlpha
    EXPECT_EQ(10, state.dstBlend.value);    // OneMinusSrcAlpha
    EXPECT_EQ(3, state.stencilBoth.compare.value);  // Equal
    EXPECT_EQ(2, state.stencilBoth.passOp.value);   // Replace
    // The reference sits on the pass and not in the state description, and its property must also
    // appear among the used ones.
    EXPECT_EQ(GetFastPropertyNameID("_Ref"), pass.GetStencilRef().property);
    EXPECT_EQ(1u, pass.GetUsedPropertyIds().count(GetFastPropertyNameID("_Ref")));
    EXPECT_EQ(1u, pass.GetStateBlocks().size()) << "the pass has the device state of key 0";
}

// An explicit light mode wins over the lighting switch, and only the lit pass without one is given
// "Vertex".
TEST_F(RuntimeShaderBuilderTest, LitPassesWithoutALightModeBecomeVertexLit)
{
    // The expected ids are computed inside the test body, which runs after SetUp has initialised
    // the tags.
    const struct { const char* state; int lightMode; } cases[] = {
        {"Lighting On", Tag("Vertex")},
        {"Lighting On Tags { \"LightMode\" = \"ForwardBase\" }", Tag("ForwardBase")},
        {"Lighting Off Tags { \"LightMode\" = \"Always\" }", Tag("Always")},
    };
    for (const auto& c : cases)
    {
        const std::string text = ShaderText("S", "SubShader { " + PassText(c.state) + " }");
        std::unique_ptr<ParsedShader> form = ParseShaderText(text.data(), text.size(), &m_Errors);
        ASSERT_TRUE(form) << c.state;
        // Called directly rather than through a sub-shader, so the reference belongs to the test,
        // which releases it below.
        Pass* pass = CreateNormalPass(static_cast<const ParsedNormalPass&>(*form->subShaders[0]->passes[0]), m_Source);
        EXPECT_EQ(c.lightMode, pass->GetTags()[kShaderTagLightMode]) << c.state;
        pass->Release();
    }
}

// Pass B spells its light mode in lower case and is still dropped together with C, so tag ids do
// not depend on case. D has no light mode and stays in both runs.
TEST_F(RuntimeShaderBuilderTest, DeferredPassesAreDroppedWhenTheDeviceCannotRunTheDeferredLoop)
{
    const std::string text = ShaderText("S", "SubShader { " + PassText("Name \"A\" Tags { \"LightMode\" = \"ForwardBase\" }") +
                                                 PassText("Name \"B\" Tags { \"LightMode\" = \"deferred\" }") +
                                                 PassText("Name \"C\" Tags { \"LightMode\" = \"Deferred\" }") +
                                                 PassText("Name \"D\"") + " }");
    const struct { bool deferred; std::vector<std::string> passes; } cases[] = {
        {false, {"A", "D"}},
        {true, {"A", "B", "C", "D"}},
    };
    for (const auto& c : cases)
    {
        // CreateNormalPass reads this capability while building, so it has to be set before Build;
        // changing it later would not bring a pass back.
        GetGraphicsCaps().deferredLoopSupported = c.deferred;
        std::unique_ptr<ShaderImpl> shader = Build(text);
        ASSERT_TRUE(shader) << c.deferred;
        std::vector<std::string> names;
        for (int i = 0; i < shader->GetSubShader(0).GetPassCount(); i++)
            names.push_back(shader->GetSubShader(0).GetPass(i)->GetName().c_str());
        EXPECT_EQ(c.passes, names) << c.deferred;
    }
    // Leaving out a deferred pass is normal behaviour and must not log an error.
    EXPECT_EQ(std::vector<std::string>{}, Errors());
}

// "BASE" matches the first and third pass of the other shader, so both are taken in their order
// and "Add" between them is left out.
TEST_F(RuntimeShaderBuilderTest, UsePassSharesTheNamedPassesOfTheOtherShadersFirstSubShader)
{
    const ShaderImpl& other = Keep(
        "Lib/Other", ShaderText("Lib/Other", "SubShader { " + PassText("Name \"Base\"") + PassText("Name \"Add\"") +
                                                 PassText("Name \"Base\"") + " }"));
    std::unique_ptr<ShaderImpl> shader =
        Build(ShaderText("S", "SubShader { UsePass \"Lib/Other/BASE\" " + PassText("Name \"Own\"") + " }"));
    ASSERT_TRUE(shader);
    ASSERT_EQ(1, shader->GetSubShaderCount());
    const Tintforge::SubShader& sub = shader->GetSubShader(0);
    // Two shared passes and one of its own; the shared ones come first because the UsePass line
    // precedes the pass in the text.
    ASSERT_EQ(3, sub.GetPassCount());
    // The pointers are compared, not the contents, so a change to such a pass would show in both
    // shaders.
    EXPECT_EQ(other.GetSubShader(0).GetPass(0), sub.GetPass(0)) << "shared, not copied";
    EXPECT_EQ(other.GetSubShader(0).GetPass(2), sub.GetPass(1));
    EXPECT_EQ("OWN", std::string(sub.GetPass(2)->GetName().c_str()));
    EXPECT_TRUE(m_Errors.GetErrors().empty());
}

// The first sub-shader also holds two ordinary passes, which have to vanish with the failed
// use-pass, leaving the second sub-shader at index 0.
TEST_F(RuntimeShaderBuilderTest, AUsePassThatFindsNothingDropsItsSubShader)
{
    Keep("Lib/Other", ShaderText("Lib/Other", "SubShader { " + PassText("Name \"Base\"") + " }"));
    // The first three paths are well formed but find nothing, which is silent. The last two cannot
    // be split into two non-empty parts and record an error, yet the shader is still built.
    const struct { const char* path; const char* error; } cases[] = {
        {"Missing/PASS", nullptr},
        {"Lib/Other/base", nullptr},      // pass names are stored upper-cased
        {"Lib/Other/NONE", nullptr},
        {"NOSLASH", "UsePass: unable to separate shader/passname part in 'NOSLASH'"},
        {"/PASS", "UsePass: unable to separate shader/passname part in '/PASS'"},
    };
    for (const auto& c : cases)
    {
        const std::string first = std::string("SubShader { UsePass \"") + c.path + "\" " + PassText("") + PassText("") + " }";
        std::unique_ptr<ShaderImpl> shader =
            Build(ShaderText("S", first + " SubShader { " + PassText("Name \"Second\"") + " }"));
        ASSERT_TRUE(shader) << c.path;
        ASSERT_EQ(1, shader->GetSubShaderCount()) << c.path;
        EXPECT_EQ("SECOND", std::string(shader->GetSubShader(0).GetPass(0)->GetName().c_str())) << c.path;
        // Only real errors are collected, so a case that expects none would still pass if a
        // warning were recorded.
        const std::vector<std::string> errors = Messages(false);
        if (c.error == nullptr)
            EXPECT_TRUE(errors.empty()) << c.path;
        else
            EXPECT_EQ(std::vector<std::string>{c.error}, errors) << c.path;
    }
}

// Naming itself as fallback costs a shader only a warning and the fallback, not the build.
TEST_F(RuntimeShaderBuilderTest, FallbackToItselfIsRefusedAndOtherFallbacksAddTheirSubShaders)
{
    Keep("Lib/Back", ShaderText("Lib/Back", "SubShader { " + PassText("Name \"Back\"") + " }"));
    std::unique_ptr<ShaderImpl> self = Build(ShaderText("S", "SubShader { " + PassText("") + " }", "Fallback \"S\""));
    ASSERT_TRUE(self);
    EXPECT_EQ(std::vector<std::string>{"can't fallback to the same shader name 'S'"}, Messages(true));
    // The name is left unset, so nothing later can follow the shader back to itself.
    EXPECT_TRUE(self->GetFallbackName().empty());

    std::unique_ptr<ShaderImpl> chained =
        Build(ShaderText("S", "SubShader { " + PassText("") + " }", "Fallback \"Lib/Back\""));
    ASSERT_TRUE(chained);
    // The shader's own sub-shader keeps index 0 and the one from "Lib/Back" is appended as index
    // 1.
    ASSERT_EQ(2, chained->GetSubShaderCount());
    EXPECT_EQ("BACK", std::string(chained->GetSubShader(1).GetPass(0)->GetName().c_str()));
}

// CreateShaderImpl returns a shader even when it has no sub-shaders, so the empty result checked
// here is decided by ParseAndCreateShader.
TEST_F(RuntimeShaderBuilderTest, AShaderNothingOfWhichRunsGivesNoneWithTheWarningOfItsOrigin)
{
    // Only Direct3D 11 programs: nothing is kept on the GL device and the pass has no programs.
    const std::string body =
        "SubShader { Pass { Program \"vp\" { SubProgram \"d3d11 \" { \"x\" } } Program \"fp\" { SubProgram "
        "\"d3d11 \" { \"x\" } } } }";
    const char* const stored = "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)";
    const char* const made =
        "Shader is not supported. Are you creating a fixed function shader using Material(string) constructor?";
    // The origin flag selects the wording of the warning, and an explicit "Fallback Off"
    // suppresses it although there is still no shader.
    const struct { bool runTime; const char* tail; const char* warning; } cases[] = {
        {false, "", stored},
        {true, "", made},
        {false, "Fallback Off", nullptr},
    };
    for (const auto& c : cases)
    {
        // Assigned in each round, because m_Source lives for the whole test and would otherwise
        // carry the previous case's value along.
        m_Source.createdAtRunTime = c.runTime;
        EXPECT_FALSE(Build(ShaderText("S", body, c.tail))) << c.tail;
        const std::vector<std::string> warnings = Messages(true);
        if (c.warning == nullptr)
            EXPECT_TRUE(warnings.empty());
        else
            EXPECT_EQ(std::vector<std::string>{c.warning}, warnings);
    }
}

// Any error stops the build, whether requested by the text or found by the parser, while a warning
// is recorded beside a usable shader.
TEST_F(RuntimeShaderBuilderTest, ATextWithErrorsBuildsNothingButWarningsDoNotStopIt)
{
    EXPECT_FALSE(Build(ShaderText("S", "SubShader { " + PassText("") + " }\n#error stop here")));
    EXPECT_FALSE(Build("Shader \"S\" { SubShader { Pass { "));
    // Counts the messages of the unfinished text alone, since Build cleared those of the #error
    // text before it.
    EXPECT_EQ(1u, Messages(false).size());
    EXPECT_TRUE(Build(ShaderText("S", "SubShader { " + PassText("") + " }\n#warning careful")));
    EXPECT_EQ(1u, Messages(true).size());
}

// Floats and ranges are read back as floats, vectors and colours as vectors. A range's limits do
// not alter a default lying within them.
TEST_F(RuntimeShaderBuilderTest, DefaultPropertiesHoldTheDeclaredValues)
{
    std::unique_ptr<ShaderImpl> shader = Build(ShaderText(
        "S",
        "Properties { _Amount (\"Amount\", Float) = 2.5 _Range (\"R\", Range(0, 4)) = 3 "
        "_Tint (\"Tint\", Color) = (1, 0.5, 0.25, 1) _Dir (\"Dir\", Vector) = (1, 2, 3, 4) "
        "_MainTex (\"Tex\", 2D) = \"white\" {} }\nSubShader { " + PassText("") + " }"));
    ASSERT_TRUE(shader);
    const ShaderPropertySheet& sheet = shader->GetDefaultProperties();
    // One variable serves both reads. The asserts end the test when a property is missing, so a
    // stale value is never compared.
    float value = 0;
    ASSERT_TRUE(sheet.GetFloat(GetFastPropertyNameID("_Amount"), value));
    EXPECT_EQ(2.5f, value);
    ASSERT_TRUE(sheet.GetFloat(GetFastPropertyNameID("_Range"), value));
    EXPECT_EQ(3.0f, value);
    Vector4f vector;
    ASSERT_TRUE(sheet.GetVector(GetFastPropertyNameID("_Dir"), vector));
    EXPECT_EQ(Vector4f(1, 2, 3, 4), vector);
    // Only the presence of the colour is checked: unlike _Dir it is stored with the gamma flag
    // set, so its components are not compared here.
    EXPECT_TRUE(sheet.GetVector(GetFastPropertyNameID("_Tint"), vector));
    EXPECT_TRUE(sheet.GetVector(GetFastPropertyNameID("_MainTex_ST"), vector)) << "textures come with companions";
    EXPECT_EQ(Vector4f(1, 1, 0, 0), vector);
}

// A platform name counts together with the space that ends it, so "glcore" alone is skipped while
// "gles3 glcore " matches on its second name. On Direct3D 11, level 2 takes only the "d3d11_9x "
// text and level 3 takes both. The last two renderers accept texts that do not name them.
TEST_F(RuntimeShaderBuilderTest, SubProgramsOfOtherPlatformsAreSkippedByTheirPlatformText)
{
    const struct { int kind; int featureLevel; const char* text; bool skipped; } cases[] = {
        {kGfxRendererOpenGLCore, 0, "glcore ", false},
        {kGfxRendererOpenGLCore, 0, "glcore", true},
        {kGfxRendererOpenGLCore, 0, "gles3 glcore ", false},
        {kGfxRendererOpenGLES3x, 0, "glcore ", true},
        {kGfxRendererOpenGLES3x, 0, "gles3 ", false},
        {kGfxRendererOpenGLES20, 0, "gles ", false},
        {kGfxRendererOpenGL, 0, "opengl ", false},
        {kGfxRendererD3D9, 0, "opengl ", true},
        {kGfxRendererD3D11, 3, "d3d11 ", false},
        {kGfxRendererD3D11, 3, "d3d11_9x ", false},
        {kGfxRendererD3D11, 2, "d3d11 ", true},
        {kGfxRendererD3D11, 2, "d3d11_9x ", false},
        {kGfxRendererNull, 0, "anything", false},
        {kGfxRendererD3D12, 0, "d3d9 ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.skipped, SubProgramPlatformSkipped(c.kind, c.featureLevel, c.text)) << c.kind << " '" << c.text << "'";
}

// "Free" has no BindCB and keeps -1, while "Bound" receives 3. A binding for a name without a
// buffer is ignored, so "Elsewhere" does not add a third entry.
TEST_F(RuntimeShaderBuilderTest, ConstantBuffersTakeTheSlotsTheirProgramBindsThemTo)
{
    const std::string programs =
        "Program \"vp\" { SubProgram \"glcore \" { ConstBuffer \"Free\" 16 Vector 0 [_A] ConstBuffer \"Bound\" 16 Vector 0 [_B] "
        "BindCB \"Bound\" 3 BindCB \"Elsewhere\" 5 \"v\" } }\nProgram \"fp\" { SubProgram \"glcore \" { \"f\" } }\n";
    std::unique_ptr<ShaderImpl> shader = Build(ShaderText("S", "SubShader { Pass { " + programs + " } }"));
    ASSERT_TRUE(shader);
    // The device is GL core, so the only vertex sub-program is kept and has index 0.
    Tintforge::SubProgram& vertex = shader->GetSubShader(0).GetPass(0)->GetProgram(Pass::kVertexSlot)->GetSubProgram(0);
    const auto& buffers = vertex.GetParameters().GetConstantBuffers();
    ASSERT_EQ(2u, buffers.size());
    EXPECT_EQ(-1, buffers[0].m_BindIndex) << "left to the device";
    EXPECT_EQ(3, buffers[1].m_BindIndex);
}

// Follows two variants of one stage from the text to the device, covering keywords, parameters,
// used properties and the moment at which each program is created.
TEST_F(RuntimeShaderBuilderTest, SubProgramsGetTheirKeywordsParametersAndOnlyTheFirstIsMadeAtOnce)
{
    const std::string programs =
        "Program \"vp\" {\n"
        " SubProgram \"glcore \" { Keywords { \"FOG_EXP\" } ConstBuffer \"$Globals\" 20 Vector 0 [_Color] "
        "SetTexture 0 [_MainTex] 2D 0 \"first\" }\n"
        " SubProgram \"glcore \" { Keywords { \"POINT\" \"MY_OWN\" } \"second\" }\n"
        " SubProgram \"d3d11 \" { \"other platform\" }\n"
        "}\nProgram \"fp\" { SubProgram \"glcore \" { \"f\" } }\n";
    std::unique_ptr<ShaderImpl> shader = Build(ShaderText("S", "SubShader { Pass { " + programs + " } }"));
    ASSERT_TRUE(shader);
    Pass& pass = *shader->GetSubShader(0).GetPass(0);
    Tintforge::Program& vertex = *pass.GetProgram(Pass::kVertexSlot);
    // Three are declared, but the Direct3D 11 one is left out on this device, so the remaining two
    // take indices 0 and 1.
    ASSERT_EQ(2, vertex.GetSubProgramCount());

    Tintforge::SubProgram& first = vertex.GetSubProgram(0);
    ShaderKeywordSet fog;
    // Comparing whole sets shows that the variant has this keyword and no other.
    fog.Enable(21);
    EXPECT_TRUE(fog == first.GetKeywords());
    ASSERT_EQ(1u, first.GetParameters().GetConstantBuffers().size());
    // The declared 20 bytes do not fill a second block of 16, so the size becomes 32.
    EXPECT_EQ(32, first.GetParameters().GetConstantBuffers()[0].m_Size) << "sizes round up to 16 bytes";
    EXPECT_EQ(1u, first.GetParameters().GetTextureParams().size());
    EXPECT_EQ(1u, pass.GetUsedPropertyIds().count(GetFastPropertyNameID("_Color")));
    EXPECT_EQ(1u, pass.GetUsedPropertyIds().count(GetFastPropertyNameID("_MainTex")));
    EXPECT_NE(nullptr, first.GetGpuProgram());

    Tintforge::SubProgram& second = vertex.GetSubProgram(1);
    // Built-in keywords have fixed numbers, whereas a custom name gets its number from Create,
    // which returns the same one for the same name.
    EXPECT_TRUE(second.GetKeywords().IsEnabled(3));
    EXPECT_TRUE(second.GetKeywords().IsEnabled(ShaderKeywords::Create("MY_OWN")));
    EXPECT_EQ(nullptr, second.GetGpuProgram()) << "made when first chosen";
    // A target map of 1 has just bit 0 set, for target slot 0.
    EXPECT_EQ(1u, second.GetChannelAssigns().GetTargetMap()) << "vertex feeds slot 0 when nothing is bound";
    // One call for the first vertex variant and one for the fragment program; the second vertex
    // variant has not caused any.
    EXPECT_EQ(2u, m_Device.CallsNamed("CreateGpuProgram").size()) << "the first of each slot";
}

// The variant with the "SHADOWS_NATIVE" keyword disappears in the middle case only. The null
// profile keeps both although it too reports no shadow samplers.
TEST_F(RuntimeShaderBuilderTest, ShadowSamplerVariantsAreDroppedOnlyOnDevicesWithoutShadowSamplers)
{
    const std::string programs =
        "Program \"vp\" { SubProgram \"glcore \" { Keywords { \"SHADOWS_NATIVE\" } \"a\" } SubProgram \"glcore \" { "
        "\"b\" } }\nProgram \"fp\" { SubProgram \"glcore \" { \"f\" } }\n";
    const std::string text = ShaderText("S", "SubShader { Pass { " + programs + " } }");
    const struct { const char* profile; bool shadowSamplers; int kept; } cases[] = {
        {"glcore45", true, 2}, {"glcore45", false, 1}, {"null", false, 2},
    };
    for (const auto& c : cases)
    {
        m_Device.ApplyCapsProfile(c.profile);
        // Set after the profile, so that the value of the case is the one in force when the
        // program is built.
        GetGraphicsCaps().hasShadowSamplers = c.shadowSamplers;
        std::unique_ptr<ParsedShader> parsed = ParseShaderText(text.data(), text.size(), &m_Errors);
        ASSERT_TRUE(parsed);
        const auto& pass = static_cast<const ParsedNormalPass&>(*parsed->subShaders[0]->passes[0]);
        std::set<int> used;
        // Going straight to the slot builder leaves out the pass's own removal of failed variants,
        // so the count shows only what this function kept. The caller releases the program.
        Tintforge::Program* program = CreateGpuProgramForSlot(*pass.programs[Pass::kVertexSlot], -1, &used, m_Source);
        EXPECT_EQ(c.kept, program->GetSubProgramCount()) << c.profile << " " << c.shadowSamplers;
        program->Release();
    }
}

// Index 0 finds a complete record, index 1 an entry of three bytes that is too short to be one,
// and index 7 lies outside the table of two. The last two fall back to the sub-program's own data
// with a different warning each.
TEST_F(RuntimeShaderBuilderTest, BinarySubProgramsComeFromTheAssetBlockOrFallBackToTheirOwnData)
{
    const std::vector<uint8_t> block = Block({MinimalRecord(0, "from block"), {1, 2, 3}});
    // m_Source holds a bare pointer into the local block, so the block has to outlive each build
    // that reads from it.
    m_Source.binaryData = block.data();
    m_Source.binarySize = block.size();
    m_Source.name = "Asset/Name";
    const struct { int index; const char* code; const char* warning; } cases[] = {
        {0, "from block", nullptr},
        {1, "own", "Failed to load GpuProgram from binary shader data in 'Asset/Name'."},
        {7, "own", "Failed to find expected binary shader data in 'Asset/Name'."},
    };
    for (const auto& c : cases)
    {
        // Messages pile up over the rounds, so they are cleared to let the count below cover this
        // case alone.
        s_Callbacks.clear();
        ParsedSubProgram parsed;
        parsed.gpuProgramIndex = c.index;
        const std::string own("own");
        parsed.programData.assign(own.begin(), own.end());
        std::set<int> used;
        std::unique_ptr<Tintforge::SubProgram> sub(CreateGpuSubProgram(parsed, &used, m_Source));
        ASSERT_TRUE(sub) << c.index;
        // Creating the sub-program does not create its device program, so this call is needed
        // before there is anything to look for in the recording.
        sub->EnsureGpuProgram();
        const std::string code(c.code);
        // The recorded call identifies code by its length and byte sum. "own" gives 111 + 119 +
        // 110 = 340, so the text must contain ", 3, 340)"; "from block" gives ", 10, 991)".
        unsigned sum = 0;
        for (char ch : code)
            sum += static_cast<unsigned char>(ch);
        const std::vector<std::string> created = m_Device.CallsNamed("CreateGpuProgram");
        ASSERT_FALSE(created.empty());
        // The device keeps the calls of earlier rounds, so only the last one belongs to this case.
        EXPECT_NE(std::string::npos, created.back().find(", " + std::to_string(code.size()) + ", " + std::to_string(sum) + ")"))
            << created.back();
        size_t warnings = 0;
        for (const Callback& callback : s_Callbacks)
            warnings += c.warning != nullptr && callback.message == c.warning;
        EXPECT_EQ(c.warning != nullptr ? 1u : 0u, warnings) << c.index;
    }
}

// Exercises the bounds checks of the entry table, including values that would pass if the sums
// were done in 32 bits.
TEST_F(RuntimeShaderBuilderTest, BlockEntriesOutsideTheBlockAreNotFound)
{
    std::vector<uint8_t> block;
    // Eight words make 32 bytes, with a table of 4 + 3 * 8 = 28. Entry 0 ends exactly at the end
    // and is found, as is entry 1 with length zero. Entry 2 starts at 30, and adding 0xFFFFFFFE
    // would wrap to 28 in 32 bits and seem to fit.
    for (uint32_t word : {3u, 28u, 4u, 28u, 0u, 30u, 0xFFFFFFFEu, 0xABCDu})
        PutWord(block, word);
    // Index 3 equals the number of entries and is therefore the first one past the table; a
    // negative index is refused as well.
    const struct { int index; bool found; } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {-1, false}};
    for (const auto& c : cases)
    {
        const uint8_t* entry = nullptr;
        size_t size = 0;
        EXPECT_EQ(c.found, FindBinarySubProgramEntry(block.data(), block.size(), c.index, entry, size)) << c.index;
    }
    std::vector<uint8_t> shortTable;
    // The count claims 0x20000000 entries in a block of four bytes. Eight times that wraps to 0 in
    // 32 bits, which would make the table appear to fit.
    PutWord(shortTable, 0x20000000u);
    const uint8_t* entry = nullptr;
    size_t size = 0;
    EXPECT_FALSE(FindBinarySubProgramEntry(shortTable.data(), shortTable.size(), 0, entry, size));
    // A missing block behaves like one without entries, so a source that has no binary data can be
    // queried too.
    EXPECT_FALSE(FindBinarySubProgramEntry(nullptr, 0, 0, entry, size));
}
}
