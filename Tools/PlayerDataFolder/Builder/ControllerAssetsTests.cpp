// Controllers the data builder compiles from a game's Assets/*.controller, with the .anim clips
// their states name, loaded back through the persistent manager and played through controller
// playables. Clip values are worked out by hand: a key pair with zero slopes from p0 to p1 over
// one second is p0 + (p1 - p0)(3 s^2 - 2 s^3), so halfway is the mean of the two.

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/BuiltSceneObjects.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "Runtime/Animation/Bindings/AnimationSetBinding.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Runtime/Animation/Controllers/AnimatorOverrideController.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationTreeArena.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/ControllerConstant.h"
#include "Runtime/kinetra/ControllerMemory.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace
{
using namespace GameBuilder;
using namespace kinetra;

// Halfway values used below: Body x 0.5, Hat y 1. Arm turns by Euler angles here and by
// quaternions in kRun, so the two clips test that both forms share one rotation value. The float
// curve has the name of kHero's parameter "Speed" so that it drives it.
const char* const kWalk = R"({
    "m_PositionCurves": [
        {"path": "Body", "curve": {"m_Curve": [{"time": 0, "value": {"x": 0, "y": 0, "z": 0}}, {"time": 1, "value": {"x": 1, "y": 0, "z": 0}}]}},
        {"path": "Hat", "curve": {"m_Curve": [{"time": 0, "value": {"x": 0, "y": 1, "z": 0}}, {"time": 1, "value": {"x": 0, "y": 1, "z": 0}}]}}],
    "m_ScaleCurves": [
        {"path": "Body", "curve": {"m_Curve": [{"time": 0, "value": {"x": 1, "y": 2, "z": 1}}, {"time": 1, "value": {"x": 1, "y": 2, "z": 1}}]}}],
    "m_EulerCurves": [
        {"path": "Arm", "curve": {"m_Curve": [{"time": 0, "value": {"x": 0, "y": 0, "z": 0}}, {"time": 1, "value": {"x": 0, "y": 90, "z": 0}}]}}],
    "m_FloatCurves": [
        {"path": "", "attribute": "Speed", "classID": 95, "curve": {"m_Curve": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]}}]})";

// Body moves three times as far as in kWalk, so halfway x is 1.5, and Hat rests at y 3 instead of
// 1. The scale curve equals kWalk's key for key, which is what lets it be kept once as a constant.
const char* const kRun = R"({
    "m_PositionCurves": [
        {"path": "Body", "curve": {"m_Curve": [{"time": 0, "value": {"x": 0, "y": 0, "z": 0}}, {"time": 1, "value": {"x": 3, "y": 0, "z": 0}}]}},
        {"path": "Hat", "curve": {"m_Curve": [{"time": 0, "value": {"x": 0, "y": 3, "z": 0}}, {"time": 1, "value": {"x": 0, "y": 3, "z": 0}}]}}],
    "m_ScaleCurves": [
        {"path": "Body", "curve": {"m_Curve": [{"time": 0, "value": {"x": 1, "y": 2, "z": 1}}, {"time": 1, "value": {"x": 1, "y": 2, "z": 1}}]}}],
    "m_RotationCurves": [
        {"path": "Arm", "curve": {"m_Curve": [{"time": 0, "value": {"x": 0, "y": 0, "z": 0, "w": 1}}, {"time": 1, "value": {"x": 0, "y": 1, "z": 0, "w": 0}}]}}]})";

// Moves Body along z only and has no scale curve, so it does not stand in the way of Body's scale
// being constant for the set.
const char* const kShuffle = R"({
    "m_PositionCurves": [
        {"path": "Body", "curve": {"m_Curve": [{"time": 0, "value": {"x": 0, "y": 0, "z": 0}}, {"time": 1, "value": {"x": 0, "y": 0, "z": 1}}]}}]})";

// Clips 0 Walk.anim, 1 Extra/Walk.anim (also named "Walk"), 2 Run.anim.
const char* const kHero = R"({
    "parameters": [{"name": "Speed", "type": "float"}, {"name": "Jump", "type": "trigger"}, {"name": "Count", "type": "int", "default": 3}],
    "layers": [
        {"name": "Base", "defaultState": "Walk", "states": [
            {"name": "Walk", "motion": "Walk.anim", "loop": true,
             "transitions": [{"to": "Shuffle", "duration": 0.25, "conditions": [{"parameter": "Jump", "mode": "if"}]}]},
            {"name": "Shuffle", "motion": "Extra/Walk.anim"},
            {"name": "Run", "motion": "Run.anim"}]}]})";

// Only the blending word differs between the cases, so each word gives another controller text and
// with it another build in s_Games.
std::string LayeredController(const char* blending)
{
    return std::string(R"({"layers": [
        {"name": "Base", "defaultState": "Walk", "states": [{"name": "Walk", "motion": "Walk.anim"}]},
        {"name": "Upper", "weight": 0.5, "blending": ")") + blending + R"(", "defaultState": "Run", "states": [{"name": "Run", "motion": "Run.anim"}]}]})";
}

// The warnings and errors logged meanwhile.
struct LogLines : LogCapture
{
    // The capture runs from construction to destruction. A test declares it just before the calls
    // whose messages it counts, so that earlier lines are left out.
    LogLines()                                          { SetUp(); }
    ~LogLines() override                                { TearDown(); }
    // A fixture stays abstract without a test body; this empty one allows the struct to be made as
    // a plain local object.
    void TestBody() override                            {}
    size_t Containing(const char* text) const           { return ConsoleLinesContaining(text); }
};

// Shared by all tests of the process, so a test sets it to 0 right before the step it measures.
int gControllerChanges = 0;
void CountControllerChange(void*, int, MessageData&)    { ++gControllerChanges; }

class ControllerAssetsTest : public GameFolderTest
{
protected:
    static void SetUpTestSuite()
    {
        // The engine comes up first, and the handler is registered before
        // InitializeMessageHandlers is called.
        InitializeBuilderEngine();
        // A stand-in user of controllers: any text asset counts the changes it hears of.
        Tolva::GameObject::RegisterMessageHandler(Object::StringToClassID("TextAsset"), kDidModifyAnimatorController, CountControllerChange,
                                                  kNoParameter);
        Tolva::GameObject::InitializeMessageHandlers();
    }
    // The builds are static and would otherwise outlive the suite. LayerBlendTest inherits this
    // and runs as a suite of its own, so builds are not carried from one suite to the other.
    static void TearDownTestSuite() { s_Games.clear(); }

    // Builds the game of the controller (once for the suite: the cases of the same controller
    // load from one build), loads its override controller (the scene's object 1) and through it
    // the controller and clips; a failure with the builder's output otherwise.
    void Load(const std::string& controller)
    {
        // A first request inserts a null entry, which the next test tells apart from a finished
        // build. A build that failed stays in the map too: later tests with the same controller do
        // not run it again but fail at the exit code.
        std::unique_ptr<SharedGameBuild>& game = s_Games[controller];
        if (game == nullptr)
        {
            game = std::make_unique<SharedGameBuild>(GameFiles{
                {"game.json", R"({"scenes": ["Main"]})"},
                {"Assets/Walk.anim", kWalk},
                {"Assets/Run.anim", kRun},
                {"Assets/Extra/Walk.anim", kShuffle},
                {"Assets/Hero.controller", controller},
                {"Scenes/Main.json", R"({"objects": [{"class": "AnimatorOverrideController", "id": 1, "m_Name": "Swap",
            "m_Controller": {"asset": "Hero.controller"},
            "m_Clips": [{"m_OriginalClip": {"asset": "Walk.anim"}, "m_OverrideClip": {"asset": "Run.anim"}}]}]})"}});
        }
        // A fatal assertion leaves only this function, which is why the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(0, game->Result().exitCode) << game->Result().output;
        const std::string data = game->DataFolder();
        // The read manager exists before the persistent manager that loads files, and TearDown
        // removes the two in the opposite order.
        CreateAsyncReadManager();
        m_Manager.reset(new PathNamePersistentManager(data.c_str()));
        m_Override = LoadFirstSceneObject<AnimatorOverrideController>(*m_Manager, data, 1);
        ASSERT_NE(nullptr, m_Override);
        // The override controller hands out its controller by a base type; the cast gives null,
        // and the next line fails, if something other than an AnimatorController was loaded.
        m_Controller = dynamic_cast<AnimatorController*>(m_Override->GetController());
        ASSERT_NE(nullptr, m_Controller);
        ASSERT_NE(nullptr, m_Controller->GetControllerConstant());
        // Keeps the controller's own order, which the tests rely on: for kHero m_Clips[0] is Walk,
        // [1] the clip of Extra/Walk.anim and [2] Run.
        for (const PPtr<AnimationClip>& clip : m_Controller->GetAnimationClips())
            m_Clips.push_back(clip);
    }
    void TearDown() override
    {
        // A set, so that an object reached twice is destroyed once. The pointers stay null if Load
        // stopped early, hence the null test.
        std::set<Object*> objects = {m_Override, m_Controller};
        for (AnimationClip* clip : m_Clips)
            objects.insert(clip);
        for (Object* object : objects)
            if (object != nullptr)
                DestroySingleObject(object);
        // Without a manager no read manager was made either, as when the build failed or a test
        // did not call Load.
        if (m_Manager != nullptr)
        {
            m_Manager.reset();
            DestroyAsyncReadManager();
        }
        GameFolderTest::TearDown();
    }

    const AnimationSet& ControllerSet()
    {
        // The result refers into the controller's bindings and is no copy, so it is good only as
        // long as those bindings exist. EXPECT is used because ASSERT works only in functions that
        // return void.
        AnimationSetBindings* bindings = m_Controller->GetAnimationSetBindings();
        EXPECT_NE(nullptr, bindings);
        return *bindings->m_AnimationSet;
    }

    std::unique_ptr<PathNamePersistentManager> m_Manager;
    // Plain pointers that the fixture destroys itself in TearDown; a test must not destroy them.
    AnimatorOverrideController* m_Override = nullptr;
    AnimatorController* m_Controller = nullptr;
    std::vector<AnimationClip*> m_Clips;

private:
    static std::map<std::string, std::unique_ptr<SharedGameBuild>> s_Games;   // by the controller's text
};

std::map<std::string, std::unique_ptr<SharedGameBuild>> ControllerAssetsTest::s_Games;

// The set value of a kind with the identifier; -1 for none.
int32_t SetValue(const AnimationSet& set, uint32_t id, uint32_t type)
{
    // The identifier alone is not enough: Body has a position and a scale under the same path
    // hash. The result is m_Index, the place within the arrays of that kind, and not the loop's v.
    for (uint32_t v = 0; v < set.m_Values->m_Count; ++v)
        if (set.m_Values->m_ValueArray[v].m_ID == id && set.m_Values->m_ValueArray[v].m_Type == type)
            return int32_t(set.m_Values->m_ValueArray[v].m_Index);
    return -1;
}

// An output over the set's values, freed with the test.
struct Output
{
    // Declared before output because members are initialized in this order and the output is
    // created from the allocator; the destructor's body still finds it alive.
    HeapRuntimeAllocator allocator;
    EvaluationOutput* output;
    explicit Output(const AnimationSet& set) : output(CreateEvaluationOutput(*set.m_Values, false, false, true, allocator)) {}
    ~Output()                                           { DestroyEvaluationOutput(output, allocator); }
};

// Checks how the three clips of kHero are merged into one set of bindings: which curves stay
// animated, which become shared constants, and which parameter a curve takes over.
TEST_F(ControllerAssetsTest, SetBindingsKeepEqualConstantCurvesOnceShareRotationsAndLetAnimatorCurvesDriveParameters)
{
    ASSERT_NO_FATAL_FAILURE(Load(kHero));
    const AnimationSetBindings& bindings = *m_Controller->GetAnimationSetBindings();
    const AnimationSet& set = *bindings.m_AnimationSet;
    ASSERT_EQ(3u, set.m_ClipCount);

    // Body's scale is (1, 2, 1) throughout both clips that have it: the one constant transform.
    ASSERT_EQ(4u, bindings.m_TransformBindingCount);
    EXPECT_EQ(3u, bindings.m_AnimatedTransformCount);
    EXPECT_EQ(ComputeStringCRC32("Body"), bindings.m_TransformBindings[3].m_Path);
    EXPECT_EQ(3u, bindings.m_TransformBindings[3].m_Attribute);
    ASSERT_EQ(3u, bindings.m_ConstantValueCount);
    EXPECT_EQ(std::vector<float>({1.0f, 2.0f, 1.0f}), std::vector<float>(bindings.m_ConstantValues, bindings.m_ConstantValues + 3));
    // Walk's curves: Body and Arm streamed (3 + 3) and Speed (1), then Hat and Body's scale constant.
    // Hat is constant in each clip but not equal across them, so it stays evaluated.
    EXPECT_EQ(10u, set.m_Clips[0].m_UsedCurveCount);

    // Arm: Euler in Walk (after Body's position), quaternion in Run (its first curves), one rotation value.
    const int32_t arm = SetValue(set, ComputeStringCRC32("Arm"), kQuaternionType);
    // Fatal, because the value is used as an array index in the next lines.
    ASSERT_GE(arm, 0);
    // A clip has a start index for either form of rotation, and -1 marks the form it lacks. Body's
    // x, y and z take curves 0 to 2 in Walk, so Arm's Euler angles start at 3.
    EXPECT_EQ(-1, set.m_Clips[0].m_Rotations[arm].m_ClipIndex);
    EXPECT_EQ(3, set.m_Clips[0].m_Rotations[arm].m_EulerClipIndex);
    EXPECT_EQ(4, set.m_Clips[0].m_Rotations[arm].m_RotationOrder);
    EXPECT_EQ(0, set.m_Clips[2].m_Rotations[arm].m_ClipIndex);
    EXPECT_EQ(-1, set.m_Clips[2].m_Rotations[arm].m_EulerClipIndex);

    // Walk's Animator curve "Speed" is float binding 0 and drives parameter 0.
    ASSERT_EQ(1u, bindings.m_FloatBindingCount);
    EXPECT_EQ(ComputeStringCRC32("Speed"), bindings.m_FloatBindings[0].attribute);
    ASSERT_EQ(3u, set.m_ParameterCount);
    // Indexed by parameter and giving a float binding: Speed, parameter 0, has binding 0, while
    // Jump, parameter 1, has no curve and reads -1.
    EXPECT_EQ(0, set.m_ParameterCurveMap[0]);
    EXPECT_EQ(-1, set.m_ParameterCurveMap[1]);

    AnimatorControllerPlayable playable;
    playable.SetAnimatorController(m_Controller);
    EXPECT_EQ(kParameterControlledByCurve, playable.IsParameterControlledByCurve(ComputeStringCRC32("Speed")));
    // Count is the counterexample: it exists and no curve drives it, so the answer is the plain
    // match result.
    EXPECT_EQ(kParameterMatchType, playable.IsParameterControlledByCurve(ComputeStringCRC32("Count")));
}

// Walks one override controller through a series of changes; each step starts from the state the
// step before left, so their order matters.
TEST_F(ControllerAssetsTest, OverridesKeepANullEntryAddressTheFirstOfTwoNamesAndTellEachUserOnce)
{
    ASSERT_NO_FATAL_FAILURE(Load(kHero));
    AnimationClip* walk = m_Clips[0];
    AnimationClip* shuffle = m_Clips[1];
    AnimationClip* run = m_Clips[2];
    ASSERT_STREQ("Walk", shuffle->GetName());
    const RuntimeAnimatorController::AnimationClipVector effective = m_Override->GetAnimationClips();
    ASSERT_EQ(3u, effective.size());
    // The scene already replaces Walk by Run. The second entry is untouched although its clip has
    // the same name.
    EXPECT_EQ(run->GetInstanceID(), effective[0].GetInstanceID());
    EXPECT_EQ(shuffle->GetInstanceID(), effective[1].GetInstanceID());

    // A null override keeps its entry: the original plays, the stored override reads null.
    m_Override->SetClip(walk, nullptr);
    ASSERT_EQ(1u, m_Override->GetClipOverrides()->size());
    EXPECT_EQ(walk->GetInstanceID(), m_Override->GetAnimationClips()[0].GetInstanceID());
    EXPECT_EQ(0, m_Override->GetOverrideClips()[0].GetInstanceID());
    EXPECT_EQ(nullptr, m_Override->GetClipByName("Walk", false));
    EXPECT_EQ(walk, m_Override->GetClipByName("Walk", true));

    // Of the two clips named "Walk" only the first is addressed, also through the second.
    m_Override->SetClip(shuffle, run);
    ASSERT_EQ(1u, m_Override->GetClipOverrides()->size());
    EXPECT_EQ(run->GetInstanceID(), m_Override->GetAnimationClips()[0].GetInstanceID());
    EXPECT_EQ(shuffle->GetInstanceID(), m_Override->GetAnimationClips()[1].GetInstanceID());

    // A clip change reaches each user of the controller once.
    Object* user = Object::Produce(Object::StringToClassID("TextAsset"), 0, kMemBaseObject, kObjectCreateDefault);
    ASSERT_NE(nullptr, user);
    {
        // The inner block ends the list's life before the object it belongs to is destroyed.
        UserList users(user);
        m_Controller->AddUser(users);
        gControllerChanges = 0;
        walk->ClipWasModified();
        EXPECT_EQ(1, gControllerChanges);
        gControllerChanges = 0;
        // Setting the controller it already has is no change, so the user hears nothing.
        m_Override->SetController(m_Controller);
        EXPECT_EQ(0, gControllerChanges);
    }
    DestroySingleObject(user);

    // Without its controller (say, in a bundle not loaded yet) it binds nothing and keeps its overrides.
    m_Override->SetController(nullptr);
    EXPECT_EQ(nullptr, m_Override->GetAnimationSetBindings());
    EXPECT_EQ(1u, m_Override->GetClipOverrides()->size());
    m_Override->SetController(m_Controller);
    EXPECT_NE(nullptr, m_Override->GetAnimationSetBindings());
}

// Mixes two clips without any controller, to check how the mixer treats weights that sum to one,
// to less than one and to zero.
TEST_F(ControllerAssetsTest, AMixerGivesOneFullInputExactlyAveragesQuarterWeightsAndResetsWithoutWeights)
{
    ASSERT_NO_FATAL_FAILURE(Load(kHero));
    AnimationClip* pair[] = {m_Clips[0], m_Clips[2]};
    HeapRuntimeAllocator allocator;
    // Made from the test's own allocator and therefore given back to the same one at the end.
    AnimationSetBindings* bindings = CreateAnimationSetBindingsForClips(pair, 2, allocator);
    ASSERT_NE(nullptr, bindings);
    const AnimationSet& set = *bindings->m_AnimationSet;
    AnimationPlayableContext context;
    context.m_AnimationSet = &set;
    AnimationMixerPlayable* mixer = new AnimationMixerPlayable();
    AnimationClipPlayable* clips[2] = {new AnimationClipPlayable(), new AnimationClipPlayable()};
    for (int i = 0; i < 2; ++i)
    {
        // Both clips are one second long, so 0.5 is the halfway point. Walk is connected first and
        // becomes input 0, Run input 1, which the weights below go by.
        clips[i]->SetClip(pair[i]);
        clips[i]->SetTime(0.5);
        AnimationPlayable::Connect(clips[i], mixer, -1, -1);
    }
    // Done once the tree is fully connected and before the first evaluation; the cases below
    // change only weights, so one allocation serves them all.
    AnimationPlayable::AllocateTree(*mixer, context);
    const int32_t body = SetValue(set, ComputeStringCRC32("Body"), kPositionType);
    const int32_t hat = SetValue(set, ComputeStringCRC32("Hat"), kPositionType);
    ASSERT_GE(body, 0);
    ASSERT_GE(hat, 0);
    struct Case { float walk, run, bodyX, hatY; };
    // Walk's Body x halfway is 0.5, Run's 1.5; Hat's y 1 and 3. All weights 0 leave the defaults (0).
    const Case cases[] = {{1.0f, 0.0f, 0.5f, 1.0f}, {0.25f, 0.25f, 1.0f, 2.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 1.5f, 3.0f}};
    for (const Case& c : cases)
    {
        // A new output for each case, so no value of the case before can pass for a result.
        Output out(set);
        mixer->SetInputWeight(0, c.walk);
        mixer->SetInputWeight(1, c.run);
        AnimationPlayableInput input;
        // Reset, evaluate and finalize belong together in this order; every test here that reads a
        // pose runs all three.
        ResetAnimationOutput(context, *out.output);
        mixer->Evaluate(context, input, *out.output);
        FinalizeAnimationOutput(context, input, *out.output);
        // Compared exactly, not within rounding, since a single input at full weight should come
        // through unaltered.
        EXPECT_EQ(c.bodyX, out.output->m_Values->m_PositionValues[body].x) << c.walk << " " << c.run;
        EXPECT_FLOAT_EQ(c.hatY, out.output->m_Values->m_PositionValues[hat].y) << c.walk << " " << c.run;
    }
    // The tree gives back its evaluation memory first, then the nodes go from the root, and last
    // the bindings, whose set the context pointed to.
    AnimationPlayable::ReleaseTree(*mixer);
    mixer->DestroyTree();
    DestroyAnimationSetBindings(bindings, allocator);
}

// The parameter is a pair: the blending word for the Upper layer and the x expected for Body.
class LayerBlendTest : public ControllerAssetsTest, public testing::WithParamInterface<std::pair<const char*, float>>
{
};

TEST_P(LayerBlendTest, ALayerAtHalfWeightOverridesOrAddsOverTheBaseLayer)
{
    ASSERT_NO_FATAL_FAILURE(Load(LayeredController(GetParam().first)));
    // Taken from the loaded controller, so the index found by SetValue and the output's arrays
    // belong to the same set the playable evaluates.
    const AnimationSet& set = ControllerSet();
    AnimatorControllerPlayable playable;
    playable.SetAnimatorController(m_Controller);
    AnimationPlayableContext context;
    context.m_AnimationSet = &set;
    AnimationPlayable::AllocateTree(playable, context);
    Output out(set);
    playable.ClearDirty(context, out.output);
    // One step of 0.5 s moves the states of both layers to the middle of their clips.
    playable.UpdateStateMachine(0.5f);
    AnimationPlayableInput input;
    ResetAnimationOutput(context, *out.output);
    playable.Evaluate(context, input, *out.output);
    FinalizeAnimationOutput(context, input, *out.output);
    const int32_t body = SetValue(set, ComputeStringCRC32("Body"), kPositionType);
    ASSERT_GE(body, 0);
    // Base: Walk at 0.5 s, x 0.5; Upper: Run at 0.5 s, x 1.5, at weight 0.5.
    EXPECT_FLOAT_EQ(GetParam().second, out.output->m_Values->m_PositionValues[body].x);
    // Input 1 is the Upper layer with the weight of its JSON entry; the base layer names no weight
    // and plays at 1.
    EXPECT_EQ(0.5f, playable.GetLayerMixer()->GetInputWeight(1));
    EXPECT_EQ(1.0f, playable.GetLayerMixer()->GetInputWeight(0));
    // The tree keeps its shape from update to update: per layer a current and a next slot, the
    // current state's mixer of its one clip.
    for (int frame = 0; frame < 10; ++frame)
        playable.UpdateStateMachine(0.1f);
    for (int layer = 0; layer < 2; ++layer)
    {
        AnimationMixerPlayable* states = playable.GetLayerMotionMixer(layer);
        ASSERT_NE(nullptr, states);
        // Two inputs even though no transition runs: the slot for the next state stays in place,
        // and ten more updates have not added to it.
        EXPECT_EQ(2, states->GetInputCount());
        ASSERT_NE(nullptr, states->GetAnimationInput(0));
        EXPECT_EQ(1, states->GetAnimationInput(0)->GetInputCount());
    }
}

// Override goes from the base toward the layer, 0.5 + (1.5 - 0.5) * 0.5 = 1. Additive puts half of
// Run's movement on top, 0.5 + 1.5 * 0.5 = 1.25.
INSTANTIATE_TEST_SUITE_P(Blending, LayerBlendTest,
                         testing::Values(std::make_pair("override", 1.0f), std::make_pair("additive", 1.25f)));

// The controller's whole tree takes its evaluation memory from the controller's arena: the trees
// of states crossed to and left again reuse what the states before them gave back, and the pose
// comes out as the clips give it.
TEST_F(ControllerAssetsTest, CrossFadesBackAndForthReuseTheTreesMemoryAndKeepThePose)
{
    ASSERT_NO_FATAL_FAILURE(Load(kHero));
    const AnimationSet& set = ControllerSet();
    AnimatorControllerPlayable playable;
    playable.SetAnimatorController(m_Controller);
    AnimationPlayableContext context;
    context.m_AnimationSet = &set;
    AnimationPlayable::AllocateTree(playable, context);
    Output out(set);
    playable.ClearDirty(context, out.output);
    // One update first, so that the base layer has its current state's mixer to look at.
    playable.UpdateStateMachine(0.1f);
    ASSERT_NE(nullptr, playable.GetArena());
    EXPECT_EQ(playable.GetArena(), playable.GetLayerMixer()->GetArena());
    AnimationPlayable* walk = playable.GetLayerMotionMixer(0)->GetAnimationInput(0);
    ASSERT_NE(nullptr, walk);
    EXPECT_EQ(playable.GetArena(), walk->GetArena());
    // A reference, so the counts read later are those of the arena at that moment.
    const PackedRuntimeAllocator& arena = playable.GetArena()->GetAllocator();
    // States are addressed by the hash of layer name, dot and state name.
    const uint32_t states[2] = {ComputeStringCRC32("Base.Run"), ComputeStringCRC32("Base.Walk")};
    size_t live = 0, blocks = 0;
    for (int round = 0; round < 40; ++round)
    {
        for (uint32_t state : states)
        {
            // The fade lasts 0.25 of a one-second clip, and four updates of 0.1 s cover 0.4 s, so
            // each fade is over before the next one starts.
            playable.GotoStateNormalizedTime(0, state, 0.0f, 0.25f);
            for (int frame = 0; frame < 4; ++frame)
                playable.UpdateStateMachine(0.1f);
        }
        // The first round may still make the arena grow, so its end is the measure. Every round
        // ends in Walk, which makes the counts comparable; 39 more rounds must not raise them.
        if (round == 0)
        {
            live = arena.GetLiveCount();
            blocks = arena.GetBlockCount();
        }
    }
    EXPECT_EQ(live, arena.GetLiveCount());
    EXPECT_EQ(blocks, arena.GetBlockCount());
    // Walk at 0.5 s: Body halfway from x 0 to 1.
    playable.GotoStateNormalizedTime(0, states[1], 0.5f, 0.0f);
    playable.UpdateStateMachine(0.0f);
    AnimationPlayableInput input;
    ResetAnimationOutput(context, *out.output);
    playable.Evaluate(context, input, *out.output);
    FinalizeAnimationOutput(context, input, *out.output);
    const int32_t body = SetValue(set, ComputeStringCRC32("Body"), kPositionType);
    ASSERT_GE(body, 0);
    EXPECT_FLOAT_EQ(0.5f, out.output->m_Values->m_PositionValues[body].x);
}

// Goes through the result codes of the parameter calls, and through what a failed read does to the
// caller's variable.
TEST_F(ControllerAssetsTest, ParametersAnswerEachResultAndCurveDrivenOnesAreRefusedWithTheirName)
{
    ASSERT_NO_FATAL_FAILURE(Load(kHero));
    const uint32_t speed = ComputeStringCRC32("Speed");
    const uint32_t count = ComputeStringCRC32("Count");
    // This playable has been told of the controller only through SetControllerForAnimator, so its
    // parameters are not set up and a read says so.
    AnimatorControllerPlayable idle;
    idle.SetControllerForAnimator(m_Controller);
    // A value no parameter has, so the 0 seen afterwards proves that the call wrote to it. It is
    // set to 7 again before the mismatch, which also has to write 0.
    float value = 7.0f;
    EXPECT_EQ(kParameterNotInitialized, idle.GetFloat(speed, value));

    AnimatorControllerPlayable playable;
    playable.SetAnimatorController(m_Controller);
    EXPECT_EQ(kParameterMatchType, playable.GetFloat(speed, value));
    EXPECT_EQ(0.0f, value);
    value = 7.0f;
    EXPECT_EQ(kParameterTypeMismatch, playable.GetFloat(count, value));
    EXPECT_EQ(0.0f, value);
    int32_t integer = 0;
    EXPECT_EQ(kParameterMatchType, playable.GetInteger(count, integer));
    // The default given to Count in kHero.
    EXPECT_EQ(3, integer);
    EXPECT_EQ(kParameterDoesNotExist, playable.SetFloat(ComputeStringCRC32("Nothing"), 1.0f));
    EXPECT_EQ(kParameterControlledByCurve, playable.SetFloat(speed, 1.0f));
    // The refused SetFloat left no trace: Speed still reads 0, not 1.
    EXPECT_EQ(kParameterMatchType, playable.GetFloat(speed, value));
    EXPECT_EQ(0.0f, value);

    LogLines logs;
    // The name is passed as text because the other calls know the parameter only by its hash.
    playable.ReportParameterError(kParameterControlledByCurve, "Speed");
    EXPECT_EQ(1u, logs.Containing("Parameter 'Speed' is controlled by a curve."));
}

TEST_F(ControllerAssetsTest, PlayOfAStateNoLayerHasLogsAndRecordsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Load(kHero));
    AnimatorControllerPlayable playable;
    playable.SetAnimatorController(m_Controller);
    LogLines logs;
    // Layer -1 leaves the layer to be found from the state. No layer has this one, so the index is
    // still -1 when it is reported, and both messages appear once.
    playable.GotoStateNormalizedTime(-1, ComputeStringCRC32("Nowhere"), -INFINITY, 0.0f);
    EXPECT_EQ(1u, logs.Containing("Animator.GotoState: State could not be found"));
    EXPECT_EQ(1u, logs.Containing("Invalid Layer Index '-1'"));
    // The failed request must not leave a pending jump that the next update would act on.
    EXPECT_FALSE(playable.GetMemory()->m_StateMachineMemory[0]->m_ActiveGotoState);

    // Play of the state by its full path lands on layer 0 and takes effect at the next update.
    playable.GotoStateNormalizedTime(-1, ComputeStringCRC32("Base.Run"), 0.0f, 0.0f);
    EXPECT_TRUE(playable.GetMemory()->m_StateMachineMemory[0]->m_ActiveGotoState);
    AnimationPlayableContext context;
    context.m_AnimationSet = &ControllerSet();
    AnimationPlayable::AllocateTree(playable, context);
    // The request is only recorded until an update runs; after two updates Run is the current
    // state.
    playable.UpdateStateMachine(0.1f);
    playable.UpdateStateMachine(0.1f);
    AnimatorStateInfo info;
    ASSERT_TRUE(playable.GetAnimatorStateInfo(0, 0, info));
    // The info holds the path hash as a signed number, so the unsigned CRC is cast before the
    // comparison.
    EXPECT_EQ(int32_t(ComputeStringCRC32("Base.Run")), info.m_FullPath);
}

// Follows one transition from the trigger to the middle of the fade, using the 0.25 transition
// from Walk to Shuffle in kHero.
TEST_F(ControllerAssetsTest, ATriggerATransitionConsumesReadsFalseAfterTheUpdate)
{
    ASSERT_NO_FATAL_FAILURE(Load(kHero));
    AnimatorControllerPlayable playable;
    playable.SetAnimatorController(m_Controller);
    AnimationPlayableContext context;
    context.m_AnimationSet = &ControllerSet();
    AnimationPlayable::AllocateTree(playable, context);
    const uint32_t jump = ComputeStringCRC32("Jump");
    // Without the trigger this update stays in Walk, which therefore plays alone at full weight.
    playable.UpdateStateMachine(0.1f);
    std::vector<AnimatorClipInfo> playing;
    // The flag picks the side of a transition: true for the current state's clips, false for the
    // next state's.
    playable.GetAnimatorClipInfo(0, true, playing);
    ASSERT_EQ(1u, playing.size());
    EXPECT_EQ(m_Clips[0]->GetInstanceID(), playing[0].m_ClipInstanceID);
    EXPECT_EQ(1.0f, playing[0].m_Weight);
    EXPECT_EQ(kParameterMatchType, playable.SetTrigger(jump));
    bool set = false;
    EXPECT_EQ(kParameterMatchType, playable.GetBool(jump, set));
    EXPECT_TRUE(set);
    // The update that takes the transition also clears the trigger, so one SetTrigger cannot start
    // a second transition.
    playable.UpdateStateMachine(0.1f);
    EXPECT_TRUE(playable.IsInTransition(0));
    EXPECT_EQ(kParameterMatchType, playable.GetBool(jump, set));
    EXPECT_FALSE(set);
    AnimatorStateInfo next;
    // The second argument chooses the state: 0 the current one, 1 the one being faded to.
    ASSERT_TRUE(playable.GetAnimatorStateInfo(0, 1, next));
    EXPECT_EQ(int32_t(ComputeStringCRC32("Base.Shuffle")), next.m_FullPath);
    AnimatorTransitionInfo transition;
    ASSERT_TRUE(playable.GetAnimatorTransitionInfo(0, transition));
    EXPECT_EQ(int32_t(ComputeStringCRC32("Base.Shuffle")), transition.m_FullPath);
    EXPECT_EQ(0, transition.m_AnyState);
    // The controller has a single layer, so layer 1 has no transition. The info still held
    // Shuffle's hash from the call above, and reading 0 shows that a failed call clears it.
    EXPECT_FALSE(playable.GetAnimatorTransitionInfo(1, transition));
    EXPECT_EQ(0, transition.m_FullPath);
    // Walk fades out as Shuffle (clip 1) fades in: their weights add up to the layer's whole.
    playable.UpdateStateMachine(0.1f);
    ASSERT_TRUE(playable.IsInTransition(0));
    std::vector<AnimatorClipInfo> from, to;
    playable.GetAnimatorClipInfo(0, true, from);
    playable.GetAnimatorClipInfo(0, false, to);
    ASSERT_EQ(1u, from.size());
    ASSERT_EQ(1u, to.size());
    EXPECT_EQ(m_Clips[0]->GetInstanceID(), from[0].m_ClipInstanceID);
    EXPECT_EQ(m_Clips[1]->GetInstanceID(), to[0].m_ClipInstanceID);
    EXPECT_GT(to[0].m_Weight, 0.0f);
    EXPECT_FLOAT_EQ(1.0f, from[0].m_Weight + to[0].m_Weight);
}
}

namespace
{
// A state behaviour names a script class of the game's scripts.
TEST_F(ControllerAssetsTest, AStateBehaviourOfNoScriptClassIsRefusedAtTheBehaviour)
{
    // Writes its own game and runs the builder directly, since Load demands a build that succeeds.
    // No scene object names the controller, so the refusal has to come from compiling the asset
    // itself.
    WriteGameFile("game.json", R"({"scenes": ["Main"]})");
    WriteGameFile("Scenes/Main.json", R"({"objects": []})");
    WriteGameFile("Assets/Walk.anim", kWalk);
    WriteGameFile("Assets/Hero.controller", R"({"layers": [{"name": "Base", "states": [
        {"name": "Walk", "motion": "Walk.anim", "behaviours": [{"script": "StepLogger"}]}]}]})");
    const BuildResult result = RunBuilder();
    EXPECT_NE(0, result.exitCode);
    EXPECT_NE(std::string::npos, result.output.find("Assets/Hero.controller:2:64: no script class \"StepLogger\" in the game's scripts"))
        << result.output;
}
}
