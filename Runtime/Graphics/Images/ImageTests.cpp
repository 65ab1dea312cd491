/*
 * These tests pin down image size arithmetic, pixel views, owning images, high-quality resizing
 * and block copying with small inputs whose results can be worked out by hand. Many run a table of
 * cases through one loop and print the case on failure. Buffers are often filled with a marker
 * value beforehand, so that bytes left alone can be told from bytes written. The tests share no
 * state and can run in any order.
 */
#include "Runtime/Graphics/Images/Image.h"

#include "Runtime/Graphics/Images/ImageBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

TEST(ImageSize, CalculateImageSizeFollowsEachFormatsRule)
{
    struct Case { int width, height, format; uint32_t size; };
    // Block formats round each side up to whole blocks: 5x3 DXT1 is 2 x 1 blocks of 8 bytes = 16.
    // PVRTC has at least 2 x 2 blocks, so even 1x1 takes 32 bytes. Crunched data, an unknown
    // format number and a negative side all give 0.
    const Case cases[] = {
        { 5, 3, kTexFormatDXT1, 16 }, { 5, 3, kTexFormatDXT5, 32 }, { 5, 3, kTexFormatDXT3, 32 },
        { 1, 1, kTexFormatPVRTC_RGB2, 32 }, { 1, 1, kTexFormatPVRTC_RGB4, 32 }, { 32, 16, kTexFormatPVRTC_RGBA2, 128 },
        { 1, 1, kTexFormatETC_RGB4, 8 }, { 1, 1, kTexFormatEAC8bppA, 16 }, { 8, 8, kTexFormatETC2_RGBA8, 64 },
        { 5, 5, kTexFormatATC_RGB4, 32 }, { 5, 5, kTexFormatATC_RGBA8, 64 }, { 5, 5, kTexFormatASTC_RGB_4x4, 64 },
        { 6, 6, kTexFormatASTC_RGBA_5x5, 64 }, { 12, 7, kTexFormatASTC_RGB_6x6, 64 }, { 9, 8, kTexFormatASTC_RGBA_8x8, 32 },
        { 10, 11, kTexFormatASTC_RGB_10x10, 32 }, { 13, 12, kTexFormatASTC_RGBA_12x12, 32 },
        { 3, 2, kTexFormatYUY2, 12 }, { 3, 2, kTexFormatRGB24, 18 }, { 3, 2, kTexFormatRGBAFloat, 96 },
        { 3, 2, kTexFormatDXT1Crunched, 0 }, { 3, 2, 22, 0 }, { -1, 2, kTexFormatRGBA32, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.size, CalculateImageSize(c.width, c.height, c.format)) << c.width << "x" << c.height << " format " << c.format;
    // For upload, 24-bit pixels count as 4 bytes, so 3x2 takes 24 bytes instead of the 18 it takes
    // in memory. Compressed sizes stay as they are.
    EXPECT_EQ(4u * 3 * 2, CalculateUploadImageSize(3, 2, kTexFormatRGB24));
    EXPECT_EQ(4u * 3 * 2, CalculateUploadImageSize(3, 2, kTexFormatBGR24));
    EXPECT_EQ(16u, CalculateUploadImageSize(5, 3, kTexFormatDXT1));
}

TEST(ImageSize, MipCountsAndChainSizes)
{
    // The count follows the largest of the three sides, halved with rounding down until it is 1:
    // 300 gives 9 levels like 256, 512 gives 10, and a depth of 32 gives 6. Without any extent
    // there are no levels.
    EXPECT_EQ(1, CalculateMipMapCount3D(1, 1, 1));
    EXPECT_EQ(9, CalculateMipMapCount3D(256, 1, 1));
    EXPECT_EQ(9, CalculateMipMapCount3D(300, 200, 1));
    EXPECT_EQ(10, CalculateMipMapCount3D(512, 1, 1));
    EXPECT_EQ(6, CalculateMipMapCount3D(1, 1, 32));
    EXPECT_EQ(0, CalculateMipMapCount3D(0, 0, 0));
    // The full chain is 4x4, 2x2 and 1x1 at 4 bytes a pixel: 64 + 16 + 4 = 84. An empty side or a
    // level count of 0 gives 0.
    EXPECT_EQ(84u, CalculateImageFullMipMapSize(4, 4, kTexFormatRGBA32));
    EXPECT_EQ(0u, CalculateImageMipMapSize(0, 4, kTexFormatRGBA32, 3));
    EXPECT_EQ(0u, CalculateImageMipMapSize(4, 4, kTexFormatRGBA32, 0));
    // 8x8, 4x4, 2x2, 1x1 DXT1 levels: 4 blocks, then one block each
    EXPECT_EQ(8u * 4 + 8 + 8 + 8, CalculateImageMipMapSize(8, 8, kTexFormatDXT1, 4));
}

TEST(ImageSize, WrapsRepeatAndClamp)
{
    struct Case { int value, size, mode, result; };
    // Repeat must give a result within the size for negative values too: -7 in 3 is 2, where the
    // plain C++ remainder would be -1. A size of 0 gives 0 in both modes, so it must not reach a
    // division.
    const Case cases[] = {
        { 5, 2, kTexWrapRepeat, 1 }, { -2, 2, kTexWrapRepeat, 0 }, { -1, 3, kTexWrapRepeat, 2 }, { -7, 3, kTexWrapRepeat, 2 },
        { 4, 0, kTexWrapRepeat, 0 }, { -1, 2, kTexWrapClamp, 0 }, { 1, 2, kTexWrapClamp, 1 }, { 9, 2, kTexWrapClamp, 1 },
        { 3, 0, kTexWrapClamp, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, TextureWrap(c.value, c.size, c.mode)) << c.value << " in " << c.size << " mode " << c.mode;
}

TEST(ImageReferenceTests, KeepsPixelsOnlyForImageFormatsOfPositiveSize)
{
    uint8_t pixels[256] = {};
    struct Case { int width, height, format; bool kept; };
    // Block-compressed formats, R16, unknown numbers and sides of zero or less must not keep the
    // pointer; the uncompressed formats listed as true must.
    const Case cases[] = {
        { 4, 4, kTexFormatDXT5, false }, { 4, 4, kTexFormatR16, false }, { 4, 4, 22, false }, { 0, 4, kTexFormatRGBA32, false },
        { 4, -1, kTexFormatRGBA32, false }, { 4, 4, 0, false }, { 4, 4, kTexFormatRGBA32, true }, { 4, 4, kTexFormatRGBFloat, true },
        { 4, 4, kTexFormatYUY2, true }, { 2, 2, kTexFormatRGBAFloat, true },
    };
    for (const Case& c : cases)
    {
        const ImageReference image(c.width, c.height, 16, TextureFormat(c.format), pixels);
        EXPECT_EQ(c.kept, image.GetImageData() == pixels) << c.format;
        // Size and row bytes are kept even when the pixels are refused, so callers have to test
        // the pixels and not the width.
        EXPECT_EQ(c.width, image.GetWidth());
        EXPECT_EQ(16, image.GetRowBytes());
    }
    uint8_t rgba[64];
    std::memset(rgba, 7, sizeof(rgba));
    ImageReference compressed(4, 4, 16, kTexFormatDXT5, pixels);
    ImageReference target(4, 4, 16, kTexFormatRGBA32, rgba);
    // A view without pixels makes the blit do nothing in either direction, so the marker 7 must
    // survive both calls.
    target.BlitImage(compressed);
    compressed.BlitImage(target);
    for (uint8_t b : rgba)
        EXPECT_EQ(7, b);
}

TEST(ImageReferenceTests, ClipMovesTheOriginInsideFirst)
{
    uint8_t pixels[10] = {};
    const ImageReference image(10, 1, 10, kTexFormatAlpha8, pixels);
    struct Case { int x, y, width, height, resultWidth, resultHeight, offset; };
    // A negative origin moves to 0 without shortening the size: x = -2 with width 5 still gives 5
    // pixels from offset 0, not 3. Only the far edge cuts: x = 8 leaves 2 of 5. An origin past the
    // end, as with x = 12, leaves width 0 and no pixels.
    const Case cases[] = {
        { -2, 0, 5, 1, 5, 1, 0 }, { 3, 0, 4, 1, 4, 1, 3 }, { 8, 0, 5, 1, 2, 1, 8 }, { 12, 0, 5, 1, 0, 1, 10 }, { 2, -1, 3, 3, 3, 1, 2 },
    };
    for (const Case& c : cases)
    {
        const ImageReference clip = image.ClipImage(c.x, c.y, c.width, c.height);
        EXPECT_EQ(c.resultWidth, clip.GetWidth()) << c.x;
        EXPECT_EQ(c.resultHeight, clip.GetHeight()) << c.x;
        // A clip is a view into the same memory, so it steps from row to row with the parent's row
        // bytes, not with its own width.
        EXPECT_EQ(10, clip.GetRowBytes());
        if (c.resultWidth > 0)
            EXPECT_EQ(pixels + c.offset, clip.GetImageData()) << c.x;
        else
            EXPECT_EQ(nullptr, clip.GetImageData());
    }
    // Clipping an image without pixels gives no pixels but still carries the format over.
    const ImageReference empty(0, 0, 0, kTexFormatRGB24, nullptr);
    const ImageReference emptyClip = empty.ClipImage(0, 0, 1, 1);
    EXPECT_EQ(nullptr, emptyClip.GetImageData());
    EXPECT_EQ(kTexFormatRGB24, emptyClip.GetFormat());
}

TEST(ImageReferenceTests, FlipReversesRowsAndKeepsTheMiddleRow)
{
    uint8_t pixels[6] = { 1, 2, 3, 4, 5, 6 };
    ImageReference image(2, 3, 2, kTexFormatAlpha8, pixels);
    image.FlipImageY();
    // Rows (1,2), (3,4), (5,6) become (5,6), (3,4), (1,2); with an odd height the middle row has
    // no partner and stays.
    const uint8_t expected[6] = { 5, 6, 3, 4, 1, 2 };
    EXPECT_EQ(0, std::memcmp(expected, pixels, 6));
}

TEST(ImageReferenceTests, BlitWithAModeOutsideTheRangeChangesNothing)
{
    uint8_t source[4] = { 1, 2, 3, 4 };
    uint8_t destination[4] = {};
    ImageReference target(2, 2, 2, kTexFormatAlpha8, destination);
    // These values lie just below and just above the accepted range of modes.
    for (int mode : { -1, 4 })
        target.BlitImage(ImageReference(2, 2, 2, kTexFormatAlpha8, source), ImageReference::BlitMode(mode));
    for (uint8_t b : destination)
        EXPECT_EQ(0, b);
    // The same images blit correctly with a proper mode, which shows that the mode alone stopped
    // the earlier calls.
    target.BlitImage(ImageReference(2, 2, 2, kTexFormatAlpha8, source), ImageReference::kBlitCopy);
    EXPECT_EQ(0, std::memcmp(source, destination, 4));
}

TEST(ImageReferenceTests, BlitAtClipsToTheDestination)
{
    uint8_t source[5] = { 10, 11, 12, 13, 14 };
    struct Case { int x; uint8_t expected[4]; };
    // Unlike ClipImage, a negative position skips source pixels: x = -3 drops 10, 11, 12 and
    // places 13, 14 at the start. At x = 2 only two pixels fit. At 4 and -5 the images just miss
    // each other and nothing is written.
    const Case cases[] = {
        { -3, { 13, 14, 0, 0 } }, { 2, { 0, 0, 10, 11 } }, { 0, { 10, 11, 12, 13 } }, { 4, { 0, 0, 0, 0 } }, { -5, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases)
    {
        uint8_t destination[4] = {};
        ImageReference target(4, 1, 4, kTexFormatAlpha8, destination);
        target.BlitImageAt(ImageReference(5, 1, 5, kTexFormatAlpha8, source), c.x, 0);
        EXPECT_EQ(0, std::memcmp(c.expected, destination, 4)) << c.x;
    }
}

TEST(ImageTests, ReformatKeepsTheBufferWhenTheNewPixelsFit)
{
    Image image(8, 8, kTexFormatRGBA32);
    uint8_t* const original = image.GetImageData();
    ASSERT_NE(nullptr, original);
    // 4x4 RGBA32 needs 64 bytes and the buffer holds 8 x 8 x 4 = 256, so the pointer stays while
    // the row bytes shrink to 4 x 4 = 16.
    image.ReformatImage(4, 4, kTexFormatRGBA32);
    EXPECT_EQ(original, image.GetImageData());
    EXPECT_EQ(16, image.GetRowBytes());
    image.ReformatImage(4, 4, kTexFormatRGBA32, true);
    EXPECT_EQ(original, image.GetImageData());
    // This needs 4096 bytes, more than the first buffer had. The pointer is checked only for not
    // being null, since an allocator may return the same address again.
    image.ReformatImage(32, 32, kTexFormatRGBA32);
    EXPECT_NE(nullptr, image.GetImageData());
    EXPECT_EQ(128, image.GetRowBytes());
    // An Image refuses compressed formats as ImageReference does, and ends up without pixels.
    image.ReformatImage(4, 4, kTexFormatDXT1);
    EXPECT_EQ(nullptr, image.GetImageData());
}

TEST(ImageTests, ConvertAndSetImageCarryTheContent)
{
    Image image(2, 1, kTexFormatRGBA32);
    const uint8_t rgba[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    std::memcpy(image.GetImageData(), rgba, 8);
    image.ConvertImage(2, 1, kTexFormatARGB32, ImageReference::kBlitCopy);
    // Alpha moves from the last byte of each pixel to the first: 1, 2, 3, 4 becomes 4, 1, 2, 3.
    const uint8_t argb[8] = { 4, 1, 2, 3, 8, 5, 6, 7 };
    ASSERT_EQ(kTexFormatARGB32, image.GetFormat());
    EXPECT_EQ(0, std::memcmp(argb, image.GetImageData(), 8));

    Image copy;
    copy.SetImage(image);
    EXPECT_EQ(2, copy.GetWidth());
    EXPECT_EQ(kTexFormatARGB32, copy.GetFormat());
    EXPECT_EQ(0, std::memcmp(argb, copy.GetImageData(), 8));
}

TEST(ImageHighQuality, ResamplesThroughAWorkFormat)
{
    // a constant image stays constant whatever the filter; a 565 source goes through RGB24
    struct Case { int sourceFormat, destinationFormat; };
    // The pairs reach each path of BlitImageHighQuality: no conversion, source converted first,
    // result converted last, and both. RGBA32 is the work format of the first three and of the
    // float pair, and ARGB32 that of the two 4444 formats.
    const Case cases[] = {
        { kTexFormatRGBA32, kTexFormatRGBA32 }, { kTexFormatRGB565, kTexFormatRGBA32 }, { kTexFormatRGBA32, kTexFormatRGB565 },
        { kTexFormatARGB4444, kTexFormatRGBA4444 }, { kTexFormatRGBAFloat, kTexFormatRGBA32 },
    };
    for (const Case& c : cases)
    {
        Image source(8, 8, TextureFormat(c.sourceFormat));
        if (c.sourceFormat != kTexFormatRGBAFloat)
            source.ClearImage(ColorRGBA32(255, 0, 0, 255), 3);
        else
        {
            // Float red is written directly as 1, 0, 0, 1 and must arrive as 255, 0, 0, 255. The
            // single index over 64 pixels relies on rows of 8 x 16 bytes without padding.
            float* p = reinterpret_cast<float*>(source.GetImageData());
            for (int i = 0; i < 64; ++i)
            {
                p[i * 4] = 1.0f;
                p[i * 4 + 1] = p[i * 4 + 2] = 0.0f;
                p[i * 4 + 3] = 1.0f;
            }
        }
        // Size 3 shrinks and 13 enlarges the 8x8 source, so both filters are used.
        for (int size : { 3, 13 })
        {
            Image destination(size, size, TextureFormat(c.destinationFormat));
            // Starting from zero makes a blit that does nothing fail the checks for 255.
            destination.ClearImage(ColorRGBA32(0, 0, 0, 0), 3);
            destination.BlitImage(source, ImageReference::kBlitHighQuality);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const ColorRGBA32 p = destination.GetPixel(x, y);
                    EXPECT_EQ(255, p.r) << c.sourceFormat << "->" << c.destinationFormat;
                    EXPECT_EQ(0, p.g);
                    EXPECT_EQ(0, p.b);
                    // This holds for RGB565 destinations as well: a format without alpha reads
                    // back as opaque.
                    EXPECT_EQ(255, p.a);
                }
        }
    }
}

TEST(ImageHighQuality, ShrinkingAnEdgeAveragesAcrossIt)
{
    Image source(4, 1, kTexFormatAlpha8);
    const uint8_t values[4] = { 0, 0, 255, 255 };
    std::memcpy(source.GetImageData(), values, 4);
    Image destination(1, 1, kTexFormatAlpha8);
    destination.BlitImage(source, ImageReference::kBlitHighQuality);
    // the symmetric filter centred between the two halves gives their mean
    EXPECT_NEAR(128, destination.GetImageData()[0], 1);
}

TEST(ImageHighQuality, PairsWithoutAWorkFormatAreLeftUnchanged)
{
    // Neither half-float format is in the list of work formats nor one of the packed ones, so the
    // choice is 0 and the blit returns before touching the destination. The sizes are 4 x 4 x 2 =
    // 32 and 2 x 2 x 4 = 16 bytes.
    Image source(4, 4, kTexFormatRHalf);
    std::memset(source.GetImageData(), 0, 32);
    Image destination(2, 2, kTexFormatRGHalf);
    std::memset(destination.GetImageData(), 0x55, 16);
    destination.BlitImage(source, ImageReference::kBlitHighQuality);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0x55, destination.GetImageData()[i]);
}

TEST(ImageBlocksTests, CopyCompressedBlocksIntoAWiderImage)
{
    // a 4x8 DXT1 source (1 x 2 blocks) into an 8x12 destination (2 x 3 blocks)
    std::vector<uint8_t> source(16);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i + 1);
    // The marker 0xEE tells bytes that were set to zero from bytes that were never written.
    std::vector<uint8_t> destination(48, 0xEE);
    // A destination row is 2 blocks = 16 bytes, so the second source block lands at byte 16, not
    // 8. The final 1 asks for the uncovered blocks to be zeroed: bytes 8 to 15, 24 to 31 and the
    // whole third row.
    CopyCompressedImageBlocks(kTexFormatDXT1, source.data(), 4, 8, destination.data(), 8, 12, 1);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(source[size_t(i)], destination[size_t(i)]);
        EXPECT_EQ(source[size_t(8 + i)], destination[size_t(16 + i)]);
        EXPECT_EQ(0, destination[size_t(8 + i)]);
        EXPECT_EQ(0, destination[size_t(24 + i)]);
    }
    for (size_t i = 32; i < 48; ++i)
        EXPECT_EQ(0, destination[i]);
    std::vector<uint8_t> kept(48, 0xEE);
    // With 0 as the last argument the uncovered part is left alone, so byte 16, the start of the
    // second DXT5 block, keeps its marker.
    CopyCompressedImageBlocks(kTexFormatDXT5, source.data(), 4, 4, kept.data(), 8, 4, 0);
    EXPECT_EQ(0, std::memcmp(source.data(), kept.data(), 16));
    EXPECT_EQ(0xEE, kept[16]);
}

TEST(ImageBlocksTests, DXT1BlocksBecomeOpaqueDXT5Blocks)
{
    const uint8_t source[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    std::vector<uint8_t> destination(96, 0);
    // The result is the byte length of a destination row: a width of 12 is 3 blocks of 16 bytes =
    // 48, although the source fills only two of them.
    EXPECT_EQ(48, ConvertDXT1BlocksToDXT5(source, 8, 4, destination.data(), 12));
    for (int block = 0; block < 2; ++block)
    {
        for (int i = 0; i < 8; ++i)
        {
            // The first half of a DXT5 block holds alpha. With all bits set, both end values are
            // 255 and each index is 7, which decodes to 255; the DXT1 colour half follows
            // unchanged.
            EXPECT_EQ(0xFF, destination[size_t(block * 16 + i)]);
            EXPECT_EQ(source[block * 8 + i], destination[size_t(block * 16 + 8 + i)]);
        }
    }
    // The third block lies beyond the source width and must not be written.
    EXPECT_EQ(0, destination[32]);
}

TEST(ImageBlocksTests, PadImageEdgesRepeatsTheLastColumnAndRow)
{
    uint8_t pixels[12] = { 1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0 };
    ImageReference image(4, 3, 4, kTexFormatAlpha8, pixels);
    PadImageEdges(image, 2, 2);
    // The valid part is 2x2. Its last column is repeated to the right first, and the row below
    // then copies the finished row 3, 4, 4, 4, which also fills the corner.
    const uint8_t expected[12] = { 1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4 };
    EXPECT_EQ(0, std::memcmp(expected, pixels, 12));
}

TEST(ImageBlocksTests, ConvertImageRowConvertsOrCopies)
{
    const uint8_t rgba[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    uint8_t rgb[6] = {};
    ConvertImageRow(rgba, kTexFormatRGBA32, rgb, kTexFormatRGB24, 2);
    const uint8_t expected[6] = { 1, 2, 3, 5, 6, 7 };
    EXPECT_EQ(0, std::memcmp(expected, rgb, 6));
    uint8_t copy[8] = {};
    ConvertImageRow(rgba, kTexFormatRGBA32, copy, kTexFormatRGBA32, 2);
    EXPECT_EQ(0, std::memcmp(rgba, copy, 8));
    uint8_t untouched[8] = {};
    // A compressed destination cannot be written pixel by pixel, so the row must stay as it was.
    ConvertImageRow(rgba, kTexFormatRGBA32, untouched, kTexFormatDXT1, 2);
    for (uint8_t b : untouched)
        EXPECT_EQ(0, b);
}

TEST(ImageBlocksTests, MultiplyColorsByAlphaDecodesScaledColours)
{
    // RGBA32 (200, 100, 10, 51) with factor 5: a = 255; channel x 255 / 510 = half the channel
    uint8_t pixels[8] = { 200, 100, 10, 51, 255, 255, 255, 255 };
    MultiplyColorsByAlpha(2, 1, pixels, 8, kTexFormatRGBA32, 5);
    // The second pixel covers the upper limit: its alpha is 255 x 5 = 1275, and 255 x 1275 / 510 =
    // 637 is held to 255. Limiting alpha to 255 before the scaling would give 127 instead.
    const uint8_t expected[8] = { 100, 50, 5, 255, 255, 255, 255, 255 };
    EXPECT_EQ(0, std::memcmp(expected, pixels, 8));
}

TEST(ImageSize, BlockFormatsHoldWholeBlocksOfTheirOwnSize)
{
    // Sides that are not multiples of the block: (blocks across) x (blocks down) x (block bytes).
    struct Case { int width, height, format; uint32_t size; };
    // Each product spells out the rounding: 6x10 in 4x4 blocks is 2 across and 3 down. In the
    // PVRTC rows, width 3 would be one block but is raised to the minimum of two.
    const Case cases[] = {
        { 6, 6, kTexFormatETC_RGB4, 2 * 2 * 8 }, { 5, 3, kTexFormatETC2_RGB4, 2 * 1 * 8 }, { 6, 10, kTexFormatETC2_RGBA4, 2 * 3 * 8 },
        { 6, 6, kTexFormatEAC4bppA, 2 * 2 * 8 }, { 7, 5, kTexFormatEAC4bppB, 2 * 2 * 8 }, { 6, 6, kTexFormatEAC8bppA, 2 * 2 * 16 },
        { 9, 2, kTexFormatEAC8bppB, 3 * 1 * 16 }, { 10, 6, kTexFormatETC2_RGBA8, 3 * 2 * 16 },
        // PVRTC: 4x4 blocks (8x4 at 2 bits) of 8 bytes, at least 2 x 2 of them
        { 10, 10, kTexFormatPVRTC_RGB4, 3 * 3 * 8 }, { 3, 13, kTexFormatPVRTC_RGBA4, 2 * 4 * 8 },
        { 20, 12, kTexFormatPVRTC_RGB2, 3 * 3 * 8 }, { 9, 5, kTexFormatPVRTC_RGBA2, 2 * 2 * 8 },
        { 10, 10, kTexFormatASTC_RGBA_8x8, 2 * 2 * 16 }, { 13, 25, kTexFormatASTC_RGB_12x12, 2 * 3 * 16 },
        // no pixels, no blocks (the offset of the first block of a row)
        { 0, 4, kTexFormatDXT1, 0 }, { 0, 4, kTexFormatETC_RGB4, 0 }, { 0, 4, kTexFormatASTC_RGB_6x6, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.size, CalculateImageSize(c.width, c.height, c.format)) << c.width << "x" << c.height << " format " << c.format;
}

TEST(ImageBlocksTests, PaddingCopiesTheBlocksOfEveryBlockFormatWithinItsData)
{
    // A source of a size that is not a multiple of its blocks, held in exactly its image size, into
    // a power-of-two destination: every source block row lands at the start of its destination row.
    struct Case { int format, width, height, paddedWidth, paddedHeight, blockWidth, blockHeight, blockBytes, minimumBlocks; };
    // The last column is the smallest number of blocks per side, which is 2 for PVRTC and 0,
    // meaning no minimum, for the others.
    const Case cases[] = {
        { kTexFormatDXT1, 6, 6, 8, 8, 4, 4, 8, 0 },           { kTexFormatDXT5, 6, 6, 8, 8, 4, 4, 16, 0 },
        { kTexFormatETC_RGB4, 6, 6, 8, 8, 4, 4, 8, 0 },       { kTexFormatEAC4bppA, 10, 6, 16, 8, 4, 4, 8, 0 },
        { kTexFormatEAC8bppB, 6, 10, 8, 16, 4, 4, 16, 0 },    { kTexFormatETC2_RGB4, 5, 5, 8, 8, 4, 4, 8, 0 },
        { kTexFormatETC2_RGBA4, 6, 6, 8, 8, 4, 4, 8, 0 },     { kTexFormatETC2_RGBA8, 6, 6, 8, 8, 4, 4, 16, 0 },
        { kTexFormatPVRTC_RGB4, 12, 10, 16, 16, 4, 4, 8, 2 }, { kTexFormatPVRTC_RGBA2, 24, 12, 32, 16, 8, 4, 8, 2 },
        { kTexFormatASTC_RGB_5x5, 6, 6, 8, 8, 5, 5, 16, 0 },  { kTexFormatASTC_RGBA_8x8, 10, 10, 16, 16, 8, 8, 16, 0 },
        { kTexFormatASTC_RGB_10x10, 12, 21, 16, 32, 10, 10, 16, 0 }, { kTexFormatASTC_RGBA_12x12, 13, 13, 16, 16, 12, 12, 16, 0 },
    };
    for (const Case& c : cases)
    {
        // Works out the block count independently of the tested code: 10 pixels in blocks of 4
        // give (10 + 3) / 4 = 3.
        const auto blocks = [&c](int side, int block) { return std::max((side + block - 1) / block, c.minimumBlocks); };
        const size_t across = size_t(blocks(c.width, c.blockWidth)), down = size_t(blocks(c.height, c.blockHeight));
        const size_t paddedAcross = size_t(blocks(c.paddedWidth, c.blockWidth)), paddedDown = size_t(blocks(c.paddedHeight, c.blockHeight));
        const size_t bytes = size_t(c.blockBytes);
        // Both sizes are asserted before any copy, because the buffers below are sized from these
        // counts and a mismatch would let the copy run past them.
        ASSERT_EQ(across * down * bytes, CalculateImageSize(c.width, c.height, c.format)) << c.format;
        ASSERT_EQ(paddedAcross * paddedDown * bytes, CalculateImageSize(c.paddedWidth, c.paddedHeight, c.format)) << c.format;
        std::vector<uint8_t> source(across * down * bytes);
        // The values run from 1 to 251 and are never 0, so a source byte cannot pass for zero
        // fill. As 251 is prime, the pattern does not repeat in step with the block rows, and a
        // row copied from the wrong place shows up.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = uint8_t(i % 251 + 1);
        std::vector<uint8_t> padded(paddedAcross * paddedDown * bytes, 0xEE);
        CopyCompressedImageBlocks(c.format, source.data(), c.width, c.height, padded.data(), c.paddedWidth, c.paddedHeight, 1);
        for (size_t row = 0; row < paddedDown; ++row)
        {
            const uint8_t* got = padded.data() + row * paddedAcross * bytes;
            // PVRTC_RGB4 at 12x10 has 3 x 3 blocks going into 4 x 4: the first three rows hold 24
            // copied bytes and 8 zeros, and the last row holds 32 zeros.
            const size_t copied = row < down ? across * bytes : 0;
            // Rows past the source have nothing to compare, and their source address would lie
            // beyond the end of the vector.
            if (copied > 0)
            {
                EXPECT_EQ(0, std::memcmp(source.data() + row * across * bytes, got, copied)) << "format " << c.format << " row " << row;
            }
            EXPECT_EQ(std::vector<uint8_t>(paddedAcross * bytes - copied, 0), std::vector<uint8_t>(got + copied, got + paddedAcross * bytes))
                << "format " << c.format << " row " << row;
        }
    }
}
