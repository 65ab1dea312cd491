/*
 * Advances one layer's state machine by one evaluation and wires the clip playables that show it.
 * EvaluateStateMachine first finishes the rewiring left by a completed transition, advances the
 * current state, then starts a requested jump or tests the transition lists, and last advances the
 * next state and blends the two. What lasts between evaluations sits in StateMachineMemory, while
 * the Evaluation struct carries references and this evaluation's results through the helpers. In
 * each motion set's layer mixer, input 0 is the current state and input 1 the next. Exit times are
 * tested against the current state's time before and after its advance, so that order must stay.
 */
#include "Runtime/kinetra/StateMachineEvaluation.h"

#include "Runtime/kinetra/BlendTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kinetra
{
namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
// Serves as the largest number of passes and also as the limit that means no limit: passes are
// numbered 0 to 2, so pass 3 is never reached.
const int kMaxPasses = 3;

// What one evaluation carries between its steps.
struct Evaluation
{
    const StateMachineConstant& constant;
    const StateMachineInput&    input;
    StateMachineOutput&         output;
    StateMachineMemory&         memory;
    StateMachineWorkspace&      workspace;
    bool                        lastTestTaken = false;  // of the last TransitionTest run
    // Normalized time by which the last tested transition ran past its exit time, 0 when that test
    // failed. EvaluateStateMachine adds it to the transition's progress.
    float                       lastOvershoot = 0.0f;
    // Once set it stays set for this evaluation. It makes EvaluateStateMachine build new playables
    // at input 1 even when an older next state still occupies it.
    bool                        transitionTaken = false;

    bool PlayerValid() const { return input.m_BehaviourPlayer == nullptr || input.m_BehaviourPlayer->IsValid(); }
    // There is no range or null check here, so the index must name an existing state.
    const StateConstant& State(int32_t index) const { return *constant.m_StateConstantArray[index]; }
};

const ValueConstant* FindParameter(const ValueArrayConstant* constant, uint32_t id)
{
    // The index found here only locates the parameter's record. The record's own m_Index selects
    // the value and counts within the values of its type.
    const int32_t index = FindValueIndex(constant, id);
    return index < 0 ? nullptr : &constant->m_ValueArray[index];
}

// A float parameter's value when the identifier names one.
bool ReadFloat(const Evaluation& e, uint32_t id, float& value)
{
    // Identifier 0 means no parameter. On failure value keeps what it held, so callers load the
    // default first: UpdateStateTime starts its multiplier at 1 and SetStateLeaves starts the
    // cycle offset at the state's own.
    const ValueConstant* p = id == 0 ? nullptr : FindParameter(e.workspace.m_ValueConstant, id);
    if (p == nullptr || p->m_Type != kFloatType || e.input.m_Values == nullptr || p->m_Index >= e.input.m_Values->m_FloatCount)
        return false;
    value = e.input.m_Values->m_FloatValues[p->m_Index];
    return true;
}

// Like ReadFloat it leaves value alone on failure. A trigger is refused here, although
// ConditionTest reads triggers from the same bool values.
bool ReadBool(const Evaluation& e, uint32_t id, bool& value)
{
    const ValueConstant* p = id == 0 ? nullptr : FindParameter(e.workspace.m_ValueConstant, id);
    if (p == nullptr || p->m_Type != kBoolType || e.input.m_Values == nullptr || p->m_Index >= e.input.m_Values->m_BoolCount)
        return false;
    value = e.input.m_Values->m_BoolValues[p->m_Index];
    return true;
}

// An empty list holds, so an entry or exit node's transition without conditions acts as a
// fallback. TransitionTest differs: there a transition with neither conditions nor an exit time
// never fires. A null condition fails the list.
bool AllConditionsHold(const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions, uint32_t count, const Evaluation& e)
{
    const ValueArray none;
    const ValueArray& values = e.input.m_Values != nullptr ? *e.input.m_Values : none;
    for (uint32_t c = 0; c < count; ++c)
    {
        const ConditionConstant* condition = conditions[c].Get();
        if (condition == nullptr || !ConditionTest(*condition, e.workspace.m_ValueConstant, values))
            return false;
    }
    return true;
}

// The state's mixer of a motion set: input 0 (current) or 1 (next) of the layer's mixer.
StatePlayable* StateMixer(const Evaluation& e, uint32_t motionSet, int slot)
{
    StatePlayable* layer = motionSet < e.output.m_MotionSetCount ? e.output.m_MotionSetMixers[motionSet] : nullptr;
    return layer != nullptr ? layer->FindInput(slot) : nullptr;
}

// Without a weights array each motion set counts in full. With one, it must reach as far as the
// motion sets asked for.
float MotionSetWeight(const Evaluation& e, uint32_t motionSet)
{
    return e.input.m_MotionSetWeights != nullptr ? e.input.m_MotionSetWeights[motionSet] : 1.0f;
}

// Connects the playable at the layer mixer's input slot, empty slots filling the inputs before it.
void PlaceInput(StatePlayable& layer, int slot, StatePlayable* playable)
{
    // Placing a next state at slot 1 of an empty layer first connects null at input 0, so that the
    // state does not end up in the current state's place.
    while (layer.GetInputCount() < slot)
        layer.ConnectInput(layer.GetInputCount(), nullptr);
    layer.ConnectInput(slot, playable);
}

bool HasContent(const StatePlayable* mixer)
{
    return mixer != nullptr && mixer->HasWeightedInput();
}

// Every clip playable of the state's mixers gets code, or other when its weight is not positive.
void MarkClips(const Evaluation& e, int slot, uint32_t code, uint32_t other)
{
    for (uint32_t f = 0; f < e.output.m_MotionSetCount; ++f)
        if (StatePlayable* mixer = StateMixer(e, f, slot))
            mixer->MarkClipInputs(code, other);
}

// Empties the slot and destroys the whole tree that was there. A playable that is to survive must
// be disconnected first, as the rewiring in EvaluateStateMachine does.
void DestroyInput(const Evaluation& e, StatePlayable& layer, int slot)
{
    // The current state's leaves held go with the playables they were set in.
    if (slot == 0)
        e.workspace.m_HeldLeavesState = -1;
    if (slot >= layer.GetInputCount())
        return;
    StatePlayable* old = layer.GetInput(slot);
    layer.DisconnectInput(slot);
    e.input.m_Playables->DestroyTree(old);
}

int32_t ClipInstance(const Evaluation& e, uint32_t clip)
{
    return e.input.m_ClipInstanceIDs != nullptr && clip < e.input.m_ClipCount ? e.input.m_ClipInstanceIDs[clip] : 0;
}

// A mixer with one clip playable per leaf of the state's tree of the motion set, in node order
// (an empty slot for a clip that does not resolve), an override replacing its clip when it resolves.
StatePlayable* CreateStatePlayables(const Evaluation& e, const StateConstant& state, uint32_t motionSet)
{
    StatePlayableFactory& factory = *e.input.m_Playables;
    StatePlayable* mixer = factory.CreateMixer();
    const BlendTreeConstant* tree = GetStateBlendTree(state, motionSet);
    // Inputs count leaves, not nodes: for the nodes leaf, inner, leaf the clips go to inputs 0 and
    // 1. An unresolved clip still takes its input, otherwise the leaves after it would move down
    // by one.
    for (uint32_t n = 0; mixer != nullptr && tree != nullptr && n < tree->m_NodeCount; ++n)
    {
        const BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
        if (node == nullptr || node->m_ClipID == kBlendTreeInnerNode)
            continue;
        const int32_t id = ClipInstance(e, node->m_ClipID);
        StatePlayable* clip = nullptr;
        // The search goes on past a matching override whose replacement cannot be created. The
        // first one that resolves wins, and with none the original clip is used.
        for (uint32_t o = 0; o < e.input.m_OverrideCount && clip == nullptr; ++o)
            if (e.input.m_Overrides[o].m_ReplacedInstanceID == id)
                clip = factory.CreateClip(e.input.m_Overrides[o].m_ReplacementInstanceID);
        if (clip == nullptr)
            clip = factory.CreateClip(id);
        mixer->ConnectInput(mixer->GetInputCount(), clip);
    }
    return mixer;
}

// Every motion set's layer mixer gets the state's playables at slot (an old tree there destroyed).
void ConnectStatePlayables(const Evaluation& e, int32_t stateIndex, int slot)
{
    for (uint32_t f = 0; f < e.output.m_MotionSetCount; ++f)
        if (StatePlayable* layer = e.output.m_MotionSetMixers[f])
        {
            // Destroying first keeps the old tree from being lost when the slot is reused. For
            // slot 0 it also drops the held leaves, so SetStateLeaves configures the new mixer
            // instead of relying on what was set in the old one.
            DestroyInput(e, *layer, slot);
            PlaceInput(*layer, slot, CreateStatePlayables(e, e.State(stateIndex), f));
        }
}

// Tells UpdateStateTime where the time comes from. A transition taken from a list also uses
// kNormal; its start offset reaches the next state through the jump request instead.
enum class TimeForm
{
    kNormal,
    kJump,                                          // the next state of a jump started this evaluation
};

// The state's playables at slot weighed and configured through its blend trees; returns the
// duration they give the state (weighed over the motion sets), 0 for none. The current state's
// motion sets get their automatic weights: 1 where its mixer has a weighted input, 0 where not.
float SetStateLeaves(Evaluation& e, int32_t stateIndex, bool next, uint32_t sets)
{
    const StateConstant& state = e.State(stateIndex);
    StateMachineMemory& memory = e.memory;
    const int slot = next ? 1 : 0;
    // Null for the next state, so its pass does not overwrite the weights the current state has
    // just been given.
    float* autoWeights = next ? nullptr : memory.m_MotionSetAutoWeightArray.Get();
    ClipPlayableLeaf played;
    played.m_LeafSpeed = state.m_Speed;
    played.m_Mirror = state.m_Mirror;
    // The state's own value is already in place and stays when the parameter is missing or of
    // another type.
    ReadBool(e, state.m_MirrorParamID, played.m_Mirror);
    played.m_CycleOffset = state.m_CycleOffset;
    ReadFloat(e, state.m_CycleOffsetParamID, played.m_CycleOffset);
    // The clamp follows the parameter, so it covers that too: 1.7 becomes 1 and -0.2 becomes 0.
    played.m_CycleOffset = std::clamp(played.m_CycleOffset, 0.0f, 1.0f);
    played.m_NameID = state.m_NameID;
    played.m_PathID = state.m_PathID;
    played.m_FullPathID = state.m_FullPathID;
    played.m_TagID = state.m_TagID;
    played.m_Loop = state.m_Loop;
    // A current state of one clip in one motion set, mirrored and offset by no parameter, sets the
    // same leaf each evaluation: it is kept as set while the state's mixer stays.
    const bool holdable = !next && sets == 1 && state.m_MirrorParamID == 0 && state.m_CycleOffsetParamID == 0;
    // An earlier hold must not survive this pass, since the leaves are about to be set anew and
    // may turn out not to be holdable.
    if (!next)
        e.workspace.m_HeldLeavesState = -1;

    float durationBase = 0.0f;
    for (uint32_t f = 0; f < sets; ++f)
    {
        const BlendTreeConstant* tree = GetStateBlendTree(state, f);
        StatePlayable* mixer = StateMixer(e, f, slot);
        if (tree == nullptr)
        {
            // A motion set without a tree adds no duration, but its mixer may contain the pose
            // UpdateStateTime connects, so the weight follows what the mixer contains.
            if (autoWeights != nullptr && f < memory.m_MotionSetCount)
                autoWeights[f] = HasContent(mixer) ? 1.0f : 0.0f;
            continue;
        }
        // A state of one clip needs no blending: its leaf comes straight from the tree.
        BlendTreeLeaf single;
        const BlendTreeLeaf* leafRecords = &single;
        uint32_t leafCount = 1;
        float treeDuration = 0.0f;
        const bool singleClip = EvaluateSingleClipTree(*tree, e.input.m_Clips, e.input.m_ClipCount, single, treeDuration);
        if (!singleClip)
        {
            // The tree memory, output and workspace belong to the motion set and serve both the
            // current and the next state. The leaves must therefore be handed to the mixer below
            // before the other state is evaluated.
            BlendTreeMemory& treeMemory = *e.workspace.m_BlendTreeMemory[f];
            treeMemory.m_ValueConstant = e.workspace.m_ValueConstant;
            treeMemory.m_Values = e.input.m_Values;
            BlendTreeOutput& leaves = *e.workspace.m_BlendTreeOutput[f];
            EvaluateBlendTree(*tree, treeMemory, leaves, *e.workspace.m_BlendTreeWorkspace[f], e.input.m_Clips, e.input.m_ClipCount);
            leafRecords = leaves.m_Leaves;
            leafCount = leaves.m_LeafCapacity;
            treeDuration = leaves.m_Duration;
        }
        const bool weighted = mixer != nullptr && mixer->SetLeafInputs(leafRecords, leafCount, played);
        if (autoWeights != nullptr && f < memory.m_MotionSetCount)
            autoWeights[f] = weighted ? 1.0f : 0.0f;
        if (holdable && singleClip && mixer != nullptr)
        {
            // The duration is kept without the motion set's weight. UpdateStateTime multiplies it
            // in on each evaluation, so a changed weight still counts while the leaves are held.
            e.workspace.m_HeldLeavesState = stateIndex;
            e.workspace.m_HeldLeavesDuration = treeDuration;
            e.workspace.m_HeldLeavesWeighted = weighted;
        }
        // Later motion sets that have a tree cover earlier ones by their weight. With durations 2
        // and 4 and weights 1 and 0.25, the first adds 1 * 2 * 0.75 = 1.5 and the second 0.25 * 4
        // = 1, giving 2.5.
        float later = 1.0f;
        for (uint32_t k = f + 1; k < sets; ++k)
            if (GetStateBlendTree(state, k) != nullptr)
                later *= 1.0f - MotionSetWeight(e, k);
        durationBase += MotionSetWeight(e, f) * treeDuration * later;
    }
    return durationBase;
}

// Advances the state's normalized time (current or next) by the delta time through its blend
// trees, weighs and configures its clip playables; returns the new time.
float UpdateStateTime(Evaluation& e, int32_t stateIndex, bool next, TimeForm form)
{
    const StateConstant& state = e.State(stateIndex);
    StateMachineMemory& memory = e.memory;
    const int slot = next ? 1 : 0;
    // The loops index both the layer mixers and the blend tree workspaces, so they stop at the
    // shorter of the two.
    const uint32_t sets = std::min(e.output.m_MotionSetCount, e.workspace.m_MotionSetCount);
    float durationBase = 0.0f;
    if (!next && e.workspace.m_HeldLeavesState == stateIndex)
    {
        // Leaves are held only when there is a single motion set, so index 0 is enough here and
        // the tree and mixer inputs need no new work.
        durationBase = MotionSetWeight(e, 0) * e.workspace.m_HeldLeavesDuration;
        if (memory.m_MotionSetCount != 0)
            memory.m_MotionSetAutoWeightArray.Get()[0] = e.workspace.m_HeldLeavesWeighted ? 1.0f : 0.0f;
    }
    else
        durationBase = SetStateLeaves(e, stateIndex, next, sets);
    // A state without motion, or with weights that cancel its duration, counts as one second long.
    // This also keeps the division for delta away from zero.
    if (durationBase == 0.0f)
        durationBase = 1.0f;

    float multiplier = 1.0f;
    ReadFloat(e, state.m_SpeedParamID, multiplier);
    (next ? memory.m_NextStateSpeedModifier : memory.m_CurrentStateSpeedModifier) = multiplier;
    // The state's own speed enters without its sign, so only the multiplier and the animator speed
    // can turn time backward; the signed value goes to the clips in the frame. With a base of 2,
    // state speed 1.5, multiplier 2 and animator speed 1, speed is 3, the duration 0.667, and 0.1
    // seconds advance the time by 0.1 * 3 / 2 = 0.15.
    const float speed = std::fabs(state.m_Speed) * multiplier * e.input.m_AnimatorSpeed;
    // At speed zero the state never ends. Code that divides by or multiplies with a state's
    // duration has to test for infinity first.
    const float duration = speed == 0.0f ? kInfinity : durationBase / std::fabs(speed);
    (next ? memory.m_NextStateDuration : memory.m_CurrentStateDuration) = duration;
    const float delta = e.input.m_DeltaTime * speed / durationBase;

    // Memory keeps the old time until the end of the method; the jump branch below still reads the
    // start time from it.
    float& stored = next ? memory.m_NextStatePreviousTime : memory.m_CurrentStatePreviousTime;
    float previous = stored;
    float time = previous + delta;
    StateJumpRequest* jump = e.input.m_Jump;
    // The overshoot is carried in seconds and becomes normalized time of this state: 0.2 seconds
    // in a state lasting 2 give 0.1.
    const auto overshootTime = [&]() { return std::isinf(duration) ? 0.0f : jump->m_TimeOvershoot / duration; };
    if (jump != nullptr && form == TimeForm::kJump)
    {
        // EvaluateStateMachine has already written the jump's start time to memory, so the usual
        // advance is dropped.
        time = overshootTime() + memory.m_NextStatePreviousTime;
        // A jump given in seconds lands that far into the state at its duration now.
        if (jump->m_FixedTimeSet)
        {
            // A fixed time of 0.5 seconds in a state lasting 2 adds 0.25. The conversion waits
            // until here because the target's duration is known only after its trees are
            // evaluated; clearing the flag keeps it from being added again.
            time += std::isinf(duration) ? 0.0f : jump->m_FixedTime / duration;
            jump->m_FixedTimeSet = false;
        }
        // The previous time is set one normal step back, so the clips see an ordinary advance and
        // not a leap from the stored time.
        previous = time - delta;
        jump->m_TimeOvershoot = 0.0f;
    }
    else if (jump != nullptr && memory.m_ActiveGotoState && jump->m_StateID == 0)
    {
        // A listed transition starts its next state here, at the offset SelectTransition left in
        // the request. With an offset of 0.5 and 0.2 seconds of overshoot in a state lasting 2,
        // time begins at 0.6. Clearing m_ActiveGotoState makes this happen once; later evaluations
        // advance normally.
        time = overshootTime() + jump->m_NormalizedTime;
        previous = time - delta;
        memory.m_ActiveGotoState = false;
        jump->m_TimeOvershoot = 0.0f;
    }

    const uint32_t entered = e.input.m_FirstEval == 1 ? kStateMessageEntered : kStateMessageUpdated;
    for (uint32_t f = 0; f < sets; ++f)
    {
        StatePlayable* mixer = StateMixer(e, f, slot);
        if (mixer == nullptr)
            continue;
        ClipPlayableFrame frame;
        frame.m_NormalizedTime = time;
        frame.m_Duration = duration;
        frame.m_StateSpeed = state.m_Speed;
        frame.m_SpeedMultiplier = multiplier;
        frame.m_Memory = &memory;
        frame.m_WriteDefaultValues = state.m_WriteDefaultValues;
        mixer->SetClipFrames(time, previous, frame, entered);
        // A state without clips that does not write defaults gets a pose in their place. The input
        // count test stops a second one from being made on the next evaluation.
        if (mixer->GetInputCount() == 0 && !state.m_WriteDefaultValues)
            mixer->ConnectInput(0, e.input.m_Playables->CreatePose(true));
    }
    uint32_t& code = next ? e.output.m_NextStateCode : e.output.m_CurrentStateCode;
    // A code set earlier wins, so the entered code from SelectTransition or a jump is not replaced
    // by the updated one.
    if (code == kStateMessageNone)
        code = entered;
    // Tells the next evaluation that the clips at input 1 carry marks it has to clear.
    if (next)
        e.workspace.m_NextClipsMarked = true;
    stored = time;
    return time;
}

// The state a destination leads to through entry and exit nodes; 0 when a node's transitions all fail.
int32_t ResolveDestination(Evaluation& e, uint32_t destination)
{
    const uint32_t states = e.constant.m_StateConstantCount;
    // A chain of nodes longer than there are nodes loops; it resolves like one that fails.
    for (uint32_t step = 0; step <= e.constant.m_SelectorStateConstantCount && e.PlayerValid(); ++step)
    {
        // Two nodes in a row are passed in steps 0 and 1, and step 2 then returns the state here;
        // the loop bound includes the node count for this last step.
        if (destination < kSelectorStateBase)
            return destination < states ? int32_t(destination) : 0;
        const uint32_t s = destination - kSelectorStateBase;
        const SelectorStateConstant* selector = s < e.constant.m_SelectorStateConstantCount ? e.constant.m_SelectorStateConstantArray[s].Get() : nullptr;
        if (selector == nullptr)
            return 0;
        // The bits add to the 1 that SelectTransition stored: passing an entry node gives 3, an
        // exit node 5, and one of each 7.
        e.memory.m_TransitionType |= selector->m_IsEntry ? 2 : 4;
        StateMachineBehaviourPlayer* player = e.input.m_BehaviourPlayer;
        if (player != nullptr && player->HasBehaviours())
            player->SendMessage(selector->m_IsEntry ? kStateMachineMessageEnter : kStateMachineMessageExit, selector->m_FullPathID, e.input.m_LayerIndex);
        const SelectorTransitionConstant* chosen = nullptr;
        // The order of the list is the priority, as the first transition whose conditions hold
        // ends the search.
        for (uint32_t t = 0; t < selector->m_TransitionConstantCount && chosen == nullptr; ++t)
        {
            const SelectorTransitionConstant* transition = selector->m_TransitionConstantArray[t].Get();
            if (transition != nullptr && AllConditionsHold(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount, e))
                chosen = transition;
        }
        if (chosen == nullptr)
            return 0;
        // Triggers are used up at each node passed as well as by the transition that led here.
        // ConsumeTriggers only flags them in m_TriggerReset and does not write the input values.
        ConsumeTriggers(chosen->m_ConditionConstantArray, chosen->m_ConditionConstantCount, e.workspace);
        destination = chosen->m_Destination;
        if (destination == 0xFFFFFFFFu)
            return 0;
    }
    return 0;
}

// The first taken transition of the first count of the list; true when one was taken.
bool SelectTransition(Evaluation& e, const OffsetPtr<OffsetPtr<TransitionConstant>>& list, uint32_t count, int32_t source,
                      float previousTime, float newTime)
{
    // A state without transitions (the any-state list of most machines) has nothing to test.
    if (count == 0)
        return false;
    const ValueArray none;
    const ValueArray& values = e.input.m_Values != nullptr ? *e.input.m_Values : none;
    StateMachineMemory& memory = e.memory;
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant* transition = list[i].Get();
        if (transition == nullptr)
            continue;
        float overshoot = 0.0f;
        // The times must belong to the state whose list this is, since an exit time is a time of
        // that state.
        bool taken = TransitionTest(*transition, previousTime, newTime, e.workspace.m_ValueConstant, values, overshoot);
        e.lastTestTaken = taken;
        e.lastOvershoot = overshoot;
        if (taken && !transition->m_CanTransitionToSelf && !memory.m_InTransition &&
            transition->m_DestinationState == uint32_t(memory.m_CurrentStateIndex))
            taken = false;
        if (!taken)
            continue;
        // Triggers are consumed only now that the transition is certain to be taken; one that was
        // tested and refused leaves them set.
        ConsumeTriggers(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount, e.workspace);
        // Reads m_InTransition before the next line sets it. In the other order each transition
        // would look like an interruption.
        memory.m_InInterruptedTransition = memory.m_InTransition;
        memory.m_InTransition = true;
        // Must be set before ResolveDestination, which adds its entry and exit bits to it.
        memory.m_TransitionType = 1;
        memory.m_NextStateIndex = ResolveDestination(e, transition->m_DestinationState);
        e.transitionTaken = true;
        // The behaviour player may have turned invalid while the destination was resolved. The
        // remaining transition fields stay as they were, and callers check the player before using
        // them.
        if (!e.PlayerValid())
            return true;
        memory.m_TransitionIndex = int32_t(i);
        memory.m_TransitionSourceStateIndex = source;
        memory.m_TransitionDuration = transition->m_TransitionDuration;
        memory.m_TransitionOffset = transition->m_TransitionOffset;
        memory.m_TransitionTime = 0.0f;
        // An exit time of 0.75 reached at time 0.78 records 0.75 as the start; without an exit
        // time the start is the time now.
        memory.m_TransitionStartTime = transition->m_HasExitTime ? transition->m_ExitTime : newTime;
        memory.m_ActiveGotoState = true;
        memory.m_FixedTransition = transition->m_HasFixedDuration;
        if (StateJumpRequest* jump = e.input.m_Jump)
        {
            // State 0 marks the request as a start offset and not a jump, which is what
            // UpdateStateTime tests for.
            jump->m_StateID = 0;
            jump->m_NormalizedTime = memory.m_TransitionOffset;
            // The overshoot changes from normalized time to seconds because the next state has its
            // own duration: 0.05 of a state lasting 2 seconds is 0.1 seconds.
            jump->m_TimeOvershoot = std::isinf(memory.m_CurrentStateDuration) ? 0.0f : overshoot * memory.m_CurrentStateDuration;
        }
        e.output.m_NextStateCode = kStateMessageEntered;
        return true;
    }
    return false;
}

// The pass limit of ordered interruption (kMaxPasses: none) and how many of the limit pass's list it tests.
int OrderedLimit(const Evaluation& e, const TransitionConstant& running, uint32_t& limitCount)
{
    const StateMachineMemory& memory = e.memory;
    // Tells whose list the running transition came from: 0 for the any-state list, 1 for the
    // current state's, 2 for another state's, as after an interruption by a transition of the
    // destination.
    const int o = IsTransitionFromAnyState(memory) ? 0 : memory.m_TransitionSourceStateIndex == memory.m_CurrentStateIndex ? 1 : 2;
    // Only transitions ahead of the running one may interrupt it. If it is number 3, the limit
    // pass tests 0 to 2.
    limitCount = o == 2 ? 0xFFFFFFFFu : uint32_t(memory.m_TransitionIndex);
    if (o == 0)
        return 0;
    switch (running.m_InterruptionSource)
    {
        // When the current state's list is limited, it is pass 1 if only the source or the source
        // first may interrupt, and pass 2 if the destination goes first. The passes before it run
        // in full and those after it not at all.
        case kInterruptionSource: return o == 1 ? 1 : kMaxPasses;
        case kInterruptionDestination: return o == 2 ? 1 : kMaxPasses;
        case kInterruptionSourceThenDestination: return o;
        case kInterruptionDestinationThenSource: return o == 2 ? 1 : 2;
        default: return kMaxPasses;
    }
}

// How many transition passes run: the any-state list and the current state's when no transition
// runs, none when nothing may interrupt the running one, one list more when both of its states' may.
int PassCount(const TransitionConstant* running)
{
    if (running == nullptr)
        return 2;
    // With kInterruptionNone the any-state list is not tested either. Otherwise pass 0 is that
    // list and the rest are the states' lists.
    switch (running->m_InterruptionSource)
    {
        case kInterruptionNone: return 0;
        case kInterruptionSource:
        case kInterruptionDestination: return 2;
        default: return kMaxPasses;
    }
}

// The transition passes; false when the behaviour player turned invalid.
bool RunTransitionPasses(Evaluation& e, float savedCurrentTime)
{
    StateMachineMemory& memory = e.memory;
    // A transition started by a jump has no record in the lists and cannot be interrupted by them.
    // A jump accepted in this same evaluation already blocks the passes.
    if (memory.m_InDynamicTransition)
        return true;
    const TransitionConstant* running = GetCurrentTransition(e.constant, memory);
    // With no transition running, the passes are the any-state list's and the current state's: a
    // machine whose two lists are empty (a state that only loops) has nothing to test in them.
    if (running == nullptr && e.constant.m_AnyStateTransitionConstantCount == 0 &&
        e.State(memory.m_CurrentStateIndex).m_TransitionConstantCount == 0)
        return e.PlayerValid();
    const int32_t source = running != nullptr ? running->m_InterruptionSource : kInterruptionSource;
    const int passes = PassCount(running);
    uint32_t limitCount = 0xFFFFFFFFu;
    const int limit = memory.m_InTransition && running != nullptr && running->m_OrderedInterruption ? OrderedLimit(e, *running, limitCount) : kMaxPasses;
    // Has to be read before the loop, as SelectTransition sets the flag in memory.
    const bool wasInTransition = memory.m_InTransition;
    bool taken = false;
    for (int k = 0; k < passes && k <= limit && !taken && !memory.m_InDynamicTransition; ++k)
    {
        // Which list: the any-state list first, then the source's and destination's in the order asked.
        bool nextList = false;
        // With kInterruptionSourceThenDestination pass 1 tests the current state and pass 2 the
        // next; kInterruptionDestinationThenSource swaps them. Without a running transition pass 1
        // is the current state.
        if (k != 0 && running != nullptr)
            nextList = source == kInterruptionDestination || (source == kInterruptionSourceThenDestination && k == 2) ||
                       (source == kInterruptionDestinationThenSource && k == 1);
        const int32_t state = k == 0 ? -1 : nextList ? memory.m_NextStateIndex : memory.m_CurrentStateIndex;
        const OffsetPtr<OffsetPtr<TransitionConstant>>& list =
            state == -1 ? e.constant.m_AnyStateTransitionConstantArray : e.State(state).m_TransitionConstantArray;
        uint32_t count = state == -1 ? e.constant.m_AnyStateTransitionConstantCount : e.State(state).m_TransitionConstantCount;
        if (k == limit)
            count = std::min(count, limitCount);
        // The pair spans the current state's advance in this evaluation. During an interrupted
        // transition that state stands still, both times are equal and no exit time can fire.
        float previous = savedCurrentTime, current = memory.m_CurrentStatePreviousTime;
        if (nextList)
        {
            current = memory.m_NextStatePreviousTime;
            // The next state has not advanced yet in this evaluation, so the step that led to its
            // time is worked back: at time 0.5, with 0.1 seconds and a duration of 2, the previous
            // time is 0.45. Without a usable duration both are equal and exit times stay silent.
            previous = std::isinf(memory.m_NextStateDuration) || memory.m_NextStateDuration == 0.0f
                           ? current
                           : current - e.input.m_AnimatorSpeed * e.input.m_DeltaTime / memory.m_NextStateDuration;
        }
        taken = SelectTransition(e, list, count, state, previous, current);
        if (!e.PlayerValid())
            return false;
    }
    // A transition that starts from rest is not an interruption.
    e.output.m_Interrupted |= taken && wasInTransition;
    return true;
}

void SetLayerWeights(const Evaluation& e, float w)
{
    float* autoWeights = e.memory.m_MotionSetAutoWeightArray.Get();
    for (uint32_t f = 0; f < e.output.m_MotionSetCount; ++f)
    {
        StatePlayable* layer = e.output.m_MotionSetMixers[f];
        if (layer == nullptr)
            continue;
        // With both states present a weight of 0.3 gives the inputs 0.7 and 0.3. When only one has
        // content that input gets the full 1, and the fade moves to the motion set's automatic
        // weight: 0.7 if only the current state has content, 0.3 if only the next. During an
        // interrupted transition input 0 contains a pose and always counts as present.
        const bool current = HasContent(StateMixer(e, f, 0)), next = HasContent(StateMixer(e, f, 1));
        float first = 1.0f - w, second = w;
        if (!next && (current || e.memory.m_InInterruptedTransition))
        {
            first = 1.0f;
            second = 0.0f;
            if (f < e.memory.m_MotionSetCount)
                autoWeights[f] = 1.0f - w;
        }
        else if (!current && next && !e.memory.m_InInterruptedTransition)
        {
            first = 0.0f;
            second = 1.0f;
            if (f < e.memory.m_MotionSetCount)
                autoWeights[f] = w;
        }
        layer->SetInputWeight(0, first);
        layer->SetInputWeight(1, second);
    }
}

void CompleteTransition(const Evaluation& e)
{
    StateMachineMemory& memory = e.memory;
    // The exit fields must be taken before the next state's values overwrite the current ones
    // below.
    memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
    memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
    e.output.m_CurrentStateCode = kStateMessageExited;
    MarkClips(e, 0, kStateMessageExited, kStateMessageNone);
    memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
    memory.m_CurrentStateDuration = memory.m_NextStateDuration;
    memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
    memory.m_TransitionTime = 0.0f;
    memory.m_TransitionIndex = -1;
    memory.m_TransitionSourceStateIndex = -1;
    memory.m_TransitionOffset = 0.0f;
    memory.m_InInterruptedTransition = false;
    memory.m_InTransition = false;
    memory.m_InDynamicTransition = false;
    memory.m_CurrentStateIndex = memory.m_NextStateIndex;
    // The playables stay where they are for now, so the clips just marked as exited are still at
    // input 0 when this evaluation ends. The next evaluation moves input 1 over.
    memory.m_RewirePlayables = true;
}
}

bool ConditionTest(const ConditionConstant& condition, const ValueArrayConstant* constant, const ValueArray& values)
{
    const ValueConstant* parameter = FindParameter(constant, condition.m_EventID);
    // A parameter that is not found fails each mode, kConditionIfNot included.
    if (parameter == nullptr)
        return false;
    const uint32_t mode = condition.m_ConditionMode;
    const uint32_t index = parameter->m_Index;
    switch (parameter->m_Type)
    {
        case kBoolType:
        case kTriggerType:
            if (index >= values.m_BoolCount)
                return false;
            // Triggers share the bool values. Modes meant for numbers fail here.
            return mode == kConditionIf ? values.m_BoolValues[index] : mode == kConditionIfNot ? !values.m_BoolValues[index] : false;
        case kIntType:
        {
            if (index >= values.m_IntCount)
                return false;
            // Ints are compared as floats, which is exact up to 16777216 in either direction.
            const float value = float(values.m_IntValues[index]);
            switch (mode)
            {
                case kConditionEquals: return value == condition.m_EventThreshold;
                case kConditionNotEqual: return value != condition.m_EventThreshold;
                case kConditionGreater: return value > condition.m_EventThreshold;
                case kConditionLess: return value < condition.m_EventThreshold;
                default: return false;
            }
        }
        case kFloatType:
        {
            if (index >= values.m_FloatCount)
                return false;
            const float value = values.m_FloatValues[index];
            // Floats know only greater and less, both strict: a value equal to the threshold
            // passes neither.
            return mode == kConditionGreater ? value > condition.m_EventThreshold : mode == kConditionLess ? value < condition.m_EventThreshold : false;
        }
        default:
            return false;
    }
}

bool TransitionTest(const TransitionConstant& transition, float previousTime, float newTime, const ValueArrayConstant* constant,
                    const ValueArray& values, float& overshoot)
{
    // Without an exit time the conditions alone decide, and having none means the transition never
    // fires.
    bool taken = transition.m_ConditionConstantCount != 0;
    overshoot = 0.0f;
    if (transition.m_HasExitTime)
    {
        // With an exit time, passing it is the first requirement; the conditions after it can only
        // refuse. A transition without conditions can fire on the exit time alone.
        taken = false;
        const float e = transition.m_ExitTime;
        // An exit time above 1 counts whole loops and so is passed once: 2.5 fires as time goes
        // from 2.4 to 2.6, with an overshoot of 0.1. One up to 1 can be passed again in each loop.
        if (e > 1.0f)
        {
            if (previousTime < e && e <= newTime)
            {
                taken = true;
                overshoot = newTime - e;
            }
        }
        else
        {
            // Only the fractional parts count; a loop this frame is seen from both of its sides.
            const float p = previousTime - std::trunc(previousTime), n = newTime - std::trunc(newTime);
            // Going from 0.9 to 1.2 gives p = 0.9 and n = 0.2, a loop, with pBefore = -0.1 and
            // nAfter = 1.2. An exit time of 0.1 is found after the wrap with overshoot 0.1, and
            // one of 0.95 before it with 0.25. An exit time of 1 also falls in the second range,
            // with 0.2.
            const bool looped = n < p;
            const float pBefore = looped ? p - 1.0f : p, nAfter = looped ? n + 1.0f : n;
            if (pBefore < e && e <= n)
            {
                taken = true;
                overshoot = n - e;
            }
            else if (p < e && e <= nAfter)
            {
                taken = true;
                overshoot = nAfter - e;
            }
        }
    }
    for (uint32_t c = 0; taken && c < transition.m_ConditionConstantCount; ++c)
    {
        const ConditionConstant* condition = transition.m_ConditionConstantArray[c].Get();
        taken = condition != nullptr && ConditionTest(*condition, constant, values);
    }
    // A transition that does not fire passed nothing: its overshoot must not advance another one.
    if (!taken)
        overshoot = 0.0f;
    return taken;
}

void ConsumeTriggers(const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions, uint32_t count, const StateMachineWorkspace& workspace)
{
    const ValueArrayConstant* constant = workspace.m_ValueConstant;
    if (workspace.m_TriggerReset == nullptr || constant == nullptr)
        return;
    // Bools and triggers are numbered together, so their joint count bounds the index into
    // m_TriggerReset.
    uint32_t bools = 0;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        bools += constant->m_ValueArray[i].m_Type == kBoolType || constant->m_ValueArray[i].m_Type == kTriggerType ? 1 : 0;
    for (uint32_t c = 0; c < count; ++c)
    {
        const ConditionConstant* condition = conditions[c].Get();
        // Only a condition that asks for the trigger to be set uses it up; testing that it is not
        // set leaves it alone.
        if (condition == nullptr || condition->m_ConditionMode != kConditionIf)
            continue;
        const ValueConstant* parameter = FindParameter(constant, condition->m_EventID);
        if (parameter != nullptr && parameter->m_Type == kTriggerType && parameter->m_Index < bools)
            workspace.m_TriggerReset[parameter->m_Index] = 1;
    }
}

const TransitionConstant* GetCurrentTransition(const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    const int32_t index = memory.m_TransitionIndex;
    // Index -1 stands for no transition and also for one started by a jump, so null does not mean
    // that the machine is at rest.
    if (index < 0)
        return nullptr;
    // The index counts within one list, so the list's owner has to be settled before it is used.
    if (IsTransitionFromAnyState(memory))
        return uint32_t(index) < constant.m_AnyStateTransitionConstantCount ? constant.m_AnyStateTransitionConstantArray[index].Get() : nullptr;
    const int32_t source = memory.m_TransitionSourceStateIndex;
    if (source < 0 || uint32_t(source) >= constant.m_StateConstantCount || constant.m_StateConstantArray[source].IsNull())
        return nullptr;
    const StateConstant& state = *constant.m_StateConstantArray[source];
    return uint32_t(index) < state.m_TransitionConstantCount ? state.m_TransitionConstantArray[index].Get() : nullptr;
}

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
                          StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    output.m_Interrupted = false;
    float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
    const uint32_t states = constant.m_StateConstantCount;
    const auto valid = [&](int32_t s) { return s >= 0 && uint32_t(s) < states && !constant.m_StateConstantArray[s].IsNull(); };
    // With nothing to play the motion sets weigh zero and the memory of the state machine is
    // otherwise left as it was.
    if (states == 0 || input.m_Playables == nullptr || !valid(memory.m_CurrentStateIndex))
    {
        std::fill(autoWeights, autoWeights + memory.m_MotionSetCount, 0.0f);
        return;
    }
    Evaluation e{constant, input, output, memory, workspace};

    // The states' clips are timed and marked as their states' times advance; the current state's
    // are not during an interrupted transition, the next state's once the transition is over.
    output.m_CurrentStateCode = output.m_NextStateCode = kStateMessageNone;
    if (memory.m_InInterruptedTransition)
        MarkClips(e, 0, kStateMessageNone, kStateMessageNone);
    if (workspace.m_NextClipsMarked)
        MarkClips(e, 1, kStateMessageNone, kStateMessageNone);
    workspace.m_NextClipsMarked = false;

    if (memory.m_RewirePlayables)
    {
        for (uint32_t f = 0; f < output.m_MotionSetCount; ++f)
            if (StatePlayable* layer = output.m_MotionSetMixers[f])
            {
                // The finished transition's next state becomes the current one. It is disconnected
                // from input 1 without being destroyed, then the old current tree is destroyed and
                // the survivor takes input 0, so the playable is not connected twice.
                StatePlayable* next = StateMixer(e, f, 1);
                if (next != nullptr)
                    layer->DisconnectInput(1);
                DestroyInput(e, *layer, 0);
                PlaceInput(*layer, 0, next);
            }
        memory.m_RewirePlayables = false;
    }
    if (output.m_MotionSetCount != 0 && output.m_MotionSetMixers[0] != nullptr && StateMixer(e, 0, 0) == nullptr)
        ConnectStatePlayables(e, memory.m_CurrentStateIndex, 0);
    // Undoes the fade a previous transition may have left on input 0. If a transition runs in this
    // evaluation, SetLayerWeights sets it again below.
    for (uint32_t f = 0; f < output.m_MotionSetCount; ++f)
        if (StatePlayable* layer = output.m_MotionSetMixers[f])
            layer->SetInputWeight(0, 1.0f);

    // Has to be saved before UpdateStateTime overwrites it, as the exit time tests need both ends
    // of the step.
    const float savedCurrentTime = memory.m_CurrentStatePreviousTime;
    uint32_t weighed = 0;
    if (!memory.m_InInterruptedTransition)
    {
        UpdateStateTime(e, memory.m_CurrentStateIndex, false, TimeForm::kNormal);
        weighed = std::min(output.m_MotionSetCount, workspace.m_MotionSetCount);
    }
    // Covers the motion sets SetStateLeaves did not weigh: those beyond the shared count, or all
    // of them during an interrupted transition, where each gets 1.
    for (uint32_t f = weighed; f < memory.m_MotionSetCount; ++f)
        autoWeights[f] = memory.m_InInterruptedTransition || HasContent(StateMixer(e, f, 0)) ? 1.0f : 0.0f;
    output.m_IKOnFeet = e.State(memory.m_CurrentStateIndex).m_IKOnFeet ? 1 : 0;

    bool jumped = false;
    const bool jumpAsked = input.m_Jump != nullptr && memory.m_ActiveGotoState && input.m_Jump->m_StateID != 0;
    // A request whose state is not found gives -1 and starts nothing.
    const int32_t target = jumpAsked ? FindState(constant, input.m_Jump->m_StateID) : -1;
    if (target >= 0)
    {
        const StateJumpRequest& jump = *input.m_Jump;
        // Read before m_InTransition is set below, so only a jump made during another transition
        // counts as an interruption.
        output.m_Interrupted = memory.m_InTransition;
        memory.m_NextStateIndex = target;
        // A jump belongs to no list. With -1 GetCurrentTransition returns null, and the duration
        // and its kind come from memory alone.
        memory.m_TransitionIndex = -1;
        memory.m_TransitionSourceStateIndex = -1;
        // Cleared so that the same request does not start the jump again on the next evaluation.
        memory.m_ActiveGotoState = false;
        memory.m_InTransition = true;
        memory.m_InDynamicTransition = true;
        memory.m_TransitionDuration = jump.m_TransitionDuration;
        memory.m_TransitionOffset = jump.m_NormalizedTime;
        memory.m_TransitionTime = jump.m_TransitionTime;
        memory.m_FixedTransition = jump.m_FixedDuration;
        memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
        // UpdateStateTime reads this as the start time when it is called with TimeForm::kJump.
        memory.m_NextStatePreviousTime = jump.m_NormalizedTime + jump.m_TransitionTime;
        output.m_NextStateCode = kStateMessageEntered;
        jumped = true;
    }
    if (input.m_BehaviourPlayer == nullptr)
        return;
    if (!RunTransitionPasses(e, savedCurrentTime))
        return;

    if (output.m_Interrupted)
    {
        for (uint32_t f = 0; f < output.m_MotionSetCount; ++f)
            if (StatePlayable* layer = output.m_MotionSetMixers[f])
            {
                // The mix in progress no longer has a single current state to play, so a pose
                // takes input 0 and the new next state fades in over it.
                DestroyInput(e, *layer, 0);
                PlaceInput(*layer, 0, input.m_Playables->CreatePose(true));
            }
        // SelectTransition has set this already, but a jump has not. From here on the current
        // state's time is not advanced until the transition completes.
        memory.m_InInterruptedTransition = true;
    }
    if (!memory.m_InTransition || !valid(memory.m_NextStateIndex))
        return;
    const bool startedNow = e.transitionTaken || jumped;
    // A transition begun now always needs new playables, since input 1 may still contain the
    // interrupted next state. Otherwise they are built only when missing.
    if (startedNow || (output.m_MotionSetCount != 0 && output.m_MotionSetMixers[0] != nullptr && StateMixer(e, 0, 1) == nullptr))
        ConnectStatePlayables(e, memory.m_NextStateIndex, 1);
    const TransitionConstant* running = GetCurrentTransition(constant, memory);
    const bool fixed = memory.m_FixedTransition || (running != nullptr && running->m_HasFixedDuration);
    const float currentDuration = memory.m_CurrentStateDuration;
    // A fixed duration is in seconds, any other in lengths of the current state. With 0.1 seconds,
    // a current state lasting 2 and a transition duration of 0.25, the step is 0.05 and progress
    // 0.2; a fixed 0.5 seconds gives a step of 0.1 and also 0.2.
    const float divisor = fixed ? 1.0f : currentDuration == 0.0f ? 1.0f : currentDuration;
    // On the evaluation where a transition fires, only the part past its exit time counts, so the
    // normal step is left out.
    const float step = e.lastTestTaken ? 0.0f : input.m_AnimatorSpeed * input.m_DeltaTime / divisor;
    const float c = fixed && std::isfinite(currentDuration) ? currentDuration : 1.0f;
    // For a fixed duration c turns the normalized overshoot into seconds: 0.05 of a state lasting
    // 2 is 0.1, which is 0.2 of a 0.5 second transition. A transition duration of zero adds 1 and
    // completes at once.
    memory.m_TransitionTime += memory.m_TransitionDuration == 0.0f ? 1.0f : (c * e.lastOvershoot + step) / memory.m_TransitionDuration;
    const float w = std::clamp(memory.m_TransitionTime, 0.0f, 1.0f);
    // Must run before SetLayerWeights, which looks at whether the next state's mixer has weighted
    // inputs, and those weights are set in here.
    UpdateStateTime(e, memory.m_NextStateIndex, true, memory.m_InDynamicTransition && startedNow ? TimeForm::kJump : TimeForm::kNormal);
    if (e.State(memory.m_NextStateIndex).m_IKOnFeet)
        output.m_IKOnFeet = 1;
    // Comes after UpdateStateTime, which may have marked these clips as merely updated.
    if (startedNow)
        MarkClips(e, 1, kStateMessageEntered, kStateMessageNone);
    SetLayerWeights(e, w);
    // Completion follows the blend, so the last evaluation of a transition still shows the next
    // state at full weight from input 1.
    if (memory.m_TransitionTime >= 1.0f)
        CompleteTransition(e);
}
}
