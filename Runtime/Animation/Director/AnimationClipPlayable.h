#pragma once

// A playable that plays one clip: its time advances with the controller's clock times its speed
// (or is set by the state that plays it), and its evaluation samples the clip at that time,
// mapped through the clip's loop settings, into the values of the animation set.

#include "Runtime/Animation/Director/AnimationPlayable.h"

#include <vector>

namespace kinetra { struct ClipMemory; struct ClipOutput; struct ClipMuscleConstant; }
struct AnimationSetClip;

class AnimationClipPlayable final : public AnimationPlayable
{
public:
    AnimationClipPlayable()                                 { GetStateNode().SetClip(*this); }
    explicit AnimationClipPlayable(void* scriptObject) : AnimationPlayable(scriptObject) { GetStateNode().SetClip(*this); }
    ~AnimationClipPlayable() override;

    AnimationClip*  GetClip() const                         { return m_Clip; }
    void            SetClip(AnimationClip* clip)            { m_Clip = clip; }
    float           GetSpeed() const                        { return m_Speed; }
    void            SetSpeed(float speed)                   { m_Speed = speed; }
    void            SetTime(double time) override;          // the previous time becomes the time
    double          GetTime() const override                { return m_Time; }
    float           GetPreviousTime() const                 { return m_PreviousTime; }

    // Once per update of the clock, unless paused: time += (time - last time) x speed.
    void    PrepareFrame(const FrameData& frame, Playable* parent) override;
    void    AllocateMemory(const AnimationPlayableContext& context) override;
    void    Evaluate(const AnimationPlayableContext& context, const AnimationPlayableInput& input, kinetra::EvaluationOutput& output) override;
    void    CollectClips(std::vector<AnimationClip*>& clips) const override;
    void    GatherClipSamples(float weight, std::vector<AnimationClipSample>& samples) const override;
    Object* GetSourceAsset() const override;
    void    SetClipFlags(int flags) override                { m_ClipFlags = flags; }

    // The state machine's hooks, through the playable's state node.
    float   GetClipLength() const;                          // the muscle clip's stop - start, 0 without one
    void    SetLeaf(const kinetra::ClipPlayableLeaf& leaf)  { m_Leaf = leaf; }
    const kinetra::ClipPlayableLeaf& GetLeaf() const        { return m_Leaf; }
    void    SetFrame(const kinetra::ClipPlayableFrame& frame);
    uint32_t GetMessageCode() const                         { return m_MessageCode; }
    void    SetMessageCode(uint32_t code)                   { m_MessageCode = code; }

protected:
    void    FreeEvaluationMemory() override;

private:
    float   ClipTimeAt(float seconds, float& normalised) const;     // loop-mapped clip time

    const kinetra::ClipMuscleConstant*  m_Muscle = nullptr;
    const AnimationSetClip*             m_Binding = nullptr;
    kinetra::ClipMemory*                m_ClipMemory = nullptr;
    kinetra::ClipOutput*                m_ClipOutput = nullptr;     // a large clip's; a small one is evaluated on the stack
    std::vector<int32_t>                m_ReferenceIDs;     // instance IDs object-reference curves index
    float                               m_Time = 0.0f;
    float                               m_PreviousTime = 0.0f;
    float                               m_TimeMultiplier = 1.0f;
    float                               m_CycleOffset = 0.0f;
    bool                                m_ClearWhenEmpty = true;
    int                                 m_ClipFlags = 128;
    kinetra::ClipPlayableLeaf           m_Leaf;
    uint32_t                            m_MessageCode = kinetra::kStateMessageNone;
    AnimationClip*                      m_Clip = nullptr;
    float                               m_Speed = 1.0f;
    uint32_t                            m_LastUpdateId = 0xFFFFFFFFu;
    bool                                m_TimedByState = false;    // a state machine sets its time; it does not advance itself
};
