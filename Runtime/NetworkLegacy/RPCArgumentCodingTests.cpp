// Script call arguments on the wire, against bytes worked out by hand: big-endian 32-bit values,
// one bit for a bool (so what follows is not byte-aligned), a string as its 16-bit byte count and
// its bytes, an array as its count and its elements as they lie in memory.

#include "Runtime/NetworkLegacy/RPCArgumentCoding.h"

#include "External/RakNet/BitStream.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/NetworkLegacy/BitstreamPacker.h"
#include "Runtime/NetworkLegacy/NetworkViewID.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

// The bytes written so far, a partly filled last byte included.
Bytes ArgumentBytes(const RakNet::BitStream& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Takes in the log output, so tests can check which errors the coding functions report.
class RPCArgumentCodingTest : public LogCapture
{
protected:
    static bool Logged(const std::string& text)
    {
        for (const Callback& callback : s_Callbacks)
            if (std::string(callback.message.c_str()).find(text) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(RPCArgumentCodingTest, IntStringFloatAndVectorTravelBigEndianAfterEachOther)
{
    RakNet::BitStream stream;
    BitstreamPacker packer(stream, false);
    int32_t damage = 3;
    float force = 2.5f;
    // Three plain floats stand for a vector, since PackRPCValue takes the value as raw memory with
    // x, y and z in order.
    float where[3] = {1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(PackRPCValue(packer, kRPCValueInt, &damage));
    WriteRPCString(stream, "ouch");
    ASSERT_TRUE(PackRPCValue(packer, kRPCValueFloat, &force));
    ASSERT_TRUE(PackRPCValue(packer, kRPCValueVector3, where));
    const Bytes expected = {0x00, 0x00, 0x00, 0x03,                         // 3
                            0x00, 0x04, 'o', 'u', 'c', 'h',                 // "ouch"
                            0x40, 0x20, 0x00, 0x00,                         // 2.5
                            0x3F, 0x80, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00};  // 1, 2, 3
    EXPECT_EQ(expected, ArgumentBytes(stream));
    // Every value here fills whole bytes, so there is no padding: 4 + 6 + 4 + 12 = 26 bytes, 208
    // bits.
    EXPECT_EQ(expected.size() * 8, stream.GetNumberOfBitsUsed());

    // Reads the same stream from its start. The packer and ReadRPCString share one read position,
    // so the string must be taken at exactly its place between the int and the float.
    BitstreamPacker reader(stream, true);
    int32_t readDamage = 0;
    std::string readText;
    float readForce = 0.0f;
    float readWhere[3] = {};
    PackRPCValue(reader, kRPCValueInt, &readDamage);
    ASSERT_TRUE(ReadRPCString(stream, readText));
    PackRPCValue(reader, kRPCValueFloat, &readForce);
    PackRPCValue(reader, kRPCValueVector3, readWhere);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(3, readDamage);
    EXPECT_EQ("ouch", readText);
    EXPECT_EQ(2.5f, readForce);
    EXPECT_EQ(0, std::memcmp(where, readWhere, sizeof(where)));
}

TEST_F(RPCArgumentCodingTest, ABoolTakesOneBitAndShiftsWhatFollows)
{
    RakNet::BitStream stream;
    BitstreamPacker packer(stream, false);
    uint8_t flag = 1;
    int32_t player = 3;
    PackRPCValue(packer, kRPCValueBool, &flag);
    PackRPCValue(packer, kRPCValueNetworkPlayer, &player);
    EXPECT_EQ(33u, stream.GetNumberOfBitsUsed());
    // The flag's 1 comes first, then the 32 bits of 3, all moved one bit to the right: the two set
    // bits of 3 land in the last bit of the fourth byte and the first of the fifth, giving 0x01
    // and 0x80.
    EXPECT_EQ((Bytes{0x80, 0x00, 0x00, 0x01, 0x80}), ArgumentBytes(stream));
}

TEST_F(RPCArgumentCodingTest, AnIntArrayIsItsCountAndItsElementsInMemoryOrder)
{
    const int32_t elements[3] = {1, 2, 0x01020304};
    RakNet::BitStream stream;
    WriteRPCArray(stream, elements, 3, sizeof(int32_t));
    EXPECT_EQ(32u + 96u, stream.GetNumberOfBitsUsed());
    Bytes expected = {0x00, 0x00, 0x00, 0x03};
    // The expected elements are copied from memory, not written out, because their byte order is
    // the machine's own, unlike the big-endian count before them.
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(elements);
    expected.insert(expected.end(), raw, raw + sizeof(elements));
    EXPECT_EQ(expected, ArgumentBytes(stream));

    int32_t count = -1;
    ASSERT_TRUE(ReadRPCArrayCount(stream, sizeof(int32_t), count));
    EXPECT_EQ(3, count);

    // An empty array may come with a null pointer: only the four count bytes go out and elements
    // is not touched.
    RakNet::BitStream empty;
    WriteRPCArray(empty, nullptr, 0, sizeof(int32_t));
    EXPECT_EQ((Bytes{0, 0, 0, 0}), ArgumentBytes(empty));
}

// The count comes from the peer: one beyond the bytes that follow, or negative, is refused before
// anything is made for it.
TEST_F(RPCArgumentCodingTest, ArrivingCountsBeyondTheBytesLeftAreRefused)
{
    struct Case
    {
        Bytes bytes;
        size_t elementSize;
        bool accepted;
    };
    // The first four bytes are the count, the rest what is left for elements. With 8 bytes left,
    // two elements of 4 fit exactly and three need 12; with 12 left, one of 12 fits and one of 16
    // doesn't. The last two cases are a count of -1 and the largest int, whose byte total would
    // overflow 32 bits.
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x02, 1, 2, 3, 4, 5, 6, 7, 8}, 4, true},
        {{0x00, 0x00, 0x00, 0x03, 1, 2, 3, 4, 5, 6, 7, 8}, 4, false},
        {{0x00, 0x00, 0x00, 0x01, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12, true},
        {{0x00, 0x00, 0x00, 0x01, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 16, false},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 1, false},
        {{0x7F, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}, 4, false},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, or an error from an earlier one would count for an accepted count
        // too.
        s_Callbacks.clear();
        RakNet::BitStream stream(c.bytes.data(), c.bytes.size());
        int32_t count = -1;
        EXPECT_EQ(c.accepted, ReadRPCArrayCount(stream, c.elementSize, count)) << c.bytes.size() << " bytes, elements of " << c.elementSize;
        // Accepted cases are filled exactly, so the count follows from the length: (12 - 4) / 4 =
        // 2. A refused one must leave 0 in place of the -1 put in before.
        EXPECT_EQ(c.accepted ? int32_t(c.bytes.size() - 4) / int32_t(c.elementSize) : 0, count);
        EXPECT_EQ(!c.accepted, Logged("does not fit the"));
    }
    // Two bytes are too few even for the count, which fails the read before any size is compared.
    const Bytes noCount = {0x00, 0x00};
    RakNet::BitStream cut(noCount.data(), noCount.size());
    int32_t count = -1;
    EXPECT_FALSE(ReadRPCArrayCount(cut, 1, count));
    EXPECT_EQ(0, count);
}

TEST_F(RPCArgumentCodingTest, ALongStringIsReportedAndCutTo4095Bytes)
{
    RakNet::BitStream stream;
    WriteRPCString(stream, std::string(5000, 'x'));
    EXPECT_TRUE(Logged("Strings sent via RPC calls may not be larger than 4096 UTF8 characters"));
    // A 16-bit length and the 4095 bytes that were kept.
    EXPECT_EQ((2u + 4095u) * 8u, stream.GetNumberOfBitsUsed());
    std::string text;
    ASSERT_TRUE(ReadRPCString(stream, text));
    EXPECT_EQ(std::string(4095, 'x'), text);

    s_Callbacks.clear();
    RakNet::BitStream fits;
    // The longest text that goes out whole, so no error may appear.
    WriteRPCString(fits, std::string(4095, 'y'));
    EXPECT_FALSE(Logged("Strings sent via RPC calls"));
}

TEST_F(RPCArgumentCodingTest, AShortStreamLeavesTheReaderNotOk)
{
    // Six bytes: the int takes four, and the two left are half of the quaternion's first float.
    const Bytes bytes = {0x00, 0x00, 0x00, 0x03, 0x3F, 0x80};
    RakNet::BitStream stream(bytes.data(), bytes.size());
    BitstreamPacker reader(stream, true);
    int32_t value = 0;
    float rotation[4] = {};
    PackRPCValue(reader, kRPCValueInt, &value);
    EXPECT_TRUE(reader.IsOk());
    PackRPCValue(reader, kRPCValueQuaternion, rotation);
    EXPECT_FALSE(reader.IsOk());
    uint8_t byte = 0;
    // Refused for its kind, whatever the state of the reader: a byte has no form of its own
    // outside an array.
    EXPECT_FALSE(PackRPCValue(reader, kRPCValueByte, &byte));
}
}
