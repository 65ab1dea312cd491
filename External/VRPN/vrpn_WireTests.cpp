#include "External/VRPN/vrpn_Wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
// Datagrams laid out by hand: kind, name length, name, payload.
std::vector<uint8_t> Datagram(uint8_t kind, const std::string& name, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> out(2 + name.size() + payload.size());
    out[0] = kind;
    out[1] = uint8_t(name.size());
    std::copy(name.begin(), name.end(), out.begin() + 2);
    std::copy(payload.begin(), payload.end(), out.begin() + 2 + long(name.size()));
    return out;
}

std::vector<uint8_t> Int32(int32_t value)
{
    std::vector<uint8_t> out(4);
    std::memcpy(out.data(), &value, 4);
    return out;
}

std::vector<uint8_t> Doubles(std::initializer_list<double> values)
{
    std::vector<uint8_t> out;
    for (double value : values)
    {
        uint8_t bytes[8];
        std::memcpy(bytes, &value, 8);
        out.insert(out.end(), bytes, bytes + 8);
    }
    return out;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}

TEST(vrpnWire, EncodesTheLayoutWrittenByHand)
{
    vrpn_Message analog;
    analog.kind = vrpn_kAnalogReport;
    analog.device = "Joy";
    analog.values = {0.5, -2.0};
    EXPECT_EQ(vrpn_EncodeMessage(analog), Datagram(3, "Joy", Concat(Int32(2), Doubles({0.5, -2.0}))));

    vrpn_Message button;
    button.kind = vrpn_kButtonReport;
    button.device = "B";
    button.number = 7;
    button.state = 2;
    EXPECT_EQ(vrpn_EncodeMessage(button), Datagram(4, "B", Concat(Int32(7), Int32(2))));
}

TEST(vrpnWire, DecodesAWellFormedTrackerReport)
{
    const std::vector<uint8_t> datagram = Datagram(5, "Head", Concat(Int32(40), Doubles({1, 2, 3, 0, 0, 0.6, 0.8})));
    vrpn_Message message;
    ASSERT_TRUE(vrpn_DecodeMessage(datagram.data(), datagram.size(), message));
    EXPECT_EQ(message.kind, vrpn_kTrackerReport);
    EXPECT_EQ(message.device, "Head");
    EXPECT_EQ(message.number, 40);
    EXPECT_EQ(message.values, (std::vector<double>{1, 2, 3, 0, 0, 0.6, 0.8}));
}

TEST(vrpnWire, RefusesMalformedDatagrams)
{
    const struct { const char* what; std::vector<uint8_t> datagram; } cases[] = {
        {"empty", {}},
        {"header only", {3}},
        {"name length 0", {1, 0}},
        {"name longer than the datagram", {1, 9, 'a', 'b'}},
        {"unknown kind", Datagram(9, "a", {})},
        {"subscription with payload", Datagram(1, "a", {0})},
        {"analog without count", Datagram(3, "a", {1, 0})},
        {"analog count -1", Datagram(3, "a", Int32(-1))},
        {"analog count 129", Datagram(3, "a", Concat(Int32(129), std::vector<uint8_t>(129 * 8)))},
        {"analog one channel short", Datagram(3, "a", Concat(Int32(2), Doubles({1})))},
        {"analog one byte long", Datagram(3, "a", Concat(Concat(Int32(1), Doubles({1})), {0}))},
        {"button short", Datagram(4, "a", Int32(1))},
        {"tracker short", Datagram(5, "a", Concat(Int32(0), Doubles({1, 2, 3, 4, 5, 6})))},
    };
    for (const auto& c : cases)
    {
        vrpn_Message message;
        EXPECT_FALSE(vrpn_DecodeMessage(c.datagram.data(), c.datagram.size(), message)) << c.what;
    }
}

TEST(vrpnWire, NamesThatDoNotFitEncodeToNothing)
{
    vrpn_Message message;
    EXPECT_TRUE(vrpn_EncodeMessage(message).empty());
    message.device.assign(256, 'x');
    EXPECT_TRUE(vrpn_EncodeMessage(message).empty());
    message.device.assign(255, 'x');
    EXPECT_EQ(vrpn_EncodeMessage(message).size(), 257u);
}
