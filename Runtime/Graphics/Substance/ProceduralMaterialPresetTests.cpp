/*
 * Checks the preset text in three layers: the line and attribute scanners alone, the exact text a
 * material writes, and what reading a text does to a material. The material tests go through the
 * fixture's Read, which turns a stored description into a live material, and then look at it
 * through its getters. The pending generation count shows whether a rebuild was asked for, so it
 * tells a refused text, with 0, from an accepted one, with 1, even if no value changed.
 */
#include "Runtime/Graphics/Substance/ProceduralPresetText.h"

#include "Runtime/Graphics/Substance/TestFixtures/ProceduralMaterialTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// One input for each case the text form treats differently: plain float, integer with a fraction,
// vector, image without values and integer vector with a negative half.
StoredProceduralMaterial PresetMaterial()
{
    StoredProceduralMaterial stored;
    stored.name = "Rock";
    SubstanceInput roughness = MakeInput("roughness", kSubstanceInputFloat, 0.5f);
    roughness.internalIdentifier = 11;
    SubstanceInput count = MakeInput("count", kSubstanceInputInteger, 3.9f);
    // Above 2147483647, so the identifier comes out right only when printed as unsigned.
    count.internalIdentifier = 4000000000u;
    SubstanceInput tint = MakeInput("tint", kSubstanceInputFloat4, 1, 0.25f, 0, 1);
    tint.internalIdentifier = 7;
    SubstanceInput image = MakeInput("image", kSubstanceInputImage);
    image.internalIdentifier = 8;
    SubstanceInput offset = MakeInput("offset", kSubstanceInputInteger2, -2.5f, 7);
    offset.internalIdentifier = 9;
    stored.inputs = {roughness, count, tint, image, offset};
    return stored;
}

TEST_F(ProceduralMaterialTest, ThePresetListsEveryInputInOrderInTheExactForm)
{
    const char* expected =
        "<sbspresets formatversion=\"1.0\" count=\"1\">\n"
        " <sbspreset pkgurl=\"pkg://Rock/Rock\" description=\"Exported from Tolva\" label=\"tolva\">\n"
        " <presetinput identifier=\"roughness\" uid=\"11\" type=\"0\" value=\"0.500000\"/>\n"
        " <presetinput identifier=\"count\" uid=\"4000000000\" type=\"4\" value=\"3\"/>\n"
        " <presetinput identifier=\"tint\" uid=\"7\" type=\"3\" value=\"1.000000,0.250000,0.000000,1.000000\"/>\n"
        " <presetinput identifier=\"image\" uid=\"8\" type=\"5\" value=\"\"/>\n"
        " <presetinput identifier=\"offset\" uid=\"9\" type=\"8\" value=\"-2,7\"/>\n"
        " </sbspreset>\n"
        "</sbspresets>\n";
    ProceduralMaterialPtr material = Read(PresetMaterial());
    EXPECT_EQ(expected, std::string(material->GetPreset().c_str()));
}

TEST_F(ProceduralMaterialTest, APresetReadBackSetsTheSameValues)
{
    // The count goes out as 3, so the 3.9 does not survive the round trip, and -2.5 returns as -2
    // for the same reason.
    ProceduralMaterialPtr source = Read(PresetMaterial());
    StoredProceduralMaterial zeroed = PresetMaterial();
    // Cleared values prove that what the getters return later came from the preset and not from
    // the stored description.
    for (SubstanceInput& input : zeroed.inputs)
        input.value = SubstanceValue();
    ProceduralMaterialPtr target = Read(zeroed);
    EXPECT_TRUE(target->ApplyPreset(source->GetPreset()));
    EXPECT_EQ(0.5f, target->GetFloat("roughness"));
    EXPECT_EQ(3.0f, target->GetFloat("count"));
    EXPECT_EQ(Vector4f(1, 0.25f, 0, 1), target->GetVector("tint"));
    EXPECT_EQ(Vector4f(-2, 7, 0, 0), target->GetVector("offset"));
}

TEST_F(ProceduralMaterialTest, PresetLinesThatDoNotFitAreSkippedAndTheTexturesRebuilt)
{
    StoredProceduralMaterial stored;
    stored.inputs = {MakeInput("$outputsize", kSubstanceInputInteger2, 9, 9), MakeInput("$normalformat", kSubstanceInputInteger, 0),
                     MakeInput("$randomseed", kSubstanceInputInteger, 1), MakeInput("tint", kSubstanceInputFloat3, 1, 1, 1),
                     MakeInput("size", kSubstanceInputFloat, 1), MakeInput("late", kSubstanceInputFloat, 1)};
    ProceduralMaterialPtr material = Read(stored);
    // Just $randomseed gets through. The two other special names are passed over, tint brings four
    // values for three components, size states a type that is not its input's, unknown has no
    // input, and late stands behind the closing line.
    const char* text =
        "<sbspresets formatversion=\"1.0\" count=\"1\">\n"
        " <presetinput identifier=\"$outputsize\" uid=\"1\" type=\"8\" value=\"10,10\"/>\n"
        " <presetinput identifier=\"$normalformat\" uid=\"2\" type=\"4\" value=\"1\"/>\n"
        " <presetinput identifier=\"$randomseed\" uid=\"3\" type=\"4\" value=\"42\"/>\n"
        " <presetinput identifier=\"tint\" uid=\"4\" type=\"2\" value=\"0.5,0.5,0.5,0.5\"/>\n"
        " <presetinput identifier=\"size\" uid=\"5\" type=\"1\" value=\"0.5\"/>\n"
        " <presetinput identifier=\"unknown\" uid=\"6\" type=\"0\" value=\"0.5\"/>\n"
        " </sbspreset>\n"
        " <presetinput identifier=\"late\" uid=\"7\" type=\"0\" value=\"0.5\"/>\n";
    EXPECT_TRUE(material->ApplyPreset(text));
    EXPECT_EQ(Vector4f(9, 9, 0, 0), material->GetVector("$outputsize"));
    EXPECT_EQ(0.0f, material->GetFloat("$normalformat"));
    EXPECT_EQ(42.0f, material->GetFloat("$randomseed"));
    EXPECT_EQ(Vector4f(1, 1, 1, 0), material->GetVector("tint"));
    EXPECT_EQ(1.0f, material->GetFloat("size"));
    EXPECT_EQ(1.0f, material->GetFloat("late"));
    // Reading many lines still costs a single pending generation.
    EXPECT_EQ(1, material->GetPendingGenerations());
}

// A line counts only with exactly as many values as its input's kind has components.
TEST_F(ProceduralMaterialTest, APresetValueListMustHoldTheKindsComponentCount)
{
    struct Case
    {
        const char* values;
        Vector4f offset;
    };
    const Case cases[] = {
        {"0.25", Vector4f(1, 1, 0, 0)},
        {"0.25,0.5", Vector4f(0.25f, 0.5f, 0, 0)},
        {"0.25,0.5,0.75", Vector4f(1, 1, 0, 0)},
        {"", Vector4f(1, 1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        // A fresh material for each list keeps a value set by one case from passing for the result
        // of the next.
        StoredProceduralMaterial stored;
        stored.inputs = {MakeInput("offset", kSubstanceInputFloat2, 1, 1)};
        ProceduralMaterialPtr material = Read(stored);
        const std::string text = std::string("<sbspresets formatversion=\"1.0\" count=\"1\">\n <presetinput identifier=\"offset\" uid=\"1\" type=\"1\" value=\"") +
                                 c.values + "\"/>\n";
        // A line with the wrong number of values does not make the call fail, and the rebuild is
        // still asked for.
        EXPECT_TRUE(material->ApplyPreset(text.c_str())) << c.values;
        EXPECT_EQ(c.offset, material->GetVector("offset")) << c.values;
        EXPECT_EQ(1, material->GetPendingGenerations()) << c.values;
    }
}

TEST_F(ProceduralMaterialTest, APresetWithoutTheVersionMarkIsRefusedAndChangesNothing)
{
    StoredProceduralMaterial stored;
    stored.inputs = {MakeInput("size", kSubstanceInputFloat, 1)};
    ProceduralMaterialPtr material = Read(stored);
    // The mark names another version, so the size line below it is not even looked at.
    EXPECT_FALSE(material->ApplyPreset("<sbspresets formatversion=\"2.0\">\n <presetinput identifier=\"size\" type=\"0\" value=\"0.5\"/>\n"));
    // An empty text has an empty first line, which lacks the mark too.
    EXPECT_FALSE(material->ApplyPreset(""));
    EXPECT_EQ(1.0f, material->GetFloat("size"));
    EXPECT_EQ(0, material->GetPendingGenerations());
}

TEST(ProceduralPresetText, AttributesAreFoundAnywhereInTheLine)
{
    struct Case
    {
        const char* line;
        const char* name;
        std::vector<std::string> values;
    };
    // The search takes the first place where the name's letters occur and does not go on:
    // valueless contains value but has no =" right after it, so the real value="5" further on is
    // not reached. An unclosed quote reads to the end of the line, giving 7.
    const Case cases[] = {
        {"<presetinput identifier=\"a\" value=\"1,2,3\"/>", "value", {"1", "2", "3"}},
        {"<presetinput value=\"1,,3\"/>", "value", {"1", "", "3"}},
        {"<presetinput value=\"1,2,\"/>", "value", {"1", "2"}},
        {"<presetinput value=\"\"/>", "value", {}},
        {"<presetinput value=\"7", "value", {"7"}},
        {"<presetinput value=\"", "value", {}},
        {"<presetinput value='1'/>", "value", {}},
        {"<presetinput identifier=\"valueless\" value=\"5\"/>", "value", {}},
        {"<presetinput identifier=\"typed\" type=\"0\"/>", "type", {}},
        {"<presetinput identifier=\"a\" type=\"0\"/>", "type", {"0"}},
        {"<presetinput/>", "type", {}},
    };
    for (const Case& c : cases)
    {
        std::vector<TolvaStr> values;
        const size_t count = ReadPresetAttribute(c.line, c.name, values);
        std::vector<std::string> read(values.begin(), values.end());
        EXPECT_EQ(c.values.size(), count) << c.line;
        EXPECT_EQ(c.values, read) << c.line;
    }
}

TEST(ProceduralPresetText, LinesEndAtLineFeedsOrTheEnd)
{
    const TolvaStr text = "first\n\nthird";
    size_t cursor = 0;
    EXPECT_EQ("first", ReadPresetLine(text, cursor));
    EXPECT_EQ("", ReadPresetLine(text, cursor));
    EXPECT_EQ("third", ReadPresetLine(text, cursor));
    EXPECT_EQ(text.size(), cursor);
    // Past the end the result is an empty line, the same as for a blank line, so a caller has to
    // watch the cursor to know when to stop.
    EXPECT_EQ("", ReadPresetLine(text, cursor));
}
}
