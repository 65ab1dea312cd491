// State-machine behaviours reached through their controller's table: ranges looked up by (full
// path hash, layer), the behaviours of a range called in order with the state's info, a throwing
// one logged and passed over, an unknown message refused per behaviour; and the same table
// reached through an animator's first pass.

#include "Runtime/Animation/Controllers/StateMachineBehaviourPlayer.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/kinetra/TestFixtures/SmallController.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/TestFixtures/MonoBehaviourTestSupport.h"

#include <gmock/gmock.h>

namespace
{
// The controller playable's side, as a table and instances of the test's own.
class TableSource : public StateMachineBehaviourSource
{
public:
    bool IsInitialized() const override                                 { return true; }
    bool HasBehaviours() const override                                 { return !instances.empty(); }
    const std::vector<int32_t>& GetBehaviourInstances() const override  { return instances; }
    const StateMachineBehaviourVectorDescription* GetBehaviourMap() const override { return &table; }

    StateMachineBehaviourVectorDescription table;
    std::vector<int32_t> instances;
};

StateKey Key(uint32_t state, int32_t layer)
{
    StateKey key;
    key.m_StateID = state;
    key.m_LayerIndex = layer;
    return key;
}

StateRange Range(uint32_t start, uint32_t count)
{
    StateRange range;
    range.m_StartIndex = start;
    range.m_Count = count;
    return range;
}

const uint32_t kStateFullPath = 0x1000;

// One layer of one state (full path kStateFullPath, no motion, no transitions).
kinetra::ControllerConstant* MakeOneStateController(kinetra::BlobAllocator& allocator)
{
    using namespace kinetra;
    using kinetra_test::PointerArray;
    using kinetra_test::ValuesArray;
    StateConstant* state = allocator.Construct<StateConstant>();
    state->m_NameID = 0x100;
    state->m_FullPathID = kStateFullPath;
    state->m_Loop = true;
    state->m_BlendTreeConstantIndexCount = 1;
    state->m_BlendTreeConstantIndexArray.Set(ValuesArray<int32_t>(allocator, {-1}));
    StateMachineConstant* machine = allocator.Construct<StateMachineConstant>();
    machine->m_StateConstantCount = 1;
    machine->m_StateConstantArray.Set(PointerArray<StateConstant>(allocator, {state}));
    machine->m_MotionSetCount = 1;
    return kinetra_test::MakeOneLayerController(allocator, machine, allocator.Construct<ValueArrayConstant>(), allocator.Construct<ValueArray>());
}

class StateMachineBehaviourPlayerTest : public MonoBehaviourSuite
{
protected:
    static void SetUpTestSuite()
    {
        MonoBehaviourSuite::SetUpTestSuite();
        if (!BehaviourManagersExist())
            CreateBehaviourManagers();
        if (Object::ClassIDToRTTI(AnimatorController::GetClassIDStatic()) == nullptr || Object::ClassIDToRTTI(Animator::GetClassIDStatic()) == nullptr)
        {
            RuntimeAnimatorController::RegisterClassA();
            AnimatorController::RegisterClassA();
            Animator::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
    void TearDown() override
    {
        for (MonoBehaviour* behaviour : m_Behaviours)
            DestroySingleObject(behaviour);
        MonoBehaviourSuite::TearDown();
    }
    int32_t Behaviour(const char* className)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        behaviour->SetScript(PPtr<MonoScript>(&ScriptOf(className)));
        m_Behaviours.push_back(behaviour);
        return behaviour->GetInstanceID();
    }
    // The one-state controller, awake, with the behaviours, the state's range taking the first
    // count entries of the table's indices (no range for none).
    AnimatorController* OneStateController(const RuntimeAnimatorController::BehaviourVector& behaviours, std::vector<uint32_t> indices)
    {
        StateMachineBehaviourVectorDescription table;
        if (!indices.empty())
        {
            StateKey key;
            key.m_StateID = kStateFullPath;
            key.m_LayerIndex = 0;
            StateRange range;
            range.m_StartIndex = 0;
            range.m_Count = uint32_t(indices.size());
            table.m_StateMachineBehaviourRanges[key] = range;
        }
        table.m_StateMachineBehaviourIndices = std::move(indices);
        AnimatorController* controller = static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        controller->SetController(*MakeOneStateController(m_Blob), AnimatorController::NameTable(), AnimatorController::AnimationClipVector(),
                                  behaviours, table);
        controller->AwakeFromLoad(kDefaultAwakeFromLoad);
        return controller;
    }
    // An animator added to the character, playing the controller, the log taken so far dropped.
    Animator& AnimatorPlaying(Tolva::GameObject& character, AnimatorController* controller)
    {
        Animator* animator = static_cast<Animator*>(AddComponent(character, Animator::GetClassIDStatic(), nullptr, nullptr));
        animator->SetRuntimeAnimatorController(controller);
        EXPECT_TRUE(animator->IsInitialized());
        TakeLog();
        return *animator;
    }
    // State 100 of layer 0 has the first, the throwing and the second logger, in that order;
    // the same state of layer 1 only the second.
    void FillTable()
    {
        source.instances = {Behaviour("SecondStateLogger"), Behaviour("ThrowingStateLogger"), Behaviour("FirstStateLogger")};
        source.table.m_StateMachineBehaviourIndices = {2, 1, 0, 0};
        source.table.m_StateMachineBehaviourRanges[Key(100, 0)] = Range(0, 3);
        source.table.m_StateMachineBehaviourRanges[Key(100, 1)] = Range(3, 1);
    }

    TableSource source;
    std::vector<MonoBehaviour*> m_Behaviours;
    kinetra::BlobAllocator m_Blob;
};
} // namespace

TEST(StateMachineBehaviourTable, RangesAreKeyedByStateAndLayerAndANegativeLayerSortsFirst)
{
    StateMachineBehaviourVectorDescription table;
    table.m_StateMachineBehaviourIndices = {0, 1, 2, 3};
    table.m_StateMachineBehaviourRanges[Key(7, 1)] = Range(2, 2);
    table.m_StateMachineBehaviourRanges[Key(7, 0)] = Range(0, 2);
    table.m_StateMachineBehaviourRanges[Key(7, -1)] = Range(1, 1);
    table.m_StateMachineBehaviourRanges[Key(0x80000000u, 0)] = Range(3, 1);
    struct Case { uint32_t state; int32_t layer; uint32_t start, count; };
    const Case cases[] = {{7, 0, 0, 2}, {7, 1, 2, 2}, {7, -1, 1, 1}, {7, 2, 0, 0}, {8, 0, 0, 0}, {0x80000000u, 0, 3, 1}};
    for (const Case& c : cases)
    {
        const StateRange range = table.FindRange(Key(c.state, c.layer));
        EXPECT_EQ(c.start, range.m_StartIndex) << c.state << " " << c.layer;
        EXPECT_EQ(c.count, range.m_Count) << c.state << " " << c.layer;
    }
    EXPECT_EQ(-1, table.m_StateMachineBehaviourRanges.begin()->first.m_LayerIndex);
    // Hashes compare unsigned: 0x80000000 after 7.
    EXPECT_EQ(0x80000000u, table.m_StateMachineBehaviourRanges.rbegin()->first.m_StateID);
    EXPECT_TRUE(table.IsValid());
    table.m_StateMachineBehaviourRanges[Key(9, 0)] = Range(3, 2);
    EXPECT_FALSE(table.IsValid());
}

TEST_F(StateMachineBehaviourPlayerTest, AStatesBehavioursRunInTableOrderAndAThrowingOneIsPassedOver)
{
    FillTable();
    ::StateMachineBehaviourPlayer player(source);
    AnimatorStateInfo info;
    info.m_FullPath = 100;
    EXPECT_TRUE(player.FireStateMessage(info, 0, kinetra::kStateMessageEnter));
    EXPECT_EQ("first 100 0 none second 100 0", TakeLog());
    const std::vector<std::string> errors = ErrorMessages();
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("state entry refused"));

    EXPECT_TRUE(player.FireStateMessage(info, 1, kinetra::kStateMessageEnter));
    EXPECT_EQ("second 100 1", TakeLog());
    EXPECT_FALSE(player.FireStateMessage(info, 2, kinetra::kStateMessageEnter));
    EXPECT_EQ("", TakeLog());
}

TEST_F(StateMachineBehaviourPlayerTest, StateMachineMessagesCarryThePathHashAndAnUnknownMessageIsRefusedPerBehaviour)
{
    FillTable();
    ::StateMachineBehaviourPlayer player(source);
    player.SendMessage(kinetra::kStateMachineMessageEnter, 100, 0);
    EXPECT_EQ("first machine 100", TakeLog());

    AnimatorStateInfo info;
    info.m_FullPath = 100;
    EXPECT_FALSE(player.FireStateMessage(info, 0, 3));
    EXPECT_EQ("", TakeLog());
    EXPECT_EQ(3u, ConsoleLinesContaining("Unknow Message ID: 3"));
}

// A controller playable takes the shared behaviour itself and a hidden clone of any other; letting
// them go destroys the clones only.
TEST_F(StateMachineBehaviourPlayerTest, APlayableClonesUnsharedBehavioursAndFindsThemByClass)
{
    RuntimeAnimatorController::BehaviourVector behaviours;
    const int32_t own = Behaviour("StateScript");
    const int32_t shared = Behaviour("SharedStateScript");
    behaviours.push_back(PPtr<MonoBehaviour>(own));
    behaviours.push_back(PPtr<MonoBehaviour>(shared));
    TakeLog();
    AnimatorController* controller = static_cast<AnimatorController*>(
        Object::Produce(AnimatorController::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    kinetra::BlobAllocator blob;
    controller->SetController(*kinetra_test::MakeSmallController(blob), AnimatorController::NameTable(),
                              AnimatorController::AnimationClipVector(), behaviours, StateMachineBehaviourVectorDescription());
    controller->AwakeFromLoad(kDefaultAwakeFromLoad);
    {
        AnimatorControllerPlayable playable;
        playable.SetAnimatorController(controller);
        playable.SetupBehaviours(nullptr);
        const std::vector<int32_t> instances = playable.GetBehaviourInstances();
        ASSERT_EQ(2u, instances.size());
        EXPECT_NE(own, instances[0]);
        EXPECT_EQ(61, Object::IDToPointer(instances[0])->GetHideFlags());
        EXPECT_EQ(shared, instances[1]);
        EXPECT_EQ(Object::IDToPointer(instances[0]), playable.GetBehaviour(TestClass("StateScript")));
        EXPECT_EQ(std::vector<int32_t>({instances[1]}), playable.GetBehaviours(TestClass("SharedStateScript")));
        EXPECT_EQ(instances, playable.GetBehaviours(GetCoreScriptingClasses().stateMachineBehaviour));
        const int32_t clone = instances[0];
        playable.ReleaseBehaviours();
        EXPECT_TRUE(playable.GetBehaviourInstances().empty());
        EXPECT_EQ(nullptr, Object::IDToPointer(clone));
        EXPECT_NE(nullptr, Object::IDToPointer(shared));
    }
    DestroySingleObject(controller);
}

// Through an animator's first pass: the behaviours of the state its controller enters get
// "OnStateEnter" in the table's order, past a throwing one, and only on entering.
TEST_F(StateMachineBehaviourPlayerTest, AnAnimatorsEnteredStateRunsItsBehavioursInTableOrderPastAThrowingOne)
{
    // Table order: the first logger, the throwing one, the second logger.
    RuntimeAnimatorController::BehaviourVector behaviours = {PPtr<MonoBehaviour>(Behaviour("SecondStateLogger")),
                                                              PPtr<MonoBehaviour>(Behaviour("ThrowingStateLogger")),
                                                              PPtr<MonoBehaviour>(Behaviour("FirstStateLogger"))};
    AnimatorController* controller = OneStateController(behaviours, {2, 1, 0});

    Tolva::GameObject& character = NewGameObject("Character");
    Animator* animator = &AnimatorPlaying(character, controller);
    animator->Update(0.1f);
    // The first argument is the animator's script object where the scripting runtime maps the
    // animator's class (this test process maps its classes before the animator's is registered).
    EXPECT_THAT(TakeLog(), testing::MatchesRegex("first 4096 0 (animator|none) second 4096 0"));
    const std::vector<std::string> errors = ErrorMessages();
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("state entry refused"));
    // Entered once: the next update sends no second entry.
    animator->Update(0.1f);
    EXPECT_EQ("", TakeLog());
    DestroyGameObject(character);
    DestroySingleObject(controller);
}

// An animator keeps whether its first pass runs behaviours from frame to frame: one that
// evaluated a controller without behaviours and is then given one with them runs them.
TEST_F(StateMachineBehaviourPlayerTest, AnAnimatorGivenAControllerWithBehavioursAfterOneWithoutRunsThem)
{
    AnimatorController* plain = OneStateController(RuntimeAnimatorController::BehaviourVector(), {});
    AnimatorController* withBehaviour = OneStateController({PPtr<MonoBehaviour>(Behaviour("SecondStateLogger"))}, {0});

    Tolva::GameObject& character = NewGameObject("Character");
    Animator* animator = &AnimatorPlaying(character, plain);
    animator->Update(0.1f);
    animator->Update(0.1f);
    EXPECT_EQ("", TakeLog());
    animator->SetRuntimeAnimatorController(withBehaviour);
    ASSERT_TRUE(animator->IsInitialized());
    animator->Update(0.1f);
    EXPECT_EQ("second 4096 0", TakeLog());
    DestroyGameObject(character);
    DestroySingleObject(withBehaviour);
    DestroySingleObject(plain);
}
