/*
 * Drives a collection of shader, pass type and keyword set triples through edits, warm-ups and a
 * round trip through bytes. The fixture installs a recording device, builds shaders from script
 * text and judges a warm-up by the device's call log, pairing the programs last set with the draw
 * that follows. The log keeps growing, so a test clears it just before the step it measures.
 * Because a warmed collection skips further warm-ups until its list changes, the order of edits
 * and WarmUp calls inside a test matters.
 */
#include "Runtime/Shaders/ShaderVariantCollection.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/TestFixtures/ShaderObjectTest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// An untagged pass is "Always".
const int kNormalPass = kLightModeAlways;
const int kForwardBase = kLightModeForwardBase;
// No shader text below declares a pass with this light mode, so it stands for a triple that is
// absent, or for a listed variant that finds no pass.
const int kUnusedMode = kLightModeMeta;

// The maximum LOD and the current device are shared beyond one test, so the fixture saves the
// first and clears the second around each test.
class ShaderVariantCollectionTest : public ShaderObjectTest
{
protected:
    void SetUp() override
    {
        ShaderObjectTest::SetUp();
        InitializeShaderTags();
        m_SavedLOD = Shader::GetGlobalMaximumLOD();
    }
    // Objects are destroyed while the recording device is still set. The device is a member of the
    // fixture, so SetGfxDevice must drop its address before the fixture itself goes.
    void TearDown() override
    {
        Shader::SetGlobalMaximumLOD(m_SavedLOD);
        dynamic_array<int> left(kMemTempAlloc);
        Object::FindInstanceIDsOfType(ShaderVariantCollection::GetClassIDStatic(), left);
        Object::FindInstanceIDsOfType(Shader::GetClassIDStatic(), left);
        // The ids are gathered before anything is destroyed and looked up again one by one, so an
        // id whose object has already gone is skipped.
        for (int instanceID : left)
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
        SetGfxDevice(nullptr);
        ShaderObjectTest::TearDown();
    }
    // A test may call this twice to change profile. The same m_Device is used both times, and the
    // profile is applied before the device is installed.
    void UseDevice(const std::string& profile)
    {
        m_Device.ApplyCapsProfile(profile);
        m_Device.RecordGpuPrograms();
        SetGfxDevice(&m_Device);
    }
    // The caller doesn't own the result; TearDown finds collections by class and destroys them, so
    // tests never delete one.
    static ShaderVariantCollection& NewCollection()
    {
        return *static_cast<ShaderVariantCollection*>(
            Object::Produce(ShaderVariantCollection::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }
    // A text that fails to parse is reported with its source and the shader is still returned.
    // ASSERT_TRUE cannot be used here, since it needs a function that returns void.
    static Shader& ShaderOf(const std::string& text)
    {
        Shader& shader = *static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        EXPECT_TRUE(shader.SetScriptText(TolvaStr(text.c_str()))) << text;
        return shader;
    }
    static ShaderKeywordSet Keywords(const std::vector<std::string>& names)
    {
        ShaderKeywordSet set;
        for (const std::string& name : names)
            set.Enable(ShaderKeywords::Create(name.c_str()));
        return set;
    }
    // The programs set for each draw, in order: the SetShaders line before each DrawBuffers.
    std::vector<std::string> DrawnPrograms() const
    {
        std::vector<std::string> drawn;
        // Stays empty until the first SetShaders, so a draw made with no programs set shows up as
        // an empty string in the result.
        std::string lastShaders;
        for (const std::string& call : m_Device.calls)
        {
            // The lengths 11 and 12 take in the opening bracket, so a call whose name merely
            // begins the same way doesn't match.
            if (call.compare(0, 11, "SetShaders(") == 0)
                lastShaders = call;
            else if (call.compare(0, 12, "DrawBuffers(") == 0)
                drawn.push_back(lastShaders);
        }
        return drawn;
    }
    size_t DrawCount() const { return m_Device.CallsNamed("DrawBuffers").size(); }

    GraphicsCapsRestorer m_Caps;
    RecordingGfxDevice m_Device;
    int m_SavedLOD = 0;
};

// A forward-base pass whose vertex program has a plain and a "KEY_A" variant.
const char* const kKeyedShader =
    "Shader \"Tests/Keyed\" { SubShader {"
    " Pass { Tags { \"LightMode\" = \"ForwardBase\" }"
    "  Program \"vp\" { SubProgram { \"v-plain\" } SubProgram { Keywords { \"KEY_A\" } \"v-keyed-a\" } }"
    "  Program \"fp\" { SubProgram { \"f\" } } }"
    " } }";

TEST_F(ShaderVariantCollectionTest, AddingRemovingAndAskingFollowTheSetOfTriples)
{
    Shader& shader = ShaderOf(kKeyedShader);
    ShaderVariantCollection& collection = NewCollection();
    const ShaderKeywordSet keyed = Keywords({"KEY_A"});
    const ShaderKeywordSet none;

    // The rows run in order on one collection, so each count builds on the rows above: three adds
    // reach 3, refusals and queries leave it there, and the one successful removal brings it to 2.
    // A row inserted in the middle shifts the counts after it.
    struct Step
    {
        const char* what;
        char        op;         // 'a' add, 'r' remove, 'c' contains
        Shader*     shader;
        int         passType;
        bool        useKeys;
        bool        expected;
        int         variants;   // the count afterwards
    };
    const Step steps[] = {
        { "a new triple is added", 'a', &shader, kForwardBase, true, true, 1 },
        { "the same triple again is not", 'a', &shader, kForwardBase, true, false, 1 },
        { "another keyword set is a new triple", 'a', &shader, kForwardBase, false, true, 2 },
        { "another pass type is a new triple", 'a', &shader, kNormalPass, true, true, 3 },
        { "a null shader is refused", 'a', nullptr, kForwardBase, true, false, 3 },
        { "pass type 12 is outside the light modes", 'a', &shader, kLightModeCount, true, false, 3 },
        { "a negative pass type is refused", 'a', &shader, -1, true, false, 3 },
        { "the added triple is there", 'c', &shader, kForwardBase, true, true, 3 },
        { "a triple never added is not", 'c', &shader, kUnusedMode, true, false, 3 },
        { "removing it succeeds", 'r', &shader, kForwardBase, true, true, 2 },
        { "removing it twice does not", 'r', &shader, kForwardBase, true, false, 2 },
        { "and it is gone", 'c', &shader, kForwardBase, true, false, 2 },
        { "the other keyword set stays", 'c', &shader, kForwardBase, false, true, 2 },
    };
    for (const Step& step : steps)
    {
        const ShaderKeywordSet& keys = step.useKeys ? keyed : none;
        bool result = false;
        if (step.op == 'a')
            result = collection.AddVariant(step.shader, step.passType, keys);
        else if (step.op == 'r')
            result = collection.RemoveVariant(step.shader, step.passType, keys);
        else
            result = collection.ContainsVariant(step.shader, step.passType, keys);
        EXPECT_EQ(step.expected, result) << step.what;
        // Checked after refusals and queries too, so a call that returns false but still alters
        // the list is caught.
        EXPECT_EQ(step.variants, collection.GetVariantCount()) << step.what;
    }
    // Two triples are left, forward base without keywords and the normal pass with KEY_A, yet
    // their common shader counts once.
    EXPECT_EQ(1, collection.GetShaderCount());
    collection.Clear();
    EXPECT_EQ(0, collection.GetShaderCount());
    EXPECT_EQ(0, collection.GetVariantCount());
    // This triple was still listed just before Clear, so its absence comes from Clear and not from
    // an earlier removal.
    EXPECT_FALSE(collection.ContainsVariant(&shader, kForwardBase, none));
}

TEST_F(ShaderVariantCollectionTest, ScriptKeywordNamesAreTrimmedAndEmptyOnesSkipped)
{
    struct Case
    {
        std::vector<TolvaStr>    names;
        std::vector<std::string> expected;
    };
    // Spaces and tabs are stripped before the emptiness test, so "  " is skipped like "". In the
    // last row the two spellings of KW_OTHER trim to the same name and enable one keyword.
    const Case cases[] = {
        { { " KW_TRIM\t", "KW_OTHER" }, { "KW_TRIM", "KW_OTHER" } },
        { { "KW_TRIM" }, { "KW_TRIM" } },
        { { "", "  ", "\t" }, {} },
        { {}, {} },
        { { "KW_OTHER", "", " KW_OTHER " }, { "KW_OTHER" } },
    };
    for (const Case& c : cases)
    {
        const ShaderKeywordSet made = KeywordSetFromScriptNames(c.names);
        // The two counts identify the failing row, since no two rows share the same pair.
        EXPECT_TRUE(made == Keywords(c.expected)) << c.names.size() << " names, " << c.expected.size() << " keywords";
    }
}

TEST_F(ShaderVariantCollectionTest, WarmingDrawsEachListedVariantOnceWithItsOwnProgramsUntilTheListChanges)
{
    UseDevice("glcore45");
    Shader& shader = ShaderOf(kKeyedShader);
    ShaderVariantCollection& collection = NewCollection();
    ASSERT_TRUE(collection.AddVariant(&shader, kForwardBase, ShaderKeywordSet()));
    ASSERT_TRUE(collection.AddVariant(&shader, kForwardBase, Keywords({"KEY_A"})));
    // A pass type the shader has no pass of draws nothing.
    ASSERT_TRUE(collection.AddVariant(&shader, kUnusedMode, ShaderKeywordSet()));

    // Drops whatever was recorded while the shader and the list were set up, so that only the
    // warm-up is counted.
    m_Device.calls.clear();
    EXPECT_FALSE(collection.IsWarmedUp());
    collection.WarmUp();
    EXPECT_TRUE(collection.IsWarmedUp());
    const std::vector<std::string> drawn = DrawnPrograms();
    // Three triples are listed, but only two name a pass the shader has, which gives two draws.
    ASSERT_EQ(2u, drawn.size());
    EXPECT_NE(drawn[0], drawn[1]) << "the keyed variant is drawn with its own vertex program";
    for (const std::string& shaders : drawn)
        EXPECT_NE(std::string(), shaders) << "each draw follows the programs set for it";
    // Each draw is a triangle of three vertices.
    for (const std::string& draw : m_Device.CallsNamed("DrawBuffers"))
        EXPECT_NE(std::string::npos, draw.find(" 3 0]")) << draw;

    m_Device.calls.clear();
    collection.WarmUp();
    EXPECT_EQ(0u, DrawCount()) << "warmed once, nothing more";

    EXPECT_FALSE(collection.RemoveVariant(&shader, kLightModeShadowCaster, ShaderKeywordSet()));
    EXPECT_TRUE(collection.IsWarmedUp()) << "removing what is not there changes nothing";
    // The removed triple never drew anything, yet taking it out still counts as a change and ends
    // the warmed state.
    EXPECT_TRUE(collection.RemoveVariant(&shader, kUnusedMode, ShaderKeywordSet()));
    EXPECT_FALSE(collection.IsWarmedUp());
    collection.WarmUp();
    // The log was last cleared before the warm-up that drew nothing, so these 2 draws belong to
    // the latest one: the whole remaining list is drawn again.
    EXPECT_EQ(2u, DrawCount()) << "a changed list warms again";
}

TEST_F(ShaderVariantCollectionTest, NothingIsDrawnOnTheNullDeviceOrForASubShaderAboveTheMaximumLOD)
{
    UseDevice("null");
    Shader& shader = ShaderOf(kKeyedShader);
    ShaderVariantCollection& collection = NewCollection();
    collection.AddVariant(&shader, kForwardBase, ShaderKeywordSet());
    collection.WarmUp();
    EXPECT_EQ(0u, DrawCount());
    // Drawing nothing still completes the warm-up, so the collection isn't tried again on each
    // call.
    EXPECT_TRUE(collection.IsWarmedUp());

    UseDevice("glcore45");
    Shader& detailed = ShaderOf(
        "Shader \"Tests/Detailed\" { SubShader { LOD 400"
        " Pass { Program \"vp\" { SubProgram { \"v-detail\" } } Program \"fp\" { SubProgram { \"f\" } } } } }");
    ShaderVariantCollection& second = NewCollection();
    // The pass has no LightMode tag, so it is listed under the normal pass type.
    second.AddVariant(&detailed, kNormalPass, ShaderKeywordSet());
    Shader::SetGlobalMaximumLOD(300);
    m_Device.calls.clear();
    second.WarmUp();
    EXPECT_EQ(0u, DrawCount()) << "LOD 400 is above 300";

    Shader::SetGlobalMaximumLOD(400);
    // Raising the LOD doesn't touch the list; adding a triple does, and that makes the next WarmUp
    // run again. The shader declares no KEY_A variant, but the triple still gets a draw of its
    // own, hence 2.
    second.AddVariant(&detailed, kNormalPass, Keywords({"KEY_A"}));
    m_Device.calls.clear();
    second.WarmUp();
    EXPECT_EQ(2u, DrawCount()) << "at the maximum it is drawn, once per listed keyword set";
}

TEST_F(ShaderVariantCollectionTest, WarmingAllShadersDrawsEachVariantOfTheProgramWithMoreOfThem)
{
    UseDevice("glcore45");
    // Four vertex variants and six fragment variants: the fragment list is walked.
    ShaderOf("Shader \"Tests/Many\" { SubShader { Pass {"
             " Program \"vp\" { SubProgram { \"v0\" } SubProgram { Keywords { \"KW_1\" } \"v1\" }"
             "  SubProgram { Keywords { \"KW_2\" } \"v2\" } SubProgram { Keywords { \"KW_1\" \"KW_2\" } \"v3\" } }"
             " Program \"fp\" { SubProgram { \"f0\" } SubProgram { Keywords { \"KW_1\" } \"f1\" }"
             "  SubProgram { Keywords { \"KW_2\" } \"f2\" } SubProgram { Keywords { \"KW_3\" } \"f3\" }"
             "  SubProgram { Keywords { \"KW_1\" \"KW_3\" } \"f4\" } SubProgram { Keywords { \"KW_2\" \"KW_3\" } \"f5\" } }"
             " } } }");
    m_Device.calls.clear();
    WarmupAllShaders();
    const std::vector<std::string> drawn = DrawnPrograms();
    // One draw for each of the six fragment variants, not one for each of the 4 × 6 pairings.
    ASSERT_EQ(6u, drawn.size());
    // There are only four vertex variants, so six different SetShaders lines cannot come from the
    // vertex programs alone.
    EXPECT_EQ(6u, std::set<std::string>(drawn.begin(), drawn.end()).size()) << "each with a fragment program of its own";

    // A second shader adds its one variant; the first is drawn again.
    ShaderOf(kKeyedShader);
    m_Device.calls.clear();
    WarmupAllShaders();
    // The keyed shader has two vertex variants against one fragment variant, so its vertex list is
    // walked: 6 + 2 = 8. Unlike a collection, WarmupAllShaders draws again what it has drawn
    // before.
    EXPECT_EQ(8u, DrawCount());
}

TEST_F(ShaderVariantCollectionTest, TheListIsWrittenAndReadBackAndAReadListWarmsAgain)
{
    UseDevice("glcore45");
    Shader& shader = ShaderOf(kKeyedShader);
    ShaderVariantCollection& source = NewCollection();
    source.AddVariant(&shader, kForwardBase, Keywords({"KEY_A"}));
    source.AddVariant(&shader, kNormalPass, ShaderKeywordSet());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, kNoTransferInstructionFlags);

    ShaderVariantCollection& read = NewCollection();
    // Warming the empty list first puts the object in the warmed state, so the check after reading
    // proves that the read ended it.
    read.WarmUp();
    ASSERT_TRUE(read.IsWarmedUp());
    ReadObjectFromBytes(read, bytes, kNoTransferInstructionFlags);
    EXPECT_FALSE(read.IsWarmedUp());
    EXPECT_EQ(1, read.GetShaderCount());
    EXPECT_EQ(2, read.GetVariantCount());
    EXPECT_TRUE(read.ContainsVariant(&shader, kForwardBase, Keywords({"KEY_A"})));
    EXPECT_TRUE(read.ContainsVariant(&shader, kNormalPass, ShaderKeywordSet()));
    // Joins the pass type of one written triple with the keywords of the other, which would be
    // found if reading mixed up the pairs.
    EXPECT_FALSE(read.ContainsVariant(&shader, kForwardBase, ShaderKeywordSet()));
}
}
