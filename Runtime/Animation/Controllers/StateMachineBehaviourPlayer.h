#pragma once

// Delivers the seven messages of state-machine behaviours (script objects a controller attaches
// to its states and state machines): "OnStateEnter", "OnStateExit", "OnStateUpdate",
// "OnStateMove" and "OnStateIK" with (animator, state info, layer), "OnStateMachineEnter" and
// "OnStateMachineExit" with (animator, state machine path hash); a method that declares one
// parameter more also receives the controller playable's script object. The behaviours of a
// (full-path hash, layer) key are those of its range in the controller's behaviour table, in
// order; a behaviour that throws is logged with its own instance ID and the others still run.
// Main thread only.

#include "Runtime/Animation/Controllers/RuntimeAnimatorController.h"
#include "Runtime/kinetra/StatePlayables.h"

#include <vector>

class Animator;
class AnimatorControllerPlayable;

// What a state is, as scripts read it (AnimatorStateInfo, 36 bytes).
struct AnimatorStateInfo
{
    int32_t     m_Name = 0;                 // name hash
    int32_t     m_Path = 0;
    int32_t     m_FullPath = 0;
    float       m_NormalizedTime = 0.0f;
    float       m_Length = 0.0f;
    float       m_Speed = 0.0f;
    float       m_SpeedMultiplier = 0.0f;
    int32_t     m_Tag = 0;
    int32_t     m_Loop = 0;
};
static_assert(sizeof(AnimatorStateInfo) == 36, "the managed layout");

// The transition a layer is in, as scripts read it (AnimatorTransitionInfo, 24 bytes).
struct AnimatorTransitionInfo
{
    int32_t     m_FullPath = 0;
    int32_t     m_UserName = 0;
    int32_t     m_Name = 0;
    float       m_NormalizedTime = 0.0f;
    uint8_t     m_AnyState = 0;
    uint8_t     m_Padding[3] = {0, 0, 0};
    int32_t     m_TransitionType = 0;
};
static_assert(sizeof(AnimatorTransitionInfo) == 24, "the managed layout");

// A clip a state plays and its weight (AnimatorClipInfo).
struct AnimatorClipInfo
{
    int32_t     m_ClipInstanceID = 0;
    float       m_Weight = 0.0f;
};

// The playable's side of the dispatch.
class StateMachineBehaviourSource
{
public:
    virtual ~StateMachineBehaviourSource() = default;
    virtual bool    IsInitialized() const = 0;
    virtual bool    HasBehaviours() const = 0;
    virtual const std::vector<int32_t>& GetBehaviourInstances() const = 0;     // instance IDs
    virtual const StateMachineBehaviourVectorDescription* GetBehaviourMap() const = 0;   // null without a controller
};

class StateMachineBehaviourPlayer final : public kinetra::StateMachineBehaviourPlayer
{
public:
    explicit StateMachineBehaviourPlayer(StateMachineBehaviourSource& source) : m_Source(source) {}

    void    SetAnimator(Animator* animator)                         { m_Animator = animator; }
    void    SetPlayable(AnimatorControllerPlayable* playable)       { m_Playable = playable; }

    bool    IsValid() const override                                { return m_Source.IsInitialized(); }
    bool    HasBehaviours() const override                          { return m_Source.HasBehaviours(); }
    // The state machine's messages (32 enter, 64 exit) for its path hash on a layer.
    void    SendMessage(uint32_t message, uint32_t fullPathID, int32_t layer) override;

    StateRange  FindRange(const StateKey& key) const;               // (0, 0) for none
    // True when at least one behaviour's call returned without an exception.
    bool    FireStateMessage(const AnimatorStateInfo& info, int32_t layer, uint32_t message);
    bool    FireStateMachineMessage(uint32_t pathHash, int32_t layer, uint32_t message);

private:
    bool    Fire(const StateKey& key, uint32_t message, const AnimatorStateInfo* info, uint32_t pathHash);

    Animator*                       m_Animator = nullptr;
    AnimatorControllerPlayable*     m_Playable = nullptr;
    StateMachineBehaviourSource&    m_Source;
};
