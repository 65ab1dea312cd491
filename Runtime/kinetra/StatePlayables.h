#pragma once

#include <cstdint>

// The playables a state machine drives, as the controller playable provides them: per motion set
// a layer mixer whose input 0 plays the current state and input 1 the next, each state a mixer of
// one clip playable per blend-tree leaf. The state machine only connects, weighs and configures
// them; the controller playable owns their kinds and their memory.
namespace kinetra
{
struct BlendTreeLeaf;
struct StateMachineMemory;

// Behaviour messages (masks) the state machine marks its clip playables and states with.
enum StateMessage : uint32_t
{
    kStateMessageEnter = 1,
    kStateMessageExit = 2,
    kStateMessageUpdate = 4,
    kStateMessageMove = 8,
    kStateMessageIK = 16,
    kStateMachineMessageEnter = 32,
    kStateMachineMessageExit = 64,
    kStateMessageNone = 128,
    kStateMessageEntered = kStateMessageEnter | kStateMessageMove | kStateMessageIK,    // 25
    kStateMessageExited = kStateMessageExit | kStateMessageMove | kStateMessageIK,      // 26
    kStateMessageUpdated = kStateMessageUpdate | kStateMessageMove | kStateMessageIK,   // 28
};

// How a clip playable plays in its state: set from the blend-tree leaf and the state.
struct ClipPlayableLeaf
{
    float       m_LeafSpeed = 1.0f;                 // leaf time scale times the state's speed
    bool        m_Mirror = false;
    float       m_CycleOffset = 0.0f;
    uint32_t    m_NameID = 0;                       // of the state
    uint32_t    m_PathID = 0;
    uint32_t    m_FullPathID = 0;
    uint32_t    m_TagID = 0;
    bool        m_Loop = false;
};

// Where a clip playable is this evaluation.
struct ClipPlayableFrame
{
    float                       m_Time = 0.0f;              // seconds into the clip
    float                       m_PreviousTime = 0.0f;
    float                       m_NormalizedTime = 0.0f;    // of the state
    float                       m_Duration = 0.0f;          // of the state, seconds
    float                       m_StateSpeed = 1.0f;
    float                       m_SpeedMultiplier = 1.0f;
    const StateMachineMemory*   m_Memory = nullptr;
    bool                        m_WriteDefaultValues = true;
};

class StatePlayable
{
public:
    virtual ~StatePlayable() = default;
    virtual int             GetInputCount() const = 0;
    virtual StatePlayable*  GetInput(int index) const = 0;             // null for an empty slot; index below the count
    virtual float           GetInputWeight(int index) const = 0;       // index below the count
    virtual void            SetInputWeight(int index, float weight) = 0;   // ignored for an index beyond the inputs
    // Fills the empty slot index or, at the count, appends an input; a new input weighs 0.
    virtual void            ConnectInput(int index, StatePlayable* input) = 0;
    virtual void            DisconnectInput(int index) = 0;            // the slot stays, empty

    // Clip playables (an AnimationClip's, class 74) answer these; others keep the defaults.
    virtual bool            IsClip() const                              { return false; }
    virtual float           GetClipLength() const                       { return 0.0f; }
    virtual void            SetLeaf(const ClipPlayableLeaf&)            {}
    virtual void            SetFrame(const ClipPlayableFrame&)          {}
    virtual uint32_t        GetMessageCode() const                      { return kStateMessageNone; }
    virtual void            SetMessageCode(uint32_t)                    {}

    // The walks a state machine makes over a mixer's inputs each evaluation, one call per mixer;
    // by default through the calls above, a playable that knows its inputs' kind walks them itself.
    virtual StatePlayable*  FindInput(int index) const;                 // null for an empty slot or one beyond the count
    virtual bool            HasWeightedInput() const;                   // an input weighs more than 0
    // Every clip input's message code: code when it weighs more than 0, other when it does not.
    virtual void            MarkClipInputs(uint32_t code, uint32_t other);
    // A state's tree weighs the inputs: the input of each used leaf record (its leaf number below
    // the count) weighs the leaf's weight and, a clip, plays ClipLeafSettings(leaf, state); every
    // other input weighs 0. True when an input weighs more than 0 then.
    virtual bool            SetLeafInputs(const BlendTreeLeaf* leaves, uint32_t count, const ClipPlayableLeaf& state);
    // Every clip input plays frame, its times the state's normalized time and previous time in
    // its own seconds, and gets code when it weighs more than 0, none when it does not.
    virtual void            SetClipFrames(float time, float previousTime, const ClipPlayableFrame& frame, uint32_t code);
};

// How a clip playable plays a leaf of its state's tree: the leaf's time scale times the state's
// speed, mirrored when exactly one of them mirrors, the leaf's cycle offset after the state's (half a
// cycle more when the state mirrors); the rest is the state's. state.m_LeafSpeed holds the state's
// speed, state.m_CycleOffset its cycle offset.
ClipPlayableLeaf ClipLeafSettings(const BlendTreeLeaf& leaf, const ClipPlayableLeaf& state);

class StatePlayableFactory
{
public:
    virtual ~StatePlayableFactory() = default;
    virtual StatePlayable*  CreateMixer() = 0;                          // no inputs
    virtual StatePlayable*  CreateClip(int32_t clipInstanceID) = 0;     // null when the clip does not resolve
    virtual StatePlayable*  CreatePose(bool held) = 0;                  // an empty pose; held: a frozen one
    virtual void            DestroyTree(StatePlayable* playable) = 0;   // its inputs first; null is ignored
};

// The animator's state-machine behaviours.
class StateMachineBehaviourPlayer
{
public:
    virtual ~StateMachineBehaviourPlayer() = default;
    virtual bool    IsValid() const = 0;            // false once a callback changed or destroyed the controller
    virtual bool    HasBehaviours() const = 0;
    virtual void    SendMessage(uint32_t message, uint32_t fullPathID, int32_t layer) = 0;
};
}
