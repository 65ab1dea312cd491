/*
 * Default walks over a mixer's inputs, written with the per-input virtual calls, so a playable
 * that overrides one must leave the same weights, settings and message codes behind. SetLeafInputs
 * decides the weights; SetClipFrames and MarkClipInputs read them to choose message codes, so the
 * weights must be set first.
 */
#include "Runtime/kinetra/StatePlayables.h"

#include "Runtime/kinetra/BlendTree.h"

namespace kinetra
{
StatePlayable* StatePlayable::FindInput(int index) const
{
    return index >= 0 && index < GetInputCount() ? GetInput(index) : nullptr;
}

bool StatePlayable::HasWeightedInput() const
{
    const int count = GetInputCount();
    for (int i = 0; i < count; ++i)
        if (GetInputWeight(i) > 0.0f)
            return true;
    return false;
}

void StatePlayable::MarkClipInputs(uint32_t code, uint32_t other)
{
    const int count = GetInputCount();
    for (int i = 0; i < count; ++i)
        if (StatePlayable* clip = GetInput(i); clip != nullptr && clip->IsClip())
            clip->SetMessageCode(GetInputWeight(i) > 0.0f ? code : other);
}

bool StatePlayable::SetLeafInputs(const BlendTreeLeaf* leaves, uint32_t count, const ClipPlayableLeaf& state)
{
    const int inputs = GetInputCount();
    // Clearing first leaves 0 on inputs whose leaf record is skipped below or that have none.
    for (int i = 0; i < inputs; ++i)
        SetInputWeight(i, 0.0f);
    for (uint32_t l = 0; l < count; ++l)
    {
        const BlendTreeLeaf& leaf = leaves[l];
        if (leaf.m_ClipIndex == -1 || leaf.m_LeafNumber >= inputs)
            continue;
        SetInputWeight(leaf.m_LeafNumber, leaf.m_Weight);
        if (StatePlayable* clip = GetInput(leaf.m_LeafNumber))
            clip->SetLeaf(ClipLeafSettings(leaf, state));
    }
    return HasWeightedInput();
}

void StatePlayable::SetClipFrames(float time, float previousTime, const ClipPlayableFrame& frame, uint32_t code)
{
    const int count = GetInputCount();
    ClipPlayableFrame own = frame;
    for (int i = 0; i < count; ++i)
    {
        StatePlayable* clip = GetInput(i);
        if (clip == nullptr || !clip->IsClip())
            continue;
        const float length = clip->GetClipLength();
        // The state's times are fractions of its cycle: 0.25 in a clip of 2 seconds gives 0.5.
        // Clips of weight 0 get their frame too.
        own.m_Time = length * time;
        own.m_PreviousTime = length * previousTime;
        clip->SetFrame(own);
        clip->SetMessageCode(GetInputWeight(i) > 0.0f ? code : kStateMessageNone);
    }
}

ClipPlayableLeaf ClipLeafSettings(const BlendTreeLeaf& leaf, const ClipPlayableLeaf& state)
{
    ClipPlayableLeaf settings = state;
    settings.m_LeafSpeed = leaf.m_TimeScale * state.m_LeafSpeed;
    settings.m_Mirror = leaf.m_Mirror != state.m_Mirror;
    // The sum is not wrapped: offsets 0.4 and 0.3 under a mirrored state give 1.2.
    settings.m_CycleOffset = leaf.m_CycleOffset + state.m_CycleOffset + (state.m_Mirror ? 0.5f : 0.0f);
    return settings;
}
}
