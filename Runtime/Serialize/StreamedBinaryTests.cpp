/*
 * Writes small objects to byte arrays with WriteStreamed and reads them back with ReadStreamed, in
 * native order (<0>) and swapped order (<1>). Each fixture struct has one Transfer method that
 * serves both directions, so the order of its calls is the stored layout. Some tests compare whole
 * objects after a round trip, others look at the raw bytes or feed in hand-made ones. The count
 * tests also inspect the captured log, since a refused count must both empty the container and
 * report an error.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TestFixtures/TestPPtr.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace
{
// Three 4-byte fields, visited in declaration order, make the stored form equal to the 12 bytes in
// memory. That is what allows AllowTransferOptimization to answer true: a native read copies an
// array of these as one block, while a swapped read visits each element. A reordered visit or a
// padded field would make the two paths disagree.
struct PlainRecord
{
    float x, y;
    int32_t id;
    static const char* GetTypeString()          { return "PlainRecord"; }
    static bool AllowTransferOptimization()     { return true; }
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(id, "id");
    }
    bool operator==(const PlainRecord& o) const { return x == o.x && y == o.y && id == o.id; }
};

// One field of each kind the round trip covers: basic values, strings, block-copied and
// per-element arrays, node-based containers, an object reference and a streaming location.
struct Everything
{
    bool flag = false;
    int32_t number = 0;
    uint16_t small = 0;
    int64_t big = 0;
    double real = 0;
    TolvaStr name;
    dynamic_array<float> values;
    dynamic_array<PlainRecord> records;
    std::vector<TolvaStr> names;
    std::map<int32_t, TolvaStr> table;
    std::set<uint8_t> bits;
    TestPPtr reference;
    StreamingInfo stream;

    static const char* GetTypeString() { return "Everything"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "m_Flag");
        // Pads the single bool byte to a multiple of 4. The fixed-size fields then start at 0
        // (flag), 4 (number), 8 (small), 12 (big, after two more bytes of padding) and 20 (real).
        transfer.Align();
        transfer.Transfer(number, "m_Number");
        transfer.Transfer(small, "m_Small");
        transfer.Align();
        transfer.Transfer(big, "m_Big");
        transfer.Transfer(real, "m_Real");
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(values, "m_Values");
        transfer.Transfer(records, "m_Records");
        transfer.Transfer(names, "m_Names");
        transfer.Transfer(table, "m_Table");
        transfer.Transfer(bits, "m_Bits");
        transfer.Align();
        transfer.Transfer(reference, "m_Reference");
        // With a null destination the reader takes just the location and never asks for a
        // companion image, so the test needs no such file.
        transfer.TransferResourceImage(kStreamingResourceImage, "m_StreamData", stream, nullptr, 0);
    }
};

// Multi-byte values such as 0xBEEF and 0x0102030405060708 change when their bytes are reversed, so
// a missed swap shows. The names have lengths 1, 0 and 5 to cover padded and empty strings, and
// the table is given out of key order although the map iterates -1 before 3.
Everything MakeEverything()
{
    Everything e;
    e.flag = true;
    e.number = -123456;
    e.small = 0xBEEF;
    e.big = 0x0102030405060708;
    e.real = 2.5;
    e.name = "hello";
    e.values.push_back(1.5f);
    e.values.push_back(-2.f);
    e.records.push_back({1, 2, 3});
    e.records.push_back({4, 5, 6});
    e.names = {"a", "", "abcde"};
    e.table = {{3, "three"}, {-1, "minus"}};
    e.bits = {1, 9, 200};
    e.reference.instanceID = 4242;
    e.stream.offset = 17;
    e.stream.size = 99;
    e.stream.path = "archive:/x.resS";
    return e;
}

void ExpectSame(const Everything& a, const Everything& b)
{
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.small, b.small);
    EXPECT_EQ(a.big, b.big);
    EXPECT_EQ(a.real, b.real);
    EXPECT_EQ(a.name, b.name);
    // The sizes must match before the contents are compared, or memcmp and the loop below could
    // run past the end of b. A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(a.values.size(), b.values.size());
    EXPECT_EQ(0, std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(float)));
    ASSERT_EQ(a.records.size(), b.records.size());
    for (size_t i = 0; i < a.records.size(); ++i)
        EXPECT_EQ(a.records[i], b.records[i]);
    EXPECT_EQ(a.names, b.names);
    EXPECT_EQ(a.table, b.table);
    EXPECT_EQ(a.bits, b.bits);
    EXPECT_EQ(a.reference.instanceID, b.reference.instanceID);
    EXPECT_EQ(a.stream.offset, b.stream.offset);
    EXPECT_EQ(a.stream.size, b.stream.size);
    EXPECT_EQ(a.stream.path, b.stream.path);
}

// Sizes 1, 2 and 4 without any Align between them, so half is stored at offset 1 and word at
// offset 3.
struct Fields
{
    uint8_t byte = 0xA5;
    uint16_t half = 0x1234;
    uint32_t word = 0x12345678;
    static const char* GetTypeString() { return "Fields"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(byte, "byte");
        transfer.Transfer(half, "half");
        transfer.Transfer(word, "word");
    }
};

struct BoolThenInt
{
    bool flag = true;
    int32_t value = 0x01020304;
    // Not transferred: it switches the padding on or off, so writer and reader need the same
    // setting to agree on the layout.
    bool align = true;
    static const char* GetTypeString() { return "BoolThenInt"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        if (align)
            transfer.Align();
        transfer.Transfer(value, "value");
    }
};

struct Typeless
{
    uint8_t* target = nullptr;
    uint32_t size = 0;
    uint8_t stored[5] = {1, 2, 3, 4, 5};
    int32_t after = 0x55;
    static const char* GetTypeString() { return "Typeless"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // When writing, the size comes from the array; when reading, TransferTypeless fills it in
        // from the stream before the next call uses it.
        if (transfer.IsWriting())
            size = sizeof(stored);
        transfer.TransferTypeless(&size, "image data");
        // A reader with a null target skips the bytes. With a target, size bytes are copied
        // without knowing how much room there is, so the buffer must hold at least the stored
        // count, 5 here.
        transfer.TransferTypelessData(size, transfer.IsWriting() ? stored : target);
        transfer.Transfer(after, "after");
    }
};

struct CountThenValue
{
    dynamic_array<uint32_t> values;
    // Starts at a value other than 0, so a later read of zero can be told from a field left
    // untouched.
    uint32_t after = 7;
    static const char* GetTypeString() { return "CountThenValue"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(values, "values");
        transfer.Transfer(after, "after");
    }
};

// Copies instead of casting the pointer because values may sit at unaligned offsets, such as 1 in
// the packed layout. It checks no bounds: sizeof(T) bytes must exist at the address.
template<class T>
T Load(const uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

TEST(StreamedBinary, BothByteOrdersRoundTripEveryFieldKind)
{
    Everything source = MakeEverything();
    const dynamic_array<uint8_t> native = WriteStreamed<0>(source);
    const dynamic_array<uint8_t> swapped = WriteStreamed<1>(source);
    ASSERT_EQ(native.size(), swapped.size());
    // Without this check, a swap that did nothing in both writer and reader would still pass the
    // round trip.
    EXPECT_NE(0, std::memcmp(native.data(), swapped.data(), native.size()));

    Everything fromNative, fromSwapped;
    // The position reached must equal the size written, which shows that the reader consumed every
    // byte, trailing padding included.
    EXPECT_EQ(native.size(), ReadStreamed<0>(native, fromNative));
    EXPECT_EQ(swapped.size(), ReadStreamed<1>(swapped, fromSwapped));
    ExpectSame(source, fromNative);
    ExpectSame(source, fromSwapped);
}

// Mixing the orders on purpose exposes the swap: the single byte stays 0xA5, while 0x1234 comes
// back as 0x3412.
TEST(StreamedBinary, SwappedDataReadNativelyGivesReversedMultiByteValues)
{
    Fields fields, read;
    const dynamic_array<uint8_t> bytes = WriteStreamed<1>(fields);
    ReadStreamed<0>(bytes, read);
    EXPECT_EQ(0xA5, read.byte);
    EXPECT_EQ(0x3412, read.half);
    EXPECT_EQ(0x78563412u, read.word);
}

// Swapping the two 32-bit halves separately, without exchanging them, would give
// 0x0506070801020304 instead of 0x0102030405060708.
TEST(StreamedBinary, SixtyFourBitValuesSwapAsAWhole)
{
    const dynamic_array<uint8_t> bytes = MakeBytes({1, 2, 3, 4, 5, 6, 7, 8});
    uint64_t swapped = 0, native = 0;
    ReadStreamed<1>(bytes, swapped);
    ReadStreamed<0>(bytes, native);
    EXPECT_EQ(0x0102030405060708u, swapped);
    EXPECT_EQ(0x0807060504030201u, native);
}

TEST(StreamedBinary, LayoutOfAlignedFieldsAndStrings)
{
    BoolThenInt aligned, packed;
    packed.align = false;
    const dynamic_array<uint8_t> a = WriteStreamed<0>(aligned);
    const dynamic_array<uint8_t> p = WriteStreamed<0>(packed);
    ASSERT_EQ(8u, a.size());
    EXPECT_EQ(0x01020304, Load<int32_t>(a.data() + 4));
    // Padding bytes are written as zeros, so equal objects do not differ in leftover memory.
    EXPECT_EQ(0, a[1] | a[2] | a[3]);
    ASSERT_EQ(5u, p.size());
    EXPECT_EQ(0x01020304, Load<int32_t>(p.data() + 1));

    // A string is a 4-byte length, its characters and padding to a multiple of 4: "abcde" takes 4
    // + 5 + 3 = 12, "abcd" needs no padding and takes 8, and the empty string is the length alone.
    const struct { const char* text; size_t bytes; } strings[] = {{"", 4}, {"abcde", 12}, {"abcd", 8}};
    for (const auto& c : strings)
    {
        TolvaStr text = c.text;
        const dynamic_array<uint8_t> bytes = WriteStreamed<0>(text);
        EXPECT_EQ(c.bytes, bytes.size()) << c.text;
        EXPECT_EQ(int32_t(std::strlen(c.text)), Load<int32_t>(bytes.data()));
    }
}

class ReferenceResolver : public SerializedReferenceResolver
{
public:
    LocalSerializedObjectIdentifier InstanceIDToLocalSerializedObjectIdentifier(int32_t id) override
    {
        LocalSerializedObjectIdentifier stored;
        stored.localSerializedFileIndex = 2;
        // Widened before multiplying, so a large ID cannot overflow 32 bits.
        stored.localIdentifierInFile = int64_t(id) * 1000;
        return stored;
    }
    int32_t LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& stored) override
    {
        // Adds 1 so that the result differs from the ID written. The test can then tell that the
        // read went through this method and did not just get the original value back.
        return stored.localSerializedFileIndex == 2 ? int32_t(stored.localIdentifierInFile / 1000) + 1 : 0;
    }
};

TEST(StreamedBinary, ReferencesAreRawInstanceIDsUnlessRemapping)
{
    TestPPtr reference;
    reference.instanceID = -10002;
    const dynamic_array<uint8_t> raw = WriteStreamed<0>(reference);
    // 4 bytes of file index plus 8 of local identifier, with no padding between them. Without
    // remapping, the ID takes the first slot and the second is 0.
    ASSERT_EQ(12u, raw.size());
    EXPECT_EQ(-10002, Load<int32_t>(raw.data()));
    EXPECT_EQ(0, Load<int64_t>(raw.data() + 4));
    TestPPtr read;
    ReadStreamed<0>(raw, read);
    EXPECT_EQ(-10002, read.instanceID);

    ReferenceResolver resolver;
    SetSerializedReferenceResolver(&resolver);
    reference.instanceID = 77;
    const dynamic_array<uint8_t> remapped = WriteStreamed<1>(reference, kNeedsInstanceIDRemapping);
    ReadStreamed<1>(remapped, read, kNeedsInstanceIDRemapping);
    // The global keeps a bare pointer to this local object, so it is removed before the test
    // returns and before later tests transfer references.
    SetSerializedReferenceResolver(nullptr);
    EXPECT_EQ(2, __builtin_bswap32(Load<uint32_t>(remapped.data())));
    EXPECT_EQ(77000u, __builtin_bswap64(Load<uint64_t>(remapped.data() + 4)));
    // 77 is stored as (2, 77000) and read as 77000 / 1000 + 1 = 78. A read that ignored the
    // remapping flag would give 2, the file index.
    EXPECT_EQ(78, read.instanceID);
}

TEST(StreamedBinary, TypelessDataIsReadIntoTheCallersBufferOrSkipped)
{
    Typeless written;
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(written);
    // The count, then 5 data bytes padded to 8, then the value after them.
    ASSERT_EQ(4u + 8u + 4u, bytes.size());

    uint8_t buffer[5] = {};
    Typeless into, skipped;
    into.target = buffer;
    // Cleared because the default is already 0x55, which would hide a read that never reached this
    // field.
    into.after = skipped.after = 0;
    EXPECT_EQ(bytes.size(), ReadStreamed<0>(bytes, into));
    EXPECT_EQ(0, std::memcmp(buffer, written.stored, 5));
    EXPECT_EQ(0x55, into.after);
    EXPECT_EQ(bytes.size(), ReadStreamed<0>(bytes, skipped));
    EXPECT_EQ(5u, skipped.size);
    EXPECT_EQ(0x55, skipped.after);
}

TEST(StreamedBinary, StoredBoolBytesReadAsValidBools)
{
    const dynamic_array<uint8_t> bytes = MakeBytes({2});
    bool value = false;
    ReadStreamed<0>(bytes, value);
    EXPECT_TRUE(value);
}

class StreamedBinaryCounts : public LogCapture
{
protected:
    // Matches a word of the message that CheckStoredArrayCount logs, so rewording that message
    // means changing this test too.
    bool LoggedCorruption() const
    {
        for (const Callback& c : s_Callbacks)
            if (c.type == LogType_Error && c.message.find("corrupted") != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(StreamedBinaryCounts, CountsThatCannotFitAreRefusedBeforeAnythingIsAllocated)
{
    // A count, then 8 bytes: at most two floats, one record or two strings fit.
    const int32_t counts[] = {-1, INT_MIN, INT_MAX, 3};
    // -1 and INT_MIN fail the sign test. INT_MAX floats would need more bytes than 32 bits can
    // express, which is why the check divides the bytes left instead: 8 / 4 = 2. The count 3 is
    // just one more than that.
    for (int32_t count : counts)
    {
        dynamic_array<uint8_t> bytes;
        // Lowest byte first, the order <0> reads. The cast to unsigned keeps the shift of a
        // negative count well defined.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(count) >> (8 * i)));
        for (int i = 0; i < 8; ++i)
            bytes.push_back(0);

        // Emptied before each read, or an error logged by the previous one would satisfy the
        // check.
        s_Callbacks.clear();
        dynamic_array<float> floats;
        // Holds an element beforehand, so an empty result proves that the refusal cleared it.
        floats.push_back(9);
        // Just the 4 count bytes are consumed; the position does not move into the refused data.
        EXPECT_EQ(bytes.size() - 8, ReadStreamed<0>(bytes, floats)) << count;
        EXPECT_TRUE(floats.empty()) << count;
        EXPECT_TRUE(LoggedCorruption()) << count;

        s_Callbacks.clear();
        std::vector<TolvaStr> strings{"kept?"};
        ReadStreamed<0>(bytes, strings);
        EXPECT_TRUE(strings.empty()) << count;
        EXPECT_TRUE(LoggedCorruption()) << count;

        s_Callbacks.clear();
        TolvaStr text = "old";
        ReadStreamed<0>(bytes, text);
        EXPECT_EQ(count == 3 ? 3u : 0u, text.size()) << count;   // three characters fit in 8 bytes
        EXPECT_EQ(count != 3, LoggedCorruption()) << count;
    }
}

TEST_F(StreamedBinaryCounts, ARefusedCountMakesTheRestOfTheObjectReadZeros)
{
    CountThenValue read;
    // Count 5 needs 20 bytes but 8 are left. The next stored value is 1 and the default is 7, so
    // reading 0 can come neither from the stream nor from an untouched field.
    const dynamic_array<uint8_t> bytes = MakeBytes({5, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0});
    ReadStreamed<0>(bytes, read);
    EXPECT_TRUE(read.values.empty());
    EXPECT_EQ(0u, read.after);
    EXPECT_TRUE(LoggedCorruption());
}

TEST(StreamedBinary, ArraysWithoutStorageTakeTheTransfersLabel)
{
    dynamic_array<float> values;
    values.push_back(1);
    values.push_back(2);
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(values);
    // Constructed with a different label and no storage, so the label seen after the read must
    // come from the transfer.
    dynamic_array<float> fresh(kMemDynamicArray);
    ReadStreamed<0>(bytes, fresh, kNoTransferInstructionFlags, size_t(-1), kMemTypeTree);
    EXPECT_EQ(kMemTypeTree.identifier, fresh.get_label().identifier);
    ASSERT_EQ(2u, fresh.size());
    EXPECT_EQ(2.f, fresh[1]);
}
}
