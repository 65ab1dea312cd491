#include "Runtime/Animation/Director/AnimationTreeArena.h"

#include "Runtime/Animation/Director/AnimationMixerPlayable.h"

#include <gtest/gtest.h>

namespace
{
// An arena the test holds too, so that its pieces can be counted once the tree is gone.
class AnimationTreeArenaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        arena = AnimationTreeArena::Create();
        arena->Hold();
    }
    void TearDown() override
    {
        arena->Release();
    }
    size_t LivePieces()
    {
        return arena->GetAllocator().GetLiveCount();
    }

    AnimationTreeArena* arena = nullptr;
};
} // namespace

// A node made by the arena is one of its pieces, joined to it; destroying the tree gives every
// record back.
TEST_F(AnimationTreeArenaTest, NodesLieInTheArenaAndGoBackWithTheirTree)
{
    AnimationMixerPlayable* root = arena->NewNode<AnimationMixerPlayable>();
    AnimationPosePlayable* leaf = arena->NewNode<AnimationPosePlayable>(false);
    EXPECT_EQ(2u, LivePieces());
    EXPECT_EQ(arena, root->GetArena());
    EXPECT_EQ(arena, leaf->GetArena());
    ASSERT_TRUE(AnimationPlayable::Connect(leaf, root, -1, -1));
    root->DestroyTree();
    EXPECT_EQ(0u, LivePieces());
}

// The last node holding an arena gives its record back before the arena goes (the sanitizers
// see a record given back to a freed arena).
TEST(AnimationTreeArena, TheLastNodeGivesItsRecordBackBeforeTheArenaGoes)
{
    AnimationTreeArena* arena = AnimationTreeArena::Create();
    AnimationMixerPlayable* root = arena->NewNode<AnimationMixerPlayable>();
    AnimationMixerPlayable* leaf = arena->NewNode<AnimationMixerPlayable>();
    ASSERT_TRUE(AnimationPlayable::Connect(leaf, root, -1, -1));
    EXPECT_EQ(2u, arena->GetAllocator().GetLiveCount());
    root->DestroyTree();
}
