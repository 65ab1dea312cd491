// The instantiate message's bits against bytes laid out by hand, and the refusal of messages
// whose view-ID count their bits cannot hold.

#include "Runtime/NetworkLegacy/InstantiateMessage.h"

#include "External/RakNet/BitStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace InstantiateMessageTesting
{
typedef std::vector<uint8_t> Bytes;

void Word(Bytes& bytes, uint32_t value)
{
    bytes.insert(bytes.end(), {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
}

void Float(Bytes& bytes, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    Word(bytes, bits);
}

// Everything before the view IDs, as written by hand: group 3, GUID 1 2 3 4, component 255,
// position (1, 2, 3), rotation (0, 0, 0, 1), then the count.
Bytes Head(int32_t count)
{
    Bytes bytes;
    Word(bytes, 3);
    for (uint32_t word : {1u, 2u, 3u, 4u})
        Word(bytes, word);
    bytes.push_back(255);
    for (float value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        Float(bytes, value);
    Word(bytes, uint32_t(count));
    return bytes;
}

InstantiateMessage Sample()
{
    InstantiateMessage message;
    message.group = 3;
    message.asset.data[0] = 1;
    message.asset.data[1] = 2;
    message.asset.data[2] = 3;
    message.asset.data[3] = 4;
    message.position = Vector3f(1.0f, 2.0f, 3.0f);
    message.viewIDs = {NetworkViewID::Allocated(1), NetworkViewID::Allocated(2)};
    return message;
}

TEST(InstantiateMessageTest, IsWrittenInNetworkOrderWithCompactViewIDs)
{
    RakNet::BitStream stream;
    ASSERT_TRUE(WriteInstantiateMessage(Sample(), stream));
    Bytes expected = Head(2);
    // Allocated IDs up to 16383: bits 01, then the ID's low byte and its next six bits.
    // 1: 01 00000001 000000, 2: 01 00000010 000000.
    expected.insert(expected.end(), {0x40, 0x40, 0x40, 0x80});
    EXPECT_EQ(Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()), expected);

    InstantiateMessage read;
    ASSERT_TRUE(ReadInstantiateMessage(stream, read));
    EXPECT_EQ(read.group, 3);
    EXPECT_TRUE(read.asset == Sample().asset);
    EXPECT_EQ(read.componentIndex, 255);
    EXPECT_EQ(read.position.z, 3.0f);
    EXPECT_EQ(read.rotation.w, 1.0f);
    EXPECT_EQ(read.viewIDs, Sample().viewIDs);
}

TEST(InstantiateMessageTest, CountsTheBitsCannotHoldAreRefused)
{
    struct Case
    {
        int32_t count;
        size_t idBytes;         // compact view IDs after the count (two bytes each)
        bool accepted;
    };
    const Case cases[] = {
        {0, 0, true},
        {2, 4, true},
        {3, 4, false},                  // three claimed, two sent
        {-1, 4, false},
        {0x7FFFFFFF, 4, false},
        {1, 1, false},                  // the only ID cut short
    };
    for (const Case& test : cases)
    {
        Bytes bytes = Head(test.count);
        for (size_t i = 0; i < test.idBytes; ++i)
            bytes.push_back(i % 2 == 0 ? 0x40 : uint8_t(i));
        RakNet::BitStream stream(bytes.data(), bytes.size());
        InstantiateMessage read;
        EXPECT_EQ(ReadInstantiateMessage(stream, read), test.accepted) << test.count << " " << test.idBytes;
        if (test.accepted)
        {
            EXPECT_EQ(read.viewIDs.size(), size_t(test.count));
        }
    }
}

TEST(InstantiateMessageTest, AMessageCutBeforeTheCountIsRefused)
{
    const Bytes whole = Head(0);
    for (size_t length : {size_t(0), size_t(4), size_t(20), whole.size() - 1})
    {
        RakNet::BitStream stream(whole.data(), length);
        InstantiateMessage read;
        EXPECT_FALSE(ReadInstantiateMessage(stream, read)) << length;
    }
}

TEST(InstantiateMessageTest, AViewIDWithoutACompactFormWritesNothing)
{
    InstantiateMessage message = Sample();
    message.viewIDs.push_back(NetworkViewID::Allocated(0x7FFFFFFF));
    RakNet::BitStream stream;
    EXPECT_FALSE(WriteInstantiateMessage(message, stream));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
}
}
