/*
 * Combines the outputs of input playables into one output. The mixer sums its inputs by weight and
 * divides by the total; the layer mixer lays each input over the ones before it, with m_Pending
 * marking the values no layer has reached; the pose playable keeps a copy of an output and plays
 * it back. They work in buffers laid out after the animation set's values, and the mixers clear a
 * scratch buffer's marks before a child writes into it, since the mask alone tells which values
 * count.
 */
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"

#include "Runtime/Animation/Bindings/AnimationSet.h"
#include "Runtime/Animation/Director/AnimationResetValues.h"
#include "Runtime/Animation/Director/AnimationTreeArena.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/RootMotion.h"
#include "Runtime/Utilities/Prefetch.h"

#include <cstdint>
#include <cstring>

using namespace kinetra;

namespace MixerDetail
{
// withMotion: the inputs' root motion is gathered too.
EvaluationOutput* CreateScratchOutput(const AnimationPlayableContext& context, bool withMotion, RuntimeAllocator& allocator)
{
    // Without a set there is no layout to build from, and the callers take null as nothing to
    // blend with. A humanoid's output has motion even when withMotion is false.
    if (context.m_AnimationSet == nullptr || context.m_AnimationSet->m_Values == nullptr)
        return nullptr;
    return CreateEvaluationOutput(*context.m_AnimationSet->m_Values, withMotion || context.m_IsHumanoid, context.m_IsHumanoid, true, allocator);
}

// Every part of a human pose and of its motion.
HumanPoseMask FullHumanMask()
{
    HumanPoseMask mask;
    HumanPoseMaskSetAll(mask);
    return mask;
}

template<class T>
void ScaleSelected(uint32_t count, T* values, uint32_t maskCount, const bool* mask, float factor)
{
    for (uint32_t i = 0; i < count && i < maskCount; ++i)
        if (mask[i])
            values[i] = values[i] * factor;
}

// The total has to be above zero. A summed float of 6 with a total of 1.5 becomes 4. Integers are
// not scaled, and quaternions are left to the last call, since dividing by the total would not
// give them unit length.
void Normalize(ValueArray& sum, const ValueArrayMask& ready, const ValueArrayWeight& weights, float total)
{
    const float factor = 1.0f / total;
    ScaleSelected(sum.m_FloatCount, sum.m_FloatValues.Get(), ready.m_FloatCount, ready.m_FloatValues.Get(), factor);
    ScaleSelected(sum.m_PositionCount, sum.m_PositionValues.Get(), ready.m_PositionCount, ready.m_PositionValues.Get(), factor);
    ScaleSelected(sum.m_ScaleCount, sum.m_ScaleValues.Get(), ready.m_ScaleCount, ready.m_ScaleValues.Get(), factor);
    ValueArrayBlendDefault(sum, ready, weights, nullptr);   // quaternions normalised
}

// The values themselves are left as they are: with the marks cleared, they no longer count as
// animated. Parts the output lacks are skipped.
void Reset(EvaluationOutput& output)
{
    if (output.m_ValueMask != nullptr)
        ValueArrayMaskClear(*output.m_ValueMask);
    if (output.m_MotionOutput != nullptr)
        ResetMotionOutput(*output.m_MotionOutput);
    if (output.m_HumanPose != nullptr)
        HumanPoseReset(*output.m_HumanPose);
}
} // namespace MixerDetail

using namespace MixerDetail;

namespace
{
// The bools' bytes of a and b combined eight at a time, then one by one: a bool's byte is 0 or 1,
// and the combination keeps it so.
template<class Combine>
void CombineMasks(ValueArrayMask& a, const ValueArrayMask& b, Combine combine)
{
    auto each = [&](uint32_t count, bool* x, uint32_t otherCount, const bool* y) {
        const uint32_t n = count < otherCount ? count : otherCount;
        uint32_t i = 0;
        for (; i + 8 <= n; i += 8)
        {
            // Copying through memcpy allows bool arrays of any alignment and breaks no aliasing
            // rule. With 12 marks, one round takes 0 to 7 and the loop below takes 8 to 11.
            uint64_t u, v;
            std::memcpy(&u, x + i, 8);
            std::memcpy(&v, y + i, 8);
            u = combine(u, v);
            std::memcpy(x + i, &u, 8);
        }
        // Only the lowest byte holds a mark here. For a y of 1 the inversion gives a zero there
        // but ones in the seven bytes above, so a test of the whole word would come out true; the
        // & 1 drops them.
        for (; i < n; ++i)
            x[i] = (combine(uint64_t(x[i]), uint64_t(y[i])) & 1) != 0;
    };
    each(a.m_IntCount, a.m_IntValues.Get(), b.m_IntCount, b.m_IntValues.Get());
    each(a.m_FloatCount, a.m_FloatValues.Get(), b.m_FloatCount, b.m_FloatValues.Get());
    each(a.m_PositionCount, a.m_PositionValues.Get(), b.m_PositionCount, b.m_PositionValues.Get());
    each(a.m_QuaternionCount, a.m_QuaternionValues.Get(), b.m_QuaternionCount, b.m_QuaternionValues.Get());
    each(a.m_ScaleCount, a.m_ScaleValues.Get(), b.m_ScaleCount, b.m_ScaleValues.Get());
}

const uint64_t kEveryByteOne = 0x0101010101010101ull;
} // namespace

void ValueArrayMaskOr(ValueArrayMask& a, const ValueArrayMask& b)
{
    CombineMasks(a, b, [](uint64_t x, uint64_t y) { return x | y; });
}

void ValueArrayMaskNot(ValueArrayMask& a, const ValueArrayMask& b)
{
    CombineMasks(a, b, [](uint64_t, uint64_t y) { return ~y & kEveryByteOne; });
}

AnimationMixerPlayable::~AnimationMixerPlayable()
{
    FreeEvaluationMemory();
}

bool AnimationMixerPlayable::AllocateBlendMemory(const AnimationPlayableContext& context)
{
    // Made at the first real blend, so a mixer that only hands on a single input at full weight
    // never pays for it. A scratch output that exists implies that the weights exist too, because
    // a failure below frees both.
    if (m_Scratch != nullptr || !IsMemoryAllocated())
        return m_Scratch != nullptr;
    // Motion is asked for every time: the scratch output is kept, and a later call may bring an
    // output that takes motion.
    m_Scratch = CreateScratchOutput(context, true, GetAllocator());
    m_Weights = m_Scratch != nullptr ? CreateValueArrayWeight(*context.m_AnimationSet->m_Values, GetAllocator()) : nullptr;
    if (m_Weights == nullptr)
        FreeEvaluationMemory();
    return m_Scratch != nullptr;
}

void AnimationMixerPlayable::FreeEvaluationMemory()
{
    DestroyValueArrayMask(m_Weights, GetAllocator());
    DestroyEvaluationOutput(m_Scratch, GetAllocator());
    m_Weights = nullptr;
    m_Scratch = nullptr;
}

void AnimationMixerPlayable::Evaluate(const AnimationPlayableContext& context, const AnimationPlayableInput& input, EvaluationOutput& output)
{
    // The inputs' slots are read in place: the index is below the count.
    int contributing = 0;
    AnimationPlayable* onlyInput = nullptr;
    float onlyWeight = 0.0f;
    const int count = GetInputCount();
    for (int i = 0; i < count; ++i)
        if (AnimationPlayable* child = GetAnimationInput(i); child != nullptr && GetInputSlot(i).weight > 0.0f)
        {
            ++contributing;
            onlyInput = child;
            onlyWeight = GetInputSlot(i).weight;
        }
    if (contributing == 0)
    {
        Reset(output);
        return;
    }
    // A single full input needs no sum and writes into the output itself. One at 0.5 takes the
    // long way, where dividing by the total of 0.5 brings it back to full strength.
    if (contributing == 1 && onlyWeight == 1.0f)
    {
        onlyInput->Evaluate(context, input, output);
        return;
    }
    // Cleared before the test below, so that a failed allocation leaves an output with nothing
    // marked.
    Reset(output);
    if (output.m_Values == nullptr || output.m_ValueMask == nullptr || !AllocateBlendMemory(context))
        return;
    ValueArrayWeightFill(*m_Weights, 0.0f);
    // The inputs' root motion is summed by weight when the output takes motion.
    MotionOutput* motion = output.m_MotionOutput != nullptr ? m_Scratch->m_MotionOutput : nullptr;
    // A humanoid's inputs' human poses are summed by weight too.
    HumanPose* pose = output.m_HumanPose != nullptr ? m_Scratch->m_HumanPose : nullptr;
    const bool humanoid = pose != nullptr;
    const HumanPoseMask parts = humanoid ? FullHumanMask() : HumanPoseMask();
    if (motion != nullptr)
        ClearMotionOutputForAccumulation(*output.m_MotionOutput);
    if (humanoid)
        HumanPoseZero(*output.m_HumanPose);
    // Without motion or a human pose in the output the inputs' motion would go unused: it is not
    // evaluated.
    EvaluationOutput scratch = *m_Scratch;
    // Only the copy loses its pointer; m_Scratch still owns the motion for later calls.
    if (output.m_MotionOutput == nullptr && !humanoid)
        scratch.m_MotionOutput = nullptr;
    float total = 0.0f;
    float deltaTime = 0.0f;                     // the inputs' clip seconds, averaged by weight
    for (int i = 0; i < GetInputCount(); ++i)
    {
        AnimationPlayable* child = GetAnimationInput(i);
        const float weight = GetInputSlot(i).weight;
        if (child == nullptr || weight <= 0.0f)
            continue;
        // The inputs share one scratch output, so marks, motion and pose are reset for each of
        // them; an input that writes nothing would otherwise count with the results of the one
        // before it.
        ValueArrayMaskClear(*m_Scratch->m_ValueMask);
        if (motion != nullptr)
            ResetMotionOutput(*motion);
        if (humanoid)
            HumanPoseReset(*pose);
        child->Evaluate(context, input, scratch);
        ValueArrayAccumulate(*output.m_Values, *m_Weights, *output.m_ValueMask, *m_Scratch->m_Values, *m_Scratch->m_ValueMask, weight);
        if (motion != nullptr)
        {
            MotionOutputAccumulate(*output.m_MotionOutput, *motion, weight, true, humanoid, parts);
            deltaTime += motion->m_DeltaTime * weight;
        }
        if (humanoid)
            HumanPoseAccumulate(*output.m_HumanPose, *pose, weight);
        total += weight;
    }
    Normalize(*output.m_Values, *output.m_ValueMask, *m_Weights, total);
    if (motion != nullptr)
    {
        MotionOutputFinishSum(*output.m_MotionOutput, true, humanoid, parts, total);
        output.m_MotionOutput->m_DeltaTime = deltaTime / total;
    }
    if (humanoid)
        HumanPoseFinishSum(*output.m_HumanPose, total);
}

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    FreeEvaluationMemory();
}

bool AnimationLayerMixerPlayable::SetInputConnection(Playable* source, int port)
{
    const bool connected = AnimationPlayable::SetInputConnection(source, port);
    if (connected)
    {
        // m_Layers holds the inputs above the base, so three inputs need two entries; the base
        // layer's settings live in m_BaseLayer and go back to their defaults when the last input
        // is gone. Resizing keeps the settings of the entries that remain.
        const size_t count = size_t(GetInputCount());
        if (count == 0)
            m_BaseLayer = AnimationLayerSettings();
        m_Layers.resize(count != 0 ? count - 1 : 0);
    }
    return connected;
}

void AnimationLayerMixerPlayable::PrefetchRecords() const
{
    // One layer is evaluated straight into the output: neither block is read.
    if (GetInputCount() < 2)
        return;
    PrefetchLine(m_Layers.data());
    PrefetchLine(m_LayerOutputs.data());
}

void AnimationLayerMixerPlayable::AllocateMemory(const AnimationPlayableContext& context)
{
    if (IsMemoryAllocated())
        return;
    m_LayerOutputs.assign(size_t(GetInputCount()), nullptr);
    if (context.m_AnimationSet != nullptr && context.m_AnimationSet->m_Values != nullptr)
    {
        m_Pending = CreateValueArrayMask(*context.m_AnimationSet->m_Values, GetAllocator());
        // These values are held, not owned: FreeEvaluationMemory gives them back with
        // ReleaseResetValues instead of destroying them.
        m_Zero = HoldResetValues(*context.m_AnimationSet->m_Values);
    }
    AnimationPlayable::AllocateMemory(context);
}

EvaluationOutput* AnimationLayerMixerPlayable::GetLayerOutput(const AnimationPlayableContext& context, int layer, bool withMotion)
{
    EvaluationOutput*& output = m_LayerOutputs[size_t(layer)];
    // An output with motion serves calls with and without it. One made without is replaced when
    // motion is first asked for, so callers that alternate between the two cause one replacement,
    // not one a frame.
    if (output != nullptr && (output->m_MotionOutput != nullptr || !withMotion))
        return output;
    DestroyEvaluationOutput(output, GetAllocator());
    output = CreateScratchOutput(context, withMotion, GetAllocator());
    return output;
}

void AnimationLayerMixerPlayable::FreeEvaluationMemory()
{
    for (EvaluationOutput* output : m_LayerOutputs)
        DestroyEvaluationOutput(output, GetAllocator());
    m_LayerOutputs.clear();
    DestroyValueArrayMask(m_Pending, GetAllocator());
    ReleaseResetValues(m_Zero);
    m_Pending = nullptr;
    m_Zero = nullptr;
}

void AnimationLayerMixerPlayable::Evaluate(const AnimationPlayableContext& context, const AnimationPlayableInput& input, EvaluationOutput& output)
{
    if (output.m_Values == nullptr || output.m_ValueMask == nullptr)
        return;
    if (GetInputCount() == 1)
    {
        if (AnimationPlayable* child = GetAnimationInput(0))
            child->Evaluate(context, input, output);
        if (const ValueArrayMask* mask = GetLayerSettings(0).m_ValueMask)
            ValueArrayMaskAnd(*output.m_ValueMask, *mask);
        return;
    }
    Reset(output);
    if (m_Pending == nullptr || m_LayerOutputs.size() < size_t(GetInputCount()))
        return;
    // Nothing has been written yet, so the first layer to reach a value blends it from the
    // defaults.
    ValueArrayMaskFill(*m_Pending, true);
    const ValueArray& defaults = context.m_DefaultValues != nullptr ? *context.m_DefaultValues : *m_Zero;
    const HumanPose* base = nullptr;
    bool blended = false;                       // a layer went into the output
    // Without motion or a human pose in the output the layers' motion would go unused: it is not
    // evaluated, nor made room for.
    const bool withMotion = output.m_MotionOutput != nullptr || output.m_HumanPose != nullptr;
    for (int i = 0; i < GetInputCount(); ++i)
    {
        AnimationPlayable* child = GetAnimationInput(i);
        const float weight = GetInputSlot(i).weight;
        if (child == nullptr || weight <= 0.0f)
            continue;
        const AnimationLayerSettings& settings = GetLayerSettings(i);
        // The first layer at full weight over everything it animates is what the output's values
        // become: without motion or a human pose on either side it is evaluated straight into the
        // output's values, those it leaves unmarked still pending for the layers above.
        const bool first = !blended;
        blended = true;
        // Each condition matters: a lower weight has to be mixed with the defaults, an additive
        // layer has to be added to them, and a value mask has to take marks away first. A later
        // layer would write over what is already blended.
        if (first && weight >= 1.0f && !settings.m_Additive && settings.m_ValueMask == nullptr && !withMotion && !context.m_IsHumanoid)
        {
            EvaluationOutput values;
            values.m_Values = output.m_Values;
            values.m_ValueMask = output.m_ValueMask;
            child->Evaluate(context, input, values);
            if (AnimationTreeArena* arena = GetArena())
                arena->PrefetchFollowing();
            ValueArrayMaskNot(*m_Pending, *output.m_ValueMask);
            continue;
        }
        EvaluationOutput* layer = GetLayerOutput(context, i, withMotion);
        if (layer == nullptr)
            continue;
        // A copy of the pointers, so that taking the motion away for this call leaves the stored
        // output whole. The view lives for this pass of the loop, which is as long as layer is
        // used.
        EvaluationOutput view = *layer;
        if (!withMotion)
            view.m_MotionOutput = nullptr;
        layer = &view;
        ValueArrayMaskClear(*layer->m_ValueMask);
        if (layer->m_MotionOutput != nullptr)
            ResetMotionOutput(*layer->m_MotionOutput);
        const bool humanoid = output.m_HumanPose != nullptr && layer->m_HumanPose != nullptr;
        if (humanoid)
            HumanPoseReset(*layer->m_HumanPose);
        child->Evaluate(context, input, *layer);
        // The root moves as the base layer moves it, blended towards each overriding layer's
        // motion by that layer's weight; additive layers leave it.
        if (layer->m_MotionOutput != nullptr && output.m_MotionOutput != nullptr)
        {
            if (i == 0)
                CopyMotionOutput(*output.m_MotionOutput, *layer->m_MotionOutput, true, humanoid, FullHumanMask());
            else if (!settings.m_Additive)
                MotionOutputBlend(*output.m_MotionOutput, *layer->m_MotionOutput, weight, true, humanoid, FullHumanMask());
        }
        // A humanoid's layers blend their human poses over the parts their body masks select.
        if (humanoid)
        {
            // This points into the layer's own stored output, not into the view, so it stays valid
            // after this pass, and no later layer writes over it.
            if (i == 0)
                base = layer->m_HumanPose;
            // The base layer covers the whole body: its body mask is not applied, and its pose is
            // blended even when its settings are additive.
            const HumanPoseMask mask = settings.m_HumanMask != nullptr && i != 0 ? *settings.m_HumanMask : FullHumanMask();
            if (settings.m_Additive && i != 0)
                HumanPoseAddBlend(*output.m_HumanPose, *layer->m_HumanPose, weight, mask);
            else
                HumanPoseBlend(*output.m_HumanPose, *layer->m_HumanPose, weight, mask);
        }
        if (settings.m_ValueMask != nullptr)
            ValueArrayMaskAnd(*layer->m_ValueMask, *settings.m_ValueMask);
        // With base values of 10 + entry at full weight and an upper layer of 20 + entry at 0.25,
        // entry 1 goes from 11 to 13.5. Entry 2, reached only by the upper layer, starts from its
        // default: 102 becomes 102 + (22 - 102) x 0.25 = 82.
        ValueArrayLayerBlend(defaults, *layer->m_Values, *layer->m_ValueMask, weight, settings.m_Additive, *output.m_Values, *m_Pending);
        ValueArrayMaskOr(*output.m_ValueMask, *layer->m_ValueMask);
    }
    // The pose whose mass centre places the body when the other layers do not move it: the base
    // layer's, or the blend when the base layer took no part.
    if (output.m_SecondHumanPose != nullptr && output.m_HumanPose != nullptr)
        *output.m_SecondHumanPose = base != nullptr ? *base : *output.m_HumanPose;
}

AnimationPosePlayable::~AnimationPosePlayable()
{
    FreeEvaluationMemory();
}

void AnimationPosePlayable::AllocateMemory(const AnimationPlayableContext& context)
{
    if (IsMemoryAllocated())
        return;
    // No motion is asked for, because only values and marks are captured and played back.
    m_Pose = CreateScratchOutput(context, false, GetAllocator());
    AnimationPlayable::AllocateMemory(context);
}

void AnimationPosePlayable::FreeEvaluationMemory()
{
    DestroyEvaluationOutput(m_Pose, GetAllocator());
    m_Pose = nullptr;
}

void AnimationPosePlayable::Evaluate(const AnimationPlayableContext&, const AnimationPlayableInput&, EvaluationOutput& output)
{
    if (m_Pose == nullptr || output.m_Values == nullptr || output.m_ValueMask == nullptr)
        return;
    // The two copies take their arguments in opposite order: values go from first to second, marks
    // from second to first.
    ValueArrayCopy(*m_Pose->m_Values, *output.m_Values);
    ValueArrayMaskCopy(*output.m_ValueMask, *m_Pose->m_ValueMask);
}

void AnimationPosePlayable::ClearDirty(const AnimationPlayableContext& context, EvaluationOutput* output)
{
    // A request stays open until there is both a pose to store into and an output with values and
    // marks, so one made too early is not lost. After the capture Evaluate repeats this pose until
    // the next one.
    if (m_CaptureRequested && m_Pose != nullptr && output != nullptr && output->m_Values != nullptr && output->m_ValueMask != nullptr)
    {
        ValueArrayCopy(*output->m_Values, *m_Pose->m_Values);
        ValueArrayMaskCopy(*m_Pose->m_ValueMask, *output->m_ValueMask);
        m_CaptureRequested = false;
    }
    AnimationPlayable::ClearDirty(context, output);
}
