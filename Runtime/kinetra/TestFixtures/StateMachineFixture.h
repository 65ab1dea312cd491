/*
 * Runs a real state machine evaluation against fakes whose state can be read afterwards. A test
 * constructs the fixture with parameters and clip lengths, adds conditions, transitions, states
 * and selectors, calls Build once and then Evaluate for each step. The evaluation reads the
 * parameters and changes playables and behaviours through m_Input, whose pointers lead back to
 * members of the fixture. Results are read from the layer's inputs, the output, the memory and the
 * recorded messages. Records made along the way stay owned by the fixture until it is destroyed.
 */
#pragma once

#include "Runtime/kinetra/BlendTree.h"
#include "Runtime/kinetra/ClipMuscleConstant.h"
#include "Runtime/kinetra/OffsetPtrArray.h"
#include "Runtime/kinetra/StateMachineBuilders.h"
#include "Runtime/kinetra/StateMachineEvaluation.h"
#include "Runtime/kinetra/TestFixtures/CountingAllocator.h"

#include <memory>
#include <vector>

// A controller's state machine built from the controller-constant builders, with parameters, a
// layer mixer per motion set and fake playables and behaviours that record what the evaluation
// does to them.
namespace kinetra_test
{
// A playable that only stores what it is told. Inputs are slots: disconnecting one empties it
// without removing it, so the indices of the others do not shift.
class FakePlayable : public kinetra::StatePlayable
{
public:
    int             GetInputCount() const override                      { return int(m_Inputs.size()); }
    StatePlayable*  GetInput(int index) const override                  { return m_Inputs[index].first; }
    float           GetInputWeight(int index) const override            { return m_Inputs[index].second; }
    // A weight for a slot past the end is dropped silently, and the slot is not created.
    void            SetInputWeight(int index, float weight) override    { if (index < GetInputCount()) m_Inputs[index].second = weight; }
    void            ConnectInput(int index, StatePlayable* input) override
    {
        // An index equal to the count appends a slot, and a smaller one reuses an existing slot
        // that must have been disconnected before. Either way the weight starts again at 0. With
        // two slots, index 2 appends and index 0 refills the first.
        if (index == GetInputCount())
            m_Inputs.push_back({input, 0.0f});
        else
        {
            EXPECT_EQ(nullptr, m_Inputs[index].first) << "an occupied input connected again";
            m_Inputs[index] = {input, 0.0f};
        }
    }
    // Just the pointer is cleared. The old weight stays readable until it is set again or the slot
    // is reconnected.
    void            DisconnectInput(int index) override                 { m_Inputs[index].first = nullptr; }
    // An identifier of 0 marks a non-clip, so a clip must not be registered under 0. The fixture's
    // own start at 100.
    bool            IsClip() const override                             { return m_ClipID != 0; }
    float           GetClipLength() const override                      { return m_Length; }
    void            SetLeaf(const kinetra::ClipPlayableLeaf& leaf) override { m_Leaf = leaf; }
    void            SetFrame(const kinetra::ClipPlayableFrame& frame) override { m_Frame = frame; }
    uint32_t        GetMessageCode() const override                     { return m_Code; }
    void            SetMessageCode(uint32_t code) override              { m_Code = code; }

    std::vector<std::pair<StatePlayable*, float>> m_Inputs;
    int32_t                     m_ClipID = 0;           // 0 for mixers and poses
    float                       m_Length = 0.0f;
    bool                        m_Pose = false;
    bool                        m_Held = false;
    bool                        m_Destroyed = false;
    kinetra::ClipPlayableLeaf   m_Leaf;
    kinetra::ClipPlayableFrame  m_Frame;
    uint32_t                    m_Code = kinetra::kStateMessageNone;
};

// Clips are known by instance identifier with their lengths; the factory keeps every playable
// it made (destroyed ones marked) until it goes.
class FakePlayables : public kinetra::StatePlayableFactory
{
public:
    kinetra::StatePlayable* CreateMixer() override                      { return Make(); }
    // Looks the identifier up in m_Clips, where the first match wins, and returns null for an
    // unknown one, which lets a test present a clip that cannot be played.
    kinetra::StatePlayable* CreateClip(int32_t id) override
    {
        for (const auto& clip : m_Clips)
            if (clip.first == id)
            {
                FakePlayable* playable = Make();
                playable->m_ClipID = id;
                playable->m_Length = clip.second;
                return playable;
            }
        return nullptr;
    }
    kinetra::StatePlayable* CreatePose(bool held) override
    {
        FakePlayable* pose = Make();
        pose->m_Pose = true;
        pose->m_Held = held;
        return pose;
    }
    // Marks the playable and everything below it as destroyed without freeing anything, so tests
    // can still inspect it and a second destruction is reported rather than touching freed memory.
    void DestroyTree(kinetra::StatePlayable* playable) override
    {
        FakePlayable* fake = static_cast<FakePlayable*>(playable);
        // Disconnected slots hold null, and the recursion below passes them in as they are.
        if (fake == nullptr)
            return;
        EXPECT_FALSE(fake->m_Destroyed) << "a playable destroyed twice";
        for (auto& input : fake->m_Inputs)
            DestroyTree(input.first);
        fake->m_Destroyed = true;
    }
    FakePlayable* Make()
    {
        // Each playable is a separate heap object, so the returned pointer stays valid when the
        // vector grows.
        m_Made.push_back(std::make_unique<FakePlayable>());
        return m_Made.back().get();
    }

    std::vector<std::pair<int32_t, float>>      m_Clips;            // instance identifier, length
    std::vector<std::unique_ptr<FakePlayable>>  m_Made;
};

// One call of SendMessage as it arrived. The order of these in m_Sent is the order of sending.
struct SentMessage
{
    uint32_t    m_Message;
    uint32_t    m_FullPathID;
    int32_t     m_Layer;
};

class FakeBehaviours : public kinetra::StateMachineBehaviourPlayer
{
public:
    bool IsValid() const override                                       { return m_Valid; }
    bool HasBehaviours() const override                                 { return true; }
    void SendMessage(uint32_t message, uint32_t fullPathID, int32_t layer) override
    {
        m_Sent.push_back({message, fullPathID, layer});
        // The message is stored before the limit is checked. With a limit of 2, the second message
        // is still recorded and then IsValid turns false. Later messages are recorded too, so a
        // caller that ignores IsValid shows up in m_Sent.
        if (m_InvalidAfterMessages != 0 && m_Sent.size() >= m_InvalidAfterMessages)
            m_Valid = false;
    }

    bool                        m_Valid = true;
    size_t                      m_InvalidAfterMessages = 0;     // 0: stays valid
    std::vector<SentMessage>    m_Sent;
};

// Parameters by identifier and type, one value each, in declaration order per kind.
struct FixtureParameter
{
    uint32_t m_ID;
    uint32_t m_Type;
};

// One state machine of one motion set whose states play one clip each (clip i of length
// lengths[i], instance identifier 100 + i) or nothing (clip -1). States are named 1000 + index.
class StateMachineFixture
{
public:
    // Clip i gets its constant, its pointer and its identifier at position i of three parallel
    // lists. Lengths {1.0, 0.5} give clips 0 and 1 with identifiers 100 and 101.
    StateMachineFixture(const std::vector<FixtureParameter>& parameters, const std::vector<float>& lengths)
    {
        using namespace kinetra;
        m_Values = AllocateRecord<ValueArrayConstant>(m_Allocator);
        if (!parameters.empty())
        {
            ValueConstant* entries = AllocateArray<ValueConstant>(m_Allocator, parameters.size());
            // One running index per type, addressed by the type's value, so a parameter type must
            // be below 10.
            uint32_t next[10] = {};
            for (size_t i = 0; i < parameters.size(); ++i)
            {
                entries[i].m_ID = parameters[i].m_ID;
                entries[i].m_Type = parameters[i].m_Type;
                // Triggers are stored among the bools and share their counter. The order bool,
                // float, trigger, bool gives the indices 0, 0, 1 and 2.
                const uint32_t kind = parameters[i].m_Type == kTriggerType ? kBoolType : parameters[i].m_Type;
                entries[i].m_Index = next[kind]++;
            }
            m_Values->m_Count = uint32_t(parameters.size());
            m_Values->m_ValueArray.Set(entries);
        }
        // Created from the parameter table, so the table has to be complete by now.
        m_Current = CreateValueArray(*m_Values, m_Allocator);
        for (size_t i = 0; i < lengths.size(); ++i)
        {
            m_ClipConstants.push_back(std::make_unique<ClipMuscleConstant>());
            m_ClipConstants.back()->m_StopTime = lengths[i];
            m_ClipPointers.push_back(m_ClipConstants.back().get());
            m_ClipIDs.push_back(int32_t(100 + i));
            // The factory gets the same length as the clip constant's stop time, so the playable
            // and the constant agree on how long the clip is.
            m_Playables.m_Clips.push_back({int32_t(100 + i), lengths[i]});
        }
    }
    // Takes things down from the outside in: workspace and controller before the machine they were
    // built over, the machine before its states, and the states before their trees. The parameter
    // table goes last, after the values created from it.
    ~StateMachineFixture()
    {
        using namespace kinetra;
        DestroyControllerWorkspace(m_Workspace, m_Allocator);
        DestroyControllerConstant(m_Controller, m_Allocator);
        DestroyStateMachineMemory(m_Memory, m_Allocator);
        DestroyStateMachineConstant(m_Machine, m_Allocator);
        for (StateConstant* state : m_States)
            DestroyStateConstant(state, m_Allocator);
        for (BlendTreeConstant* tree : m_Trees)
            DestroySingleClipBlendTree(tree, m_Allocator);
        // The transition and selector records belong to unique_ptrs and go with the members, but
        // their pointer arrays came from m_Allocator and have to be returned to it here, while the
        // records can still be read.
        for (auto& transition : m_Transitions)
            m_Allocator.Deallocate(transition->m_ConditionConstantArray.Get());
        for (auto& selector : m_SelectorTransitions)
            m_Allocator.Deallocate(selector->m_ConditionConstantArray.Get());
        for (auto& selector : m_Selectors)
            m_Allocator.Deallocate(selector->m_TransitionConstantArray.Get());
        DestroyValueArray(m_Current, m_Allocator);
        m_Allocator.Deallocate(m_Values->m_ValueArray.Get());
        m_Allocator.Deallocate(m_Values);
    }

    // The id is the parameter's identifier, not its index. The fixture owns the condition, and the
    // pointer stays valid while further ones are added.
    kinetra::ConditionConstant* Condition(uint32_t mode, uint32_t id, float threshold = 0.0f)
    {
        m_Conditions.push_back(std::make_unique<kinetra::ConditionConstant>());
        kinetra::ConditionConstant* condition = m_Conditions.back().get();
        condition->m_ConditionMode = mode;
        condition->m_EventID = id;
        condition->m_EventThreshold = threshold;
        return condition;
    }
    // A transition to destination (a state, or kSelectorStateBase + a node) under the conditions.
    kinetra::TransitionConstant* Transition(uint32_t destination, const std::vector<kinetra::ConditionConstant*>& conditions = {})
    {
        m_Transitions.push_back(std::make_unique<kinetra::TransitionConstant>());
        kinetra::TransitionConstant* transition = m_Transitions.back().get();
        transition->m_DestinationState = destination;
        kinetra::PointAt(uint32_t(conditions.size()), conditions.data(), transition->m_ConditionConstantArray, m_Allocator);
        transition->m_ConditionConstantCount = uint32_t(conditions.size());
        // Taken after the push, so identifiers start at 1 in order of creation.
        transition->m_ID = uint32_t(m_Transitions.size());
        return transition;
    }
    // The clip is an index into the constructor's lengths, and a negative one makes a state
    // without a motion. Transitions name states by index, so one may lead to a state that is added
    // later.
    void AddState(int32_t clip, const std::vector<kinetra::TransitionConstant*>& transitions, float speed = 1.0f)
    {
        using namespace kinetra;
        BlendTreeConstant* tree = clip < 0 ? nullptr : CreateSingleClipBlendTree(uint32_t(clip), m_Allocator);
        if (tree != nullptr)
            m_Trees.push_back(tree);
        StateDescription description;
        description.m_Transitions = transitions.data();
        description.m_TransitionCount = uint32_t(transitions.size());
        // Points at the local tree pointer, null or not, as an array of one entry to match the
        // single motion set.
        description.m_BlendTrees = &tree;
        description.m_MotionSetCount = 1;
        // Both identifiers use the count before the push below, so state 0 is named 1000 with full
        // path 5000, and state 1 has 1001 and 5001.
        description.m_NameID = StateID(int(m_States.size()));
        description.m_FullPathID = 5000 + uint32_t(m_States.size());
        description.m_Speed = speed;
        description.m_Loop = true;
        m_States.push_back(CreateStateConstant(description, m_Allocator));
    }
    static uint32_t StateID(int state)                  { return 1000 + uint32_t(state); }
    // An entry (or exit) node: transitions (destination, conditions), the first that holds wins.
    void AddSelector(bool entry, const std::vector<std::pair<uint32_t, std::vector<kinetra::ConditionConstant*>>>& transitions)
    {
        m_Selectors.push_back(std::make_unique<kinetra::SelectorStateConstant>());
        kinetra::SelectorStateConstant& selector = *m_Selectors.back();
        // Collects the pointers first, since the selector's array is made in one go once all its
        // transitions exist.
        std::vector<kinetra::SelectorTransitionConstant*> made;
        for (const auto& t : transitions)
        {
            m_SelectorTransitions.push_back(std::make_unique<kinetra::SelectorTransitionConstant>());
            kinetra::SelectorTransitionConstant* transition = m_SelectorTransitions.back().get();
            transition->m_Destination = t.first;
            kinetra::PointAt(uint32_t(t.second.size()), t.second.data(), transition->m_ConditionConstantArray, m_Allocator);
            transition->m_ConditionConstantCount = uint32_t(t.second.size());
            made.push_back(transition);
        }
        kinetra::PointAt(uint32_t(made.size()), made.data(), selector.m_TransitionConstantArray, m_Allocator);
        selector.m_TransitionConstantCount = uint32_t(made.size());
        // The selector is already in the list, hence the minus one: the first has full path 7000.
        // Its place in the list is also the node number to add to kSelectorStateBase in a
        // destination.
        selector.m_FullPathID = 7000 + uint32_t(m_Selectors.size() - 1);
        selector.m_IsEntry = entry;
    }
    // Builds the machine, its memory, the controller's workspace and the layer mixer.
    void Build(const std::vector<kinetra::TransitionConstant*>& anyState = {})
    {
        using namespace kinetra;
        // The builder takes plain pointers, so they are gathered from the owning list. The counts
        // are fixed here: a state or selector added after Build is not part of the machine.
        std::vector<SelectorStateConstant*> selectors;
        for (auto& s : m_Selectors)
            selectors.push_back(s.get());
        m_Machine = CreateStateMachineConstant(m_States.data(), uint32_t(m_States.size()), anyState.data(), uint32_t(anyState.size()),
                                               selectors.data(), uint32_t(selectors.size()), 0, 1, m_Allocator);
        m_Memory = CreateStateMachineMemory(*m_Machine, m_Allocator);
        StateMachineConstant* machines[] = {m_Machine};
        m_Controller = CreateControllerConstant(0, nullptr, 1, machines, m_Values, nullptr, m_Allocator);
        m_Workspace = CreateControllerWorkspace(*m_Controller, m_Allocator);
        m_Layer = m_Playables.Make();
        // The output lives inside the workspace, so the layer can be attached only after the
        // workspace has been created.
        Output().m_MotionSetMixers[0] = m_Layer;
        // From here on m_Input holds addresses of members and of vector storage. The clip lists
        // must not grow after this, as a reallocation would leave the pointers dangling.
        m_Input.m_Clips = m_ClipPointers.data();
        m_Input.m_ClipInstanceIDs = m_ClipIDs.data();
        m_Input.m_ClipCount = uint32_t(m_ClipIDs.size());
        m_Input.m_Values = m_Current;
        m_Input.m_Jump = &m_Jump;
        m_Input.m_BehaviourPlayer = &m_Behaviours;
        m_Input.m_Playables = &m_Playables;
        // Marks the coming evaluation as the first one; Evaluate clears it after its first run.
        m_Input.m_FirstEval = 1;
        m_Input.m_MotionSetWeights = &m_MotionSetWeight;
        // Differs from the 0 of a single layer, so a layer number that was not passed on can be
        // told apart in the sent messages.
        m_Input.m_LayerIndex = 2;
    }
    // Needs Build first. Changes a test makes to parameters, the jump request or the motion set
    // weight between two calls are seen by the next one, as the input points at them.
    void Evaluate(float deltaTime)
    {
        m_Input.m_DeltaTime = deltaTime;
        kinetra::EvaluateStateMachine(*m_Machine, m_Input, Output(), *m_Memory, *m_Workspace->m_StateMachineWorkspace[0]);
        m_Input.m_FirstEval = 0;
    }

    kinetra::StateMachineOutput&    Output()            { return *m_Workspace->m_StateMachineOutput[0]; }
    kinetra::StateMachineMemory&    Memory()            { return *m_Memory; }
    // The state mixer at the layer's input slot, null for none.
    FakePlayable*   StateMixer(int slot) const          { return slot < m_Layer->GetInputCount() ? static_cast<FakePlayable*>(m_Layer->GetInput(slot)) : nullptr; }
    // Gives the first input of the slot's mixer. Null means that the slot is missing or
    // disconnected, or that the mixer has no input or an emptied one.
    FakePlayable*   StateClip(int slot) const           { FakePlayable* m = StateMixer(slot); return m != nullptr && m->GetInputCount() != 0 ? static_cast<FakePlayable*>(m->GetInput(0)) : nullptr; }
    // Gives -1 for a slot that was never made, which sets it apart from a slot at weight 0. A
    // disconnected slot still reports its last weight.
    float           LayerWeight(int slot) const         { return slot < m_Layer->GetInputCount() ? m_Layer->GetInputWeight(slot) : -1.0f; }
    float           AutoWeight()                        { return m_Memory->m_MotionSetAutoWeightArray[0]; }
    // The index counts within the bools and triggers together, in declaration order. After a bool,
    // a float and a trigger, the trigger is Bool(1) and the float is Float(0).
    bool&           Bool(uint32_t index)                { return m_Current->m_BoolValues[index]; }
    float&          Float(uint32_t index)               { return m_Current->m_FloatValues[index]; }
    int32_t&        Int(uint32_t index)                 { return m_Current->m_IntValues[index]; }
    uint8_t         TriggerReset(uint32_t index) const  { return m_Workspace->m_TriggerReset[index]; }

    // Declared first so that it is destroyed last, after the other members.
    CountingAllocator                   m_Allocator;
    FakePlayables                       m_Playables;
    FakeBehaviours                      m_Behaviours;
    kinetra::StateJumpRequest           m_Jump;
    kinetra::StateMachineInput          m_Input;
    kinetra::ValueArrayConstant*        m_Values = nullptr;
    kinetra::ValueArray*                m_Current = nullptr;
    std::vector<kinetra::StateConstant*> m_States;
    kinetra::StateMachineConstant*      m_Machine = nullptr;
    kinetra::StateMachineMemory*        m_Memory = nullptr;
    kinetra::ControllerConstant*        m_Controller = nullptr;
    kinetra::ControllerWorkspace*       m_Workspace = nullptr;
    // The layer comes from m_Playables, which owns it, so it is not freed separately. It is null
    // until Build.
    FakePlayable*                       m_Layer = nullptr;
    float                               m_MotionSetWeight = 1.0f;

private:
    // Owns the clip constants, while m_ClipPointers holds the same objects as the plain array that
    // the input expects.
    std::vector<std::unique_ptr<kinetra::ClipMuscleConstant>>   m_ClipConstants;
    std::vector<const kinetra::ClipMuscleConstant*>              m_ClipPointers;
    std::vector<int32_t>                                         m_ClipIDs;
    std::vector<kinetra::BlendTreeConstant*>                     m_Trees;
    // These four lists hold their records through unique_ptr, so pointers handed to a test or
    // stored in the machine survive the growth of the lists.
    std::vector<std::unique_ptr<kinetra::ConditionConstant>>     m_Conditions;
    std::vector<std::unique_ptr<kinetra::TransitionConstant>>    m_Transitions;
    std::vector<std::unique_ptr<kinetra::SelectorTransitionConstant>> m_SelectorTransitions;
    std::vector<std::unique_ptr<kinetra::SelectorStateConstant>> m_Selectors;
};
}
