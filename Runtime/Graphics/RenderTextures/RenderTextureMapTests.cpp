/*
 * Checks the surface map in three ways: through real textures that are created and released,
 * through hand-made surfaces recorded directly, and through the table's size as entries come and
 * go. The map is shared by the whole process, so entries of other live textures could affect its
 * size.
 */
#include "Runtime/Graphics/RenderTextures/RenderTextureMap.h"

#include "Runtime/Graphics/TestFixtures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class RenderTextureMapTest : public RenderTextureTest {};

TEST_F(RenderTextureMapTest, OnlyTheSurfacesOfCreatedTexturesAreFound)
{
    RenderTexturePtr texture = NewRenderTexture(32, 32);
    // Two samples make the texture carry a separate resolved surface, so the lookup of that
    // surface below tests a real handle.
    texture->SetAntiAliasing(2);
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(texture.get(), RenderTextureMap::Query(texture->GetColorSurfaceHandle()));
    EXPECT_EQ(texture.get(), RenderTextureMap::Query(texture->GetDepthSurfaceHandle()));
    EXPECT_EQ(nullptr, RenderTextureMap::Query(texture->GetResolvedColorSurfaceHandle()));
    EXPECT_EQ(nullptr, RenderTextureMap::Query(device.GetBackBufferColorSurface()));
    EXPECT_EQ(nullptr, RenderTextureMap::Query(RenderSurfaceHandle()));
    // The handle is saved first, because the texture gives up its surfaces in Release.
    const RenderSurfaceHandle former = texture->GetColorSurfaceHandle();
    texture->Release();
    EXPECT_EQ(nullptr, RenderTextureMap::Query(former));
}

TEST_F(RenderTextureMapTest, ASurfaceRecordedAgainMapsToItsNewOwner)
{
    RenderTexturePtr first = NewRenderTexture(32, 32);
    RenderTexturePtr second = NewRenderTexture(32, 32);
    // A local surface is enough, as the map uses only its address.
    RenderSurfaceBase surface = {};
    const RenderSurfaceHandle handle(&surface);
    RenderTextureMap::Update(handle, first.get());
    RenderTextureMap::Remove(handle);
    EXPECT_EQ(nullptr, RenderTextureMap::Query(handle));
    RenderTextureMap::Update(handle, first.get());
    RenderTextureMap::Update(handle, second.get());
    EXPECT_EQ(second.get(), RenderTextureMap::Query(handle));
    RenderTextureMap::Remove(handle);
    // The second removal finds nothing and must do no harm.
    RenderTextureMap::Remove(handle);
    EXPECT_EQ(nullptr, RenderTextureMap::Query(handle));
}

TEST_F(RenderTextureMapTest, TheTableGrowsPastHalfAndShrinksAfterErasures)
{
    // Starts from a new, empty table so that the bucket counts are exact.
    RenderTextureMap::Cleanup();
    RenderTextureMap::Initialize();
    EXPECT_EQ(32u, RenderTextureMap::GetBucketCount());
    RenderTexturePtr owner = NewRenderTexture(32, 32);
    std::vector<RenderSurfaceBase> surfaces(40);
    for (int i = 0; i < 17; ++i)
        RenderTextureMap::Update(RenderSurfaceHandle(&surfaces[i]), owner.get());
    // Seventeen entries are more than half of 32, so the table has doubled.
    EXPECT_EQ(64u, RenderTextureMap::GetBucketCount());
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(owner.get(), RenderTextureMap::Query(RenderSurfaceHandle(&surfaces[i]))) << i;
    for (int i = 0; i < 16; ++i)
        RenderTextureMap::Remove(RenderSurfaceHandle(&surfaces[i]));
    // Sixteen erasures leave one entry. The test adds another before expecting 32 buckets, and
    // both remaining entries must survive the move.
    RenderTextureMap::Update(RenderSurfaceHandle(&surfaces[30]), owner.get());
    EXPECT_EQ(32u, RenderTextureMap::GetBucketCount());
    EXPECT_EQ(owner.get(), RenderTextureMap::Query(RenderSurfaceHandle(&surfaces[16])));
    EXPECT_EQ(owner.get(), RenderTextureMap::Query(RenderSurfaceHandle(&surfaces[30])));
    EXPECT_EQ(nullptr, RenderTextureMap::Query(RenderSurfaceHandle(&surfaces[3])));
}
}
