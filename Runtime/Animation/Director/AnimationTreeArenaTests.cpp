#include "Runtime/Animation/Director/AnimationTreeArena.h"

#include "Runtime/Animation/Bindings/AnimationSet.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/kinetra/AvatarEvaluation.h"

#include <gtest/gtest.h>

#include <cstdint>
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
        kinetra::DestroyEvaluationOutput(output, heap);
        if (set != nullptr)
            DestroyAnimationSet(set, heap);
        arena->Release();
    }
    size_t LivePieces()
    {
        return arena->GetAllocator().GetLiveCount();
    }
    // A set of count values of the kind, the context evaluating it and an output without motion.
    bool MakeValues(uint32_t kind, uint32_t count)
    {
        set = CreateAnimationSet(0, 0, 0, heap);
        if (set == nullptr || (set->m_Values = kinetra::CreateValueArrayConstant(kind, count, heap)) == nullptr)
            return false;
        context.m_AnimationSet = set;
        output = kinetra::CreateEvaluationOutput(*set->m_Values, false, false, true, heap);
        return output != nullptr;
    }
    // A node of the arena over two pose playables of the given weights, its tree's memory allocated.
    template<class Node>
    Node* MakeOverTwoPoses(float first, float second)
    {
        Node* node = arena->NewNode<Node>();
        for (float weight : {first, second})
        {
            if (!AnimationPlayable::Connect(arena->NewNode<AnimationPosePlayable>(false), node, -1, -1))
                return nullptr;
            node->SetInputWeight(node->GetInputCount() - 1, weight);
        }
        AnimationPlayable::AllocateTree(*node, context);
        return node;
    }

    AnimationTreeArena* arena = nullptr;
    kinetra::HeapRuntimeAllocator heap;
    AnimationSet* set = nullptr;
    AnimationPlayableContext context;
    kinetra::EvaluationOutput* output = nullptr;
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
    ASSERT_TRUE(MakeValues(kinetra::kFloatType, 2));

    AnimationMixerPlayable* mixer = MakeOverTwoPoses<AnimationMixerPlayable>(1.0f, 0.0f);
    ASSERT_NE(nullptr, mixer);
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
}

// A layer mixer takes the room for a layer's output at the layer's first evaluation that needs
// one: a base layer at full weight goes straight into the mixer's output and needs none until its
// weight falls, when it takes as much as the layer above took.
TEST_F(AnimationTreeArenaTest, ALayerMixerTakesALayersOutputWhenTheLayerFirstNeedsOne)
{
    ASSERT_TRUE(MakeValues(kinetra::kPositionType, 3));

    AnimationLayerMixerPlayable* layers = MakeOverTwoPoses<AnimationLayerMixerPlayable>(1.0f, 0.5f);
    ASSERT_NE(nullptr, layers);
    const size_t bound = LivePieces();
    const AnimationPlayableInput input;
    layers->Evaluate(context, input, *output);
    const size_t upper = LivePieces() - bound;
    EXPECT_GT(upper, 0u) << "the upper layer's output";
    layers->Evaluate(context, input, *output);
    EXPECT_EQ(bound + upper, LivePieces()) << "taken once";

    layers->SetInputWeight(0, 0.5f);
    layers->Evaluate(context, input, *output);
    EXPECT_EQ(bound + 2 * upper, LivePieces()) << "the base layer's output, once its weight falls";

    AnimationPlayable::ReleaseTree(*layers);
    layers->DestroyTree();
    EXPECT_EQ(0u, LivePieces());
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

// An arena starts a 64-byte cache line, whatever its first block's size: a walk reads its walk
// fields in that line and its allocator's list of blocks in the next, the two lines the walk
// before asks for.
TEST(AnimationTreeArena, AnArenaStartsACacheLine)
{
    const size_t kCacheLine = 64;
    std::vector<AnimationTreeArena*> arenas;
    for (int i = 0; i < 16; ++i)
    {
        arenas.push_back(AnimationTreeArena::Create(i % 2 == 0 ? AnimationTreeArena::kTreeBlockBytes : PackedRuntimeAllocator::kFirstBlockBytes));
        arenas.back()->Hold();
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(arenas.back()) % kCacheLine) << i;
        EXPECT_NE(nullptr, arenas.back()->GetAllocator().Allocate(24, 8)) << i;
    }
    for (AnimationTreeArena* arena : arenas)
        arena->Release();
}
