/*
 * Checks where a name keeps its text and that reassigning or copying it never disturbs that text.
 * The first test measures the memory booked under one label around a name's life, so a block that
 * is taken or left behind shows as a byte difference. The second feeds a name its own characters
 * and then renames the source of a copy.
 */
#include "Runtime/BaseClasses/GameObjectName.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const MemLabelIdentifier kLabel = MemLabelIdentifier_BaseObject;

// Names are assigned under this same label, so a text block shows up in the total.
size_t LabelBytes()
{
    return GetMemoryManager().GetAllocatedMemory(CreateMemLabel(kLabel));
}

// Each case: the text assigned, the text read back, whether the name took a block for it.
struct NameCase
{
    const char* text;
    const char* expected;
    bool takesBlock;
};

TEST(GameObjectName, TextUpToSevenCharactersIsKeptInTheNameAndLongerTextInABlock)
{
    const NameCase cases[] = {
        {nullptr, "", false},
        {"", "", false},
        {"A", "A", false},
        {"Node", "Node", false},
        {"Seven77", "Seven77", false},
        {"Eight888", "Eight888", true},
        {"Main Camera (Clone)", "Main Camera (Clone)", true},
    };
    for (const NameCase& each : cases)
    {
        const size_t before = LabelBytes();
        {
            GameObjectName name;
            // Starts from a long text, so a short or empty one must also release the block already
            // held.
            name.Assign("Something long enough for a block", kLabel);
            name.Assign(each.text, kLabel);
            EXPECT_STREQ(each.expected, name.c_str()) << (each.text != nullptr ? each.text : "null");
            EXPECT_EQ(each.takesBlock, LabelBytes() > before) << each.expected;
        }
        EXPECT_EQ(before, LabelBytes()) << each.expected; // nothing left behind
    }
}

TEST(GameObjectName, TheNameCanTakeItsOwnTextAndCopiesKeepTheirs)
{
    for (const char* text : {"Cube", "Seven77", "A longer name of a game object"})
    {
        GameObjectName name;
        name.Assign(text, kLabel);
        name.Assign(name.c_str(), kLabel);
        EXPECT_STREQ(text, name.c_str());
        // "Cube" becomes "ube" within the inline characters, while the long text's tail is read
        // from the very block being replaced.
        name.Assign(name.c_str() + 1, kLabel); // overlapping tail of its own text
        EXPECT_STREQ(text + 1, name.c_str());

        GameObjectName copy;
        copy.Assign("Old name that is long", kLabel);
        copy = name;
        EXPECT_STREQ(text + 1, copy.c_str());
        name.Assign("Renamed", kLabel);
        EXPECT_STREQ(text + 1, copy.c_str());
        name.Assign("Renamed after the copy, long", kLabel);
        EXPECT_STREQ(text + 1, copy.c_str());
        EXPECT_STREQ("Renamed after the copy, long", name.c_str());
    }
}
}
