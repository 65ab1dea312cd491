#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using Tintforge::FastPropertyName;

namespace
{
// Each test starts from an empty name table and leaves one behind.
class FastPropertyNameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupFastPropertyNames();
        InitializeFastPropertyNames();
    }
    void TearDown() override { InitializeFastPropertyNames(); }
};

TEST_F(FastPropertyNameTest, NamesInternToDenseIdsInFirstUseOrder)
{
    FastPropertyName color("_Color");
    FastPropertyName lower("_color");
    FastPropertyName again("_Color");
    EXPECT_EQ(color.index, 0);
    EXPECT_EQ(lower.index, 1);
    EXPECT_EQ(again.index, 0);
    EXPECT_TRUE(color == again);
    EXPECT_EQ(GetFastPropertyNameID("_MainTex"), 2);
    EXPECT_EQ(GetFastPropertyNameID("_color"), 1);
    EXPECT_STREQ(color.GetName(), "_Color");
    EXPECT_STREQ(lower.GetName(), "_color");
    EXPECT_FALSE(color.IsBuiltin());
}

TEST_F(FastPropertyNameTest, BuiltinNamesCarryTheirKindAndIndex)
{
    struct Case
    {
        const char* name;
        unsigned id;
    };
    const Case cases[] = {
        {"tolva_LODFade", 0x40000000u | 60},
        {"glstate_light2_position", 0x40000000u | 10},
        {"tolva_MatrixVP", 0x80000000u | 2},
        {"tolva_World2Shadow", 0x80000000u | 5},
        {"bump", 0xC0000000u | 7},
        {"_PlanarReflectionTex2", 0xC0000000u | 23},
    };
    for (const Case& test : cases)
    {
        FastPropertyName name(test.name);
        EXPECT_EQ(static_cast<unsigned>(name.index), test.id) << test.name;
        EXPECT_TRUE(name.IsBuiltin()) << test.name;
    }
    // Aliases read back under the table's main name.
    EXPECT_STREQ(FastPropertyName("tolva_LODFade").GetName(), "tolva_LODFade");
    EXPECT_STREQ(FastPropertyName("glstate_light2_position").GetName(), "tolva_LightPosition2");
    EXPECT_STREQ(FastPropertyName("bump").GetName(), "bump");
    // Built-ins take no untagged id; per-object matrices are ordinary names here.
    EXPECT_EQ(GetFastPropertyNameID("glstate_matrix_mvp"), 0);
    EXPECT_EQ(GetFastPropertyNameID("Tolva_LODFade"), 1);
}

TEST_F(FastPropertyNameTest, LongAndManyNamesKeepTheirTexts)
{
    const std::string longName(40000, 'x');
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; i++)
        texts.push_back(i == 5000 ? longName : "_Many" + std::to_string(i));
    std::vector<int> ids;
    for (const std::string& text : texts)
        ids.push_back(GetFastPropertyNameID(text.c_str()));
    for (size_t i = 0; i < texts.size(); i++)
    {
        FastPropertyName name;
        name.index = ids[i];
        ASSERT_EQ(ids[i], static_cast<int>(i));
        ASSERT_STREQ(name.GetName(), texts[i].c_str());
    }
}

TEST_F(FastPropertyNameTest, UnknownIdsHaveNoName)
{
    EXPECT_STREQ(FastPropertyName().GetName(), "<noninit>");
    FastPropertyName first("_A");
    FastPropertyName beyond;
    beyond.index = first.index + 1;
    EXPECT_STREQ(beyond.GetName(), "<noninit>");
    EXPECT_EQ(GetFastPropertyNameID(nullptr), -1);
}

TEST_F(FastPropertyNameTest, RequestsBeforeTheTableExistAreFilledInOrder)
{
    CleanupFastPropertyNames();
    // More than any fixed queue would hold.
    std::vector<std::string> texts;
    for (int i = 0; i < 700; i++)
        texts.push_back("_Early" + std::to_string(i));
    std::vector<FastPropertyName> early(texts.size());
    for (size_t i = 0; i < texts.size(); i++)
        early[i].Init(texts[i].c_str());
    FastPropertyName builtin;
    builtin.Init("tolva_FogColor");
    EXPECT_EQ(early[0].index, -1);
    EXPECT_EQ(GetFastPropertyNameID("_NotQueued"), -1);

    InitializeFastPropertyNames();
    for (size_t i = 0; i < early.size(); i++)
        EXPECT_EQ(early[i].index, static_cast<int>(i));
    EXPECT_EQ(static_cast<unsigned>(builtin.index), 0x40000000u | 82);
    EXPECT_STREQ(early[699].GetName(), "_Early699");
    EXPECT_EQ(GetFastPropertyNameID("_NotQueued"), 700);
}

TEST_F(FastPropertyNameTest, NameHashesAreMaskedCrc32)
{
    // Reference values: the standard CRC-32 of the text, low 28 bits.
    EXPECT_EQ(ComputePropertyNameHash("_Color"), 0x0DAF8B71);
    EXPECT_EQ(ComputePropertyNameHash("_MainTex"), 0x0D6A83C9);
    EXPECT_EQ(ComputePropertyNameHash(""), 0);

    FastPropertyName byHash;
    byHash.InitByNameHash(0x0D6A83C9);
    EXPECT_EQ(byHash.index, -1);  // never interned
    const int mainTex = GetFastPropertyNameID("_MainTex");
    GetFastPropertyNameID("_Color");
    byHash.InitByNameHash(0x0D6A83C9);
    EXPECT_EQ(byHash.index, mainTex);
    byHash.InitByNameHash(0x0DAF8B72);
    EXPECT_EQ(byHash.index, -1);
}

TEST_F(FastPropertyNameTest, ThreadsInterningTogetherAgreeOnIds)
{
    const int kNames = 300;
    const int kThreads = 4;
    std::vector<std::vector<int>> ids(kThreads, std::vector<int>(kNames, -1));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([t, &ids]() {
            for (int n = 0; n < kNames; n++)
            {
                // Each thread walks the names from another starting point.
                const int which = (n + t * 77) % kNames;
                const std::string text = "_Shared" + std::to_string(which);
                ids[t][which] = GetFastPropertyNameID(text.c_str());
                FastPropertyName handle(text.c_str());
                EXPECT_STREQ(handle.GetName(), text.c_str());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<bool> seen(kNames, false);
    for (int n = 0; n < kNames; n++)
    {
        for (int t = 1; t < kThreads; t++)
            EXPECT_EQ(ids[t][n], ids[0][n]) << n;
        ASSERT_GE(ids[0][n], 0);
        ASSERT_LT(ids[0][n], kNames);
        EXPECT_FALSE(seen[ids[0][n]]);
        seen[ids[0][n]] = true;
    }
}
}
