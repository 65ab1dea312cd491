/*
 * Checks how JSONRead turns JSON text into fields: how values convert, how members are found,
 * which parse errors come out and what happens to the text itself. Small structs with a Transfer
 * method name their fields to the reader, which looks each name up in the parsed text and converts
 * what it finds. Short cases go through ReadJSONValue or ReadJSONObject; cases about parse errors,
 * in-place text or old names build a JSONRead themselves, so they can configure it or ask for its
 * error code. Fields often start from a telltale value, so that a field left alone can be told
 * from one set to zero.
 */
#include "Runtime/JSONSerialize/JSONRead.h"

#include "Runtime/JSONSerialize/JSONParseError.h"
#include "Runtime/JSONSerialize/TestFixtures/JSONTestUtility.h"
#include "Runtime/Logging/LogCapture.h"

#include <cstring>
#include <limits>
#include <map>
#include <vector>

namespace
{
// One field of every basic kind, all read from the same JSON value.
struct AllKinds
{
    // The defaults are chosen to be noticed: a value that converts to false, 0 or an empty string
    // must overwrite true, 77 or "old", so a conversion that silently skips the field fails its
    // row.
    bool b = true;
    int32_t i = 77;
    uint32_t u = 77;
    float f = 77;
    double d = 77;
    TolvaStr s = "old";
    int64_t l = 77;
    uint64_t ul = 77;
    int8_t i8 = 77;
    uint16_t u16 = 77;

    // The same visit serves reading through ReadJSONObject and writing through WriteJSONObject.
    // The names must match the key list of the conversion test, since a field whose key is absent
    // would keep its default.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(b, "b");
        transfer.Transfer(i, "i");
        transfer.Transfer(u, "u");
        transfer.Transfer(f, "f");
        transfer.Transfer(d, "d");
        transfer.Transfer(s, "s");
        transfer.Transfer(l, "l");
        transfer.Transfer(ul, "ul");
        transfer.Transfer(i8, "i8");
        transfer.Transfer(u16, "u16");
    }
};

const int64_t kMaxS64 = std::numeric_limits<int64_t>::max();
const int64_t kMinS64 = std::numeric_limits<int64_t>::min();
const uint64_t kMaxU64 = std::numeric_limits<uint64_t>::max();
}

TEST(JSONRead, EveryFieldTypeConvertsEveryKindOfValue)
{
    struct Case
    {
        // Pasted unchanged into the text as a member's value, so a JSON string carries its own
        // escaped quotes here. The columns after it are the expected fields in the order AllKinds
        // declares them.
        const char* json;
        bool b; int32_t i; uint32_t u; float f; double d; const char* s; int64_t l; uint64_t ul; int8_t i8; uint16_t u16;
    };
    // Fractions are cut towards zero and narrow integers keep the low bits: 300 is 256 + 44, so
    // int8_t gets 44, and 1e5 is 0x186A0, so int8_t gets 0xA0. A string gives the number it starts
    // with and ignores exponents, so "1e5" reads as 1 even into a double, and a long digit string
    // reaches a double with only float precision. For a bool, only "true" in either case counts
    // among the strings, while any nonzero number is true. The literal true gives 0 in numeric
    // fields.
    const Case cases[] = {
        {"1", true, 1, 1, 1, 1, "1", 1, 1, 1, 1},
        {"2", true, 2, 2, 2, 2, "2", 2, 2, 2, 2},
        {"0", false, 0, 0, 0, 0, "0", 0, 0, 0, 0},
        {"-1", true, -1, 0xFFFFFFFFu, -1, -1, "-1", -1, kMaxU64, -1, 0xFFFF},
        {"1.2345", true, 1, 1, 1.2345f, 1.2345, "1.234500", 1, 1, 1, 1},
        {"3.9", true, 3, 3, 3.9f, 3.9, "3.900000", 3, 3, 3, 3},
        {"-3.9", true, -3, 0xFFFFFFFDu, -3.9f, -3.9, "-3.900000", -3, kMaxU64 - 2, -3, 0xFFFD},
        {"1e5", true, 100000, 100000, 100000, 100000, "100000.000000", 100000, 100000, int8_t(0xA0), uint16_t(100000)},
        {"300", true, 300, 300, 300, 300, "300", 300, 300, int8_t(44), 300},
        {"4294967295", true, -1, 0xFFFFFFFFu, 4294967295.0f, 4294967295.0, "4294967295", 4294967295ll, 4294967295ull, -1, 0xFFFF},
        {"-9223372036854775808", true, 0, 0, -9223372036854775808.0f, -9223372036854775808.0, "-9223372036854775808", kMinS64, uint64_t(kMinS64), 0, 0},
        {"18446744073709551615", true, -1, 0xFFFFFFFFu, 18446744073709551615.0f, 18446744073709551615.0, "18446744073709551615", -1, kMaxU64, -1, 0xFFFF},
        // Doubles beyond the 64-bit range saturate before the low bits are kept.
        {"1e30", true, -1, 0xFFFFFFFFu, 1e30f, 1e30, "1000000000000000019884624838656.000000", kMaxS64, kMaxU64, -1, 0xFFFF},
        {"-1e30", true, 0, 0, -1e30f, -1e30, "-1000000000000000019884624838656.000000", kMinS64, uint64_t(kMinS64), 0, 0},
        {"\"true\"", true, 0, 0, 0, 0, "true", 0, 0, 0, 0},
        {"\"TRUE\"", true, 0, 0, 0, 0, "TRUE", 0, 0, 0, 0},
        {"\"yes\"", false, 0, 0, 0, 0, "yes", 0, 0, 0, 0},
        {"\"1.0\"", false, 1, 1, 1, 1, "1.0", 1, 1, 1, 1},
        {"\"1e5\"", false, 1, 1, 1, 1, "1e5", 1, 1, 1, 1},
        {"\"-12x\"", false, -12, uint32_t(-12), -12, -12, "-12x", -12, uint64_t(-12), -12, uint16_t(-12)},
        {"\"99999999999999999999\"", false, -1, 0xFFFFFFFFu, 1e20f, double(1e20f), "99999999999999999999", kMaxS64, kMaxU64, -1, 0xFFFF},
        {"\"a\\u0000b\"", false, 0, 0, 0, 0, "a", 0, 0, 0, 0},
        {"true", true, 0, 0, 0, 0, "true", 0, 0, 0, 0},
        {"false", false, 0, 0, 0, 0, "false", 0, 0, 0, 0},
        {"null", false, 0, 0, 0, 0, "", 0, 0, 0, 0},
        {"{\"x\":1}", false, 0, 0, 0, 0, "", 0, 0, 0, 0},
        {"[1,2]", false, 0, 0, 0, 0, "", 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        TolvaStr text = "{";
        // Builds one object holding the same value under all ten keys, such as {"b":1,"i":1,...}.
        // The text starts as a lone brace, so a size above 1 means a member is already there and a
        // comma is due.
        for (const char* key : {"b", "i", "u", "f", "d", "s", "l", "ul", "i8", "u16"})
            text += TolvaStr(text.size() > 1 ? "," : "") + "\"" + key + "\":" + c.json;
        text += "}";
        // Made anew for each row, so no result of the row before can pass for this one's.
        AllKinds object;
        ReadJSONObject(text.c_str(), object);
        SCOPED_TRACE(c.json);
        EXPECT_EQ(c.b, object.b);
        EXPECT_EQ(c.i, object.i);
        EXPECT_EQ(c.u, object.u);
        EXPECT_FLOAT_EQ(c.f, object.f);
        EXPECT_DOUBLE_EQ(c.d, object.d);
        // The row with an escaped NUL expects just "a": a string field takes the text up to the
        // first NUL.
        EXPECT_EQ(c.s, object.s);
        EXPECT_EQ(c.l, object.l);
        EXPECT_EQ(c.ul, object.ul);
        EXPECT_EQ(c.i8, object.i8);
        EXPECT_EQ(c.u16, object.u16);
    }
}

TEST(JSONRead, MissingKeyKeepsTheFieldAndClearsDidRead)
{
    int32_t value = 5;
    // The return value tells whether the member was read. The field is checked as well, because a
    // missing key must leave the 5 rather than reset it.
    EXPECT_FALSE(ReadJSONValue("{\"other\":1}", "value", value));
    EXPECT_EQ(5, value);
    // Keys differing only in case do not match.
    EXPECT_FALSE(ReadJSONValue("{\"Value\":1}", "value", value));
    EXPECT_EQ(5, value);
    // Skipped fields are not read even when present.
    EXPECT_FALSE(ReadJSONValue("{\"value\":1}", "value", value, kSkipInJSONFlag));
    EXPECT_EQ(5, value);
    // A null member counts as present: the call returns true and the old text is cleared, unlike a
    // missing key, which changes nothing.
    TolvaStr text = "old";
    EXPECT_TRUE(ReadJSONValue("{\"nullField\":null}", "nullField", text));
    EXPECT_EQ("", text);
}

TEST(JSONRead, FirstOfDuplicateKeysWins)
{
    int32_t value = 0;
    EXPECT_TRUE(ReadJSONValue("{\"v\":1,\"v\":2}", "v", value));
    EXPECT_EQ(1, value);
}

TEST(JSONRead, NamesReadInAnyOrderAndAgainFindTheFirstOfTheirKey)
{
    // The second "a" follows the member found before it; asked again, "a" still gives the first.
    // Keys sharing their first two bytes ("ab", "abc") and the empty key are told apart.
    const char* const text = "{\"a\":1,\"b\":2,\"a\":3,\"ab\":4,\"abc\":5,\"\":6,\"c\":7}";
    struct Step { const char* name; int32_t value; };
    // The order matters. The third step asks for "a" just after "b", where the next member is the
    // second "a" holding 3; a search that simply went on from the last hit would return 3 instead
    // of 1. Asking for "abc" before "ab", and for "b" after the empty key, makes the search go
    // back to earlier members.
    const Step steps[] = {{"a", 1}, {"b", 2}, {"a", 1}, {"abc", 5}, {"ab", 4}, {"c", 7}, {"", 6}, {"b", 2}, {"a", 1}, {"c", 7}};
    // The second text adds a lone low surrogate, which sends it to the document parser, so the
    // same lookups are checked on both ways of parsing.
    for (const char* source : {text, "{\"a\":1,\"b\":2,\"a\":3,\"ab\":4,\"abc\":5,\"\":6,\"c\":7,\"x\":\"\\udc00\"}"})
    {
        JSONRead reader(source, kCopyTransfer, kMemDefault);
        ASSERT_EQ(0, reader.GetParseErrorCode()) << source;
        for (const Step& step : steps)
        {
            int32_t value = 0;
            reader.Transfer(value, step.name);
            // The flag describes the latest Transfer only, so it has to be asked before the next
            // one.
            EXPECT_TRUE(reader.DidReadLastProperty()) << step.name;
            EXPECT_EQ(step.value, value) << step.name << " in " << source;
        }
        // Comes after ten successful lookups, so the flag must be cleared by the miss and not
        // merely be unset from the start.
        int32_t missing = 11;
        reader.Transfer(missing, "d");
        EXPECT_FALSE(reader.DidReadLastProperty());
        EXPECT_EQ(11, missing);
    }
}

TEST(JSONRead, TextOnlyTheDocumentParserTakesReadsAsWritten)
{
    // Bytes that are no UTF-8, a lone low surrogate (kept as its three bytes) and integers past
    // 64 bits parse; a high surrogate without its pair is refused at its backslash.
    struct Case { const char* text; const char* s; double d; };
    // ED B0 80 is what the three-byte UTF-8 pattern gives for U+DC00. The integers past 64 bits
    // become the nearest double: -18446744073709551617 is -(2^64 + 1) and compares equal to -2^64.
    const Case cases[] = {
        {"{\"s\":\"a\xFF\xFE\",\"d\":1.5}", "a\xFF\xFE", 1.5},
        {"{\"s\":\"\\udc00!\",\"d\":-2}", "\xED\xB0\x80!", -2},
        {"{\"s\":\"\xC0\x80\",\"d\":-18446744073709551617}", "\xC0\x80", -18446744073709551617.0},
        {"{\"s\":\"x\",\"d\":123456789012345678901234567890}", "x", 123456789012345678901234567890.0},
    };
    for (const Case& c : cases)
    {
        JSONRead reader(c.text, kCopyTransfer, kMemDefault);
        ASSERT_EQ(0, reader.GetParseErrorCode()) << c.text;
        TolvaStr s;
        double d = 0;
        reader.Transfer(s, "s");
        reader.Transfer(d, "d");
        EXPECT_EQ(c.s, s) << c.text;
        EXPECT_EQ(c.d, d) << c.text;
    }
    // The bracket is byte 0 and the quote byte 1, so the refused escape starts at offset 2. Code 9
    // is the one for a bad surrogate pair.
    JSONRead refused("[\"\\ud800x\"]", kCopyTransfer, kMemDefault);
    EXPECT_EQ(9, refused.GetParseErrorCode());
    EXPECT_EQ(2u, refused.GetParseErrorOffset());
}

TEST(JSONRead, ReadersOnOneThreadMayBeAliveTogether)
{
    // A reader made while another is alive, and one made after both, read their own text.
    JSONRead outer("{\"v\":[1,2,3],\"s\":\"outer\"}", kCopyTransfer, kMemDefault);
    std::vector<int32_t> values;
    // Only "v" is read before the inner reader comes and goes; "s" is read afterwards, so outer's
    // parsed data must survive both the parsing and the destruction of another reader on the
    // thread.
    outer.Transfer(values, "v");
    {
        JSONRead inner("{\"s\":\"inner\",\"v\":[4]}", kCopyTransfer, kMemDefault);
        TolvaStr s;
        inner.Transfer(s, "s");
        EXPECT_EQ("inner", s);
        std::vector<int32_t> innerValues;
        inner.Transfer(innerValues, "v");
        EXPECT_EQ(std::vector<int32_t>{4}, innerValues);
    }
    TolvaStr s;
    outer.Transfer(s, "s");
    EXPECT_EQ("outer", s);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), values);

    // Far longer than the texts before it, so storage sized for those would not hold it.
    const TolvaStr longer = "{\"s\":\"" + TolvaStr(100000, 'x') + "\"}";
    JSONRead after(longer.c_str(), kCopyTransfer, kMemDefault);
    TolvaStr read;
    after.Transfer(read, "s");
    EXPECT_EQ(100000u, read.size());
}

TEST(JSONRead, HexFlagReadsSixteenDigitsInMemoryOrder)
{
    struct Case { const char* json; uint64_t value; };
    // Each pair of digits is one byte, lowest byte first, in either letter case. In
    // "feffffffffffffff" the lowest byte is FE and the other seven are FF, which makes
    // 0xFFFFFFFFFFFFFFFE, or -2 when signed.
    const Case cases[] = {
        {"\"0100000000000000\"", 1},
        {"\"EFCDAB8967452301\"", 0x0123456789ABCDEFull},
        {"\"feffffffffffffff\"", uint64_t(-2)},
        {"\"01\"", 1},                     // missing digits read as 0, nothing past the string
        {"\"\"", 0},
        {"5", 5},                          // not a string: the number
    };
    for (const Case& c : cases)
    {
        // No row expects 77, so every row proves that the field was written, short strings
        // included.
        uint64_t value = 77;
        ReadJSONValue((TolvaStr("{\"v\":") + c.json + "}").c_str(), "v", value, kHexInt64Flag);
        EXPECT_EQ(c.value, value) << c.json;
    }
    // The flag of a container reaches its elements.
    std::vector<int64_t> values;
    ReadJSONValue("{\"v\":[\"feffffffffffffff\",\"0200000000000000\"]}", "v", values, kHexInt64Flag);
    EXPECT_EQ((std::vector<int64_t>{-2, 2}), values);
}

// A suite of its own, because googletest does not let TEST and TEST_F share one suite name.
class JSONReadLog : public LogCapture {};

TEST_F(JSONReadLog, ContainerFromNullIsEmptiedAndFromOtherNodesKept)
{
    std::vector<int32_t> values{1, 2, 3};
    // Null is a valid way to say "empty" for a container: it reports success and logs nothing.
    EXPECT_TRUE(ReadJSONValue("{\"v\":null}", "v", values));
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(s_Callbacks.empty());

    // Refilled because the null above emptied it. An object cannot stand for a vector, so this
    // time the elements must stay and exactly one error is logged.
    values = {1, 2, 3};
    ReadJSONValue("{\"v\":{\"a\":1}}", "v", values);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), values);
    ASSERT_EQ(1u, s_Callbacks.size());
    EXPECT_EQ("Unexpected node type.", s_Callbacks[0].message);
    EXPECT_EQ(LogType_Error, s_Callbacks[0].type);
}

TEST(JSONRead, ContainerElementsConvertOneByOne)
{
    // Starts longer than the array and filled with 9, so the vector must shrink to four elements,
    // and {} and true must be converted to 0 instead of leaving a 9. "7x" gives 7 and 3.9 gives 3,
    // as for single fields.
    std::vector<int32_t> values{9, 9, 9, 9, 9};
    ReadJSONValue("{\"v\":[\"7x\",{},3.9,true]}", "v", values);
    EXPECT_EQ((std::vector<int32_t>{7, 0, 3, 0}), values);

    dynamic_array<float> floats;
    ReadJSONValue("{\"v\":[1,2.5,\"-3\"]}", "v", floats);
    ASSERT_EQ(3u, floats.size());
    EXPECT_EQ(1.0f, floats[0]);
    EXPECT_EQ(2.5f, floats[1]);
    EXPECT_EQ(-3.0f, floats[2]);

    std::vector<TolvaStr> texts;
    ReadJSONValue("{\"v\":[\"a\",1,null]}", "v", texts);
    EXPECT_EQ((std::vector<TolvaStr>{"a", "1", ""}), texts);

    // A map is an array of objects with "first" and "second". The entries come with key 2 before
    // key 1, so the reader must not count on sorted input.
    std::map<int32_t, TolvaStr> map;
    ReadJSONValue("{\"v\":[{\"first\":2,\"second\":\"two\"},{\"first\":1,\"second\":\"one\"}]}", "v", map);
    EXPECT_EQ((std::map<int32_t, TolvaStr>{{1, "one"}, {2, "two"}}), map);
}

namespace
{
// Has a type name because it is read as a member and as an array element; types used only as the
// root, such as AllKinds and TwoTriples, do without one.
struct Triple
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Triple"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // When an array stands for the object, the order of these calls decides which element goes
        // where: [1,2,3] gives x 1, y 2 and z 3. Reordering them would change what such arrays
        // mean.
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

// Two members of the same type show whether the element count starts again: b.x must be 4, the
// first element of its own array.
struct TwoTriples
{
    Triple a, b;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
    }
};
}

TEST(JSONRead, ArrayStandingForAnObjectSuppliesMembersInOrderCountedPerArray)
{
    TwoTriples object;
    // Set beforehand to show that a member beyond the end of the array keeps its value instead of
    // becoming 0.
    object.b.z = 9;
    ReadJSONObject("{\"a\":[1,2,3],\"b\":[4,5]}", object);
    EXPECT_EQ(1, object.a.x);
    EXPECT_EQ(2, object.a.y);
    EXPECT_EQ(3, object.a.z);
    // The second array starts at its own first element and runs out after two.
    EXPECT_EQ(4, object.b.x);
    EXPECT_EQ(5, object.b.y);
    EXPECT_EQ(9, object.b.z);

    std::vector<Triple> triples;
    // The outer array is the vector and each inner array stands for one Triple, so both meanings
    // of an array meet here.
    ReadJSONValue("{\"v\":[[1,2,3],[4,5,6]]}", "v", triples);
    ASSERT_EQ(2u, triples.size());
    EXPECT_EQ(1, triples[0].x);
    EXPECT_EQ(4, triples[1].x);
    EXPECT_EQ(6, triples[1].z);
}

namespace
{
// The type name is peculiar to these tests because the conversions registered under it go into the
// global table and are not taken out again; a common name could affect other reads.
struct Renamed
{
    int32_t a = 0;
    static const char* GetTypeString() { return "JSONReadTestsRenamed"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(a, "a"); }
};

// Renamed has to sit inside another object, since old names are found through the type name and
// the root's members are looked up without one.
struct HoldsRenamed
{
    Renamed inner;
    int32_t top = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(inner, "inner");
        transfer.Transfer(top, "top");
    }
};

// Returns inner.a, which stays 0 if neither its name nor an old one is found. A null own leaves
// just the global table. The reader is built by hand because its own table must be set before the
// object is transferred.
int ReadRenamed(const char* text, const AllowNameConversions* own, int32_t* top = nullptr)
{
    JSONRead reader(text, kCopyTransfer, kMemDefault);
    reader.SetAllowNameConversions(own);
    HoldsRenamed object;
    object.Transfer(reader);
    if (top != nullptr)
        *top = object.top;
    return object.inner.a;
}
}

TEST(JSONRead, OldNamesAreTriedWhenTheNewNameIsMissing)
{
    RegisterAllowNameConversion("JSONReadTestsRenamed", "global0", "a");
    RegisterAllowNameConversion("JSONReadTestsRenamed", "global1", "a");
    RegisterAllowNameConversion("JSONReadTestsRoot", "oldTop", "top");
    AllowNameConversions own;
    // own2 is registered first and also comes first in the text below, yet the 5 of own1 is
    // expected. The table's order is thus neither that of registration nor that of the document;
    // own1 sorts before own2.
    RegisterAllowNameConversion(own, "JSONReadTestsRenamed", "own2", "a");
    RegisterAllowNameConversion(own, "JSONReadTestsRenamed", "own1", "a");

    EXPECT_EQ(7, ReadRenamed("{\"inner\":{\"global1\":7}}", nullptr));
    // The current name wins even when an old one stands earlier in the text.
    EXPECT_EQ(8, ReadRenamed("{\"inner\":{\"global1\":7,\"a\":8}}", nullptr));
    // Old names in the table's order, not the document's.
    EXPECT_EQ(6, ReadRenamed("{\"inner\":{\"global1\":7,\"global0\":6}}", nullptr));
    // The reader's own table comes first.
    EXPECT_EQ(5, ReadRenamed("{\"inner\":{\"global0\":6,\"own2\":4,\"own1\":5}}", &own));
    EXPECT_EQ(6, ReadRenamed("{\"inner\":{\"global0\":6,\"own1\":5}}", nullptr));
    // The root's members are looked up without a type name: no old names.
    int32_t top = 0;
    ReadRenamed("{\"oldTop\":3}", nullptr, &top);
    EXPECT_EQ(0, top);
}

namespace
{
// Records the version the reader reports for the data. It stays 0 if no version from 1 to 3
// matches, which no case expects.
struct Versioned
{
    int dataVersion = 0;
    static const char* GetTypeString() { return "Versioned"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // Goes one past the declared version 2, so data marked 3 is seen to be reported as 3 and
        // not lowered to 2.
        for (int version = 1; version <= 3; ++version)
            if (transfer.IsOldVersion(version))
                dataVersion = version;
    }
};
}

TEST(JSONRead, DataVersionIsTheObjectsSerializedVersionOrOne)
{
    struct Case { const char* json; int version; };
    // The version may be written as a string or as a number. Without the member, or with an array
    // that has no members at all, the data counts as version 1.
    const Case cases[] = {
        {"{}", 1}, {"{\"serializedVersion\":\"2\"}", 2}, {"{\"serializedVersion\":3}", 3},
        {"{\"serializedVersion\":\"1\"}", 1}, {"[]", 1},
    };
    for (const Case& c : cases)
    {
        Versioned value;
        ReadJSONValue((TolvaStr("{\"v\":") + c.json + "}").c_str(), "v", value);
        EXPECT_EQ(c.version, value.dataVersion) << c.json;
    }
}

TEST(JSONRead, ParseErrorsGiveTheirCodeAndOffset)
{
    struct Case { const char* text; int code; size_t offset; };
    // Offsets count bytes from 0 and are 0 on success. A bad escape is reported at its backslash,
    // a raw tab at its own byte, an unclosed string at the end of the text, and a number too big
    // at its first digit. A number lacking digits is reported where they should be: in [1.] the
    // closing bracket is byte 3. Comments and a byte order mark are refused as invalid values.
    const Case cases[] = {
        {"{}\r\n\t ", 0, 0},
        {"", 1, 0},
        {"  ", 1, 2},
        {"{} x", 2, 3},
        {"{\"a\":}", 3, 5},
        {"\xEF\xBB\xBF{}", 3, 0},
        {"[1,]", 3, 3},
        {"{\"a\":NaN}", 3, 5},
        {"// c\n{}", 3, 0},
        {"{1:2}", 4, 1},
        {"{\"a\" 1}", 5, 5},
        {"{\"a\":1 \"b\":2}", 6, 7},
        {"[1 2]", 7, 3},
        {"[\"\\u12G4\"]", 8, 2},
        {"[\"\\uD800x\"]", 9, 2},
        {"[\"\\q\"]", 10, 2},
        {"[\"a\tb\"]", 10, 3},
        {"[\"abc", 11, 5},
        {"[1e400]", 13, 1},
        {"[1.]", 14, 3},
        {"[1e]", 15, 3},
    };
    for (const Case& c : cases)
        for (bool inPlace : {false, true})
        {
            // A fresh copy for each run, because parsing in place may write into the text and
            // would spoil it for the next one.
            TolvaStr buffer = c.text;
            JSONRead reader(&buffer[0], kCopyTransfer, kMemDefault, inPlace);
            EXPECT_EQ(c.code, reader.GetParseErrorCode()) << c.text;
            EXPECT_EQ(c.offset, reader.GetParseErrorOffset()) << c.text;
        }
}

TEST(JSONRead, TextOfAGivenLengthIsReadWholeAndOnlyBlanksMayFollowTheRoot)
{
    // code 2: the root is not alone; the offset is the first byte after it that is no blank.
    struct Case { const char* text; size_t length; int code; size_t offset; };
    // A NUL inside the given length is an ordinary byte and no blank: after {"a":1} it is byte 7
    // and gives code 2 there, while inside a string it ends the string early with code 11. Cutting
    // the length can also make text valid: "123456" with length 3 is just 123.
    const Case cases[] = {
        {"{\"a\":1}\0garbage", 15, 2, 7},
        {"123\0", 4, 2, 3},
        {"{\"a\":1}\0", 8, 2, 7},
        {"[1] \t\r\n\0", 8, 2, 7},
        {"{\"a\":1} x", 9, 2, 8},
        {"{\"a\":1} \t\r\n", 11, 0, 0},
        {"{\"a\":1}garbage", 7, 0, 0},
        {"123456", 3, 0, 0},
        {"{\"a\":\"x\0y\"}", 11, 11, 7},
        {"", 0, 1, 0},
        {" \0", 2, 1, 1},
    };
    for (const Case& c : cases)
    {
        for (bool inPlace : {false, true})
        {
            // Holds just the counted bytes and a NUL, so nothing from behind the length reaches
            // these two runs.
            std::vector<char> buffer(c.text, c.text + c.length);
            buffer.push_back('\0');
            JSONRead reader(buffer.data(), c.length, kCopyTransfer, kMemDefault, inPlace);
            EXPECT_EQ(c.code, reader.GetParseErrorCode()) << c.text << " in place " << inPlace;
            EXPECT_EQ(c.offset, reader.GetParseErrorOffset()) << c.text << " in place " << inPlace;
        }
        // Reads the literal itself, where "garbage" or "456" really does follow the counted bytes
        // and must be ignored.
        JSONRead reader(c.text, c.length, kCopyTransfer, kMemDefault);
        EXPECT_EQ(c.code, reader.GetParseErrorCode()) << c.text;
    }
    // Text after the length is never looked at, even without a NUL behind it.
    const char unterminated[] = {'[', '7', ']', '[', '[', '['};
    JSONRead reader(unterminated, 3, kCopyTransfer, kMemDefault);
    EXPECT_EQ(0, reader.GetParseErrorCode());
    EXPECT_EQ(rapidjson::kArrayType, reader.GetRootType());
}

TEST(JSONRead, NumbersReadTheSameCopiedAndInPlace)
{
    // Numbers of every kind beside strings and other numbers, so that a number's text is taken
    // from where it starts, not from where the parser stands after it.
    const char* const text = "{\"i\":-42,\"s\":\"ab\",\"u\":4294967295,\"l\":-9223372036854775808,"
                             "\"ul\":18446744073709551615,\"d\":0.5e1,\"big\":18446744073709551616,\"t\":[7,8.25]}";
    for (bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace ? "in place" : "copied");
        TolvaStr buffer = text;
        JSONRead reader(&buffer[0], buffer.size(), kCopyTransfer, kMemDefault, inPlace);
        ASSERT_EQ(0, reader.GetParseErrorCode());
        int32_t i = 0;
        uint32_t u = 0;
        int64_t l = 0;
        uint64_t ul = 0;
        double d = 0, big = 0;
        TolvaStr str;
        std::vector<double> t;
        reader.Transfer(i, "i");
        reader.Transfer(str, "s");
        reader.Transfer(u, "u");
        reader.Transfer(l, "l");
        reader.Transfer(ul, "ul");
        reader.Transfer(d, "d");
        // The value is 2^64, one past the largest uint64_t. A double holds it exactly, so the
        // comparison below needs no tolerance.
        reader.Transfer(big, "big");
        reader.Transfer(t, "t");
        EXPECT_EQ(-42, i);
        EXPECT_EQ("ab", str);
        EXPECT_EQ(4294967295u, u);
        EXPECT_EQ(std::numeric_limits<int64_t>::min(), l);
        EXPECT_EQ(std::numeric_limits<uint64_t>::max(), ul);
        EXPECT_EQ(5.0, d);
        EXPECT_EQ(18446744073709551616.0, big);
        EXPECT_EQ((std::vector<double>{7.0, 8.25}), t);
    }
}

TEST(JSONRead, NULTerminatedTextRefusesTextAfterTheRoot)
{
    for (const char* text : {"{\"a\":1} x", "[1][2]", "1 2"})
    {
        JSONRead reader(text, kCopyTransfer, kMemDefault);
        EXPECT_EQ(2, reader.GetParseErrorCode()) << text;
    }
}

TEST(JSONRead, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    const TolvaStr deep(1000000, '[');
    JSONRead reader(deep.c_str(), kCopyTransfer, kMemDefault);
    // Code 16 is the one for parsing stopped by the handler: text nested too deeply is reported as
    // broken off, not as a syntax error.
    EXPECT_EQ(16, reader.GetParseErrorCode());
    EXPECT_EQ(size_t(JSONRead::kMaxNestingDepth) + 1, reader.GetParseErrorOffset());   // just past the refused bracket

    // Exactly the maximum depth must still parse, which fixes the limit as inclusive.
    TolvaStr allowed = TolvaStr(JSONRead::kMaxNestingDepth, '[') + TolvaStr(JSONRead::kMaxNestingDepth, ']');
    JSONRead accepted(allowed.c_str(), kCopyTransfer, kMemDefault);
    EXPECT_EQ(0, accepted.GetParseErrorCode());
}

TEST(JSONRead, RootOfAnyKindParses)
{
    struct Case { const char* text; rapidjson::Type type; };
    const Case cases[] = {
        {"{}", rapidjson::kObjectType}, {"[1,2]", rapidjson::kArrayType}, {"\"s\"", rapidjson::kStringType},
        {"1", rapidjson::kNumberType}, {"true", rapidjson::kTrueType}, {"null", rapidjson::kNullType},
    };
    for (const Case& c : cases)
    {
        JSONRead reader(c.text, kCopyTransfer, kMemDefault);
        EXPECT_EQ(0, reader.GetParseErrorCode()) << c.text;
        EXPECT_EQ(c.type, reader.GetRootType()) << c.text;
    }
}

TEST(JSONRead, InPlaceParsingDecodesStringsIntoTheText)
{
    // Text with a byte that is no UTF-8 goes to the document parser, which decodes in place.
    char text[] = "{\"s\":\"a\\nb\xFF\"}";
    {
        JSONRead reader(text, kCopyTransfer, kMemDefault, false);
        TolvaStr value;
        reader.Transfer(value, "s");
        EXPECT_EQ("a\nb\xFF", value);
        // The copying reader must leave the array untouched, and the in-place reader below needs
        // the original escapes to start from.
        EXPECT_STREQ("{\"s\":\"a\\nb\xFF\"}", text);
    }
    JSONRead reader(text, kCopyTransfer, kMemDefault, true);
    TolvaStr value;
    reader.Transfer(value, "s");
    EXPECT_EQ("a\nb\xFF", value);
    // The two-character escape has become one newline byte within the array, so the text no longer
    // equals its source and cannot be parsed again as it stood.
    EXPECT_NE(0, std::strcmp("{\"s\":\"a\\nb\xFF\"}", text));
}

TEST(JSONRead, TapeParsingLeavesInPlaceTextAsItWas)
{
    // The same text without the invalid byte stays unchanged even when in-place parsing is asked
    // for. In-place parsing therefore permits changes to the text but does not promise them.
    char text[] = "{\"s\":\"a\\nb\"}";
    JSONRead reader(text, kCopyTransfer, kMemDefault, true);
    TolvaStr value;
    reader.Transfer(value, "s");
    EXPECT_EQ("a\nb", value);
    EXPECT_STREQ("{\"s\":\"a\\nb\"}", text);
}

TEST(JSONParseError, MessagesOfEveryCode)
{
    const char* const expected[] = {
        "No error.",
        "The document is empty.",
        "The document root must not follow by other values.",
        "Invalid value.",
        "Missing a name for object member.",
        "Missing a colon after a name of object member.",
        "Missing a comma or '}' after an object member.",
        "Missing a comma or ']' after an array element.",
        "Incorrect hex digit after \\u escape in string.",
        "The surrogate pair in string is invalid.",
        "Invalid escape character in string.",
        "Missing a closing quotation mark in string.",
        "Invalid encoding in string.",
        "Number too big to be stored in double.",
        "Miss fraction part in number.",
        "Miss exponent in number.",
        "Terminate parsing due to Handler error.",
        "Unspecific syntax error.",
    };
    for (int code = 0; code < int(sizeof(expected) / sizeof(expected[0])); ++code)
        EXPECT_STREQ(expected[code], GetJSONParseErrorMessage(code)) << code;
    // 18 is the first code past the table. Codes outside it on either side get a fixed text
    // instead of an index out of range.
    EXPECT_STREQ("Unknown error.", GetJSONParseErrorMessage(18));
    EXPECT_STREQ("Unknown error.", GetJSONParseErrorMessage(-1));
}

TEST(JSONRead, WrittenObjectsReadBack)
{
    // Every field is given a value other than its default, so one that is not written or not read
    // back shows up as a mismatch.
    AllKinds written;
    written.b = false;
    written.i = -123456;
    written.u = 4000000000u;
    // Compared exactly after the round trip, so the written digits must be enough to restore the
    // very same float.
    written.f = 0.1f;
    // Too small for a float, which would turn it into 0, so it must stay a double all the way.
    written.d = 1e-300;
    // The tab has to be escaped in JSON, and the three bytes after the space are one UTF-8
    // character that must come back byte for byte.
    written.s = "tab\there \xE2\x82\xAC";
    written.l = kMinS64;
    written.ul = kMaxU64;
    written.i8 = -100;
    written.u16 = 65000;
    const TolvaStr text = WriteJSONObject(written, true);
    AllKinds read;
    ReadJSONObject(text.c_str(), read);
    EXPECT_EQ(written.b, read.b);
    EXPECT_EQ(written.i, read.i);
    EXPECT_EQ(written.u, read.u);
    EXPECT_EQ(written.f, read.f);
    EXPECT_EQ(written.d, read.d);
    EXPECT_EQ(written.s, read.s);
    EXPECT_EQ(written.l, read.l);
    EXPECT_EQ(written.ul, read.ul);
    EXPECT_EQ(written.i8, read.i8);
    EXPECT_EQ(written.u16, read.u16);
}
