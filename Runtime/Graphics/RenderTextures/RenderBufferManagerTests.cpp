/*
 * Tests the temporary render texture pool through its public calls, with the fixture's fake device
 * and captured messages as witnesses. A typical test gets a texture, releases it, asks again or
 * runs the collection, then compares pointers, instance IDs and the free and taken counts. The
 * frame number moves only through GarbageCollectTempBuffers, so a test steps time by calling it.
 * Each test has its own pool, so texture numbers in names start at 1.
 */
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"

#include "Runtime/Graphics/TestFixtures/RenderTextureTestSupport.h"
#include "Runtime/Math/ColorSpace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TempBufferTest : public RenderTextureTest
{
protected:
    ~TempBufferTest() override { pool.Cleanup(); }

    // Asks for linear read/write so that the active colour space plays no part in whether two
    // requests match.
    RenderTexture* Get(int width, int height, uint32_t flags = 0, int antiAliasing = 1)
    {
        return pool.GetTempBuffer(width, height, kDepthFormat24, kRTFormatARGB32, flags, RenderBufferManager::kRWLinear, antiAliasing);
    }
    // Looks the ID up instead of touching a pointer, which may dangle once the pool has destroyed
    // the texture.
    static bool Alive(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }

    RenderBufferManager pool;
};

TEST_F(TempBufferTest, ARequestGotAgainAfterReleaseIsTheSameTexture)
{
    RenderTexture* first = Get(256, 256);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("TempBuffer 1 256x256", std::string(first->GetName()));
    EXPECT_EQ(61, first->GetHideFlags());
    EXPECT_TRUE(first->IsCreated());
    // Spoils the wrap mode before the release, so the later check for 1 can pass only if reuse
    // resets the settings.
    first->GetSettings().m_WrapMode = 0;
    pool.ReleaseTempBuffer(first);
    EXPECT_EQ(first, Get(256, 256));
    EXPECT_EQ(1, first->GetSettings().m_WrapMode) << "settings reset to clamp on reuse";
    EXPECT_EQ(0, first->GetAnisoLevel());
    EXPECT_EQ(1, pool.GetTakenCount());
    EXPECT_EQ(0, pool.GetFreeCount());
}

// SetSRGBReadWrite stores false unless the active colour space is 1, so the texture made for an
// sRGB request here carries a false flag. The second request must be compared by that outcome;
// comparing the requested true with the stored false would miss and make a second texture.
TEST_F(TempBufferTest, AnSRGBRequestInGammaSpaceIsReusedAsTheLinearTextureItBecame)
{
    ASSERT_NE(1, GetActiveColorSpace());
    RenderTexture* first = pool.GetTempBuffer(64, 64, kDepthFormat24, kRTFormatARGB32, 0, RenderBufferManager::kRWsRGB, 1);
    ASSERT_NE(nullptr, first);
    EXPECT_FALSE(first->GetSRGBReadWrite());
    pool.ReleaseTempBuffer(first);
    EXPECT_EQ(first, pool.GetTempBuffer(64, 64, kDepthFormat24, kRTFormatARGB32, 0, RenderBufferManager::kRWsRGB, 1));
    EXPECT_EQ(1, pool.GetTakenCount());
}

TEST_F(TempBufferTest, OnlyAnExactMatchIsReused)
{
    RenderTexture* first = Get(128, 128);
    const int firstID = first->GetInstanceID();
    pool.ReleaseTempBuffer(first);
    // Six requests that each differ from the free 128x128 texture in one respect: height,
    // anti-aliasing, sample-only depth, depth format, colour format and dimension.
    RenderTexture* others[] = {
        Get(128, 64),
        Get(128, 128, 0, 2),
        Get(128, 128, RenderBufferManager::kRBSampleOnlyDepth),
        pool.GetTempBuffer(128, 128, kDepthFormat16, kRTFormatARGB32, 0, RenderBufferManager::kRWLinear, 1),
        pool.GetTempBuffer(128, 128, kDepthFormat24, kRTFormatARGBHalf, 0, RenderBufferManager::kRWLinear, 1),
        Get(128, 128, RenderBufferManager::kRBCubemap),
    };
    for (RenderTexture* other : others)
    {
        ASSERT_NE(nullptr, other);
        EXPECT_NE(firstID, other->GetInstanceID());
    }
    EXPECT_EQ(kTexDimCube, others[5]->GetDimension());
    // The six misses must leave the free texture in the list, still ready for the exact request
    // that follows.
    EXPECT_EQ(1, pool.GetFreeCount());
    EXPECT_EQ(firstID, Get(128, 128)->GetInstanceID());
}

struct InvalidCase
{
    int width, height;
    uint32_t flags;
    int antiAliasing;
};

class TempBufferInvalidTest : public TempBufferTest, public testing::WithParamInterface<InvalidCase> {};

TEST_P(TempBufferInvalidTest, InvalidRequestsGiveNullSilently)
{
    const InvalidCase& c = GetParam();
    // Taken before the request, so a texture that was made and then left behind by a refused
    // request would show as a higher count.
    const int live = RenderTexture::GetLiveRenderTextureCount();
    EXPECT_EQ(nullptr, Get(c.width, c.height, c.flags, c.antiAliasing));
    EXPECT_EQ(live, RenderTexture::GetLiveRenderTextureCount());
    EXPECT_TRUE(Messages().empty());
}

// 3 and 0 are not sample counts the pool accepts. The 128x64 cube is not square, and the 96x96 one
// is square but no power of two (96 & 95 is 64, not 0). The last three have a side below 1.
INSTANTIATE_TEST_SUITE_P(Cases, TempBufferInvalidTest,
                         testing::Values(InvalidCase{ 64, 64, 0, 3 }, InvalidCase{ 64, 64, 0, 0 }, InvalidCase{ 128, 64, RenderBufferManager::kRBCubemap, 1 },
                                         InvalidCase{ 96, 96, RenderBufferManager::kRBCubemap, 1 }, InvalidCase{ 0, 0, 0, 1 },
                                         InvalidCase{ -2, -2, 0, 1 }, InvalidCase{ 512, 0, 0, 1 }));

// Released in frame 10 with a limit of 15: in frame 25 the age is 15, which is not more than the
// limit, so the texture stays. In frame 26 the age is 16 and it goes.
TEST_F(TempBufferTest, AFreeTextureLivesFifteenFramesAfterItsRelease)
{
    // Collections on an empty pool only advance the frame, so the release happens in frame 10 and
    // an age counted from frame 0 would be noticed.
    for (int frame = 0; frame < 10; ++frame)
        pool.GarbageCollectTempBuffers(15);
    ASSERT_EQ(10, pool.GetCurrentFrame());
    RenderTexture* texture = Get(64, 64);
    const int id = texture->GetInstanceID();
    pool.ReleaseTempBuffer(texture);
    while (pool.GetCurrentFrame() < 25)
        pool.GarbageCollectTempBuffers(15);
    EXPECT_TRUE(Alive(id));
    EXPECT_EQ(1, pool.GetFreeCount());
    pool.GarbageCollectTempBuffers(15);
    EXPECT_EQ(26, pool.GetCurrentFrame());
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(0, pool.GetFreeCount());
}

TEST_F(TempBufferTest, CollectingWithZeroFramesDestroysEveryFreeTextureButNoTakenOne)
{
    RenderTexture* freed = Get(64, 64);
    RenderTexture* kept = Get(32, 32);
    const int freedID = freed->GetInstanceID();
    pool.ReleaseTempBuffer(freed);
    // The frame advances before ages are compared, so a texture released in this same frame is
    // already 1 frame old, which is more than 0.
    pool.GarbageCollectTempBuffers(0);
    EXPECT_FALSE(Alive(freedID));
    EXPECT_TRUE(Alive(kept->GetInstanceID()));
}

TEST_F(TempBufferTest, ATextureDestroyedElsewhereIsSkippedAndForgotten)
{
    RenderTexture* texture = Get(64, 64);
    pool.ReleaseTempBuffer(texture);
    // Leaves the pool holding an ID that no longer leads to an object. The next request has to
    // pass over it, and the 2 in the new name shows that a texture was really made.
    DestroySingleObject(texture);
    RenderTexture* fresh = Get(64, 64);
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ("TempBuffer 2 64x64", std::string(fresh->GetName()));
    pool.GarbageCollectTempBuffers(0);
    EXPECT_EQ(0, pool.GetFreeCount());
}

TEST_F(TempBufferTest, AScriptRequestIsCreatedLazilyAndDiscardedOnReuse)
{
    RenderTexture* texture = Get(64, 64, RenderBufferManager::kRBCreatedFromScript);
    ASSERT_NE(nullptr, texture);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_TRUE(texture->GetCreatedFromScript());
    ASSERT_TRUE(texture->Create());
    pool.ReleaseTempBuffer(texture);
    device.calls.clear();
    EXPECT_EQ(texture, Get(64, 64, RenderBufferManager::kRBCreatedFromScript));
    // One discard for the colour surface and one for the depth surface; without anti-aliasing
    // there is no resolved surface to add a third.
    EXPECT_EQ(2u, device.CallsNamed("DiscardContents").size());
    pool.ReleaseTempBuffer(texture);
    // The script flag is not part of the match: a plain request gets the same texture, with the
    // flag cleared.
    EXPECT_EQ(texture, Get(64, 64));
    EXPECT_FALSE(texture->GetCreatedFromScript());
}

// Three releases are wrong but only two give a message: the second release of the same texture and
// the foreign one. Null passes silently. The free count of 1 shows that the repeated release did
// not add a second entry.
TEST_F(TempBufferTest, ReleasingATextureThePoolDidNotHandOutIsRefused)
{
    RenderTexture* texture = Get(64, 64);
    pool.ReleaseTempBuffer(texture);
    pool.ReleaseTempBuffer(texture);
    RenderTexturePtr foreign = NewRenderTexture(64, 64);
    pool.ReleaseTempBuffer(foreign.get());
    pool.ReleaseTempBuffer(nullptr);
    const std::string refusal = "Attempting to release RenderTexture that were not gotten as a temp buffer";
    EXPECT_EQ((std::vector<std::string>{ refusal, refusal }), Messages());
    EXPECT_EQ(1, pool.GetFreeCount());
}

// Under this profile creation fails, so a plain request, which creates its surfaces at once, gives
// null and leaves neither a live texture nor a taken entry. A script request puts creation off and
// therefore still succeeds.
TEST_F(TempBufferTest, ATextureThatCannotBeCreatedIsNotHandedOut)
{
    device.ApplyCapsProfile("null");
    const int live = RenderTexture::GetLiveRenderTextureCount();
    EXPECT_EQ(nullptr, Get(64, 64));
    EXPECT_EQ(live, RenderTexture::GetLiveRenderTextureCount());
    EXPECT_EQ(0, pool.GetTakenCount());
    RenderTexture* lazy = Get(64, 64, RenderBufferManager::kRBCreatedFromScript);
    ASSERT_NE(nullptr, lazy) << "a script's texture is created on first use";
    EXPECT_FALSE(lazy->IsCreated());
}

TEST_F(TempBufferTest, CleanupDestroysTakenAndFreeTextures)
{
    RenderTexture* taken = Get(64, 64);
    RenderTexture* freed = Get(32, 32);
    // The IDs are read before Cleanup because both pointers are dead afterwards.
    const int takenID = taken->GetInstanceID(), freedID = freed->GetInstanceID();
    pool.ReleaseTempBuffer(freed);
    pool.Cleanup();
    EXPECT_FALSE(Alive(takenID));
    EXPECT_FALSE(Alive(freedID));
    EXPECT_EQ(0, pool.GetFreeCount() + pool.GetTakenCount());
}
}
