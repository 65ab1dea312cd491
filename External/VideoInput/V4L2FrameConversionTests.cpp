/*
 * Feeds small hand-built frames through ConvertFrameToRGBA and compares the output with pixels
 * worked out beforehand. The YUV test goes through a table of layouts, checks the size
 * GetFrameByteCount gives, converts, and leaves the comparison to ExpectPixels. The RGB test
 * numbers the source channels so that a swapped byte shows up as a wrong value. The refusal test
 * fills the destination with a marker byte and expects it unchanged after a failed conversion. The
 * tests share the constants and the pixel check, and no state passes from one to another.
 */
#include "External/VideoInput/V4L2FrameConversion.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <cstdlib>
#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

// Studio-range YUV of four colours, and the colours themselves.
const uint8_t kWhiteY = 235, kBlackY = 16, kRedY = 81, kRedU = 90, kRedV = 240, kNeutral = 128;
// A studio-range check of these values: white is (235 - 16) * 255 / 219 = 255, and black is (16 -
// 16) = 0. Red at 81, 90, 240 comes to about 254, 0, 0, which is why the comparison needs a
// tolerance.
const int kWhite[3] = { 255, 255, 255 }, kBlack[3] = { 0, 0, 0 }, kRed[3] = { 255, 0, 0 };

// One row of the YUV table: a layout, the raw bytes of a frame in it, and the pixels it must give.
struct YUVCase
{
    const char* name;
    uint32_t    format;
    int         width;
    int         height;
    int         bytesPerLine;
    Bytes       frame;
    // The pointers refer to the constant colour arrays above, which outlive the table; nothing
    // here owns them.
    std::vector<const int*> expected;   // pixels in row order
};

// Walks the expected pixels and finds each one in the converted buffer through rowBytes, so
// padding between rows is skipped. With width 4 and rowBytes 24, pixel 6 is x = 2, y = 1 and
// starts at byte 24 + 8 = 32.
void ExpectPixels(const Bytes& rgba, int width, int rowBytes, const std::vector<const int*>& expected, const char* name)
{
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const int x = static_cast<int>(i) % width;
        const int y = static_cast<int>(i) / width;
        const uint8_t* pixel = &rgba[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 4];
        // Colour channels may be off by 2 because the matrix is rounded to whole bytes; alpha is a
        // constant and has to match exactly.
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(pixel[c] - expected[i][c]), 2) << name << " pixel " << i << " channel " << c;
        EXPECT_EQ(255, pixel[3]) << name << " pixel " << i;
    }
}
} // namespace

// Every YUV layout, each with chroma that tells U from V: a red block beside a block of white and
// black that share neutral chroma.
TEST(V4L2FrameConversion, YUVLayoutsGiveTheirColours)
{
    // White and black change places between the two rows, so a converter that repeats or mixes up
    // luma rows fails. The left two columns are red in both rows and share one chroma sample.
    const Bytes luma = { kRedY, kRedY, kWhiteY, kBlackY, kRedY, kRedY, kBlackY, kWhiteY };
    // The first argument is taken by value, so luma stays as it is and can be reused for the next
    // layout.
    auto join = [](Bytes a, const Bytes& b) { a.insert(a.end(), b.begin(), b.end()); return a; };
    const std::vector<YUVCase> cases = {
        { "YUYV", V4L2_PIX_FMT_YUYV, 2, 2, 4, { kWhiteY, kNeutral, kBlackY, kNeutral, kRedY, kRedU, kRedY, kRedV },
          { kWhite, kBlack, kRed, kRed } },
        { "YVYU", V4L2_PIX_FMT_YVYU, 2, 2, 4, { kWhiteY, kNeutral, kBlackY, kNeutral, kRedY, kRedV, kRedY, kRedU },
          { kWhite, kBlack, kRed, kRed } },
        { "UYVY", V4L2_PIX_FMT_UYVY, 2, 2, 4, { kNeutral, kWhiteY, kNeutral, kBlackY, kRedU, kRedY, kRedV, kRedY },
          { kWhite, kBlack, kRed, kRed } },
        { "NV12", V4L2_PIX_FMT_NV12, 4, 2, 4, join(luma, { kRedU, kRedV, kNeutral, kNeutral }),
          { kRed, kRed, kWhite, kBlack, kRed, kRed, kBlack, kWhite } },
        { "NV21", V4L2_PIX_FMT_NV21, 4, 2, 4, join(luma, { kRedV, kRedU, kNeutral, kNeutral }),
          { kRed, kRed, kWhite, kBlack, kRed, kRed, kBlack, kWhite } },
        { "YU12", V4L2_PIX_FMT_YUV420, 4, 2, 4, join(luma, { kRedU, kNeutral, kRedV, kNeutral }),
          { kRed, kRed, kWhite, kBlack, kRed, kRed, kBlack, kWhite } },
        { "YV12", V4L2_PIX_FMT_YVU420, 4, 2, 4, join(luma, { kRedV, kNeutral, kRedU, kNeutral }),
          { kRed, kRed, kWhite, kBlack, kRed, kRed, kBlack, kWhite } },
        // Lines padded to 6 bytes: the second row starts after the padding.
        { "YUYV padded", V4L2_PIX_FMT_YUYV, 2, 2, 6, { kWhiteY, kNeutral, kBlackY, kNeutral, 0, 0, kRedY, kRedU, kRedY, kRedV, 0, 0 },
          { kWhite, kBlack, kRed, kRed } },
    };
    for (const YUVCase& c : cases)
    {
        const V4L2FrameLayout layout = { c.format, c.width, c.height, c.bytesPerLine };
        // The size must count line padding and chroma: the padded YUYV case is 2 lines of 6 bytes
        // = 12, and NV12 at 4x2 is 8 luma bytes plus 4 chroma bytes = 12.
        EXPECT_EQ(c.frame.size(), GetFrameByteCount(layout)) << c.name;
        // Eight spare bytes per row make the destination stride differ from width * 4, so a
        // converter that packs its rows puts the second row in the wrong place.
        const int rowBytes = c.width * 4 + 8;
        Bytes rgba(static_cast<size_t>(rowBytes) * c.height, 0);
        ASSERT_TRUE(ConvertFrameToRGBA(layout, c.frame.data(), c.frame.size(), rgba.data(), rowBytes)) << c.name;
        ExpectPixels(rgba, c.width, rowBytes, c.expected, c.name);
    }
}

// The RGB and grey layouts by the byte each channel sits in.
TEST(V4L2FrameConversion, RGBLayoutsPlaceEachChannel)
{
    struct Case
    {
        const char* name;
        uint32_t    format;
        int         bytesPerPixel;
        // Byte offsets of the channels within a source pixel. For the one-byte grey format only r
        // is used.
        int         r, g, b;
    };
    const Case cases[] = {
        { "RGB24", V4L2_PIX_FMT_RGB24, 3, 0, 1, 2 },   { "BGR24", V4L2_PIX_FMT_BGR24, 3, 2, 1, 0 },
        { "RGBA32", V4L2_PIX_FMT_RGBA32, 4, 0, 1, 2 }, { "RGBX32", V4L2_PIX_FMT_RGBX32, 4, 0, 1, 2 },
        { "ABGR32", V4L2_PIX_FMT_ABGR32, 4, 2, 1, 0 }, { "XBGR32", V4L2_PIX_FMT_XBGR32, 4, 2, 1, 0 },
        { "GREY", V4L2_PIX_FMT_GREY, 1, 0, 0, 0 },
    };
    // Three pixels make an RGB24 line of 9 bytes, so a converter that rounds lines up to a
    // multiple of four would read the second row from the wrong place.
    const int width = 3, height = 2;
    for (const Case& c : cases)
    {
        Bytes frame(static_cast<size_t>(width) * height * c.bytesPerPixel, 0);
        for (int i = 0; i < width * height; ++i)
        {
            // Gives every pixel its own values: pixel 0 holds 10, 11, 12 and pixel 5 holds 60, 61,
            // 62. A swapped channel or a misplaced pixel therefore shows in the failure message.
            const int base = 10 * (i + 1);
            uint8_t* pixel = &frame[static_cast<size_t>(i) * c.bytesPerPixel];
            pixel[c.r] = static_cast<uint8_t>(base);
            if (c.bytesPerPixel > 1)
            {
                pixel[c.g] = static_cast<uint8_t>(base + 1);
                pixel[c.b] = static_cast<uint8_t>(base + 2);
            }
            if (c.bytesPerPixel == 4)
                pixel[3] = 7;   // the alpha or unused byte is not copied
        }
        const V4L2FrameLayout layout = { c.format, width, height, width * c.bytesPerPixel };
        Bytes rgba(static_cast<size_t>(width) * height * 4, 0);
        ASSERT_TRUE(ConvertFrameToRGBA(layout, frame.data(), frame.size(), rgba.data(), width * 4)) << c.name;
        for (int i = 0; i < width * height; ++i)
        {
            const int base = 10 * (i + 1);
            // Grey has one source value for all three channels, so the expected step between
            // channels is 0 there and 1 elsewhere.
            const int step = c.bytesPerPixel > 1 ? 1 : 0;
            EXPECT_EQ(base, rgba[i * 4 + 0]) << c.name << " pixel " << i;
            EXPECT_EQ(base + step, rgba[i * 4 + 1]) << c.name << " pixel " << i;
            EXPECT_EQ(base + 2 * step, rgba[i * 4 + 2]) << c.name << " pixel " << i;
            EXPECT_EQ(255, rgba[i * 4 + 3]) << c.name << " pixel " << i;
        }
    }
}

// A frame shorter than its layout, rows too short for the width, a line too short for the
// width, bytes that are not a JPEG and a format without a conversion are refused, and nothing is
// written.
TEST(V4L2FrameConversion, RefusesFramesThatDoNotFit)
{
    struct Case
    {
        const char*     name;
        V4L2FrameLayout layout;
        size_t          frameBytes;
        int             rowBytes;
    };
    // The size cases miss by a single byte. YUYV at 4x4 needs 4 * 8 = 32 bytes and gets 31; NV12
    // needs 16 + 8 = 24 and gets 23; a row needs 16 bytes and gets 15; an RGB24 line needs 12 and
    // gets 11. The other cases have plenty of bytes, so the format or the zero width must be what
    // is refused.
    const Case cases[] = {
        { "short frame", { V4L2_PIX_FMT_YUYV, 4, 4, 8 }, 31, 16 },
        { "short 4:2:0 chroma", { V4L2_PIX_FMT_NV12, 4, 4, 4 }, 16 + 7, 16 },
        { "short rows", { V4L2_PIX_FMT_YUYV, 4, 4, 8 }, 32, 15 },
        { "short line", { V4L2_PIX_FMT_RGB24, 4, 4, 11 }, 64, 16 },
        { "not a JPEG", { V4L2_PIX_FMT_MJPEG, 4, 4, 0 }, 4096, 16 },
        { "no conversion", { V4L2_PIX_FMT_H264, 4, 4, 8 }, 4096, 16 },
        { "no size", { V4L2_PIX_FMT_YUYV, 0, 4, 8 }, 4096, 16 },
    };
    for (const Case& c : cases)
    {
        // A run of the value 200 lacks the FF D8 marker that opens a JPEG, so the Motion-JPEG case
        // fails at the start of decoding.
        const Bytes frame(c.frameBytes, 200);
        // A 4x4 picture takes 64 bytes at 16 per row. The buffer is four times that, so a write
        // past the picture is also caught by the comparison below.
        Bytes rgba(64 * 4, 0x5a);
        EXPECT_FALSE(ConvertFrameToRGBA(c.layout, frame.data(), frame.size(), rgba.data(), c.rowBytes)) << c.name;
        EXPECT_EQ(Bytes(64 * 4, 0x5a), rgba) << c.name;
    }
    EXPECT_FALSE(IsConvertiblePixelFormat(V4L2_PIX_FMT_H264));
    EXPECT_EQ(0u, GetFrameByteCount({ V4L2_PIX_FMT_RGB24, 4, 4, 11 }));
}
