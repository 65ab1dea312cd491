#include "Runtime/kinetra/StatePlayables.h"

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

void StatePlayable::ClearInputWeights()
{
    const int count = GetInputCount();
    for (int i = 0; i < count; ++i)
        SetInputWeight(i, 0.0f);
}

void StatePlayable::SetLeafInput(int index, float weight, const ClipPlayableLeaf& leaf)
{
    SetInputWeight(index, weight);
    if (StatePlayable* clip = GetInput(index))
        clip->SetLeaf(leaf);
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
        own.m_Time = length * time;
        own.m_PreviousTime = length * previousTime;
        clip->SetFrame(own);
        if (clip->GetMessageCode() == kStateMessageNone && GetInputWeight(i) > 0.0f)
            clip->SetMessageCode(code);
    }
}
}
