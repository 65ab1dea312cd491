// The forward loop's orderings of pass entries, its pass qualification and its LOD-fade equality,
// each as a table of cases.

#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"

#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Zeroes the whole entry before filling in the sort keys, so two entries differ only where their
// arguments do and tie on everything else. Distances are negative numbers here, and the larger one
// is nearer: -1 comes before -9 for opaque objects.
RenderObjectEntry EntryOf(uint32_t layering, int queue, float distance, uint32_t lightmaps = 0, int staticBatch = 0,
                         uint16_t priority = 0, uint16_t materialIndex = 0)
{
    RenderObjectEntry entry;
    std::memset(&entry, 0, sizeof(entry));
    entry.globalLayeringData = layering;
    entry.queueIndex = static_cast<int16_t>(queue);
    entry.sortDistance = distance;
    entry.lightmapIndices = lightmaps;
    entry.staticBatchIndex = staticBatch;
    entry.distanceSortPriority = priority;
    entry.materialIndex = materialIndex;
    return entry;
}

// The pass pointer is null, so the orderings can work only from the object entry and the flags.
// The index must stay within 255, or it would spill into the light mode bits; Pass(0, 1, true)
// gives flags 0x01000001.
ForwardPassEntry Pass(uint32_t object, int passIndex, bool first)
{
    return ForwardPassEntry{nullptr, object, uint32_t(passIndex) | (first ? uint32_t(kForwardFirstPass) : 0u)};
}

// One pair of entries with the verdict of both orderings on it; both get the same coarse setting.
struct OrderCase
{
    RenderObjectEntry a, b;
    ForwardPassEntry passA, passB;
    bool coarse;
    bool opaqueAFirst;
    bool transparentAFirst;
    const char* what;
};

// a is object 0, b object 1; each row: the two orderings' verdict on whether a comes first (and
// both directions agree: b is not also before a).
const OrderCase kOrderCases[] = {
    {EntryOf(1, 2000, -1), EntryOf(2, 1000, -1), Pass(0, 0, true), Pass(1, 0, true), false, true, true, "sorting layer first"},
    {EntryOf(0, 1000, -99), EntryOf(0, 2000, -1), Pass(0, 0, true), Pass(1, 0, true), false, true, true, "then the queue"},
    {EntryOf(0, 2000, -1), EntryOf(0, 2000, -9), Pass(0, 0, true), Pass(1, 0, true), false, true, false,
     "nearer first when opaque, farther first when transparent"},
    {EntryOf(0, 2000, -9), EntryOf(0, 2000, -1), Pass(0, 1, true), Pass(1, 0, false), false, true, true,
     "opaque: a first pass before a later one, whatever the distance; transparent: farther first"},
    {EntryOf(0, 2000, -20.0f), EntryOf(0, 2000, -30.0f, 0, 0), Pass(0, 0, true), Pass(1, 0, true), true, true, false,
     "coarse: one bucket (16 to 32), so the exact distance decides"},
    {EntryOf(0, 2000, -5.0f, 1), EntryOf(0, 2000, -20.0f, 0), Pass(0, 0, true), Pass(1, 0, true), true, true, false,
     "coarse: the nearer bucket before the lightmap"},
    {EntryOf(0, 2000, -5.0f, 0), EntryOf(0, 2000, -5.0f, 1), Pass(0, 0, true), Pass(1, 0, true), false, true, true,
     "lightmap indices ascending"},
    {EntryOf(0, 2000, -5.0f, 0, 3), EntryOf(0, 2000, -5.0f, 0, 1), Pass(0, 0, true), Pass(1, 0, true), false, true, true,
     "static batch index descending"},
    {EntryOf(0, 2000, -5.0f), EntryOf(0, 2000, -5.0f), Pass(0, 0, true), Pass(1, 1, true), false, true, true, "pass index ascending"},
    {EntryOf(0, 2000, -5.0f, 0, 0, 7), EntryOf(0, 2000, -5.0f, 0, 0, 1), Pass(0, 0, true), Pass(1, 0, true), false, true, false,
     "distance sort priority: higher first when opaque, lower first when transparent"},
    {EntryOf(0, 3000, -5.0f, 0, 0, 0, 0), EntryOf(0, 3000, -5.0f, 0, 0, 0, 1), Pass(0, 0, true), Pass(1, 0, true), false, true, true,
     "material index ascending"},
    {EntryOf(0, 2000, -5.0f), EntryOf(0, 2000, -5.0f), Pass(0, 0, true), Pass(1, 0, true), false, true, true,
     "equal keys: object index"},
};

TEST(ForwardOrdering, EachKeyOfBothOrderingsInItsPlace)
{
    for (const OrderCase& c : kOrderCases)
    {
        // The comparators find entries by objectIndex through this pointer, so a must sit at 0 and
        // b at 1, and the array has to outlive both comparators.
        const RenderObjectEntry objects[] = {c.a, c.b};
        const ForwardOpaqueLess opaque{objects, c.coarse};
        const ForwardTransparentLess transparent{objects, c.coarse};
        EXPECT_EQ(c.opaqueAFirst, opaque(c.passA, c.passB)) << c.what;
        // Swapping the arguments has to flip the verdict, so no row can describe a tie: even
        // entries with equal keys need a winner. Answering true both ways would break the strict
        // weak ordering that std::sort requires.
        EXPECT_EQ(!c.opaqueAFirst, opaque(c.passB, c.passA)) << c.what;
        EXPECT_EQ(c.transparentAFirst, transparent(c.passA, c.passB)) << c.what;
        EXPECT_EQ(!c.transparentAFirst, transparent(c.passB, c.passA)) << c.what;
    }
}

TEST(ForwardOrdering, EqualOpaqueKeysKeepObjectOrderSoFramesAgree)
{
    // Identical entries leave the object index as the only key that can tell the passes apart.
    std::vector<RenderObjectEntry> objects(40, EntryOf(0, 2000, -5.0f));
    std::vector<ForwardPassEntry> passes;
    // Fills in descending order, 39 down to 0, so the sort has to reverse the whole list.
    for (uint32_t i = 0; i < objects.size(); ++i)
        passes.push_back(Pass(objects.size() - 1 - i, 0, true));
    // std::sort is not stable, so the ascending result has to come from the comparator's last key.
    std::sort(passes.begin(), passes.end(), ForwardOpaqueLess{objects.data(), true});
    for (uint32_t i = 0; i < passes.size(); ++i)
        EXPECT_EQ(i, passes[i].objectIndex);
}

TEST(ForwardPasses, QualifyByLightModeLightmapAndAdditionalLights)
{
    struct Case { int lightMode; unsigned options; bool vertexLit, lightmapped, additional, rgbm, qualifies; };
    // A lightmapped object in vertex-lit mode takes one of VERTEXLM and VERTEXLMRGBM, chosen by
    // the rgbm flag. The last two rows use light modes that qualify with options 0, so the
    // required option alone turns them down.
    const Case cases[] = {
        {kLightModeAlways, 0, false, false, false, false, true},
        {kLightModeForwardBase, 0, false, false, false, false, true},
        {kLightModeForwardAdd, 0, false, false, false, false, false},
        {kLightModeForwardAdd, 0, false, false, true, false, true},
        {kLightModeVertex, 0, false, false, false, false, false},
        {kLightModeShadowCaster, 0, false, false, false, false, false},
        {kLightModeDeferred, 0, false, false, false, false, false},
        {kLightModeAlways, 0, true, true, false, false, true},
        {kLightModeVertex, 0, true, false, false, false, true},
        {kLightModeVertex, 0, true, true, false, false, false},
        {kLightModeVertexLM, 0, true, true, false, false, true},
        {kLightModeVertexLM, 0, true, true, false, true, false},
        {kLightModeVertexLMRGBM, 0, true, true, false, true, true},
        {kLightModeVertexLMRGBM, 0, true, true, false, false, false},
        {kLightModeVertexLM, 0, true, false, false, false, false},
        {kLightModeForwardBase, 0, true, false, false, false, false},
        {kLightModeForwardBase, 2, false, false, false, false, false},   // soft vegetation, off without quality settings
        {kLightModeAlways, 4, false, false, false, false, false},        // an option that is never available
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.qualifies, ForwardPassQualifies(c.lightMode, c.options, c.vertexLit, c.lightmapped, c.additional, c.rgbm))
            << "light mode " << c.lightMode << " options " << c.options << " vertex-lit " << c.vertexLit << " lightmapped "
            << c.lightmapped << " additional " << c.additional << " rgbm " << c.rgbm;
}

TEST(ForwardPasses, LODFadesAreEqualBySignAndSixteenthsOrWithinAMillionthWhenNegative)
{
    struct Case { float a, b; bool equal; };
    // Times 16, 0.01 and 0.06 become 0.16 and 0.96, both with integer part 0, while 0.07 becomes
    // 1.12 and so differs from 0.06. Zero is a class of its own: 0 and 0.01 share integer part 0
    // but still differ. The close negative pair is 0.0000005 apart, under the limit; the other is
    // 0.0001 apart, over it.
    const Case cases[] = {
        {0.0f, 0.0f, true},        {0.0f, 0.01f, false},      {0.01f, 0.06f, true},   // both in the first sixteenth
        {0.06f, 0.07f, false},     {0.5f, 0.53f, true},       {-0.5f, -0.5000005f, true},
        {-0.5f, -0.5001f, false},  {-0.1f, 0.1f, false},      {-0.1f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.equal, LODFadeEquals(c.a, c.b)) << c.a << " " << c.b;
        // Equality must not depend on which object came first, so each pair is checked both ways.
        EXPECT_EQ(c.equal, LODFadeEquals(c.b, c.a)) << c.b << " " << c.a;
    }
}
}
