/*
 * Checks the colour text parser with tables of accepted codes, rejected text and names, and then
 * the byte order of the packed form the other tests compare against.
 */
#include "Runtime/Math/ColorUtility.h"

#include <gtest/gtest.h>

namespace
{
TEST(ParseHtmlColor, HexadecimalCodes)
{
    // Packed values read backwards from the text because r is the lowest byte: "#1234" gives bytes
    // 11 22 33 44, packed as 0x44332211.
    const struct { const char* text; uint32_t packed; } cases[] = {
        {"#f0a", 0xFFAA00FF},       {"#F0A", 0xFFAA00FF},      {"#1234", 0x44332211},
        {"#102030", 0xFF302010},    {"#10203040", 0x40302010}, {"#aBcDeF", 0xFFEFCDAB},
    };
    for (const auto& c : cases)
    {
        ColorRGBA32 color(0, 0, 0, 0);
        EXPECT_TRUE(ParseHtmlColor(c.text, color)) << c.text;
        EXPECT_EQ(c.packed, color.GetPacked()) << c.text;
    }
}

TEST(ParseHtmlColor, FailuresLeaveOpaqueWhite)
{
    // Covers digit counts that are not accepted, nine digits, bad digits, and names that are cut
    // short, too long or led by a space.
    for (const char* text : {"#", "#1", "#12", "#12345", "#1234567", "#123456789", "#12G", "#GGGGGG", "", "redd",
                             "re", "#1020304", " red", "transparent"})
    {
        // A start colour other than white shows that the parser itself wrote the white.
        ColorRGBA32 color(1, 2, 3, 4);
        EXPECT_FALSE(ParseHtmlColor(text, color)) << text;
        EXPECT_EQ(0xFFFFFFFFu, color.GetPacked()) << text;
    }
}

TEST(ParseHtmlColor, NamesIgnoreAsciiCase)
{
    const struct { const char* text; ColorRGBA32 color; } cases[] = {
        {"red", {255, 0, 0, 255}},        {"RED", {255, 0, 0, 255}},      {"Red", {255, 0, 0, 255}},
        {"lightblue", {173, 216, 230, 255}}, {"darkBlue", {0, 0, 160, 255}}, {"grey", {128, 128, 128, 255}},
        {"brown", {165, 42, 42, 255}},    {"aqua", {0, 255, 255, 255}},  {"MAGENTA", {255, 0, 255, 255}},
        {"black", {0, 0, 0, 255}},        {"orange", {255, 165, 0, 255}}, {"olive", {128, 128, 0, 255}},
    };
    for (const auto& c : cases)
    {
        ColorRGBA32 color(0, 0, 0, 0);
        EXPECT_TRUE(ParseHtmlColor(c.text, color)) << c.text;
        EXPECT_EQ(c.color, color) << c.text;
    }
}

TEST(ColorRGBA32, PackedLayoutIsLittleEndianRFirst)
{
    EXPECT_EQ(0xFF0000FFu, ColorRGBA32(255, 0, 0, 255).GetPacked());
    const ColorRGBA32 c(0x11223344);
    EXPECT_EQ(0x44, c.r);
    EXPECT_EQ(0x11, c.a);
    EXPECT_EQ(4u, sizeof(ColorRGBA32));
}
}
