#pragma once

// The playables that produce animation: each evaluates its inputs into an evaluation output
// (values of the animation set, which of them were written, root motion), allocates its
// evaluation memory once a tree is bound, and reports the clips and controllers below it. A node
// is also the state machine's view of it (GetStateNode), through which the controller's state
// machines connect, weigh and configure the trees of their states. Main thread only, but for
// Evaluate, which touches only the node's own memory, its inputs and the output it is given.

#include "Runtime/Director/Playable.h"
#include "Runtime/kinetra/AvatarEvaluation.h"
#include "Runtime/kinetra/StatePlayables.h"

#include <vector>

class AnimationClip;
class AnimationClipPlayable;
class AnimationPlayable;
class AnimationTreeArena;
class Animator;
class AnimatorControllerPlayable;
class Object;
class UserList;
struct AnimationSet;

// What the tree is evaluated for: the set of values and its clips, the values no curve wrote.
struct AnimationPlayableContext
{
    const AnimationSet*         m_AnimationSet = nullptr;
    bool                        m_UseRecordedCurveCounts = false;   // clips sample up to their used count only
    const kinetra::ValueArray*  m_DefaultValues = nullptr;          // null: zeros
    bool                        m_IsHumanoid = false;               // clips give a human pose, blends blend it
    int32_t                     m_TargetIndex = -1;                 // the avatar's matching target, -1 for none
    float                       m_TargetTime = 1.0f;                // normalised
};

// What the evaluation of a node asks of the output beyond its values.
struct AnimationPlayableInput
{
    float   m_Speed = 1.0f;
};

// A clip crossed by an evaluation, for its events.
struct AnimationClipSample
{
    AnimationClip*  m_Clip = nullptr;
    float           m_Time = 0.0f;              // loop-mapped normalised times
    float           m_PreviousTime = 0.0f;
    float           m_Weight = 0.0f;
    float           m_Speed = 1.0f;             // its sign gives the playing direction
};

// The state machine's view of an animation playable. A clip playable's view answers the clip
// hooks from the clip playable itself, in one call.
class AnimationStateNode final : public kinetra::StatePlayable
{
public:
    explicit AnimationStateNode(AnimationPlayable& owner) : m_Owner(owner) {}
    AnimationPlayable&      GetOwner() const                    { return m_Owner; }
    void                    SetClip(AnimationClipPlayable& clip) { m_Clip = &clip; }   // the owner, as a clip playable

    int                     GetInputCount() const override;
    kinetra::StatePlayable* GetInput(int index) const override;
    float                   GetInputWeight(int index) const override;
    void                    SetInputWeight(int index, float weight) override;
    void                    ConnectInput(int index, kinetra::StatePlayable* input) override;
    void                    DisconnectInput(int index) override;
    bool                    IsClip() const override;
    float                   GetClipLength() const override;
    void                    SetLeaf(const kinetra::ClipPlayableLeaf& leaf) override;
    void                    SetFrame(const kinetra::ClipPlayableFrame& frame) override;
    uint32_t                GetMessageCode() const override;
    void                    SetMessageCode(uint32_t code) override;
    // The state machine's walks over the owner's inputs, each in one call.
    kinetra::StatePlayable* FindInput(int index) const override;
    bool                    HasWeightedInput() const override;
    void                    MarkClipInputs(uint32_t code, uint32_t other) override;
    bool                    SetLeafInputs(const kinetra::BlendTreeLeaf* leaves, uint32_t count, const kinetra::ClipPlayableLeaf& state) override;
    void                    SetClipFrames(float time, float previousTime, const kinetra::ClipPlayableFrame& frame, uint32_t code) override;

private:
    AnimationClipPlayable*  ClipInput(int index) const;     // the input at index as a clip playable, null if it is none
    AnimationPlayable&      m_Owner;
    AnimationClipPlayable*  m_Clip = nullptr;           // null but for a clip playable's view
};

class AnimationPlayable : public Playable
{
public:
    static const uint8_t kPlayableKind = 1;

    AnimationPlayable();
    explicit AnimationPlayable(void* scriptObject);
    ~AnimationPlayable() override;

    bool    CanPrepareOffMainThread() const override        { return false; }
    void    ReleaseScriptObject() override;                 // evaluation memory freed first
    bool    SetInputConnection(Playable* source, int port) override;    // dirty whether or not it connected

    virtual void    AllocateMemory(const AnimationPlayableContext&)   { m_MemoryAllocated = true; }
    // The base evaluates every input into the same output.
    virtual void    Evaluate(const AnimationPlayableContext& context, const AnimationPlayableInput& input, kinetra::EvaluationOutput& output);
    virtual void    CollectClips(std::vector<AnimationClip*>& clips) const;
    virtual void    ClearDirty(const AnimationPlayableContext& context, kinetra::EvaluationOutput* output);
    virtual void    GatherClipSamples(float weight, std::vector<AnimationClipSample>& samples) const;   // inputs at weight x their slot's
    virtual void    CollectControllers(std::vector<AnimatorControllerPlayable*>& controllers);
    virtual void    SetupBehaviours(Animator* animator);
    virtual void    ReleaseBehaviours();
    virtual void    ReleaseMemory();
    virtual void    AddControllerUser(UserList& users);
    virtual bool    IsDirty() const;                        // its own flag or any input's
    virtual Object* GetSourceAsset() const                  { return nullptr; }
    virtual void    SetClipFlags(int)                       {}
    virtual void    DestroyTree();                          // the inputs' trees, then the node itself
    virtual void    DeleteWith();                           // destroys the node and gives its record back

    // The engine's links: as Playable's, then dirty cleared on both nodes (Disconnect: on the node).
    static bool     Connect(Playable* source, AnimationPlayable* target, int sourceOutputPort, int targetInputPort);
    static void     Disconnect(AnimationPlayable* playable, int inputPort);
    static void     AllocateTree(AnimationPlayable& root, const AnimationPlayableContext& context);  // parents first
    // Moves on whenever an animation playable's input is set, the only way a node becomes dirty:
    // a tree whose walk clearing the marks saw the present stamp holds no dirty node.
    static uint64_t GetConnectionStamp();
    static void     ReleaseTree(AnimationPlayable& root);   // children first

    AnimationPlayable*      GetAnimationInput(int index) const  // null for an empty slot or another kind
    {
        Playable* input = GetInput(index);
        return input != nullptr && input->GetKind() == kPlayableKind ? static_cast<AnimationPlayable*>(input) : nullptr;
    }
    AnimationStateNode&     GetStateNode()                  { return m_StateNode; }
    static AnimationPlayable* FromStateNode(kinetra::StatePlayable* node);
    bool            IsMemoryAllocated() const               { return m_MemoryAllocated; }
    void            ClearOwnDirty()                         { m_Dirty = false; }
    // The node's evaluation memory comes from the arena from then on (held until the node goes).
    // Before any of it is allocated.
    void            JoinArena(AnimationTreeArena& arena);
    AnimationTreeArena* GetArena() const                    { return m_Arena; }     // null until joined or allocated
    kinetra::RuntimeAllocator& GetAllocator();              // a node that joined none gets an arena of its own

protected:
    virtual void    FreeEvaluationMemory()                  {}

private:
    friend class AnimationTreeArena;

    // The state machine's walk goes from a node's view to the node's inputs: the view sits right
    // after the links.
    AnimationStateNode              m_StateNode;
    bool                            m_Dirty = false;
    bool                            m_MemoryAllocated = false;
    bool                            m_RecordInArena = false;    // the node itself lies in its arena
    AnimationTreeArena*             m_Arena = nullptr;  // the node's evaluation memory, packed: its tree's or its own
};

// Output helpers around an evaluation: values and marks cleared (and the root motion reset);
// after it, what no curve wrote filled from the context's defaults.
void    ResetAnimationOutput(const AnimationPlayableContext& context, kinetra::EvaluationOutput& output);
void    FinalizeAnimationOutput(const AnimationPlayableContext& context, const AnimationPlayableInput& input, kinetra::EvaluationOutput& output);
