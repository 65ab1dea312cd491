/*
 * Pins down the buffer's byte offsets, the hash values and the table's lookups. Tests of the
 * buffer and the hash need no table; lookup tests use a fixture that creates the global table
 * before each test and destroys it afterwards.
 */
#include "Runtime/Utilities/CommonString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
class CommonStringTest : public testing::Test
{
protected:
    void SetUp() override       { CreateCommonStringTable(); }
    void TearDown() override    { DestroyCommonStringTable(); }
};
}

TEST(CommonString, BufferOffsetsAreTheStoredOnes)
{
    // Offsets spread from the first name to the last, so inserting, removing or resizing a name
    // shifts at least the later ones and fails here.
    struct Case { const char* text; int offset; };
    const Case cases[] = {
        { "AABB", 0 }, { "Array", 49 }, { "data", 106 }, { "int", 222 }, { "m_Name", 427 }, { "size", 795 },
        { "vector", 981 }, { "m_ScriptingClassIdentifier", 1015 }, { "", 1042 },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, kCommonStringBuffer + c.offset) << c.text;
    EXPECT_EQ(kCommonStringBuffer + 1042, GetEmptyCommonString());

    int count = 0;
    // Walks the buffer the way the table's constructor does; the empty string counts as the
    // hundredth entry.
    for (const char* p = kCommonStringBuffer; p < kCommonStringBuffer + kCommonStringBufferSize; p += std::strlen(p) + 1)
        ++count;
    EXPECT_EQ(100, count);
}

TEST(CommonString, HashIsTheElfSymbolHash)
{
    EXPECT_EQ(0u, CommonStringHash(""));
    EXPECT_EQ(0x61u, CommonStringHash("a"));
    EXPECT_EQ(0x672u, CommonStringHash("ab"));
    // Past seven characters the top nibble folds back in.
    EXPECT_EQ(0x0A56EC83u, CommonStringHash("m_ObjectHideFlags"));
    // A byte of 0xE9 counts as -23: 0xFFFFFFE9, then the fold of its top nibble.
    const char high[] = { static_cast<char>(0xE9), 0 };
    EXPECT_EQ(0x0FFFFF19u, CommonStringHash(high));
}

TEST(CommonString, PointerRangeIsTheBuffer)
{
    EXPECT_TRUE(IsCommonString(kCommonStringBuffer));
    EXPECT_TRUE(IsCommonString(kCommonStringBuffer + kCommonStringBufferSize - 1));
    EXPECT_FALSE(IsCommonString(kCommonStringBuffer + kCommonStringBufferSize));
    // Equal content at another address is not a common string, since the check compares pointers
    // alone.
    const char local[] = "int";
    EXPECT_FALSE(IsCommonString(local));
}

TEST_F(CommonStringTest, FindReturnsTheBufferCopy)
{
    const CommonStringTable* table = GetCommonStringTable();
    ASSERT_NE(nullptr, table);
    // The copy lies outside the buffer, so Find has to go through the hash and the comparison.
    const std::string copy = "m_Name";
    EXPECT_EQ(kCommonStringBuffer + 427, table->Find(copy.c_str()));
    EXPECT_EQ(nullptr, table->Find("m_name"));
    EXPECT_EQ(nullptr, table->Find(static_cast<const char*>(nullptr)));
    // Offset 50 is the second character of "Array", which shows that the pointer need not be at
    // the start of a name.
    EXPECT_EQ(kCommonStringBuffer + 50, table->Find(kCommonStringBuffer + 50)) << "buffer pointers come back unchanged";
    EXPECT_EQ(GetEmptyCommonString(), table->Find(std::string().c_str()));
}

TEST_F(CommonStringTest, EveryCommonStringFindsItself)
{
    const CommonStringTable* table = GetCommonStringTable();
    for (const char* p = kCommonStringBuffer; p < kCommonStringBuffer + kCommonStringBufferSize; p += std::strlen(p) + 1)
    {
        // Passing p itself would be returned at once and would not test the buckets.
        const std::string copy = p;
        EXPECT_EQ(p, table->Find(copy.c_str())) << copy;
    }
}

TEST(CommonStringTable, ExistsOnlyBetweenCreateAndDestroy)
{
    // Holds only if no table is left from before, which is why the fixture destroys its own.
    EXPECT_EQ(nullptr, GetCommonStringTable());
    CreateCommonStringTable();
    EXPECT_NE(nullptr, GetCommonStringTable());
    DestroyCommonStringTable();
    EXPECT_EQ(nullptr, GetCommonStringTable());
}
