/*
 * Checks the format predicates, size helpers, channel layouts and mip-size walk against tables of
 * literal values, so a change to a format's number or properties shows up as a failure. The
 * predicate test builds sets of expected values and sweeps a whole range, which also catches
 * formats accepted by mistake. The other tests go through a case table or follow one mip chain.
 * They share no state and can run in any order.
 */
#include "Runtime/Graphics/Textures/TextureFormat.h"

#include "Runtime/Graphics/Images/Image.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Both ends are included, so FormatRange(10, 12) gives 10, 11 and 12; a first above last gives an
// empty set.
std::set<int> FormatRange(int first, int last)
{
    std::set<int> values;
    for (int v = first; v <= last; ++v)
        values.insert(v);
    return values;
}

// Values found in several sets are merged, so the ranges passed in may overlap.
std::set<int> FormatUnion(std::initializer_list<std::set<int>> sets)
{
    std::set<int> all;
    for (const std::set<int>& s : sets)
        all.insert(s.begin(), s.end());
    return all;
}

// Every value from -1 to 1001 answers the predicate exactly for the values of the set.
void ExpectPredicate(bool (*predicate)(int), const std::set<int>& expected, const char* name)
{
    // The sweep starts at the unset format -1 and runs past the layout-only value 1000, so both
    // must be answered too. The value goes into the message because a failure inside the loop
    // would not otherwise identify it.
    for (int v = -1; v <= 1001; ++v)
        EXPECT_EQ(expected.count(v) != 0, predicate(v)) << name << " of " << v;
}
}

TEST(TextureFormat, PredicatesHoldExactlyForTheirFormats)
{
    // 22, 60 and 61 count as valid although the enum has no names for them.
    ExpectPredicate(IsValidTextureFormat, FormatUnion({ FormatRange(1, 22), FormatRange(28, 36), FormatRange(41, 61) }), "valid");
    // This set ends at 59, so 60 and 61 are valid formats that are not compressed.
    ExpectPredicate(IsAnyCompressedTextureFormat, FormatUnion({ FormatRange(10, 12), FormatRange(28, 36), FormatRange(41, 59) }), "compressed");
    ExpectPredicate(IsCompressedCrunchTextureFormat, { 28, 29 }, "crunch");
    ExpectPredicate(IsCompressedATCTextureFormat, { 35, 36 }, "ATC");
    ExpectPredicate(HasAlphaTextureFormat, FormatUnion({ { 1, 2, 4, 5, 6, 9, 11, 12, 13, 14, 17, 20, 29, 31, 33, 36, 46, 47 }, FormatRange(54, 59) }), "alpha");
    ExpectPredicate(IsHalfTextureFormat, { 15, 16, 17 }, "half");
    ExpectPredicate(IsFloatTextureFormat, { 6, 18, 19, 20, 23 }, "float");
    // The last three predicates take render-texture formats, which are numbered separately: 1 here
    // is not Alpha8.
    ExpectPredicate(IsDepthRTFormat, { 1, 3 }, "depth RT");
    ExpectPredicate(IsHalfRTFormat, { 1, 2, 3, 13, 15 }, "half RT");
    ExpectPredicate(IsFloatRTFormat, { 11, 12, 14 }, "float RT");
}

TEST(TextureFormat, BytesPaddingAlignmentAndMinimumMipFollowTheTable)
{
    // For a compressed format bytes is 0, which also makes its expected row size 0.
    struct Case { int format, bytes, alignment, minimumMip; };
    const Case cases[] = {
        { 1, 1, 1, 1 }, { 2, 2, 1, 1 }, { 3, 3, 1, 1 }, { 4, 4, 1, 1 }, { 5, 4, 1, 1 }, { 6, 16, 1, 1 }, { 7, 2, 1, 1 },
        { 8, 3, 1, 1 }, { 9, 2, 1, 1 }, { 10, 0, 4, 4 }, { 11, 0, 4, 4 }, { 12, 0, 4, 4 }, { 13, 2, 1, 1 }, { 14, 4, 1, 1 },
        { 15, 2, 1, 1 }, { 16, 4, 1, 1 }, { 17, 8, 1, 1 }, { 18, 4, 1, 1 }, { 19, 8, 1, 1 }, { 20, 16, 1, 1 }, { 21, 2, 1, 1 },
        { 22, 0, 1, 1 }, { 23, 12, 1, 1 }, { 28, 0, 1, 1 }, { 29, 0, 1, 1 }, { 30, 0, 1, 16 }, { 31, 0, 1, 16 },
        { 32, 0, 1, 8 }, { 33, 0, 1, 8 }, { 34, 0, 4, 4 }, { 35, 0, 4, 4 }, { 36, 0, 4, 4 }, { 41, 0, 4, 4 }, { 47, 0, 4, 4 },
        { 48, 0, 1, 1 }, { 59, 0, 1, 1 }, { 60, 0, 1, 1 }, { 61, 0, 1, 1 }, { 0, 0, 1, 1 }, { 1000, 0, 1, 1 },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.bytes, GetBytesFromTextureFormat(c.format)) << c.format;
        // An odd width shows that rows are not rounded up: 7 pixels of RGB24 take 21 bytes, not
        // 24.
        EXPECT_EQ(c.bytes * 7, GetRowBytesFromWidthAndFormat(7, c.format)) << c.format;
        EXPECT_EQ(IsAnyCompressedTextureFormat(c.format) ? 0 : c.bytes, GetTextureFormatPadding(c.format)) << c.format;
        EXPECT_EQ(c.alignment, GetTextureSizeAlignment(c.format)) << c.format;
        EXPECT_EQ(c.minimumMip, GetMinimumTextureMipSizeForFormat(c.format)) << c.format;
    }
}

TEST(TextureFormat, LayoutsGiveKindBytesAndChannels)
{
    struct Case
    {
        int format;
        uint32_t kind, bytes;
        TextureFormatChannel alpha, red, green, blue;
    };
    const TextureFormatChannel none = { 0, 0, 0 };
    // For integer kinds the mask is the bit count's ones moved up by the shift: green of RGB565
    // has 6 bits at shift 5, so 63 << 5 = 0x07E0. For float kinds it is 1 << index. The last row
    // expects DXT5 to report the same layout as RGBA32.
    const Case cases[] = {
        { 1, kTexLayoutInteger, 1, { 8, 0, 0xFF }, none, none, none },
        { 2, kTexLayoutInteger, 2, { 4, 12, 0xF000 }, { 4, 8, 0x0F00 }, { 4, 4, 0x00F0 }, { 4, 0, 0x000F } },
        { 3, kTexLayoutInteger, 3, none, { 8, 0, 0xFF }, { 8, 8, 0xFF00 }, { 8, 16, 0xFF0000 } },
        { 4, kTexLayoutInteger, 4, { 8, 24, 0xFF000000 }, { 8, 0, 0xFF }, { 8, 8, 0xFF00 }, { 8, 16, 0xFF0000 } },
        { 5, kTexLayoutInteger, 4, { 8, 0, 0xFF }, { 8, 8, 0xFF00 }, { 8, 16, 0xFF0000 }, { 8, 24, 0xFF000000 } },
        { 6, kTexLayoutFloat, 16, { 1, 0, 1 }, { 1, 1, 2 }, { 1, 2, 4 }, { 1, 3, 8 } },
        { 7, kTexLayoutInteger, 2, none, { 5, 11, 0xF800 }, { 6, 5, 0x07E0 }, { 5, 0, 0x001F } },
        { 8, kTexLayoutInteger, 3, none, { 8, 16, 0xFF0000 }, { 8, 8, 0xFF00 }, { 8, 0, 0xFF } },
        { 13, kTexLayoutInteger, 2, { 4, 0, 0x000F }, { 4, 12, 0xF000 }, { 4, 8, 0x0F00 }, { 4, 4, 0x00F0 } },
        { 14, kTexLayoutInteger, 4, { 8, 24, 0xFF000000 }, { 8, 16, 0xFF0000 }, { 8, 8, 0xFF00 }, { 8, 0, 0xFF } },
        { 15, kTexLayoutHalf, 2, none, { 1, 0, 1 }, none, none },
        { 16, kTexLayoutHalf, 4, none, { 1, 0, 1 }, { 1, 1, 2 }, none },
        { 17, kTexLayoutHalf, 8, { 1, 3, 8 }, { 1, 0, 1 }, { 1, 1, 2 }, { 1, 2, 4 } },
        { 18, kTexLayoutFloat, 4, none, { 1, 0, 1 }, none, none },
        { 19, kTexLayoutFloat, 8, none, { 1, 0, 1 }, { 1, 1, 2 }, none },
        { 20, kTexLayoutFloat, 16, { 1, 3, 8 }, { 1, 0, 1 }, { 1, 1, 2 }, { 1, 2, 4 } },
        { 23, kTexLayoutFloat, 12, none, { 1, 0, 1 }, { 1, 1, 2 }, { 1, 2, 4 } },
        { 1000, kTexLayoutInteger, 4, { 8, 0, 0xFF }, { 8, 24, 0xFF000000 }, { 8, 16, 0xFF0000 }, { 8, 8, 0xFF00 } },
        { 12, kTexLayoutInteger, 4, { 8, 24, 0xFF000000 }, { 8, 0, 0xFF }, { 8, 8, 0xFF00 }, { 8, 16, 0xFF0000 } },
    };
    // The channel struct has no equality operator, so its three fields are compared one by one.
    const auto same = [](const TextureFormatChannel& a, const TextureFormatChannel& b) { return a.bits == b.bits && a.shift == b.shift && a.mask == b.mask; };
    for (const Case& c : cases)
    {
        const TextureFormatLayout& layout = GetTextureFormatLayout(c.format);
        EXPECT_EQ(c.kind, layout.kind) << c.format;
        EXPECT_EQ(c.bytes, layout.bytesPerPixel) << c.format;
        // No case has a luminance channel, so it must be all zero throughout.
        EXPECT_TRUE(same(none, layout.luminance)) << c.format;
        EXPECT_TRUE(same(c.alpha, layout.alpha)) << c.format;
        EXPECT_TRUE(same(c.red, layout.red)) << c.format;
        EXPECT_TRUE(same(c.green, layout.green)) << c.format;
        EXPECT_TRUE(same(c.blue, layout.blue)) << c.format;
    }
}

TEST(TextureFormat, MipLevelSizeAndAdvanceWalksAChain)
{
    // 8x2 at 4 bytes a pixel is 64 bytes. The next levels are 4x1, 2x1 and 1x1, with 16, 8 and 4
    // bytes; height stays at 1 while width goes on halving.
    int width = 8, height = 2;
    EXPECT_EQ(64u, GetMipLevelSizeAndAdvance(kTexFormatRGBA32, width, height));
    EXPECT_EQ(4, width);
    EXPECT_EQ(1, height);
    EXPECT_EQ(16u, GetMipLevelSizeAndAdvance(kTexFormatRGBA32, width, height));
    EXPECT_EQ(8u, GetMipLevelSizeAndAdvance(kTexFormatRGBA32, width, height));
    EXPECT_EQ(4u, GetMipLevelSizeAndAdvance(kTexFormatRGBA32, width, height));
    EXPECT_EQ(1, width);
    EXPECT_EQ(1, height);
    width = 1;
    height = 1;
    // Even a 1x1 level takes a format's smallest storage: 32 bytes for PVRTC at 2 bits a pixel,
    // which is 16x8 pixels, and one 8-byte block for DXT1. The size stays 1x1 between the two
    // calls.
    EXPECT_EQ(32u, GetMipLevelSizeAndAdvance(kTexFormatPVRTC_RGB2, width, height));
    EXPECT_EQ(8u, GetMipLevelSizeAndAdvance(kTexFormatDXT1, width, height));
}
