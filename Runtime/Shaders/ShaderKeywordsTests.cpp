#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Each test starts from a table holding only the built-in keywords, and leaves one behind.
class ShaderKeywordsTest : public LogCapture
{
protected:
    static void SetUpTestSuite()    { ExecuteInitializations(); }
    void SetUp() override
    {
        LogCapture::SetUp();
        ShaderKeywords::Cleanup();
        ShaderKeywords::Initialize();
    }
    void TearDown() override
    {
        ShaderKeywords::Cleanup();
        LogCapture::TearDown();
    }
    static std::string RoundTrip(const char* text)
    {
        ShaderKeywordSet set;
        set.SetFromString(TolvaStr(text));
        TolvaStr back;
        set.ToString(back);
        return back.c_str();
    }
};

TEST_F(ShaderKeywordsTest, BuiltinKeywordsHaveTheirFixedIndicesAndNewNamesFollowThem)
{
    const struct { const char* name; int index; } cases[] = {
        {"SPOT", 0}, {"POINT_COOKIE", 4}, {"SHADOWS_DEPTH", 6}, {"SHADOWS_NATIVE", 11}, {"LIGHTMAP_ON", 14},
        {"FOG_EXP2", 22}, {"_EMISSION", 23}, {"TOLVA_HDR_ON", 28}, {"LOD_FADE_CROSSFADE", 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.index, ShaderKeywords::Create(c.name)) << c.name;
    EXPECT_EQ(31, ShaderKeywords::Create("MY_FIRST"));
    EXPECT_EQ(32, ShaderKeywords::Create("fog_exp")) << "names are case-sensitive";
    EXPECT_EQ(31, ShaderKeywords::Create("MY_FIRST"));
    EXPECT_EQ("MY_FIRST", std::string(ShaderKeywords::GetKeywordName(31).c_str()));
    EXPECT_EQ("SHADOWS_NATIVE", std::string(ShaderKeywords::GetKeywordName(11).c_str()));
    EXPECT_TRUE(ShaderKeywords::GetKeywordName(100).empty());
}

TEST_F(ShaderKeywordsTest, StringsTurnIntoSetsAndBackSortedWithoutEmptyNames)
{
    const struct { const char* text; const char* back; } cases[] = {
        {"", ""}, {"    ", ""}, {"A", "A"}, {"ABC", "ABC"}, {"A B C", "A B C"}, {"CC BB AA", "AA BB CC"},
        {"  A B", "A B"}, {"A B  ", "A B"}, {"A  A", "A"}, {"SPOT B\tC", "B\tC SPOT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.back, RoundTrip(c.text)) << "'" << c.text << "'";
}

TEST_F(ShaderKeywordsTest, SetFromStringSetsTheBitsOfTheNamesOnly)
{
    ShaderKeywordSet set;
    set.Enable(5);
    set.SetFromString(TolvaStr("POINT FOG_EXP"));
    ShaderKeywordSet expected;
    expected.Enable(3);
    expected.Enable(21);
    EXPECT_TRUE(set == expected);
}

TEST_F(ShaderKeywordsTest, JoiningKeepsTheListOrderAndKeywordNamesToStringSorts)
{
    const std::vector<TolvaStr> names = {"b", "A", "a"};
    TolvaStr joined;
    JoinKeywordNames(names, joined);
    EXPECT_EQ("b A a", std::string(joined.c_str()));
    KeywordNamesToString(names, joined);
    EXPECT_EQ("A a b", std::string(joined.c_str()));
}

TEST_F(ShaderKeywordsTest, TheKeywordAfterTheLastLogsOnceAndSharesIndex127)
{
    for (int i = kBuiltinShaderKeywordCount; i < kMaxShaderKeywords; i++)
        ASSERT_EQ(i, ShaderKeywords::Create(("K" + std::to_string(1000 + i)).c_str()));
    EXPECT_TRUE(Errors().empty());

    EXPECT_EQ(127, ShaderKeywords::Create("REFUSED"));
    EXPECT_EQ(127, ShaderKeywords::Create("REFUSED"));
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(0u, errors[0].find("Maximum number (128) of shader keywords exceeded, keyword REFUSED will be ignored.\n"
                                 "You will have to delete some shaders or make them use less keywords.\n"
                                 "Keywords used in project now: DIRECTIONAL DIRECTIONAL_COOKIE DIRLIGHTMAP_COMBINED"));
    EXPECT_NE(std::string::npos, errors[0].find(" K1127 LIGHTMAP_OFF"));
    const std::string listed = errors[0].substr(errors[0].find("now:"));
    EXPECT_EQ(std::string::npos, listed.find(" REFUSED")) << "the refused name is not registered";
    EXPECT_EQ("K1127", std::string(ShaderKeywords::GetKeywordName(127).c_str()));

    ShaderKeywordSet set;
    set.SetFromString(TolvaStr("REFUSED"));
    EXPECT_TRUE(set.IsEnabled(127));
    TolvaStr back;
    set.ToString(back);
    EXPECT_EQ("K1127", std::string(back.c_str()));
}
}
