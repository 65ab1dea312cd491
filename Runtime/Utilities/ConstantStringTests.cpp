/*
 * Checks where ConstantString keeps its text and when that text is released. Text found in the
 * common string table points into one shared buffer, empty or null text points at the shared empty
 * string, and other text sits in a heap block behind a counted header. The fixture creates the
 * table before each of its tests and destroys it afterwards, while the last test runs without a
 * table. Equal c_str() addresses stand for sharing, and the count in the header shows how many
 * strings hold a text.
 */
#include "Runtime/Utilities/ConstantString.h"

#include "Runtime/Utilities/CommonString.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace
{
class ConstantStringTest : public testing::Test
{
protected:
    void SetUp() override       { CreateCommonStringTable(); }
    // Runs after the test body has returned, so strings local to the body are gone before the
    // table is.
    void TearDown() override    { DestroyCommonStringTable(); }
};

// The reference count in the header before heap text.
uint32_t ReferenceCount(const ConstantString& s)
{
    // Meaningful for heap text only, where the four bytes before the characters hold the label
    // identifier in the upper 16 bits and the count in the lower 16. Common strings have other
    // text of the buffer there.
    uint32_t header;
    std::memcpy(&header, s.c_str() - 4, 4);
    return header & 0xFFFFu;
}
}

TEST_F(ConstantStringTest, CommonNamesUseTheBufferWhateverTheirSource)
{
    // The copy has an address of its own, so a match with the buffer must come from comparing
    // characters.
    const std::string copy = "m_Name";
    ConstantString a(copy.c_str(), MemLabelIdentifier_String);
    ConstantString b("m_Name", MemLabelIdentifier_String);
    EXPECT_EQ(kCommonStringBuffer + 427, a.c_str());
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_TRUE(a.IsCommonString());
}

TEST_F(ConstantStringTest, OtherTextIsCountedHeapText)
{
    // Differs from the common name "m_Name" in the case of one letter, which is enough to miss the
    // table.
    ConstantString s("m_name", MemLabelIdentifier_String);
    EXPECT_FALSE(s.IsCommonString());
    EXPECT_STREQ("m_name", s.c_str());
    uint32_t header;
    std::memcpy(&header, s.c_str() - 4, 4);
    EXPECT_EQ((static_cast<uint32_t>(MemLabelIdentifier_String) << 16) | 1u, header);
}

TEST_F(ConstantStringTest, EmptyTextIsTheSharedEmptyString)
{
    ConstantString s("", MemLabelIdentifier_String);
    EXPECT_EQ(GetEmptyCommonString(), s.c_str());
    ConstantString byDefault;
    EXPECT_EQ(GetEmptyCommonString(), byDefault.c_str());
    EXPECT_TRUE(byDefault.empty());
}

TEST_F(ConstantStringTest, CopiesShareOneTextFreedAtTheLastRelease)
{
    // AddressSanitizer fails the test on a double free or a leak.
    ConstantString* original = new ConstantString("a name of our own", MemLabelIdentifier_String);
    ConstantString* copies[3];
    for (ConstantString*& copy : copies)
        copy = new ConstantString(*original);
    // The original and its three copies make 4 holders.
    EXPECT_EQ(4u, ReferenceCount(*original));
    EXPECT_EQ(original->c_str(), copies[2]->c_str());
    // The first holder goes first: the text belongs to whichever string is left, and three deletes
    // take the count from 4 to 1.
    delete original;
    delete copies[0];
    delete copies[1];
    EXPECT_EQ(1u, ReferenceCount(*copies[2]));
    EXPECT_STREQ("a name of our own", copies[2]->c_str());
    delete copies[2];
}

TEST_F(ConstantStringTest, AssignmentMovesReferences)
{
    ConstantString a("first text", MemLabelIdentifier_String);
    ConstantString b("second text", MemLabelIdentifier_String);
    // "second text" loses its one holder here, while "first text" goes from 1 to 2.
    b = a;
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(2u, ReferenceCount(a));
    // Changing to a common string must also give up the counted text, so a's count falls back to
    // 1.
    b.Assign("int", MemLabelIdentifier_String);
    EXPECT_EQ(1u, ReferenceCount(a));
    EXPECT_TRUE(b.IsCommonString());
}

TEST_F(ConstantStringTest, SelfAssignmentKeepsTheText)
{
    ConstantString s("only reference", MemLabelIdentifier_String);
    ConstantString& same = s;
    // Releasing the old text before taking the new reference would bring the count from 1 to 0 and
    // free the very text being kept.
    s = same;
    EXPECT_STREQ("only reference", s.c_str());
    EXPECT_EQ(1u, ReferenceCount(s));
}

TEST_F(ConstantStringTest, ClearGivesTheEmptyStringAndDestructionReleasesTheText)
{
    ConstantString s("temporary", MemLabelIdentifier_String);
    s.Clear();
    EXPECT_EQ(GetEmptyCommonString(), s.c_str());

    ConstantString kept("short lived", MemLabelIdentifier_String);
    {
        ConstantString shared(kept);
        ASSERT_EQ(kept.c_str(), shared.c_str());
        EXPECT_EQ(2u, ReferenceCount(kept));
    }
    EXPECT_EQ(1u, ReferenceCount(kept));
    EXPECT_STREQ("short lived", kept.c_str());
}

TEST_F(ConstantStringTest, AssigningPartOfItsOwnTextIsSafe)
{
    ConstantString s("prefix and rest", MemLabelIdentifier_String);
    // The source lies inside the block being replaced, 7 characters in, just past "prefix ". The
    // new text has to be copied before the old block is released.
    s.Assign(s.c_str() + 7, MemLabelIdentifier_String);
    EXPECT_STREQ("and rest", s.c_str());
}

TEST_F(ConstantStringTest, NullTextIsTheEmptyString)
{
    ConstantString s("something", MemLabelIdentifier_String);
    s.Assign(nullptr, MemLabelIdentifier_String);
    EXPECT_EQ(GetEmptyCommonString(), s.c_str());
}

TEST_F(ConstantStringTest, EqualityComparesText)
{
    ConstantString a("same words", MemLabelIdentifier_String);
    ConstantString b("same words", MemLabelIdentifier_String);
    ConstantString c("other words", MemLabelIdentifier_String);
    // Equal heap texts made separately are not merged, so equality cannot rest on addresses alone.
    EXPECT_NE(a.c_str(), b.c_str());
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != c);
}

TEST(ConstantString, WithoutTheTableTextIsHeapText)
{
    // A plain TEST skips the fixture's SetUp; this also fails if an earlier test left its table
    // behind.
    ASSERT_EQ(nullptr, GetCommonStringTable());
    ConstantString s("m_Name", MemLabelIdentifier_String);
    EXPECT_STREQ("m_Name", s.c_str());
    // A pointer already inside the buffer counts as common even with no table to look it up in.
    ConstantString common(kCommonStringBuffer + 427, MemLabelIdentifier_String);
    EXPECT_TRUE(common.IsCommonString());
}
