/*
 * Plays one clip into the values of an animation set. AllocateMemory finds the clip's entry in the
 * set and makes the memory for sampling it. PrepareFrame or SetFrame then moves the span between
 * the previous and the current time, and Evaluate turns it into values, root motion and a human
 * pose. GatherClipSamples reports the same span in normalised times. Without clip memory Evaluate
 * falls back to the defaults or an empty mask.
 */
#include "Runtime/Animation/Director/AnimationClipPlayable.h"

#include "Runtime/Animation/Bindings/AnimationSet.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Director/AnimationTreeArena.h"
#include "Runtime/Director/FrameData.h"
#include "Runtime/kinetra/ClipSampling.h"
#include "Runtime/kinetra/ClipTime.h"
#include "Runtime/kinetra/MuscleClipTransforms.h"
#include "Runtime/kinetra/RootMotion.h"

using namespace kinetra;

namespace
{
// A clip of up to this many curves is evaluated into the stack of the thread that evaluates it,
// which stays in the cache from one tree to the next, instead of into an output of its own.
const uint64_t kStackCurves = 256;
}

AnimationClipPlayable::~AnimationClipPlayable()
{
    FreeEvaluationMemory();
}

void AnimationClipPlayable::SetTime(double time)
{
    // The old time has to be saved first: root motion is taken over the span from it to the new
    // time. Setting the same time twice leaves an empty span.
    m_PreviousTime = m_Time;
    m_Time = float(time);
}

void AnimationClipPlayable::PrepareFrame(const FrameData& frame, Playable* parent)
{
    AnimationPlayable::PrepareFrame(frame, parent);
    // The update id keeps a playable that is prepared twice in one update from advancing twice.
    // Once a state has set the time through SetFrame, the clock no longer moves it.
    if (GetPlayState() == 0 || frame.updateId == m_LastUpdateId || m_TimedByState)
        return;
    m_PreviousTime = m_Time;
    // At speed 2 a step from 1.0 to 1.1 seconds adds 0.2. The sum is not wrapped here; looping is
    // left to ClipTimeAt.
    m_Time += float(frame.time - frame.lastTime) * m_Speed;
    m_LastUpdateId = frame.updateId;
}

void AnimationClipPlayable::SetFrame(const ClipPlayableFrame& frame)
{
    m_Time = frame.m_Time;
    m_PreviousTime = frame.m_PreviousTime;
    m_TimedByState = true;
    m_TimeMultiplier = frame.m_SpeedMultiplier;
    m_ClearWhenEmpty = frame.m_WriteDefaultValues;
}

float AnimationClipPlayable::GetClipLength() const
{
    const ClipMuscleConstant* muscle = m_Clip != nullptr ? m_Clip->GetMuscleClip() : nullptr;
    return muscle != nullptr ? muscle->m_StopTime - muscle->m_StartTime : 0.0f;
}

void AnimationClipPlayable::AllocateMemory(const AnimationPlayableContext& context)
{
    if (IsMemoryAllocated())
        return;
    const AnimationSet* set = context.m_AnimationSet;
    for (uint32_t c = 0; set != nullptr && m_Clip != nullptr && c < set->m_ClipCount; ++c)
    {
        const AnimationSetClip& entry = set->m_Clips[c];
        // An entry without usable clip data is passed over and the search goes on. If none fits,
        // m_ClipMemory stays null, which is what Evaluate tests.
        if (entry.m_Clip != m_Clip || entry.m_Muscle == nullptr || entry.m_Muscle->m_Clip.IsNull())
            continue;
        const Clip& clip = *entry.m_Muscle->m_Clip;
        const uint64_t curves = context.m_UseRecordedCurveCounts ? entry.m_UsedCurveCount : GetClipCurveCount(clip);
        m_ClipMemory = CreateClipMemory(clip, curves, GetAllocator(), m_Clip->GetStreamedSegmentTable());
        const bool ownOutput = GetClipCurveCount(clip) > kStackCurves;
        m_ClipOutput = m_ClipMemory != nullptr && ownOutput ? CreateClipOutput(clip, GetAllocator()) : nullptr;
        // Evaluate takes a null m_ClipOutput to mean that the curves fit its stack array. A clip
        // of 300 curves whose output could not be made would overrun that array, so it gives up
        // its clip memory too and counts as empty.
        if (m_ClipMemory == nullptr || (ownOutput && m_ClipOutput == nullptr))
        {
            DestroyClipMemory(m_ClipMemory, GetAllocator());
            m_ClipMemory = nullptr;
            break;
        }
        // Both point into the animation set, which has to outlive them. They are set only after
        // the allocations succeeded, so a non-null m_Muscle implies clip memory.
        m_Muscle = entry.m_Muscle;
        m_Binding = &entry;
        m_ReferenceIDs.clear();
        // The IDs keep the order of the keys, because the curves hold indices into this list.
        for (const PPtr<Object>& key : entry.m_ReferenceKeys != nullptr ? *entry.m_ReferenceKeys : dynamic_array<PPtr<Object>>())
            m_ReferenceIDs.push_back(key.GetInstanceID());
        break;
    }
    AnimationPlayable::AllocateMemory(context);
}

void AnimationClipPlayable::FreeEvaluationMemory()
{
    if (m_ClipOutput != nullptr)
        DestroyClipOutput(m_ClipOutput, GetAllocator());
    if (m_ClipMemory != nullptr)
        DestroyClipMemory(m_ClipMemory, GetAllocator());
    // Cleared so that a second call, such as the destructor's after an earlier release, finds
    // nothing to free.
    m_ClipOutput = nullptr;
    m_ClipMemory = nullptr;
    m_Muscle = nullptr;
    m_Binding = nullptr;
}

float AnimationClipPlayable::ClipTimeAt(float seconds, float& normalised) const
{
    const float length = m_Muscle->m_StopTime - m_Muscle->m_StartTime;
    // For a clip from 1 to 3 seconds, 5 seconds give 5 / 2 = 2.5 clip lengths. A clip of no length
    // divides by 1 instead of 0. Callers have to make sure that m_Muscle is set.
    const float t = seconds / (length > 0.0f ? length : 1.0f);
    float loops = 0.0f;
    return ComputeClipTime(t, m_Muscle->m_StartTime, m_Muscle->m_StopTime, m_Muscle->m_CycleOffset + m_CycleOffset + m_Leaf.m_CycleOffset,
                           m_Muscle->m_LoopTime, m_Speed * m_Leaf.m_LeafSpeed * m_TimeMultiplier, false, normalised, loops);
}

void AnimationClipPlayable::Evaluate(const AnimationPlayableContext& context, const AnimationPlayableInput&, EvaluationOutput& output)
{
    if (output.m_Values == nullptr || output.m_ValueMask == nullptr)
        return;
    if (m_ClipMemory == nullptr)
    {
        // An empty mask says that nothing was animated; otherwise the defaults are written and
        // marked as if the clip had animated them.
        if (m_ClearWhenEmpty)
            ValueArrayMaskClear(*output.m_ValueMask);
        else if (context.m_DefaultValues != nullptr)
        {
            ValueArrayCopy(*context.m_DefaultValues, *output.m_Values);
            ValueArrayMaskFill(*output.m_ValueMask, true);
        }
        if (output.m_MotionOutput != nullptr)
            ResetMotionOutput(*output.m_MotionOutput);
        return;
    }
    float normalised = 0.0f;
    const float time = ClipTimeAt(m_Time, normalised);
    // The tree walked after this one is asked for a part at a time while the clip computes.
    AnimationTreeArena* arena = GetArena();
    float stackValues[kStackCurves + 1];       // the float past the curves as a clip output's
    ClipOutput values;
    values.m_Values = m_ClipOutput != nullptr ? m_ClipOutput->m_Values : stackValues;
    EvaluateClip(*m_Muscle->m_Clip, time, *m_ClipMemory, values);
    if (arena != nullptr)
        arena->PrefetchFollowing();
    IntegerLookup references;
    references.m_Values = m_ReferenceIDs.data();
    references.m_Count = uint32_t(m_ReferenceIDs.size());
    const ValueArray& source = context.m_DefaultValues != nullptr ? *context.m_DefaultValues : *output.m_Values;
    ClipValuesToValueArray(values.m_Values, *output.m_Values, m_Binding->GetBindings(), references, source, *output.m_ValueMask, false);
    if (arena != nullptr)
        arena->PrefetchFollowing();
    if (output.m_MotionOutput == nullptr && output.m_HumanPose == nullptr)
        return;
    // The clip's motion from its previous to its current time, in normalised clip time.
    const float length = m_Muscle->m_StopTime - m_Muscle->m_StartTime;
    const float toNormalised = length > 0.0f ? 1.0f / length : 1.0f;
    ClipTimeInput motion;
    motion.m_CurrentTime = m_Time * toNormalised;
    motion.m_PreviousTime = m_PreviousTime * toNormalised;
    motion.m_Speed = m_Speed * m_Leaf.m_LeafSpeed * m_TimeMultiplier;
    motion.m_CycleOffset = m_CycleOffset + m_Leaf.m_CycleOffset;
    motion.m_Mirror = m_Leaf.m_Mirror;
    if (output.m_HumanPose == nullptr)
    {
        EvaluateGenericRootMotion(*m_Muscle, motion, *output.m_MotionOutput, *m_ClipMemory);
        return;
    }
    // A humanoid avatar: the clip's human pose, its motion and its feet relative to the motion.
    motion.m_TargetIndex = context.m_TargetIndex;
    motion.m_TargetTime = context.m_TargetTime;
    // The humanoid calls need a motion output even when the caller wants only the pose; this one
    // is dropped afterwards.
    MotionOutput scratch;
    MotionOutput& humanMotion = output.m_MotionOutput != nullptr ? *output.m_MotionOutput : scratch;
    SampleClipPreviousTransforms(humanMotion, *m_Muscle, motion, *m_ClipMemory);
    EvaluateHumanoidClip(*m_Muscle, motion, values.m_Values, humanMotion, *output.m_HumanPose, *m_ClipMemory);
}

void AnimationClipPlayable::CollectClips(std::vector<AnimationClip*>& clips) const
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectClips(clips);
}

void AnimationClipPlayable::GatherClipSamples(float weight, std::vector<AnimationClipSample>& samples) const
{
    // The lowest bit moves the previous time just outside 0 to 1 when either time lies exactly on
    // an end: 0.3 to 1.0 is reported with a previous time of 1.000001. If one time is 0 and the
    // other 1, the test for 0 wins. Either of the two lowest bits lets a sample through at zero
    // weight; the default flags of 128 have neither.
    const bool crossing = (m_ClipFlags & 1) != 0;
    if (m_Muscle != nullptr && GetClipCurveCount(*m_Muscle->m_Clip) != 0 && (weight > 0.0f || (m_ClipFlags & 3) != 0))
    {
        AnimationClipSample sample;
        sample.m_Clip = m_Clip;
        ClipTimeAt(m_Time, sample.m_Time);
        ClipTimeAt(m_PreviousTime, sample.m_PreviousTime);
        sample.m_Weight = weight;
        sample.m_Speed = m_Leaf.m_LeafSpeed * m_TimeMultiplier;
        // A boundary reached exactly counts as crossed.
        if (crossing && (sample.m_Time == 0.0f || sample.m_PreviousTime == 0.0f))
            sample.m_PreviousTime = -0.000001f;
        else if (crossing && (sample.m_Time == 1.0f || sample.m_PreviousTime == 1.0f))
            sample.m_PreviousTime = 1.000001f;
        samples.push_back(sample);
    }
    AnimationPlayable::GatherClipSamples(weight, samples);
}

Object* AnimationClipPlayable::GetSourceAsset() const
{
    return m_Clip;
}
