/*
 * Checks tag ids, render-queue parsing and light-mode lookup against written-out expectations. The
 * tag tests work on the one process-wide table, so their fixture empties and refills it before
 * each test; the ids expected from 12 upwards depend on that. The parsing tests run through lists
 * of cases and need no tag table.
 */
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
class ShaderTagsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupShaderTags();
        InitializeShaderTags();
    }
};

TEST_F(ShaderTagsTest, BuiltinTagsHaveFixedIdsAndKeepTheirSpelling)
{
    // This second copy of the built-in texts makes the test fail if their order in the table
    // changes.
    const char* builtins[] = {"LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex", "VertexLM", "VertexLMRGBM",
                              "true", "QUEUE", "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR",
                              "SHADOWSUPPORT"};
    for (int id = 0; id < 12; id++)
    {
        EXPECT_STREQ(GetShaderTagName(id), builtins[id]);
        EXPECT_EQ(GetShaderTagID(builtins[id]), id);
    }
    // Lookups in another spelling return the built-in id and leave the stored text as it was,
    // which the last check confirms.
    EXPECT_EQ(GetShaderTagID("queue"), 7);
    EXPECT_EQ(GetShaderTagID("Queue"), 7);
    EXPECT_EQ(GetShaderTagID("lightMode"), 0);
    EXPECT_EQ(GetShaderTagID("TRUE"), 6);
    EXPECT_STREQ(GetShaderTagName(7), "QUEUE");
}

TEST_F(ShaderTagsTest, NewTagsTakeTheNextIdsAndFirstSpelling)
{
    EXPECT_EQ(GetShaderTagID("DisableBatching"), 12);
    EXPECT_EQ(GetShaderTagID("LodFading"), 13);
    EXPECT_EQ(GetShaderTagID("DISABLEBATCHING"), 12);
    EXPECT_STREQ(GetShaderTagName(12), "DisableBatching");
    // Ids 12 and 13 are taken, so 14 is the first free one. Asking for a name registers nothing.
    EXPECT_STREQ(GetShaderTagName(14), "<unknown tag>");
    EXPECT_STREQ(GetShaderTagName(-1), "<unknown tag>");
    // The comparison folds only ASCII letters: '[' and '{' stay different.
    EXPECT_NE(GetShaderTagID("a["), GetShaderTagID("a{"));
}

TEST_F(ShaderTagsTest, TagsRegisteredFromManyThreadsGetOneIdEach)
{
    std::vector<std::vector<int>> ids(4, std::vector<int>(50));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([t, &ids]() {
            for (int n = 0; n < 50; n++)
            {
                // Odd threads write "TAG" and even ones "tag", so all four compete for the same 50
                // entries.
                const std::string text = (t % 2 ? "TAG" : "tag") + std::to_string(n);
                // Each thread writes only to its own row, so the results need no lock; they are
                // read after the joins.
                ids[t][n] = GetShaderTagID(text.c_str());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int n = 0; n < 50; n++)
        for (int t = 1; t < 4; t++)
            EXPECT_EQ(ids[t][n], ids[0][n]);
    // 50 texts after the 12 built-ins take ids 12 to 61. That 61 is known and 62 is not shows that
    // no text was registered twice under the two spellings.
    EXPECT_STREQ(GetShaderTagName(12 + 50), "<unknown tag>");
    EXPECT_STRNE(GetShaderTagName(12 + 49), "<unknown tag>");
}

TEST(ShaderRenderQueueTest, QueueNamesParseAsTabled)
{
    struct Case
    {
        const char* text;
        bool parses;
        int queue;
    };
    // "Geometry+1abc" parses because the number ends at the first non-digit, while "3000" fails
    // for want of a name. "Background-1000" gives 0, a valid queue, so only the return value tells
    // success from failure.
    const Case cases[] = {
        {"Background", true, 1000},
        {"Geometry", true, 2000},
        {"geometry", true, 2000},
        {"AlphaTest", true, 2450},
        {"Transparent", true, 3000},
        {"OVERLAY", true, 4000},
        {"Geometry+1", true, 2001},
        {"gEoMeTrY+1", true, 2001},
        {"transparent-10", true, 2990},
        {"Overlay 5", true, 4005},
        {"Geometry+1abc", true, 2001},
        {"ALPHATEST+50", true, 2500},
        {"Background-1000", true, 0},
        {"Geometric", false, 0},
        {"Foreground", false, 0},
        {"Geometry+", false, 0},
        {"", false, 0},
        {"3000", false, 0},
        {"Overlay+99999999999", false, 0},
        {"Overlay+2147483647", false, 0},
        {"Background-2147484648", true, -2147483647 - 1},
    };
    for (const Case& test : cases)
    {
        // No case expects -77, so a failed parse that wrote to queue would show up.
        int queue = -77;
        EXPECT_EQ(ParseRenderQueue(test.text, queue), test.parses) << test.text;
        EXPECT_EQ(queue, test.parses ? test.queue : -77) << test.text;
    }
}

TEST(ShaderLightModeTest, LightModesAndOptionsParseAsTabled)
{
    struct Case
    {
        const char* text;
        int lightMode;
        ShaderRenderPath path;
    };
    const Case cases[] = {
        {"Always", 0, kRenderPathNone},         {"Vertex", 1, kRenderPathVertex},
        {"VertexLM", 2, kRenderPathVertexLightmaps}, {"vertexlmrgbm", 3, kRenderPathVertexLightmaps},
        {"forwardbase", 4, kRenderPathForward}, {"ForwardAdd", 5, kRenderPathForward},
        {"PrePassBase", 6, kRenderPathPrePass}, {"PREPASSFINAL", 7, kRenderPathPrePass},
        {"ShadowCaster", 8, kRenderPathNone},   {"ShadowCollector", 9, kRenderPathNone},
        {"Deferred", 10, kRenderPathDeferred},  {"Meta", 11, kRenderPathNone},
        {"ForwardBasic", -1, kRenderPathNone},  {"", -1, kRenderPathNone},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(FindShaderLightMode(test.text), test.lightMode) << test.text;
        // For an unknown name only the -1 is checked; the path in its row is not used.
        if (test.lightMode >= 0)
        {
            EXPECT_EQ(GetShaderLightModeRenderPath(test.lightMode), test.path) << test.text;
        }
    }
    EXPECT_STREQ(GetShaderLightModeName(4), "FORWARDBASE");
    EXPECT_EQ(ParseShaderRequireOptions("softvegetation"), 1);
    // The option is searched for anywhere in the text, so other words may stand before it; a
    // shortened name does not count.
    EXPECT_EQ(ParseShaderRequireOptions("Lights SoftVegetation"), 1);
    EXPECT_EQ(ParseShaderRequireOptions("SoftVeg"), 0);
    EXPECT_EQ(ParseShaderRequireOptions(""), 0);
}
}
