// Animators playing a controller the data builder compiled, on hierarchies made here: what culling
// and update modes do to the passes, and that the job batches give the same poses with and
// without workers. Clip values are worked out by hand: a key pair with zero slopes from p0 to p1
// over d seconds is p0 + (p1 - p0)(3u^2 - 2u^3) with u = t / d.

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/BuiltSceneObjects.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "Runtime/Allocator/MemoryManager.h"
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
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"

#include <functional>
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

// The time into its current state of the animator's base layer; -1 without a controller playable.
float StateTimeOf(const Animator& animator)
{
    AnimatorStateInfo info;
    AnimatorControllerPlayable* playable = animator.GetOwnControllerPlayable();
    return playable != nullptr && playable->GetAnimatorStateInfo(0, 0, info) ? info.m_NormalizedTime * info.m_Length : -1.0f;
}

// How often something happened and the state time another animator had the last time.
struct Sighting
{
    const Animator* watched = nullptr;
    int             count = 0;
    float           seen = -1.0f;

    void Note()
    {
        ++count;
        seen = watched != nullptr ? StateTimeOf(*watched) : -1.0f;
    }
    static void NoteJob(void* sighting) { static_cast<Sighting*>(sighting)->Note(); }
};

// Stands for a script whose OnAnimatorMove sets its game object's supported-message bit while
// m_TakesMove is set, and for a body that takes the built-in root motion: each message it gets is
// noted with the state time of the animator it watches.
class MoveWatcher : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(MoveWatcher, Tolva::Component, 323, kObjectClassNoFlags)
    MoveWatcher(MemLabelId label, ObjectCreationMode mode) : Tolva::Component(label, mode) {}

    static const uint32_t kSupportsAnimatorMove = 0x40;

    uint32_t CalculateSupportedMessages() override { return m_TakesMove ? kSupportsAnimatorMove : 0; }

    static void Register()
    {
        if (Object::ClassIDToRTTI(GetClassIDStatic()) == nullptr)
        {
            RegisterClassA();
            Object::InitializeAllClasses();
        }
        Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kAnimatorMove, &OnMove, kNoParameter);
        Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kAnimatorMoveBuiltin, &OnBuiltinMove, kAnimatorMoveParameter);
    }

    bool        m_TakesMove = false;
    Sighting    m_Moves;
    Sighting    m_BuiltinMoves;

protected:
    ~MoveWatcher() override {}

private:
    static MoveWatcher& Of(void* receiver) { return *static_cast<MoveWatcher*>(static_cast<Tolva::Component*>(receiver)); }
    static void OnMove(void* receiver, int, MessageData&)         { Of(receiver).m_Moves.Note(); }
    static void OnBuiltinMove(void* receiver, int, MessageData&)  { Of(receiver).m_BuiltinMoves.Note(); }
};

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

    float StateTime(const Rig& rig) const { return StateTimeOf(*rig.animator); }

    // Destroys the rigs; the director's next first phase lets their stopped controllers go.
    void DestroyRigsBetweenFrames()
    {
        for (Rig& rig : m_Rigs)
            DestroyObjectHighLevel(rig.root);
        m_Rigs.clear();
        GetDirectorManager().RunPhase(3);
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

// Binding anew, as a rebind, a change of controller and back, an override of the same controller
// and back, two overrides of it in turn (which bind only the controller's values anew, the
// avatar's staying) and a deactivation and activation each do, takes no more animation memory
// however often it comes than it took the first time (which builds what the controllers keep for
// good); the rig then plays the clip from the default state as ever: at 0.75 s the cube is halfway.
TEST_F(AnimatorPlaybackTest, BindingAnewOverAndOverTakesNoMoreAnimationMemoryThanTheFirstTime)
{
    AnimatorOverrideController* other = static_cast<AnimatorOverrideController*>(
        Object::Produce(AnimatorOverrideController::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    ASSERT_NE(nullptr, other);
    other->SetController(m_Controller);
    struct Case
    {
        const char* name;
        std::function<void(Rig&)> bindAnew;
    };
    const Case cases[] = {
        {"a rebind", [](Rig& rig) { rig.animator->Rebind(); }},
        {"another controller and back",
         [this](Rig& rig) {
             rig.animator->SetRuntimeAnimatorController(m_Strider);
             rig.animator->SetRuntimeAnimatorController(m_Controller);
         }},
        {"an override of the same controller and back",
         [this](Rig& rig) {
             rig.animator->SetRuntimeAnimatorController(m_Holder);
             rig.animator->SetRuntimeAnimatorController(m_Controller);
         }},
        {"deactivated and active again",
         [](Rig& rig) {
             rig.root->SetSelfActive(false);
             rig.root->SetSelfActive(true);
         }},
        {"two overrides of the same controller in turn",
         [this, other](Rig& rig) {
             rig.animator->SetRuntimeAnimatorController(m_Holder);
             rig.animator->SetRuntimeAnimatorController(other);
         }},
    };
    for (const Case& c : cases)
    {
        Rig& rig = MakeRig(Animator::kCullAlwaysAnimate);
        c.bindAnew(rig);
        const size_t bytes = GetMemoryManager().GetAllocatedMemory(kMemAnimation);
        for (int round = 0; round < 25; ++round)
            c.bindAnew(rig);
        EXPECT_EQ(bytes, GetMemoryManager().GetAllocatedMemory(kMemAnimation)) << c.name;
        ASSERT_TRUE(rig.animator->PrepareForUse()) << c.name;
        rig.animator->Update(0.75f);
        EXPECT_NEAR(Smooth(0, 3, 0.5f), rig.cube->GetLocalPosition().x, 1e-5f) << c.name;
        DestroyRigsBetweenFrames();
    }
    DestroySingleObject(other);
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

// Without workers, answers of the first pass's checks from an earlier frame must not decide the
// frame after a change to what they read. Each case changes one thing the checks read, for the
// middle one of three rigs, between two director frames; the frame after must go as checks made
// afresh say. Just before it every rig is moved to x 5 without a word and every cube is put at
// x -7: an evaluated rig's root record follows its transform in the first pass (a skipped one's
// stays at 0), a rig that applies root motion puts its transform back where its record says, and
// a written cube leaves -7. The messages and the job that reach the rig are counted, with what
// they find of the rig after it, whose states a fresh pass steps before any of them. Three frames
// of 0.25 s come before the change.
TEST_F(AnimatorPlaybackTest, WithoutWorkersTheFrameAfterAChangeToWhatTheChecksReadGoesAsFreshChecksSay)
{
    const bool ownQueue = !HasJobQueue();
    if (ownQueue)
        CreateJobQueue("Tolva Job System", "Worker Thread", 0);
    ASSERT_EQ(0u, GetJobWorkerThreadCount());
    MoveWatcher::Register();
    Tolva::GameObject::InitializeMessageHandlers();

    const float kMoved = 5.0f;
    const float kUnwritten = -7.0f;
    struct Changed
    {
        Rig*            rig;
        const Rig*      after;
        MoveWatcher*    watcher;
        Renderer*       renderer;
        Sighting        job;
    };
    struct Case
    {
        const char* name;
        std::function<void(Changed&)> setUp;    // before the first frame
        std::function<void(Changed&)> change;   // after the third
        float stateTime;                        // the changed rig's after the fourth frame
        float recordX;                          // its root record's x
        float rootX;                            // its transform's
        float cubeX;
        int moves, builtinMoves, jobs;
        float seen;                             // the rig after's state time when they came
    };
    const auto watch = [](Changed& c) {
        c.watcher = static_cast<MoveWatcher*>(AddComponent(*c.rig->root, MoveWatcher::GetClassIDStatic(), nullptr, nullptr));
        ASSERT_NE(nullptr, c.watcher);
        c.watcher->m_Moves.watched = c.watcher->m_BuiltinMoves.watched = c.after->animator;
    };
    const auto none = [](Changed&) {};
    const float stepped = 1.0f;
    const float written = Smooth(0, 3, 1.0f / 1.5f);
    const Case cases[] = {
        // A culled animator's states go on; only its evaluation is skipped.
        {"culls completely, with no renderer", none,
         [](Changed& c) { c.rig->animator->SetCullingMode(Animator::kCullCompletely); }, stepped, 0.0f, kMoved, kUnwritten, 0, 0, 0, -1.0f},
        // Culling completely it has its one forced evaluation in the first frame, which changes
        // what the checks read in that frame's pass.
        {"culls completely from the start", [](Changed& c) { c.rig->animator->SetCullingMode(Animator::kCullCompletely); }, none,
         stepped, 0.0f, kMoved, kUnwritten, 0, 0, 0, -1.0f},
        {"culls the transforms only, after culling completely",
         [](Changed& c) { c.rig->animator->SetCullingMode(Animator::kCullCompletely); },
         [](Changed& c) { c.rig->animator->SetCullingMode(Animator::kCullUpdateTransforms); }, stepped, kMoved, kMoved, kUnwritten, 0, 0, 0, -1.0f},
        // Reset, it always animates, still unseen.
        {"reset, after culling completely",
         [](Changed& c) { c.rig->animator->SetCullingMode(Animator::kCullCompletely); },
         [](Changed& c) { c.rig->animator->Reset(); }, stepped, kMoved, kMoved, kUnwritten, 0, 0, 0, -1.0f},
        {"culls completely and its renderer goes unseen",
         [](Changed& c) {
             c.renderer = static_cast<Renderer*>(AddComponentByName(*c.rig->cube->GetGameObjectPtr(), "MeshRenderer", nullptr));
             ASSERT_NE(nullptr, c.renderer);
             c.rig->animator->SetCullingMode(Animator::kCullCompletely);
             c.renderer->RendererBecameVisible();
         },
         [](Changed& c) { c.renderer->RendererBecameInvisible(); }, stepped, 0.0f, kMoved, kUnwritten, 0, 0, 0, -1.0f},
        {"disabled", none, [](Changed& c) { c.rig->animator->SetEnabled(false); }, 0.75f, 0.0f, kMoved, kUnwritten, 0, 0, 0, -1.0f},
        {"enabled, disabled from the start", [](Changed& c) { c.rig->animator->SetEnabled(false); },
         [](Changed& c) { c.rig->animator->SetEnabled(true); }, 0.25f, kMoved, kMoved, Smooth(0, 3, 0.25f / 1.5f), 0, 0, 0, -1.0f},
        // The clips move the root by nothing: applied, the motion puts the rig back at 0.
        {"applies root motion, with a body there to take it", watch,
         [](Changed& c) { c.rig->animator->SetApplyRootMotion(true); }, stepped, 0.0f, 0.0f, written, 0, 1, 0, stepped},
        {"its game object's script takes the move now", watch,
         [](Changed& c) {
             c.watcher->m_TakesMove = true;
             c.rig->root->SetSupportedMessagesDirty();
         },
         stepped, kMoved, kMoved, written, 1, 0, 0, stepped},
        {"has a job behind its fence", none,
         [](Changed& c) {
             c.job.watched = c.after->animator;
             ScheduleJobWithFence(c.rig->animator->GetJobFence(), &Sighting::NoteJob, &c.job);
         },
         stepped, kMoved, kMoved, written, 0, 0, 1, stepped},
    };
    DirectorManager& director = GetDirectorManager();
    const auto frame = [&] {
        director.UpdateTime(0.25f, 0.25f, 1.0f);
        director.RunPhase(3);
        director.RunPhase(4);
    };
    for (const Case& c : cases)
    {
        for (int i = 0; i < 3; ++i)
            MakeRig(Animator::kCullAlwaysAnimate);
        Changed changed = { &m_Rigs[1], &m_Rigs[2], nullptr, nullptr, Sighting() };
        c.setUp(changed);
        for (int i = 0; i < 3; ++i)
            frame();
        for (const Rig& rig : m_Rigs)
        {
            rig.root->QueryComponentTransform()->SetLocalPositionWithoutNotification(Vector3f(kMoved, 0.0f, 0.0f));
            rig.cube->SetLocalPosition(Vector3f(kUnwritten, 0.0f, 0.0f));
        }
        c.change(changed);
        frame();
        for (size_t i = 0; i < m_Rigs.size(); ++i)
        {
            const Rig& rig = m_Rigs[i];
            const bool isChanged = i == 1;
            EXPECT_NEAR(isChanged ? c.stateTime : stepped, StateTime(rig), 1e-5f) << c.name << ", rig " << i;
            EXPECT_EQ(isChanged ? c.recordX : kMoved, rig.animator->GetRootPosition().x) << c.name << ", rig " << i;
            EXPECT_EQ(isChanged ? c.rootX : kMoved, rig.root->QueryComponentTransform()->GetLocalPosition().x) << c.name << ", rig " << i;
            EXPECT_NEAR(isChanged ? c.cubeX : written, rig.cube->GetLocalPosition().x, 1e-5f) << c.name << ", rig " << i;
        }
        const Sighting unwatched;
        const Sighting& moves = changed.watcher != nullptr ? changed.watcher->m_Moves : unwatched;
        const Sighting& builtinMoves = changed.watcher != nullptr ? changed.watcher->m_BuiltinMoves : unwatched;
        EXPECT_EQ(c.moves, moves.count) << c.name;
        EXPECT_EQ(c.builtinMoves, builtinMoves.count) << c.name;
        EXPECT_EQ(c.jobs, changed.job.count) << c.name;
        for (const Sighting* sighting : {&moves, &builtinMoves, static_cast<const Sighting*>(&changed.job)})
        {
            if (sighting->count != 0)
            {
                EXPECT_NEAR(c.seen, sighting->seen, 1e-5f) << c.name;
            }
        }
        DestroyRigsBetweenFrames();
    }
    if (ownQueue)
        DestroyJobSystem();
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
    DestroyRigsBetweenFrames();
    if (ownQueue)
        DestroyJobSystem();
}

INSTANTIATE_TEST_SUITE_P(Workers, AnimatorWorkerTest, testing::Values(0u, 8u));
} // namespace AnimatorPlaybackTests
