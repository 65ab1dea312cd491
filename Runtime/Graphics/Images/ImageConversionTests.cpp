/*
 * Checks image loading and encoding by building small PNG and JPEG files in memory, running them
 * through the conversion functions and reading single pixels back. Expected pixels are written as
 * bytes in memory order, so an opaque ARGB32 pixel starts with 255, and texture row 0 is the
 * file's bottom row. Failed loads are checked by their false result and by the question mark left
 * in the texture, mostly with the logged message as well. Later tests go the other way, encoding
 * an Image and decoding the result, and the last one follows a new texture through its upload to a
 * recording device.
 */
#include "Runtime/Graphics/Images/ImageConversion.h"

#include "Runtime/Graphics/Images/ImageEncoding.h"
#include "Runtime/Graphics/TestFixtures/ImageCorpus.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace ImageCorpus;

namespace
{
// Compared as a whole string, so a change to the logged wording has to be made here too.
const char* const kUndecodable = "The image data could not be decoded: it is not a complete PNG or JPEG file";

// Helpers shared by the tests below. They read the texture's own pixel memory, which is why Load
// passes false for markNonReadable.
class ImageConversion : public TextureLogTest
{
protected:
    // The texture's pixel (x, y) of level 0 as bytes in memory order.
    static std::vector<uint8_t> Pixel(Texture2D& texture, int x, int y)
    {
        ImageReference image;
        EXPECT_TRUE(texture.GetWriteImageReference(&image, 0, 0));
        const int bytes = GetBytesFromTextureFormat(image.GetFormat());
        // Steps by the row size the image reports, not width times pixel size, so the lookup holds
        // if rows are padded. The pixel size follows the format: 3 bytes for RGB24, 4 for ARGB32.
        const uint8_t* p = image.GetImageData() + size_t(y) * image.GetRowBytes() + size_t(x) * bytes;
        return std::vector<uint8_t>(p, p + bytes);
    }
    bool Load(Texture2D& texture, const std::vector<uint8_t>& bytes, int compressMode = kImageKeepUncompressed)
    {
        return LoadImageIntoTexture(texture, bytes.data(), bytes.size(), compressMode, false);
    }
    // Expects the 8x8 question mark: red at the top of the mark's stem, white beside it.
    void ExpectQuestionMark(Texture2D& texture)
    {
        // The format comes first because Pixel returns as many bytes as the format has. A failed
        // ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(kTexFormatRGB24, texture.GetTextureFormat());
        ASSERT_EQ(8, texture.GetDataWidth());
        // Two rows are sampled, each with one red and one white pixel, so a plain fill or a
        // shifted mark does not pass.
        EXPECT_EQ((std::vector<uint8_t>{ 255, 0, 0 }), Pixel(texture, 3, 0));
        EXPECT_EQ((std::vector<uint8_t>{ 255, 255, 255 }), Pixel(texture, 0, 0));
        EXPECT_EQ((std::vector<uint8_t>{ 255, 0, 0 }), Pixel(texture, 2, 7));
        EXPECT_EQ((std::vector<uint8_t>{ 255, 255, 255 }), Pixel(texture, 1, 7));
    }

};

// Sets the size alone and leaves the other options at their defaults; callers pass rows of three
// bytes per pixel.
PngOptions Rgb(int width, int height)
{
    PngOptions options;
    options.width = width;
    options.height = height;
    return options;
}
}

TEST_F(ImageConversion, PalettePngBecomesARGB32WithTheTopRowLast)
{
    PngOptions options;
    options.colorType = PNG_COLOR_TYPE_PALETTE;
    options.bitDepth = 2;
    options.palette = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 10, 20, 30 } };
    // top row: indices 0 1 2 3, bottom row: 3 2 1 0 (two bits each)
    Texture2DPtr texture = NewTexture2D();
    // 0x1B is 00 01 10 11 in binary, the indices 0 1 2 3 from the high bits down, and 0xE4 is 11
    // 10 01 00, the same indices reversed.
    ASSERT_TRUE(Load(*texture, MakePng(options, { { 0x1B }, { 0xE4 } })));
    ASSERT_EQ(kTexFormatARGB32, texture->GetTextureFormat());
    // The file's top row is y = 1 here: its first index 0 is red, giving A, R, G, B = 255, 255, 0,
    // 0. At y = 0 the bottom row starts with index 3, the colour 10, 20, 30.
    EXPECT_EQ((std::vector<uint8_t>{ 255, 255, 0, 0 }), Pixel(*texture, 0, 1));
    EXPECT_EQ((std::vector<uint8_t>{ 255, 10, 20, 30 }), Pixel(*texture, 3, 1));
    EXPECT_EQ((std::vector<uint8_t>{ 255, 10, 20, 30 }), Pixel(*texture, 0, 0));
    EXPECT_EQ((std::vector<uint8_t>{ 255, 0, 255, 0 }), Pixel(*texture, 2, 0));
}

TEST_F(ImageConversion, GreyOfEveryDepthExpandsToOpaqueColour)
{
    struct Case
    {
        int bitDepth;
        std::vector<uint8_t> row;   // the first sample is the one read back
        uint8_t expected;
    };
    // Low depths are scaled to the full range: the 2-bit sample 01 becomes 1 * 85 = 85 and the
    // 4-bit sample 5 becomes 5 * 17 = 0x55. A 16-bit sample keeps its high byte, so 0xABCD reads
    // as 0xAB.
    const Case cases[] = {
        { 1, { 0x80 }, 255 },
        { 2, { 0x40 }, 85 },
        { 4, { 0x50 }, 0x55 },
        { 8, { 0x7B }, 0x7B },
        { 16, { 0xAB, 0xCD }, 0xAB },
    };
    for (const Case& c : cases)
    {
        PngOptions options;
        options.width = 1;
        options.height = 1;
        options.colorType = PNG_COLOR_TYPE_GRAY;
        options.bitDepth = c.bitDepth;
        Texture2DPtr texture = NewTexture2D();
        ASSERT_TRUE(Load(*texture, MakePng(options, { c.row }))) << c.bitDepth;
        EXPECT_EQ((std::vector<uint8_t>{ 255, c.expected, c.expected, c.expected }), Pixel(*texture, 0, 0)) << c.bitDepth << " bits";
    }
}

TEST_F(ImageConversion, TransparencyChunksGiveAlpha)
{
    // A colour key makes just the pixels equal to it transparent. The first pixel matches 1, 2, 3
    // and gets alpha 0 with its colour kept; the second does not match and stays at 255.
    PngOptions keyed = Rgb(2, 1);
    keyed.colorKey = true;
    keyed.key.red = 1;
    keyed.key.green = 2;
    keyed.key.blue = 3;
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(Load(*texture, MakePng(keyed, { { 1, 2, 3, 9, 9, 9 } })));
    EXPECT_EQ((std::vector<uint8_t>{ 0, 1, 2, 3 }), Pixel(*texture, 0, 0));
    EXPECT_EQ((std::vector<uint8_t>{ 255, 9, 9, 9 }), Pixel(*texture, 1, 0));

    PngOptions palette;
    palette.width = 2;
    palette.height = 1;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = { { 100, 0, 0 }, { 0, 100, 0 } };
    // The alpha list is shorter than the palette: entry 0 gets 64, and entry 1, which has no alpha
    // of its own, must come out opaque.
    palette.paletteAlpha = { 64 };
    // Loads into the texture that already holds the keyed image, so this also covers replacing
    // earlier contents.
    ASSERT_TRUE(Load(*texture, MakePng(palette, { { 0, 1 } })));
    EXPECT_EQ((std::vector<uint8_t>{ 64, 100, 0, 0 }), Pixel(*texture, 0, 0));
    EXPECT_EQ((std::vector<uint8_t>{ 255, 0, 100, 0 }), Pixel(*texture, 1, 0));
}

TEST_F(ImageConversion, InterlacedPngDecodesLikeThePlainOne)
{
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < 9; ++y)
    {
        rows.emplace_back();
        // Each pixel encodes its own position, so a misplaced pixel shows up. The largest values,
        // 10 * 20 and 8 * 25, are both 200 and fit a byte.
        for (int x = 0; x < 11; ++x)
            rows.back().insert(rows.back().end(), { uint8_t(x * 20), uint8_t(y * 25), uint8_t(x ^ y) });
    }
    // 11 x 9 is not a multiple of the 8 x 8 interlace pattern, so the passes also have to handle
    // partial blocks at the right and top edges of the texture.
    PngOptions plain = Rgb(11, 9), interlaced = Rgb(11, 9);
    interlaced.interlaced = true;
    Texture2DPtr a = NewTexture2D(), b = NewTexture2D();
    ASSERT_TRUE(Load(*a, MakePng(plain, rows)));
    ASSERT_TRUE(Load(*b, MakePng(interlaced, rows)));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x)
        {
            ASSERT_EQ(Pixel(*a, x, y), Pixel(*b, x, y)) << x << ", " << y;
            // Also compares with the source formula, since two equally wrong decodes would pass
            // the line above. Texture row y is file row 8 - y.
            ASSERT_EQ((std::vector<uint8_t>{ 255, uint8_t(x * 20), uint8_t((8 - y) * 25), uint8_t(x ^ (8 - y)) }), Pixel(*b, x, y));
        }
}

TEST_F(ImageConversion, FileGammaIsCorrectedForAScreenGammaOfTwo)
{
    PngOptions options = Rgb(1, 1);
    // Comes to about 119.5 for a sample of 128, so an uncorrected 128 falls well outside the
    // tolerance of 1.
    options.gamma = 1.0 / 2.2;
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(Load(*texture, MakePng(options, { { 128, 128, 128 } })));
    // 255 * (128 / 255) ^ (1 / (2.0 / 2.2))
    const double expected = 255.0 * std::pow(128.0 / 255.0, 1.1);
    EXPECT_NEAR(expected, Pixel(*texture, 0, 0)[1], 1.0);
}

TEST_F(ImageConversion, DamagedAndForeignDataLeaveTheQuestionMarkAndFail)
{
    std::vector<uint8_t> good = MakePng(Rgb(4, 4), std::vector<std::vector<uint8_t>>(4, std::vector<uint8_t>(12, 50)));
    std::vector<uint8_t> badCrc = good;
    // Flips one bit inside the compressed data without updating the chunk's checksum.
    badCrc[FirstIdatData(badCrc) + 2] ^= 0x40;
    const std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    // The first byte alone picks the decoder, so this and notJpeg reach the PNG and JPEG readers
    // and must be refused there, while the text matches neither.
    const std::vector<uint8_t> notPng = { 0x89, 'N', 'O', 'T', 0, 0, 0, 0, 0, 0, 0, 0 };
    const std::vector<uint8_t> text = { 'h', 'e', 'l', 'l', 'o' };
    const std::vector<uint8_t> notJpeg = { 0xFF, 0x00, 0x12 };
    for (const std::vector<uint8_t>* data : std::vector<const std::vector<uint8_t>*>{ &badCrc, &truncated, &notPng, &text, &notJpeg })
    {
        // Cleared for each case because Messages() is compared with a list of exactly one entry.
        s_Callbacks.clear();
        Texture2DPtr texture = NewTexture2D();
        EXPECT_FALSE(Load(*texture, *data));
        EXPECT_EQ(std::vector<std::string>{ kUndecodable }, Messages());
        ExpectQuestionMark(*texture);
    }
    Texture2DPtr texture = NewTexture2D();
    // Null data of size zero has no first byte to look at and must end like damaged data.
    EXPECT_FALSE(LoadImageIntoTexture(*texture, nullptr, 0, 0, false));
    ExpectQuestionMark(*texture);
}

TEST_F(ImageConversion, JpegsDecodeToRGB24AndTruncatedOnesAreUndecodable)
{
    // The fourth value fills the parameter's four-entry array; the three colour values are what
    // the checks below read.
    const uint8_t orange[4] = { 240, 120, 20, 0 };
    for (bool progressive : { false, true })
    {
        JpegOptions options;
        options.progressive = progressive;
        Texture2DPtr texture = NewTexture2D();
        ASSERT_TRUE(Load(*texture, MakeJpeg(options, orange))) << progressive;
        ASSERT_EQ(kTexFormatRGB24, texture->GetTextureFormat());
        EXPECT_EQ(16, texture->GetDataWidth());
        const std::vector<uint8_t> p = Pixel(*texture, 7, 9);
        // JPEG is lossy, so colours are compared with a tolerance of 4.
        EXPECT_NEAR(240, p[0], 4);
        EXPECT_NEAR(120, p[1], 4);
        EXPECT_NEAR(20, p[2], 4);
    }
    JpegOptions tall;
    tall.width = 256;
    tall.height = 256;
    const std::vector<uint8_t> whole = MakeJpeg(tall, orange);
    // Makes sure that more than 1100 bytes are left once the last 400 are cut off below.
    ASSERT_GT(whole.size(), 1500u);
    Texture2DPtr texture = NewTexture2D();
    EXPECT_TRUE(Load(*texture, whole));
    EXPECT_EQ(256, texture->GetDataHeight());
    // Data that ends before the image does is not decoded up to where it stops.
    const std::vector<uint8_t> cut(whole.begin(), whole.end() - 400);
    // Loads over the whole image decoded just before: the failure must replace those pixels with
    // the question mark, not leave the old picture.
    EXPECT_FALSE(Load(*texture, cut));
    EXPECT_EQ(kUndecodable, Messages().back());
    ExpectQuestionMark(*texture);
}

TEST_F(ImageConversion, JpegClaimingMoreBlocksThanItsBytesCanHoldIsRefusedAtItsHeader)
{
    const uint8_t orange[4] = { 240, 120, 20, 0 };
    for (bool progressive : { false, true })
    {
        JpegOptions options;
        options.progressive = progressive;
        std::vector<uint8_t> jpeg = MakeJpeg(options, orange);
        // The frame header's height and width become 8200 x 9228: some 1.2 million blocks of
        // luma alone, beyond the eight per byte that a Huffman-coded file of this size can hold.
        size_t frame = 0;
        // Looks for the frame header marker, FF C0 for baseline or FF C2 for progressive, since
        // the options above give one or the other.
        while (frame + 1 < jpeg.size() && !(jpeg[frame] == 0xFF && (jpeg[frame + 1] == 0xC0 || jpeg[frame + 1] == 0xC2)))
            ++frame;
        // Fails if no marker was found, and keeps the four writes below inside the file.
        ASSERT_LT(frame + 9, jpeg.size());
        // After the two marker bytes come a two-byte length and one byte of precision, so the
        // height is at offsets 5 and 6 and the width at 7 and 8, high byte first. 8200 is stored
        // as 32, 8 and 9228 as 36, 12.
        jpeg[frame + 5] = 8200 >> 8;
        jpeg[frame + 6] = 8200 & 0xFF;
        jpeg[frame + 7] = 9228 >> 8;
        jpeg[frame + 8] = 9228 & 0xFF;
        Texture2DPtr texture = NewTexture2D();
        // Luma alone is 1154 * 1025 = 1182850 blocks, which at eight per byte needs a file of at
        // least 147857 bytes.
        EXPECT_FALSE(Load(*texture, jpeg)) << progressive;
        EXPECT_EQ(kUndecodable, Messages().back());
        ExpectQuestionMark(*texture);
    }
}

TEST_F(ImageConversion, CmykJpegCannotBeShownAndSaysSo)
{
    const uint8_t inks[4] = { 0, 128, 255, 0 };
    JpegOptions options;
    options.cmyk = true;
    Texture2DPtr texture = NewTexture2D();
    // The file itself is well formed. libjpeg has no conversion from CMYK to RGB and raises an
    // error when decompression starts.
    EXPECT_FALSE(Load(*texture, MakeJpeg(options, inks)));
    EXPECT_EQ(kUndecodable, Messages().back());
    ExpectQuestionMark(*texture);
}

TEST_F(ImageConversion, CompressionNeedsDXTOnTheDeviceAndThenCompressesEveryLevel)
{
    std::vector<std::vector<uint8_t>> rows(256, std::vector<uint8_t>(256 * 3));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            rows[y][x * 3] = 200;
            // The upper half of the file has green 40 and the lower half 220, so both the row
            // order and the averaging of the mips can be read from green.
            rows[y][x * 3 + 1] = uint8_t(y < 128 ? 40 : 220);
            rows[y][x * 3 + 2] = 10;
        }
    const std::vector<uint8_t> png = MakePng(Rgb(256, 256), rows);

    // The device capability decides first: without it the compress mode is ignored and the texture
    // stays ARGB32.
    GetGraphicsCaps().hasS3TCCompression = false;
    Texture2DPtr plain = NewTexture2D();
    ASSERT_TRUE(Load(*plain, png, kImageCompressDXT5));
    EXPECT_EQ(kTexFormatARGB32, plain->GetTextureFormat());

    GetGraphicsCaps().hasS3TCCompression = true;
    Texture2DPtr compressed = NewTexture2D();
    // Starts with a small mipmapped texture so that the loaded one has mips: 256 down to 1 makes 9
    // levels.
    ASSERT_TRUE(compressed->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapFlag));
    ASSERT_TRUE(Load(*compressed, png, kImageCompressDXT5HighQuality));
    ASSERT_EQ(kTexFormatDXT5, compressed->GetTextureFormat());
    ASSERT_EQ(9, compressed->CountMipmaps());
    // Sized for level 0 and reused for the smaller levels, which fill just the front of it.
    std::vector<ColorRGBA32> level(256 * 256);
    for (int mip : { 0, 4, 8 })
    {
        ASSERT_TRUE(compressed->GetPixels32(mip, level.data())) << mip;
        const int side = 256 >> mip;
        // Level 4 is 16 pixels wide, so its top right pixel is index 255. At level 8 the side is 1
        // and both names mean the same pixel.
        const ColorRGBA32 bottom = level[0], top = level[size_t(side) * side - 1];
        EXPECT_NEAR(200, bottom.r, 8) << mip;
        EXPECT_EQ(255, bottom.a) << mip;
        if (mip < 8)
        {
            EXPECT_NEAR(220, bottom.g, 8) << mip;  // the file's bottom half is the texture's bottom rows
            EXPECT_NEAR(40, top.g, 8) << mip;
        }
        else
            EXPECT_NEAR(130, bottom.g, 10);       // the last level averages both halves
    }
}

TEST_F(ImageConversion, EncodedPngsKeepAlphaOnlyWhenTheFormatHasItAndStartAtTheTopRow)
{
    struct Case
    {
        TextureFormat format;
        int colorType;
    };
    for (const Case& c : { Case{ kTexFormatRGB565, PNG_COLOR_TYPE_RGB }, Case{ kTexFormatBGRA32, PNG_COLOR_TYPE_RGB_ALPHA },
                           Case{ kTexFormatRGB24, PNG_COLOR_TYPE_RGB } })
    {
        Image image(2, 2, c.format);
        image.SetPixel(0, 0, ColorRGBA32(255, 0, 0, 255));
        image.SetPixel(1, 0, ColorRGBA32(255, 0, 0, 255));
        // Row 1 is the top of the image and is half transparent, so one pixel shows both the row
        // order and whether alpha was kept.
        image.SetPixel(0, 1, ColorRGBA32(0, 0, 255, 128));
        image.SetPixel(1, 1, ColorRGBA32(0, 0, 255, 128));
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(EncodeImageToPNG(image, bytes));
        png_image read = {};
        read.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&read, bytes.data(), bytes.size()));
        // After the begin call, format describes the file itself, so this checks what was stored.
        // It has to come before the next line, which overwrites the field with the layout wanted
        // for output.
        EXPECT_EQ(c.colorType == PNG_COLOR_TYPE_RGB_ALPHA, (read.format & PNG_FORMAT_FLAG_ALPHA) != 0) << c.format;
        read.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> rgba(16);
        ASSERT_TRUE(png_image_finish_read(&read, nullptr, rgba.data(), 0, nullptr));
        EXPECT_EQ(0, rgba[0]) << c.format;        // the file's first row is the image's last: blue
        EXPECT_EQ(255, rgba[2]) << c.format;
        // A file without alpha reads back as 255, though the pixels were set with 128.
        EXPECT_EQ(c.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 128 : 255, rgba[3]) << c.format;
        // Two pixels of four bytes make a row, so byte 8 is the red value of the second row.
        EXPECT_EQ(255, rgba[8]) << c.format;      // then red
    }
}

TEST_F(ImageConversion, EncodedJpegDecodesBackAndAnImageTooWideForTheLibraryFails)
{
    Image image(16, 8, kTexFormatRGBA32);
    image.ClearImage(ColorRGBA32(30, 200, 90, 255), 3);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(EncodeImageToJPG(image, bytes, 90));
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(LoadImageIntoTexture(*texture, bytes.data(), bytes.size(), 0, false));
    EXPECT_EQ(16, texture->GetDataWidth());
    EXPECT_EQ(8, texture->GetDataHeight());
    EXPECT_NEAR(200, Pixel(*texture, 5, 5)[1], 4);

    // wider than the library's 65500: its error ends the encoding, not the player
    Image wide(70000, 1, kTexFormatRGB24);
    // bytes still holds the JPEG encoded above, so the check for empty also covers clearing old
    // output on failure.
    EXPECT_FALSE(EncodeImageToJPG(wide, bytes, 75));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(ImageConversion, ANewTextureFromImageDataIsUploadedOnTheCallingThread)
{
    // Keeps a copy of what is uploaded, which is the one place to read the pixels from once the
    // texture has dropped its own.
    UploadKeepingDevice device("glcore45");
    const std::vector<uint8_t> png = MakePng(Rgb(4, 2), std::vector<std::vector<uint8_t>>(2, std::vector<uint8_t>(12, 77)));
    Texture2D* texture = CreateTextureFromImageData(png.data(), png.size(), true);
    ASSERT_NE(nullptr, texture);
    EXPECT_NE(0, texture->GetInstanceID());
    EXPECT_TRUE(texture->GetIsUploaded());
    EXPECT_EQ(nullptr, texture->GetSharedData());   // made unreadable: no pixels stay
    // Exactly one upload is expected; a second one would fail here.
    ASSERT_EQ(1u, device.CallsFor("UploadTexture2D", texture->GetTextureID()).size());
    EXPECT_EQ((std::vector<uint8_t>{ 255, 77, 77, 77 }), std::vector<uint8_t>(device.uploaded[texture->GetTextureID()].begin(),
                                                                               device.uploaded[texture->GetTextureID()].begin() + 4));
    // The caller owns the returned texture and has to destroy it.
    DestroySingleObject(texture);

    const uint8_t junk[] = { 1, 2, 3 };
    // The first byte, 1, belongs to neither format, so no texture comes back and there is nothing
    // to destroy.
    EXPECT_EQ(nullptr, CreateTextureFromImageData(junk, sizeof(junk), false));
}
