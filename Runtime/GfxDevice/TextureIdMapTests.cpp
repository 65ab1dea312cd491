/*
 * Checks the texture map through its public functions alone, using bucket counts to see when the
 * table grows and shrinks. The fixture gives each of its tests a new, empty map and frees it
 * afterwards, so no entries carry over. The last test runs without the fixture to cover calls made
 * while no map exists.
 */
#include "Runtime/GfxDevice/TextureIdMap.h"

#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"

#include <gtest/gtest.h>

namespace
{
class TextureIdMapTest : public testing::Test
{
protected:
    void SetUp() override { TextureIdMap::Initialize(); }
    void TearDown() override { TextureIdMap::Uninitialize(); }
};

// Half full is the limit: 16 entries fit 32 buckets, and one more makes 64.
TEST_F(TextureIdMapTest, SixteenTexturesFitThirtyTwoBucketsAndTheSeventeenthDoublesThem)
{
    EXPECT_EQ(32u, TextureIdMap::GetBucketCount());
    for (TextureID id = 1; id <= 16; ++id)
        TextureIdMap::UpdateTexture(id, 1000 + id);
    EXPECT_EQ(32u, TextureIdMap::GetBucketCount());
    TextureIdMap::UpdateTexture(17, 1017);
    EXPECT_EQ(64u, TextureIdMap::GetBucketCount());
    for (TextureID id = 1; id <= 17; ++id)
        EXPECT_EQ(1000 + id, TextureIdMap::QueryNativeTexture(id));
}

TEST_F(TextureIdMapTest, UpdatingReplacesAndRemovingForgets)
{
    TextureIdMap::UpdateTexture(5, 50);
    TextureIdMap::UpdateTexture(5, 55);
    EXPECT_EQ(1u, TextureIdMap::GetTextureCount());
    EXPECT_EQ(55, TextureIdMap::QueryNativeTexture(5));
    TextureIdMap::RemoveTexture(5);
    TextureIdMap::RemoveTexture(6);         // unknown: ignored
    EXPECT_EQ(0, TextureIdMap::QueryNativeTexture(5));
    EXPECT_EQ(0u, TextureIdMap::GetTextureCount());
    // The identifier comes back in a freed bucket of its probe sequence.
    TextureIdMap::UpdateTexture(5, 56);
    EXPECT_EQ(56, TextureIdMap::QueryNativeTexture(5));
    EXPECT_EQ(32u, TextureIdMap::GetBucketCount());
}

TEST_F(TextureIdMapTest, RemovalsShrinkTheTableByHalvesDownToThirtyTwo)
{
    for (TextureID id = 1; id <= 40; ++id)
        TextureIdMap::UpdateTexture(id, id);
    // The 17th entry doubled 32 to 64 and the 33rd doubled 64 to 128.
    EXPECT_EQ(128u, TextureIdMap::GetBucketCount());
    for (TextureID id = 1; id <= 35; ++id)
        TextureIdMap::RemoveTexture(id);
    // The next insertion finds 5 live entries, below a fifth of 128 and of 64.
    TextureIdMap::UpdateTexture(100, 100);
    // Five entries are also below a fifth of 32, which is 6.4, so it is the minimum size that
    // stops the halving here.
    EXPECT_EQ(32u, TextureIdMap::GetBucketCount());
    for (TextureID id = 36; id <= 40; ++id)
        EXPECT_EQ(id, TextureIdMap::QueryNativeTexture(id));
    EXPECT_EQ(0, TextureIdMap::QueryNativeTexture(1));
}

TEST_F(TextureIdMapTest, TheReservedKeysAreRefused)
{
    TextureIdMap::UpdateTexture(-1, 9);
    TextureIdMap::UpdateTexture(-2, 9);
    EXPECT_EQ(0u, TextureIdMap::GetTextureCount());
    EXPECT_EQ(0, TextureIdMap::QueryNativeTexture(-1));
}

// The fixture's map exists before the device does. Initialize and Uninitialize both tolerate being
// repeated, so the test holds whether or not the device calls them too.
TEST_F(TextureIdMapTest, TheDeviceRecordsRegisteredNativeTextures)
{
    RecordingGfxDevice device;
    const TextureID id = device.CreateTextureID();
    device.RegisterNativeTexture(id, 0x1234, kTexDim2D);
    EXPECT_EQ(0x1234, TextureIdMap::QueryNativeTexture(id));
    device.UnregisterNativeTexture(id);
    EXPECT_EQ(0, TextureIdMap::QueryNativeTexture(id));
}

TEST(TextureIdMapWithoutMap, AnswersNothingAndStoresNothing)
{
    TextureIdMap::UpdateTexture(3, 30);
    EXPECT_EQ(0, TextureIdMap::QueryNativeTexture(3));
    EXPECT_EQ(0u, TextureIdMap::GetBucketCount());
    TextureIdMap::RemoveTexture(3);
}
}
