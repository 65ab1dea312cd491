#include "Runtime/Animation/Director/AnimationMixerPlayable.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Animation/AnimationSet.h"
#include "Runtime/kinetra/MotionOutput.h"

#include <gtest/gtest.h>

namespace
{
// A layer whose root moves forward at its speed, wherever its output gathers motion.
class MovingLayer : public AnimationPlayable
{
public:
    explicit MovingLayer(float speed) : m_Speed(speed) {}
    void Evaluate(const AnimationPlayableContext&, const AnimationPlayableInput&, kinetra::EvaluationOutput& output) override
    {
        if (output.m_MotionOutput != nullptr)
            output.m_MotionOutput->m_Velocity = kinetra::float4(0.0f, 0.0f, m_Speed, 0.0f);
    }

private:
    float m_Speed;
};
} // namespace

// The root moves as the base layer moves it, blended towards an overriding layer's motion by
// that layer's weight (1 + (3 - 1) x 0.25), in evaluations into an output with motion whether or
// not evaluations into one without came first; an output without gathers none.
TEST(AnimationLayerMixer, TheRootMovesAsTheLayersMoveItByTheirWeights)
{
    kinetra::HeapRuntimeAllocator heap;
    AnimationSet* set = CreateAnimationSet(0, 0, 0, heap);
    ASSERT_NE(nullptr, set);
    set->m_Values = kinetra::CreateValueArrayConstant(kinetra::kPositionType, 1, heap);
    AnimationPlayableContext context;
    context.m_AnimationSet = set;
    kinetra::EvaluationOutput* moving = kinetra::CreateEvaluationOutput(*set->m_Values, true, false, true, heap);
    kinetra::EvaluationOutput* still = kinetra::CreateEvaluationOutput(*set->m_Values, false, false, true, heap);
    ASSERT_TRUE(moving != nullptr && still != nullptr);

    AnimationLayerMixerPlayable* layers = new AnimationLayerMixerPlayable();
    MovingLayer* base = new MovingLayer(1.0f);
    MovingLayer* upper = new MovingLayer(3.0f);
    ASSERT_TRUE(AnimationPlayable::Connect(base, layers, -1, -1));
    ASSERT_TRUE(AnimationPlayable::Connect(upper, layers, -1, -1));
    layers->SetInputWeight(0, 1.0f);
    layers->SetInputWeight(1, 0.25f);
    AnimationPlayable::AllocateTree(*layers, context);
    const AnimationPlayableInput input;
    for (kinetra::EvaluationOutput* output : {still, moving, still, moving})
    {
        ResetAnimationOutput(context, *output);
        layers->Evaluate(context, input, *output);
    }
    ASSERT_NE(nullptr, moving->m_MotionOutput);
    EXPECT_NEAR(1.5f, moving->m_MotionOutput->m_Velocity.z, 1e-6f);
    EXPECT_EQ(nullptr, still->m_MotionOutput);

    AnimationPlayable::ReleaseTree(*layers);
    layers->DestroyTree();
    kinetra::DestroyEvaluationOutput(moving, heap);
    kinetra::DestroyEvaluationOutput(still, heap);
    DestroyAnimationSet(set, heap);
}
