#include "Runtime/Animation/Director/AnimationTreeArena.h"

#include "Runtime/Animation/AnimationSet.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/kinetra/AvatarEvaluation.h"

#include <gtest/gtest.h>

#include <vector>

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

// A mixer passing one input of weight 1 on takes no memory for a blend; its first blend takes it
// from the tree's arena.
TEST_F(AnimationTreeArenaTest, AMixerTakesItsBlendMemoryAtItsFirstBlend)
{
    kinetra::HeapRuntimeAllocator heap;
    AnimationSet* set = CreateAnimationSet(0, 0, 0, heap);
    ASSERT_NE(nullptr, set);
    set->m_Values = kinetra::CreateValueArrayConstant(kinetra::kFloatType, 2, heap);
    ASSERT_NE(nullptr, set->m_Values);
    AnimationPlayableContext context;
    context.m_AnimationSet = set;
    kinetra::EvaluationOutput* output = kinetra::CreateEvaluationOutput(*set->m_Values, false, false, true, heap);
    ASSERT_NE(nullptr, output);

    AnimationMixerPlayable* mixer = arena->NewNode<AnimationMixerPlayable>();
    ASSERT_TRUE(AnimationPlayable::Connect(arena->NewNode<AnimationPosePlayable>(false), mixer, -1, -1));
    ASSERT_TRUE(AnimationPlayable::Connect(arena->NewNode<AnimationPosePlayable>(false), mixer, -1, -1));
    mixer->SetInputWeight(0, 1.0f);
    mixer->SetInputWeight(1, 0.0f);
    AnimationPlayable::AllocateTree(*mixer, context);
    const size_t bound = LivePieces();
    const AnimationPlayableInput input;
    mixer->Evaluate(context, input, *output);
    EXPECT_EQ(bound, LivePieces()) << "one input of weight 1 is passed on";

    mixer->SetInputWeight(0, 0.5f);
    mixer->SetInputWeight(1, 0.5f);
    mixer->Evaluate(context, input, *output);
    const size_t blended = LivePieces();
    EXPECT_GT(blended, bound);
    mixer->Evaluate(context, input, *output);
    EXPECT_EQ(blended, LivePieces()) << "the blend memory is taken once";

    AnimationPlayable::ReleaseTree(*mixer);
    mixer->DestroyTree();
    EXPECT_EQ(0u, LivePieces());
    kinetra::DestroyEvaluationOutput(output, heap);
    DestroyAnimationSet(set, heap);
}

// Trees walked in the same order frame after frame ask for the one that followed them last time;
// one destroyed since is asked for by address only, never read (the sanitizers see a read of a
// freed tree), and a thread that walks more trees than it remembers goes on asking for its own.
TEST(AnimationTreeArena, AWalkAsksForTheTreeThatFollowedItWithoutReadingIt)
{
    std::vector<AnimationTreeArena*> arenas;
    for (int i = 0; i < 3; ++i)
    {
        arenas.push_back(AnimationTreeArena::Create(AnimationTreeArena::kTreeBlockBytes));
        arenas.back()->Hold();
        ASSERT_NE(nullptr, arenas.back()->GetAllocator().Allocate(4096, 64));
    }
    for (int frame = 0; frame < 2; ++frame)
        for (AnimationTreeArena* arena : arenas)
        {
            arena->PrefetchForWalk();
            arena->PrefetchFollowing();
            arena->PrefetchAllFollowing();
        }
    arenas[1]->Release();
    arenas.erase(arenas.begin() + 1);
    for (int frame = 0; frame < 2; ++frame)
        for (AnimationTreeArena* arena : arenas)
        {
            arena->PrefetchForWalk();
            arena->PrefetchFollowing();
            arena->PrefetchAllFollowing();
        }

    std::vector<AnimationTreeArena*> many;
    for (int i = 0; i < 3000; ++i)
    {
        many.push_back(AnimationTreeArena::Create());
        many.back()->Hold();
        ASSERT_NE(nullptr, many.back()->GetAllocator().Allocate(64, 64));
    }
    for (int frame = 0; frame < 2; ++frame)
        for (AnimationTreeArena* arena : many)
        {
            arena->PrefetchForWalk();
            arena->PrefetchAllFollowing();
        }
    for (AnimationTreeArena* arena : many)
        arena->Release();
    for (AnimationTreeArena* arena : arenas)
        arena->Release();
}
