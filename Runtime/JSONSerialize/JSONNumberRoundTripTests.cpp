#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/JSONSerialize/TestFixtures/JSONTestUtility.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
uint64_t Bits(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

struct DoubleList
{
    std::vector<double> values;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(values, "values"); }
};
}

// Numbers whose nearest double is hard to find: halfway cases, the ends of the subnormal and
// normal ranges, and decimal expansions far longer than a double holds. The C library's strtod
// rounds correctly; the reader must give the same double.
TEST(JSONNumbers, HardDecimalTextsReadAsTheNearestDouble)
{
    const char* const texts[] = {
        "2.2250738585072011e-308",
        "2.2250738585072014e-308",
        "2.2250738585072012e-308",
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "9007199254740993.0",
        "9007199254740995.0",
        "0.1",
        "0.3",
        "1e23",
        "8.41e21",
        "5e-324",
        "1.00000000000000011102230246251565404236316680908203125",
        "1.00000000000000011102230246251565404236316680908203126",
        "0.1000000000000000055511151231257827021181583404541015625",
        "7.038531e-26",
        "3.571e266",
        "1.448997445238699",
        "123456789012345678901234567890e-10",
        "-2.2250738585072011e-308",
        "1.2345678901234567e-300",
        "6.02214076e23",
        "0.000001",
        "1e-7",
    };
    for (const char* text : texts)
    {
        const TolvaStr json = TolvaStr("{\"v\":") + text + "}";
        double value = 0;
        ASSERT_TRUE(ReadJSONValue(json.c_str(), "v", value)) << text;
        EXPECT_EQ(Bits(std::strtod(text, nullptr)), Bits(value)) << text;
    }
}

TEST(JSONNumbers, AMillionRandomDoublesReadBackBitForBit)
{
    std::mt19937_64 random(20261217);
    const int kBatches = 100;
    const size_t kPerBatch = 10000;
    int mismatches = 0;
    for (int batch = 0; batch < kBatches; ++batch)
    {
        DoubleList written;
        while (written.values.size() < kPerBatch)
        {
            uint64_t bits = random();
            // Half of them spread over every exponent, half near 1 where digits matter most.
            if (written.values.size() % 2 == 1)
                bits = (bits & 0x800FFFFFFFFFFFFFull) | (uint64_t(1023 + int(bits >> 52 & 0x3F) - 32) << 52);
            double value = 0;
            std::memcpy(&value, &bits, sizeof(value));
            // Infinities and NaN have no JSON text; the writer writes negative zero as 0.0.
            if (std::isfinite(value) && !(value == 0 && std::signbit(value)))
                written.values.push_back(value);
        }
        const TolvaStr text = WriteJSONObject(written);
        DoubleList read;
        ReadJSONObject(text.c_str(), read);
        ASSERT_EQ(written.values.size(), read.values.size());
        for (size_t i = 0; i < kPerBatch; ++i)
            if (Bits(written.values[i]) != Bits(read.values[i]) && ++mismatches <= 5)
                ADD_FAILURE() << "wrote " << Bits(written.values[i]) << ", read " << Bits(read.values[i]);
    }
    EXPECT_EQ(0, mismatches);
}

// Decimals of every length up to 20 digits, the point anywhere, exponents from -40 to 40, read
// through the text with and without a known length: each reads as the C library's strtod reads it.
TEST(JSONNumbers, DecimalsOfEveryLengthAndExponentReadAsStrtod)
{
    std::mt19937_64 random(7031);
    int mismatches = 0;
    for (int i = 0; i < 50000; ++i)
    {
        const int digitCount = 1 + int(random() % 20);
        std::string digits;
        for (int d = 0; d < digitCount; ++d)
            digits += char('0' + random() % 10);
        if (digits.size() > 1 && digits[0] == '0')
            digits[0] = '1' + char(random() % 9);
        const size_t point = random() % (digits.size() + 1);
        std::string text = random() % 2 ? "-" : "";
        text += point == 0 ? "0." + digits : point == digits.size() ? digits + ".5" : digits.substr(0, point) + "." + digits.substr(point);
        if (random() % 2)
            text += "e" + std::to_string(int(random() % 81) - 40);
        const TolvaStr json = TolvaStr("{\"v\":") + text.c_str() + "}";
        double terminated = 0, bounded = 0;
        ReadJSONValue(json.c_str(), "v", terminated);
        {
            JSONRead reader(json.c_str(), json.size(), kCopyTransfer, kMemDefault);
            reader.Transfer(bounded, "v");
        }
        const uint64_t expected = Bits(std::strtod(text.c_str(), nullptr));
        if ((expected != Bits(terminated) || expected != Bits(bounded)) && ++mismatches <= 5)
            ADD_FAILURE() << text << ": strtod " << expected << ", read " << Bits(terminated) << " and " << Bits(bounded);
    }
    EXPECT_EQ(0, mismatches);
}

// Integer texts at the edges of each kind the reader keeps: what a 64-bit field reads back, and
// the text a string field gets, which tells the kind.
TEST(JSONNumbers, IntegerTextsKeepTheirKindAtEveryEdge)
{
    struct Case { const char* text; const char* asString; };
    const Case cases[] = {
        {"0", "0"},
        {"-0", "0"},
        {"2147483647", "2147483647"},
        {"-2147483648", "-2147483648"},
        {"2147483648", "2147483648"},
        {"4294967295", "4294967295"},
        {"4294967296", "4294967296"},
        {"-2147483649", "-2147483649"},
        {"12345678", "12345678"},
        {"1234567890123456789", "1234567890123456789"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"9999999999999999999", "9999999999999999999"},
        {"18446744073709551615", "18446744073709551615"},
        {"-9223372036854775809", "-9223372036854775808.000000"},
        {"18446744073709551616", "18446744073709551616.000000"},
    };
    for (const Case& c : cases)
    {
        const TolvaStr json = TolvaStr("{\"v\":") + c.text + "}";
        JSONRead reader(json.c_str(), kCopyTransfer, kMemDefault);
        ASSERT_EQ(0, reader.GetParseErrorCode()) << c.text;
        TolvaStr text;
        reader.Transfer(text, "v");
        EXPECT_EQ(c.asString, text) << c.text;
    }
}
