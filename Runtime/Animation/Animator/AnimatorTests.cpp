/*
 * Checks what an animator answers through its public calls: its defaults, the stored layouts of
 * versions 1 to 3, the streamed round trip, the sharing of transforms with other animators, and
 * the neutral answers without a controller or a humanoid. For the stored forms a test fills a
 * StoredAnimator, has a helper read it into a real animator and compares the getters. Animators
 * made alone belong to the fixture, which destroys them after each test; those on game objects go
 * with the hierarchy the test destroys. The hierarchy fixture adds message delivery, because the
 * sharing answer is kept between calls and a change of parent arrives as a message. No update pass
 * is run here.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Animation/Controllers/RuntimeAnimatorController.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"

namespace
{
// An animator's stored fields as files of each version hold them.
struct StoredAnimator
{
    // A test that leaves this at 3 writes m_UpdateMode and no m_AnimatePhysics; 1 or 2 swaps the
    // two, so only one of updateMode and animatePhysics ever reaches the data.
    int version = 3;
    bool enabled = true;
    int32_t cullingMode = 0;
    int32_t updateMode = 0;
    bool applyRootMotion = false;
    bool animatePhysics = false;            // versions 1 and 2 only
    bool hasTransformHierarchy = true;
    bool allowConstantClipSamplingOptimization = true;

    static const char* GetTypeString() { return "Animator"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version goes in ahead of the fields, since the fields that follow depend on it.
        transfer.SetVersion(version);
        PPtr<Tolva::GameObject> gameObject;
        transfer.Transfer(gameObject, "m_GameObject");
        // Written as one byte and then padded by Align, so the references after it start on an
        // aligned offset. The streamed test compares whole buffers, so the order and padding here
        // must match the animator's own.
        uint8_t enabledByte = enabled;
        transfer.Transfer(enabledByte, "m_Enabled");
        transfer.Align();
        PPtr<Object> avatar, controller;
        transfer.Transfer(avatar, "m_Avatar");
        transfer.Transfer(controller, "m_Controller");
        transfer.Transfer(cullingMode, "m_CullingMode");
        if (version >= 3)
            transfer.Transfer(updateMode, "m_UpdateMode");
        transfer.Transfer(applyRootMotion, "m_ApplyRootMotion");
        // Has no member to set it: it is stored as false in each version, only to hold its place
        // in the layout.
        bool linearVelocityBlending = false;
        transfer.Transfer(linearVelocityBlending, "m_LinearVelocityBlending");
        if (version <= 2)
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        transfer.Align();
        transfer.Transfer(hasTransformHierarchy, "m_HasTransformHierarchy");
        transfer.Transfer(allowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization");
        transfer.Align();
    }
};

class AnimatorTest : public ObjectTests::ObjectTest
{
protected:
    // Runs once for the suite. The class has to be registered before InitializeAllClasses, which
    // can only initialise classes it knows of.
    static void SetUpTestSuite()
    {
        Animator::RegisterClassA();
        Object::InitializeAllClasses();
    }
    // The animators go before the base fixture takes down its own state.
    void TearDown() override
    {
        for (Animator* animator : m_Animators)
            DestroySingleObject(animator);
        ObjectTest::TearDown();
    }
    // Gives an animator without a game object. The reference is to the object, not to the vector's
    // element, so it stays valid when later calls make the vector grow.
    Animator& MakeAnimator()
    {
        m_Animators.push_back(Produce<Animator>());
        return *m_Animators.back();
    }
    // TearDown destroys each animator in here, so a test must not destroy one itself, nor add one
    // that belongs to a game object.
    std::vector<Animator*> m_Animators;
};
} // namespace

TEST_F(AnimatorTest, StartsAndResetsToItsDefaults)
{
    Animator& animator = MakeAnimator();
    EXPECT_EQ(Animator::kCullAlwaysAnimate, animator.GetCullingMode());
    EXPECT_EQ(Animator::kUpdateNormal, animator.GetUpdateMode());
    EXPECT_FALSE(animator.GetApplyRootMotion());
    EXPECT_TRUE(animator.HasTransformHierarchy());
    EXPECT_TRUE(animator.GetAllowConstantClipSamplingOptimization());
    // The normal update mode gives 1 here; the table in the next test shows that animate physics
    // gives 1 too and unscaled time 2.
    EXPECT_EQ(1, animator.GetTimeUpdateMode());
}

// Version 2 with the flag set must read as update mode 1, and with it clear as mode 0, the same
// modes a version 3 file stores directly.
TEST_F(AnimatorTest, OlderFilesTurnTheirAnimatePhysicsFlagIntoTheUpdateMode)
{
    // updateMode counts only for version 3 and animatePhysics only for 1 and 2; the column a
    // version does not store is left at 0 or false.
    struct Case { const char* name; int version; int32_t updateMode; bool animatePhysics; int expectedMode; int timeUpdateMode; };
    const Case cases[] = {
        { "version 3 normal", 3, 0, false, 0, 1 },
        { "version 3 animate physics", 3, 1, false, 1, 1 },
        { "version 3 unscaled time", 3, 2, false, 2, 2 },
        { "version 2 animating physics", 2, 0, true, 1, 1 },
        { "version 2 not animating physics", 2, 0, false, 0, 1 },
        { "version 1 animating physics", 1, 0, true, 1, 1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredAnimator stored;
        stored.version = c.version;
        stored.updateMode = c.updateMode;
        stored.animatePhysics = c.animatePhysics;
        // The three flags below are the opposite of an animator's defaults, so a field that was
        // not read, or was read from the wrong place after the version's own field, would show.
        stored.cullingMode = 2;
        stored.applyRootMotion = true;
        stored.hasTransformHierarchy = false;
        stored.allowConstantClipSamplingOptimization = false;
        // A new animator for each case, so that no value read in the case before can make this one
        // pass.
        Animator& animator = MakeAnimator();
        ReadThroughStoredTypeTree(stored, animator);
        EXPECT_EQ(c.expectedMode, animator.GetUpdateMode());
        EXPECT_EQ(c.timeUpdateMode, animator.GetTimeUpdateMode());
        EXPECT_EQ(2, animator.GetCullingMode());
        EXPECT_TRUE(animator.GetApplyRootMotion());
        EXPECT_FALSE(animator.HasTransformHierarchy());
        EXPECT_FALSE(animator.GetAllowConstantClipSamplingOptimization());
    }
}

// Reads the version 3 bytes into an animator and writes them out again: the result must be the
// same byte for byte, which also covers the fields no getter is asked about.
TEST_F(AnimatorTest, TheStreamedFormIsTheCurrentLayout)
{
    StoredAnimator stored;
    stored.cullingMode = 1;
    stored.updateMode = 2;
    stored.applyRootMotion = true;
    const dynamic_array<uint8_t> expected = WriteStreamed<0>(stored);
    Animator& animator = MakeAnimator();
    ReadStreamed<0>(expected, animator);
    EXPECT_EQ(1, animator.GetCullingMode());
    EXPECT_EQ(2, animator.GetUpdateMode());
    const dynamic_array<uint8_t> written = WriteStreamed<0>(animator);
    // An assertion rather than an expectation: std::equal takes its length from the first range
    // only and would read past the end of a shorter second one.
    ASSERT_EQ(expected.size(), written.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written.begin()));
}

TEST_F(AnimatorTest, WithoutAnAvatarItsOwnTransformIsTheAvatarRoot)
{
    EXPECT_EQ(nullptr, MakeAnimator().GetAvatarRoot()) << "no game object";
    // The component names end at a null pointer, cast so that it is passed as a const char* like
    // the names before it.
    Tolva::GameObject& gameObject = CreateGameObject("Character", "Transform", "Animator", static_cast<const char*>(nullptr));
    Tolva::GameObject& child = CreateGameObject("B", "Transform", static_cast<const char*>(nullptr));
    // With a child below it, the animator must still answer with its own transform and not one
    // further down.
    child.QueryComponent<Transform>()->SetParent(gameObject.QueryComponent<Transform>());
    EXPECT_EQ(gameObject.QueryComponent<Transform>(), gameObject.QueryComponent<Animator>()->GetAvatarRoot());
    // Takes the child along with its parent. The animator without a game object is left to
    // TearDown.
    DestroyGameObjectHierarchy(gameObject);
}

// With the game objects' messages delivered, as in a running game.
class AnimatorHierarchyTest : public AnimatorTest
{
protected:
    // Hides the base fixture's static function of the same name, so that one has to be called
    // explicitly.
    static void SetUpTestSuite()
    {
        AnimatorTest::SetUpTestSuite();
        // Identifiers and handlers are static and outlast the suite, so each is set up only if
        // nothing has done so yet. The classes are initialised between the two, before the
        // handlers are built.
        if (!Tolva::GameObject::HasMessageHandler())
            Tolva::GameObject::InitializeMessageIdentifiers();
        if (Tolva::GameObject::GetMessageHandler().GetClassCount() == 0)
        {
            Tolva::GameObject::InitializeClass();
            Animator::InitializeClass();
            Tolva::GameObject::InitializeMessageHandlers();
        }
    }
};

// The answer is asked after every change, so that one kept from before the change would show.
TEST_F(AnimatorHierarchyTest, SharingTransformsFollowsTheHierarchyAboveTheAnimator)
{
    const char* const kEnd = nullptr;
    Tolva::GameObject& top = CreateGameObject("Top", "Transform", "Animator", kEnd);
    Tolva::GameObject& middle = CreateGameObject("Middle", "Transform", kEnd);
    Tolva::GameObject& character = CreateGameObject("Character", "Transform", "Animator", kEnd);
    const Animator& animator = *character.QueryComponent<Animator>();
    Transform& characterTransform = *character.QueryComponent<Transform>();
    Transform& middleTransform = *middle.QueryComponent<Transform>();

    // Without a game object the search cannot rule out sharing and answers true, which keeps such
    // an animator out of the local passes. The next line asks the animator made here, the last in
    // the list.
    EXPECT_EQ(nullptr, MakeAnimator().GetGameObjectPtr());
    EXPECT_TRUE(m_Animators.back()->SharesTransformsWithAnotherAnimator()) << "no game object";
    EXPECT_FALSE(animator.SharesTransformsWithAnotherAnimator()) << "alone";
    EXPECT_FALSE(top.QueryComponent<Animator>()->SharesTransformsWithAnotherAnimator());
    // The search climbs from the character to Middle, finds no animator there and no parent above,
    // and so answers false.
    characterTransform.SetParent(&middleTransform);
    EXPECT_FALSE(animator.SharesTransformsWithAnotherAnimator()) << "below a parent without an animator";
    // The character's own parent stays Middle; only the level above changes. The kept answer must
    // be dropped for a change anywhere up the chain, not just for the animator's own parent.
    middleTransform.SetParent(top.QueryComponent<Transform>());
    EXPECT_TRUE(animator.SharesTransformsWithAnotherAnimator()) << "its parent moved below an animator";
    // The search looks at the animator's own game object and upwards, never down, so of the two
    // only the lower one counts as sharing.
    EXPECT_FALSE(top.QueryComponent<Animator>()->SharesTransformsWithAnotherAnimator()) << "above the other";
    middleTransform.SetParent(nullptr);
    EXPECT_FALSE(animator.SharesTransformsWithAnotherAnimator()) << "its parent moved away";

    // No parent changes here: adding or destroying an animator must make the kept answer stale as
    // well.
    Tolva::Component* onParent = AddComponent(middle, Animator::GetClassIDStatic(), nullptr, nullptr);
    ASSERT_NE(nullptr, onParent);
    EXPECT_TRUE(animator.SharesTransformsWithAnotherAnimator()) << "an animator added to its parent";
    DestroyObjectHighLevel(onParent);
    EXPECT_FALSE(animator.SharesTransformsWithAnotherAnimator()) << "the parent's animator gone";

    // Found by the other part of the search, which goes through the components of its own game
    // object and skips the animator itself by address.
    Tolva::Component* beside = AddComponentUnchecked(character, Animator::GetClassIDStatic(), nullptr, nullptr);
    ASSERT_NE(nullptr, beside);
    EXPECT_TRUE(animator.SharesTransformsWithAnotherAnimator()) << "a second animator on its game object";
    DestroyObjectHighLevel(beside);
    EXPECT_FALSE(animator.SharesTransformsWithAnotherAnimator()) << "the second animator gone";

    characterTransform.SetParent(top.QueryComponent<Transform>());
    EXPECT_TRUE(animator.SharesTransformsWithAnotherAnimator()) << "moved below an animator itself";
    // Character now hangs directly below Top and goes with it, so the animator reference is dead
    // from here on. Middle was detached earlier and has to be destroyed separately.
    DestroyGameObjectHierarchy(top);
    DestroyGameObjectHierarchy(middle);
}

TEST_F(AnimatorTest, WithoutAControllerScriptsGetTheNeutralAnswers)
{
    Animator& animator = MakeAnimator();
    const uint32_t id = 12345;
    // These start away from the neutral values, so the checks below prove that a getter without a
    // controller still overwrites its output: 9 becomes 0 and true becomes false.
    float f = 9.0f;
    int32_t i = 9;
    bool b = true;
    // The result each parameter call below must return when there is no controller to pass it to.
    const int kNoPlayable = 64;
    EXPECT_EQ(kNoPlayable, animator.SetFloat(id, 1.0f));
    EXPECT_EQ(kNoPlayable, animator.SetFloatDamp(id, 1.0f, 0.5f, 0.1f));
    EXPECT_EQ(kNoPlayable, animator.GetFloat(id, f));
    EXPECT_EQ(0.0f, f);
    EXPECT_EQ(kNoPlayable, animator.SetInteger(id, 3));
    EXPECT_EQ(kNoPlayable, animator.GetInteger(id, i));
    EXPECT_EQ(0, i);
    EXPECT_EQ(kNoPlayable, animator.SetBool(id, true));
    EXPECT_EQ(kNoPlayable, animator.GetBool(id, b));
    EXPECT_FALSE(b);
    EXPECT_EQ(kNoPlayable, animator.SetTrigger(id));
    EXPECT_EQ(kNoPlayable, animator.ResetTrigger(id));
    EXPECT_EQ(kNoPlayable, animator.IsParameterControlledByCurve(id));
    EXPECT_TRUE(animator.GetParameters().empty());
    EXPECT_EQ(0, animator.GetLayerCount());
    EXPECT_EQ("", animator.GetLayerName(0));
    // Not every neutral answer is zero: an unknown layer's index and weight are -1, and the human
    // scale further down is 1.
    EXPECT_EQ(-1, animator.GetLayerIndex("Base"));
    EXPECT_EQ(-1.0f, animator.GetLayerWeight(0));
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_FALSE(animator.HasState(0, id));
    EXPECT_EQ("", animator.ResolveHash(id));
    EXPECT_FALSE(animator.IsHuman());
    EXPECT_FALSE(animator.HasRootMotion());
    EXPECT_EQ(1.0f, animator.GetHumanScale());
    EXPECT_EQ(0.0f, animator.GetLeftFeetBottomHeight());
}

TEST_F(AnimatorTest, ANegativeSpeedBecomesZero)
{
    Animator& animator = MakeAnimator();
    animator.SetSpeed(-2.0f);
    EXPECT_EQ(0.0f, animator.GetSpeed());
    // A later valid speed is taken unchanged, so the earlier clamp to zero leaves nothing behind.
    animator.SetSpeed(1.5f);
    EXPECT_EQ(1.5f, animator.GetSpeed());
}

TEST_F(AnimatorTest, WithoutAHumanoidTheHumanoidCallsChangeNothingAndGiveTheNeutralAnswers)
{
    Animator& animator = MakeAnimator();
    const Vector3f somewhere(1.0f, 2.0f, 3.0f);
    // A quarter turn about the y axis (0.7071 is the sine and cosine of 45 degrees, half the
    // angle), so it cannot be mistaken for the identity expected back.
    const Quaternionf turned(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    // Starts at -1 so that a negative index is covered too: setters must ignore it and getters
    // must still give the neutral answer.
    for (int goal = -1; goal <= 4; ++goal)
    {
        SCOPED_TRACE(goal);
        animator.SetIKPosition(goal, somewhere);
        animator.SetIKRotation(goal, turned);
        animator.SetIKPositionWeight(goal, 1.0f);
        animator.SetIKRotationWeight(goal, 1.0f);
        animator.SetIKHintPosition(goal, somewhere);
        animator.SetIKHintPositionWeight(goal, 1.0f);
        EXPECT_EQ(Vector3f::zero, animator.GetIKPosition(goal));
        EXPECT_EQ(Quaternionf::identity(), animator.GetIKRotation(goal));
        EXPECT_EQ(0.0f, animator.GetIKPositionWeight(goal));
        EXPECT_EQ(0.0f, animator.GetIKRotationWeight(goal));
        EXPECT_EQ(Vector3f::zero, animator.GetIKHintPosition(goal));
        EXPECT_EQ(0.0f, animator.GetIKHintPositionWeight(goal));
    }
    animator.SetBodyPosition(somewhere);
    animator.SetRootPosition(somewhere);
    EXPECT_EQ(Vector3f::zero, animator.GetBodyPosition());
    EXPECT_EQ(Vector3f::zero, animator.GetRootPosition());
    EXPECT_EQ(Quaternionf::identity(), animator.GetBodyRotation());
    EXPECT_FALSE(animator.CheckIfInIKPass());
    // Asks for a match with full weights, yet none may be started without a humanoid.
    animator.MatchTarget(somewhere, turned, 1, Vector3f(1.0f, 1.0f, 1.0f), 1.0f, 0.0f, 1.0f);
    EXPECT_FALSE(animator.IsMatchingTarget());
    // Both setters are given values other than the neutral ones, so a setter that stored its
    // argument would fail the checks after it.
    animator.SetStabilizeFeet(true);
    animator.SetFeetPivotActive(1.0f);
    EXPECT_FALSE(animator.GetStabilizeFeet());
    EXPECT_EQ(0.0f, animator.GetFeetPivotActive());
    EXPECT_EQ(0.0f, animator.GetGravityWeight());
    EXPECT_EQ(nullptr, animator.GetBoneTransform(10));
    EXPECT_FALSE(animator.IsOptimizable());
    EXPECT_FALSE(animator.IsRootPositionOrRotationControlledByCurves());
    EXPECT_EQ("Not initialized", animator.GetStats());
}
