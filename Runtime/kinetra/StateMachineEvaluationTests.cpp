#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/kinetra/StateMachineEvaluation.h"
#include "Runtime/kinetra/TestFixtures/StateMachineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
const float kTimeTolerance = 1e-6f;

// Parameters of the condition tables: float 0.5, int 3, bool true, trigger set.
struct ConditionParameters : StateMachineFixture
{
    ConditionParameters() : StateMachineFixture({{1, kFloatType}, {2, kIntType}, {3, kBoolType}, {4, kTriggerType}}, {})
    {
        Float(0) = 0.5f;
        Int(0) = 3;
        Bool(0) = true;
        Bool(1) = true;
    }
};

TEST(StateMachineConditionTests, EveryComparisonOnEveryParameterKind)
{
    struct Case
    {
        uint32_t    mode, id;
        float       threshold;
        bool        expected;
    };
    const Case cases[] = {
        {kConditionGreater, 1, 0.4f, true}, {kConditionGreater, 1, 0.5f, false}, {kConditionLess, 1, 0.6f, true},
        {kConditionLess, 1, 0.5f, false}, {kConditionIf, 1, 0, false}, {kConditionEquals, 1, 0.5f, false},     // floats: greater and less only
        {kConditionEquals, 2, 3, true}, {kConditionEquals, 2, 2, false}, {kConditionNotEqual, 2, 2, true},
        {kConditionNotEqual, 2, 3, false}, {kConditionGreater, 2, 2.5f, true}, {kConditionLess, 2, 3, false},
        {kConditionIf, 2, 0, false},
        {kConditionIf, 3, 0, true}, {kConditionIfNot, 3, 0, false}, {kConditionGreater, 3, -1, false},
        {kConditionIf, 4, 0, true}, {kConditionIfNot, 4, 0, false}, {kConditionEquals, 4, 1, false},
        {kConditionIf, 99, 0, false},                                                                         // no such parameter
        {5, 2, 3, false}, {0, 3, 0, false}, {8, 1, 0, false},                                                  // no such mode
    };
    ConditionParameters p;
    for (const Case& c : cases)
    {
        ConditionConstant condition;
        condition.m_ConditionMode = c.mode;
        condition.m_EventID = c.id;
        condition.m_EventThreshold = c.threshold;
        EXPECT_EQ(c.expected, ConditionTest(condition, p.m_Values, *p.m_Current)) << "mode " << c.mode << " parameter " << c.id << " threshold " << c.threshold;
    }
    p.Bool(0) = false;
    ConditionConstant ifNot;
    ifNot.m_ConditionMode = kConditionIfNot;
    ifNot.m_EventID = 3;
    EXPECT_TRUE(ConditionTest(ifNot, p.m_Values, *p.m_Current));
}

TEST(StateMachineConditionTests, ExitTimesFireOnceAPassAndConditionsMustAllHold)
{
    struct Case
    {
        bool    hasExitTime;
        float   exitTime, previous, now;
        bool    condition;          // one condition, true or false; no condition when hasCondition is false
        bool    hasCondition;
        bool    taken;
        float   overshoot;
    };
    const Case cases[] = {
        {true, 0.75f, 0.7f, 1.1f, false, false, true, 0.35f},     // across the loop: 1.1 - 0.75
        {true, 0.75f, 0.7f, 0.8f, false, false, true, 0.05f},
        {true, 0.75f, 1.7f, 1.8f, false, false, true, 0.05f},     // again in the next loop
        {true, 0.75f, 0.5f, 0.7f, false, false, false, 0.0f},
        {true, 0.75f, 0.8f, 1.7f, false, false, false, 0.0f},     // past it, then short of it again
        {true, 0.75f, 0.9f, 1.8f, false, false, true, 0.05f},     // looped: 0.8 seen as 1.8, 0.9 as -0.1
        {true, 2.5f, 2.4f, 2.6f, false, false, true, 0.1f},
        {true, 2.5f, 1.0f, 2.5f, false, false, true, 0.0f},       // reaching it counts
        {true, 2.5f, 3.4f, 3.6f, false, false, false, 0.0f},      // above 1: once only
        {false, 0.0f, 0.0f, 0.5f, false, false, false, 0.0f},     // neither exit time nor conditions: never
        {false, 0.0f, 0.0f, 0.5f, true, true, true, 0.0f},
        {true, 0.75f, 0.7f, 0.8f, false, true, false, 0.0f},      // the exit time met, the condition not
        {true, 0.75f, 0.7f, 0.8f, true, true, true, 0.05f},
    };
    ConditionParameters p;
    ConditionConstant* yes = p.Condition(kConditionIf, 3);
    ConditionConstant* no = p.Condition(kConditionIfNot, 3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.exitTime << " " << c.previous << " -> " << c.now);
        TransitionConstant* transition = c.hasCondition ? p.Transition(0, {c.condition ? yes : no}) : p.Transition(0);
        transition->m_HasExitTime = c.hasExitTime;
        transition->m_ExitTime = c.exitTime;
        float overshoot = -1.0f;
        EXPECT_EQ(c.taken, TransitionTest(*transition, c.previous, c.now, p.m_Values, *p.m_Current, overshoot));
        EXPECT_NEAR(c.overshoot, overshoot, 1e-6f);
    }
}

TEST(StateMachineRecordTests, BuildersAndRecordsHaveTheirShapes)
{
    StateMachineFixture f({{5, kBoolType}, {6, kFloatType}, {7, kTriggerType}}, {1.0f});
    TransitionConstant* t = f.Transition(1);
    f.AddState(0, {t, t});
    f.AddState(-1, {});
    f.Build({t});
    const StateConstant& first = *f.m_States[0];
    EXPECT_EQ(2u, first.m_TransitionConstantCount);
    EXPECT_EQ(t, first.m_TransitionConstantArray[1].Get());
    ASSERT_EQ(1u, first.m_BlendTreeConstantIndexCount);
    EXPECT_EQ(0, first.m_BlendTreeConstantIndexArray[0]);
    EXPECT_NE(nullptr, GetStateBlendTree(first, 0));
    EXPECT_EQ(nullptr, GetStateBlendTree(first, 1));
    const StateConstant& second = *f.m_States[1];
    EXPECT_TRUE(second.m_TransitionConstantArray.IsNull());
    EXPECT_EQ(-1, second.m_BlendTreeConstantIndexArray[0]);
    EXPECT_EQ(0u, second.m_BlendTreeConstantCount);
    EXPECT_EQ(nullptr, GetStateBlendTree(second, 0));
    EXPECT_EQ(1, FindState(*f.m_Machine, StateMachineFixture::StateID(1)));
    EXPECT_EQ(0, FindState(*f.m_Machine, 5000));                   // the full path counts too
    EXPECT_EQ(-1, FindState(*f.m_Machine, 4242));

    const StateMachineMemory& memory = f.Memory();
    EXPECT_EQ(0, memory.m_CurrentStateIndex);
    EXPECT_EQ(-1, memory.m_TransitionIndex);
    EXPECT_EQ(-1, memory.m_TransitionSourceStateIndex);
    EXPECT_EQ(1, memory.m_TransitionType);
    EXPECT_EQ(1u, memory.m_MotionSetCount);

    const ControllerWorkspace& workspace = *f.m_Workspace;
    EXPECT_EQ(1u, workspace.m_StateMachineCount);
    EXPECT_NE(nullptr, workspace.m_TriggerReset);                   // two bool-typed values
    EXPECT_EQ(0.0f, workspace.m_MotionSetTimingWeightArray[0]);
    const StateMachineWorkspace& machine = *workspace.m_StateMachineWorkspace[0];
    EXPECT_EQ(1u, machine.m_MotionSetCount);
    EXPECT_EQ(1u, machine.m_BlendTreeOutput[0]->m_LeafCapacity);
    EXPECT_EQ(f.m_Values, machine.m_ValueConstant);
    EXPECT_EQ(workspace.m_TriggerReset, machine.m_TriggerReset);
    const StateMachineOutput& output = *workspace.m_StateMachineOutput[0];
    EXPECT_EQ(kStateMessageNone, output.m_CurrentStateCode);
    EXPECT_EQ(kStateMessageNone, output.m_NextStateCode);
    EXPECT_EQ(0, output.m_IKOnFeet);
}

TEST(StateMachineRecordTests, AnUnsetDescriptionBuildsADefaultState)
{
    // A state's defaults: speed 1, cycle offset 0, IK on feet, writes default values, neither
    // loops nor mirrors, every identifier 0, no transitions and no motions.
    CountingAllocator allocator;
    StateConstant* state = CreateStateConstant(StateDescription(), allocator);
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(1.0f, state->m_Speed);
    EXPECT_EQ(0.0f, state->m_CycleOffset);
    EXPECT_TRUE(state->m_IKOnFeet);
    EXPECT_TRUE(state->m_WriteDefaultValues);
    EXPECT_FALSE(state->m_Loop);
    EXPECT_FALSE(state->m_Mirror);
    EXPECT_EQ(0u, state->m_NameID | state->m_PathID | state->m_FullPathID | state->m_TagID);
    EXPECT_EQ(0u, state->m_SpeedParamID | state->m_MirrorParamID | state->m_CycleOffsetParamID);
    EXPECT_EQ(0u, state->m_TransitionConstantCount);
    EXPECT_TRUE(state->m_TransitionConstantArray.IsNull());
    EXPECT_EQ(0u, state->m_BlendTreeConstantIndexCount);
    EXPECT_TRUE(state->m_BlendTreeConstantIndexArray.IsNull());
    DestroyStateConstant(state, allocator);
    EXPECT_EQ(0u, allocator.GetOutstanding());
}

TEST(StateMachineRecordTests, OldStatesNameTheirPathIdentifierID)
{
    ControllerConstant::RegisterControllerNameConversions();
    EXPECT_TRUE(GetAllowNameConversions().IsAllowed("StateConstant", "m_PathID", "m_ID"));
}

TEST(StateMachineRecordTests, AFailedAllocationLeavesNothingBehind)
{
    StateMachineFixture f({{5, kBoolType}}, {1.0f});
    f.AddState(0, {});
    f.Build();
    for (size_t failAfter = 0; failAfter < 20; ++failAfter)
    {
        CountingAllocator allocator(failAfter);
        DestroyControllerWorkspace(CreateControllerWorkspace(*f.m_Controller, allocator), allocator);
        EXPECT_EQ(0u, allocator.GetOutstanding()) << failAfter;
    }
}

// Two states: A plays clip 0 (1 s) and goes to B (clip 1, 2 s) at exit time 0.5 over 0.25 of A.
struct ExitTimeMachine : StateMachineFixture
{
    TransitionConstant* toB;

    explicit ExitTimeMachine(float duration = 0.25f) : StateMachineFixture({}, {1.0f, 2.0f})
    {
        toB = Transition(1);
        toB->m_HasExitTime = true;
        toB->m_ExitTime = 0.5f;
        toB->m_TransitionDuration = duration;
        AddState(0, {toB});
        AddState(1, {});
        Build();
    }
};

TEST(StateMachineEvaluationTests, IKOnFeetFollowsTheCurrentStateAndTheNextOneInATransition)
{
    // Frame 1 plays A alone: the flag is A's. Frame 2 starts the transition to B: the flag is
    // A's or B's. States keep the default (IK on feet) unless a case turns it off.
    struct Case
    {
        bool a, b;
        uint8_t alone, inTransition;
    };
    const Case cases[] = {{true, true, 1, 1}, {false, true, 0, 1}, {true, false, 1, 1}, {false, false, 0, 0}};
    for (const Case& c : cases)
    {
        ExitTimeMachine m;
        if (!c.a)
            m.m_States[0]->m_IKOnFeet = false;
        if (!c.b)
            m.m_States[1]->m_IKOnFeet = false;
        m.Evaluate(0.25f);
        EXPECT_EQ(c.alone, m.Output().m_IKOnFeet) << c.a << c.b;
        m.Evaluate(0.25f);
        ASSERT_TRUE(m.Memory().m_InTransition);
        EXPECT_EQ(c.inTransition, m.Output().m_IKOnFeet) << c.a << c.b;
    }
}

TEST(StateMachineEvaluationTests, AnExitTimeTransitionStartsRunsAndCompletes)
{
    // dt 0.25. Frame 1: A 0 -> 0.25 (1 s). Frame 2: A reaches 0.5, the transition starts (no
    // overshoot, no progress); B enters at its offset 0. Frame 3: A 0.75; progress 0.25 / 1 s /
    // 0.25 = 1: B at 0.125 (2 s long) becomes current. Frame 4: B's playables move to input 0.
    ExitTimeMachine m;
    m.Evaluate(0.25f);
    StateMachineMemory& memory = m.Memory();
    EXPECT_NEAR(0.25f, memory.m_CurrentStatePreviousTime, kTimeTolerance);
    EXPECT_FLOAT_EQ(1.0f, memory.m_CurrentStateDuration);
    EXPECT_EQ(kStateMessageEntered, m.Output().m_CurrentStateCode);
    EXPECT_EQ(kStateMessageNone, m.Output().m_NextStateCode);
    FakePlayable* clipA = m.StateClip(0);
    ASSERT_NE(nullptr, clipA);
    EXPECT_EQ(100, clipA->m_ClipID);
    EXPECT_EQ(kStateMessageEntered, clipA->m_Code);
    EXPECT_NEAR(0.25f, clipA->m_Frame.m_Time, kTimeTolerance);
    EXPECT_EQ(1.0f, m.LayerWeight(0));
    EXPECT_EQ(1.0f, m.AutoWeight());
    EXPECT_FALSE(memory.m_InTransition);

    m.Evaluate(0.25f);
    EXPECT_TRUE(memory.m_InTransition);
    EXPECT_EQ(1, memory.m_NextStateIndex);
    EXPECT_EQ(0, memory.m_TransitionIndex);
    EXPECT_EQ(0, memory.m_TransitionSourceStateIndex);
    EXPECT_FLOAT_EQ(0.5f, memory.m_TransitionStartTime);
    EXPECT_EQ(0.0f, memory.m_TransitionTime);
    EXPECT_FALSE(memory.m_ActiveGotoState);                         // taken by B's start
    EXPECT_NEAR(0.0f, memory.m_NextStatePreviousTime, kTimeTolerance);
    EXPECT_FLOAT_EQ(2.0f, memory.m_NextStateDuration);
    FakePlayable* clipB = m.StateClip(1);
    ASSERT_NE(nullptr, clipB);
    EXPECT_EQ(101, clipB->m_ClipID);
    EXPECT_EQ(kStateMessageEntered, clipB->m_Code);
    EXPECT_EQ(kStateMessageUpdated, clipA->m_Code);
    EXPECT_EQ(kStateMessageEntered, m.Output().m_NextStateCode);
    EXPECT_EQ(1.0f, m.LayerWeight(0));
    EXPECT_EQ(0.0f, m.LayerWeight(1));

    m.Evaluate(0.25f);
    EXPECT_FALSE(memory.m_InTransition);
    EXPECT_EQ(1, memory.m_CurrentStateIndex);
    EXPECT_EQ(0, memory.m_ExitStateIndex);
    EXPECT_FLOAT_EQ(1.0f, memory.m_ExitStateDuration);
    EXPECT_NEAR(0.125f, memory.m_CurrentStatePreviousTime, kTimeTolerance);
    EXPECT_FLOAT_EQ(2.0f, memory.m_CurrentStateDuration);
    EXPECT_EQ(-1, memory.m_TransitionIndex);
    EXPECT_EQ(0.0f, memory.m_TransitionTime);
    EXPECT_TRUE(memory.m_RewirePlayables);
    EXPECT_EQ(kStateMessageExited, m.Output().m_CurrentStateCode);
    EXPECT_EQ(kStateMessageExited, clipA->m_Code);
    EXPECT_EQ(0.0f, m.LayerWeight(0));
    EXPECT_EQ(1.0f, m.LayerWeight(1));

    FakePlayable* mixerA = m.StateMixer(0);
    FakePlayable* mixerB = m.StateMixer(1);
    m.Evaluate(0.25f);
    EXPECT_TRUE(mixerA->m_Destroyed && clipA->m_Destroyed);
    EXPECT_FALSE(mixerB->m_Destroyed);
    EXPECT_EQ(mixerB, m.StateMixer(0));
    EXPECT_FALSE(memory.m_RewirePlayables);
    EXPECT_NEAR(0.25f, memory.m_CurrentStatePreviousTime, kTimeTolerance);
    EXPECT_NEAR(0.5f, clipB->m_Frame.m_Time, kTimeTolerance);      // 2 s x 0.25
    EXPECT_EQ(kStateMessageUpdated, clipB->m_Code);
}

TEST(StateMachineEvaluationTests, TransitionPassesRunWhenEitherListHasATransitionAndStopForAnInvalidPlayer)
{
    // A (1 s) and B (2 s); a transition to B under bool 31, over 0.5, in A's list, the any-state
    // list, both or neither. dt 0.25, one frame. A taken transition starts with no progress (its
    // test was taken): time 0, source -1 from the any-state list (tested first), 0 from A's.
    // "Halfway": a transition to B stopped before it knew its index (in transition, index -1, not
    // a jump) and A's lists empty: the frame advances it by 0.25 / 1 s of A / 0.5 = 0.5 and B by
    // 0.25 / 2 s = 0.125 from 0, unless the behaviour player is invalid, which ends the evaluation
    // after A's time (0.25 -> 0.5) with no progress and no playables for B.
    struct Case
    {
        const char* name;
        bool inA, inAny, go, halfway, valid;
        bool inTransition;
        int32_t source;
        float transitionTime, currentTime;
        bool nextPlayables;
    };
    const Case cases[] = {
        {"a state that only loops", false, false, true, false, true, false, -1, 0.0f, 0.5f, false},
        {"from A", true, false, true, false, true, true, 0, 0.0f, 0.5f, true},
        {"from any state", false, true, true, false, true, true, -1, 0.0f, 0.5f, true},
        {"any state first", true, true, true, false, true, true, -1, 0.0f, 0.5f, true},
        {"conditions not met", true, true, false, false, true, false, -1, 0.0f, 0.5f, false},
        {"halfway", false, false, false, true, true, true, -1, 0.5f, 0.5f, true},
        {"halfway, player invalid", false, false, false, true, false, true, -1, 0.0f, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StateMachineFixture m({{31, kBoolType}}, {1.0f, 2.0f});
        const auto toB = [&]() {
            TransitionConstant* t = m.Transition(1, {m.Condition(kConditionIf, 31)});
            t->m_TransitionDuration = 0.5f;
            return t;
        };
        std::vector<TransitionConstant*> fromA, fromAny;
        if (c.inA)
            fromA.push_back(toB());
        if (c.inAny)
            fromAny.push_back(toB());
        m.AddState(0, fromA);
        m.AddState(1, {});
        m.Build(fromAny);
        m.Evaluate(0.25f);                                          // A at 0.25, nothing to take yet
        StateMachineMemory& memory = m.Memory();
        ASSERT_FALSE(memory.m_InTransition);
        m.Bool(0) = c.go;
        if (c.halfway)
        {
            memory.m_InTransition = true;
            memory.m_NextStateIndex = 1;
            memory.m_TransitionDuration = 0.5f;
            memory.m_NextStatePreviousTime = 0.0f;
        }
        m.m_Behaviours.m_Valid = c.valid;
        m.Evaluate(0.25f);
        EXPECT_EQ(c.inTransition, memory.m_InTransition);
        EXPECT_FALSE(memory.m_InDynamicTransition);
        EXPECT_EQ(0, memory.m_CurrentStateIndex);
        EXPECT_NEAR(c.currentTime, memory.m_CurrentStatePreviousTime, kTimeTolerance);
        EXPECT_EQ(c.inTransition && !c.halfway ? 0 : -1, memory.m_TransitionIndex);
        EXPECT_EQ(c.source, memory.m_TransitionSourceStateIndex);
        EXPECT_NEAR(c.transitionTime, memory.m_TransitionTime, kTimeTolerance);
        EXPECT_EQ(c.nextPlayables, m.StateMixer(1) != nullptr);
        if (c.halfway && c.valid)
        {
            EXPECT_NEAR(0.125f, memory.m_NextStatePreviousTime, kTimeTolerance);
            EXPECT_FLOAT_EQ(0.5f, m.LayerWeight(0));
            EXPECT_FLOAT_EQ(0.5f, m.LayerWeight(1));
        }
    }
}

TEST(StateMachineEvaluationTests, ATransitionWithoutDurationCompletesWhereItStarts)
{
    ExitTimeMachine m(0.0f);
    m.Evaluate(0.25f);
    m.Evaluate(0.25f);
    EXPECT_FALSE(m.Memory().m_InTransition);
    EXPECT_EQ(1, m.Memory().m_CurrentStateIndex);
    EXPECT_NEAR(0.0f, m.Memory().m_CurrentStatePreviousTime, kTimeTolerance);
}

TEST(StateMachineEvaluationTests, WithoutABehaviourPlayerNoTransitionIsTested)
{
    ExitTimeMachine m;
    m.m_Input.m_BehaviourPlayer = nullptr;
    for (int i = 0; i < 4; ++i)
        m.Evaluate(0.25f);
    EXPECT_FALSE(m.Memory().m_InTransition);
    EXPECT_NEAR(1.0f, m.Memory().m_CurrentStatePreviousTime, kTimeTolerance);
}

TEST(StateMachineEvaluationTests, StateSpeedParametersAndLeafSettings)
{
    // Speed 2 times the parameter 0.5 times the animator's speed: the state runs at 1 (2 with an
    // animator speed of 2) over its 1 s clip. The mirror parameter mirrors the leaf and adds 0.5
    // to the cycle offset, which clamps to 1. A speed of 0 lasts forever and stays put.
    struct Case
    {
        float   stateSpeed, animatorSpeed;
        float   time, duration;
    };
    const float inf = INFINITY;
    for (const Case& c : {Case{2.0f, 1.0f, 0.25f, 1.0f}, Case{2.0f, 2.0f, 0.5f, 0.5f}, Case{0.0f, 1.0f, 0.0f, inf}})
    {
        SCOPED_TRACE(c.stateSpeed * 10 + c.animatorSpeed);
        StateMachineFixture m({{41, kFloatType}, {42, kBoolType}, {43, kFloatType}}, {1.0f});
        m.Float(0) = 0.5f;
        m.Bool(0) = true;
        m.Float(1) = 1.7f;
        m.AddState(0, {}, c.stateSpeed);
        m.m_States[0]->m_SpeedParamID = 41;
        m.m_States[0]->m_MirrorParamID = 42;
        m.m_States[0]->m_CycleOffsetParamID = 43;
        m.Build();
        m.m_Input.m_AnimatorSpeed = c.animatorSpeed;
        m.Evaluate(0.25f);
        EXPECT_NEAR(c.time, m.Memory().m_CurrentStatePreviousTime, kTimeTolerance);
        EXPECT_EQ(c.duration, m.Memory().m_CurrentStateDuration);
        EXPECT_EQ(0.5f, m.Memory().m_CurrentStateSpeedModifier);
        const FakePlayable& clip = *m.StateClip(0);
        EXPECT_EQ(c.stateSpeed, clip.m_Leaf.m_LeafSpeed);
        EXPECT_TRUE(clip.m_Leaf.m_Mirror);
        EXPECT_FLOAT_EQ(1.5f, clip.m_Leaf.m_CycleOffset);
        EXPECT_EQ(StateMachineFixture::StateID(0), clip.m_Leaf.m_NameID);
        EXPECT_TRUE(clip.m_Leaf.m_Loop);
        EXPECT_EQ(c.stateSpeed, clip.m_Frame.m_StateSpeed);
        EXPECT_EQ(0.5f, clip.m_Frame.m_SpeedMultiplier);
        EXPECT_EQ(c.duration, clip.m_Frame.m_Duration);
        EXPECT_EQ(&m.Memory(), clip.m_Frame.m_Memory);
    }
}

TEST(StateMachineEvaluationTests, OverriddenClipsPlayWhenTheyResolve)
{
    for (int32_t replacement : {101, 555})
    {
        StateMachineFixture m({}, {1.0f, 3.0f});
        m.AddState(0, {});
        m.Build();
        const ClipOverride overrides[] = {{100, replacement}};
        m.m_Input.m_Overrides = overrides;
        m.m_Input.m_OverrideCount = 1;
        m.Evaluate(0.25f);
        EXPECT_EQ(replacement == 101 ? 101 : 100, m.StateClip(0)->m_ClipID);
    }
}

TEST(StateMachineEvaluationTests, TakenTransitionsConsumeTheirTriggersOnly)
{
    // A goes to B on trigger 11 and to C on trigger 12; with both set the first is taken.
    StateMachineFixture m({{11, kTriggerType}, {12, kTriggerType}}, {1.0f});
    m.AddState(0, {m.Transition(1, {m.Condition(kConditionIf, 11)}), m.Transition(2, {m.Condition(kConditionIf, 12)})});
    m.AddState(0, {});
    m.AddState(0, {});
    m.Build();
    m.Bool(0) = m.Bool(1) = true;
    m.Evaluate(0.25f);
    EXPECT_EQ(1, m.Memory().m_NextStateIndex);
    EXPECT_EQ(1, m.TriggerReset(0));
    EXPECT_EQ(0, m.TriggerReset(1));
}

TEST(StateMachineEvaluationTests, ATransitionToItselfNeedsLeave)
{
    for (bool canToSelf : {false, true})
    {
        StateMachineFixture m({{21, kBoolType}}, {1.0f});
        TransitionConstant* self = m.Transition(0, {m.Condition(kConditionIf, 21)});
        self->m_CanTransitionToSelf = canToSelf;
        self->m_TransitionDuration = 1.0f;
        m.AddState(0, {self});
        m.Build();
        m.Bool(0) = true;
        m.Evaluate(0.25f);
        EXPECT_EQ(canToSelf, m.Memory().m_InTransition);
    }
}

// A goes to C on bool 21, to B on bool 22 (the transition interrupted below, interruptible from
// its source) and to D on bool 23, each over 1 of A's duration.
struct InterruptionMachine : StateMachineFixture
{
    TransitionConstant* toB;

    InterruptionMachine(uint32_t source, bool ordered) : StateMachineFixture({{21, kBoolType}, {22, kBoolType}, {23, kBoolType}}, {1.0f})
    {
        toB = Transition(1, {Condition(kConditionIf, 22)});
        toB->m_TransitionDuration = 1.0f;
        toB->m_InterruptionSource = source;
        toB->m_OrderedInterruption = ordered;
        TransitionConstant* toC = Transition(2, {Condition(kConditionIf, 21)});
        TransitionConstant* toD = Transition(3, {Condition(kConditionIf, 23)});
        toC->m_TransitionDuration = toD->m_TransitionDuration = 1.0f;
        AddState(0, {toC, toB, toD});
        for (int s = 0; s < 3; ++s)
            AddState(0, {});
        Build();
        Bool(1) = true;
        Evaluate(0.25f);                                            // to B
        Bool(1) = false;
    }
};

TEST(StateMachineEvaluationTests, OrderedInterruptionTestsOnlyTheTransitionsBeforeTheRunningOne)
{
    // D is listed after the running transition and cannot interrupt it (progress 0.25 a frame);
    // C is listed before it and does.
    InterruptionMachine m(kInterruptionSource, true);
    m.Bool(2) = true;
    m.Evaluate(0.25f);
    EXPECT_EQ(1, m.Memory().m_NextStateIndex);
    EXPECT_FALSE(m.Output().m_Interrupted);
    EXPECT_FLOAT_EQ(0.25f, m.Memory().m_TransitionTime);

    FakePlayable* mixerA = m.StateMixer(0);
    FakePlayable* mixerB = m.StateMixer(1);
    m.Bool(0) = true;
    m.Evaluate(0.25f);
    EXPECT_TRUE(m.Output().m_Interrupted);
    EXPECT_TRUE(m.Memory().m_InInterruptedTransition);
    EXPECT_EQ(2, m.Memory().m_NextStateIndex);
    EXPECT_EQ(0, m.Memory().m_TransitionIndex);
    EXPECT_EQ(0.0f, m.Memory().m_TransitionTime);
    EXPECT_TRUE(mixerA->m_Destroyed);
    EXPECT_TRUE(mixerB->m_Destroyed);
    ASSERT_NE(nullptr, m.StateMixer(0));
    EXPECT_TRUE(m.StateMixer(0)->m_Pose && m.StateMixer(0)->m_Held);
    EXPECT_EQ(100, m.StateClip(1)->m_ClipID);                       // C plays clip 0 at input 1
    EXPECT_EQ(1.0f, m.LayerWeight(0));                              // the held pose, next at w = 0
    EXPECT_EQ(0.0f, m.LayerWeight(1));
}

TEST(StateMachineEvaluationTests, AnOrderedTransitionFromAnyStateYieldsOnlyToTheAnyStateOnesBeforeIt)
{
    // Any state goes to C on bool 71 and to B on bool 72 (the running transition); A goes to D on
    // bool 73. From any state the limit is the any-state pass: A's own list is not tested.
    StateMachineFixture m({{71, kBoolType}, {72, kBoolType}, {73, kBoolType}}, {1.0f});
    TransitionConstant* toC = m.Transition(2, {m.Condition(kConditionIf, 71)});
    TransitionConstant* toB = m.Transition(1, {m.Condition(kConditionIf, 72)});
    TransitionConstant* toD = m.Transition(3, {m.Condition(kConditionIf, 73)});
    toC->m_TransitionDuration = toB->m_TransitionDuration = toD->m_TransitionDuration = 1.0f;
    toB->m_InterruptionSource = kInterruptionSource;
    m.AddState(0, {toD});
    for (int s = 0; s < 3; ++s)
        m.AddState(0, {});
    m.Build({toC, toB});
    m.Bool(1) = true;
    m.Evaluate(0.25f);
    EXPECT_TRUE(IsTransitionFromAnyState(m.Memory()));
    EXPECT_EQ(1, m.Memory().m_TransitionIndex);
    m.Bool(1) = false;
    m.Bool(2) = true;
    m.Evaluate(0.25f);
    EXPECT_FALSE(m.Output().m_Interrupted);
    EXPECT_EQ(1, m.Memory().m_NextStateIndex);
    m.Bool(0) = true;
    m.Evaluate(0.25f);
    EXPECT_TRUE(m.Output().m_Interrupted);
    EXPECT_EQ(2, m.Memory().m_NextStateIndex);
    EXPECT_EQ(-1, m.Memory().m_TransitionSourceStateIndex);
}

TEST(StateMachineEvaluationTests, UnorderedInterruptionTakesAnyLaterTransition)
{
    InterruptionMachine m(kInterruptionSource, false);
    m.Bool(2) = true;
    m.Evaluate(0.25f);
    EXPECT_TRUE(m.Output().m_Interrupted);
    EXPECT_EQ(3, m.Memory().m_NextStateIndex);
}

TEST(StateMachineEvaluationTests, WithoutAnInterruptionSourceNothingInterrupts)
{
    InterruptionMachine m(kInterruptionNone, true);
    m.Bool(0) = m.Bool(2) = true;
    m.Evaluate(0.25f);
    EXPECT_FALSE(m.Output().m_Interrupted);
    EXPECT_EQ(1, m.Memory().m_NextStateIndex);
    m.Evaluate(0.25f);
    m.Evaluate(0.25f);
    m.Evaluate(0.25f);                                              // progress 1: B is current
    EXPECT_EQ(1, m.Memory().m_CurrentStateIndex);
    EXPECT_FALSE(m.Memory().m_InTransition);
}

TEST(StateMachineEvaluationTests, InterruptionSourcesChooseWhoseTransitionsInterrupt)
{
    // During A -> B, A's list goes to C and B's list to D on the same bool 62: the source's list
    // alone (1) gives C, the destination's (2) D, source then destination (3) C, the reverse (4) D.
    struct Case
    {
        uint32_t    source;
        int32_t     next;
        int32_t     transitionSource;
    };
    const Case cases[] = {{kInterruptionSource, 2, 0}, {kInterruptionDestination, 3, 1}, {kInterruptionSourceThenDestination, 2, 0},
                          {kInterruptionDestinationThenSource, 3, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        StateMachineFixture m({{61, kBoolType}, {62, kBoolType}}, {1.0f});
        TransitionConstant* toB = m.Transition(1, {m.Condition(kConditionIf, 61)});
        TransitionConstant* toC = m.Transition(2, {m.Condition(kConditionIf, 62)});
        TransitionConstant* toD = m.Transition(3, {m.Condition(kConditionIf, 62)});
        toB->m_TransitionDuration = toC->m_TransitionDuration = toD->m_TransitionDuration = 1.0f;
        toB->m_InterruptionSource = c.source;
        toB->m_OrderedInterruption = false;
        m.AddState(0, {toB, toC});
        m.AddState(0, {toD});
        m.AddState(0, {});
        m.AddState(0, {});
        m.Build();
        m.Bool(0) = true;
        m.Evaluate(0.25f);
        m.Bool(0) = false;
        m.Bool(1) = true;
        m.Evaluate(0.25f);
        EXPECT_TRUE(m.Output().m_Interrupted);
        EXPECT_EQ(c.next, m.Memory().m_NextStateIndex);
        EXPECT_EQ(c.transitionSource, m.Memory().m_TransitionSourceStateIndex);
        EXPECT_EQ(0, m.Memory().m_CurrentStateIndex);
    }
}

TEST(StateMachineEvaluationTests, EntryAndExitNodesResolveToStates)
{
    // A goes to entry node 0 (30000) on bool 33. The entry node goes to state 2 on bool 31, else to
    // exit node 1 (30001), which goes to state 1 on trigger 32; failing both resolves to state 0.
    struct Case
    {
        bool    x, t;
        int32_t next;
        int32_t type;
        size_t  messages;
    };
    for (const Case& c : {Case{true, false, 2, 3, 1}, Case{false, true, 1, 7, 2}, Case{false, false, 0, 7, 2}})
    {
        SCOPED_TRACE(c.next);
        StateMachineFixture m({{31, kBoolType}, {32, kTriggerType}, {33, kBoolType}}, {1.0f});
        m.AddState(0, {m.Transition(kSelectorStateBase, {m.Condition(kConditionIf, 33)})});
        m.AddState(0, {});
        m.AddState(0, {});
        m.AddSelector(true, {{2, {m.Condition(kConditionIf, 31)}}, {kSelectorStateBase + 1, {}}});
        m.AddSelector(false, {{1, {m.Condition(kConditionIf, 32)}}});
        m.Build();
        m.Bool(0) = c.x;
        m.Bool(1) = c.t;
        m.Bool(2) = true;
        m.Evaluate(0.25f);
        EXPECT_EQ(c.next, m.Memory().m_NextStateIndex);
        EXPECT_EQ(c.type, m.Memory().m_TransitionType);
        ASSERT_EQ(c.messages, m.m_Behaviours.m_Sent.size());
        EXPECT_EQ(uint32_t(kStateMachineMessageEnter), m.m_Behaviours.m_Sent[0].m_Message);
        EXPECT_EQ(7000u, m.m_Behaviours.m_Sent[0].m_FullPathID);
        EXPECT_EQ(2, m.m_Behaviours.m_Sent[0].m_Layer);
        if (c.messages == 2)
        {
            EXPECT_EQ(uint32_t(kStateMachineMessageExit), m.m_Behaviours.m_Sent[1].m_Message);
            EXPECT_EQ(7001u, m.m_Behaviours.m_Sent[1].m_FullPathID);
        }
        EXPECT_EQ(c.t ? 1 : 0, m.TriggerReset(1));
        EXPECT_NE(nullptr, m.StateMixer(1));
    }
}

TEST(StateMachineEvaluationTests, ABehaviourThatInvalidatesTheControllerStopsTheEvaluation)
{
    StateMachineFixture m({{31, kBoolType}, {33, kBoolType}}, {1.0f});
    m.AddState(0, {m.Transition(kSelectorStateBase, {m.Condition(kConditionIf, 33)})});
    m.AddState(0, {});
    m.AddSelector(true, {{1, {}}});
    m.Build();
    m.Bool(1) = true;
    m.m_Behaviours.m_InvalidAfterMessages = 1;
    m.Evaluate(0.25f);
    EXPECT_TRUE(m.Memory().m_InTransition);                         // as far as it got
    EXPECT_EQ(-1, m.Memory().m_TransitionIndex);
    EXPECT_EQ(nullptr, m.StateMixer(1));                            // no next state's playables
}

TEST(StateMachineEvaluationTests, AJumpRequestCrossFadesToTheNamedState)
{
    // A (1 s) at 0.25 jumps to B (2 s) at 0.2 over 0.5 of A: B starts at 0.2, progress 0.25 a
    // frame over 0.5 = 0.5, weights (0.5, 0.5); next frame B at 0.2 + 0.125 becomes current.
    ExitTimeMachine m;
    m.toB->m_ExitTime = 5.0f;                                       // out of the way
    m.Evaluate(0.25f);
    m.Memory().m_ActiveGotoState = true;
    m.m_Jump.m_StateID = StateMachineFixture::StateID(1);
    m.m_Jump.m_NormalizedTime = 0.2f;
    m.m_Jump.m_TransitionDuration = 0.5f;
    m.Evaluate(0.25f);
    StateMachineMemory& memory = m.Memory();
    EXPECT_TRUE(memory.m_InTransition && memory.m_InDynamicTransition);
    EXPECT_FALSE(memory.m_ActiveGotoState);
    EXPECT_EQ(1, memory.m_NextStateIndex);
    EXPECT_EQ(-1, memory.m_TransitionIndex);
    EXPECT_FLOAT_EQ(0.5f, memory.m_TransitionStartTime);
    EXPECT_NEAR(0.2f, memory.m_NextStatePreviousTime, kTimeTolerance);
    EXPECT_FLOAT_EQ(0.5f, memory.m_TransitionTime);
    EXPECT_FLOAT_EQ(0.5f, m.LayerWeight(0));
    EXPECT_FLOAT_EQ(0.5f, m.LayerWeight(1));
    EXPECT_EQ(kStateMessageEntered, m.Output().m_NextStateCode);
    m.Evaluate(0.25f);
    EXPECT_FALSE(memory.m_InTransition || memory.m_InDynamicTransition);
    EXPECT_EQ(1, memory.m_CurrentStateIndex);
    EXPECT_NEAR(0.325f, memory.m_CurrentStatePreviousTime, kTimeTolerance);
}

TEST(StateMachineEvaluationTests, AJumpInSecondsStartsThatFarIntoTheState)
{
    // A (1 s) at 0.25 jumps to B (2 s) 0.5 s in, over 0.5 s: B starts at 0.5 / 2 = 0.25 (not at
    // 0.5 as a normalised time would put it), progress 0.25 s of 0.5 s = 0.5; next frame the
    // transition ends and B, current, is at 0.25 + 0.25 / 2.
    ExitTimeMachine m;
    m.toB->m_ExitTime = 5.0f;
    m.Evaluate(0.25f);
    m.Memory().m_ActiveGotoState = true;
    m.m_Jump.m_StateID = StateMachineFixture::StateID(1);
    m.m_Jump.m_TransitionDuration = 0.5f;
    m.m_Jump.m_FixedDuration = true;
    m.m_Jump.m_FixedTime = 0.5f;
    m.m_Jump.m_FixedTimeSet = true;
    m.Evaluate(0.25f);
    StateMachineMemory& memory = m.Memory();
    EXPECT_TRUE(memory.m_InTransition && memory.m_FixedTransition);
    EXPECT_NEAR(0.25f, memory.m_NextStatePreviousTime, kTimeTolerance);
    EXPECT_FLOAT_EQ(0.5f, memory.m_TransitionTime);
    EXPECT_FALSE(m.m_Jump.m_FixedTimeSet);                          // taken
    m.Evaluate(0.25f);
    EXPECT_FALSE(memory.m_InTransition);
    EXPECT_EQ(1, memory.m_CurrentStateIndex);
    EXPECT_NEAR(0.375f, memory.m_CurrentStatePreviousTime, kTimeTolerance);
}

TEST(StateMachineEvaluationTests, AJumpToNoStateIsNotActedOn)
{
    ExitTimeMachine m;
    m.toB->m_ExitTime = 5.0f;
    m.Memory().m_ActiveGotoState = true;
    m.m_Jump.m_StateID = 4242;
    m.Evaluate(0.25f);
    EXPECT_FALSE(m.Memory().m_InTransition);
    EXPECT_TRUE(m.Memory().m_ActiveGotoState);
}

TEST(StateMachineEvaluationTests, MixerWeightsFollowWhichStatesHaveMotion)
{
    // A transition of 1 s (A's or E's duration, 0.25 a frame) between A (a clip) and E (no
    // motion). From A: auto weight 1 - w, weights (1, 0); towards A: auto weight w, weights (0, 1).
    struct Case
    {
        bool    fromMotion;
        float   autoWeight[2];
        float   weights[2];
    };
    for (const Case& c : {Case{true, {1.0f, 0.75f}, {1, 0}}, Case{false, {0.0f, 0.25f}, {0, 1}}})
    {
        SCOPED_TRACE(c.fromMotion);
        StateMachineFixture m({{51, kBoolType}}, {1.0f});
        TransitionConstant* go = m.Transition(1, {m.Condition(kConditionIf, 51)});
        go->m_TransitionDuration = 1.0f;
        m.AddState(c.fromMotion ? 0 : -1, {go});
        m.AddState(c.fromMotion ? -1 : 0, {});
        m.Build();
        m.Bool(0) = true;
        for (int frame = 0; frame < 2; ++frame)
        {
            m.Evaluate(0.25f);
            m.Bool(0) = false;
            EXPECT_FLOAT_EQ(c.autoWeight[frame], m.AutoWeight()) << frame;
            EXPECT_EQ(c.weights[0], m.LayerWeight(0)) << frame;
            EXPECT_EQ(c.weights[1], m.LayerWeight(1)) << frame;
        }
    }
}

TEST(StateMachineEvaluationTests, AStateWithoutMotionOrDefaultsHoldsItsPose)
{
    StateMachineFixture m({}, {});
    m.AddState(-1, {});
    m.m_States[0]->m_WriteDefaultValues = false;
    m.Build();
    m.Evaluate(0.25f);
    FakePlayable* mixer = m.StateMixer(0);
    ASSERT_EQ(1, mixer->GetInputCount());
    const FakePlayable* pose = static_cast<const FakePlayable*>(mixer->GetInput(0));
    EXPECT_TRUE(pose->m_Pose && pose->m_Held);
    EXPECT_EQ(0.0f, m.AutoWeight());
    EXPECT_NEAR(0.25f, m.Memory().m_CurrentStatePreviousTime, kTimeTolerance);   // a motionless state lasts 1 s
    m.Evaluate(0.25f);
    EXPECT_EQ(1, mixer->GetInputCount());
}
}

namespace
{
// What a current state of one clip shows its clip playable after an evaluation.
void ExpectPlaying(StateMachineFixture& m, float time, float length, const char* when)
{
    SCOPED_TRACE(when);
    FakePlayable* mixer = m.StateMixer(0);
    ASSERT_NE(nullptr, mixer);
    ASSERT_EQ(1, mixer->GetInputCount());
    EXPECT_EQ(1.0f, mixer->GetInputWeight(0));
    EXPECT_EQ(1.0f, m.AutoWeight());
    const FakePlayable* clip = m.StateClip(0);
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(kStateMessageUpdated, clip->m_Code);
    EXPECT_EQ(StateMachineFixture::StateID(m.Memory().m_CurrentStateIndex), clip->m_Leaf.m_NameID);
    EXPECT_NEAR(time, m.Memory().m_CurrentStatePreviousTime, kTimeTolerance);
    EXPECT_NEAR(time * length, clip->m_Frame.m_Time, kTimeTolerance);
}
} // namespace

// A state of one clip plays the same leaf frame after frame; new playables for it (a transition to
// itself, its trees dropped by their owner) are weighed and configured again.
TEST(StateMachineEvaluationTests, NewPlayablesOfAStateOfOneClipAreWeighedAgain)
{
    StateMachineFixture m({{21, kBoolType}}, {2.0f});
    TransitionConstant* self = m.Transition(0, {m.Condition(kConditionIf, 21)});
    self->m_CanTransitionToSelf = true;
    self->m_TransitionDuration = 0.0f;
    m.AddState(0, {self});
    m.Build();
    for (int frame = 1; frame <= 3; ++frame)
        m.Evaluate(0.5f);
    ExpectPlaying(m, 0.75f, 2.0f, "three frames of 0.25 of the state");

    // The transition completes where it starts; the next evaluation plays the state's new
    // playables from where the transition left it.
    m.Bool(0) = true;
    m.Evaluate(0.5f);
    m.Bool(0) = false;
    FakePlayable* old = m.StateMixer(0);
    m.Evaluate(0.5f);
    EXPECT_TRUE(old->m_Destroyed);
    ExpectPlaying(m, 0.25f, 2.0f, "after the transition to itself");

    // The owner drops the state's trees: the next evaluation makes and plays new ones.
    FakePlayable* dropped = m.StateMixer(0);
    m.m_Layer->DisconnectInput(0);
    m.m_Playables.DestroyTree(dropped);
    m.Evaluate(0.5f);
    EXPECT_NE(dropped, m.StateMixer(0));
    ExpectPlaying(m, 0.5f, 2.0f, "after its trees were dropped");
}

// A state whose leaf follows a parameter plays the parameter's value of each frame.
TEST(StateMachineEvaluationTests, ALeafFollowsItsParametersFrameAfterFrame)
{
    StateMachineFixture m({{42, kBoolType}, {43, kFloatType}}, {1.0f});
    m.AddState(0, {});
    m.m_States[0]->m_MirrorParamID = 42;
    m.m_States[0]->m_CycleOffsetParamID = 43;
    m.Build();
    struct Frame
    {
        bool    mirror;
        float   cycleOffset;
        float   played;                                     // the parameter, half a cycle more mirrored
    };
    for (const Frame& f : {Frame{false, 0.25f, 0.25f}, Frame{true, 0.25f, 0.75f}, Frame{true, 0.1f, 0.6f}, Frame{false, 0.1f, 0.1f}})
    {
        m.Bool(0) = f.mirror;
        m.Float(0) = f.cycleOffset;
        m.Evaluate(0.25f);
        const FakePlayable& clip = *m.StateClip(0);
        EXPECT_EQ(f.mirror, clip.m_Leaf.m_Mirror) << f.mirror << f.cycleOffset;
        EXPECT_FLOAT_EQ(f.played, clip.m_Leaf.m_CycleOffset) << f.mirror << f.cycleOffset;
    }
}
