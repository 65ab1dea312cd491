/*
 * Carries the behaviour shared by the nodes of an animation tree. The base node passes most calls
 * on to its inputs, depth first, so a subclass overrides just what it does differently. State
 * machines work on a node through its AnimationStateNode, which forwards to the owning node and,
 * where there is one, to its clip. Memory comes from an arena held by count, which must outlast
 * the nodes placed in it. Around an evaluation, ResetAnimationOutput clears the marks and
 * FinalizeAnimationOutput then fills whatever was left unmarked.
 */
#include "Runtime/Animation/Director/AnimationPlayable.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationTreeArena.h"
#include "Runtime/kinetra/BlendTree.h"
#include "Runtime/kinetra/HumanPose.h"

#include <atomic>
#include <cstdint>
#include <cstring>

using namespace kinetra;

namespace
{
// The trees are built on the main thread and by the state machines' steps on the workers.
std::atomic<uint64_t> gConnectionStamp{1};
}

// One counter serves all trees: a changed stamp says that some node's input was set, not which
// one. The relaxed read orders no other memory, so it can't be used to see another thread's tree
// changes.
uint64_t AnimationPlayable::GetConnectionStamp()
{
    return gConnectionStamp.load(std::memory_order_relaxed);
}

int AnimationStateNode::GetInputCount() const                  { return m_Owner.GetInputCount(); }
float AnimationStateNode::GetInputWeight(int index) const      { return m_Owner.GetInputWeight(index); }
void AnimationStateNode::SetInputWeight(int index, float weight) { m_Owner.SetInputWeight(index, weight); }
bool AnimationStateNode::IsClip() const                         { return m_Clip != nullptr; }
// A node without a clip reports a length of 0, so callers must not divide by it unchecked.
float AnimationStateNode::GetClipLength() const                 { return m_Clip != nullptr ? m_Clip->GetClipLength() : 0.0f; }
uint32_t AnimationStateNode::GetMessageCode() const             { return m_Clip != nullptr ? m_Clip->GetMessageCode() : kStateMessageNone; }

void AnimationStateNode::SetLeaf(const ClipPlayableLeaf& leaf)
{
    if (m_Clip != nullptr)
        m_Clip->SetLeaf(leaf);
}

void AnimationStateNode::SetFrame(const ClipPlayableFrame& frame)
{
    if (m_Clip != nullptr)
        m_Clip->SetFrame(frame);
}

void AnimationStateNode::SetMessageCode(uint32_t code)
{
    if (m_Clip != nullptr)
        m_Clip->SetMessageCode(code);
}

StatePlayable* AnimationStateNode::GetInput(int index) const
{
    AnimationPlayable* input = m_Owner.GetAnimationInput(index);
    return input != nullptr ? &input->GetStateNode() : nullptr;
}

StatePlayable* AnimationStateNode::FindInput(int index) const
{
    AnimationPlayable* input = m_Owner.GetAnimationInput(index);
    return input != nullptr ? &input->GetStateNode() : nullptr;
}

// Null both for an empty input and for an input that is not a clip, so callers need a single test.
AnimationClipPlayable* AnimationStateNode::ClipInput(int index) const
{
    AnimationPlayable* input = m_Owner.GetAnimationInput(index);
    return input != nullptr ? input->GetStateNode().m_Clip : nullptr;
}

bool AnimationStateNode::HasWeightedInput() const
{
    const int count = m_Owner.GetInputCount();
    for (int i = 0; i < count; ++i)
        if (m_Owner.GetInputSlot(i).weight > 0.0f)
            return true;
    return false;
}

// Inputs that are not clips are passed over; a weight of exactly 0 gets the other code.
void AnimationStateNode::MarkClipInputs(uint32_t code, uint32_t other)
{
    const int count = m_Owner.GetInputCount();
    for (int i = 0; i < count; ++i)
        if (AnimationClipPlayable* clip = ClipInput(i))
            clip->SetMessageCode(m_Owner.GetInputSlot(i).weight > 0.0f ? code : other);
}

// Spreads a blend tree's leaves over the inputs and tells whether any input ended up with weight.
// With three inputs and leaves 2 at 0.7 and 0 at 0.3, the weights become 0.3, 0, 0.7.
bool AnimationStateNode::SetLeafInputs(const BlendTreeLeaf* leaves, uint32_t count, const ClipPlayableLeaf& state)
{
    const int inputs = m_Owner.GetInputCount();
    // Weights are cleared first because the leaves need not name every input; one left out would
    // otherwise keep its weight from the last call.
    for (int i = 0; i < inputs; ++i)
        m_Owner.SetInputWeight(i, 0.0f);
    for (uint32_t l = 0; l < count; ++l)
    {
        const BlendTreeLeaf& leaf = leaves[l];
        // A leaf without a clip, or numbered past the connected inputs, is dropped and its weight
        // is not shared out among the others.
        if (leaf.m_ClipIndex == -1 || leaf.m_LeafNumber >= inputs)
            continue;
        m_Owner.SetInputWeight(leaf.m_LeafNumber, leaf.m_Weight);
        if (AnimationClipPlayable* clip = ClipInput(leaf.m_LeafNumber))
            clip->SetLeaf(ClipLeafSettings(leaf, state));
    }
    return HasWeightedInput();
}

// Times come in as fractions of a clip and are scaled by each clip's own length, which keeps clips
// of different lengths in step: at time 0.25, a clip of 2 seconds is set to 0.5 and one of 4
// seconds to 1. Clips of weight 0 get their frame too, but no message code.
void AnimationStateNode::SetClipFrames(float time, float previousTime, const ClipPlayableFrame& frame, uint32_t code)
{
    const int count = m_Owner.GetInputCount();
    ClipPlayableFrame own = frame;
    for (int i = 0; i < count; ++i)
    {
        AnimationClipPlayable* clip = ClipInput(i);
        if (clip == nullptr)
            continue;
        const float length = clip->GetClipLength();
        own.m_Time = length * time;
        own.m_PreviousTime = length * previousTime;
        clip->SetFrame(own);
        clip->SetMessageCode(m_Owner.GetInputSlot(i).weight > 0.0f ? code : kStateMessageNone);
    }
}

// An index at or past the input count appends, whatever its value: index 5 on a node of two inputs
// becomes input 2.
void AnimationStateNode::ConnectInput(int index, StatePlayable* input)
{
    AnimationPlayable* source = AnimationPlayable::FromStateNode(input);
    const bool append = index >= m_Owner.GetInputCount();
    if (!AnimationPlayable::Connect(source, &m_Owner, -1, append ? -1 : index))
        return;
    // An appended input starts without weight, so it adds nothing to a blend until its weight is
    // set.
    if (append)
        m_Owner.SetInputWeight(m_Owner.GetInputCount() - 1, 0.0f);
}

void AnimationStateNode::DisconnectInput(int index)
{
    if (index < m_Owner.GetInputCount())
        AnimationPlayable::Disconnect(&m_Owner, index);
}

// The kind is what lets Connect recognise an animation node behind a plain Playable before casting
// to it.
AnimationPlayable::AnimationPlayable() : Playable(), m_StateNode(*this) { SetKind(kPlayableKind); }
AnimationPlayable::AnimationPlayable(void* scriptObject) : Playable(scriptObject), m_StateNode(*this)
{
    SetKind(kPlayableKind);
}
// The subclasses' destructors have given their evaluation memory back by now.
AnimationPlayable::~AnimationPlayable()
{
    // A node that joined no arena has none to let go.
    if (m_Arena != nullptr)
        m_Arena->Release();
}

void AnimationPlayable::JoinArena(AnimationTreeArena& arena)
{
    // The new hold is taken before the old one is dropped: when both are the same arena, releasing
    // first could destroy it.
    arena.Hold();
    if (m_Arena != nullptr)
        m_Arena->Release();
    m_Arena = &arena;
}

// A node that has no arena yet gets one of its own at the first request, so a node meant to share
// a tree's arena should join it before anything is allocated.
RuntimeAllocator& AnimationPlayable::GetAllocator()
{
    if (m_Arena == nullptr)
        JoinArena(*AnimationTreeArena::Create());
    return m_Arena->GetAllocator();
}

// The cast is unchecked: the node passed in must be an AnimationStateNode. Null comes back as
// null.
AnimationPlayable* AnimationPlayable::FromStateNode(StatePlayable* node)
{
    return node != nullptr ? &static_cast<AnimationStateNode*>(node)->GetOwner() : nullptr;
}

void AnimationPlayable::ReleaseScriptObject()
{
    // FreeEvaluationMemory is virtual and so has to run while the subclass is still alive;
    // clearing the flag afterwards keeps a second call from freeing twice.
    if (m_MemoryAllocated)
        FreeEvaluationMemory();
    m_MemoryAllocated = false;
    Playable::ReleaseScriptObject();
}

bool AnimationPlayable::SetInputConnection(Playable* source, int port)
{
    const bool connected = Playable::SetInputConnection(source, port);
    // The node is flagged and the stamp moved even when the connection is refused, so a new stamp
    // may stand for no real change.
    m_Dirty = true;
    gConnectionStamp.fetch_add(1, std::memory_order_relaxed);
    return connected;
}

// No blending here: the inputs write to the same output one after another and their weights play
// no part. Nodes that blend override this.
void AnimationPlayable::Evaluate(const AnimationPlayableContext& context, const AnimationPlayableInput& input, EvaluationOutput& output)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->Evaluate(context, input, output);
}

void AnimationPlayable::CollectClips(std::vector<AnimationClip*>& clips) const
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (const AnimationPlayable* child = GetAnimationInput(i))
            child->CollectClips(clips);
}

// The same output goes down to each input, since a pose playable further down may have to store
// it.
void AnimationPlayable::ClearDirty(const AnimationPlayableContext& context, EvaluationOutput* output)
{
    m_Dirty = false;
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->ClearDirty(context, output);
}

// Weights multiply on the way down: an input of weight 0.4 under a node reached with 0.5 is passed
// 0.2. Inputs of weight 0 are still visited.
void AnimationPlayable::GatherClipSamples(float weight, std::vector<AnimationClipSample>& samples) const
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (const AnimationPlayable* child = GetAnimationInput(i))
            child->GatherClipSamples(weight * GetInputWeight(i), samples);
}

void AnimationPlayable::CollectControllers(std::vector<AnimatorControllerPlayable*>& controllers)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->CollectControllers(controllers);
}

void AnimationPlayable::SetupBehaviours(Animator* animator)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->SetupBehaviours(animator);
}

void AnimationPlayable::ReleaseBehaviours()
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->ReleaseBehaviours();
}

void AnimationPlayable::ReleaseMemory()
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->ReleaseMemory();
}

void AnimationPlayable::AddControllerUser(UserList& users)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->AddControllerUser(users);
}

// Stops at the first flagged node, so a tree with no flag set costs a full walk.
bool AnimationPlayable::IsDirty() const
{
    if (m_Dirty)
        return true;
    for (int i = 0; i < GetInputCount(); ++i)
        if (const AnimationPlayable* child = GetAnimationInput(i); child != nullptr && child->IsDirty())
            return true;
    return false;
}

// Deletes this node and everything below it; no pointer into the tree may be used afterwards.
void AnimationPlayable::DestroyTree()
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
        {
            // The link is cut while both ends still exist, and the child was fetched beforehand
            // because the input no longer leads to it.
            Playable::Disconnect(this, i);
            child->DestroyTree();
        }
    DeleteWith();
}

void AnimationPlayable::DeleteWith()
{
    AnimationPlayable* self = this;
    // The record must go back to where it came from: a node outside an arena is deleted the
    // ordinary way, one inside is destroyed in place and its block returned.
    if (!m_RecordInArena)
    {
        TOLVA_DELETE(self, kMemAnimation);
        return;
    }
    // The node's own hold on the arena goes with it: the arena stays until its record is back.
    AnimationTreeArena& arena = *m_Arena;
    arena.Hold();
    // The destructor is virtual, so the subclass's part runs too. It ends the life of m_Arena,
    // which is why the arena is reached through a local reference from here on.
    self->~AnimationPlayable();
    arena.GetAllocator().Deallocate(self);
    arena.Release();
}

// Connecting this way leaves both ends unflagged, unlike a bare SetInputConnection; nodes further
// down keep their flags. The target must not be null.
bool AnimationPlayable::Connect(Playable* source, AnimationPlayable* target, int sourceOutputPort, int targetInputPort)
{
    const bool connected = Playable::Connect(source, target, sourceOutputPort, targetInputPort);
    target->m_Dirty = false;
    // The source may be any Playable, so the link and the kind are tested before the cast.
    if (source != nullptr && IsPlayableLink(source) && source->GetKind() == kPlayableKind)
        static_cast<AnimationPlayable*>(source)->m_Dirty = false;
    return connected;
}

void AnimationPlayable::Disconnect(AnimationPlayable* playable, int inputPort)
{
    Playable::Disconnect(playable, inputPort);
    if (playable != nullptr)
        playable->m_Dirty = false;
}

// Parents allocate before their inputs, and a node may size its memory by its input count, so the
// tree should be connected first.
void AnimationPlayable::AllocateTree(AnimationPlayable& root, const AnimationPlayableContext& context)
{
    root.AllocateMemory(context);
    for (int i = 0; i < root.GetInputCount(); ++i)
        if (AnimationPlayable* child = root.GetAnimationInput(i))
            AllocateTree(*child, context);
}

// Inputs are released before their parent, the reverse of AllocateTree; the nodes themselves stay.
void AnimationPlayable::ReleaseTree(AnimationPlayable& root)
{
    for (int i = 0; i < root.GetInputCount(); ++i)
        if (AnimationPlayable* child = root.GetAnimationInput(i))
            ReleaseTree(*child);
    root.ReleaseScriptObject();
}

namespace
{
// Marks are read eight, then four at a time: a run of set ones (bytes of 1) is passed over at once.
template<class T, class F>
void ForEachUnmarked(uint32_t count, T* values, uint32_t markCount, const bool* marks, F fill)
{
    const uint64_t kAllMarked = 0x0101010101010101ull;
    const uint32_t kFourMarked = 0x01010101u;
    // There may be fewer marks than values. Runs are read only as far as both reach, and values
    // past the last mark count as unmarked, so with no marks the array is not touched.
    const uint32_t marked = count < markCount ? count : markCount;
    uint32_t i = 0;
    for (; i + 8 <= marked; i += 8)
    {
        uint64_t run;
        // Copying the bytes out avoids any demand on the alignment of the marks.
        std::memcpy(&run, marks + i, 8);
        if (run == kAllMarked)
            continue;
        for (uint32_t j = i; j < i + 8; ++j)
            if (!marks[j])
                fill(values[j], j);
    }
    // At most seven marks are left, so one look at four is enough. With 20 marks the runs cover 0
    // to 15 and this covers 16 to 19; if one of them is unset, i stays and the loop below checks
    // them singly.
    if (i + 4 <= marked)
    {
        uint32_t run;
        std::memcpy(&run, marks + i, 4);
        if (run == kFourMarked)
            i += 4;
    }
    for (; i < count; ++i)
        if (i >= markCount || !marks[i])
            fill(values[i], i);
}
}

// Values are not cleared, just their marks: old numbers stay in the arrays until an evaluation or
// FinalizeAnimationOutput overwrites them, so they mustn't be read in between without looking at
// the mark.
void ResetAnimationOutput(const AnimationPlayableContext&, EvaluationOutput& output)
{
    if (output.m_ValueMask != nullptr)
        ValueArrayMaskClear(*output.m_ValueMask);
    if (output.m_MotionOutput != nullptr)
        ResetMotionOutput(*output.m_MotionOutput);
    if (output.m_HumanPose != nullptr)
        HumanPoseReset(*output.m_HumanPose);
}

void FinalizeAnimationOutput(const AnimationPlayableContext& context, const AnimationPlayableInput&, EvaluationOutput& output)
{
    if (output.m_Values == nullptr)
        return;
    ValueArray& values = *output.m_Values;
    const ValueArray* defaults = context.m_DefaultValues;
    static const ValueArrayMask kNone;
    // An output without a mask is given an empty one, which makes its values count as unmarked and
    // take their defaults.
    const ValueArrayMask& marks = output.m_ValueMask != nullptr ? *output.m_ValueMask : kNone;
    // A kind the set has none of costs no look at its arrays.
    if (values.m_FloatCount != 0)
        ForEachUnmarked(values.m_FloatCount, values.m_FloatValues.Get(), marks.m_FloatCount, marks.m_FloatValues.Get(), [&](float& v, uint32_t i) {
            // Defaults may be absent or shorter than the values; past their end a neutral value
            // steps in, here 0.
            v = defaults != nullptr && i < defaults->m_FloatCount ? defaults->m_FloatValues[i] : 0.0f;
        });
    if (values.m_IntCount != 0)
        ForEachUnmarked(values.m_IntCount, values.m_IntValues.Get(), marks.m_IntCount, marks.m_IntValues.Get(), [&](int32_t& v, uint32_t i) {
            v = defaults != nullptr && i < defaults->m_IntCount ? defaults->m_IntValues[i] : 0;
        });
    if (values.m_PositionCount != 0)
        ForEachUnmarked(values.m_PositionCount, values.m_PositionValues.Get(), marks.m_PositionCount, marks.m_PositionValues.Get(), [&](float4& v, uint32_t i) {
            v = defaults != nullptr && i < defaults->m_PositionCount ? defaults->m_PositionValues[i] : float4(0.0f);
        });
    if (values.m_QuaternionCount != 0)
        ForEachUnmarked(values.m_QuaternionCount, values.m_QuaternionValues.Get(), marks.m_QuaternionCount, marks.m_QuaternionValues.Get(), [&](float4& v, uint32_t i) {
            // The neutral rotation is the identity, as a quaternion of zeros is no rotation. With
            // three defaults and five values, an unmarked value 4 gets this.
            v = defaults != nullptr && i < defaults->m_QuaternionCount ? defaults->m_QuaternionValues[i] : float4(0.0f, 0.0f, 0.0f, 1.0f);
        });
    if (values.m_ScaleCount != 0)
        ForEachUnmarked(values.m_ScaleCount, values.m_ScaleValues.Get(), marks.m_ScaleCount, marks.m_ScaleValues.Get(), [&](float4& v, uint32_t i) {
            // A neutral scale is 1 on the three axes; zeros would collapse whatever it is applied
            // to.
            v = defaults != nullptr && i < defaults->m_ScaleCount ? defaults->m_ScaleValues[i] : float4(1.0f, 1.0f, 1.0f, 0.0f);
        });
}
