/*
 * Checks how a hierarchy of transforms turns local position, rotation and scale into world values,
 * and how changes to them are announced. Tests build small chains through a shared fixture, change
 * them, and compare what the transforms report with hand-worked numbers or with a second route to
 * the same value. Messages sent to listeners gather in a log, which the tests compare as text with
 * the change mask at the end. Several tests read a value before changing it, because a stale
 * stored value can show only if something was stored first; that order of read, change, read has
 * to be kept.
 */
#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"

#include "Runtime/Math/MathTestUtility.h"

#include <cmath>
#include <cstring>
#include <string>

namespace SceneTests
{
namespace
{
using Tolva::GameObject;

class TransformSpatialTest : public SceneTest
{
protected:
    Transform& Node(const char* name, Transform* parent = nullptr, bool listening = true) { return MakeTransform(name, parent, listening); }
    // The axis must have unit length, since its components are only multiplied by the sine of the
    // half angle; a longer axis would give a quaternion that is not normalized. A quarter turn
    // about y gives roughly (0, 0.707, 0, 0.707).
    static Quaternionf AxisAngle(const Vector3f& axis, float radians)
    {
        const float s = std::sin(radians * 0.5f);
        return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f));
    }
    // Three levels, each turned, the upper two scaled unevenly; the bottom one is returned.
    Transform& TurnedAndScaledChain()
    {
        // Uneven scales above turned children skew the space, so the world matrix of c cannot be
        // written as a single position, rotation and per-axis scale. That makes the chain a
        // stricter test than one with uniform scales.
        Transform& a = Node("a");
        a.SetLocalTRS(Vector3f(1, 2, 3), AxisAngle(Normalize(Vector3f(1, 1, 0)), 0.7f), Vector3f(2, 1, 0.5f));
        Transform& b = Node("b", &a);
        b.SetLocalTRS(Vector3f(-1, 0, 4), AxisAngle(Vector3f(0, 0, 1), 1.2f), Vector3f(1, 3, 1));
        Transform& c = Node("c", &b);
        c.SetLocalTRS(Vector3f(0.5f, 0.5f, 0), AxisAngle(Vector3f(1, 0, 0), -0.4f), Vector3f(1, 1, 1));
        return c;
    }
};

TEST_F(TransformSpatialTest, InternalTypesFollowTheLocalScale)
{
    Transform& t = Node("t");
    // Type 0 is unit scale within a tolerance, which is why 1.00005 still counts, 1 is uniform and
    // 2 is uneven. An odd number of negative axes adds 4: (1, -2, -3) has two and stays 2, while
    // (-1, -1, -1) has three and gives 6, although its axes are equal.
    const std::pair<Vector3f, int> cases[] = {
        {Vector3f(1, 1, 1), 0}, {Vector3f(1.00005f, 1, 1), 0}, {Vector3f(2, 2, 2), 1}, {Vector3f(1, 2, 3), 2},
        {Vector3f(1, -2, -3), 2}, {Vector3f(-1, -1, -1), 6}, {Vector3f(-1, 1, 1), 6},
    };
    for (const auto& c : cases)
    {
        t.SetLocalScale(c.first);
        EXPECT_EQ(c.second, t.GetInternalTransformType()) << c.first.x << " " << c.first.y << " " << c.first.z;
    }
}

TEST_F(TransformSpatialTest, TwoMirroredLevelsCancelInTheWorldType)
{
    Transform& parent = Node("parent");
    parent.SetLocalScale(Vector3f(1, 1, -1));
    Transform& child = Node("child", &parent);
    child.SetLocalScale(Vector3f(1, 1, -1));
    Matrix4x4f matrix;
    // One negative axis makes the parent 2 + 4 = 6. In the child the second mirror cancels the 4,
    // but the uneven bit stays, so the result is 2 even though the two scales multiply to one.
    EXPECT_EQ(6, parent.CalculateTransformMatrix(matrix));
    EXPECT_EQ(2, child.CalculateTransformMatrix(matrix));
    Vector3f position;
    Quaternionf rotation;
    EXPECT_EQ(2, child.GetPositionAndRotationWithTransformType(position, rotation));
}

TEST_F(TransformSpatialTest, WorldValuesAgreeWithTheMatrices)
{
    Transform& c = TurnedAndScaledChain();
    const Matrix4x4f world = c.GetLocalToWorldMatrix();
    const Vector3f p(0.3f, -2, 1);
    EXPECT_TRUE(CompareApproximately(world.MultiplyPoint3(p), c.TransformPoint(p), 1e-4f));
    EXPECT_TRUE(CompareApproximately(world.MultiplyVector3(p), c.TransformVector(p), 1e-4f));
    EXPECT_TRUE(CompareApproximately(world.GetPosition(), c.GetPosition(), 1e-4f));
    EXPECT_TRUE(CompareApproximately(p, c.InverseTransformPoint(c.TransformPoint(p)), 1e-4f));
    EXPECT_TRUE(CompareApproximately(p, c.InverseTransformVector(c.TransformVector(p)), 1e-4f));
    EXPECT_TRUE(CompareApproximately(p, c.InverseTransformDirection(c.TransformDirection(p)), 1e-4f));
    // The tolerance is ten times wider here than for the checks above, as the point goes through a
    // matrix and then through its separately obtained inverse.
    EXPECT_TRUE(CompareApproximately(p, c.GetWorldToLocalMatrix().MultiplyPoint3(world.MultiplyPoint3(p)), 1e-3f));
    const Matrix3x3f rs = c.GetWorldRotationAndScale();
    EXPECT_TRUE(CompareApproximately(world.MultiplyVector3(p), rs.MultiplyVector3(p), 1e-4f));
    Vector3f position;
    Quaternionf rotation;
    c.GetPositionAndRotation(position, rotation);
    // A quaternion and its negation describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(1.0f, std::fabs(Dot(rotation, c.GetRotation())), 1e-6f);
    Matrix4x4f noScale;
    c.CalculateTransformMatrixDisableScale(noScale);
    EXPECT_TRUE(CompareApproximately(c.GetLocalToWorldMatrixNoScale(), noScale, 1e-6f));

    // The scale delta takes the world rotation and position back out of the world matrix.
    Matrix4x4f delta;
    c.CalculateTransformMatrixScaleDelta(delta);
    // The delta has to be multiplied on the right: world = noScale * delta. The delta therefore
    // holds the skew of the chain as well as its scale.
    Matrix4x4f rebuilt = c.GetLocalToWorldMatrixNoScale();
    rebuilt *= delta;
    EXPECT_TRUE(CompareApproximately(world, rebuilt, 1e-4f));
    // The first matrix is both input and output. It goes in as the full world matrix and comes
    // back without scale, while the second receives the same delta as above.
    Matrix4x4f m = world, scaleOnly;
    c.CalculateScaleOnlyMatrix(m, scaleOnly);
    EXPECT_TRUE(CompareApproximately(delta, scaleOnly, 1e-5f));
    EXPECT_TRUE(CompareApproximately(noScale, m, 1e-6f));

    // Setting the world position through a parent lands exactly there.
    c.SetPosition(Vector3f(5, 6, 7));
    EXPECT_TRUE(CompareApproximately(Vector3f(5, 6, 7), c.GetPosition(), 1e-4f));
    const Quaternionf target = AxisAngle(Vector3f(0, 1, 0), 0.5f);
    c.SetRotation(target);
    EXPECT_NEAR(1.0f, std::fabs(Dot(target, c.GetRotation())), 1e-5f);
    // The local point (0, 1, 0) is what should land on the world point (1, 1, 1), not the
    // transform's own origin.
    c.SetPositionWithLocalOffset(Vector3f(1, 1, 1), Vector3f(0, 1, 0));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 1, 1), c.TransformPoint(Vector3f(0, 1, 0)), 1e-4f));
}

TEST_F(TransformSpatialTest, AZeroScaleAxisNeverProducesInfinities)
{
    Transform& parent = Node("parent");
    parent.SetLocalScale(Vector3f(0, 1, 1));
    Transform& child = Node("child", &parent);
    // Dividing by the zero x scale would give infinity, so that axis is expected to yield 0, while
    // y still comes back as 4 / 1 = 4.
    const Vector3f local = child.InverseTransformPoint(Vector3f(3, 4, 5));
    EXPECT_EQ(0.0f, local.x);
    EXPECT_FLOAT_EQ(4.0f, local.y);
    const Matrix4x4f inverse = child.GetWorldToLocalMatrix();
    for (float value : inverse.m_Data)
        EXPECT_TRUE(std::isfinite(value));
    // The rotation-and-scale above cannot be inverted: the new scale is zero.
    child.SetWorldRotationAndScale(Matrix3x3f::identity);
    // All three axes become zero, not just the flattened x.
    EXPECT_EQ(Vector3f::zero, child.GetLocalScale());
}

TEST_F(TransformSpatialTest, SettersCompareWhereTheySayAndSendTheirMasks)
{
    Transform& t = Node("t");
    // These four calls write the values the transform already has, and each compares first, so
    // nothing may be logged.
    t.SetLocalPosition(Vector3f::zero);
    t.SetLocalRotation(Quaternionf::identity());
    t.SetLocalScale(Vector3f::one);
    t.SetLocalTRS(Vector3f::zero, Quaternionf::identity(), Vector3f::one);
    EXPECT_TRUE(Log().empty());
    // This setter announces itself even when nothing differs.
    t.SetLocalPositionAndRotation(Vector3f::zero, Quaternionf::identity());
    t.SetLocalTRS(Vector3f(1, 0, 0), Quaternionf::identity(), Vector3f::one);
    // In the masks position is 1, rotation 2 and scale 8. SetLocalTRS reports position and
    // rotation together, so a change of scale alone gives 3 + 8 = 11, and the move before it gives
    // 3.
    t.SetLocalTRS(Vector3f(1, 0, 0), Quaternionf::identity(), Vector3f(2, 2, 2));
    t.SetLocalEulerAngles(Vector3f(0, 90, 0));
    // The repeated angles are equal to the stored ones and add no entry, whereas the world setter
    // after them sends 3 without any real change. That makes five entries for six calls.
    t.SetLocalEulerAngles(Vector3f(0, 90, 0));
    t.SetPositionAndRotation(Vector3f(1, 0, 0), t.GetRotation());
    EXPECT_EQ((std::vector<std::string>{"t OnTransformChanged 3", "t OnTransformChanged 3", "t OnTransformChanged 11", "t OnTransformChanged 2",
                                        "t OnTransformChanged 3"}),
              Log());
}

TEST_F(TransformSpatialTest, SafeRotationsRepairWhatTheyAreGiven)
{
    Transform& t = Node("t");
    // The plain setter stores the quaternion as given, with length 2; the safe one normalizes it
    // to (0, 0, 0, 1).
    t.SetLocalRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(Quaternionf(0, 0, 0, 2), t.GetLocalRotation());
    t.SetLocalRotationSafe(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(Quaternionf::identity(), t.GetLocalRotation());
    // Storing the zero quaternion first removes the identity left by the previous step. Without it
    // the check below would pass even if the safe setter did nothing. A zero quaternion has no
    // direction to normalize, so identity takes its place.
    t.SetLocalRotation(Quaternionf(0, 0, 0, 0));
    t.SetLocalRotationSafe(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(Quaternionf::identity(), t.GetLocalRotation());

    Log().clear();
    // A zero axis defines no rotation, so both calls must leave without a message.
    t.RotateAroundSafe(Vector3f::zero, 1.0f);
    t.RotateAroundLocalSafe(Vector3f::zero, 1.0f);
    EXPECT_TRUE(Log().empty());
    t.RotateAround(Vector3f(0, 1, 0), 0.0f);
    EXPECT_EQ(Quaternionf::identity(), t.GetLocalRotation());
    // The axis has length 2 and must be normalized before use; the half turn about y then takes x
    // to -x.
    t.RotateAroundLocalSafe(Vector3f(0, 2, 0), 3.14159265f);
    EXPECT_TRUE(CompareApproximately(Vector3f(-1, 0, 0), t.TransformDirection(Vector3f(1, 0, 0)), 1e-5f));
}

TEST_F(TransformSpatialTest, EulerAnglesWrapIntoTheUsualRange)
{
    Transform& t = Node("t");
    EXPECT_TRUE(CompareApproximately(Vector3f::zero, t.GetLocalEulerAngles(), 1e-5f));
    t.SetLocalRotation(AxisAngle(Vector3f(0, 1, 0), -1.5707964f));
    // Minus 90 degrees about y is reported as 270.
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 270, 0), t.GetLocalEulerAngles(), 1e-3f));
    t.SetLocalEulerAngles(Vector3f(10, 20, 30));
    EXPECT_TRUE(CompareApproximately(Vector3f(10, 20, 30), t.GetLocalEulerAngles(), 1e-3f));
}

TEST_F(TransformSpatialTest, ComparingSettersIgnoreTinyChangesAndTheNegatedRotation)
{
    Transform& t = Node("t");
    const Quaternionf q = AxisAngle(Vector3f(0, 0, 1), 0.5f);
    t.SetLocalRotation(q);
    t.SendTransformChanged(0);
    // The negated quaternion is the same rotation and the two other differences are about 5e-6,
    // below the comparison tolerance. None of the three may set a bit, and the stored rotation has
    // to remain q rather than -q.
    t.SetLocalRotationOnCompareWithoutNotification(-q);
    t.SetLocalPositionOnCompareWithoutNotification(Vector3f(5e-6f, 0, 0));
    t.SetLocalScaleOnCompareWithoutNotification(Vector3f(1, 1, 1.000005f));
    EXPECT_EQ(0, t.GetPendingChangeMask());
    EXPECT_EQ(q, t.GetLocalRotation());
    t.SetLocalScaleOnCompareWithoutNotification(Vector3f(1, 1, 2));
    t.SetLocalPositionOnCompareWithoutNotification(Vector3f(1, 0, 0));
    // Bits from separate silent setters accumulate in the pending mask. The internal type does not
    // wait for the message: it already reflects the new scale.
    EXPECT_EQ(kPositionChanged | kScaleChanged, t.GetPendingChangeMask());
    EXPECT_EQ(kNonUniformScaleTransform, t.GetInternalTransformType());
}

TEST_F(TransformSpatialTest, DeferredChangesReachTheCacheOnlyWhenSent)
{
    Transform& parent = Node("parent");
    Transform& child = Node("child", &parent);
    // Reading the matrix here fills the child's cache, which the later checks rely on to show the
    // old value.
    EXPECT_EQ(Vector3f::zero, child.GetLocalToWorldMatrix().GetPosition());
    Log().clear();
    parent.SetLocalPositionWithoutNotification(Vector3f(3, 0, 0));
    // The position already follows the silent write, while the cached matrix keeps the old one
    // until the change is sent.
    EXPECT_EQ(Vector3f(3, 0, 0), child.GetPosition());
    EXPECT_EQ(Vector3f::zero, child.GetLocalToWorldMatrix().GetPosition());
    EXPECT_TRUE(Log().empty());
    parent.SendTransformChangedToModifiedTransforms();
    EXPECT_EQ(Vector3f(3, 0, 0), child.GetLocalToWorldMatrix().GetPosition());
    // The child receives the parent's position bit with 256 added: 256 + 1 = 257.
    EXPECT_EQ((std::vector<std::string>{"parent OnTransformChanged 1", "child OnTransformChanged 257"}), Log());
}

TEST_F(TransformSpatialTest, ALongChainCachesItsBottomThirtyTwo)
{
    std::vector<Transform*> chain;
    Transform* parent = nullptr;
    Matrix4x4f expected = Matrix4x4f::identity;
    for (int i = 0; i < 100; ++i)
    {
        Transform& t = Node("link", parent);
        t.SetLocalTRS(Vector3f(0.1f, 0, 0), AxisAngle(Vector3f(0, 0, 1), 0.01f), Vector3f(1, 1, 1));
        Matrix4x4f local;
        t.CalculateLocalTransformMatrix(local);
        // Multiplying each local matrix on the right of its parents' product gives the world
        // matrix independently of the code under test.
        expected *= local;
        chain.push_back(&t);
        parent = &t;
    }
    // Neither building the chain nor computing local matrices may fill a world cache, or the final
    // check would prove nothing.
    for (Transform* t : chain)
        EXPECT_FALSE(t->HasCachedWorldMatrix());
    Matrix4x4f world;
    chain.back()->CalculateTransformMatrix(world);
    EXPECT_TRUE(CompareApproximately(expected, world, 1e-3f));
    // One request at the bottom caches the nearest 32 links, the requested one included: indices
    // 68 to 99. Index 67 and those above it in the chain stay uncached.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(i >= 100 - 32, chain[static_cast<size_t>(i)]->HasCachedWorldMatrix()) << i;
}

// A root at (1, 0, 0) with scale 2, a middle node at (0, 1, 0) under it and a leaf at (0, 0, 1)
// under that: the leaf stands at (1, 2, 2). Every position is read once before the change, so a
// kept world position that the change did not reach would show.
struct WorldPositionChange
{
    const char* name;
    // A plain function pointer accepts only lambdas that capture nothing, so a case works through
    // these four parameters or static data.
    void (*change)(Transform& root, Transform& middle, Transform& leaf, Transform& other);
    Vector3f leafAfter;
};

TEST_F(TransformSpatialTest, EveryWayOfChangingAChainReachesTheWorldPosition)
{
    static const Quaternionf s_HalfTurn(1, 0, 0, 0);   // half a turn about x: (x, y, z) to (x, -y, -z)
    // Each expected value is the leaf taken up the chain: scale, turn, then move. With the middle
    // scaled by 3 the leaf is at (0, 1, 3) under the root, doubled to (0, 2, 6) and moved to (1,
    // 2, 6).
    const WorldPositionChange cases[] = {
        {"root moved", [](Transform& r, Transform&, Transform&, Transform&) { r.SetLocalPosition(Vector3f(5, 0, 0)); }, Vector3f(5, 2, 2)},
        {"root moved unnotified",
         [](Transform& r, Transform&, Transform&, Transform&) { r.SetLocalPositionWithoutNotification(Vector3f(5, 0, 0)); }, Vector3f(5, 2, 2)},
        {"root scaled", [](Transform& r, Transform&, Transform&, Transform&) { r.SetLocalScale(Vector3f(4, 4, 4)); }, Vector3f(1, 4, 4)},
        {"middle scaled unnotified",
         [](Transform&, Transform& m, Transform&, Transform&) { m.SetLocalScaleWithoutNotification(Vector3f(3, 3, 3)); }, Vector3f(1, 2, 6)},
        {"middle turned unnotified",
         [](Transform&, Transform& m, Transform&, Transform&) { m.SetLocalRotationWithoutNotification(s_HalfTurn); }, Vector3f(1, 2, -2)},
        {"root placed in world unnotified",
         [](Transform& r, Transform&, Transform&, Transform&) { r.SetPositionWithoutNotification(Vector3f(3, 0, 0)); }, Vector3f(3, 2, 2)},
        {"leaf moved", [](Transform&, Transform&, Transform& l, Transform&) { l.SetLocalPosition(Vector3f(0, 0, 3)); }, Vector3f(1, 2, 6)},
        {"leaf placed in world unnotified",
         [](Transform&, Transform&, Transform& l, Transform&) { l.SetPositionWithoutNotification(Vector3f(7, 7, 7)); }, Vector3f(7, 7, 7)},
        {"root copied from another",
         [](Transform& r, Transform&, Transform&, Transform& o) { r.CopyTRSNoNotification(o); }, Vector3f(0, 1, 5)},
        {"root reset", [](Transform& r, Transform&, Transform&, Transform&) { r.Reset(); }, Vector3f(0, 1, 1)},
        {"middle taken out, local kept",
         [](Transform&, Transform& m, Transform&, Transform&) { m.SetParent(nullptr, Transform::kKeepLocalTransform); }, Vector3f(0, 1, 1)},
        {"middle moved under another, local kept",
         [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, Transform::kKeepLocalTransform); }, Vector3f(0, 1, 5)},
        {"middle moved under another, world kept",
         [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, Transform::kKeepWorldTransform); }, Vector3f(1, 2, 2)},
        // The raw links are cut as destruction cuts them: the list goes with them.
        {"root lets go of its children",
         [](Transform& r, Transform&, Transform&, Transform&) {
             r.ClearChildrenParentPointer();
             r.GetChildrenInternal().clear();
         },
         Vector3f(0, 1, 1)},
        {"middle's parent link cleared raw",
         [](Transform& r, Transform& m, Transform&, Transform&) {
             // Both ends of the link are cut: the child's parent pointer here, and the parent's
             // entry for the child in the next call.
             m.GetParentPtrInternal() = nullptr;
             r.ClearChild(&m);
         },
         Vector3f(0, 1, 1)},
    };
    for (const WorldPositionChange& c : cases)
    {
        // Every case starts from new nodes, so no change or stored position carries over from the
        // case before.
        Transform& root = Node("root");
        root.SetLocalTRS(Vector3f(1, 0, 0), Quaternionf::identity(), Vector3f(2, 2, 2));
        Transform& middle = Node("middle", &root);
        middle.SetLocalPosition(Vector3f(0, 1, 0));
        Transform& leaf = Node("leaf", &middle);
        leaf.SetLocalPosition(Vector3f(0, 0, 1));
        Transform& other = Node("other");
        other.SetLocalPosition(Vector3f(0, 0, 4));
        // The middle node is read too, so that a position stored halfway up the chain is also put
        // to the test. The leaf is read twice because the second read may be answered from a
        // stored value.
        EXPECT_EQ(Vector3f(1, 2, 0), middle.GetPosition()) << c.name;
        EXPECT_EQ(Vector3f(1, 2, 2), leaf.GetPosition()) << c.name;
        EXPECT_EQ(Vector3f(1, 2, 2), leaf.GetPosition()) << c.name;
        c.change(root, middle, leaf, other);
        EXPECT_EQ(c.leafAfter, leaf.GetPosition()) << c.name;
    }
}

TEST_F(TransformSpatialTest, ATransformMergedIntoAnotherLeavesNoOldPositionBehind)
{
    Transform& gone = Node("gone");
    gone.SetLocalPosition(Vector3f(1, 0, 0));
    Transform& kept = Node("kept");
    kept.SetLocalPosition(Vector3f(0, 5, 0));
    Transform& child = Node("child", &gone);
    EXPECT_EQ(Vector3f(1, 0, 0), child.GetPosition());
    // What consistency repair does with a duplicate transform: its children move over, then it
    // is destroyed.
    MergeTransformInto(gone, kept, false);
    gone.MainThreadCleanup();
    EXPECT_EQ(&kept, child.GetParent());
    // The child keeps its local position of zero, not its world position, so it now stands where
    // the kept transform is.
    EXPECT_EQ(Vector3f(0, 5, 0), child.GetPosition());
}

// The leaf's position as the root's own listener sees it while the root's move is announced.
Vector3f s_LeafSeenByRootListener;
// The listener below captures nothing and reaches the leaf, and hands back the position it saw,
// through these file-level variables.
Transform* s_WatchedLeaf = nullptr;

TEST_F(TransformSpatialTest, AListenerOfAMovedParentSeesTheChildWhereItNowIs)
{
    Transform& root = Node("root");
    Transform& leaf = Node("leaf", &root, false);
    leaf.SetLocalPosition(Vector3f(0, 3, 0));
    // This read gives the leaf a position that could be stored and then wrongly returned during
    // the announcement.
    EXPECT_EQ(Vector3f(0, 3, 0), leaf.GetPosition());
    s_WatchedLeaf = &leaf;
    MessageRecorder::onMessage = [](Tolva::Component& receiver, int messageID) {
        // The name test limits the recording to the root's own message, the moment when stale
        // positions below it would be visible.
        if (messageID == kTransformChanged.messageID && std::string(receiver.GetName()) == "root")
            s_LeafSeenByRootListener = s_WatchedLeaf->GetPosition();
    };
    root.SetLocalPosition(Vector3f(2, 0, 0));
    EXPECT_EQ(Vector3f(2, 3, 0), s_LeafSeenByRootListener);
    // Reading inside the listener must not leave an outdated value behind for later reads.
    EXPECT_EQ(Vector3f(2, 3, 0), leaf.GetPosition());
}

// Positions read again without any change in between come back bit for bit as the walk gives
// them, for rotated and scaled chains.
TEST_F(TransformSpatialTest, AReadAgainPositionIsTheWalkedOne)
{
    Transform& c = TurnedAndScaledChain();
    // The walk by hand, with the same operations in the same order.
    Vector3f expected = c.GetLocalPosition();
    // Scale, then rotation, then translation, from the nearest parent upwards. Floating-point
    // results depend on the order of operations, so a rearranged but mathematically equal formula
    // could differ in the last bits.
    for (const Transform* t = c.GetParent(); t != nullptr; t = t->GetParent())
        expected = RotateVectorByQuat(t->GetLocalRotation(), Scale(t->GetLocalScale(), expected)) + t->GetLocalPosition();
    for (int read = 0; read < 3; ++read)
    {
        const Vector3f position = c.GetPosition();
        // Comparing bytes allows no rounding difference and even tells 0 from -0, which == would
        // treat as equal. Repeated reads cover both a computed position and a stored one.
        EXPECT_EQ(0, std::memcmp(&expected, &position, sizeof(Vector3f))) << read;
    }
}

TEST_F(TransformSpatialTest, EditorValuesRoundNearWholeNumbers)
{
    Transform& t = Node("t");
    // Values within a few millionths of a whole number snap to it, from either side and for
    // negative numbers too. 1e-9 becomes 0 and 2.5 is left alone. 3e8 lies beyond 2^24, where
    // every float is already whole, and must come through unchanged.
    t.SetLocalPositionWithoutNotification(Vector3f(2.000004f, 2.999995f, -1.999995f));
    t.SetLocalScaleWithoutNotification(Vector3f(1e-9f, 2.5f, 3e8f));
    t.MakeEditorValuesLookNice();
    EXPECT_EQ(Vector3f(2, 3, -2), t.GetLocalPosition());
    EXPECT_EQ(Vector3f(0, 2.5f, 3e8f), t.GetLocalScale());
}
}
}
