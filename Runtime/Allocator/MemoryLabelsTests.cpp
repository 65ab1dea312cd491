/*
 * Checks the label numbering at compile time, and the name, query and construction functions at
 * run time.
 */
#include "Runtime/Allocator/MemoryLabels.h"

#include <gtest/gtest.h>

#include <string>

static_assert(kMemTempAlloc.identifier == 1 && kMemTempAlloc.rootReference == nullptr, "constants are constant data");
// A number is a position in the list, so an entry inserted or removed earlier shifts the later
// ones and stops the build here.
static_assert(kMemQnet.identifier == 79 && kMemTolvaConnect.identifier == 104 && kMemEditorMetric.identifier == 120,
              "identifiers keep their numbers");
static_assert(kMemCADImporter.identifier == 103, "102 is reserved and has no constant");

TEST(MemoryLabels, NamesByIdentifier)
{
    // The rows cover both sides of the name table's end: 120 is the last built-in identifier, 121
    // the first custom one and 632 the last, 121 + 511 with 512 slots.
    const struct
    {
        int identifier;
        const char* name;
    } cases[] = {
        {0, "TempLabels"}, {1, "TempAlloc"}, {3, "TempOverflow"}, {4, "RegularLabels"}, {5, "Default"},
        {57, "MemoryProfiler"}, {65, "String"}, {79, "Qnet"}, {101, "Yaml"}, {102, ""}, {104, "TolvaConnect"},
        {120, "EditorMetric"}, {121, "Custom"}, {632, "Custom"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(c.name), GetMemLabelName(static_cast<MemLabelIdentifier>(c.identifier))) << c.identifier;
}

TEST(MemoryLabels, TempAndAutoRootQueries)
{
    // Only compared, never dereferenced, so a made-up address will do.
    AllocationRootReference* root = reinterpret_cast<AllocationRootReference*>(0x1000);
    EXPECT_TRUE(IsTempLabel(kMemTempAlloc));
    EXPECT_TRUE(IsTempLabel(kMemTempOverflow));
    EXPECT_FALSE(IsTempLabel(kMemDefault));
    EXPECT_TRUE(UseAutoRoot(kMemDefault));
    EXPECT_FALSE(UseAutoRoot(CreateMemLabel(kMemDefault, root)));
    // This label has no root either, but its identifier 2 lies below RegularLabels at 4, and
    // temporary labels take no automatic root.
    EXPECT_FALSE(UseAutoRoot(kMemTempJobAlloc));
}

TEST(MemoryLabels, CreateMemLabelTakesRootFromHeaderOrBlock)
{
    AllocationRootReference* root = reinterpret_cast<AllocationRootReference*>(0x2000);
    // The first element plays the root word and the second the block after it; the cast to const
    // void* below selects the overload that steps back one word.
    ProfilerAllocationHeader words[2] = {root, nullptr};
    EXPECT_EQ(nullptr, CreateMemLabel(MemLabelIdentifier_Texture).rootReference);
    EXPECT_EQ(root, CreateMemLabel(MemLabelIdentifier_Texture, &words[0]).rootReference);
    // A block's root lies in the word directly before it.
    const MemLabelId fromBlock = CreateMemLabel(MemLabelIdentifier_Texture, static_cast<const void*>(&words[1]));
    EXPECT_EQ(MemLabelIdentifier_Texture, fromBlock.identifier);
    EXPECT_EQ(root, fromBlock.rootReference);
    EXPECT_EQ(MemLabelIdentifier_Shader, CreateMemLabel(kMemShader, root).identifier);
}
