// Animators playing a controller the data builder compiled, on hierarchies made here: what culling
// and update modes do to the passes, and that the job batches give the same poses with and
// without workers. Clip values are worked out by hand: a key pair with zero slopes from p0 to p1
// over d seconds is p0 + (p1 - p0)(3u^2 - 2u^3) with u = t / d.

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/BuiltSceneObjects.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Runtime/Animation/Controllers/AnimatorOverrideController.h"
#include "Runtime/Animation/Bindings/AnimationSetBinding.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"

#include <memory>
#include <string>
#include <set>
#include <vector>

namespace AnimatorPlaybackTests
{
using namespace GameBuilder;

// Cube x from 0 to 3 over 1.5 s, then Rise lifts it from y 0 to 1 over 1 s.
const char* const kSlide = R"({"m_PositionCurves": [{"path": "Cube", "curve": {"m_Curve": [
    {"time": 0, "value": {"x": 0, "y": 0, "z": 0}}, {"time": 1.5, "value": {"x": 3, "y": 0, "z": 0}}]}}]})";
const char* const kRise = R"({"m_PositionCurves": [{"path": "Cube", "curve": {"m_Curve": [
    {"time": 0, "value": {"x": 3, "y": 0, "z": 0}}, {"time": 1, "value": {"x": 3, "y": 1, "z": 0}}]}}]})";
const char* const kRig = R"({"layers": [{"name": "Base", "defaultState": "Slide", "states": [
    {"name": "Slide", "motion": "Slide.anim", "transitions": [{"to": "Rise", "hasExitTime": true, "exitTime": 1, "duration": 0}]},
    {"name": "Rise", "motion": "Rise.anim"}]}]})";

// Motion curves carrying the character along z at a steady speed (metres a second) for 1 s.
std::string MotionClip(float speed)
{
    std::string curves;
    const char* const names[] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w"};
    for (int c = 0; c < 7; ++c)
    {
        const float slope = c == 2 ? speed : 0.0f;
        const float start = c == 6 ? 1.0f : 0.0f;
        const float end = c == 2 ? speed : start;
        curves += std::string(c == 0 ? "" : ", ") + R"({"path": "", "attribute": ")" + names[c] + R"(", "classID": 95, "curve": {"m_Curve": [)" +
                  R"({"time": 0, "value": )" + std::to_string(start) + R"(, "inSlope": )" + std::to_string(slope) + R"(, "outSlope": )" +
                  std::to_string(slope) + R"(}, {"time": 1, "value": )" + std::to_string(end) + R"(, "inSlope": )" + std::to_string(slope) +
                  R"(, "outSlope": )" + std::to_string(slope) + "}]}}";
    }
    return R"({"m_FloatCurves": [)" + curves + "]}";
}

float Smooth(float p0, float p1, float u)
{
    return p0 + (p1 - p0) * (3.0f * u * u - 2.0f * u * u * u);
}

// A game object "Rig" with an animator over a child "Cube".
struct Rig
{
    Tolva::GameObject*  root = nullptr;
    Transform*          cube = nullptr;
    Animator*           animator = nullptr;
};

class AnimatorPlaybackTest : public GameFolderTest
{
protected:
    static void SetUpTestSuite()
    {
        InitializeBuilderEngine();
        Tolva::GameObject::InitializeMessageHandlers();
    }
    static void TearDownTestSuite() { s_Game.reset(); }

    // Every case loads the controllers anew from one build of the game, made for the suite's first
    // case and kept for the others.
    void SetUp() override
    {
        GameFolderTest::SetUp();
        if (s_Game == nullptr)
        {
            s_Game = std::make_unique<SharedGameBuild>(GameFiles{
                {"game.json", R"({"scenes": ["Main"]})"},
                {"Assets/Slide.anim", kSlide},
                {"Assets/Rise.anim", kRise},
                {"Assets/Rig.controller", kRig},
                {"Assets/Slow.anim", MotionClip(1.0f)},
                {"Assets/Fast.anim", MotionClip(3.0f)},
                {"Assets/Strider.controller", R"({"layers": [{"name": "Base", "defaultState": "Slow", "states": [
            {"name": "Slow", "motion": "Slow.anim"}, {"name": "Fast", "motion": "Fast.anim"}]}]})"},
                {"Scenes/Main.json", R"({"objects": [{"class": "AnimatorOverrideController", "id": 1, "m_Name": "Holder",
            "m_Controller": {"asset": "Rig.controller"}},
            {"class": "AnimatorOverrideController", "id": 2, "m_Name": "StriderHolder", "m_Controller": {"asset": "Strider.controller"}}]})"}});
        }
        ASSERT_EQ(0, s_Game->Result().exitCode) << s_Game->Result().output;
        const std::string data = s_Game->DataFolder();
        CreateAsyncReadManager();
        m_Manager.reset(new PathNamePersistentManager(data.c_str()));
        m_Holder = LoadFirstSceneObject<AnimatorOverrideController>(*m_Manager, data, 1);
        m_StriderHolder = LoadFirstSceneObject<AnimatorOverrideController>(*m_Manager, data, 2);
        ASSERT_NE(nullptr, m_Holder);
        ASSERT_NE(nullptr, m_StriderHolder);
        m_Controller = dynamic_cast<AnimatorController*>(m_Holder->GetController());
        m_Strider = dynamic_cast<AnimatorController*>(m_StriderHolder->GetController());
        ASSERT_NE(nullptr, m_Controller);
        ASSERT_NE(nullptr, m_Strider);
    }

    void TearDown() override
    {
        for (Rig& rig : m_Rigs)
            DestroyObjectHighLevel(rig.root);
        m_Rigs.clear();
        std::set<Object*> objects = {m_Holder, m_Controller, m_StriderHolder, m_Strider};
        for (AnimatorController* controller : {m_Controller, m_Strider})
            if (controller != nullptr)
                for (const PPtr<AnimationClip>& clip : controller->GetAnimationClips())
                    objects.insert(static_cast<AnimationClip*>(clip));
        for (Object* object : objects)
            if (object != nullptr)
                DestroySingleObject(object);
        if (m_Manager != nullptr)
        {
            m_Manager.reset();
            DestroyAsyncReadManager();
        }
        GameFolderTest::TearDown();
    }

    Rig& MakeRig(int cullingMode)
    {
        Rig rig;
        rig.root = &CreateGameObject("Rig", "Transform", nullptr);
        Tolva::GameObject& cube = CreateGameObject("Cube", "Transform", nullptr);
        rig.cube = cube.QueryComponentTransform();
        rig.cube->SetParent(rig.root->QueryComponentTransform());
        rig.animator = static_cast<Animator*>(AddComponent(*rig.root, Animator::GetClassIDStatic(), nullptr, nullptr));
        rig.animator->SetCullingMode(cullingMode);
        rig.animator->SetRuntimeAnimatorController(m_Controller);
        m_Rigs.push_back(rig);
        return m_Rigs.back();
    }

    float StateTime(const Rig& rig) const
    {
        AnimatorStateInfo info;
        AnimatorControllerPlayable* playable = rig.animator->GetOwnControllerPlayable();
        return playable != nullptr && playable->GetAnimatorStateInfo(0, 0, info) ? info.m_NormalizedTime * info.m_Length : -1.0f;
    }

    std::unique_ptr<PathNamePersistentManager> m_Manager;
    AnimatorOverrideController* m_Holder = nullptr;
    AnimatorController* m_Controller = nullptr;
    AnimatorOverrideController* m_StriderHolder = nullptr;
    AnimatorController* m_Strider = nullptr;
    std::vector<Rig> m_Rigs;

private:
    static std::unique_ptr<SharedGameBuild> s_Game;
};

std::unique_ptr<SharedGameBuild> AnimatorPlaybackTest::s_Game;

TEST_F(AnimatorPlaybackTest, UpdatesMoveTheCubeAlongTheClipAndThroughTheExitTimeTransition)
{
    Rig& rig = MakeRig(Animator::kCullAlwaysAnimate);
    ASSERT_TRUE(rig.animator->IsInitialized());
    rig.animator->Update(0.75f);
    EXPECT_NEAR(Smooth(0, 3, 0.5f), rig.cube->GetLocalPosition().x, 1e-5f);
    rig.animator->Update(0.75f);
    rig.animator->Update(0.5f);
    // Slide ended at 1.5 s; Rise has played the 0.5 s beyond its exit time.
    EXPECT_NEAR(3.0f, rig.cube->GetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(Smooth(0, 1, 0.5f), rig.cube->GetLocalPosition().y, 1e-5f);
}

// Deactivation drops what the animator bound; active again, it binds anew and plays from the
// controller's default state.
TEST_F(AnimatorPlaybackTest, AnAnimatorActiveAgainPlaysFromTheDefaultState)
{
    Rig& rig = MakeRig(Animator::kCullAlwaysAnimate);
    rig.animator->Update(1.0f);
    rig.root->SetSelfActive(false);
    EXPECT_FALSE(rig.animator->IsInitialized());
    EXPECT_EQ(nullptr, rig.animator->GetPlayableController());
    rig.root->SetSelfActive(true);
    ASSERT_NE(nullptr, rig.animator->GetPlayableController());
    rig.animator->Update(0.75f);
    EXPECT_TRUE(rig.animator->IsInitialized());
    EXPECT_NEAR(Smooth(0, 3, 0.5f), rig.cube->GetLocalPosition().x, 1e-5f);
}

// A mixer sums its inputs' root motion by weight; the layer mixer passes its base layer's on.
TEST_F(AnimatorPlaybackTest, AMixerBlendsTheRootMotionOfItsClipsByWeight)
{
    std::vector<AnimationClip*> clips;
    for (const PPtr<AnimationClip>& clip : m_Strider->GetAnimationClips())
        clips.push_back(clip);
    ASSERT_EQ(2u, clips.size());
    kinetra::HeapRuntimeAllocator allocator;
    AnimationSetBindings* bindings = CreateAnimationSetBindingsForClips(clips.data(), 2, allocator);
    ASSERT_NE(nullptr, bindings);
    AnimationPlayableContext context;
    context.m_AnimationSet = bindings->m_AnimationSet;
    AnimationLayerMixerPlayable* layers = new AnimationLayerMixerPlayable();
    AnimationMixerPlayable* mixer = new AnimationMixerPlayable();
    AnimationPlayable::Connect(mixer, layers, -1, -1);
    for (AnimationClip* clip : clips)
    {
        AnimationClipPlayable* playable = new AnimationClipPlayable();
        playable->SetClip(clip);
        AnimationPlayable::Connect(playable, mixer, -1, -1);
    }
    AnimationPlayable::AllocateTree(*layers, context);
    kinetra::EvaluationOutput* output = kinetra::CreateEvaluationOutput(*context.m_AnimationSet->m_Values, true, false, true, allocator);
    ASSERT_NE(nullptr, output);
    struct Case { float slow, fast, speed; };
    const Case cases[] = {{1.0f, 0.0f, 1.0f}, {0.25f, 0.75f, 0.25f * 1.0f + 0.75f * 3.0f}, {0.0f, 1.0f, 3.0f}};
    for (const Case& c : cases)
    {
        mixer->SetInputWeight(0, c.slow);
        mixer->SetInputWeight(1, c.fast);
        for (int i = 0; i < 2; ++i)
        {
            static_cast<AnimationClipPlayable*>(mixer->GetAnimationInput(i))->SetTime(0.25);
            static_cast<AnimationClipPlayable*>(mixer->GetAnimationInput(i))->SetTime(0.5);
        }
        AnimationPlayableInput input;
        ResetAnimationOutput(context, *output);
        layers->Evaluate(context, input, *output);
        EXPECT_NEAR(c.speed, output->m_MotionOutput->m_Velocity.z, 1e-4f) << c.slow << " " << c.fast;
        EXPECT_NEAR(0.0f, output->m_MotionOutput->m_Velocity.x, 1e-6f);
    }
    kinetra::DestroyEvaluationOutput(output, allocator);
    AnimationPlayable::ReleaseTree(*layers);
    layers->DestroyTree();
    DestroyAnimationSetBindings(bindings, allocator);
}

// With no renderer below it a culling animator counts as invisible: mode 1 keeps its state
// machine going but writes nothing; mode 2 evaluates only the one forced first evaluation.
TEST_F(AnimatorPlaybackTest, CullingModesDecideWhichPassesRunForAnInvisibleAnimator)
{
    struct Case { int mode; bool visible; float stateTime; float cubeX; };
    const Case cases[] = {
        {Animator::kCullAlwaysAnimate, true, 1.0f, Smooth(0, 3, 1.0f / 1.5f)},
        {Animator::kCullUpdateTransforms, false, 1.0f, 0.0f},
        {Animator::kCullCompletely, false, 0.25f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Rig& rig = MakeRig(c.mode);
        EXPECT_EQ(c.visible, rig.animator->IsVisible()) << c.mode;
        for (int i = 0; i < 4; ++i)
            rig.animator->Update(0.25f);
        EXPECT_NEAR(c.stateTime, StateTime(rig), 1e-5f) << c.mode;
        EXPECT_NEAR(c.cubeX, rig.cube->GetLocalPosition().x, 1e-5f) << c.mode;
    }
}

// A culling animator follows the renderers below it: shown, it writes again; a renderer that
// goes is no longer followed, and with none left the animator counts as unseen.
TEST_F(AnimatorPlaybackTest, ARenderersVisibilityEventsDecideWhetherACullingAnimatorWrites)
{
    Rig& rig = MakeRig(Animator::kCullAlwaysAnimate);
    Tolva::GameObject& cube = *rig.cube->GetGameObjectPtr();
    Renderer* renderer = static_cast<Renderer*>(AddComponentByName(cube, "MeshRenderer", nullptr));
    ASSERT_NE(nullptr, renderer);
    rig.animator->SetCullingMode(Animator::kCullUpdateTransforms);
    EXPECT_FALSE(rig.animator->IsVisible());     // its renderer is not drawn yet
    rig.animator->Update(0.75f);
    EXPECT_EQ(0.0f, rig.cube->GetLocalPosition().x);

    renderer->RendererBecameVisible();
    EXPECT_TRUE(rig.animator->IsVisible());
    rig.animator->Update(0.75f);
    EXPECT_NEAR(3.0f, rig.cube->GetLocalPosition().x, 1e-5f);    // Slide at 1.5 s

    renderer->RendererBecameVisible();
    const int32_t id = renderer->GetInstanceID();
    DestroyObjectHighLevel(renderer);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_FALSE(rig.animator->IsVisible());
}

TEST_F(AnimatorPlaybackTest, UpdateModesChooseThePhasesAndTheClock)
{
    struct Case { int mode; int firstPhase; int secondPhase; int timeUpdateMode; int controllerPhase; };
    const Case cases[] = {
        {Animator::kUpdateNormal, 3, 4, 1, 3},
        {Animator::kUpdateAnimatePhysics, 0, 1, 1, 0},
        {Animator::kUpdateUnscaledTime, 3, 4, 2, 3},
    };
    for (const Case& c : cases)
    {
        Rig& rig = MakeRig(Animator::kCullAlwaysAnimate);
        rig.animator->SetUpdateMode(c.mode);
        dynamic_array<DirectorPhaseCallbackPair> callbacks(kMemTempAlloc);
        rig.animator->GetPhaseCallbacks(callbacks);
        ASSERT_EQ(2u, callbacks.size());
        EXPECT_EQ(c.firstPhase, callbacks[0].phase) << c.mode;
        EXPECT_EQ(c.secondPhase, callbacks[1].phase) << c.mode;
        EXPECT_EQ(c.timeUpdateMode, rig.animator->GetTimeUpdateMode()) << c.mode;
        ASSERT_NE(nullptr, rig.animator->GetPlayableController());
        EXPECT_EQ(c.controllerPhase, rig.animator->GetPlayableController()->GetUpdatePhase()) << c.mode;
    }
}

class AnimatorWorkerTest : public AnimatorPlaybackTest, public testing::WithParamInterface<unsigned>
{
};

// Many animators in one call: the evaluation and write batches run on the workers (or, with
// none, on the main thread as the fence is waited on); every cube lands where the clip says.
TEST_P(AnimatorWorkerTest, EveryAnimatorOfABatchWritesTheClipsPose)
{
    const bool ownQueue = !HasJobQueue();
    if (ownQueue)
        CreateJobQueue("Tolva Job System", "Worker Thread", GetParam());
    enum { kRigs = 24 };
    for (int i = 0; i < kRigs; ++i)
        MakeRig(Animator::kCullAlwaysAnimate);
    PlayableController clock;
    std::vector<Animator::UpdateEntry> entries;
    for (Rig& rig : m_Rigs)
        entries.push_back(Animator::UpdateEntry{ &clock, rig.animator, rig.animator->GetRootPlayable() });
    for (int frame = 0; frame < 3; ++frame)
    {
        clock.AdvanceTime(0.25, 1.0f);
        Animator::UpdateAvatars(entries.data(), entries.size(), true, true, true);
    }
    for (const Rig& rig : m_Rigs)
        EXPECT_NEAR(Smooth(0, 3, 0.75f / 1.5f), rig.cube->GetLocalPosition().x, 1e-5f);
    for (Rig& rig : m_Rigs)
        DestroyObjectHighLevel(rig.root);
    m_Rigs.clear();
    if (ownQueue)
        DestroyJobSystem();
}

// A forced batch's checks (in jobs when there are workers) take its disabled animators as well;
// an animator that lost its controller has the checks made on the calling thread, which skips
// it, while the others go on with the clip.
TEST_P(AnimatorWorkerTest, AForcedBatchEvaluatesDisabledAnimatorsAndGoesOnPastOneWithoutController)
{
    const bool ownQueue = !HasJobQueue();
    if (ownQueue)
        CreateJobQueue("Tolva Job System", "Worker Thread", GetParam());
    enum { kRigs = 48 };
    for (int i = 0; i < kRigs; ++i)
        MakeRig(Animator::kCullAlwaysAnimate);
    for (int i = 0; i < kRigs; i += 3)
        m_Rigs[size_t(i)].animator->SetEnabled(false);
    PlayableController clock;
    std::vector<Animator::UpdateEntry> entries;
    for (Rig& rig : m_Rigs)
        entries.push_back(Animator::UpdateEntry{ &clock, rig.animator, rig.animator->GetRootPlayable() });
    auto frame = [&] {
        clock.AdvanceTime(0.25, 1.0f);
        Animator::UpdateAvatars(entries.data(), entries.size(), true, true, true);
    };
    for (int i = 0; i < 3; ++i)
        frame();
    for (const Rig& rig : m_Rigs)
        EXPECT_NEAR(Smooth(0, 3, 0.75f / 1.5f), rig.cube->GetLocalPosition().x, 1e-5f);
    Rig& bare = m_Rigs[kRigs / 2 + 1];
    bare.animator->SetRuntimeAnimatorController(nullptr);
    bare.cube->SetLocalPosition(Vector3f(-7.0f, 0.0f, 0.0f));
    frame();
    for (int i = 0; i < kRigs; ++i)
    {
        const float expected = i == kRigs / 2 + 1 ? -7.0f : Smooth(0, 3, 1.0f / 1.5f);
        EXPECT_NEAR(expected, m_Rigs[size_t(i)].cube->GetLocalPosition().x, 1e-5f) << i;
    }
    for (Rig& rig : m_Rigs)
        DestroyObjectHighLevel(rig.root);
    m_Rigs.clear();
    if (ownQueue)
        DestroyJobSystem();
}

// Frames as the player runs them: the director steps the state machines (in jobs when there are
// workers), then the animators evaluate, take their root records and write. Every cube follows
// the clips through the exit-time transition, and each write is told to the cube's transform,
// whether its telling sends a message (a renderer listens on every other cube) or not. With
// workers the rigs are enough for each pass to go in several chunks.
TEST_P(AnimatorWorkerTest, DirectorFramesPlayEveryAnimatorsStatesAndTellEachWrite)
{
    const bool ownQueue = !HasJobQueue();
    if (ownQueue)
        CreateJobQueue("Tolva Job System", "Worker Thread", GetParam());
    enum { kRigs = 320 };
    for (int i = 0; i < kRigs; ++i)
    {
        Rig& rig = MakeRig(Animator::kCullAlwaysAnimate);
        if (i % 2 == 1)
        {
            ASSERT_NE(nullptr, AddComponentByName(*rig.cube->GetGameObjectPtr(), "MeshRenderer", nullptr));
        }
    }
    ASSERT_TRUE(m_Rigs[1].cube->GetSendsTransformChanged());
    ASSERT_FALSE(m_Rigs[0].cube->GetSendsTransformChanged());
    DirectorManager& director = GetDirectorManager();
    auto frame = [&] {
        for (const Rig& rig : m_Rigs)
            rig.cube->SetChangedFlag(false);
        director.UpdateTime(0.25f, 0.25f, 1.0f);
        director.RunPhase(3);
        director.RunPhase(4);
    };
    for (int i = 0; i < 3; ++i)
        frame();
    for (const Rig& rig : m_Rigs)
    {
        EXPECT_NEAR(Smooth(0, 3, 0.75f / 1.5f), rig.cube->GetLocalPosition().x, 1e-5f);
        EXPECT_TRUE(rig.cube->GetChangedFlag());
        EXPECT_EQ(0, rig.cube->GetPendingChangeMask());
    }
    for (int i = 0; i < 4; ++i)
        frame();
    // Moved without a word, each rig's root record follows its transform in the evaluation's phase.
    for (size_t i = 0; i < m_Rigs.size(); ++i)
        m_Rigs[i].root->QueryComponentTransform()->SetLocalPositionWithoutNotification(Vector3f(float(i), 0.0f, 0.0f));
    director.UpdateTime(0.25f, 0.25f, 1.0f);
    director.RunPhase(3);
    for (size_t i = 0; i < m_Rigs.size(); ++i)
        EXPECT_EQ(float(i), m_Rigs[i].animator->GetRootPosition().x);
    director.RunPhase(4);
    // Slide ended at 1.5 s; Rise has played the 0.5 s beyond its exit time.
    for (const Rig& rig : m_Rigs)
    {
        EXPECT_NEAR(3.0f, rig.cube->GetLocalPosition().x, 1e-5f);
        EXPECT_NEAR(Smooth(0, 1, 0.5f), rig.cube->GetLocalPosition().y, 1e-5f);
        EXPECT_NEAR(0.5f, StateTime(rig), 1e-5f);
        EXPECT_TRUE(rig.cube->GetChangedFlag());
        EXPECT_EQ(0, rig.cube->GetPendingChangeMask());
    }
    for (Rig& rig : m_Rigs)
        DestroyObjectHighLevel(rig.root);
    m_Rigs.clear();
    director.RunPhase(3);
    if (ownQueue)
        DestroyJobSystem();
}

INSTANTIATE_TEST_SUITE_P(Workers, AnimatorWorkerTest, testing::Values(0u, 8u));
} // namespace AnimatorPlaybackTests
