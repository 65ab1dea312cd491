// The splat database of a terrain data asset on real textures: alphamaps follow the layer count,
// resolutions are clamped, weights go into and come out of the channels of the right alphamap, a
// block outside the alphamaps is refused, and the base maps are made from the layers (white
// without layers, white for a missing texture, the byte blend of the layers otherwise).

#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Terrain/TerrainData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Gives each test a fresh TerrainData and a recording graphics device, so textures and base maps
// can be made without a real one. SolidTexture and Layers build the input, and Byte turns the
// float pixels read back into bytes that compare exactly.
class SplatDatabaseTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        // The class registry is shared by the whole test program, so a class that another suite
        // has registered already is not registered again.
        if (Object::ClassIDToRTTI(TerrainData::GetClassIDStatic()) == nullptr)
            TerrainData::RegisterClassA();
        if (Object::ClassIDToRTTI(::Texture2D::GetClassIDStatic()) == nullptr)
            ::Texture2D::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        // The device is set before the terrain data is produced, so that whatever the data and its
        // textures do with graphics reaches the recorder.
        SetGfxDevice(&m_Device);
        m_Data = Produce<TerrainData>();
        m_Data->Reset();
        m_Data->GetHeightmap().SetResolution(33);
        // The ground measures 64 by 64, which with the tile size of 64 in Layers makes a layer
        // texture cover the terrain exactly once.
        m_Data->GetHeightmap().SetSize(Vector3f(64.0f, 10.0f, 64.0f));
    }
    void TearDown() override
    {
        // The layer textures and the data go first and the device last, as destroying a texture
        // may still need the device.
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        DestroySingleObject(m_Data);
        SetGfxDevice(nullptr);
        ObjectTest::TearDown();
    }
    SplatDatabase& Splats() { return m_Data->GetSplatDatabase(); }
    // A readable RGBA32 texture of one colour.
    ::Texture2D& SolidTexture(int width, int height, ColorRGBA32 colour)
    {
        ::Texture2D* texture = Produce<::Texture2D>();
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0));
        std::vector<ColorRGBA32> pixels(size_t(width) * size_t(height), colour);
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        // The fixture owns the texture from here and destroys it in TearDown; tests must not
        // destroy it themselves.
        m_Objects.push_back(texture);
        return *texture;
    }
    static std::vector<SplatPrototype> Layers(const std::vector<::Texture2D*>& textures)
    {
        std::vector<SplatPrototype> layers(textures.size());
        for (size_t k = 0; k < textures.size(); ++k)
        {
            // A null entry gives a layer whose texture is missing, which one test uses on purpose.
            layers[k].texture = PPtr<::Texture2D>(textures[k]);
            layers[k].tileSize = Vector2f(64.0f, 64.0f);
        }
        return layers;
    }
    static ColorRGBA32 Byte(const ColorRGBAf& c)
    {
        // Adding 0.5 rounds to the nearest byte, since the cast alone cuts off: 128 / 255 may come
        // back as 127.99999 and would turn into 127. The channels have to lie in 0..1 for the cast
        // to be valid.
        return ColorRGBA32(uint8_t(c.r * 255.0f + 0.5f), uint8_t(c.g * 255.0f + 0.5f), uint8_t(c.b * 255.0f + 0.5f), uint8_t(c.a * 255.0f + 0.5f));
    }

    RecordingGfxDevice m_Device;
    TerrainData* m_Data = nullptr;
    std::vector<Object*> m_Objects;
};

// Walks the layer count through 3, 5 and 4, which crosses the border between one and two alphamaps
// in both directions.
TEST_F(SplatDatabaseTest, AlphamapsFollowTheLayerCount)
{
    ::Texture2D& grey = SolidTexture(4, 4, ColorRGBA32(128, 128, 128, 255));
    Splats().SetSplatPrototypes(Layers({&grey, &grey, &grey}));
    ASSERT_EQ(1, Splats().GetAlphamapCount());
    ::Texture2D* first = Splats().GetAlphamapTexture(0);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("SplatAlpha 0", first->GetName());
    EXPECT_EQ(512, first->GetDataWidth());
    // Any texel would do, as a new alphamap is one colour: all weight on layer 0.
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 0), Byte(first->GetPixel(0, 100, 200)));

    Splats().SetSplatPrototypes(Layers({&grey, &grey, &grey, &grey, &grey}));
    ASSERT_EQ(2, Splats().GetAlphamapCount());
    ::Texture2D* second = Splats().GetAlphamapTexture(1);
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("SplatAlpha 1", second->GetName());
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), Byte(second->GetPixel(0, 7, 9)));
    // The ID is taken while the texture is alive, because the pointer may not be used once the
    // alphamap is destroyed.
    const int secondID = second->GetInstanceID();

    Splats().SetSplatPrototypes(Layers({&grey, &grey, &grey, &grey}));
    EXPECT_EQ(1, Splats().GetAlphamapCount());
    // Looking up the ID shows that the texture object itself is gone, not just its entry in the
    // list.
    EXPECT_EQ(nullptr, Object::IDToPointer(secondID));
    // The same object stays in slot 0, so weights painted there outlive a change of the layer
    // count.
    EXPECT_EQ(first, Splats().GetAlphamapTexture(0));
    // Past the list there is no alphamap.
    EXPECT_EQ(nullptr, Splats().GetAlphamapTexture(1));
    EXPECT_EQ(nullptr, Splats().GetAlphamapTexture(-1));
}

TEST_F(SplatDatabaseTest, ResolutionsAreClamped)
{
    // Both limits are tried on and just beside their edge, along with a value in the middle that
    // must come back unchanged and a negative one.
    const struct { int asked, stored; } cases[] = {{0, 16}, {8, 16}, {15, 16}, {16, 16}, {700, 700}, {2048, 2048}, {5000, 2048}, {-3, 16}};
    for (const auto& c : cases)
    {
        Splats().SetBaseMapResolution(c.asked);
        EXPECT_EQ(c.stored, Splats().GetBaseMapResolution()) << c.asked;
        Splats().SetAlphamapResolution(c.asked);
        EXPECT_EQ(c.stored, Splats().GetAlphamapResolution()) << c.asked;
    }
}

TEST_F(SplatDatabaseTest, WeightsLiveInTheChannelsOfTheirAlphamap)
{
    ::Texture2D& grey = SolidTexture(4, 4, ColorRGBA32(128, 128, 128, 255));
    // Set before the layers, so the alphamaps are created at 16 x 16 and the rebuilds stay small.
    Splats().SetAlphamapResolution(16);
    Splats().SetSplatPrototypes(Layers({&grey, &grey, &grey, &grey, &grey, &grey}));
    ASSERT_EQ(2, Splats().GetAlphamapCount());
    // A 2 × 1 block at (3, 5): texel p, layer k holds (10 p + k + 1) / 255.
    std::vector<float> weights(2 * 6);
    // The values tell texel and layer apart, so a swapped index shows up. Texel 1, layer 5 holds
    // 16 / 255, which must land in green of the second alphamap at (4, 5).
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 6; ++k)
            weights[size_t(p * 6 + k)] = float(10 * p + k + 1) / 255.0f;
    // The flag has to be clear first, or the check after SetAlphamaps would prove nothing.
    Splats().RecalculateBasemapIfDirty();
    ASSERT_FALSE(Splats().IsBasemapDirty());
    ASSERT_TRUE(Splats().SetAlphamaps(3, 5, 2, 1, weights.data(), weights.size()));
    EXPECT_TRUE(Splats().IsBasemapDirty());

    // Layers 0..3 are the first alphamap's r, g, b, a; 4 and 5 the second's r and g.
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), Byte(Splats().GetAlphamapTexture(0)->GetPixel(0, 3, 5)));
    EXPECT_EQ(ColorRGBA32(11, 12, 13, 14), Byte(Splats().GetAlphamapTexture(0)->GetPixel(0, 4, 5)));
    // Layers 4 and 5 fill red and green; blue and alpha belong to no layer and are written as 0.
    EXPECT_EQ(ColorRGBA32(5, 6, 0, 0), Byte(Splats().GetAlphamapTexture(1)->GetPixel(0, 3, 5)));
    EXPECT_EQ(ColorRGBA32(15, 16, 0, 0), Byte(Splats().GetAlphamapTexture(1)->GetPixel(0, 4, 5)));

    // Filled with -1, which is no valid weight, so an entry that GetAlphamaps left out would fail
    // the comparison.
    std::vector<float> read(weights.size(), -1.0f);
    ASSERT_TRUE(Splats().GetAlphamaps(3, 5, 2, 1, read.data(), read.size()));
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_NEAR(weights[i], read[i], 1e-6f) << i;

    Splats().RecalculateBasemapIfDirty();
    EXPECT_FALSE(Splats().IsBasemapDirty());
}

TEST_F(SplatDatabaseTest, ABlockOutsideTheAlphamapsIsRefused)
{
    ::Texture2D& grey = SolidTexture(4, 4, ColorRGBA32(128, 128, 128, 255));
    Splats().SetAlphamapResolution(16);
    Splats().SetSplatPrototypes(Layers({&grey, &grey}));
    std::vector<float> weights(16 * 2, 0.5f);
    // In order: past the right edge (15 > 16 - 2), past the last row, a negative x, a negative
    // width, and two counts that are one short. With 2 layers a 4 x 4 block needs 32 weights and
    // gets 31, and a single texel needs 2 and gets 1.
    const struct { int x, y, width, height; size_t count; } cases[] = {
        {15, 0, 2, 1, 4}, {0, 16, 1, 1, 2}, {-1, 0, 1, 1, 2}, {0, 0, -1, 1, 2}, {0, 0, 4, 4, 31}, {0, 0, 1, 1, 1},
    };
    for (const auto& c : cases)
    {
        // The messages are counted anew per case; the refused write and the refused read add one
        // each, hence the 2.
        const size_t errors = ConsoleLinesContaining("The alphamap block");
        EXPECT_FALSE(Splats().SetAlphamaps(c.x, c.y, c.width, c.height, weights.data(), c.count)) << c.x << " " << c.width;
        EXPECT_FALSE(Splats().GetAlphamaps(c.x, c.y, c.width, c.height, weights.data(), c.count)) << c.x << " " << c.width;
        EXPECT_EQ(errors + 2, ConsoleLinesContaining("The alphamap block"));
    }
    // Nothing was written: all weight still on layer 0.
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 0), Byte(Splats().GetAlphamapTexture(0)->GetPixel(0, 15, 0)));
}

TEST_F(SplatDatabaseTest, AStoredListShorterThanTheLayersGrows)
{
    ::Texture2D& grey = SolidTexture(4, 4, ColorRGBA32(128, 128, 128, 255));
    // Writing through the reference bypasses SetSplatPrototypes, so no alphamaps are added. This
    // leaves the state of loaded data that holds 5 layers and an empty alphamap list.
    Splats().GetSplatPrototypes() = Layers({&grey, &grey, &grey, &grey, &grey});
    Splats().GetAlphaTextures().clear();
    Splats().InitializeAlphamaps();
    ASSERT_EQ(2, Splats().GetAlphamapCount());
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 0), Byte(Splats().GetAlphamapTexture(0)->GetPixel(0, 0, 0)));
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), Byte(Splats().GetAlphamapTexture(1)->GetPixel(0, 0, 0)));
}

TEST_F(SplatDatabaseTest, TheBaseMapBlendsTheLayers)
{
    Splats().SetAlphamapResolution(16);
    Splats().SetBaseMapResolution(16);
    // No layers: opaque white, and a 4 × 4 specular-metallic map of zeros.
    Splats().SetSplatPrototypes({});
    ASSERT_NE(nullptr, Splats().GetBasemap());
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), Byte(Splats().GetBasemap()->GetPixel(0, 3, 9)));
    ASSERT_NE(nullptr, Splats().GetSpecularMetallicBasemap());
    EXPECT_EQ(4, Splats().GetSpecularMetallicBasemap()->GetDataWidth());
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), Byte(Splats().GetSpecularMetallicBasemap()->GetPixel(0, 1, 2)));

    // White weighted 128 and black weighted 127 everywhere: (255 × 128) >> 8 = 127.
    ::Texture2D& white = SolidTexture(8, 8, ColorRGBA32(255, 255, 255, 255));
    ::Texture2D& black = SolidTexture(8, 8, ColorRGBA32(0, 0, 0, 255));
    std::vector<SplatPrototype> layers = Layers({&white, &black});
    layers[0].specularMetallic = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
    Splats().SetSplatPrototypes(layers);
    std::vector<float> weights(16 * 16 * 2);
    for (size_t p = 0; p < 16 * 16; ++p)
    {
        // The two weights add up to 255 in bytes, so any loss in the result comes from the shift
        // in the blend and not from the weights.
        weights[2 * p] = 128.0f / 255.0f;
        weights[2 * p + 1] = 127.0f / 255.0f;
    }
    ASSERT_TRUE(Splats().SetAlphamaps(0, 0, 16, 16, weights.data(), weights.size()));
    // SetAlphamaps only marks the base map, and GetBasemap does not look at that mark, so the
    // rebuild is asked for here.
    Splats().RecalculateBasemapIfDirty();
    const ColorRGBA32 blended = Byte(Splats().GetBasemap()->GetPixel(0, 5, 11));
    EXPECT_EQ(127, blended.r);
    EXPECT_EQ(127, blended.g);
    EXPECT_EQ(127, blended.b);
    // Metallic 1 on the white layer only: (255 × 128) >> 8; coverage (255 × 128) >> 8 + (255 × 127) >> 8.
    const ColorRGBA32 metallic = Byte(Splats().GetSpecularMetallicBasemap()->GetPixel(0, 2, 3));
    EXPECT_EQ(127, metallic.r);
    // The shift cuts off per layer, before the sum: 32640 >> 8 = 127 and 32385 >> 8 = 126, so full
    // coverage comes out as 253, not 255.
    EXPECT_EQ(127 + 126, metallic.a);
}

TEST_F(SplatDatabaseTest, AMissingLayerTexturePaintsWhiteAndSaysWhich)
{
    Splats().SetAlphamapResolution(16);
    Splats().SetBaseMapResolution(16);
    ::Texture2D& black = SolidTexture(8, 8, ColorRGBA32(0, 0, 0, 255));
    std::vector<SplatPrototype> layers = Layers({nullptr, &black});
    // A tile size of 0 is one tile across, not an endless number of them.
    layers[1].tileSize = Vector2f(0.0f, 0.0f);
    Splats().SetSplatPrototypes(layers);
    // The layer is named by its index, and one rebuild gives one message. The fresh alphamap puts
    // all weight on layer 0, so the black layer adds nothing to the colour checked below.
    EXPECT_EQ(1u, ConsoleLinesContaining("TerrainData is missing splat texture 0."));
    // All weight on the missing layer 0: (255 × 255) >> 8.
    EXPECT_EQ(ColorRGBA32(254, 254, 254, 254), Byte(Splats().GetBasemap()->GetPixel(0, 8, 8)));
}
}
