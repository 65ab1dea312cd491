/*
 * Runs an animator controller inside a playable tree: it owns the controller's runtime memory and
 * workspace, steps the state machines and feeds the resulting weights into a layer mixer with one
 * motion mixer per layer. A change of controller goes through LinkController and then a rebuild,
 * which replaces memory, workspace and nodes together. Per frame, PrepareFrame or
 * AdvanceFromAnimator calls UpdateStateMachine, which fills the outputs in the workspace;
 * FireStateBehaviours and the query methods read those results, and Evaluate afterwards copies
 * curve values back into float parameters. Script behaviours can replace the controller in the
 * middle of an update, so m_Memory, m_Constant and m_Workspace are tested again after calls that
 * may run them.
 */
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Bindings/AnimationSetBinding.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/FiringChangeStamp.h"
#include "Runtime/Animation/Controllers/RuntimeAnimatorController.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationTreeArena.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Director/FrameData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/Prefetch.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/kinetra/ControllerMemory.h"
#include "Runtime/kinetra/CopyBlob.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

using namespace kinetra;

namespace ControllerPlayableDetail
{
// Set on clones in SetupBehaviours; behaviours shared between animators are used directly and keep
// their own flags.
const uint32_t kHiddenClone = 61;                   // hide flags of a behaviour's per-animator clone
// GetLayerIndex cuts a name to this many characters before hashing it, so names that differ only
// after character 127 find the same layer.
const size_t kLayerNameLength = 127;

// Bounds-checked lookup that yields null for a missing constant, a negative or too large index, or
// an empty entry. The sign is tested before the cast because -1 as uint32_t would be 4294967295.
const LayerConstant* LayerOf(const ControllerConstant* constant, int layer)
{
    return constant != nullptr && layer >= 0 && uint32_t(layer) < constant->m_LayerCount ? constant->m_LayerArray[layer].Get() : nullptr;
}

const StateMachineConstant* MachineOf(const ControllerConstant* constant, uint32_t machine)
{
    return constant != nullptr && machine < constant->m_StateMachineCount ? constant->m_StateMachineArray[machine].Get() : nullptr;
}

// The memory has its own machine count, so the index is checked against that and not against the
// constant's count.
StateMachineMemory* MachineMemoryOf(const ControllerMemory* memory, uint32_t machine)
{
    return memory != nullptr && machine < memory->m_StateMachineCount ? memory->m_StateMachineMemory[machine].Get() : nullptr;
}

// Callers may pass the hash of the full path, the short name or the path; a match on one of the
// three is enough. Two states with the same short name therefore both match, and the caller's
// search order decides between them.
bool StateHasHash(const StateConstant& state, uint32_t hash)
{
    return state.m_FullPathID == hash || state.m_NameID == hash || state.m_PathID == hash;
}
} // namespace ControllerPlayableDetail

using namespace ControllerPlayableDetail;

// The playable gets an arena of its own here, and every node made later through
// GetArena()->NewNode comes from it. The other constructor does the same for a playable tied to a
// script object.
AnimatorControllerPlayable::AnimatorControllerPlayable()
    : m_BehaviourPlayer(*this)
    , m_ControllerUser(nullptr)
{
    m_BehaviourPlayer.SetPlayable(this);
    JoinArena(*AnimationTreeArena::Create(AnimationTreeArena::kTreeBlockBytes, AnimationTreeArena::kTreePieces));
}

AnimatorControllerPlayable::AnimatorControllerPlayable(void* scriptObject)
    : AnimationPlayable(scriptObject)
    , m_BehaviourPlayer(*this)
    , m_ControllerUser(nullptr)
{
    m_BehaviourPlayer.SetPlayable(this);
    JoinArena(*AnimationTreeArena::Create(AnimationTreeArena::kTreeBlockBytes, AnimationTreeArena::kTreePieces));
}

// Behaviour clones go first. FreeControllerData then drops the workspace, whose outputs hold raw
// pointers to mixer nodes, before DestroyInputs destroys those nodes.
AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    ReleaseBehaviours();
    FreeControllerData();
    DestroyInputs();
}

// Registers this playable with the controller's user list and rebuilds the clip tables.
// m_ControllerUser is cleared first so that the link to a previous controller never lingers, and
// with no controller both tables end up empty.
void AnimatorControllerPlayable::LinkController()
{
    m_ControllerUser.Clear();
    if (m_Controller != nullptr)
        m_Controller->AddUser(m_ControllerUser);
    m_ClipIDs.clear();
    m_Clips.clear();
    if (m_Controller == nullptr)
        return;
    // m_ClipIDs and m_Clips run parallel to the controller's clip list, so a missing clip still
    // takes a place. With three clips of which the second is gone, the tables hold {id, 0, id} and
    // {clip, null, clip}; skipping it would shift the third clip to index 1.
    for (const PPtr<AnimationClip>& reference : m_Controller->GetAnimationClips())
    {
        AnimationClip* clip = reference.GetInstanceID() != 0 ? static_cast<AnimationClip*>(reference) : nullptr;
        m_ClipIDs.push_back(clip != nullptr ? clip->GetInstanceID() : 0);
        m_Clips.push_back(clip != nullptr ? clip->GetMuscleClip() : nullptr);
    }
}

void AnimatorControllerPlayable::SetAnimatorController(RuntimeAnimatorController* controller)
{
    // The same controller counts as unchanged only while the user link agrees with it. If the
    // controller's list was emptied in the meantime, IsInList() is false and everything is linked
    // and rebuilt again.
    if (controller == m_Controller && m_ControllerUser.IsInList() == (controller != nullptr))
        return;
    // The kept context names the animation set of the bindings the controller had (an override
    // controller frees them when a clip changes): the new graph waits for its player's next
    // allocation instead of reading them.
    m_HasContext = false;
    m_Controller = controller;
    LinkController();
    Rebuild();
}

// Links the controller and builds the mixer nodes only. Unlike SetAnimatorController it goes
// through BuildGraph and not Rebuild, so it creates no controller memory or workspace, and it
// leaves m_HasContext as it was.
void AnimatorControllerPlayable::SetControllerForAnimator(RuntimeAnimatorController* controller)
{
    m_Controller = controller;
    LinkController();
    m_Constant = controller != nullptr ? controller->GetControllerConstant() : nullptr;
    BuildGraph();
}

// m_MemorySize tells how the memory was obtained. Zero means CreateControllerMemory built it from
// GetAllocator(); any other value means one flat block from m_MemoryAllocator, made by
// CopyMemoryTo or EnterPlayback. The three fields must change together, or the block goes back to
// the wrong allocator.
void AnimatorControllerPlayable::FreeMemory()
{
    if (m_MemorySize != 0)
        m_MemoryAllocator->Deallocate(m_Memory);
    else
        DestroyControllerMemory(m_Memory, GetAllocator());
    m_Memory = nullptr;
    m_MemorySize = 0;
    m_MemoryAllocator = nullptr;
    m_FirstEvaluationOver = false;
}

// Leaves m_Constant and the graph nodes alone. The mixer table is emptied because its pointers are
// only valid together with the graph that BuildGraph makes next.
void AnimatorControllerPlayable::FreeControllerData()
{
    DestroyControllerWorkspace(m_Workspace, GetAllocator());
    FreeMemory();
    m_Workspace = nullptr;
    m_LayerInput.clear();
    m_StateMachineMixers.clear();
}

// Replaces all state that derives from the constant: layer requests, memory, workspace and graph.
// Parameter values, layer weights and current states start over, as the old memory is not carried
// across. With no controller it just tears everything down.
void AnimatorControllerPlayable::Rebuild()
{
    FreeControllerData();
    m_Constant = m_Controller != nullptr ? m_Controller->GetControllerConstant() : nullptr;
    if (m_Constant != nullptr)
    {
        // One goto request per layer; UpdateStateMachine hands out pointers into this vector, so
        // it must not be resized while a machine is being evaluated.
        m_LayerInput.assign(m_Constant->m_LayerCount, GotoStateRequest());
        m_Memory = CreateControllerMemory(*m_Constant, GetAllocator());
        m_FirstEvaluationOver = false;
        m_Workspace = m_Memory != nullptr ? CreateControllerWorkspace(*m_Constant, GetAllocator()) : nullptr;
        // Memory and workspace exist together or not at all after a rebuild. If the workspace
        // could not be made, the memory is dropped as well, and the methods that test m_Memory
        // then treat the playable as not initialized.
        if (m_Workspace == nullptr)
            FreeMemory();
    }
    BuildGraph();
}

// Detaches and destroys each input tree. Counting down keeps the indices still to be visited valid
// even if a disconnect shortens the list, and the input is fetched before the disconnect because
// it can't be reached through this node afterwards.
void AnimatorControllerPlayable::DestroyInputs()
{
    m_LayerMixer = nullptr;
    for (int i = GetInputCount() - 1; i >= 0; --i)
    {
        AnimationPlayable* input = GetAnimationInput(i);
        AnimationPlayable::Disconnect(this, i);
        if (input != nullptr)
        {
            AnimationPlayable::ReleaseTree(*input);
            input->DestroyTree();
        }
    }
}

// Copies the mixer pointers into the workspace outputs, where the state machine evaluation finds
// the mixer for each motion set. It must run after every change of the graph or the workspace;
// when the table has no entry the slot is set to null, so no pointer to a destroyed node stays
// behind.
void AnimatorControllerPlayable::AttachStateMachineMixers()
{
    for (uint32_t m = 0; m_Workspace != nullptr && m < m_Workspace->m_StateMachineCount; ++m)
        if (StateMachineOutput* output = m_Workspace->m_StateMachineOutput[m])
            for (uint32_t f = 0; f < output->m_MotionSetCount; ++f)
                output->m_MotionSetMixers[f] = m < m_StateMachineMixers.size() && f < m_StateMachineMixers[m].size() ? m_StateMachineMixers[m][f] : nullptr;
}

// Destroys the old nodes and builds the layer mixer, with one motion mixer per layer beneath it.
// The workspace must already be in place, because the mixers are attached to it at the end.
void AnimatorControllerPlayable::BuildGraph()
{
    DestroyInputs();
    m_StateMachineMixers.clear();
    if (m_Controller == nullptr || m_Constant == nullptr)
    {
        AttachStateMachineMixers();
        return;
    }
    AnimationLayerMixerPlayable* layers = m_LayerMixer = GetArena()->NewNode<AnimationLayerMixerPlayable>();
    // An existing input slot is reused as slot 0 and otherwise a new one is added. GetLayerMixer
    // relies on finding the layer mixer at input 0.
    AnimationPlayable::Connect(layers, this, -1, GetInputCount() == 0 ? -1 : 0);
    // The table is indexed by state machine and then by motion set. A machine shared by a base
    // layer and one synced layer has two motion sets, so its row holds two mixers, one for each
    // layer.
    m_StateMachineMixers.resize(m_Constant->m_StateMachineCount);
    for (uint32_t m = 0; m < m_Constant->m_StateMachineCount; ++m)
        if (const StateMachineConstant* machine = MachineOf(m_Constant, m))
            m_StateMachineMixers[m].assign(machine->m_MotionSetCount, nullptr);
    for (uint32_t l = 0; l < m_Constant->m_LayerCount; ++l)
    {
        const LayerConstant* layer = LayerOf(m_Constant, int(l));
        AnimationMixerPlayable* mixer = GetArena()->NewNode<AnimationMixerPlayable>();
        // Each layer gets a mixer even when its constant is null, so that input l of the layer
        // mixer is always layer l. SetInputWeight, GetLayerSettings and GetLayerMotionMixer depend
        // on this.
        AnimationPlayable::Connect(mixer, layers, -1, -1);
        // Two empty inputs give the mixer slots 0 and 1, the same pair that DropStateTrees empties
        // and GetAnimatorClipInfo reads.
        AnimationPlayable::Connect(nullptr, mixer, -1, -1);
        AnimationPlayable::Connect(nullptr, mixer, -1, -1);
        mixer->ClearOwnDirty();
        // Indices come from the validated constant; a layer outside its tables gets no mixer there.
        if (layer != nullptr && layer->m_StateMachineIndex < m_StateMachineMixers.size() &&
            layer->m_StateMachineMotionSetIndex < m_StateMachineMixers[layer->m_StateMachineIndex].size())
            m_StateMachineMixers[layer->m_StateMachineIndex][layer->m_StateMachineMotionSetIndex] = &mixer->GetStateNode();
    }
    AttachStateMachineMixers();
    // When AllocateMemory has already run, its stored context serves the new nodes at once.
    // Otherwise they stay without memory until the next AllocateMemory call.
    if (m_HasContext)
        AnimationPlayable::AllocateTree(*layers, m_Context);
}

// The cached pointer is returned only while it is still connected as input 0. If another node was
// put there, callers get null and not a mixer that is out of the tree.
AnimationLayerMixerPlayable* AnimatorControllerPlayable::GetLayerMixer() const
{
    return GetInput(0) == m_LayerMixer ? m_LayerMixer : nullptr;
}

AnimationMixerPlayable* AnimatorControllerPlayable::GetLayerMotionMixer(int layer) const
{
    AnimationLayerMixerPlayable* layers = GetLayerMixer();
    return layers != nullptr ? dynamic_cast<AnimationMixerPlayable*>(layers->GetInput(layer)) : nullptr;
}

// Brings the playable back in line with its controller asset. Callers must reload m_Memory and
// m_Constant afterwards, since both may have been replaced or be null.
void AnimatorControllerPlayable::CheckForChanges()
{
    // A controller that went (its users list emptied) is dropped.
    if (m_Controller != nullptr && !m_ControllerUser.IsInList())
    {
        m_Controller = nullptr;
        m_Constant = nullptr;
        Rebuild();
        return;
    }
    const ControllerConstant* constant = m_Controller != nullptr ? m_Controller->GetControllerConstant() : nullptr;
    // Comparing pointers is enough to notice that the controller made a new constant. The clip
    // tables are linked again too, because clip indices used by the new constant refer to the new
    // clip list.
    if (constant != m_Constant)
    {
        LinkController();
        Rebuild();
    }
}

// Turns the memory into one contiguous block from the given allocator and returns whether there is
// any memory. Memory that is already flat is left where it is, whatever allocator is passed. The
// allocator is kept for FreeMemory and so must outlive the block.
bool AnimatorControllerPlayable::CopyMemoryTo(RuntimeAllocator& allocator)
{
    if (m_Memory == nullptr || m_MemorySize != 0)
        return m_Memory != nullptr;
    size_t size = 0;
    ControllerMemory* block = CopyBlob(*m_Memory, allocator, &size);
    if (block == nullptr)
        return false;
    // The old memory is destroyed only after the copy succeeded, so a failed CopyBlob leaves the
    // playable usable.
    DestroyControllerMemory(m_Memory, GetAllocator());
    m_Memory = block;
    m_MemorySize = size;
    m_MemoryAllocator = &allocator;
    return true;
}

// Replaces the present memory with a recorded one and stops PrepareFrame from advancing it. The
// recording is refused, with nothing changed, when its machine or layer count differs from the
// current constant, as the indices used everywhere else would no longer fit.
bool AnimatorControllerPlayable::EnterPlayback(const ControllerMemory& recorded, size_t size, RuntimeAllocator& allocator)
{
    if (m_Memory == nullptr || m_Constant == nullptr || size < sizeof(ControllerMemory) ||
        recorded.m_StateMachineCount != m_Constant->m_StateMachineCount || recorded.m_LayerCount != m_Constant->m_LayerCount)
        return false;
    // A block that is large enough is reused. Memory built by CreateControllerMemory has
    // m_MemorySize 0, so it is always replaced here by a flat block.
    if (m_MemorySize < size)
    {
        // The new block first: when it cannot be had, the present memory stays whole.
        void* block = allocator.Allocate(size, 16);
        if (block == nullptr)
            return false;
        FreeMemory();
        m_Memory = static_cast<ControllerMemory*>(block);
        m_MemorySize = size;
        m_MemoryAllocator = &allocator;
    }
    // A plain byte copy requires the recording to be one contiguous block of at least size bytes,
    // such as CopyMemoryTo produces.
    std::memcpy(static_cast<void*>(m_Memory), &recorded, size);
    // Set after the copy, which overwrites the flag with the recorded value.
    m_Memory->m_InPlayback = true;
    // The recorded memory brings its own m_FirstEval, so the latch that belongs to the replaced
    // memory is cleared and FinishFirstEvaluation looks again.
    m_FirstEvaluationOver = false;
    // The trees in the mixers were built for the states of the replaced memory and don't belong to
    // the recorded ones.
    DropStateTrees();
    return true;
}

// Empties slots 0 and 1 of every motion mixer but keeps the mixers themselves, so the pointers in
// m_StateMachineMixers and in the workspace stay valid. The tree is disconnected before it is
// destroyed, so the mixer never refers to a dead node.
void AnimatorControllerPlayable::DropStateTrees()
{
    for (std::vector<StatePlayable*>& sets : m_StateMachineMixers)
        for (StatePlayable* mixer : sets)
            for (int slot = 1; mixer != nullptr && slot >= 0; --slot)
                if (StatePlayable* tree = slot < mixer->GetInputCount() ? mixer->GetInput(slot) : nullptr)
                {
                    mixer->DisconnectInput(slot);
                    DestroyTree(tree);
                }
}

void AnimatorControllerPlayable::SetInPlayback(bool playback)
{
    if (m_Memory != nullptr)
        m_Memory->m_InPlayback = playback;
}

// Advances the state machines by the frame's time step. During playback the base class still
// prepares the tree, but the state machines stand still.
void AnimatorControllerPlayable::PrepareFrame(const FrameData& frame, Playable* parent)
{
    AnimationPlayable::PrepareFrame(frame, parent);
    if (m_Controller == nullptr || GetInputCount() == 0 || GetInput(0) == nullptr || m_Memory == nullptr)
        return;
    CheckForChanges();
    // Tested a second time because CheckForChanges may have dropped the controller or rebuilt the
    // memory.
    if (m_Memory == nullptr || m_Memory->m_InPlayback)
        return;
    const float delta = float(frame.time - frame.lastTime);
    // m_FirstEval goes from 0 to 1 when time first moves, and FinishFirstEvaluation takes it from
    // 1 to 2. A frame with delta 0 leaves it at 0, so repeated zero-length updates still count as
    // being before the first evaluation.
    if (m_Memory->m_FirstEval == 0 && delta != 0.0f)
        m_Memory->m_FirstEval = 1;
    UpdateStateMachine(delta);
}

// Evaluates each state machine once, clears the triggers it used and then sets the layer weights.
// Several layers can share a machine, so the outer loop runs over machines and the inner one
// collects the layers that belong to each.
void AnimatorControllerPlayable::UpdateStateMachine(float delta)
{
    if (m_Controller == nullptr || m_Constant == nullptr || m_Memory == nullptr || m_Workspace == nullptr)
        return;
    // The state machines walk the tree's nodes first, its evaluation follows; the clips' list and
    // the layer mixer's records lie outside the tree's memory.
    GetArena()->PrefetchForWalk();
    PrefetchLine(m_Clips.data());
    if (m_LayerMixer != nullptr)
        m_LayerMixer->PrefetchRecords();
    // This one array serves all machines in turn, and the entries a machine needs are written just
    // before it is evaluated.
    float* weights = m_Workspace->m_MotionSetTimingWeightArray;
    StateMachineInput input(delta, m_Clips.data(), m_ClipIDs.data(), uint32_t(m_ClipIDs.size()), &m_BehaviourPlayer, this, weights);
    for (uint32_t m = 0; m < m_Workspace->m_StateMachineCount; ++m)
    {
        StateMachineOutput* output = m_Workspace->m_StateMachineOutput[m];
        if (output == nullptr)
            continue;
        // A machine not evaluated this update reports no state message.
        output->m_CurrentStateCode = output->m_NextStateCode = kStateMessageNone;
        output->m_Interrupted = false;
        const StateMachineConstant* machine = MachineOf(m_Constant, m);
        StateMachineMemory* memory = MachineMemoryOf(m_Memory, m);
        StateMachineWorkspace* workspace = m_Workspace->m_StateMachineWorkspace[m];
        if (machine == nullptr || memory == nullptr || workspace == nullptr)
            continue;
        int mainLayer = -1;
        for (uint32_t l = 0; l < m_Constant->m_LayerCount; ++l)
        {
            const LayerConstant* layer = LayerOf(m_Constant, int(l));
            if (layer == nullptr || layer->m_StateMachineIndex != m || layer->m_StateMachineMotionSetIndex >= machine->m_MotionSetCount)
                continue;
            // Motion set 0 belongs to the layer that drives the machine and has full timing
            // weight. A synced layer counts only if it affects timing: at layer weight 0.4 it
            // enters with 0.4, and without the flag with 0, even though it is still blended into
            // the pose.
            if (layer->m_StateMachineMotionSetIndex == 0)
            {
                weights[0] = 1.0f;
                mainLayer = int(l);
            }
            else
                weights[layer->m_StateMachineMotionSetIndex] = layer->m_SyncedLayerAffectsTiming ? m_Memory->m_LayerWeights[l] : 0.0f;
        }
        // Without a driving layer there is no goto request to pass on and no layer index to
        // report, so the machine is not evaluated.
        if (mainLayer < 0)
            continue;
        input.m_Values = m_Memory->m_Values.Get();
        input.m_FirstEval = m_Memory->m_FirstEval;
        // The evaluation gets a pointer to the driving layer's request. GotoStateFixedTime and
        // GotoStateNormalizedTime fill the same record, which is why they refuse synced layers.
        input.m_Jump = &m_LayerInput[size_t(mainLayer)].m_Jump;
        input.m_LayerIndex = mainLayer;
        // Behaviours can run inside this call. After a controller change, the workspace that
        // weights and output point into is gone, so the loop must not go on with them.
        EvaluateStateMachine(*machine, input, *output, *memory, *workspace);
        // A behaviour replaced or removed the controller during the evaluation.
        if (!m_BehaviourPlayer.IsValid() || m_Memory == nullptr)
            return;
        GetArena()->PrefetchFollowing();
    }
    // Triggers are cleared only after all machines have run, so two machines that wait for the
    // same trigger in one update both see it. The reset flags are indexed like m_BoolValues and
    // not by row of the parameter table.
    ValueArray& values = *m_Memory->m_Values;
    const ValueArrayConstant* table = m_Constant->m_Values.Get();
    for (uint32_t p = 0; table != nullptr && m_Workspace->m_TriggerReset != nullptr && p < table->m_Count; ++p)
    {
        const ValueConstant& value = table->m_ValueArray[p];
        if ((value.m_Type == kTriggerType || value.m_Type == kBoolType) && value.m_Index < values.m_BoolCount && m_Workspace->m_TriggerReset[value.m_Index])
        {
            values.m_BoolValues[value.m_Index] = false;
            m_Workspace->m_TriggerReset[value.m_Index] = 0;
        }
    }
    AnimationLayerMixerPlayable* layers = GetLayerMixer();
    for (uint32_t l = 0; layers != nullptr && l < m_Constant->m_LayerCount; ++l)
    {
        const LayerConstant* layer = LayerOf(m_Constant, int(l));
        const StateMachineMemory* memory = layer != nullptr ? MachineMemoryOf(m_Memory, layer->m_StateMachineIndex) : nullptr;
        float automatic = 0.0f;
        if (memory != nullptr && layer->m_StateMachineMotionSetIndex < memory->m_MotionSetCount)
            automatic = memory->m_MotionSetAutoWeightArray[layer->m_StateMachineMotionSetIndex];
        // Layer 0 always blends at full weight, whatever SetLayerWeight stored for it. Other
        // layers multiply the user's weight by the automatic weight of their motion set: 0.5 and
        // 0.8 give 0.4. A layer without usable machine memory has an automatic weight of 0 and
        // drops out.
        layers->SetInputWeight(int(l), l == 0 ? 1.0f : m_Memory->m_LayerWeights[l] * automatic);
        if (int(l) < layers->GetInputCount())
            layers->GetLayerSettings(int(l)).m_Additive = layer != nullptr && layer->m_LayerBlendingMode == 1;
    }
}

// Entry point with an explicit time step. It differs from PrepareFrame in that a disabled animator
// also moves m_FirstEval from 0 to 1 at delta 0, and that neither the controller link nor the
// playback flag is looked at.
void AnimatorControllerPlayable::AdvanceFromAnimator(float delta, bool animatorDisabled)
{
    if (m_Memory == nullptr)
        return;
    if (m_Memory->m_FirstEval == 0 && (delta != 0.0f || animatorDisabled))
        m_Memory->m_FirstEval = 1;
    UpdateStateMachine(delta);
}

// Completes the 0, 1, 2 sequence of m_FirstEval. If no update has moved it to 1 yet, nothing
// changes and a later call tries again. m_FirstEvaluationOver then makes further calls return at
// once until the memory is replaced.
void AnimatorControllerPlayable::FinishFirstEvaluation()
{
    if (m_FirstEvaluationOver || m_Memory == nullptr)
        return;
    if (m_Memory->m_FirstEval == 1)
        m_Memory->m_FirstEval = 2;
    m_FirstEvaluationOver = m_Memory->m_FirstEval == 2;
}

// Sends the state messages left in the outputs by the last UpdateStateMachine, limited to the bits
// in mask, and returns whether one of them was handled. Layers that share a machine each send its
// messages under their own layer index.
bool AnimatorControllerPlayable::FireStateBehaviours(uint32_t mask)
{
    if (!m_BehaviourPlayer.IsValid() || m_BehaviourInstances.empty() || m_Constant == nullptr || m_Workspace == nullptr)
        return false;
    bool handled = false;
    // m_Constant is tested on each pass because a behaviour called in the body can take the
    // controller away.
    for (uint32_t l = 0; m_Constant != nullptr && l < m_Constant->m_LayerCount; ++l)
    {
        const LayerConstant* layer = LayerOf(m_Constant, int(l));
        if (layer == nullptr || m_Workspace == nullptr || layer->m_StateMachineIndex >= m_Workspace->m_StateMachineCount)
            continue;
        const StateMachineOutput* output = m_Workspace->m_StateMachineOutput[layer->m_StateMachineIndex];
        if (output == nullptr)
            continue;
        // Index 0 holds the code for the current state and index 1 the one for the next state;
        // both can carry messages in the same update during a transition.
        const uint32_t codes[2] = {output->m_CurrentStateCode, output->m_NextStateCode};
        for (int s = 0; s < 2; ++s)
        {
            if (codes[s] == kStateMessageNone || (codes[s] & mask) == 0)
                continue;
            // A current state that was left this update is the exit state now; a next state whose
            // transition ended in the same update is the current one.
            const int which = s == 1 ? 1 : ((codes[s] & kStateMessageExit) != 0 ? 2 : 0);
            AnimatorStateInfo info;
            // For a next state that no longer exists because its transition has ended, the second
            // call fills info from the current state. If neither gives a state, the messages for
            // this entry are skipped.
            if (!GetAnimatorStateInfo(int(l), which, info) && !(which == 1 && GetAnimatorStateInfo(int(l), 0, info)))
                continue;
            // Sends one message per set bit, from the enter bit up to the IK bit, so a state that
            // is entered and updated in one go gets two separate calls in bit order.
            for (uint32_t bit = kStateMessageEnter; bit <= kStateMessageIK; bit <<= 1)
            {
                if ((codes[s] & mask & bit) == 0)
                    continue;
                // A behaviour may have removed or replaced the controller.
                if (!m_BehaviourPlayer.IsValid())
                    return handled;
                // The call stands left of the || so that it is made even when an earlier message
                // was already handled.
                handled = m_BehaviourPlayer.FireStateMessage(info, int32_t(l), bit) || handled;
            }
        }
    }
    return handled;
}

// Drops the controller before the base class lets go of the script object. Rebuild with a null
// controller frees memory, workspace and nodes.
void AnimatorControllerPlayable::ReleaseScriptObject()
{
    if (IsMemoryAllocated() && m_Controller != nullptr)
    {
        m_Controller = nullptr;
        m_ControllerUser.Clear();
        Rebuild();
    }
    AnimationPlayable::ReleaseScriptObject();
}

// Keeps the context so that nodes created later, by BuildGraph or by the Create methods during a
// transition, can allocate their memory straight away.
void AnimatorControllerPlayable::AllocateMemory(const AnimationPlayableContext& context)
{
    m_Context = context;
    m_HasContext = true;
    AnimationPlayable::AllocateMemory(context);
}

// Evaluates the tree and then writes animated values back to the controller's float parameters.
// The state machines have already run by then, so they see these values at their next update.
void AnimatorControllerPlayable::Evaluate(const AnimationPlayableContext& context, const AnimationPlayableInput& input, EvaluationOutput& output)
{
    AnimationTreeArena* arena = GetArena();
    if (arena != nullptr)
        arena->PrefetchFollowing();
    AnimationPlayable::Evaluate(context, input, output);
    if (arena != nullptr)
        arena->PrefetchAllFollowing();
    const AnimationSet* set = context.m_AnimationSet;
    if (m_Memory == nullptr || m_Constant == nullptr || set == nullptr || set->m_ParameterCurveMap == nullptr || output.m_Values == nullptr)
        return;
    const ValueArrayConstant* table = m_Constant->m_Values.Get();
    ValueArray& parameters = *m_Memory->m_Values;
    for (uint32_t p = 0; table != nullptr && p < table->m_Count && p < set->m_ParameterCount; ++p)
    {
        const int32_t curve = set->m_ParameterCurveMap[p];
        const ValueConstant& value = table->m_ValueArray[p];
        // A curve that the tree did not write in this evaluation must not overwrite the parameter.
        // The map holds -1 for a parameter without a curve; cast to unsigned it fails the mask's
        // bound, and the check for curve >= 0 covers the case without a mask.
        const bool written = output.m_ValueMask == nullptr || (uint32_t(curve) < output.m_ValueMask->m_FloatCount && output.m_ValueMask->m_FloatValues[curve]);
        // p is the row in the parameter table, while value.m_Index is the position among the
        // values of one type. Only float parameters can be driven, and mixing up the two indices
        // would write to another parameter.
        if (curve >= 0 && uint32_t(curve) < output.m_Values->m_FloatCount && written && value.m_Type == kFloatType && value.m_Index < parameters.m_FloatCount)
            parameters.m_FloatValues[value.m_Index] = output.m_Values->m_FloatValues[curve];
    }
}

// Appends to the caller's list without clearing it. Missing clips are left out here, unlike in
// m_Clips, so positions in this list can't be used as clip indices.
void AnimatorControllerPlayable::CollectClips(std::vector<AnimationClip*>& clips) const
{
    if (m_Controller == nullptr || m_Memory == nullptr)
        return;
    for (const PPtr<AnimationClip>& clip : m_Controller->GetAnimationClips())
        if (AnimationClip* resolved = clip)
            clips.push_back(resolved);
}

// Clears the dirty marks and refreshes the masks in the layer settings. The walk over the nodes is
// skipped when possible, but the settings are written on every call because the animation set in
// the context may differ.
void AnimatorControllerPlayable::ClearDirty(const AnimationPlayableContext& context, EvaluationOutput* output)
{
    AnimationLayerMixerPlayable* layers = GetLayerMixer();
    if (m_Controller == nullptr || layers == nullptr)
        return;
    // No node became dirty unless an input was set since the last walk; an output to capture
    // goes to the tree's pose holders whatever the marks.
    const uint64_t stamp = GetConnectionStamp();
    const bool walk = output != nullptr || stamp != m_ClearedStamp;
    m_ClearedStamp = stamp;
    if (walk)
    {
        ClearOwnDirty();
        layers->ClearOwnDirty();
    }
    const AnimationSet* set = context.m_AnimationSet;
    for (int l = 0; l < layers->GetInputCount(); ++l)
    {
        AnimationPlayable* mixer = walk ? layers->GetAnimationInput(l) : nullptr;
        if (mixer != nullptr)
            mixer->ClearDirty(context, output);
        const LayerConstant* layer = LayerOf(m_Constant, l);
        AnimationLayerSettings& settings = layers->GetLayerSettings(l);
        settings.m_HumanMask = layer != nullptr ? &layer->m_BodyMask : nullptr;
        // A layer beyond the set's own layer count gets a null value mask, so the two counts need
        // not agree.
        settings.m_ValueMask = set != nullptr && uint32_t(l) < set->m_LayerCount ? set->m_LayerMasks[l] : nullptr;
    }
}

void AnimatorControllerPlayable::CollectControllers(std::vector<AnimatorControllerPlayable*>& controllers)
{
    controllers.push_back(this);
    AnimationPlayable::CollectControllers(controllers);
}

const StateMachineBehaviourVectorDescription* AnimatorControllerPlayable::GetBehaviourMap() const
{
    return m_Controller != nullptr ? &m_Controller->GetStateMachineBehaviourVectorDescription() : nullptr;
}

// Fills m_BehaviourInstances once; a second call does nothing until ReleaseBehaviours has emptied
// the list, which prevents a second set of clones. With no behaviours in the controller the list
// stays empty and the call may run again.
void AnimatorControllerPlayable::SetupBehaviours(Animator* animator)
{
    if (m_Controller == nullptr || m_Constant == nullptr || !m_BehaviourInstances.empty())
        return;
    m_BehaviourPlayer.SetAnimator(animator);
    m_BehaviourPlayer.SetPlayable(this);
    for (const PPtr<MonoBehaviour>& reference : m_Controller->GetStateMachineBehaviours())
    {
        MonoBehaviour* behaviour = reference.GetInstanceID() != 0 ? static_cast<MonoBehaviour*>(reference) : nullptr;
        if (behaviour == nullptr || behaviour->GetScriptCache() == nullptr || behaviour->GetClass() == nullptr)
            continue;
        // Shared behaviours are entered with the controller's own object, while the others are
        // cloned so that each animator has its own field values.
        if (behaviour->GetScriptCache()->sharedBetweenAnimators)
        {
            m_BehaviourInstances.push_back(behaviour->GetInstanceID());
            continue;
        }
        Object* clone = CloneObject(*behaviour);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(kHiddenClone);
        m_BehaviourInstances.push_back(clone->GetInstanceID());
    }
    // ReleaseBehaviours moves the stamp too: each time the list of instances changes, the stamp
    // must follow.
    MoveFiringChangeStamp();
    AnimationPlayable::SetupBehaviours(animator);
}

// Destroys the clones but leaves shared behaviours alive, since they belong to the controller and
// other animators may use them. The list holds instance IDs and not pointers, so an object that
// was destroyed elsewhere simply resolves to null here.
void AnimatorControllerPlayable::ReleaseBehaviours()
{
    for (int32_t id : m_BehaviourInstances)
    {
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(id));
        if (behaviour != nullptr && (behaviour->GetScriptCache() == nullptr || !behaviour->GetScriptCache()->sharedBetweenAnimators))
            DestroyObjectHighLevel(behaviour);
    }
    m_BehaviourInstances.clear();
    MoveFiringChangeStamp();
}

// Returns the IDs of behaviours whose class is klass or derives from it, in the order of the
// controller's list. A null klass gives an empty result.
std::vector<int32_t> AnimatorControllerPlayable::GetBehaviours(ScriptingClassPtr klass) const
{
    std::vector<int32_t> found;
    for (int32_t id : m_BehaviourInstances)
    {
        const MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(id));
        if (behaviour != nullptr && behaviour->GetClass() != nullptr && klass != nullptr &&
            (behaviour->GetClass() == klass || scripting_class_is_subclass_of(behaviour->GetClass(), klass)))
            found.push_back(id);
    }
    return found;
}

MonoBehaviour* AnimatorControllerPlayable::GetBehaviour(ScriptingClassPtr klass) const
{
    const std::vector<int32_t> found = GetBehaviours(klass);
    return found.empty() ? nullptr : dynamic_cast<MonoBehaviour*>(Object::IDToPointer(found.front()));
}

void AnimatorControllerPlayable::ReleaseMemory()
{
    CheckForChanges();
    AnimationPlayable::ReleaseMemory();
}

void AnimatorControllerPlayable::AddControllerUser(UserList& users)
{
    if (m_Controller != nullptr)
        m_Controller->AddUser(users);
    AnimationPlayable::AddControllerUser(users);
}

Object* AnimatorControllerPlayable::GetSourceAsset() const
{
    return m_Controller;
}

// Makes a mixer node that can take part in the tree at once if a context is known. Without one,
// its memory waits for the next allocation of the tree.
StatePlayable* AnimatorControllerPlayable::CreateMixer()
{
    AnimationMixerPlayable* mixer = GetArena()->NewNode<AnimationMixerPlayable>();
    if (m_HasContext)
        mixer->AllocateMemory(m_Context);
    return &mixer->GetStateNode();
}

// Returns null for ID 0, for an object that can't be resolved and for one that isn't an
// AnimationClip, before a node is taken from the arena. Callers have to handle the null.
StatePlayable* AnimatorControllerPlayable::CreateClip(int32_t clipInstanceID)
{
    AnimationClip* clip = clipInstanceID != 0 ? dynamic_cast<AnimationClip*>(static_cast<Object*>(PPtr<Object>(clipInstanceID))) : nullptr;
    if (clip == nullptr)
        return nullptr;
    AnimationClipPlayable* playable = GetArena()->NewNode<AnimationClipPlayable>();
    playable->SetClip(clip);
    if (m_HasContext)
        playable->AllocateMemory(m_Context);
    return &playable->GetStateNode();
}

StatePlayable* AnimatorControllerPlayable::CreatePose(bool held)
{
    AnimationPosePlayable* pose = GetArena()->NewNode<AnimationPosePlayable>(held);
    if (m_HasContext)
        pose->AllocateMemory(m_Context);
    return &pose->GetStateNode();
}

// Releases the memory of the whole subtree before destroying its nodes. The caller must disconnect
// the node from its parent first, as DropStateTrees does.
void AnimatorControllerPlayable::DestroyTree(StatePlayable* node)
{
    if (AnimationPlayable* playable = AnimationPlayable::FromStateNode(node))
    {
        AnimationPlayable::ReleaseTree(*playable);
        playable->DestroyTree();
    }
}

void AnimatorControllerPlayable::WarnAgainstController(const TolvaStr& message) const
{
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, m_Controller != nullptr ? m_Controller->GetInstanceID() : 0);
}

// On success, index is the position within the array of the parameter's type and not its row in
// the table. If a float is in row 4 but is the third float, index is 2. type and index are left
// untouched on failure.
int AnimatorControllerPlayable::FindParameter(uint32_t id, uint32_t& type, uint32_t& index) const
{
    if (m_Memory == nullptr || m_Constant == nullptr)
        return kParameterNotInitialized;
    const int32_t found = FindValueIndex(m_Constant->m_Values.Get(), id);
    if (found < 0)
        return kParameterDoesNotExist;
    const ValueConstant& value = m_Constant->m_Values->m_ValueArray[found];
    type = value.m_Type;
    index = value.m_Index;
    return kParameterMatchType;
}

int AnimatorControllerPlayable::IsParameterControlledByCurve(uint32_t id) const
{
    uint32_t type = 0, index = 0;
    const int result = FindParameter(id, type, index);
    if (result != kParameterMatchType)
        return result;
    AnimationSetBindings* bindings = m_Controller->GetAnimationSetBindings();
    const AnimationSet* set = bindings != nullptr ? bindings->m_AnimationSet : nullptr;
    // Looked up again because m_ParameterCurveMap is indexed by table row, which FindParameter
    // doesn't return.
    const int32_t parameter = FindValueIndex(m_Constant->m_Values.Get(), id);
    if (set != nullptr && uint32_t(parameter) < set->m_ParameterCount && set->m_ParameterCurveMap[parameter] != -1)
        return kParameterControlledByCurve;
    return kParameterMatchType;
}

// Common check for reading and writing a parameter. A value driven by a curve can be read but not
// set, because Evaluate would overwrite it.
int AnimatorControllerPlayable::AccessParameter(uint32_t id, uint32_t type, bool setting, uint32_t& index) const
{
    uint32_t found = 0;
    const int result = FindParameter(id, found, index);
    if (result != kParameterMatchType)
        return result;
    if (setting && IsParameterControlledByCurve(id) == kParameterControlledByCurve)
        return kParameterControlledByCurve;
    // Triggers live in the bool array, so bool access to a trigger is accepted. No other mix is
    // allowed: reading an int parameter as a float is a type mismatch and is not converted.
    if (found != type && !(type == kBoolType && found == kTriggerType))
        return kParameterTypeMismatch;
    const ValueArray& values = *m_Memory->m_Values;
    const uint32_t count = type == kFloatType ? values.m_FloatCount : type == kIntType ? values.m_IntCount : values.m_BoolCount;
    return index < count ? kParameterMatchType : kParameterDoesNotExist;
}

// Maps the C++ type to a parameter type and returns the address of the value, or null with the
// reason in result. The pointer goes straight into the controller memory and must not be kept past
// a rebuild.
template<class T>
T* AnimatorControllerPlayable::ParameterSlot(uint32_t id, bool setting, int& result) const
{
    const uint32_t type = std::is_same<T, float>::value ? kFloatType : std::is_same<T, int32_t>::value ? kIntType : kBoolType;
    uint32_t index = 0;
    result = AccessParameter(id, type, setting, index);
    if (result != kParameterMatchType)
        return nullptr;
    ValueArray& values = *m_Memory->m_Values;
    if constexpr (std::is_same<T, float>::value)
        return &values.m_FloatValues[index];
    else if constexpr (std::is_same<T, int32_t>::value)
        return &values.m_IntValues[index];
    else
        return &values.m_BoolValues[index];
}

// On failure value is set to zero or false, so the caller never reads an uninitialized variable.
template<class T>
int AnimatorControllerPlayable::GetParameter(uint32_t id, T& value) const
{
    int result = 0;
    const T* slot = ParameterSlot<T>(id, false, result);
    value = slot != nullptr ? *slot : T();
    return result;
}

// Writes nothing on failure; the result code is the only sign that the value was refused.
template<class T>
int AnimatorControllerPlayable::SetParameter(uint32_t id, T value)
{
    int result = 0;
    if (T* slot = ParameterSlot<T>(id, true, result))
        *slot = value;
    return result;
}

// These wrappers select T from the type of the value and return the result code, which
// ReportParameterError can turn into a warning.
int AnimatorControllerPlayable::GetFloat(uint32_t id, float& value) const      { return GetParameter(id, value); }
int AnimatorControllerPlayable::SetFloat(uint32_t id, float value)             { return SetParameter(id, value); }
int AnimatorControllerPlayable::GetInteger(uint32_t id, int32_t& value) const  { return GetParameter(id, value); }
int AnimatorControllerPlayable::SetInteger(uint32_t id, int32_t value)         { return SetParameter(id, value); }
int AnimatorControllerPlayable::GetBool(uint32_t id, bool& value) const        { return GetParameter(id, value); }
int AnimatorControllerPlayable::SetBool(uint32_t id, bool value)               { return SetParameter(id, value); }

std::vector<AnimatorControllerParameterInfo> AnimatorControllerPlayable::GetParameters() const
{
    std::vector<AnimatorControllerParameterInfo> parameters;
    const ValueArrayConstant* table = m_Memory != nullptr && m_Constant != nullptr ? m_Constant->m_Values.Get() : nullptr;
    const ValueArray* defaults = m_Constant != nullptr ? m_Constant->m_DefaultValues.Get() : nullptr;
    // One entry per table row, in table order. A default is filled in only when its index fits the
    // default values; otherwise the fields keep what AnimatorControllerParameterInfo starts with,
    // as they do for triggers.
    for (uint32_t p = 0; table != nullptr && p < table->m_Count; ++p)
    {
        const ValueConstant& value = table->m_ValueArray[p];
        AnimatorControllerParameterInfo info;
        info.m_Name = ResolveHash(value.m_ID);
        info.m_Type = value.m_Type;
        if (defaults != nullptr && value.m_Type == kFloatType && value.m_Index < defaults->m_FloatCount)
            info.m_DefaultFloat = defaults->m_FloatValues[value.m_Index];
        else if (defaults != nullptr && value.m_Type == kIntType && value.m_Index < defaults->m_IntCount)
            info.m_DefaultInt = defaults->m_IntValues[value.m_Index];
        else if (defaults != nullptr && value.m_Type == kBoolType && value.m_Index < defaults->m_BoolCount)
            info.m_DefaultBool = defaults->m_BoolValues[value.m_Index];
        parameters.push_back(info);
    }
    return parameters;
}

// The result codes are tested as bits, each with a message of its own.
void AnimatorControllerPlayable::ReportParameterError(int result, const TolvaStr& name) const
{
    if (result & kParameterTypeMismatch)
        WarnAgainstController(Format("Parameter type '%s' does not match.", name.c_str()));
    if (result & kParameterDoesNotExist)
        WarnAgainstController(Format("Parameter '%s' does not exist.", name.c_str()));
    if (result & kParameterNotInitialized)
        WarnAgainstController("Animator has not been initialized.");
    if (result & kParameterControlledByCurve)
        WarnAgainstController(Format("Parameter '%s' is controlled by a curve.", name.c_str()));
}

// Gives a warning only for a bad index on an initialized playable. Without memory or constant it
// returns false silently, so queries made before the first setup don't fill the log.
bool AnimatorControllerPlayable::ValidateLayerIndex(int layer) const
{
    if (m_Memory == nullptr || m_Constant == nullptr)
        return false;
    if (layer >= 0 && uint32_t(layer) < m_Constant->m_LayerCount)
        return true;
    WarnAgainstController(Format("Invalid Layer Index '%d'", layer));
    return false;
}

int AnimatorControllerPlayable::GetLayerCount() const
{
    return m_Memory != nullptr && m_Constant != nullptr ? int(m_Constant->m_LayerCount) : 0;
}

// Takes the flag from the output of layer 0's machine, so it reflects the last evaluation of that
// machine.
bool AnimatorControllerPlayable::GetIKOnFeet() const
{
    const LayerConstant* base = LayerOf(m_Constant, 0);
    if (base == nullptr || m_Workspace == nullptr || base->m_StateMachineIndex >= m_Workspace->m_StateMachineCount)
        return false;
    const StateMachineOutput* output = m_Workspace->m_StateMachineOutput[base->m_StateMachineIndex];
    return output != nullptr && output->m_IKOnFeet != 0;
}

// Layers are found by the CRC32 of their name and the first match wins. An unknown name gives -1
// without a warning.
int AnimatorControllerPlayable::GetLayerIndex(const TolvaStr& name) const
{
    if (m_Memory == nullptr || m_Constant == nullptr)
        return -1;
    const std::string cut(name.c_str(), std::min(name.size(), kLayerNameLength));
    const uint32_t hash = ComputeStringCRC32(cut.c_str());
    for (uint32_t l = 0; l < m_Constant->m_LayerCount; ++l)
        if (const LayerConstant* layer = LayerOf(m_Constant, int(l)); layer != nullptr && layer->m_Binding == hash)
            return int(l);
    return -1;
}

TolvaStr AnimatorControllerPlayable::GetLayerName(int layer) const
{
    const LayerConstant* constant = m_Memory != nullptr ? LayerOf(m_Constant, layer) : nullptr;
    return constant != nullptr ? ResolveHash(constant->m_Binding) : TolvaStr();
}

TolvaStr AnimatorControllerPlayable::ResolveHash(uint32_t hash) const
{
    return m_Controller != nullptr ? m_Controller->GetNameFromHash(hash) : TolvaStr();
}

// An invalid layer, or a playable without memory, reports 1 for layer 0 and 0 for the rest, which
// matches the fixed full weight of the base layer.
float AnimatorControllerPlayable::GetLayerWeight(int layer) const
{
    if (!ValidateLayerIndex(layer))
        return layer == 0 ? 1.0f : 0.0f;
    return m_Memory->m_LayerWeights[layer];
}

// The weight is stored as given, without clamping, and takes effect at the next
// UpdateStateMachine.
void AnimatorControllerPlayable::SetLayerWeight(int layer, float weight)
{
    if (ValidateLayerIndex(layer))
        m_Memory->m_LayerWeights[layer] = weight;
}

// Fills info for the current state (which 0), the next state (1) or the state that was left (2).
// info is reset first, so it holds defaults whenever the result is false.
bool AnimatorControllerPlayable::GetAnimatorStateInfo(int layer, int which, AnimatorStateInfo& info) const
{
    info = AnimatorStateInfo();
    if (!ValidateLayerIndex(layer))
        return false;
    const LayerConstant* constant = LayerOf(m_Constant, layer);
    const StateMachineConstant* machine = constant != nullptr ? MachineOf(m_Constant, constant->m_StateMachineIndex) : nullptr;
    const StateMachineMemory* memory = constant != nullptr ? MachineMemoryOf(m_Memory, constant->m_StateMachineIndex) : nullptr;
    if (machine == nullptr || memory == nullptr)
        return false;
    int32_t state = -1;
    if (which == 0)
        state = memory->m_CurrentStateIndex;
    else if (which == 1 && memory->m_InTransition)
        state = memory->m_NextStateIndex;
    else if (which == 2)
        state = memory->m_ExitStateIndex;
    if (state < 0 || uint32_t(state) >= machine->m_StateConstantCount || machine->m_StateConstantArray[state].IsNull())
        return false;
    const StateConstant& record = *machine->m_StateConstantArray[state];
    info.m_Name = int32_t(record.m_NameID);
    info.m_Path = int32_t(record.m_PathID);
    info.m_FullPath = int32_t(record.m_FullPathID);
    if (which == 0)
    {
        info.m_NormalizedTime = memory->m_CurrentStatePreviousTime;
        info.m_Length = memory->m_CurrentStateDuration;
        info.m_SpeedMultiplier = memory->m_CurrentStateSpeedModifier;
    }
    else if (which == 1)
    {
        info.m_NormalizedTime = memory->m_NextStatePreviousTime;
        info.m_Length = memory->m_NextStateDuration;
        info.m_SpeedMultiplier = memory->m_NextStateSpeedModifier;
    }
    else
    {
        // No time is read for a state that was left; it is reported as having played through once.
        info.m_NormalizedTime = 1.0f;
        info.m_Length = memory->m_ExitStateDuration;
        info.m_SpeedMultiplier = memory->m_ExitStateSpeedModifier;
    }
    info.m_Speed = record.m_Speed;
    info.m_Tag = int32_t(record.m_TagID);
    info.m_Loop = record.m_Loop ? 1 : 0;
    return true;
}

bool AnimatorControllerPlayable::IsInTransition(int layer) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const LayerConstant* constant = LayerOf(m_Constant, layer);
    const StateMachineMemory* memory = constant != nullptr ? MachineMemoryOf(m_Memory, constant->m_StateMachineIndex) : nullptr;
    return memory != nullptr && memory->m_InTransition;
}

bool AnimatorControllerPlayable::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const
{
    info = AnimatorTransitionInfo();
    if (!IsInTransition(layer))
        return false;
    // IsInTransition has already confirmed the layer, its constant and the machine's memory, so
    // they are dereferenced here without another check.
    const LayerConstant* constant = LayerOf(m_Constant, layer);
    const StateMachineConstant* machine = MachineOf(m_Constant, constant->m_StateMachineIndex);
    const StateMachineMemory& memory = *MachineMemoryOf(m_Memory, constant->m_StateMachineIndex);
    const TransitionConstant* transition = machine != nullptr ? GetCurrentTransition(*machine, memory) : nullptr;
    if (transition != nullptr)
    {
        info.m_FullPath = int32_t(transition->m_FullPathID);
        info.m_UserName = int32_t(transition->m_UserID);
        info.m_Name = int32_t(transition->m_ID);
        info.m_AnyState = IsTransitionFromAnyState(memory) ? 1 : 0;
        info.m_TransitionType = memory.m_TransitionType;
    }
    else
        info.m_AnyState = 1;
    info.m_NormalizedTime = memory.m_TransitionTime;
    return true;
}

// Appends the clips with a weight other than 0 in the current or next state. Only direct inputs of
// the state's motion node are listed.
void AnimatorControllerPlayable::GetAnimatorClipInfo(int layer, bool current, std::vector<AnimatorClipInfo>& clips) const
{
    if (!ValidateLayerIndex(layer))
        return;
    const LayerConstant* constant = LayerOf(m_Constant, layer);
    const StateMachineMemory* memory = constant != nullptr ? MachineMemoryOf(m_Memory, constant->m_StateMachineIndex) : nullptr;
    AnimationMixerPlayable* states = GetLayerMotionMixer(layer);
    if (memory == nullptr || states == nullptr)
        return;
    // Until the next evaluation rewires them, a completed transition's state still plays in slot 1.
    const int slot = !current || memory->m_RewirePlayables ? 1 : 0;
    const float first = states->GetInputWeight(0);
    // Slot 1 takes what slot 0 leaves. With slot 0 at 0.75, a clip at 0.5 within its motion
    // reports 0.375 in slot 0 and 0.125 in slot 1.
    const float side = slot == 0 ? first : 1.0f - first;
    const AnimationPlayable* motion = states->GetAnimationInput(slot);
    for (int i = 0; motion != nullptr && i < motion->GetInputCount(); ++i)
    {
        const AnimationPlayable* input = motion->GetAnimationInput(i);
        Object* source = input != nullptr ? input->GetSourceAsset() : nullptr;
        if (source == nullptr || !source->IsDerivedFrom(AnimationClip::GetClassIDStatic()) || motion->GetInputWeight(i) == 0.0f)
            continue;
        AnimatorClipInfo info;
        info.m_ClipInstanceID = source->GetInstanceID();
        info.m_Weight = motion->GetInputWeight(i) * side;
        clips.push_back(info);
    }
}

// Searches the machine of the given layer by any of a state's three hashes. An invalid layer gives
// false without a warning, which lets ValidateGotoState try the layers one by one.
bool AnimatorControllerPlayable::HasState(int layer, uint32_t hash) const
{
    const LayerConstant* constant = m_Memory != nullptr ? LayerOf(m_Constant, layer) : nullptr;
    const StateMachineConstant* machine = constant != nullptr ? MachineOf(m_Constant, constant->m_StateMachineIndex) : nullptr;
    for (uint32_t s = 0; machine != nullptr && s < machine->m_StateConstantCount; ++s)
        if (const StateConstant* state = machine->m_StateConstantArray[s].Get(); state != nullptr && StateHasHash(*state, hash))
            return true;
    return false;
}

// Checks a goto request and resolves layer -1 in place, so callers must use the changed layer
// afterwards. Hash 0 selects layer 0; any other hash selects the first layer with motion set 0
// whose machine has the state. If none has it, layer stays -1 and ValidateLayerIndex refuses it.
bool AnimatorControllerPlayable::ValidateGotoState(int& layer, uint32_t hash) const
{
    if (m_Memory == nullptr || m_Constant == nullptr)
        return false;
    if (layer == -1)
    {
        if (hash == 0)
            layer = 0;
        for (uint32_t l = 0; layer == -1 && l < m_Constant->m_LayerCount; ++l)
            if (const LayerConstant* constant = LayerOf(m_Constant, int(l));
                constant != nullptr && constant->m_StateMachineMotionSetIndex == 0 && HasState(int(l), hash))
                layer = int(l);
        if (layer == -1)
            WarnAgainstController("Animator.GotoState: State could not be found");
    }
    if (!ValidateLayerIndex(layer))
        return false;
    const LayerConstant* constant = LayerOf(m_Constant, layer);
    // This index value is refused without a warning, while other indices outside the machine table
    // are reported below.
    if (constant == nullptr || constant->m_StateMachineIndex == 0xFFFFFFFFu)
        return false;
    if (constant->m_StateMachineIndex >= m_Constant->m_StateMachineCount)
    {
        WarnAgainstController("Animator.GotoState: Cannot find statemachine");
        return false;
    }
    // A synced layer follows the machine of its driving layer, so a jump has to be requested on
    // that layer.
    if (constant->m_StateMachineMotionSetIndex > 0)
    {
        WarnAgainstController("Calling Animator.GotoState on Synchronize layer");
        return false;
    }
    return true;
}

// Records a jump with times in seconds, which the next UpdateStateMachine hands to the layer's
// machine. A later request for the same layer replaces this one. Negative infinity stands for no
// given time and starts the state at 0.
void AnimatorControllerPlayable::GotoStateFixedTime(int layer, uint32_t hash, float fixedTime, float duration)
{
    if (!ValidateGotoState(layer, hash))
        return;
    MachineMemoryOf(m_Memory, LayerOf(m_Constant, layer)->m_StateMachineIndex)->m_ActiveGotoState = true;
    GotoStateRequest& request = m_LayerInput[size_t(layer)];
    request.m_Jump.m_StateID = hash;
    request.m_Jump.m_NormalizedTime = 0.0f;
    request.m_Jump.m_TransitionDuration = duration;
    request.m_Jump.m_FixedDuration = true;
    request.m_Jump.m_FixedTime = std::isinf(fixedTime) && fixedTime < 0.0f ? 0.0f : fixedTime;
    request.m_Jump.m_FixedTimeSet = true;
}

// Records a jump with the start time as a fraction of the state's length. Negative infinity again
// means that no time was given, but here it also decides whether the request is carried out at
// all.
void AnimatorControllerPlayable::GotoStateNormalizedTime(int layer, uint32_t hash, float normalizedTime, float duration)
{
    if (!ValidateGotoState(layer, hash))
        return;
    const LayerConstant* constant = LayerOf(m_Constant, layer);
    StateMachineMemory* memory = MachineMemoryOf(m_Memory, constant->m_StateMachineIndex);
    const StateMachineConstant* machine = MachineOf(m_Constant, constant->m_StateMachineIndex);
    const bool noTime = std::isinf(normalizedTime) && normalizedTime < 0.0f;
    // Without a time, a request for the state that is already current is ignored and the state
    // plays on; a request with time 0 does queue a jump. The cast turns a current index of -1 into
    // a large number, which the bound then rejects.
    if (noTime && memory != nullptr && machine != nullptr && uint32_t(memory->m_CurrentStateIndex) < machine->m_StateConstantCount)
        if (const StateConstant* current = machine->m_StateConstantArray[memory->m_CurrentStateIndex].Get(); current != nullptr && StateHasHash(*current, hash))
            return;
    if (memory == nullptr)
        return;
    memory->m_ActiveGotoState = true;
    GotoStateRequest& request = m_LayerInput[size_t(layer)];
    request.m_Jump.m_StateID = hash;
    request.m_Jump.m_NormalizedTime = noTime ? 0.0f : normalizedTime;
    request.m_Jump.m_TransitionDuration = duration;
    // An earlier request in seconds does not outlive this one.
    request.m_Jump.m_FixedDuration = false;
    request.m_Jump.m_FixedTimeSet = false;
}
