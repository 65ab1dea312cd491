#include "Runtime/Scripting/ScriptingApi.h"

#include <gtest/gtest.h>

TEST(ScriptingClassID, WordsDecodeToTheClassIDAndTheExactMatchBit)
{
    struct Case
    {
        uint32_t word;
        int      classID;
        bool     exactOnly;
    };
    const Case cases[] = {
        {0, -1, false},                         // no engine class
        {(114u << 2) | 1u, 114, false},         // a class
        {(1u << 2) | 3u, 1, true},              // a sealed class: match the exact class only
        {0xFFFFFFFCu, -1, false},               // the invalid range
        {0xFFFFFFFDu, -1, false},
        {0xFFFFFFFFu, -1, true},
    };
    for (const Case& c : cases)
    {
        bool exactOnly = !c.exactOnly;
        EXPECT_EQ(c.classID, scripting_class_id_from_word(c.word, &exactOnly)) << std::hex << c.word;
        EXPECT_EQ(c.exactOnly, exactOnly) << std::hex << c.word;
    }
}
