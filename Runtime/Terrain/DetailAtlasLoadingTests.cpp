// The grass atlas of a loaded terrain data: packed on a second thread from the stored list of
// textures while the asset loads, without an instance ID, and only finished by the main thread's
// first refresh (registered, clamped, the stored rectangles placing the UVs, no packing again:
// a texture repainted in between still shows its loaded colour). Later refreshes pack anew into
// the same texture. A list that is incomplete, names an unloaded texture or something that is not
// a texture leaves the atlas to the main thread.

#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainHideFlags.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
const ColorRGBA32 kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

class DetailAtlasLoadingTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        if (Object::ClassIDToRTTI(TerrainData::GetClassIDStatic()) == nullptr)
            TerrainData::RegisterClassA();
        if (Object::ClassIDToRTTI(::Texture2D::GetClassIDStatic()) == nullptr)
            ::Texture2D::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        SetGfxDevice(&m_Device);
        m_Red = Painted(kRed);
        m_Green = Painted(kGreen);
        m_Data = Loaded({m_Red->GetInstanceID(), m_Green->GetInstanceID()});
    }
    void TearDown() override
    {
        DestroySingleObject(m_Data);
        DestroySingleObject(m_Red);
        DestroySingleObject(m_Green);
        SetGfxDevice(nullptr);
        ObjectTest::TearDown();
    }
    static ::Texture2D* Painted(const ColorRGBA32& colour)
    {
        ::Texture2D* texture = Produce<::Texture2D>();
        texture->Reset();
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
        Paint(*texture, colour);
        return texture;
    }
    static void Paint(::Texture2D& texture, const ColorRGBA32& colour)
    {
        const std::vector<ColorRGBA32> pixels(16, colour);
        texture.SetPixels32(0, pixels.data(), int(pixels.size()));
    }
    // A terrain data as the loader reads it: two textured prototypes (the red and the green
    // texture) and the stored atlas list naming the given instance IDs.
    TerrainData* Loaded(const std::vector<int>& stored)
    {
        TerrainData* data = Produce<TerrainData>();
        data->Reset();
        DetailPrototype red, green;
        red.prototypeTexture = PPtr<::Texture2D>(m_Red);
        green.prototypeTexture = PPtr<::Texture2D>(m_Green);
        data->GetDetailDatabase().GetDetailPrototypes() = {red, green};
        for (int id : stored)
            data->GetDetailDatabase().GetPreloadTextureAtlasData().push_back(PPtr<::Texture2D>(id));
        return data;
    }
    static void AwakeOnLoadingThread(TerrainData& data)
    {
        std::thread loader([&data] { data.AwakeFromLoadThreaded(); });
        loader.join();
    }
    // The atlas pixel in the middle of a prototype's quad, as its UVs place it.
    static ColorRGBA32 QuadMiddle(DetailDatabase& details, size_t prototype)
    {
        const std::vector<Vector2f>& uvs = details.GetDetailPrototypes()[prototype].uvs;
        const Vector2f middle = (uvs[0] + uvs[2]) * 0.5f;
        ::Texture2D& atlas = *details.GetAtlasTexture();
        const int x = int(middle.x * float(atlas.GetDataWidth())), y = int(middle.y * float(atlas.GetDataHeight()));
        const ColorRGBAf c = atlas.GetPixel(0, x, y);
        return ColorRGBA32(uint8_t(c.r * 255.0f + 0.5f), uint8_t(c.g * 255.0f + 0.5f), uint8_t(c.b * 255.0f + 0.5f),
                           uint8_t(c.a * 255.0f + 0.5f));
    }
    static bool Same(const ColorRGBA32& a, const ColorRGBA32& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

    RecordingGfxDevice m_Device;
    ::Texture2D* m_Red = nullptr;
    ::Texture2D* m_Green = nullptr;
    TerrainData* m_Data = nullptr;
};

TEST_F(DetailAtlasLoadingTest, TheLoadingThreadPacksAndTheFirstRefreshOnlyFinishes)
{
    DetailDatabase& details = m_Data->GetDetailDatabase();
    AwakeOnLoadingThread(*m_Data);

    ::Texture2D* atlas = details.GetAtlasTexture();
    ASSERT_NE(nullptr, atlas);
    EXPECT_FALSE(atlas->IsInstanceIDCreated());
    EXPECT_EQ(kTerrainHideFlags, atlas->GetHideFlags());
    EXPECT_TRUE(details.ArePrototypesDirty());
    ASSERT_EQ(2u, details.GetPreloadAtlasRects().size());
    const Rectf red = details.GetPreloadAtlasRects()[0], green = details.GetPreloadAtlasRects()[1];
    // Two 4 × 4 textures side by side: each rectangle covers half of the atlas, in different places.
    EXPECT_FLOAT_EQ(0.5f, red.width * red.height);
    EXPECT_FLOAT_EQ(0.5f, green.width * green.height);
    EXPECT_FALSE(red.x == green.x && red.y == green.y);
    // The main thread has set nothing up yet.
    EXPECT_TRUE(details.GetDetailPrototypes()[0].uvs.empty());

    // Repainted after the loading thread packed it: the first refresh must not pack it again.
    Paint(*m_Red, kBlue);
    m_Data->AwakeFromLoad(kPersistentManagerAwakeFromLoad);

    ASSERT_EQ(atlas, details.GetAtlasTexture());
    ASSERT_TRUE(atlas->IsInstanceIDCreated());
    EXPECT_EQ(atlas, Object::IDToPointer(atlas->GetInstanceID()));
    EXPECT_EQ(1, atlas->GetSettings().m_WrapMode);
    EXPECT_TRUE(details.GetPreloadAtlasRects().empty());
    EXPECT_FALSE(details.ArePrototypesDirty());
    // The quads' UVs span the loading thread's rectangles.
    const std::vector<Vector2f>& uvs = details.GetDetailPrototypes()[0].uvs;
    ASSERT_EQ(4u, uvs.size());
    EXPECT_EQ(Vector2f(red.x, red.y), uvs[0]);
    EXPECT_FLOAT_EQ(red.x + red.width, uvs[2].x);
    EXPECT_FLOAT_EQ(red.y + red.height, uvs[2].y);
    EXPECT_TRUE(Same(kRed, QuadMiddle(details, 0)));
    EXPECT_TRUE(Same(kGreen, QuadMiddle(details, 1)));

    // A later refresh packs again, into the same texture, from the textures as they are now.
    details.SetDetailPrototypes(std::vector<DetailPrototype>(details.GetDetailPrototypes()));
    EXPECT_EQ(atlas, details.GetAtlasTexture());
    EXPECT_TRUE(Same(kBlue, QuadMiddle(details, 0)));
    EXPECT_TRUE(Same(kGreen, QuadMiddle(details, 1)));
}

TEST_F(DetailAtlasLoadingTest, AStoredListThatDoesNotResolveLeavesTheAtlasToTheMainThread)
{
    struct Case { const char* what; std::vector<int> stored; };
    const Case cases[] = {
        {"an empty list", {}},
        {"a texture not loaded", {m_Red->GetInstanceID(), 424242}},
        {"no texture named", {0, m_Green->GetInstanceID()}},
        {"an entry that is no texture", {m_Red->GetInstanceID(), m_Data->GetInstanceID()}},
        {"fewer textures than prototypes", {m_Red->GetInstanceID()}},
    };
    for (const Case& c : cases)
    {
        Paint(*m_Red, kRed);
        TerrainData* data = Loaded(c.stored);
        DetailDatabase& details = data->GetDetailDatabase();
        AwakeOnLoadingThread(*data);
        EXPECT_EQ(nullptr, details.GetAtlasTexture()) << c.what;
        EXPECT_TRUE(details.GetPreloadAtlasRects().empty()) << c.what;
        EXPECT_TRUE(details.ArePrototypesDirty()) << c.what;
        Paint(*m_Red, kBlue);
        data->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
        ASSERT_NE(nullptr, details.GetAtlasTexture()) << c.what;
        EXPECT_TRUE(details.GetAtlasTexture()->IsInstanceIDCreated()) << c.what;
        // Packed on the main thread, from the textures as they are at the refresh.
        EXPECT_TRUE(Same(kBlue, QuadMiddle(details, 0))) << c.what;
        EXPECT_TRUE(Same(kGreen, QuadMiddle(details, 1))) << c.what;
        DestroySingleObject(data);
    }
}

// Prototypes changed between the loading thread and the first refresh no longer match the stored
// rectangles: the atlas is registered all the same and packed again for the prototypes there are.
TEST_F(DetailAtlasLoadingTest, PrototypesChangedBeforeTheFirstRefreshArePackedAgain)
{
    DetailDatabase& details = m_Data->GetDetailDatabase();
    AwakeOnLoadingThread(*m_Data);
    ::Texture2D* atlas = details.GetAtlasTexture();
    ASSERT_NE(nullptr, atlas);
    details.GetDetailPrototypes().erase(details.GetDetailPrototypes().begin());
    m_Data->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
    ASSERT_EQ(atlas, details.GetAtlasTexture());
    EXPECT_TRUE(atlas->IsInstanceIDCreated());
    EXPECT_TRUE(details.GetPreloadAtlasRects().empty());
    // The green texture alone fills the atlas now.
    const std::vector<Vector2f>& uvs = details.GetDetailPrototypes()[0].uvs;
    ASSERT_EQ(4u, uvs.size());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), uvs[0]);
    EXPECT_EQ(Vector2f(1.0f, 1.0f), uvs[2]);
    EXPECT_TRUE(Same(kGreen, QuadMiddle(details, 0)));
}
}
