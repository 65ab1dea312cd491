/*
 * Checks that a script's string gets the same property ID as the same native text, and by which
 * path. The fixture swaps the Mono function pointers for fakes that work on a plain UTF-16 string,
 * so no Mono runtime is needed. Counters in the fakes show whether the UTF-8 conversion ran and
 * whether its result was freed.
 */
#include "Runtime/Shaders/ScriptingPropertyName.h"

#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// A managed string as the fake runtime below keeps it.
struct FakeManagedString
{
    std::u16string units;
};

FakeManagedString& Fake(MonoString* string)
{
    // A MonoString pointer here is a disguised FakeManagedString, made by IDOf; a real managed
    // string must never reach the fakes.
    return *reinterpret_cast<FakeManagedString*>(string);
}

int gUTF8Conversions = 0;
int gFrees = 0;

int FakeStringLength(MonoString* string)
{
    return static_cast<int>(Fake(string).units.size());
}

mono_unichar2* FakeStringChars(MonoString* string)
{
    // Also valid for an empty string, where element 0 is the terminator.
    return reinterpret_cast<mono_unichar2*>(&Fake(string).units[0]);
}

// UTF-8 of the units, for code points below 0x10000.
char* FakeStringToUTF8(MonoString* string)
{
    gUTF8Conversions++;
    std::string text;
    for (char16_t unit : Fake(string).units)
    {
        if (unit < 0x80)
            text += static_cast<char>(unit);
        else if (unit < 0x800)
        {
            // U+00E4 becomes C3 A4: the top bits, 3, go into the first byte and the low six, 0x24,
            // into the second.
            text += static_cast<char>(0xC0 | (unit >> 6));
            text += static_cast<char>(0x80 | (unit & 0x3F));
        }
        else
        {
            // U+6F22 becomes E6 BC A2 from its bit groups 6, 0x3C and 0x22.
            text += static_cast<char>(0xE0 | (unit >> 12));
            text += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    // Allocated with malloc, terminator included, because FakeFree releases it with free.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void FakeFree(void* memory)
{
    gFrees++;
    std::free(memory);
}

class ScriptingPropertyNameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name table must exist before any lookup, or each ID would be -1.
        InitializeFastPropertyNames();
        // The pointers are global, so the originals are kept and put back in TearDown for tests
        // that run later.
        m_Length = mono_string_length;
        m_Chars = mono_string_chars;
        m_ToUTF8 = mono_string_to_utf8;
        m_Free = g_free;
        mono_string_length = FakeStringLength;
        mono_string_chars = FakeStringChars;
        mono_string_to_utf8 = FakeStringToUTF8;
        g_free = FakeFree;
        gUTF8Conversions = 0;
        gFrees = 0;
    }
    void TearDown() override
    {
        mono_string_length = m_Length;
        mono_string_chars = m_Chars;
        mono_string_to_utf8 = m_ToUTF8;
        g_free = m_Free;
    }
    static int IDOf(const std::u16string& units)
    {
        // The string lives only for this call, which suffices because the ID does not refer to it.
        FakeManagedString string = {units};
        return ScriptingStringToFastPropertyName(reinterpret_cast<MonoString*>(&string)).index;
    }

    decltype(mono_string_length) m_Length;
    decltype(mono_string_chars) m_Chars;
    decltype(mono_string_to_utf8) m_ToUTF8;
    decltype(g_free) m_Free;
};

TEST_F(ScriptingPropertyNameTest, ScriptStringsResolveToTheIdsOfTheSameNativeText)
{
    // Null is answered before any runtime function is called.
    EXPECT_EQ(ScriptingStringToFastPropertyName(nullptr).index, -1);

    EXPECT_EQ(IDOf(u"_ScriptColor"), GetFastPropertyNameID("_ScriptColor"));
    EXPECT_EQ(IDOf(u"tolva_LODFade"), static_cast<int>(0x40000000u | 60));
    EXPECT_EQ(gUTF8Conversions, 0);

    // 255 ASCII units are narrowed; 256 are converted and the conversion freed.
    const std::string longest(255, 'p');
    EXPECT_EQ(IDOf(std::u16string(255, u'p')), GetFastPropertyNameID(longest.c_str()));
    EXPECT_EQ(gUTF8Conversions, 0);
    const std::string longer(256, 'p');
    const int longerID = IDOf(std::u16string(256, u'p'));
    EXPECT_EQ(longerID, GetFastPropertyNameID(longer.c_str()));
    // The longer name must not be cut to 255 units, which would give both the same ID.
    EXPECT_NE(longerID, GetFastPropertyNameID(longest.c_str()));
    EXPECT_EQ(gUTF8Conversions, 1);
    EXPECT_EQ(gFrees, 1);

    // A unit above 127 takes the UTF-8 path: "_Farbe\u00e4" and "_\u6f22".
    EXPECT_EQ(IDOf(u"_Farbe\u00e4"), GetFastPropertyNameID("_Farbe\xc3\xa4"));
    EXPECT_EQ(IDOf(u"_\u6f22"), GetFastPropertyNameID("_\xe6\xbc\xa2"));
    EXPECT_EQ(gUTF8Conversions, 3);
    EXPECT_EQ(gFrees, 3);
    // The last unit must count: dropping it would give the ID of "_Farbe".
    EXPECT_NE(IDOf(u"_Farbe\u00e4"), GetFastPropertyNameID("_Farbe"));
}
}
