/*
 * Checks how animation curves are bound to a scene hierarchy, by building small curve sets by
 * hand, binding them against a test rig and reading the resulting tables. The first group covers
 * the hierarchy form: which transforms the skeleton takes, which are left to generic records, how
 * constants are trimmed, where defaults come from and what happens when a bound object dies. The
 * second covers the optimised form, with an avatar built in memory whose default pose differs from
 * the scene. Bindings are kept in the fixture's avatar and generic pointers, so a test that binds
 * again destroys the old ones first.
 */
#include "Runtime/Animation/Animator/AnimatorBindings.h"

#include "Runtime/Animation/Animator/AnimatorWriteBack.h"
#include "Runtime/Animation/TestFixtures/AnimatorRigTest.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AnimatorBindingTests::AnimatedPair)

namespace AnimatorBindingTests
{
namespace
{
void AddPairRegistration(void*)
{
    AddCoreClassRegistration(&AnimatedPair::RegisterClassCallbacks);
}

// Constructed during static initialisation, so the pair's class callbacks are handed to the
// registry without a test having to do it. The float tests need the class, since their curves
// target fields of that component.
InitCleanupRegistration gPairRegistration(AddPairRegistration, nullptr);

// Adds nothing to the base; it only gives these tests a suite name of their own. The rig, the heap
// and the binding pointers are inherited.
class AnimatorBindingsTest : public AnimatorRigTest {};
} // namespace

TEST_F(AnimatorBindingsTest, TheSkeletonBindsHumanBonesAndTheChainAboveThemOnly)
{
    avatar = CreateAvatarBindings(rig->Root(), rig->Humanoid(), heap);
    ASSERT_NE(nullptr, avatar);
    // An assertion rather than an expectation, because the lines below index the per-node array
    // with the rig's node constants.
    ASSERT_EQ(4u, avatar->m_SkeletonNodeCount);
    EXPECT_EQ(&rig->Root(), avatar->m_Transforms[AnimatorBindingRig::kRootNode]);
    EXPECT_EQ(&rig->Hips(), avatar->m_Transforms[AnimatorBindingRig::kHipsNode]);
    EXPECT_EQ(&rig->Spine(), avatar->m_Transforms[AnimatorBindingRig::kSpineNode]);
    EXPECT_EQ(nullptr, avatar->m_Transforms[AnimatorBindingRig::kTailNode]) << "not a human bone: a generic binding drives it";
    EXPECT_EQ(3, avatar->m_HumanoidFlags);
    EXPECT_EQ(rig->Root().GetGameObjectPtr()->GetInstanceID(), avatar->m_RootGameObjectID);

    // The default pose holds the bound transforms' local values; scale stays 1, the unbound node identity.
    const kinetra::xform* pose = avatar->m_DefaultPose->m_X.Get();
    // EXPECT_EQ compares floats exactly, so the locals must reach the pose unchanged. The rotation
    // (y 0.6, w 0.8) has unit length, as 0.36 + 0.64 = 1, so normalising it would hardly move it.
    EXPECT_EQ(0.25f, pose[AnimatorBindingRig::kSpineNode].t.y);
    EXPECT_EQ(0.125f, pose[AnimatorBindingRig::kSpineNode].t.z);
    EXPECT_EQ(0.6f, pose[AnimatorBindingRig::kSpineNode].q.y);
    EXPECT_EQ(0.8f, pose[AnimatorBindingRig::kSpineNode].q.w);
    EXPECT_EQ(1.0f, pose[AnimatorBindingRig::kSpineNode].s.x);
    // Tail's own transform sits at y = -0.5, so the 0 here shows that an unbound node's scene
    // value is not read.
    EXPECT_EQ(0.0f, pose[AnimatorBindingRig::kTailNode].t.y);
}

TEST_F(AnimatorBindingsTest, AGenericRigBindsNoSkeletonTransform)
{
    // A null avatar still yields a bindings object, only with no nodes, so null is left to mean
    // that the allocator failed.
    avatar = CreateAvatarBindings(rig->Root(), nullptr, heap);
    ASSERT_NE(nullptr, avatar);
    EXPECT_EQ(0u, avatar->m_SkeletonNodeCount);
    EXPECT_EQ(0, avatar->m_HumanoidFlags);
    EXPECT_FALSE(IsHumanAvatar(nullptr));
    EXPECT_TRUE(IsHumanAvatar(rig->Humanoid()));
}

TEST_F(AnimatorBindingsTest, HumanBonesAreLeftToTheSkeletonOtherTransformsBind)
{
    // Value indices count separately for each kind, in the order of the set: Spine's position is
    // 0, Tail's position 1, Tail's scale 0 and the missing path's rotation 0. The records keep the
    // set's order too, including those that bind nothing.
    HandMadeSet set;
    set.AddAnimated("Hips/Spine", kBindTransformPosition);
    set.AddAnimated("Hips/Tail", kBindTransformPosition);
    set.AddAnimated("Hips/Tail", kBindTransformScale);
    set.AddAnimated("Missing", kBindTransformRotation);
    AnimatorGenericBindings& bindings = Bind(set.Finish(), rig->Humanoid(), false);
    ASSERT_EQ(4u, bindings.m_TransformCount);
    // Spine is a human bone, so its record stays unbound and the skeleton drives it. The record
    // still counts among the four and still owns position value 0, which is why the map below has
    // an entry for it.
    EXPECT_EQ(nullptr, bindings.m_Transforms[0].m_Transform);
    EXPECT_EQ(&rig->Tail(), bindings.m_Transforms[1].m_Transform);
    EXPECT_EQ(&rig->Tail(), bindings.m_Transforms[2].m_Transform);
    EXPECT_EQ(nullptr, bindings.m_Transforms[3].m_Transform);
    // Tail's scale is bound, which turns the plain transform mask 3 into 11 (3 + 8).
    EXPECT_EQ(11, bindings.m_TransformChangedMask);
    EXPECT_FALSE(bindings.m_CompareMode);
    // Per skeleton node, the value index that drives it, by type (Spine's position is value 0,
    // Tail's position value 1 and its scale value 0).
    const int32_t* map = bindings.m_ValueBinding.m_SkeletonValueMap;
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(0, map[AnimatorBindingRig::kSpineNode * 3 + 0]);
    EXPECT_EQ(1, map[AnimatorBindingRig::kTailNode * 3 + 0]);
    EXPECT_EQ(0, map[AnimatorBindingRig::kTailNode * 3 + 2]);
    // The map has three entries per node, at offsets 0, 1 and 2 for position, rotation and scale.
    // Nothing in the set rotates Hips, so that entry is -1.
    EXPECT_EQ(-1, map[AnimatorBindingRig::kHipsNode * 3 + 1]);

    // Without an avatar every transform binds.
    DestroyGenericBindings(generic, heap);
    // Bind stores its result in the fixture's generic pointer as well as returning it. The earlier
    // reference and the map pointer died with the destroyed bindings, hence the new name.
    AnimatorGenericBindings& generic2 = Bind(set.Finish(), nullptr, false);
    EXPECT_EQ(&rig->Spine(), generic2.m_Transforms[0].m_Transform);
    EXPECT_EQ(nullptr, generic2.m_ValueBinding.m_SkeletonValueMap);
}

// Trimming walks back from the last constant and stops at the first bound one that differs from
// the pose. With only Tail's position off, the scale of Hips is dropped and three records stay:
// Prop, the missing path and Tail. The unbound constant survives there only because it lies before
// one that must stay. Constants count as matching the defaults only when all of them could go.
TEST_F(AnimatorBindingsTest, ConstantsThatEqualThePoseAreTrimmedFromTheEnd)
{
    // Tail is at (0, -0.5, -0.25), scale 1, rotation identity; Hips at (0, 1, 0).
    struct Case
    {
        const char* name;
        std::vector<float> tailPosition;    // second constant
        std::vector<float> hipsScale;       // third (last) constant
        uint32_t kept;
        bool matches;
    };
    // The second and third rows bracket the tolerance: a difference of 0.000009 is still trimmed,
    // while one of 0.0001 keeps the constant and everything before it.
    const Case cases[] = {
        { "all equal", { 0, -0.5f, -0.25f }, { 1, 1, 1 }, 1, true },
        { "within 0.00001", { 0.000009f, -0.5f, -0.25f }, { 1, 1.000009f, 1 }, 1, true },
        { "last differs", { 0, -0.5f, -0.25f }, { 1, 1.0001f, 1 }, 4, false },
        { "middle differs", { 0, -0.5f, -0.2f }, { 1, 1, 1 }, 3, false },
    };
    for (const Case& c : cases)
    {
        HandMadeSet set;
        set.AddAnimated("Prop", kBindTransformPosition);
        set.AddConstant("Missing", kBindTransformPosition, { 7, 7, 7 });   // unbound: never keeps itself
        set.AddConstant("Hips/Tail", kBindTransformPosition, c.tailPosition);
        set.AddConstant("Hips", kBindTransformScale, c.hipsScale);
        generic = CreateGenericBindings(set.Finish(), rig->Root(), nullptr, nullptr, true, heap);
        ASSERT_NE(nullptr, generic);
        EXPECT_EQ(c.kept, generic->m_TransformCount) << c.name;
        EXPECT_EQ(c.matches, generic->m_ConstantsMatchDefaults) << c.name;
        // Every trimmed binding takes its value out of the used values.
        EXPECT_EQ(c.kept, generic->m_ValueBinding.m_Values->m_Count) << c.name;
        DestroyGenericBindings(generic, heap);
        // Same set, trimming switched off: all four records stay and the match flag stays false,
        // even in the rows where each bound constant equals the pose.
        generic = CreateGenericBindings(set.Finish(), rig->Root(), nullptr, nullptr, false, heap);
        EXPECT_EQ(4u, generic->m_TransformCount) << c.name << ": trimming not allowed";
        EXPECT_FALSE(generic->m_ConstantsMatchDefaults) << c.name;
        DestroyGenericBindings(generic, heap);
        // The destroy function takes the pointer by value and can't clear it, so it is nulled here
        // to keep a later destroy from seeing freed memory.
        generic = nullptr;
    }
}

// An empty path means the animator's own transform. The root indices count within a value kind, so
// Prop's curves take position 0 and rotation 0 and the root gets 1 for both. Euler curves share
// the rotation numbering, which is why the last curve sets the rotation index.
TEST_F(AnimatorBindingsTest, BindingsOnTheAnimatorsOwnTransformAreItsRootValues)
{
    HandMadeSet set;
    set.AddAnimated("Prop", kBindTransformPosition);
    set.AddAnimated("Prop", kBindTransformRotation);
    set.AddAnimated("", kBindTransformPosition);
    set.AddAnimated("", kBindTransformEuler);
    AnimatorGenericBindings& bindings = Bind(set.Finish(), nullptr, false);
    EXPECT_EQ(1, bindings.m_RootPositionIndex);
    EXPECT_EQ(1, bindings.m_RootRotationIndex);
    EXPECT_EQ(-1, bindings.m_RootScaleIndex);
    EXPECT_EQ(3, bindings.m_TransformChangedMask);
    EXPECT_TRUE(IsRootTransformAnimated(bindings, false));
    EXPECT_FALSE(IsRootTransformAnimated(bindings, true)) << "root motion owns the root's position and rotation";

    HandMadeSet scaled;
    scaled.AddAnimated("", kBindTransformScale);
    DestroyGenericBindings(generic, heap);
    AnimatorGenericBindings& scale = Bind(scaled.Finish(), nullptr, false);
    EXPECT_EQ(0, scale.m_RootScaleIndex);
    // Root motion replaces position and rotation but not scale, so a root scale curve counts as
    // animated even with root motion applied.
    EXPECT_TRUE(IsRootTransformAnimated(scale, true));
}

// The traits the animator keeps of its bindings, against what each set binds: a float takes the
// transforms-only trait away; the root's own position or rotation (Euler angles included) and its
// scale are the root traits, and root motion leaves only a scale animated.
TEST_F(AnimatorBindingsTest, TheTraitsTellWhatTheBindingsBind)
{
    // The last five fields are expected results: three traits, then whether the root counts as
    // animated without and with root motion.
    struct Case
    {
        const char* name;
        bool        withFloat;
        const char* path;
        uint32_t    attribute;
        bool        transformsOnly, scaleBound, placementBound, animated, animatedWithRootMotion;
    };
    const Case cases[] = {
        {"a child's position", false, "Prop", kBindTransformPosition, true, false, false, false, false},
        {"a float and a child's position", true, "Prop", kBindTransformPosition, false, false, false, false, false},
        {"the root's position", false, "", kBindTransformPosition, true, false, true, true, false},
        {"the root's Euler angles", false, "", kBindTransformEuler, true, false, true, true, false},
        {"the root's scale", false, "", kBindTransformScale, true, true, false, true, true},
        {"a float and the root's scale", true, "", kBindTransformScale, false, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        HandMadeSet set;
        if (c.withFloat)
            set.AddFloat(rig->PairBinding("Prop", "m_A"));
        set.AddAnimated(c.path, c.attribute);
        // Frees the bindings of the previous row; on the first pass there are none, and null is
        // accepted.
        DestroyGenericBindings(generic, heap);
        const GenericBindingTraits traits = GetGenericBindingTraits(Bind(set.Finish(), nullptr, false));
        EXPECT_EQ(c.transformsOnly, traits.m_TransformsOnly) << c.name;
        EXPECT_EQ(c.scaleBound, traits.m_RootScaleBound) << c.name;
        EXPECT_EQ(c.placementBound, traits.m_RootPlacementBound) << c.name;
        EXPECT_EQ(c.animated, IsRootTransformAnimated(traits, false)) << c.name;
        EXPECT_EQ(c.animatedWithRootMotion, IsRootTransformAnimated(traits, true)) << c.name;
        // The overload that takes the bindings must agree with the one that takes the traits, so
        // both are held to the same expectations.
        EXPECT_EQ(c.animated, IsRootTransformAnimated(*generic, false)) << c.name;
        EXPECT_EQ(c.animatedWithRootMotion, IsRootTransformAnimated(*generic, true)) << c.name;
    }
}

TEST_F(AnimatorBindingsTest, DefaultsAreTheSceneValuesAtBinding)
{
    // Must come before Bind, because the defaults are read from the scene while binding. The two
    // values differ so that a swapped slot would show.
    rig->Pair().a = 2.5f;
    rig->Pair().b = -1.0f;
    HandMadeSet set;
    set.AddFloat(rig->PairBinding("Prop", "m_B"));
    // No object lies at this path. The float keeps its slot with a default of 0, so m_A, added
    // after it, stays at index 2 instead of sliding to 1.
    set.AddFloat(rig->PairBinding("Nowhere", "m_A"));
    set.AddFloat(rig->PairBinding("Prop", "m_A"));
    set.AddAnimated("Hips/Tail", kBindTransformPosition);
    set.AddAnimated("Hips/Tail", kBindTransformRotation);
    set.AddAnimated("Hips", kBindTransformScale);
    AnimatorGenericBindings& bindings = Bind(set.Finish(), nullptr, false);
    ASSERT_EQ(3u, bindings.m_FloatCount);
    EXPECT_EQ(kBoundValueFloat, bindings.m_Floats[0].valueKind);
    EXPECT_EQ(kBoundValueUnbound, bindings.m_Floats[1].valueKind);
    EXPECT_EQ(&rig->Pair(), bindings.m_Floats[2].targetObject);
    const kinetra::ValueArray& defaults = *bindings.m_ValueBinding.m_DefaultValues;
    ASSERT_EQ(3u, defaults.m_FloatCount);
    EXPECT_EQ(-1.0f, defaults.m_FloatValues[0]);
    EXPECT_EQ(0.0f, defaults.m_FloatValues[1]);
    EXPECT_EQ(2.5f, defaults.m_FloatValues[2]);
    ASSERT_EQ(1u, defaults.m_PositionCount);
    EXPECT_EQ(-0.5f, defaults.m_PositionValues[0].y);
    EXPECT_EQ(-0.25f, defaults.m_PositionValues[0].z);
    // The unused fourth component depends on the kind: 0 for a position, 1 for a scale.
    EXPECT_EQ(0.0f, defaults.m_PositionValues[0].w);
    EXPECT_EQ(1.0f, defaults.m_QuaternionValues[0].w);
    EXPECT_EQ(1.0f, defaults.m_ScaleValues[0].w);
}

TEST_F(AnimatorBindingsTest, ADestroyedObjectLeavesItsBindingsUnbound)
{
    HandMadeSet set;
    set.AddFloat(rig->PairBinding("Prop", "m_A"));
    set.AddAnimated("Prop", kBindTransformPosition);
    set.AddAnimated("Hips/Tail", kBindTransformPosition);
    avatar = CreateAvatarBindings(rig->Root(), rig->Humanoid(), heap);
    AnimatorGenericBindings& bindings = Bind(set.Finish(), nullptr, false);
    ASSERT_EQ(&rig->Prop(), bindings.m_Transforms[0].m_Transform);
    // Spine has no curve in this set, so its listener comes from the skeleton bindings. Both
    // binding objects are thus exercised by the destruction below.
    ASSERT_TRUE(rig->Spine().HasEvents());

    // Prop carries both a transform record and the float's target component, so destroying its
    // hierarchy has to clear an entry in two different tables.
    DestroyGameObjectHierarchy(*rig->Prop().GetGameObjectPtr());
    DestroyGameObjectHierarchy(*rig->Spine().GetGameObjectPtr());
    EXPECT_EQ(nullptr, bindings.m_Transforms[0].m_Transform);
    EXPECT_EQ(kBindTransformPosition, bindings.m_Transforms[0].m_Attribute) << "keeps the values after it in place";
    EXPECT_EQ(kBoundValueUnbound, bindings.m_Floats[0].valueKind);
    EXPECT_EQ(nullptr, bindings.m_Floats[0].targetObject);
    EXPECT_EQ(nullptr, avatar->m_Transforms[AnimatorBindingRig::kSpineNode]);

    // The next write skips the destroyed record and still gives the next one its own value.
    kinetra::ValueArray& values = *bindings.m_ValueBinding.m_DefaultValues;
    // The 9s belong to the destroyed Prop. If its value slot were dropped along with its
    // transform, Tail would receive them instead of (1, 2, 3).
    values.m_PositionValues[0] = kinetra::float4(9, 9, 9, 0);
    values.m_PositionValues[1] = kinetra::float4(1, 2, 3, 0);
    WriteGenericTransforms(bindings, values, nullptr);
    WriteFloatValues(bindings, values);
    EXPECT_EQ(Vector3f(1, 2, 3), rig->Tail().GetLocalPosition());
}

TEST_F(AnimatorBindingsTest, DestroyingTheBindingsStopsListening)
{
    HandMadeSet set;
    set.AddAnimated("Hips/Tail", kBindTransformPosition);
    avatar = CreateAvatarBindings(rig->Root(), rig->Humanoid(), heap);
    Bind(set.Finish(), nullptr, false);
    // Tail is no human bone, so its listener belongs to the generic bindings, while Hips is
    // watched for the skeleton. Checking that both listen first gives the later negative checks
    // their meaning.
    EXPECT_TRUE(rig->Tail().HasEvents());
    EXPECT_TRUE(rig->Hips().HasEvents());
    DestroyGenericBindings(generic, heap);
    DestroyAvatarBindings(avatar, heap);
    generic = nullptr;
    avatar = nullptr;
    EXPECT_FALSE(rig->Tail().HasEvents());
    EXPECT_FALSE(rig->Hips().HasEvents());
}
} // namespace AnimatorBindingTests

namespace AnimatorBindingTests
{
namespace
{
// A generic avatar over the rig's skeleton (Root, Hips, Hips/Spine, Hips/Tail) with its nodes'
// own names and a default pose: Hips at (0, 2, 0) scaled by 2, Tail at (0, -0.5, -0.25).
struct FlatAvatar
{
    // The skeleton, the pose, the name hashes and the avatar constant are allocated from this
    // blob, so they are usable only while this struct lives.
    kinetra::BlobAllocator      blob;
    kinetra::AvatarConstant*    constant = nullptr;

    FlatAvatar()
    {
        // A node has two hashes: its path from the root, which curves are matched by, and its own
        // name, which exposed children are matched by. They differ for the deeper nodes, as with
        // "Hips/Spine" and "Spine".
        const char* const paths[] = { "", "Hips", "Hips/Spine", "Hips/Tail" };
        const char* const names[] = { "", "Hips", "Spine", "Tail" };
        const int32_t parents[] = { -1, 0, 1, 1 };
        kinetra::Skeleton* skeleton = kinetra::CreateSkeleton(blob, 4, 0);
        uint32_t* nameIDs = blob.ConstructArray<uint32_t>(4);
        for (uint32_t i = 0; i < 4; ++i)
        {
            skeleton->m_Node[i].m_ParentId = parents[i];
            skeleton->m_ID[i] = HandMadeSet::PathHash(paths[i]);
            nameIDs[i] = HandMadeSet::PathHash(names[i]);
        }
        kinetra::SkeletonPose* pose = kinetra::CreateSkeletonPose(*skeleton, blob);
        // The rig's Hips is at y = 1 with scale 1, so the 2s here let a test tell whether a value
        // came from this pose or from the scene.
        pose->m_X[1].t = kinetra::float4(0.0f, 2.0f, 0.0f, 0.0f);
        pose->m_X[1].s = kinetra::float4(2.0f, 2.0f, 2.0f, 1.0f);
        pose->m_X[3].t = kinetra::float4(0.0f, -0.5f, -0.25f, 0.0f);
        constant = kinetra::CreateAvatarConstant(skeleton, pose, pose, nullptr, nullptr, -1, kinetra::xform(), blob);
        // The name hashes aren't among the creation arguments above, so the count and the array
        // are set by hand and must agree.
        constant->m_SkeletonNameIDCount = 4;
        constant->m_SkeletonNameIDArray.Set(nameIDs);
    }
};

class OptimizedBindingsTest : public AnimatorRigTest {};
} // namespace

// Spine and Tail name nodes as well, but they are children of Hips rather than of the root, so
// they are not exposed. The used index equals the name index because Hips follows the node of its
// own name.
TEST_F(OptimizedBindingsTest, TheRootsChildrenThatNameANodeAreExposed)
{
    FlatAvatar flat;
    avatar = CreateAvatarBindingsOptimized(rig->Root(), flat.constant, heap);
    ASSERT_NE(nullptr, avatar);
    ASSERT_EQ(1u, avatar->m_ExposedCount) << "Hips names node 1; Prop names none";
    EXPECT_EQ(&rig->Hips(), avatar->m_Exposed[0].m_Transform);
    EXPECT_EQ(AnimatorBindingRig::kHipsNode, avatar->m_Exposed[0].m_NameIndex);
    EXPECT_EQ(AnimatorBindingRig::kHipsNode, avatar->m_Exposed[0].m_UsedIndex);
    for (uint32_t i = 0; i < avatar->m_SkeletonNodeCount; ++i)
        EXPECT_EQ(nullptr, avatar->m_Transforms[i]) << "no node is bound to a transform of its own";
}

TEST_F(OptimizedBindingsTest, ConstantsAreTrimmedAgainstTheDefaultPoseWhichGivesTheDefaults)
{
    struct Case
    {
        const char* name;
        std::vector<float> tailPosition;
        uint32_t usedValues;
        bool matches;
    };
    const Case cases[] = {
        { "equal to the default pose", { 0, -0.5f, -0.25f }, 1, true },
        { "off the default pose", { 0, -0.4f, -0.25f }, 2, false },
    };
    FlatAvatar flat;
    // Made once and shared by both rows, since the generic bindings need the exposed transforms
    // that it finds.
    avatar = CreateAvatarBindingsOptimized(rig->Root(), flat.constant, heap);
    ASSERT_NE(nullptr, avatar);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HandMadeSet set;
        set.AddAnimated("Hips", kBindTransformScale);
        set.AddConstant("Hips/Tail", kBindTransformPosition, c.tailPosition);
        generic = CreateGenericBindingsOptimized(set.Finish(), rig->Root(), flat.constant, nullptr, *avatar, true, heap);
        ASSERT_NE(nullptr, generic);
        EXPECT_EQ(0u, generic->m_TransformCount) << "nothing binds transforms";
        // The animated scale of Hips always keeps its value. Tail's constant adds a second one
        // only when it differs from the pose, as -0.4 does from -0.5.
        EXPECT_EQ(c.usedValues, generic->m_ValueBinding.m_Values->m_Count);
        EXPECT_EQ(c.matches, generic->m_ConstantsMatchDefaults);
        // The exposed Hips has a scale curve of its node; its default scale is the pose's.
        EXPECT_EQ(1, generic->m_ScaleFlags[0]);
        const kinetra::float4& scale = generic->m_ValueBinding.m_DefaultValues->m_ScaleValues[0];
        // A default read from the scene's Hips would be 1.
        EXPECT_EQ(2.0f, scale.x);
        EXPECT_EQ(2.0f, scale.y);
        EXPECT_EQ(0, generic->m_ValueBinding.m_SkeletonValueMap[AnimatorBindingRig::kHipsNode * 3 + 2]);
        DestroyGenericBindings(generic, heap);
        generic = nullptr;
    }
}
} // namespace AnimatorBindingTests
