/*
 * Runs FinalizeAnimationOutput over outputs holding nothing but positions, one set of marks after
 * another. A pass builds the set, its defaults and its output from a fresh heap, writes values and
 * marks by hand in place of an evaluation, finishes the output and compares the results.
 */
#include "Runtime/Animation/Director/AnimationPlayable.h"

#include "Runtime/Animation/Bindings/AnimationSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Every position the evaluation left unmarked gets its default (100 + index) when the output is
// finished, and every marked one keeps its value (-1): counts and gaps around the runs of eight
// and four marks read at once, full runs of four before, between and after the gaps included.
TEST(AnimationOutput, FinishingFillsEveryUnmarkedValueWithItsDefaultAndKeepsTheMarkedOnes)
{
    struct Case
    {
        int                 positions;
        std::vector<int>    unmarked;
    };
    // Take 20 positions with 0 and 17 unmarked: 0 is found in the first run of eight, the second
    // run is passed over, the four marks from 16 are not all set, so 17 is found one by one. Three
    // positions are too few for a run.
    const Case cases[] = {
        {4, {}},          {4, {3}},         {5, {4}},         {7, {0}},          {12, {}},           {12, {8}},
        {12, {11}},       {13, {12}},       {13, {7}},        {20, {}},          {20, {16}},         {20, {19}},
        {20, {0, 17}},    {20, {9, 18}},    {23, {20, 22}},   {3, {0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.positions << " positions, " << c.unmarked.size() << " unmarked");
        kinetra::HeapRuntimeAllocator heap;
        AnimationSet* set = CreateAnimationSet(0, 0, 0, heap);
        ASSERT_NE(nullptr, set);
        set->m_Values = kinetra::CreateValueArrayConstant(kinetra::kPositionType, uint32_t(c.positions), heap);
        kinetra::ValueArray* defaults = kinetra::CreateValueArray(*set->m_Values, heap);
        kinetra::EvaluationOutput* output = kinetra::CreateEvaluationOutput(*set->m_Values, false, false, true, heap);
        ASSERT_TRUE(defaults != nullptr && output != nullptr);
        AnimationPlayableContext context;
        context.m_AnimationSet = set;
        context.m_DefaultValues = defaults;
        ResetAnimationOutput(context, *output);
        for (int i = 0; i < c.positions; ++i)
        {
            defaults->m_PositionValues[i] = kinetra::float4(100.0f + float(i), 0.0f, 0.0f, 0.0f);
            output->m_Values->m_PositionValues[i] = kinetra::float4(-1.0f, 0.0f, 0.0f, 0.0f);
            // An index missing from the unmarked list gets a true mark.
            output->m_ValueMask->m_PositionValues[i] = std::find(c.unmarked.begin(), c.unmarked.end(), i) == c.unmarked.end();
        }
        FinalizeAnimationOutput(context, AnimationPlayableInput(), *output);
        for (int i = 0; i < c.positions; ++i)
        {
            const bool unmarked = std::find(c.unmarked.begin(), c.unmarked.end(), i) != c.unmarked.end();
            // The written -1 lies outside the defaults, which start at 100, so a wrongly kept or
            // wrongly filled value shows up.
            EXPECT_EQ(unmarked ? 100.0f + float(i) : -1.0f, output->m_Values->m_PositionValues[i].x) << "position " << i;
        }
        kinetra::DestroyEvaluationOutput(output, heap);
        kinetra::DestroyValueArray(defaults, heap);
        DestroyAnimationSet(set, heap);
    }
}
