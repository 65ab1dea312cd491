/*
 * Compares JSONWrite's complete output with literal text, so separators, member order and digits
 * all count. The fixture structs list their fields in a Transfer template, whose call order is the
 * expected member order. WriteJSONObject writes a struct as the root, while WriteJSONValue puts a
 * single value under a given name. A few tests drive JSONWrite directly, capture its warning or
 * run it on several threads.
 */
#include "Runtime/JSONSerialize/JSONWrite.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/TestFixtures/JSONTestUtility.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/StringConversion.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Like the other structs without GetTypeString, this one is written as a root and never as a
// member of another fixture.
struct IntAndString
{
    int32_t intField = 5;
    TolvaStr stringField = "Hello";

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(intField, "intField");
        transfer.Transfer(stringField, "stringField");
    }
};

struct Bools
{
    bool trueValue = true;
    bool falseValue = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(trueValue, "trueValue");
        transfer.Transfer(falseValue, "falseValue");
    }
};

// Writes no value at all: {} as a root, but no trace as a member, because its level is never
// opened.
struct NoFields
{
    static const char* GetTypeString() { return "NoFields"; }
    template<class TransferFunction>
    void Transfer(TransferFunction&) {}
};

struct OneInt
{
    int32_t a = 1;
    static const char* GetTypeString() { return "OneInt"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(a, "a"); }
};

// Values whose text must survive the indented form digit for digit and byte for byte.
struct ExactValues
{
    // Not exactly 0.1: the nearest float, widened to double, needs the digits 0.10000000149011612.
    float single = 0.1f;
    // The smallest positive double and, below it, the largest finite one: the two ends of the
    // exponent range.
    double tiny = 5e-324;
    double huge = 1.7976931348623157e308;
    double third = 0.3;
    // Above the range of int64_t and beyond what a double holds exactly, so an indented form that
    // went through either would show other digits.
    uint64_t widest = std::numeric_limits<uint64_t>::max();
    int64_t lowest = std::numeric_limits<int64_t>::min();
    TolvaStr text = "a\"b\\c\x01\n/\xC3\xA9";

    static const char* GetTypeString() { return "ExactValues"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(single, "single");
        transfer.Transfer(tiny, "tiny");
        transfer.Transfer(huge, "huge");
        transfer.Transfer(third, "third");
        transfer.Transfer(widest, "widest");
        transfer.Transfer(lowest, "lowest");
        transfer.Transfer(text, "text");
    }
};

// A nested object whose only field is a nested object that writes nothing.
struct HoldsNothing
{
    NoFields nothing;
    static const char* GetTypeString() { return "HoldsNothing"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(nothing, "nothing"); }
};

struct HoldsHolder
{
    HoldsNothing holder;
    // A single element inside an array inside the root puts the members three levels deep, at 12
    // blanks in the indented form.
    std::vector<ExactValues> values{ExactValues()};
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(holder, "holder");
        transfer.Transfer(values, "values");
    }
};

// Puts written, empty and silent members side by side, so a wrong comma between any two of them
// would show.
struct Nesting
{
    OneInt inner;
    NoFields empty;
    std::vector<int32_t> none;
    std::vector<int32_t> two{1, 2};
    // Two elements that write nothing: the array itself still appears, as [].
    std::vector<NoFields> silent{NoFields(), NoFields()};
    std::vector<OneInt> objects{OneInt(), OneInt()};

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(inner, "inner");
        transfer.Transfer(empty, "empty");
        transfer.Transfer(none, "none");
        transfer.Transfer(two, "two");
        transfer.Transfer(silent, "silent");
        transfer.Transfer(objects, "objects");
    }
};
}

TEST(JSONWrite, CompactFormHasNoWhitespace)
{
    IntAndString object;
    EXPECT_EQ("{\"intField\":5,\"stringField\":\"Hello\"}", WriteJSONObject(object));
    Bools bools;
    EXPECT_EQ("{\"trueValue\":true,\"falseValue\":false}", WriteJSONObject(bools));
}

TEST(JSONWrite, PrettyFormIndentsByFourBlanksWithLineFeeds)
{
    IntAndString object;
    // The text ends at the closing brace, with no line feed after it.
    EXPECT_EQ("{\n    \"intField\": 5,\n    \"stringField\": \"Hello\"\n}", WriteJSONObject(object, true));
}

TEST(JSONWrite, BothFormsKeepEveryDigitAndByteAndAnObjectOpenedByAnEmptyChild)
{
    HoldsHolder object;
    // "holder" appears as {} because starting its child opened it, while the child "nothing"
    // stayed pending and left no text.
    EXPECT_EQ("{\"holder\":{},\"values\":[{\"single\":0.10000000149011612,\"tiny\":5e-324,"
              "\"huge\":1.7976931348623157e308,\"third\":0.3,\"widest\":18446744073709551615,"
              "\"lowest\":-9223372036854775808,\"text\":\"a\\\"b\\\\c\\u0001\\n/\xC3\xA9\"}]}",
              WriteJSONObject(object));
    // This form is parsed from the compact text and written again, so equal digits here show that
    // the second pass loses nothing.
    EXPECT_EQ("{\n"
              "    \"holder\": {},\n"
              "    \"values\": [\n"
              "        {\n"
              "            \"single\": 0.10000000149011612,\n"
              "            \"tiny\": 5e-324,\n"
              "            \"huge\": 1.7976931348623157e308,\n"
              "            \"third\": 0.3,\n"
              "            \"widest\": 18446744073709551615,\n"
              "            \"lowest\": -9223372036854775808,\n"
              "            \"text\": \"a\\\"b\\\\c\\u0001\\n/\xC3\xA9\"\n"
              "        }\n"
              "    ]\n"
              "}",
              WriteJSONObject(object, true));
}

TEST(JSONWrite, ObjectWithoutFieldsIsEmptyObject)
{
    NoFields object;
    EXPECT_EQ("{}", WriteJSONObject(object));
    // An empty object gets no line break or blanks even when indented.
    EXPECT_EQ("{}", WriteJSONObject(object, true));
}

TEST(JSONWrite, NestedObjectWritingNothingIsLeftOutAndEmptyContainerIsEmptyArray)
{
    Nesting object;
    // "empty" vanishes together with its comma, while the containers "none" and "silent" stay as
    // empty arrays.
    EXPECT_EQ("{\"inner\":{\"a\":1},\"none\":[],\"two\":[1,2],\"silent\":[],\"objects\":[{\"a\":1},{\"a\":1}]}", WriteJSONObject(object));
    EXPECT_EQ("{\n"
              "    \"inner\": {\n"
              "        \"a\": 1\n"
              "    },\n"
              "    \"none\": [],\n"
              "    \"two\": [\n"
              "        1,\n"
              "        2\n"
              "    ],\n"
              "    \"silent\": [],\n"
              "    \"objects\": [\n"
              "        {\n"
              "            \"a\": 1\n"
              "        },\n"
              "        {\n"
              "            \"a\": 1\n"
              "        }\n"
              "    ]\n"
              "}",
              WriteJSONObject(object, true));
}

TEST(JSONWrite, DoublesUseShortestDigitsLaidOutByDecimalExponent)
{
    struct Case { double value; const char* text; };
    // The pairs lie on both sides of the switch to exponents: 0.000001 is written out but 1e-7 is
    // not, and 1e21 has an exponent while 123456789012345678901.0 is written out. That last one
    // has 17 significant digits, then zeros as filler.
    const Case cases[] = {
        {0.1, "0.1"}, {100.0, "100.0"}, {1e21, "1e21"}, {1e-7, "1e-7"}, {0.000001, "0.000001"},
        {0.0, "0.0"}, {-0.0, "0.0"}, {12.34, "12.34"}, {0.001234, "0.001234"}, {1e30, "1e30"},
        {1.234e33, "1.234e33"}, {-2.5, "-2.5"}, {123456789012345678901.0, "123456789012345680000.0"},
        {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e308"},
    };
    for (const Case& c : cases)
    {
        double value = c.value;
        EXPECT_EQ(TolvaStr("{\"v\":") + c.text + "}", WriteJSONValue(value, "v")) << c.text;
    }
}

TEST(JSONWrite, FloatsAreWidenedToDouble)
{
    float tenth = 0.1f;
    EXPECT_EQ("{\"v\":0.10000000149011612}", WriteJSONValue(tenth, "v"));
    float half = 1.5f;
    EXPECT_EQ("{\"v\":1.5}", WriteJSONValue(half, "v"));
    // Negative zero compares equal to 0.0, so WriteDouble replaces it and the sign is dropped.
    float negativeZero = -0.0f;
    EXPECT_EQ("{\"v\":0.0}", WriteJSONValue(negativeZero, "v"));
}

namespace
{
// Takes each width to a limit. Types below 64 bits are widened to 32 bits before writing, so a
// wrong choice of signedness would turn 4294967295 into -1.
struct Integers
{
    int8_t s8 = -128;
    uint8_t u8 = 255;
    int16_t s16 = -32768;
    uint16_t u16 = 65535;
    int32_t s32 = std::numeric_limits<int32_t>::min();
    uint32_t u32 = 4294967295u;
    int64_t s64 = std::numeric_limits<int64_t>::min();
    uint64_t u64 = std::numeric_limits<uint64_t>::max();
    // char is an integral type, so it is written as the number 65 and not as a letter.
    char c = 'A';

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(s8, "s8");
        transfer.Transfer(u8, "u8");
        transfer.Transfer(s16, "s16");
        transfer.Transfer(u16, "u16");
        transfer.Transfer(s32, "s32");
        transfer.Transfer(u32, "u32");
        transfer.Transfer(s64, "s64");
        transfer.Transfer(u64, "u64");
        transfer.Transfer(c, "c");
    }
};
}

TEST(JSONWrite, IntegersAreDecimalOverTheirFullRange)
{
    Integers object;
    EXPECT_EQ("{\"s8\":-128,\"u8\":255,\"s16\":-32768,\"u16\":65535,\"s32\":-2147483648,\"u32\":4294967295,"
              "\"s64\":-9223372036854775808,\"u64\":18446744073709551615,\"c\":65}",
              WriteJSONObject(object));
}

TEST(JSONWrite, HexFlagWritesSixteenDigitsInMemoryOrder)
{
    uint64_t one = 1;
    // The lowest byte comes first: 01, then seven zero bytes.
    EXPECT_EQ("{\"v\":\"0100000000000000\"}", WriteJSONValue(one, "v", false, kHexInt64Flag));
    int64_t minusTwo = -2;
    // -2 is 0xFFFFFFFFFFFFFFFE, so its bytes in memory are fe and seven times ff.
    EXPECT_EQ("{\"v\":\"feffffffffffffff\"}", WriteJSONValue(minusTwo, "v", false, kHexInt64Flag));
    // The flag of a container reaches its elements.
    std::vector<uint64_t> values{0x0123456789ABCDEFull, 0};
    // The elements are transferred without flags of their own; they get this one from the
    // enclosing level in m_MetaFlags.
    EXPECT_EQ("{\"v\":[\"efcdab8967452301\",\"0000000000000000\"]}", WriteJSONValue(values, "v", false, kHexInt64Flag));
    // The same values without the flag are plain decimal numbers, not strings: 0x0123456789ABCDEF
    // is 81985529216486895.
    EXPECT_EQ("{\"v\":[81985529216486895,0]}", WriteJSONValue(values, "v"));
}

TEST(JSONWrite, StringsAreEscapedAndCutAtNul)
{
    struct Case { TolvaStr value; const char* text; };
    // The first case passes its length, 5, so that the NUL and "cd" really are in the string; the
    // output still stops at "ab". Further down, 0x7F and multi-byte characters go through
    // unescaped.
    const Case cases[] = {
        {TolvaStr("ab\0cd", 5), "\"ab\""},
        {"a\tb", "\"a\\tb\""},
        {"\x01", "\"\\u0001\""},
        {"\x1f", "\"\\u001F\""},
        {"\b\f\n\r", "\"\\b\\f\\n\\r\""},
        {"\"\\", "\"\\\"\\\\\""},
        {"/\x7f", "\"/\x7f\""},
        {"gr\xC3\xBC\xC3\x9F \xE2\x82\xAC", "\"gr\xC3\xBC\xC3\x9F \xE2\x82\xAC\""},
        {"", "\"\""},
    };
    for (const Case& c : cases)
    {
        TolvaStr value = c.value;
        EXPECT_EQ(TolvaStr("{\"v\":") + c.text + "}", WriteJSONValue(value, "v")) << c.text;
    }
    // Keys are escaped the same way.
    int32_t zero = 0;
    // BeginValue sends names through the same WriteQuoted as string values.
    EXPECT_EQ("{\"a\\\"b\\n\":0}", WriteJSONValue(zero, "a\"b\n"));
}

namespace
{
struct LongText
{
    // Reserves 2 + 5000 * 6 = 30002 bytes for the value alone, more than double the first
    // 4096-byte chunk, so Grow must follow the request and not merely double.
    TolvaStr escapes = TolvaStr(5000, '\x01');
    // These elements reserve their space one at a time, so the text must also join correctly
    // across chunks filled by many small writes.
    std::vector<double> values = std::vector<double>(3000, 0.1);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(escapes, "escapes");
        transfer.Transfer(values, "values");
    }
};
}

// Text far longer than the writer's first buffer, in values that each grow it by a different
// amount: a string of escapes that take six bytes each, then many short members.
TEST(JSONWrite, LongTextComesOutWhole)
{
    LongText object;
    // The expected text is put together independently of the writer: 30000 characters of escapes,
    // then 3000 numbers with a comma before each but the first.
    std::string expected = "{\"escapes\":\"";
    for (int i = 0; i < 5000; ++i)
        expected += "\\u0001";
    expected += "\",\"values\":[";
    for (int i = 0; i < 3000; ++i)
        expected += i == 0 ? "0.1" : ",0.1";
    expected += "]}";
    EXPECT_EQ(expected, WriteJSONObject(object).c_str());
}

namespace
{
// Two fields share a name, with the skipped ones between them, so a comma left by a skipped field
// would show between the two.
struct DuplicateAndSkipped
{
    int32_t first = 1;
    int32_t second = 2;
    int32_t skipped = 3;
    OneInt skippedObject;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "same");
        // Transfer returns on this flag before it writes or opens anything, for a number and for a
        // nested object alike.
        transfer.Transfer(skipped, "skipped", kSkipInJSONFlag);
        transfer.Transfer(skippedObject, "skippedObject", kSkipInJSONFlag);
        transfer.Transfer(second, "same");
    }
};
}

TEST(JSONWrite, SameNameTwiceGivesTwoMembersAndSkippedFieldsLeaveNoTrace)
{
    DuplicateAndSkipped object;
    // The writer keeps no record of names, so a repeated one becomes a second member and neither
    // value is lost.
    EXPECT_EQ("{\"same\":1,\"same\":2}", WriteJSONObject(object));
}

namespace
{
// Three of the four values are not finite, one of them inside an array, so the single warning must
// hold across types and nesting levels.
struct NonFinite
{
    float nan = std::numeric_limits<float>::quiet_NaN();
    double infinity = std::numeric_limits<double>::infinity();
    std::vector<double> values{1.0, -std::numeric_limits<double>::infinity()};

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Transferred first, so the one warning carries the name 'nan'.
        transfer.Transfer(nan, "nan");
        transfer.Transfer(infinity, "infinity");
        transfer.Transfer(values, "values");
    }
};
}

// TEST_F takes the suite name from the fixture class, so LogCapture gets a name of its own here.
class JSONWriteLog : public LogCapture {};

TEST_F(JSONWriteLog, NaNAndInfinityAreWrittenAsZeroWithOneWarning)
{
    NonFinite object;
    const TolvaStr text = WriteJSONObject(object);
    EXPECT_EQ("{\"nan\":0.0,\"infinity\":0.0,\"values\":[1.0,0.0]}", text);
    // An assertion, because the lines below read s_Callbacks[0], which must exist.
    ASSERT_EQ(1u, s_Callbacks.size());
    EXPECT_EQ(LogType_Warning, s_Callbacks[0].type);
    EXPECT_NE(TolvaStr::npos, s_Callbacks[0].message.find("'nan'"));
    // The text is whole: it parses.
    JSONRead reader(text.c_str(), kCopyTransfer, kMemDefault);
    EXPECT_EQ(0, reader.GetParseErrorCode());
}

TEST(JSONWrite, AssociativeContainersAreArraysOfPairs)
{
    // std::map iterates in key order, so the order of the pairs in the text is fixed.
    std::map<int32_t, TolvaStr> values{{1, "one"}, {2, "two"}};
    EXPECT_EQ("{\"v\":[{\"first\":1,\"second\":\"one\"},{\"first\":2,\"second\":\"two\"}]}", WriteJSONValue(values, "v"));
}

TEST(JSONWrite, VersionIsAStringMemberBeforeTheFields)
{
    JSONWrite writer(kCopyTransfer);
    // Called before the first field because members are written in call order; the version goes
    // out as the string "2", not as a number.
    writer.SetVersion(2);
    int32_t value = 7;
    writer.Transfer(value, "value");
    TolvaStr text;
    writer.OutputToString(text, false);
    // The root's closing brace is added by OutputToString, so no call is needed to end the object.
    EXPECT_EQ("{\"serializedVersion\":\"2\",\"value\":7}", text);
}

TEST(JSONWrite, ReferenceIsItsInstanceID)
{
    PPtr<Object> none;
    // An empty reference is still written, as ID 0, and not left out like an object without
    // fields.
    EXPECT_EQ("{\"v\":{\"instanceID\":0}}", WriteJSONValue(none, "v"));
    PPtr<Object> some(-1234);
    EXPECT_EQ("{\"v\":{\"instanceID\":-1234}}", WriteJSONValue(some, "v"));
}

TEST(JSONWrite, WritersOnSeveralThreadsDoNotInterfere)
{
    // Sized before the threads start, so each thread assigns to its own element and the vector
    // never moves them. No lock is needed.
    std::vector<TolvaStr> results(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] {
            // Each thread has its own object, because Transfer takes the fields by non-const
            // reference.
            Nesting object;
            // The thread's index goes into the text, so output mixed between threads would not
            // match.
            object.inner.a = int32_t(i);
            // Repeating the write makes it likelier that the threads overlap; the last result is
            // the one compared.
            for (int repeat = 0; repeat < 50; ++repeat)
                results[i] = WriteJSONObject(object);
        });
    // The results may be read once the threads have been joined, not before.
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ("{\"inner\":{\"a\":" + IntToString(int32_t(i)) + "},\"none\":[],\"two\":[1,2],\"silent\":[],\"objects\":[{\"a\":1},{\"a\":1}]}", results[i]);
}
