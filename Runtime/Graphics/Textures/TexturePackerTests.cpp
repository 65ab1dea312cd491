/*
 * Checks atlas packing by running it on small single-colour textures and reading back the atlas
 * size, format, rectangles and pixels. MakeTexture builds the sources, Pack runs the packer with
 * upload off, and AtlasPixel reads the result from the atlas's CPU memory. The fixture replaces a
 * few device capabilities before each test and puts them back afterwards, so tests may change
 * limits freely. Tests that need an upload or raw arrays call PackTextureAtlasSimple directly, and
 * the last test drives AtlasPackNode without a texture or device.
 */
#include "Runtime/Graphics/Textures/TexturePacker.h"

#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
typedef Texture2DPtr TexturePtr;

// A texture of one colour on every mip level; block formats get constant-colour blocks.
TexturePtr MakeTexture(int width, int height, TextureFormat format, ColorRGBA32 color, bool mipMap = false, const char* name = "texture")
{
    // Expectations are used here instead of assertions because a gtest ASSERT can only return from
    // a void function, and this one returns the texture.
    TexturePtr texture = NewTexture2D(name);
    EXPECT_TRUE(texture->InitTexture(width, height, format, mipMap ? Texture2D::kMipmapFlag : 0));
    const SharedTextureData* data = texture->GetSharedData();
    if (GetBlockBytes(format) != 0)
    {
        // Packs the colour into 5, 6 and 5 bits: kRed gives 31 << 11 = 0xF800, kGreen 63 << 5 =
        // 0x07E0 and kBlue 31 = 0x001F.
        const unsigned c565 = (color.r >> 3) << 11 | (color.g >> 2) << 5 | (color.b >> 3);
        uint8_t block[16] = {};
        uint8_t* colorBlock = block;
        if (format == kTexFormatDXT5)
        {
            // A DXT5 block starts with eight bytes of alpha, then eight of colour. Equal alpha
            // endpoints and zero index bits give all 16 texels the same alpha, so kBlue decodes to
            // exactly 128.
            block[0] = block[1] = color.a;
            colorBlock = block + 8;
        }
        // Both endpoints hold the same 565 value, low byte first. The index bits stay zero, so
        // each texel takes the first endpoint, which is opaque in DXT1 even though equal endpoints
        // select its three-colour mode.
        colorBlock[0] = colorBlock[2] = uint8_t(c565);
        colorBlock[1] = colorBlock[3] = uint8_t(c565 >> 8);
        const size_t blockBytes = size_t(GetBlockBytes(format));
        // Filling the whole data size rather than one level covers the mip chain too, since every
        // level of a block format consists of whole blocks.
        for (size_t offset = 0; offset + blockBytes <= data->size; offset += blockBytes)
            std::memcpy(data->data + offset, block, blockBytes);
        return texture;
    }
    for (int level = 0; level < texture->CountDataMipmaps(); ++level)
    {
        ImageReference image;
        EXPECT_TRUE(texture->GetWriteImageReference(&image, 0, level));
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                image.SetPixel(x, y, color);
    }
    return texture;
}

const ColorRGBA32 kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 128);

// Reads CPU pixels, so it only suits an atlas that still has them. The reference is a writable
// one, hence the non-const atlas.
ColorRGBA32 AtlasPixel(Texture2D& atlas, int x, int y, int level = 0)
{
    ImageReference image;
    EXPECT_TRUE(atlas.GetWriteImageReference(&image, 0, level));
    return image.GetPixel(x, y);
}

// Rectangles are fractions of the atlas. The tolerance absorbs float rounding yet stays far below
// one pixel, which is about 6e-5 even in an atlas 16384 wide.
bool SameRect(const Rectf& a, const Rectf& b)
{
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.width - b.width) < 1e-6f && std::fabs(a.height - b.height) < 1e-6f;
}

// Packs the textures without upload; rects receives one rectangle per texture.
bool Pack(Texture2D& atlas, std::vector<Texture2D*> textures, std::vector<Rectf>& rects, int maximum = 2048, int padding = 0)
{
    // Starts from an impossible rectangle, so an entry the packer leaves unwritten cannot pass for
    // the zero rectangle expected of a null texture.
    rects.assign(textures.size(), Rectf(-1, -1, -1, -1));
    return PackTextureAtlasSimple(&atlas, maximum, int(textures.size()), textures.data(), rects.data(), padding, false, false);
}

class TexturePacker : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        // The fixture's members already exist when SetUp runs, so this copy holds the capabilities
        // as the device left them. The fixed values below keep the expected sizes and formats
        // independent of that device.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 16384;
        GetGraphicsCaps().supportsTextureFormat[kTexFormatARGB4444] = true;
        GetGraphicsCaps().supportsTextureFormat[kTexFormatRGBA4444] = true;
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        LogCapture::TearDown();
    }
    // 2D uploads of the texture's identifier.
    int Uploads(const Texture2D& texture) const
    {
        // Calls are matched by texture identifier, so uploads of the source textures are not
        // counted as the atlas's.
        return int(device.CallsFor("UploadTexture2D", texture.GetTextureID()).size());
    }

    // Members are destroyed in reverse order, so the device goes first and the restorer after it.
    // Swapping the two declarations would reverse that.
    GraphicsCapsRestorer restorer;   // made before the device changes the record
    UploadKeepingDevice device;
    // Gives an empty string when nothing was logged, because back() on an empty container is
    // undefined. A missing message then shows up as an ordinary mismatch.
    std::string LastError() const { return s_Callbacks.empty() ? std::string() : std::string(s_Callbacks.back().message.c_str()); }

    GraphicsCaps m_SavedCaps;
};

TEST_F(TexturePacker, TwoSquaresSitSideBySideAndTheirPixelsAreCopied)
{
    TexturePtr red = MakeTexture(64, 64, kTexFormatRGBA32, kRed), green = MakeTexture(64, 64, kTexFormatRGBA32, kGreen);
    std::vector<Rectf> rects;
    TexturePtr atlasOwner = NewTexture2D();
    Texture2D& atlas = *atlasOwner;
    ASSERT_TRUE(Pack(atlas, { red.get(), green.get() }, rects));
    EXPECT_EQ(128, atlas.GetDataWidth());
    EXPECT_EQ(64, atlas.GetDataHeight());
    EXPECT_EQ(kTexFormatARGB32, atlas.GetTextureFormat());
    const Rectf left(0, 0, 0.5f, 1), right(0.5f, 0, 0.5f, 1);
    // Which texture goes left is not part of the contract, so either order passes. The pixel
    // checks then follow the rectangles actually returned.
    ASSERT_TRUE((SameRect(left, rects[0]) && SameRect(right, rects[1])) || (SameRect(right, rects[0]) && SameRect(left, rects[1])));
    for (int i = 0; i < 2; ++i)
    {
        const ColorRGBA32 expected = i == 0 ? kRed : kGreen;
        // The fraction becomes a column again: 0 * 128 = 0 or 0.5 * 128 = 64. Testing the first
        // and last pixel, such as (64, 0) and (127, 63), catches a copy that is shifted or cut
        // short.
        const int x0 = int(rects[i].x * 128);
        EXPECT_TRUE(expected == AtlasPixel(atlas, x0, 0));
        EXPECT_TRUE(expected == AtlasPixel(atlas, x0 + 63, 63));
    }
    EXPECT_EQ(0, Uploads(atlas));
}

TEST_F(TexturePacker, PaddingGrowsTheAtlasAndStaysOutsideTheRectangles)
{
    TexturePtr a = MakeTexture(64, 64, kTexFormatRGBA32, kRed), b = MakeTexture(64, 64, kTexFormatRGBA32, kGreen);
    std::vector<Rectf> rects;
    TexturePtr atlasOwner = NewTexture2D();
    Texture2D& atlas = *atlasOwner;
    ASSERT_TRUE(Pack(atlas, { a.get(), b.get() }, rects, 2048, 2));
    EXPECT_EQ(128, atlas.GetDataWidth());
    EXPECT_EQ(256, atlas.GetDataHeight());
    // The upper square starts at row 64 + 2 = 66 and ends at 130, which passes 128 and explains
    // the height of 256. Both rectangles still measure 64 / 128 by 64 / 256, so the padding is not
    // counted in them.
    const Rectf bottom(0, 0, 0.5f, 0.25f), top(0, 66.0f / 256, 0.5f, 0.25f);
    EXPECT_TRUE((SameRect(bottom, rects[0]) && SameRect(top, rects[1])) || (SameRect(top, rects[0]) && SameRect(bottom, rects[1])));
    EXPECT_EQ(0, AtlasPixel(atlas, 10, 64).a);   // the padding rows stay clear
    EXPECT_EQ(0, AtlasPixel(atlas, 10, 65).a);
}

TEST_F(TexturePacker, RepeatsShareOneRectangleAndNullsGetNone)
{
    TexturePtr a = MakeTexture(32, 32, kTexFormatRGBA32, kRed), b = MakeTexture(16, 16, kTexFormatRGBA32, kGreen);
    std::vector<Rectf> rects;
    TexturePtr atlasOwner = NewTexture2D();
    Texture2D& atlas = *atlasOwner;
    // The same pointer stands at indexes 0 and 3 with a null between, so results must stay aligned
    // with the input positions even though fewer images are placed.
    ASSERT_TRUE(Pack(atlas, { a.get(), nullptr, b.get(), a.get() }, rects));
    EXPECT_TRUE(rects[0] == rects[3]);
    EXPECT_TRUE(Rectf(0, 0, 0, 0) == rects[1]);
    EXPECT_FALSE(rects[2] == rects[0]);

    TexturePtr untouchedOwner = NewTexture2D();

    Texture2D& untouched = *untouchedOwner;
    // A list of nulls counts as success, but the atlas receives no pixels. A caller must not take
    // true to mean that the atlas has data.
    EXPECT_TRUE(Pack(untouched, { nullptr, nullptr }, rects));
    EXPECT_EQ(nullptr, untouched.GetSharedData());
}

TEST_F(TexturePacker, OversizedTextureIsHalvedAndNeverBlockCopied)
{
    TexturePtr wide = MakeTexture(256, 16, kTexFormatDXT1, kRed);
    std::vector<Rectf> rects;
    TexturePtr atlasOwner = NewTexture2D();
    Texture2D& atlas = *atlasOwner;
    // With a maximum of 64 the width has to go from 256 through 128 to 64. Blocks cannot be copied
    // at another size, so the atlas is ARGB32 although a DXT1 source that fits yields DXT1.
    ASSERT_TRUE(Pack(atlas, { wide.get() }, rects, 64, 0));
    EXPECT_EQ(kTexFormatARGB32, atlas.GetTextureFormat());
    EXPECT_EQ(64, atlas.GetDataWidth());
    EXPECT_FLOAT_EQ(1.0f, rects[0].width);
    // Row 5 also tests the height: had it shrunk by the same factor as the width, 16 / 4 = 4 rows
    // would remain and this pixel would lie outside the image.
    const ColorRGBA32 pixel = AtlasPixel(atlas, 30, 5);   // decoded and scaled into place
    EXPECT_GT(pixel.r, 240);
    EXPECT_EQ(255, pixel.a);
}

TEST_F(TexturePacker, DXT1AndDXT5MixIntoADXT5AtlasWithOpaqueFormerDXT1Blocks)
{
    TexturePtr dxt1 = MakeTexture(8, 8, kTexFormatDXT1, kRed), dxt5 = MakeTexture(8, 8, kTexFormatDXT5, kBlue);
    std::vector<Rectf> rects;
    TexturePtr atlasOwner = NewTexture2D();
    Texture2D& atlas = *atlasOwner;
    ASSERT_TRUE(Pack(atlas, { dxt1.get(), dxt5.get() }, rects));
    ASSERT_EQ(kTexFormatDXT5, atlas.GetTextureFormat());
    // Level 0 is decoded as a whole into one colour per pixel, row by row, which is why the index
    // below is y * width + x.
    std::vector<ColorRGBA32> pixels(size_t(atlas.GetDataWidth()) * atlas.GetDataHeight());
    ASSERT_TRUE(atlas.GetPixels32(0, pixels.data()));
    for (int i = 0; i < 2; ++i)
    {
        // Adding 3 lands on the far corner of the image's first 4x4 block, so the sample stays
        // inside the 8x8 source wherever it was placed.
        const int x = int(rects[i].x * atlas.GetDataWidth()) + 3, y = int(rects[i].y * atlas.GetDataHeight()) + 3;
        const ColorRGBA32 p = pixels[size_t(y) * atlas.GetDataWidth() + x];
        if (i == 0)
        {
            // DXT1 stores no separate alpha, so the packer has to supply an opaque alpha block.
            // One left at zero would decode to alpha 0 here.
            EXPECT_EQ(255, p.a);
            EXPECT_GT(p.r, 240);
        }
        else
        {
            EXPECT_EQ(128, p.a);
            EXPECT_GT(p.b, 240);
        }
    }
}

TEST_F(TexturePacker, AtlasFormatFollowsTheSources)
{
    // The two flags switch device support for ARGB4444 and RGBA4444, in that order; atlas is the
    // format expected for the pair.
    struct Case
    {
        TextureFormat first, second;
        bool supports2, supports13;
        TextureFormat atlas;
    };
    // Equal DXT1 sources keep their format and mixing with RGBA32 falls back to ARGB32. Two
    // different 4444 layouts settle on ARGB4444 if supported, else on RGBA4444, else on ARGB32.
    const Case cases[] = {
        { kTexFormatDXT1, kTexFormatDXT1, true, true, kTexFormatDXT1 },
        { kTexFormatDXT1, kTexFormatRGBA32, true, true, kTexFormatARGB32 },
        { kTexFormatARGB4444, kTexFormatRGBA4444, true, true, kTexFormatARGB4444 },
        { kTexFormatARGB4444, kTexFormatRGBA4444, false, true, kTexFormatRGBA4444 },
        { kTexFormatARGB4444, kTexFormatRGBA4444, false, false, kTexFormatARGB32 },
        { kTexFormatARGB4444, kTexFormatRGBA32, true, true, kTexFormatARGB32 },
    };
    for (const Case& c : cases)
    {
        // Support is set anew in every pass, so no case inherits the flags of the one before.
        GetGraphicsCaps().supportsTextureFormat[kTexFormatARGB4444] = c.supports2;
        GetGraphicsCaps().supportsTextureFormat[kTexFormatRGBA4444] = c.supports13;
        TexturePtr a = MakeTexture(8, 8, c.first, kRed), b = MakeTexture(8, 8, c.second, kGreen);
        std::vector<Rectf> rects;
        TexturePtr atlasOwner = NewTexture2D();
        Texture2D& atlas = *atlasOwner;
        ASSERT_TRUE(Pack(atlas, { a.get(), b.get() }, rects));
        EXPECT_EQ(c.atlas, atlas.GetTextureFormat()) << c.first << " + " << c.second;
    }
}

TEST_F(TexturePacker, MaximumIsAtLeast8AndAtMostTheDevicesAndNeverPassedByDoubling)
{
    TexturePtr big = MakeTexture(64, 64, kTexFormatRGBA32, kRed);
    std::vector<Rectf> rects;
    TexturePtr atlasOwner = NewTexture2D();
    Texture2D& atlas = *atlasOwner;
    // A maximum of 2 is raised to 8, so the 64x64 source has to shrink to fill an 8x8 atlas. The
    // same atlas is packed again below, so each call must also replace the previous size.
    ASSERT_TRUE(Pack(atlas, { big.get() }, rects, 2));
    EXPECT_EQ(8, atlas.GetDataWidth());
    EXPECT_EQ(8, atlas.GetDataHeight());

    // The device limit wins over a larger request: min(4096, 32) = 32.
    GetGraphicsCaps().maxTextureSize = 32;
    ASSERT_TRUE(Pack(atlas, { big.get() }, rects, 4096));
    EXPECT_EQ(32, atlas.GetDataWidth());

    // Two 40x40 need a 64x128 atlas; a maximum of 100 stops the height at 100.
    GetGraphicsCaps().maxTextureSize = 16384;
    // Stacked, the two squares reach row 80, so they fit at full size below the limit of 100,
    // which need not be a power of two.
    TexturePtr a = MakeTexture(40, 40, kTexFormatRGBA32, kRed), b = MakeTexture(40, 40, kTexFormatRGBA32, kGreen);
    ASSERT_TRUE(Pack(atlas, { a.get(), b.get() }, rects, 100));
    EXPECT_EQ(64, atlas.GetDataWidth());
    EXPECT_EQ(100, atlas.GetDataHeight());
}

TEST_F(TexturePacker, ShrinksTexturesWhenTheMaximumIsFullAndGivesUpAfter100Steps)
{
    // The textures vector holds bare pointers, so owned must keep the objects alive until both
    // packing calls are done.
    std::vector<TexturePtr> owned;
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 3; ++i)
    {
        owned.push_back(MakeTexture(8, 8, kTexFormatRGBA32, kRed));
        textures.push_back(owned.back().get());
    }
    std::vector<Rectf> rects(5);
    TexturePtr atlasOwner = NewTexture2D();
    Texture2D& atlas = *atlasOwner;
    ASSERT_TRUE(PackTextureAtlasSimple(&atlas, 8, 3, textures.data(), rects.data(), 0, false, false));
    // At 6 pixels two squares need 12 of the 8 columns. At 4 the atlas has four cells, enough for
    // three, and 4 / 8 gives the width 0.5.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(0.5f, rects[i].width);   // 8 -> 6 -> 4 pixels

    // Five squares no longer fit at that size, since an 8x8 atlas holds only four of 4 pixels.
    for (int i = 0; i < 2; ++i)
    {
        owned.push_back(MakeTexture(8, 8, kTexFormatRGBA32, kRed));
        textures.push_back(owned.back().get());
    }
    // Cleared right before the call, so the check below sees only what the failing pack logs. It
    // logs nothing: the return value is the only sign of failure.
    s_Callbacks.clear();
    EXPECT_FALSE(PackTextureAtlasSimple(&atlas, 8, 5, textures.data(), rects.data(), 0, false, false));
    EXPECT_TRUE(s_Callbacks.empty());
}

TEST_F(TexturePacker, TexturesWithoutPixelsAreRejected)
{
    TexturePtr emptyOwner = NewTexture2D();
    Texture2D& empty = *emptyOwner;
    Texture2D* textures[1] = { &empty };
    Rectf rects[1];
    TexturePtr atlasOwner = NewTexture2D();
    Texture2D& atlas = *atlasOwner;
    // Unlike a null entry, an existing texture that was never initialised makes the whole call
    // fail. Upload is requested here to show that a rejected pack sends nothing to the device.
    EXPECT_FALSE(PackTextureAtlasSimple(&atlas, 2048, 1, textures, rects, 0, true, false));
    EXPECT_EQ("Unable to pack textures into an atlas: they have no pixels", LastError());
    EXPECT_EQ(0, Uploads(atlas));
}

TEST_F(TexturePacker, BlockCopySkipsTexturesWithoutCpuDataAndSaysSo)
{
    TexturePtr readable = MakeTexture(8, 8, kTexFormatDXT1, kRed);
    TexturePtr unreadableOwner = NewTexture2D();
    Texture2D& unreadable = *unreadableOwner;
    unreadable.SetName("far away");
    // uploaded once not readable, its pixels are gone
    ASSERT_TRUE(unreadable.InitTexture(8, 8, kTexFormatDXT1, 0));
    // The flag must be cleared before the upload, because the upload is the step that drops the
    // pixels of a texture that is not readable.
    unreadable.SetIsReadable(false);
    unreadable.UploadTexture(false);
    ASSERT_EQ(nullptr, unreadable.GetSharedData());
    std::vector<Rectf> rects;
    TexturePtr atlasOwner = NewTexture2D();
    Texture2D& atlas = *atlasOwner;
    // A source without CPU data does not fail the pack: the call still succeeds in DXT1, and the
    // logged message is what tells the user about the gap.
    ASSERT_TRUE(Pack(atlas, { readable.get(), &unreadable }, rects));
    EXPECT_EQ(kTexFormatDXT1, atlas.GetTextureFormat());
    EXPECT_EQ("Could not read texture data for texture 'far away'. Make sure that Read/Write access is enabled in the texture importer advanced settings\n",
              LastError());
}

TEST_F(TexturePacker, ApplyRebuildsMipsUploadsAndCanDropReadability)
{
    TexturePtr a = MakeTexture(16, 16, kTexFormatRGBA32, kRed, true), b = MakeTexture(16, 16, kTexFormatRGBA32, kGreen, true);
    Texture2D* textures[2] = { a.get(), b.get() };
    Rectf rects[2];
    TexturePtr atlasOwner = NewTexture2D();
    Texture2D& atlas = *atlasOwner;
    atlas.SetIsUnreloadable(true);
    ASSERT_TRUE(PackTextureAtlasSimple(&atlas, 2048, 2, textures, rects, 0, true, true));
    EXPECT_TRUE(atlas.HasMipMap());
    EXPECT_FALSE(atlas.GetIsReadable());
    EXPECT_FALSE(atlas.IsFrozen());
    // One upload carries the full chain: 2048 + 512 + 128 + 32 + 8 + 4 = 2732 bytes at 4 bytes per
    // pixel.
    ASSERT_EQ(1, Uploads(atlas));
    // the 32x16 atlas went up with its rebuilt chain; level 1 is 16x8 behind level 0
    ASSERT_EQ(32u * 16 * 4 + 16 * 8 * 4 + 8 * 4 * 4 + 4 * 2 * 4 + 2 * 1 * 4 + 1 * 1 * 4, device.uploaded[atlas.GetTextureID()].size());
    const int redX = rects[0].x == 0 ? 2 : 10;   // level 1 of the red half, ARGB32
    // Level 1 follows the 2048 bytes of level 0 and is 16 pixels wide. Row 3, column 2 is
    // therefore at 2048 + (48 + 2) * 4 = 2248. The bytes run A, R, G, B, so red reads 255, 255, 0.
    const uint8_t* level1 = device.uploaded[atlas.GetTextureID()].data() + 32 * 16 * 4 + (3 * 16 + redX) * 4;
    EXPECT_EQ(255, level1[0]);
    EXPECT_EQ(255, level1[1]);
    EXPECT_EQ(0, level1[2]);
    EXPECT_EQ(nullptr, atlas.GetSharedData());   // not readable: no pixels stay
}

TEST(AtlasPackNode, CutsTheLongerLeftoverFirstAndTakesNearFits)
{
    AtlasPackNode root(0, 0, 16, 8);
    AtlasPackNode* first = root.Insert(4, 8, 0, false);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0, first->x);
    EXPECT_EQ(4, first->width);
    // The first leaf leaves 16 - 4 = 12 columns at full height, which this request fills exactly.
    // After that even a 1x1 request finds no room and gets null.
    AtlasPackNode* second = root.Insert(12, 8, 0, false);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(4, second->x);
    EXPECT_EQ(nullptr, root.Insert(1, 1, 0, false));

    AtlasPackNode aligned(0, 0, 32, 32);
    AtlasPackNode* leaf = aligned.Insert(6, 32, 0, true);
    ASSERT_NE(nullptr, leaf);
    AtlasPackNode* next = aligned.Insert(6, 32, 0, true);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(8, next->x);   // the cut is rounded up to 4 pixels, leaving a gap of 2
}
}
