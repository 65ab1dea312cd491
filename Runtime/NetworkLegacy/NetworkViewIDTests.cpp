#include "Runtime/NetworkLegacy/NetworkViewID.h"

#include "External/RakNet/BitStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

Bytes Packed(const NetworkViewID& id, size_t& bits)
{
    RakNet::BitStream stream;
    EXPECT_TRUE(id.Pack(stream));
    bits = stream.GetNumberOfBitsUsed();
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Each field goes out over its little-endian bytes, right-aligned: whole low bytes, then the low
// bits of the next. The vectors below are worked out by hand from that rule.
TEST(NetworkViewID, CompactFormsAtTheirLimits)
{
    struct Case
    {
        const char* name;
        NetworkViewID id;
        size_t bits;
        Bytes bytes;
    };
    const Case cases[] = {
        // 00 | 1111 | 11111111 11
        {"scene 1023 prefix 15", NetworkViewID::Scene(1023, 15), 16, {0x3F, 0xFF}},
        // 100 | 00000000 0000000 | 00000000 000100
        {"scene 1024 prefix 0", NetworkViewID::Scene(1024, 0), 32, {0x80, 0x00, 0x00, 0x04}},
        // 100 | 00010000 0000000 | 11111111 111111 (the short form allows prefix 15 only)
        {"scene 16383 prefix 16", NetworkViewID::Scene(16383, 16), 32, {0x82, 0x00, 0x3F, 0xFF}},
        // 01 | 11111111 111111
        {"allocated 16383", NetworkViewID::Allocated(16383), 16, {0x7F, 0xFF}},
        // 101 | 00000000 01000000 00000000 00000
        {"allocated 16384", NetworkViewID::Allocated(16384), 32, {0xA0, 0x08, 0x00, 0x00}},
        // 01 | 00110100 010010: the low byte 0x34 leads
        {"allocated 0x1234", NetworkViewID::Allocated(0x1234), 16, {0x4D, 0x12}},
    };
    for (const Case& test : cases)
    {
        size_t bits = 0;
        EXPECT_EQ(Packed(test.id, bits), test.bytes) << test.name;
        EXPECT_EQ(bits, test.bits) << test.name;
        RakNet::BitStream stream(test.bytes.data(), test.bytes.size());
        NetworkViewID back = NetworkViewID::Scene(77, 3);
        EXPECT_TRUE(back.Unpack(stream)) << test.name;
        EXPECT_EQ(back, test.id) << test.name;
    }
}

TEST(NetworkViewID, IDsBeyondTheRangesAreNotEncoded)
{
    const NetworkViewID ids[] = {NetworkViewID::Allocated(536870912), NetworkViewID::Scene(16384, 0),
                                 NetworkViewID::Scene(5, 32768)};
    for (const NetworkViewID& id : ids)
    {
        RakNet::BitStream stream;
        EXPECT_FALSE(id.Pack(stream));
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    }
}

TEST(NetworkViewID, TooFewBitsLeaveTheIDUnassigned)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        size_t bits;
    };
    const Case cases[] = {
        {"15 bits", {0x7F, 0xFF}, 15},
        {"a long form cut after 20 bits", {0xA0, 0x08, 0x00}, 20},
    };
    for (const Case& test : cases)
    {
        RakNet::BitStream stream;
        stream.WriteBits(test.bytes.data(), test.bits, false);
        NetworkViewID id = NetworkViewID::Scene(9, 9);
        EXPECT_FALSE(id.Unpack(stream)) << test.name;
        EXPECT_TRUE(id.IsUnassigned()) << test.name;
    }
}

TEST(NetworkViewID, TextForms)
{
    char text[128];
    EXPECT_EQ(std::string(NetworkViewID::Scene(12, 3).ToString(text)), "SceneID: 12 Level Prefix: 3");
    EXPECT_EQ(std::string(NetworkViewID::Allocated(4000).ToString(text)), "AllocatedID: 4000");
    EXPECT_NE(NetworkViewID::Scene(12), NetworkViewID::Allocated(12));
}
}
