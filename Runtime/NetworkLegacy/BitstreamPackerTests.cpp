/*
 * Checks, bit by bit, what BitstreamPacker puts into a stream and into its sink. A packer given a
 * sink and a previous state works on differences: a value equal to its previous entry costs one
 * bit, a different one costs that bit plus the value, and both kinds are recorded in the sink,
 * which can then be the previous state of the next message. A packer given just a stream and a
 * direction sends values in full. The last constructor argument selects reading, so one sequence
 * of Serialize calls serves both directions and must keep the same order in both.
 */
#include "Runtime/NetworkLegacy/BitstreamPacker.h"

#include "External/RakNet/BitStream.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

// The byte count is rounded up, so the last byte may hold padding: the 97 bits of the plain-mode
// test below give 13 bytes, the last with one used bit.
Bytes BytesOf(const RakNet::BitStream& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Copies the value's memory, so the bytes are in the machine's own order, as sink entries are.
// Streams differ here: the int 41 is 41 0 0 0 in a sink on a little-endian machine, but goes out
// with its high byte first.
template <typename T>
Bytes Entry(const T& value)
{
    Bytes bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// With no previous state a value is compared with zero, an unassigned ID or an empty string. A
// changed float or int takes 1 + 32 = 33 bits and a short 1 + 16 = 17. A bool stays at one bit
// either way, because the bit can carry the value itself.
TEST(BitstreamPacker, AgainstAnEmptyPreviousStateOnlyNonZeroValuesCostMoreThanABit)
{
    struct Case
    {
        const char* name;
        std::function<void(BitstreamPacker&)> write;
        size_t bits;
        bool changed;
        // The entry expected in the sink, present even when the value is unchanged. A string's
        // entry starts with a 32-bit length, while its length in the stream takes 16 bits.
        Bytes sink;
    };
    const Case cases[] = {
        {"zero float", [](BitstreamPacker& p) { float v = 0; p.Serialize(v, 0.01f); }, 1, false, Entry(0.0f)},
        {"float 2", [](BitstreamPacker& p) { float v = 2; p.Serialize(v, 0.01f); }, 33, true, Entry(2.0f)},
        {"false", [](BitstreamPacker& p) { bool v = false; p.Serialize(v); }, 1, false, Bytes{0}},
        {"true", [](BitstreamPacker& p) { bool v = true; p.Serialize(v); }, 1, true, Bytes{1}},
        {"zero int", [](BitstreamPacker& p) { int32_t v = 0; p.Serialize(v); }, 1, false, Entry(int32_t(0))},
        {"int -1", [](BitstreamPacker& p) { int32_t v = -1; p.Serialize(v); }, 33, true, Entry(int32_t(-1))},
        {"short 3", [](BitstreamPacker& p) { int16_t v = 3; p.Serialize(v); }, 17, true, Entry(int16_t(3))},
        {"unassigned view ID", [](BitstreamPacker& p) { NetworkViewID v; p.Serialize(v); }, 1, false, Entry(NetworkViewID())},
        {"allocated view ID 5", [](BitstreamPacker& p) { NetworkViewID v = NetworkViewID::Allocated(5); p.Serialize(v); },
         17, true, Entry(NetworkViewID::Allocated(5))},
        {"empty string", [](BitstreamPacker& p) { std::string v; p.Serialize(v); }, 1, false, Bytes{0, 0, 0, 0}},
        {"string \"ab\"", [](BitstreamPacker& p) { std::string v = "ab"; p.Serialize(v); }, 1 + 16 + 16, true,
         Bytes{2, 0, 0, 0, 'a', 'b'}},
    };
    for (const Case& test : cases)
    {
        RakNet::BitStream stream;
        Bytes sink;
        // A null previous state of size 0 makes this a first message; the final false selects
        // writing.
        BitstreamPacker packer(stream, &sink, nullptr, 0, false);
        test.write(packer);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), test.bits) << test.name;
        EXPECT_EQ(packer.HasChanged(), test.changed) << test.name;
        EXPECT_EQ(sink, test.sink) << test.name;
    }
}

// A float counts as changed only when it differs by more than the tolerance. From 1.0 to 1.5 is a
// difference of 0.5: within 0.5 it costs one bit, within 0.4999 it costs 33.
TEST(BitstreamPacker, AFloatWithinItsToleranceKeepsThePreviousValue)
{
    struct Case
    {
        float value;
        float tolerance;
        size_t bits;
        // What the sink must record: the previous value when the change is held back, not the one
        // passed in. Otherwise small steps could add up unsent, and the two ends would drift
        // apart.
        float kept;
    };
    const Case cases[] = {
        {1.5f, 0.5f, 1, 1.0f},          // exactly the tolerance: unchanged
        {1.3f, 0.5f, 1, 1.0f},          // the drift stays against the value last sent
        {0.5f, 0.5f, 1, 1.0f},
        {1.5f, 0.4999f, 33, 1.5f},
        {1.0f, 0.0f, 1, 1.0f},
    };
    const Bytes previous = Entry(1.0f);
    for (const Case& test : cases)
    {
        RakNet::BitStream stream;
        Bytes sink;
        BitstreamPacker packer(stream, &sink, previous.data(), previous.size(), false);
        float value = test.value;
        packer.Serialize(value, test.tolerance);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), test.bits) << test.value << " within " << test.tolerance;
        EXPECT_EQ(sink, Entry(test.kept)) << test.value << " within " << test.tolerance;
    }
}

struct State
{
    bool flag = false;
    int32_t count = 0;
    Vector3f position = Vector3f(0, 0, 0);
    Quaternionf rotation = Quaternionf(0, 0, 0, 1);
    NetworkViewID id;
    std::string name;

    // Used for both writing and reading. The stream carries no field names or types, so changing
    // the order or a type here changes the format for both ends.
    void Serialize(BitstreamPacker& packer)
    {
        packer.Serialize(flag);
        packer.Serialize(count);
        packer.Serialize(position, 0.001f);
        packer.Serialize(rotation, 0.001f);
        packer.Serialize(id);
        packer.Serialize(name);
    }
};

// Runs a full exchange: the first state's sink becomes the previous state for writing the second,
// and the same bytes are given to the reader. Both ends must start from identical previous bytes,
// or the unchanged fields would come out wrong.
TEST(BitstreamPacker, TheReaderRebuildsTheWritersStateAndSink)
{
    State first;
    first.flag = true;
    first.count = 3;
    first.position = Vector3f(1, 2, 3);
    first.id = NetworkViewID::Scene(40, 2);
    first.name = "first";
    RakNet::BitStream firstStream;
    Bytes writerSink;
    BitstreamPacker firstWriter(firstStream, &writerSink, nullptr, 0, false);
    first.Serialize(firstWriter);

    // The second state moves only y (and x by less than the tolerance).
    State second = first;
    // x moves by 0.0005, under the tolerance of 0.001, so it is held back; y goes from 2 to 5 and
    // is sent.
    second.position = Vector3f(1.0005f, 5, 3);
    RakNet::BitStream secondStream;
    Bytes secondSink;
    BitstreamPacker secondWriter(secondStream, &secondSink, writerSink.data(), writerSink.size(), false);
    second.Serialize(secondWriter);
    EXPECT_TRUE(secondWriter.HasChanged());
    // Flag 1, count 1, position 1 + 33 + 1, rotation 4 (one bit per component), ID 1 and name 1:
    // 43 bits in all.
    EXPECT_EQ(secondStream.GetNumberOfBitsUsed(), 1u + 1 + (1 + 33 + 1) + 4 + 1 + 1);

    // The receiver holds the first state as its previous one.
    Bytes readerSink;
    // Starts from defaults, so the count, ID and name checked below can come only from the
    // previous state.
    State received;
    RakNet::BitStream incoming(secondStream.GetData(), secondStream.GetNumberOfBytesUsed());
    BitstreamPacker reader(incoming, &readerSink, writerSink.data(), writerSink.size(), true);
    received.Serialize(reader);
    EXPECT_TRUE(reader.IsOk());
    // Equal sinks are what lets the next message be written and read against the same previous
    // state.
    EXPECT_EQ(readerSink, secondSink);
    EXPECT_TRUE(received.flag);
    EXPECT_EQ(received.count, 3);
    // Exactly 1, not 1.0005: the reader ends up with the value the writer's sink kept.
    EXPECT_EQ(received.position.x, 1.0f);
    EXPECT_EQ(received.position.y, 5.0f);
    EXPECT_EQ(received.id, NetworkViewID::Scene(40, 2));
    EXPECT_EQ(received.name, "first");
}

// A read that runs out of bits must still leave a usable value and a full sink entry, so that
// later entries stay at their places.
TEST(BitstreamPacker, MissingBitsClearIsOkAndKeepThePreviousValues)
{
    const Bytes previous = Entry(int32_t(41));
    RakNet::BitStream stream;
    stream.Write(true);                 // a change bit with no value after it
    Bytes sink;
    BitstreamPacker reader(stream, &sink, previous.data(), previous.size(), true);
    int32_t value = 0;
    reader.Serialize(value);
    EXPECT_FALSE(reader.IsOk());
    // The change bit promised a value that isn't there, so the result falls back to the previous
    // entry, 41.
    EXPECT_EQ(value, 41);
    int32_t next = 5;
    reader.Serialize(next);             // no change bit at all: the previous entry (none: zero)
    // The failed read still used up the four previous bytes. Nothing is left for this value, so it
    // becomes zero rather than 41 again or the 5 it held.
    EXPECT_EQ(next, 0);
    EXPECT_EQ(sink, (Bytes{41, 0, 0, 0, 0, 0, 0, 0}));
}

// Plain mode has no change bits and no sink: 32 + 32 + 1 + 16 + 16 = 97 bits. The bool shifts all
// that follows by one bit, so 'h' (0x68) and 'i' (0x69) show up as 0x34, 0x34 and a final 0x80.
TEST(BitstreamPacker, PlainModeWritesBigEndianValuesAndReadsThemBack)
{
    RakNet::BitStream stream;
    BitstreamPacker writer(stream, false);
    int32_t number = 0x01020304;
    float half = 0.5f;
    bool yes = true;
    std::string text = "hi";
    writer.Serialize(number);
    writer.Serialize(half, 0);
    writer.Serialize(yes);
    writer.Serialize(text);
    EXPECT_TRUE(writer.HasChanged());
    // 01020304, 3F000000, 1, then 0002 'h' 'i' a bit late.
    EXPECT_EQ(BytesOf(stream), (Bytes{1, 2, 3, 4, 0x3F, 0, 0, 0, 0x80, 0x01, 0x34, 0x34, 0x80}));

    RakNet::BitStream incoming(stream.GetData(), stream.GetNumberOfBytesUsed());
    BitstreamPacker reader(incoming, true);
    int32_t number2 = 0;
    float half2 = 0;
    bool yes2 = false;
    std::string text2;
    reader.Serialize(number2);
    reader.Serialize(half2, 0);
    reader.Serialize(yes2);
    reader.Serialize(text2);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(number2, number);
    EXPECT_EQ(half2, half);
    EXPECT_TRUE(yes2);
    EXPECT_EQ(text2, "hi");
    int32_t beyond = 7;
    // Only the 7 padding bits of the last byte remain, too few for an int, so the read clears
    // IsOk.
    reader.Serialize(beyond);
    EXPECT_FALSE(reader.IsOk());
}
}

namespace
{
// A raw block has no length in front and isn't aligned to a byte first, so the reader must know
// its size and its bit position.
TEST(BitstreamPacker, AByteBlockGoesOutUnalignedAsItIs)
{
    RakNet::BitStream stream;
    BitstreamPacker writer(stream, false);
    bool first = true;
    char block[3] = {char(0xFF), 0x00, 0x0F};
    writer.Serialize(first);
    writer.Serialize(block, sizeof(block));
    // 1 11111111 00000000 00001111
    EXPECT_EQ(BytesOf(stream), (Bytes{0xFF, 0x80, 0x07, 0x80}));
    RakNet::BitStream incoming(stream.GetData(), stream.GetNumberOfBytesUsed());
    // Steps over the bool without a packer, leaving the block to start at bit 1.
    incoming.IgnoreBits(1);
    BitstreamPacker reader(incoming, true);
    char back[3] = {};
    reader.Serialize(back, sizeof(back));
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(std::string(back, 3), std::string(block, 3));
    // The bool and the block use 25 of 32 bits. The remaining 7 can't supply another byte.
    reader.Serialize(back, 1);
    EXPECT_FALSE(reader.IsOk());
}
}
