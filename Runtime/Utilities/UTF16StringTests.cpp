#include "Runtime/Utilities/UTF16String.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A stand-in for managed strings: a length and the characters after it.
struct _MonoString
{
    int32_t length;
    std::u16string chars;
};

namespace
{
std::vector<MonoString*> gCreated;

ScriptingStringPtr FakeNew(const char16_t* text)
{
    MonoString* s = new MonoString{ static_cast<int32_t>(std::char_traits<char16_t>::length(text)), text };
    gCreated.push_back(s);
    return s;
}
int32_t FakeLength(ScriptingStringPtr s)        { return s->length; }
const char16_t* FakeChars(ScriptingStringPtr s) { return s->chars.data(); }

const ScriptingStringServices kFakeServices = { FakeNew, FakeLength, FakeChars };

class UTF16StringTest : public testing::Test
{
protected:
    void SetUp() override { SetScriptingStringServices(&kFakeServices); }
    void TearDown() override
    {
        SetScriptingStringServices(nullptr);
        for (MonoString* s : gCreated)
            delete s;
        gCreated.clear();
    }
};

std::u16string Text(const UTF16String& s)
{
    return s.GetText() != nullptr ? std::u16string(s.GetText(), s.GetLength()) : std::u16string();
}
}

TEST_F(UTF16StringTest, ConvertsFromUTF8)
{
    UTF16String s("caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(u"caf\u00E9 \U0001F600", Text(s));
    EXPECT_EQ(7, s.GetLength());
    EXPECT_TRUE(s.IsOwner());
}

TEST_F(UTF16StringTest, EmptyTextIsNullAndNotOwned)
{
    UTF16String s("");
    EXPECT_EQ(nullptr, s.GetText());
    EXPECT_EQ(0, s.GetLength());
    EXPECT_FALSE(s.IsOwner());
    EXPECT_EQ(nullptr, s.ToScriptingString());
}

TEST_F(UTF16StringTest, InvalidUTF8GivesLengthZeroWithItsBufferOwned)
{
    UTF16String s("ab\xC3");
    EXPECT_EQ(0, s.GetLength());
    EXPECT_TRUE(s.IsOwner());
}

TEST_F(UTF16StringTest, CopiesOwnTheirText)
{
    UTF16String a("text");
    UTF16String b(a);
    EXPECT_NE(a.GetText(), b.GetText());
    EXPECT_EQ(u"text", Text(b));
    UTF16String c("other");
    c = a;
    EXPECT_EQ(u"text", Text(c));
    c = c;
    EXPECT_EQ(u"text", Text(c));
    UTF16String empty;
    c = empty;
    EXPECT_EQ(nullptr, c.GetText());
    EXPECT_FALSE(c.IsOwner());
}

TEST_F(UTF16StringTest, TakeOverPointerAdoptsTheBuffer)
{
    char16_t* buffer = static_cast<char16_t*>(malloc_internal(3 * sizeof(char16_t), 16, kMemUTF16String, 0, __FILE__, __LINE__));
    buffer[0] = u'x'; buffer[1] = u'y'; buffer[2] = u'z';
    UTF16String s("old");
    s.TakeOverPointer(buffer, 3);
    EXPECT_EQ(buffer, s.GetText());
    EXPECT_TRUE(s.IsOwner());   // freed by the string: the leak checker would report it otherwise
    s.TakeOverPointer(buffer, 2);
    EXPECT_EQ(u"xy", Text(s)) << "re-adopting its own buffer keeps it";
}

TEST_F(UTF16StringTest, BorrowsManagedCharactersWithoutCopying)
{
    MonoString managed{ 5, u"hello" };
    UTF16String s("mine");
    s.BorrowScriptingString(&managed);
    EXPECT_EQ(managed.chars.data(), s.GetText());
    EXPECT_EQ(5, s.GetLength());
    EXPECT_FALSE(s.IsOwner());

    MonoString empty{ 0, u"" };
    s.BorrowScriptingString(&empty);
    EXPECT_EQ(nullptr, s.GetText());
    s.BorrowScriptingString(nullptr);
    EXPECT_EQ(0, s.GetLength());
}

TEST_F(UTF16StringTest, ToScriptingStringPassesAZeroTerminatedCopy)
{
    UTF16String s("managed");
    ScriptingStringPtr managed = s.ToScriptingString();
    ASSERT_NE(nullptr, managed);
    EXPECT_EQ(7, managed->length);
    EXPECT_EQ(u"managed", managed->chars);
}

TEST_F(UTF16StringTest, AssignUTF8OwnsEvenAnEmptyResult)
{
    UTF16String s("before");
    s.AssignUTF8("after");
    EXPECT_EQ(u"after", Text(s));
    s.AssignUTF8("");
    EXPECT_EQ(0, s.GetLength());
    EXPECT_TRUE(s.IsOwner());
}

TEST(UTF16String, ToScriptingStringWithoutTheRuntimeIsNull)
{
    UTF16String s("text");
    EXPECT_EQ(nullptr, s.ToScriptingString());
}
