#include "External/VideoInput/V4L2FrameConversion.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace
{
typedef std::vector<uint8_t> Bytes;

const int kWidth = 32;
const int kHeight = 16;

// A JPEG of the test picture: the left half red, the right half blue.
Bytes EncodeTestPicture()
{
    jpeg_compress_struct info = {};
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* output = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &output, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    Bytes row(kWidth * 3);
    for (int x = 0; x < kWidth; ++x)
    {
        row[x * 3 + 0] = x < kWidth / 2 ? 255 : 0;
        row[x * 3 + 1] = 0;
        row[x * 3 + 2] = x < kWidth / 2 ? 0 : 255;
    }
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    Bytes jpeg(output, output + size);
    jpeg_destroy_compress(&info);
    std::free(output);
    return jpeg;
}

// The frame as cameras send Motion-JPEG: the standard Huffman tables (DHT segments) left out.
Bytes WithoutHuffmanTables(const Bytes& jpeg)
{
    Bytes stripped(jpeg.begin(), jpeg.begin() + 2);
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA)
    {
        const size_t length = 2 + (static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
        if (jpeg[at + 1] != 0xC4)
            stripped.insert(stripped.end(), jpeg.begin() + at, jpeg.begin() + at + length);
        at += length;
    }
    stripped.insert(stripped.end(), jpeg.begin() + at, jpeg.end());
    return stripped;
}

class JpegFrames : public LogCapture
{
protected:
    static bool Decode(const Bytes& frame, int width, int height, Bytes& rgba)
    {
        rgba.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
        const V4L2FrameLayout layout = { V4L2_PIX_FMT_MJPEG, width, height, 0 };
        return ConvertFrameToRGBA(layout, frame.data(), frame.size(), rgba.data(), kWidth * 4);
    }
    static int ErrorCount() { return static_cast<int>(Errors().size()); }
};
} // namespace

// A whole frame decodes to its picture, with or without its Huffman tables.
TEST_F(JpegFrames, DecodeToThePicture)
{
    const Bytes jpeg = EncodeTestPicture();
    const Bytes stripped = WithoutHuffmanTables(jpeg);
    ASSERT_LT(stripped.size(), jpeg.size()) << "the encoder wrote Huffman tables to leave out";
    for (const Bytes* frame : { &jpeg, &stripped })
    {
        Bytes rgba;
        ASSERT_TRUE(Decode(*frame, kWidth, kHeight, rgba));
        for (int y = 0; y < kHeight; y += 5)
            for (int x : { 2, kWidth / 2 - 3, kWidth / 2 + 3, kWidth - 2 })
            {
                const uint8_t* pixel = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
                const bool red = x < kWidth / 2;
                EXPECT_NEAR(red ? 255 : 0, pixel[0], 24) << x << "," << y;
                EXPECT_NEAR(0, pixel[1], 24) << x << "," << y;
                EXPECT_NEAR(red ? 0 : 255, pixel[2], 24) << x << "," << y;
                EXPECT_EQ(255, pixel[3]);
            }
    }
    EXPECT_EQ(0, ErrorCount());
}

// A frame cut short, one of another size, and bytes that are not a JPEG at all are refused with
// an error and never crash.
TEST_F(JpegFrames, DamagedOrMismatchedFramesAreRefused)
{
    const Bytes jpeg = EncodeTestPicture();
    Bytes rgba;
    EXPECT_FALSE(Decode(Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), kWidth, kHeight, rgba));
    EXPECT_FALSE(Decode(jpeg, kWidth / 2, kHeight, rgba));
    EXPECT_FALSE(Decode(Bytes(4096, 0x5a), kWidth, kHeight, rgba));
    EXPECT_FALSE(Decode(Bytes(), kWidth, kHeight, rgba));
    EXPECT_EQ(3, ErrorCount());
}
