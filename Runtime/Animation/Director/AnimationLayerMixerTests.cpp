#include "Runtime/Animation/Director/AnimationMixerPlayable.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Animation/Bindings/AnimationSet.h"
#include "Runtime/kinetra/MotionOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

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

namespace
{
// A layer that animates some positions with its own values: (value + entry, 0, 0).
class PositionLayer : public AnimationPlayable
{
public:
    PositionLayer(float value, std::initializer_list<int> entries) : m_Value(value), m_Entries(entries) {}
    void Evaluate(const AnimationPlayableContext&, const AnimationPlayableInput&, kinetra::EvaluationOutput& output) override
    {
        for (int entry : m_Entries)
        {
            output.m_Values->m_PositionValues[entry] = kinetra::float4(m_Value + float(entry), 0.0f, 0.0f, 0.0f);
            output.m_ValueMask->m_PositionValues[entry] = true;
        }
    }

private:
    float               m_Value;
    std::vector<int>    m_Entries;
};
} // namespace

// Twelve positions (the marks read eight at a time and one by one): the base layer animates 0, 1
// and 9 with 10 + entry, the upper layer 1, 2, 9 and 10 with 20 + entry at 0.25; the defaults are
// 100 + entry. An overriding layer blends from the layers below where they animate and from the
// defaults elsewhere; what no layer animates stays unmarked and gets its default when the output is
// finished. The same in every frame, with or without motion in the output, the base layer at full
// weight or below.
TEST(AnimationLayerMixer, LayersBlendOverTheLayersBelowAndTheDefaultsElsewhere)
{
    struct Case
    {
        float   baseWeight;
        bool    withMotion;
    };
    const int kPositions = 12;
    const std::initializer_list<int> baseEntries = {0, 1, 9}, upperEntries = {1, 2, 9, 10};
    const auto animates = [](std::initializer_list<int> entries, int i) { return std::find(entries.begin(), entries.end(), i) != entries.end(); };
    const auto blend = [](float from, float to, float weight) { return from + (to - from) * weight; };
    for (const Case& c : {Case{1.0f, false}, Case{1.0f, true}, Case{0.5f, false}})
    {
        SCOPED_TRACE(testing::Message() << "base weight " << c.baseWeight << (c.withMotion ? ", with motion" : ""));
        kinetra::HeapRuntimeAllocator heap;
        AnimationSet* set = CreateAnimationSet(0, 0, 0, heap);
        ASSERT_NE(nullptr, set);
        set->m_Values = kinetra::CreateValueArrayConstant(kinetra::kPositionType, kPositions, heap);
        kinetra::ValueArray* defaults = kinetra::CreateValueArray(*set->m_Values, heap);
        kinetra::EvaluationOutput* output = kinetra::CreateEvaluationOutput(*set->m_Values, c.withMotion, false, true, heap);
        ASSERT_TRUE(defaults != nullptr && output != nullptr);
        for (int i = 0; i < kPositions; ++i)
            defaults->m_PositionValues[i] = kinetra::float4(100.0f + float(i), 0.0f, 0.0f, 0.0f);
        AnimationPlayableContext context;
        context.m_AnimationSet = set;
        context.m_DefaultValues = defaults;

        AnimationLayerMixerPlayable* layers = new AnimationLayerMixerPlayable();
        ASSERT_TRUE(AnimationPlayable::Connect(new PositionLayer(10.0f, baseEntries), layers, -1, -1));
        ASSERT_TRUE(AnimationPlayable::Connect(new PositionLayer(20.0f, upperEntries), layers, -1, -1));
        layers->SetInputWeight(0, c.baseWeight);
        layers->SetInputWeight(1, 0.25f);
        AnimationPlayable::AllocateTree(*layers, context);
        const AnimationPlayableInput input;
        for (int frame = 0; frame < 3; ++frame)
        {
            ResetAnimationOutput(context, *output);
            layers->Evaluate(context, input, *output);
            for (int i = 0; i < kPositions; ++i)
                EXPECT_EQ(animates(baseEntries, i) || animates(upperEntries, i), output->m_ValueMask->m_PositionValues[i])
                    << "frame " << frame << ", position " << i;
            FinalizeAnimationOutput(context, input, *output);
            for (int i = 0; i < kPositions; ++i)
            {
                const float entry = float(i);
                const float below = animates(baseEntries, i) ? blend(100.0f + entry, 10.0f + entry, c.baseWeight) : 100.0f + entry;
                const float expected = animates(upperEntries, i) ? blend(below, 20.0f + entry, 0.25f) : below;
                EXPECT_NEAR(expected, output->m_Values->m_PositionValues[i].x, 1e-4f) << "frame " << frame << ", position " << i;
            }
        }

        AnimationPlayable::ReleaseTree(*layers);
        layers->DestroyTree();
        kinetra::DestroyEvaluationOutput(output, heap);
        kinetra::DestroyValueArray(defaults, heap);
        DestroyAnimationSet(set, heap);
    }
}
