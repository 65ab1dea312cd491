/*
 * Runs the write-back functions on a small rig of transforms and checks which values land, which
 * change bits are set and who is told. Most tests describe their bindings in a HandMadeSet, bind
 * them through the fixture, fill the bindings' default value array by hand and pass that same
 * array to the write. The generic and skeleton writes leave their changes pending, so a test
 * flushes or notifies before it reads world positions or starts the next round. The last test
 * makes these writes from several threads and joins them before the first notification.
 */
#include "Runtime/Animation/Animator/AnimatorWriteBack.h"

#include "Runtime/Animation/TestFixtures/AnimatorRigTest.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/kinetra/Skeleton.h"

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace AnimatorBindingTests
{
namespace
{
using kinetra::float4;

// Values() goes through the bindings that are current in generic, so it needs a Bind first, and a
// reference taken from it is good only until those bindings are destroyed. Flush() sends the rig's
// pending changes, which leaves the change masks at 0 for the next round.
class AnimatorWriteBackTest : public AnimatorRigTest
{
protected:
    kinetra::ValueArray& Values() { return *generic->m_ValueBinding.m_DefaultValues; }
    void Flush() { rig->Root().SendTransformChangedToModifiedTransforms(); }
};
} // namespace

TEST(AnimatorQuaternionNormalize, OneNewtonStepReachesUnitLength)
{
    // Expected: q / |q| worked by hand; one step on the hardware estimate is within 1e-6 of it.
    struct Case { float4 q; float4 expected; };
    // The lengths are 2, 1, 2, 5 and 0.005. The last has a squared length of only 0.000025, so the
    // step must hold for tiny inputs as well: 0.003 / 0.005 = 0.6 and 0.004 / 0.005 = 0.8.
    const Case cases[] = {
        { float4(0, 0, 0, 2), float4(0, 0, 0, 1) },
        { float4(0, 0, 0.6f, 0.8f), float4(0, 0, 0.6f, 0.8f) },
        { float4(1, 1, 1, 1), float4(0.5f, 0.5f, 0.5f, 0.5f) },
        { float4(0, 3, 0, 4), float4(0, 0.6f, 0, 0.8f) },
        { float4(0.003f, 0, 0, 0.004f), float4(0.6f, 0, 0, 0.8f) },
    };
    for (const Case& c : cases)
    {
        const float4 n = NormalizeQuaternion(c.q);
        EXPECT_NEAR(c.expected.x, n.x, 1e-6f);
        EXPECT_NEAR(c.expected.y, n.y, 1e-6f);
        EXPECT_NEAR(c.expected.z, n.z, 1e-6f);
        EXPECT_NEAR(c.expected.w, n.w, 1e-6f);
    }
}

// Both floats belong to the same component and follow each other in the set, so a write that
// changes both awakens it once, after the run. The counter is never reset here: it goes 1, stays 1
// when the same values are written again, then reaches 2.
TEST_F(AnimatorWriteBackTest, ConsecutiveChangesOnOneObjectAwakenItOnce)
{
    HandMadeSet set;
    set.AddFloat(rig->PairBinding("Prop", "m_A"));
    set.AddFloat(rig->PairBinding("Prop", "m_B"));
    AnimatorGenericBindings& bindings = Bind(set.Finish());
    kinetra::ValueArray& values = Values();

    values.m_FloatValues[0] = 1.0f;
    values.m_FloatValues[1] = 2.0f;
    WriteFloatValues(bindings, values);
    EXPECT_EQ(1.0f, rig->Pair().a);
    EXPECT_EQ(2.0f, rig->Pair().b);
    EXPECT_EQ(1, rig->Pair().animationAwakenings);

    WriteFloatValues(bindings, values);
    EXPECT_EQ(1, rig->Pair().animationAwakenings) << "nothing changed: no awakening";

    // Only m_B differs from what the object holds now. One changed value in a run is enough to
    // awaken the object.
    values.m_FloatValues[1] = 3.0f;
    WriteFloatValues(bindings, values);
    EXPECT_EQ(2, rig->Pair().animationAwakenings);
}

// The bindings go Prop, Other, Prop. Runs are not gathered per object, so Prop ends two runs and
// is awakened twice, Other once. Whoever reorders or groups float bindings changes these counts.
TEST_F(AnimatorWriteBackTest, AlternatingObjectsAreAwakenedAtEverySwitch)
{
    Tolva::GameObject& other = CreateGameObject("Other", "Transform", "AnimatedPair", static_cast<const char*>(nullptr));
    // The binding names its object by path, so Other has to hang below the rig's root before Bind
    // looks the path up.
    other.QueryComponent<Transform>()->SetParent(&rig->Root());
    AnimatedPair& second = *other.QueryComponent<AnimatedPair>();
    HandMadeSet set;
    set.AddFloat(rig->PairBinding("Prop", "m_A"));
    set.AddFloat(rig->PairBinding("Other", "m_A"));
    set.AddFloat(rig->PairBinding("Prop", "m_B"));
    AnimatorGenericBindings& bindings = Bind(set.Finish());
    kinetra::ValueArray& values = Values();
    values.m_FloatValues[0] = 1.0f;
    values.m_FloatValues[1] = 1.0f;
    values.m_FloatValues[2] = 1.0f;
    WriteFloatValues(bindings, values);
    EXPECT_EQ(2, rig->Pair().animationAwakenings);
    EXPECT_EQ(1, second.animationAwakenings);
}

// Values are stored per kind, each with its own count. The Euler attribute belongs to the rotation
// kind, so Prop's record takes quaternion 1, right after Tail's quaternion 0, although it is the
// fourth record of the set.
TEST_F(AnimatorWriteBackTest, GenericTransformsSetValuesAndBitsWithoutNotifying)
{
    HandMadeSet set;
    set.AddAnimated("Hips/Tail", kBindTransformPosition);
    set.AddAnimated("Hips/Tail", kBindTransformRotation);
    set.AddAnimated("Hips/Tail", kBindTransformScale);
    set.AddAnimated("Prop", kBindTransformEuler);
    AnimatorGenericBindings& bindings = Bind(set.Finish());
    kinetra::ValueArray& values = Values();
    values.m_PositionValues[0] = float4(1, 2, 3, 0);
    values.m_QuaternionValues[0] = float4(0, 0, 0, 2);          // written normalised
    // Written, this would normalise to (0, 0.6, 0, 0.8). Prop still reading w = 1 below therefore
    // proves the skip, not just a harmless value.
    values.m_QuaternionValues[1] = float4(0, 0.3f, 0, 0.4f);
    values.m_ScaleValues[0] = float4(2, 2, 2, 1);
    WriteGenericTransforms(bindings, values, &rig->Prop());
    Transform& tail = rig->Tail();
    EXPECT_EQ(Vector3f(1, 2, 3), tail.GetLocalPosition());
    EXPECT_NEAR(1.0f, tail.GetLocalRotation().w, 1e-6f);
    EXPECT_EQ(Vector3f(2, 2, 2), tail.GetLocalScale());
    // All three kinds were written to one transform, so their bits have to add up rather than
    // replace each other.
    EXPECT_EQ(kPositionChanged | kRotationChanged | kScaleChanged, tail.GetPendingChangeMask());
    // The write must also keep the transform's scale type in step with the scale: three equal
    // factors make it uniform.
    EXPECT_EQ(kUniformScaleTransform, tail.GetInternalTransformType());
    EXPECT_EQ(1.0f, rig->Prop().GetLocalRotation().w) << "the skipped transform is not written";
    EXPECT_EQ(0, rig->Prop().GetPendingChangeMask());
    Flush();
    EXPECT_EQ(0, tail.GetPendingChangeMask());
}

TEST_F(AnimatorWriteBackTest, UnboundRecordsKeepTheirValuesPlaceWhetherTheTransformsWereFetchedOrNot)
{
    // Records: an unbound path's position, Tail's position, Prop's rotation, Tail's scale. The
    // unbound one has no write but its value keeps its place: Tail takes the second position.
    HandMadeSet set;
    set.AddAnimated("Nowhere", kBindTransformPosition);
    set.AddAnimated("Hips/Tail", kBindTransformPosition);
    set.AddAnimated("Prop", kBindTransformRotation);
    set.AddAnimated("Hips/Tail", kBindTransformScale);
    AnimatorGenericBindings& bindings = Bind(set.Finish());
    // Four records give three writes, as the path "Nowhere" finds no transform.
    ASSERT_EQ(3u, bindings.m_WriteCount);
    struct Expected { Transform* transform; uint32_t kind; uint32_t index; };
    // Each entry is the transform, the kind as TransformValueKind numbers it, and the index within
    // that kind's values. Tail's position has index 1 because the unbound record still uses up
    // position 0; the rotation and the scale are the first of their kinds.
    const Expected writes[] = { { &rig->Tail(), 0, 1 }, { &rig->Prop(), 1, 0 }, { &rig->Tail(), 2, 0 } };
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(writes[i].transform, bindings.m_WriteTransforms[i]) << i;
        EXPECT_EQ(writes[i].kind, bindings.m_Writes[i].m_Kind) << i;
        EXPECT_EQ(writes[i].index, bindings.m_Writes[i].m_Index) << i;
    }

    kinetra::ValueArray& values = Values();
    for (const bool fetched : { false, true })
    {
        // The second round writes other numbers than the first, so it can't pass on what the first
        // round left in the transforms.
        const float f = fetched ? 2.0f : 1.0f;
        // This is the unbound record's value. If the indices closed up over the missing write,
        // Tail would land at (9, 9, 9).
        values.m_PositionValues[0] = float4(9, 9, 9, 0);
        values.m_PositionValues[1] = float4(f, 2, 3, 0);
        values.m_QuaternionValues[0] = float4(0, 0, 0.6f, 0.8f);
        values.m_ScaleValues[0] = float4(f, f, f, 1);
        if (fetched)
            FetchGenericTransforms(bindings);
        WriteGenericTransforms(bindings, values, nullptr, fetched);
        EXPECT_EQ(Vector3f(f, 2, 3), rig->Tail().GetLocalPosition()) << fetched;
        EXPECT_EQ(Vector3f(f, f, f), rig->Tail().GetLocalScale()) << fetched;
        EXPECT_NEAR(0.6f, rig->Prop().GetLocalRotation().z, 1e-6f) << fetched;
        EXPECT_NEAR(0.8f, rig->Prop().GetLocalRotation().w, 1e-6f) << fetched;
        Flush();
    }

    // A destroyed transform's write is cleared with its record; the writes after it still land.
    DestroyGameObjectHierarchy(*rig->Prop().GetGameObjectPtr());
    // The entry is set to null in its place instead of being removed, so the writes after it keep
    // their indices. A write has to step over null transforms.
    EXPECT_EQ(nullptr, bindings.m_WriteTransforms[1]);
    values.m_PositionValues[1] = float4(5, 6, 7, 0);
    WriteGenericTransforms(bindings, values, nullptr);
    EXPECT_EQ(Vector3f(5, 6, 7), rig->Tail().GetLocalPosition());
}

// Covers m_PositionsInPlace, the number of writes at the front of the list where write i sets a
// position from value i. Each case runs with and without the fetch, and has to give the same
// result both ways.
TEST_F(AnimatorWriteBackTest, LeadingPositionsInTheirValuesPlaceLandAsAnyWrite)
{
    // Position value i is (i + 1, 10 (i + 1), -1). The leading writes that set position i from
    // value i, counted by hand: they are written like the others, the skipped transform and a value
    // past the array's positions left alone.
    enum Target { kTail, kHips, kProp, kNone };
    struct Case
    {
        const char* paths[3];
        uint32_t attributes[3];
        bool skipProp;
        uint32_t positionCount;         // 0: the array's own
        // Counted when the bindings are made, so neither the skipped transform nor a shortened
        // array lowers it.
        uint32_t inPlace;
        int expected[3];                // per target: the position value it takes, -1 for none
    };
    // Case 0 counts 2, as the rotation ends the run. Case 1 still counts 2 although Prop is
    // skipped. Case 2 starts with a rotation and case 3's first write takes value 1, so both count
    // 0 and go the general way. Case 4 counts 3 but has only 2 positions, so Prop, which would
    // take value 2, stays where it was.
    const Case cases[] = {
        { { "Hips/Tail", "Prop", "Hips/Tail" }, { kBindTransformPosition, kBindTransformPosition, kBindTransformRotation }, false, 0, 2, { 0, -1, 1 } },
        { { "Hips/Tail", "Prop", "Hips/Tail" }, { kBindTransformPosition, kBindTransformPosition, kBindTransformRotation }, true, 0, 2, { 0, -1, -1 } },
        { { "Hips/Tail", "Hips/Tail", "Prop" }, { kBindTransformRotation, kBindTransformPosition, kBindTransformPosition }, false, 0, 0, { 0, -1, 1 } },
        { { "Nowhere", "Hips/Tail", "Prop" }, { kBindTransformPosition, kBindTransformPosition, kBindTransformPosition }, false, 0, 0, { 1, -1, 2 } },
        { { "Hips/Tail", "Hips", "Prop" }, { kBindTransformPosition, kBindTransformPosition, kBindTransformPosition }, false, 2, 3, { 0, 1, -1 } },
    };
    for (const bool fetched : { false, true })
        for (size_t c = 0; c < sizeof(cases) / sizeof(cases[0]); ++c)
        {
            const Case& test = cases[c];
            Transform* const targets[3] = { &rig->Tail(), &rig->Hips(), &rig->Prop() };
            // Kept for two uses: a target that takes no value must still be here after the write,
            // and each target is put back here for the next case.
            const Vector3f before[3] = { targets[0]->GetLocalPosition(), targets[1]->GetLocalPosition(), targets[2]->GetLocalPosition() };
            HandMadeSet set;
            for (int r = 0; r < 3; ++r)
                set.AddAnimated(test.paths[r], test.attributes[r]);
            // Every case makes its own bindings, so the ones before are given back first. The
            // value array goes with them, which is why Values() is asked again below.
            DestroyGenericBindings(generic, heap);
            AnimatorGenericBindings& bindings = Bind(set.Finish());
            EXPECT_EQ(test.inPlace, bindings.m_PositionsInPlace) << c;
            kinetra::ValueArray& values = Values();
            for (uint32_t i = 0; i < values.m_PositionCount; ++i)
                values.m_PositionValues[i] = float4(float(i + 1), float(10 * (i + 1)), -1.0f, 0.0f);
            // The shortened count is for the write alone. The array's own count is put back right
            // after it, before the bindings are destroyed in the next round.
            const uint32_t positionCount = values.m_PositionCount;
            if (test.positionCount != 0)
                values.m_PositionCount = test.positionCount;
            if (fetched)
                FetchGenericTransforms(bindings);
            WriteGenericTransforms(bindings, values, test.skipProp ? &rig->Prop() : nullptr, fetched);
            values.m_PositionCount = positionCount;
            for (int t = kTail; t < kNone; ++t)
            {
                const int v = test.expected[t];
                // Value 1, for example, is (2, 20, -1). No two values share x or y, so a target
                // that took the wrong one is noticed.
                const Vector3f expected = v < 0 ? before[t] : Vector3f(float(v + 1), float(10 * (v + 1)), -1.0f);
                EXPECT_EQ(expected, targets[t]->GetLocalPosition()) << "case " << c << " target " << t << " fetched " << fetched;
                targets[t]->SetLocalPosition(before[t]);
            }
            Flush();
        }
}

// With root motion applied, the animator's own position and rotation are left to the motion and
// only the scale comes from the values. The same values are then written without root motion, and
// all of them land.
TEST_F(AnimatorWriteBackTest, RootMotionKeepsTheRootsPositionAndRotationButNotItsScale)
{
    HandMadeSet set;
    set.AddAnimated("", kBindTransformPosition);
    set.AddAnimated("", kBindTransformRotation);
    set.AddAnimated("", kBindTransformScale);
    AnimatorGenericBindings& bindings = Bind(set.Finish());
    kinetra::ValueArray& values = Values();
    values.m_PositionValues[0] = float4(4, 5, 6, 0);
    values.m_QuaternionValues[0] = float4(0, 0, 0.6f, 0.8f);
    values.m_ScaleValues[0] = float4(3, 1, 1, 1);
    Transform& root = rig->Root();

    WriteRootTransform(bindings, values, root, true);
    EXPECT_EQ(Vector3f::zero, root.GetLocalPosition());
    EXPECT_EQ(1.0f, root.GetLocalRotation().w);
    EXPECT_EQ(Vector3f(3, 1, 1), root.GetLocalScale());
    // Factors 3, 1, 1 differ, so the scale type must become non-uniform along with the value.
    EXPECT_EQ(kNonUniformScaleTransform, root.GetInternalTransformType());
    EXPECT_EQ(0, root.GetPendingChangeMask()) << "the root write notifies";

    WriteRootTransform(bindings, values, root, false);
    EXPECT_EQ(Vector3f(4, 5, 6), root.GetLocalPosition());
    EXPECT_NEAR(0.6f, root.GetLocalRotation().z, 1e-6f);
    // A world position read right after the write, with no flush in between, has to be the new one
    // already, unlike after the generic and skeleton writes.
    EXPECT_EQ(Vector3f(4, 5, 6), rig->Root().GetPosition());
}

// The pose is indexed by skeleton node. Only Root's position and Spine's values are filled in; the
// nodes left at their defaults are written too, which puts Hips at its parent's origin.
TEST_F(AnimatorWriteBackTest, TheSkeletonPoseWritesPositionAndRotationOnly)
{
    avatar = CreateAvatarBindings(rig->Root(), rig->Humanoid(), heap);
    ASSERT_NE(nullptr, avatar);
    kinetra::xform x[4];
    x[AnimatorBindingRig::kRootNode].t = float4(7, 7, 7, 0);
    x[AnimatorBindingRig::kSpineNode].t = float4(0, 0.5f, 0, 0);
    x[AnimatorBindingRig::kSpineNode].q = float4(0, 0, 0, 3);
    // Given only to be ignored: Spine's scale must stay at one and its scale bit clear.
    x[AnimatorBindingRig::kSpineNode].s = float4(5, 5, 5, 1);
    kinetra::SkeletonPose pose;
    pose.m_Count = 4;
    pose.m_X.Set(x);
    // The last argument skips the root, whose place in the pose is (7, 7, 7).
    WriteSkeletonPose(*avatar, pose, true);
    EXPECT_EQ(Vector3f::zero, rig->Root().GetLocalPosition()) << "node 0 skipped";
    EXPECT_EQ(Vector3f(0, 0.5f, 0), rig->Spine().GetLocalPosition());
    EXPECT_NEAR(1.0f, rig->Spine().GetLocalRotation().w, 1e-6f);
    EXPECT_EQ(Vector3f::one, rig->Spine().GetLocalScale());
    EXPECT_EQ(kPositionChanged | kRotationChanged, rig->Spine().GetPendingChangeMask());
    WriteSkeletonPose(*avatar, pose, false);
    EXPECT_EQ(Vector3f(7, 7, 7), rig->Root().GetLocalPosition());
    // The skeleton write only sets change bits, so the notification has to come before the world
    // position is read. Spine is then at 7 + 0 + 0.5 = 7.5 in y, the sum of Root, Hips and Spine.
    NotifyTransformChanged(rig->Root());
    EXPECT_EQ(Vector3f(7, 7.5f, 7), rig->Spine().GetPosition()) << "Hips, a human bone, was written to the origin";
}

// The same attribute gives a different count from each source: a transform's position has 3
// values, a pose's has 4, since pose values are kept as float4. Code that copies m_Count floats
// has to allow for both.
TEST_F(AnimatorWriteBackTest, TransformAndPoseValuesReadByAttribute)
{
    Transform& spine = rig->Spine();   // local rotation (0, 0.6, 0, 0.8): 73.739795 degrees about y
    struct Case { uint32_t attribute; uint32_t count; float values[4]; };
    // Attribute 9 stands for one that no transform value has: the count is 0, and callers tell "no
    // value" by that, not by the zeros.
    const Case cases[] = {
        { kBindTransformPosition, 3, { 0, 0.25f, 0.125f, 0 } },
        { kBindTransformRotation, 4, { 0, 0.6f, 0, 0.8f } },
        { kBindTransformScale, 3, { 1, 1, 1, 0 } },
        { kBindTransformEuler, 3, { 0, 73.739795f, 0, 0 } },    // python3: math.degrees(2 * math.atan2(0.6, 0.8))
        { 9, 0, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases)
    {
        const TransformValue value = ReadTransformValue(spine, c.attribute);
        ASSERT_EQ(c.count, value.m_Count) << c.attribute;
        for (uint32_t i = 0; i < c.count; ++i)
            EXPECT_NEAR(c.values[i], value.m_Values[i], 1e-3f) << c.attribute << " " << i;
    }
    kinetra::xform pose;
    pose.t = float4(1, 2, 3, 0);
    pose.q = float4(0, 0.6f, 0, 0.8f);
    EXPECT_EQ(4u, ReadPoseValue(pose, kBindTransformPosition).m_Count);
    EXPECT_EQ(2.0f, ReadPoseValue(pose, kBindTransformPosition).m_Values[1]);
    // The pose's scale was never set, so this is the default, whose fourth component is 1 as well.
    EXPECT_EQ(1.0f, ReadPoseValue(pose, kBindTransformScale).m_Values[3]);
    // python3: 2 * math.atan2(0.6, 0.8) = 1.2870022 radians, within the core's arctangent error.
    EXPECT_NEAR(1.2870022f, ReadPoseValue(pose, kBindTransformEuler).m_Values[1], 0.006f);
    // An unknown attribute gives a count of 0 for poses too.
    EXPECT_EQ(0u, ReadPoseValue(pose, 0).m_Count);
}

// Which transforms a notification of the rig tells: those with pending changes and their whole
// subtrees (Root > Hips > Spine, Tail; Root > Prop). It sends a message when one of them has a
// listener; a listener on a transform it does not tell changes nothing.
TEST_F(AnimatorWriteBackTest, ANotificationSendsNoMessageWhenNoTransformItTellsListens)
{
    Transform* const Root = &rig->Root();
    Transform* const Hips = &rig->Hips();
    Transform* const Spine = &rig->Spine();
    Transform* const Tail = &rig->Tail();
    Transform* const Prop = &rig->Prop();
    struct Case
    {
        std::vector<Transform*> pending;
        std::vector<Transform*> listening;
        bool withoutMessages;
    };
    // With Spine pending, its sibling Tail and its parent Hips are not told, so their listening
    // doesn't matter. With Hips pending, Tail is in the subtree and its listening means a message.
    // With Spine and Prop pending, one listener in either subtree is enough. In the first case all
    // listen but nothing is pending, so no one is told.
    const Case cases[] = {
        { {}, { Root, Hips, Spine, Tail, Prop }, true },
        { { Spine }, { Spine }, false },
        { { Spine }, { Tail }, true },
        { { Spine }, { Root, Hips, Prop }, true },
        { { Hips }, { Tail }, false },
        { { Hips }, { Prop }, true },
        { { Root }, { Prop }, false },
        { { Root }, {}, true },
        { { Prop }, { Hips, Spine, Tail }, true },
        { { Prop }, { Prop }, false },
        { { Tail, Prop }, { Root, Hips, Spine }, true },
        { { Spine, Prop }, { Prop }, false },
        { { Spine, Tail, Prop }, {}, true },
    };
    for (size_t c = 0; c < sizeof(cases) / sizeof(cases[0]); ++c)
    {
        // Adds to the present position, so each case makes a real change, even on a transform that
        // an earlier case has moved. The change stays pending because the setter doesn't notify.
        for (Transform* transform : cases[c].pending)
            transform->SetLocalPositionWithoutNotification(transform->GetLocalPosition() + Vector3f(0, 0, 1));
        for (Transform* transform : cases[c].listening)
            transform->SupportedMessagesDidChange(kSupportsTransformChanged);
        EXPECT_EQ(cases[c].withoutMessages, NotifiesWithoutMessages(*Root)) << "case " << c;
        // Taken back before the flush, so the flush only clears pending changes and the next case
        // starts with no listeners.
        for (Transform* transform : cases[c].listening)
            transform->SupportedMessagesDidChange(0);
        Flush();
        // The starting state each case relies on: nothing pending and no one listening. An assert,
        // because a leftover would falsify every case after it.
        ASSERT_TRUE(NotifiesWithoutMessages(*Root)) << "case " << c;
    }
}

// The write jobs: one per animator, several animators at once, no lock. Each writes only its own
// transforms; the notification follows on the main thread after every job is done.
TEST_F(AnimatorWriteBackTest, AnimatorsWriteTheirOwnTransformsFromSeveralThreadsAtOnce)
{
    enum { kAnimators = 4 };
    std::vector<std::unique_ptr<AnimatorBindingRig>> rigs;
    std::vector<std::unique_ptr<HandMadeSet>> sets;
    std::vector<AnimatorGenericBindings*> bindings;
    std::vector<AnimatorAvatarBindings*> skeletons;
    // All rigs, bindings and values are made here on the one thread, before any job starts, so the
    // vectors no longer change while the jobs read them.
    for (int a = 0; a < kAnimators; ++a)
    {
        rigs.emplace_back(new AnimatorBindingRig());
        rigs.back()->Root().GetPosition();  // a kept position every write must forget
        sets.emplace_back(new HandMadeSet());
        sets.back()->AddAnimated("Hips/Tail", kBindTransformPosition);
        sets.back()->AddAnimated("Prop", kBindTransformRotation);
        bindings.push_back(CreateGenericBindings(sets.back()->Finish(), rigs.back()->Root(), rigs.back()->Humanoid(), nullptr, false, heap));
        skeletons.push_back(CreateAvatarBindings(rigs.back()->Root(), rigs.back()->Humanoid(), heap));
        ASSERT_NE(nullptr, bindings.back());
        ASSERT_NE(nullptr, skeletons.back());
        kinetra::ValueArray& values = *bindings.back()->m_ValueBinding.m_DefaultValues;
        values.m_PositionValues[0] = float4(float(a), 1, 0, 0);
        values.m_QuaternionValues[0] = float4(0, 0, 0, 2);
    }
    // One pose serves all jobs, which only read it. Hips is the only node moved.
    kinetra::xform x[4];
    x[AnimatorBindingRig::kHipsNode].t = float4(0, 2, 0, 0);
    kinetra::SkeletonPose pose;
    pose.m_Count = 4;
    pose.m_X.Set(x);

    std::vector<std::thread> jobs;
    // The index is captured by value, since the loop goes on counting while the jobs run. The rest
    // is captured by reference and outlives the jobs, which are joined in this function.
    for (int a = 0; a < kAnimators; ++a)
        jobs.emplace_back([&, a] {
            WriteSkeletonPose(*skeletons[size_t(a)], pose, true);
            WriteGenericTransforms(*bindings[size_t(a)], *bindings[size_t(a)]->m_ValueBinding.m_DefaultValues, nullptr);
        });
    // Every job has to be done before the first notification, which goes through the transforms
    // the jobs write.
    for (std::thread& job : jobs)
        job.join();

    for (int a = 0; a < kAnimators; ++a)
    {
        AnimatorBindingRig& r = *rigs[size_t(a)];
        NotifyTransformChanged(r.Root());
        // Local (a, 1, 0) on top of Hips at (0, 2, 0): animator 3's Tail is at (3, 3, 0). As x
        // differs per animator, a value that reached another animator's rig would show.
        EXPECT_EQ(Vector3f(float(a), 3, 0), r.Tail().GetPosition()) << a;    // Hips at (0, 2, 0), Tail below it
        EXPECT_NEAR(1.0f, r.Prop().GetLocalRotation().w, 1e-6f) << a;
        // Bindings and skeleton are destroyed while their rig still exists; the rigs go when the
        // vector does.
        DestroyGenericBindings(bindings[size_t(a)], heap);
        DestroyAvatarBindings(skeletons[size_t(a)], heap);
    }
}
} // namespace AnimatorBindingTests
