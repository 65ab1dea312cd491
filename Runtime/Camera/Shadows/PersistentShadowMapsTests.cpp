/*
 * Checks who holds a shadow map's texture as maps are stored, refused, cleared and carried between
 * renders. Real temporary textures are taken from the render buffer manager, and its taken and
 * free counts show whether the cache returned each one exactly once. The counts are compared with
 * values read inside the same test, so the point at which each baseline is read decides the
 * expected difference.
 */
#include "Runtime/Camera/Shadows/PersistentShadowMaps.h"

#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"

#include <gtest/gtest.h>

using namespace RenderLoopTests;

namespace
{
class PersistentShadowMapsTest : public RenderTextureLoopTest
{
protected:
    // The marker goes into the first split distance, so a test can tell which of two stored maps
    // survived even when both share a texture.
    static PersistentShadowMap MapOf(RenderTexture* texture, float marker)
    {
        PersistentShadowMap map;
        map.texture = texture;
        map.shading.splitDistances[0] = marker;
        return map;
    }
    static RenderTexture* Take(int size)
    {
        return GetRenderBufferManager().GetTempBuffer(size, size, kDepthFormat24, kRTFormatDepth, 0, RenderBufferManager::kRWLinear, 1);
    }
};

TEST_F(PersistentShadowMapsTest, ALightStoredTwiceKeepsItsFirstMapAndReturnsTheSecondToThePool)
{
    PersistentShadowMaps cache;
    RenderTexture* first = Take(32);
    RenderTexture* second = Take(64);
    // Read after both textures are taken: refusing the second gives taken - 1, and clearing the
    // first gives taken - 2.
    const int taken = GetRenderBufferManager().GetTakenCount();
    const int free = GetRenderBufferManager().GetFreeCount();
    cache.Insert(MapOf(first, 1.0f), 7);
    cache.Insert(MapOf(second, 2.0f), 7);
    const PersistentShadowMap* found = cache.Find(7);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(first, found->texture);
    EXPECT_EQ(1.0f, found->shading.splitDistances[0]);
    EXPECT_FALSE(cache.Owns(second));
    EXPECT_EQ(taken - 1, GetRenderBufferManager().GetTakenCount()) << "the dropped map's texture is no longer taken";
    EXPECT_EQ(free + 1, GetRenderBufferManager().GetFreeCount());
    // Only the 64 texture was returned and the first is 32, so the same pointer coming back shows
    // that the refused texture really reached the pool.
    RenderTexture* again = Take(64);
    EXPECT_EQ(second, again) << "the pool hands the dropped texture out again";
    GetRenderBufferManager().ReleaseTempBuffer(again);
    cache.Clear();
    EXPECT_EQ(taken - 2, GetRenderBufferManager().GetTakenCount()) << "the clear releases the first map";
}

TEST_F(PersistentShadowMapsTest, StoringTheSameMapAgainKeepsItsTextureTaken)
{
    PersistentShadowMaps cache;
    RenderTexture* map = Take(32);
    const int free = GetRenderBufferManager().GetFreeCount();
    cache.Insert(MapOf(map, 1.0f), 7);
    // The second map is refused but shares its texture with the kept entry; releasing it here
    // would free a texture the cache still owns.
    cache.Insert(MapOf(map, 2.0f), 7);
    EXPECT_EQ(free, GetRenderBufferManager().GetFreeCount());
    EXPECT_TRUE(cache.Owns(map));
    cache.Clear();
    EXPECT_EQ(free + 1, GetRenderBufferManager().GetFreeCount());
}

TEST_F(PersistentShadowMapsTest, ALightWithoutAMapFindsNothing)
{
    PersistentShadowMaps cache;
    EXPECT_EQ(nullptr, cache.Find(3));
    // IDs 3 and -3 must stay separate keys, since instance IDs are signed.
    cache.Insert(MapOf(Take(16), 0.0f), -3);
    EXPECT_EQ(nullptr, cache.Find(3));
    EXPECT_NE(nullptr, cache.Find(-3));
    cache.Clear();
}

TEST_F(PersistentShadowMapsTest, ClearingReturnsEveryMapToThePoolOnceAndEmptiesTheCache)
{
    PersistentShadowMaps* cache = CreatePersistentShadowMaps();
    // Clearing an empty cache must be harmless, so it is tried before anything is stored.
    cache->Clear();
    EXPECT_TRUE(cache->IsEmpty());
    // Read before the two textures are taken, so the taken count must rise by 2 and then come back
    // to this value.
    const int taken = GetRenderBufferManager().GetTakenCount();
    const int free = GetRenderBufferManager().GetFreeCount();
    cache->Insert(MapOf(Take(16), 0.0f), 1);
    cache->Insert(MapOf(Take(32), 0.0f), 2);
    EXPECT_EQ(taken + 2, GetRenderBufferManager().GetTakenCount());
    cache->Clear();
    EXPECT_TRUE(cache->IsEmpty());
    EXPECT_EQ(nullptr, cache->Find(1));
    EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount());
    EXPECT_EQ(free + 2, GetRenderBufferManager().GetFreeCount());
    cache->Clear();
    EXPECT_EQ(free + 2, GetRenderBufferManager().GetFreeCount()) << "a second clear returns nothing again";
    DestroyPersistentShadowMaps(cache);
}

TEST_F(PersistentShadowMapsTest, ARenderOfALaterFrameDropsTheMapsOfTheEarlierOne)
{
    PersistentShadowMaps cache;
    // The frame starts at -1, so this first call clears an empty cache and records frame 4; the
    // repeat below finds the number unchanged and keeps the map.
    cache.BeginRender(4);
    cache.Insert(MapOf(Take(16), 0.0f), 1);
    cache.BeginRender(4);
    EXPECT_NE(nullptr, cache.Find(1)) << "the second eye of the same frame finds the map";
    const int free = GetRenderBufferManager().GetFreeCount();
    cache.BeginRender(5);
    EXPECT_EQ(nullptr, cache.Find(1));
    EXPECT_EQ(free + 1, GetRenderBufferManager().GetFreeCount());
}
}
