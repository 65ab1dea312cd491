/*
 * Checks how a Transform behaves when its parent, sibling order or local values change: which
 * world placement results, what is stored, and which messages go out in which order. Each test
 * builds a small hierarchy through the fixture, acts on it, then compares getters and the recorded
 * log with values worked out by hand. Log entries read as object name, message and, for
 * OnTransformChanged, a mask of changed bits. Tests that look at the messages of one action clear
 * the log just before it, since building the hierarchy may write to it too. Two tests run many
 * list changes and compare the parent's child list with an expected order or a parallel plain
 * list.
 */
#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"

#include "Runtime/Serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>

namespace SceneTests
{
namespace
{
using Tolva::GameObject;

// Shared shorthands for the tests below. Node returns a reference to a transform the test does not
// own or delete, so tests can create as many as they like inside loops.
class TransformTest : public SceneTest
{
protected:
    // Pass false for listening when a test needs a transform whose game object has nothing that
    // records messages; its changes then leave the log empty, as
    // NotificationWithoutListenersStillClearsTheSubtree relies on.
    Transform& Node(const char* name, Transform* parent = nullptr, bool listening = true) { return MakeTransform(name, parent, listening); }
    static std::vector<std::string> Only(const char* text) { return LogWith(text); }
};

// Setting the current parent again succeeds as a no-op, while a cycle is refused. The refusal is
// reported by the return value alone, with no error logged and the hierarchy untouched.
TEST_F(TransformTest, ReparentingToTheSameParentOrIntoItsOwnSubtreeIsRefused)
{
    Transform& parent = Node("parent");
    Transform& child = Node("child", &parent);
    Log().clear();
    EXPECT_TRUE(child.SetParent(&parent));
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(parent.SetParent(&parent));
    // The child already sits below parent, so accepting this would leave both without a root and
    // any walk up the parents would not end.
    EXPECT_FALSE(parent.SetParent(&child));
    EXPECT_EQ(nullptr, parent.GetParent());
    EXPECT_EQ(1, parent.GetChildrenCount());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TransformTest, AParentsChildListIsChargedToTheParent)
{
    Transform& parent = MakeTransform("Parent", nullptr, false);
    const int64_t alone = parent.GetRuntimeMemorySize();
    // Before the first child arrives the child list adds nothing, so the size is that of the
    // object alone and can serve as the baseline for the difference below.
    EXPECT_EQ(int64_t(sizeof(Transform)), alone);
    for (int i = 0; i < 5; ++i)
        MakeTransform("Child", &parent, false);
    // Made long after the parent, outside any owner of its own: charged by the owner the list took
    // when the parent was made.
    EXPECT_GE(parent.GetRuntimeMemorySize() - alone, int64_t(5 * sizeof(Transform*)));
    // The list's memory belongs to the parent's figure only; a child without children of its own
    // still reports the bare object size.
    EXPECT_EQ(int64_t(sizeof(Transform)), parent.GetChild(0).GetRuntimeMemorySize());
}

// The world placement must survive the move although the two parents differ in position, rotation
// and scale. Since the mover stays where it was in the world, its listeners hear just the
// parenting bit, 32, even though its local values are rewritten.
TEST_F(TransformTest, KeepingTheWorldPlacementSendsOnlyTheParentingBit)
{
    Transform& oldParent = Node("old");
    oldParent.SetLocalTRS(Vector3f(1, 2, 3), EulerToQuaternion(Vector3f(0.3f, 0.2f, 0.1f), math::kOrderZXY), Vector3f(2, 2, 2));
    Transform& newParent = Node("new");
    newParent.SetLocalTRS(Vector3f(-4, 0, 1), EulerToQuaternion(Vector3f(0, 1.0f, 0), math::kOrderZXY), Vector3f(1, 1, 1));
    Transform& mover = Node("mover", &oldParent);
    mover.SetLocalPosition(Vector3f(0.5f, 0, 0));
    // Gives the mover a subtree, so the test also shows what a descendant hears when an ancestor
    // changes parent.
    Node("grandchild", &mover);
    const Vector3f position = mover.GetPosition();
    const Quaternionf rotation = mover.GetRotation();
    const Vector3f scale = mover.GetWorldScaleLossy();
    Log().clear();
    ASSERT_TRUE(mover.SetParent(&newParent, Transform::kKeepWorldTransform));
    EXPECT_TRUE(CompareApproximately(position, mover.GetPosition(), 1e-4f));
    // A quaternion and its negation describe the same rotation, so the absolute value of the dot
    // product is compared with 1 rather than the four components one by one.
    EXPECT_NEAR(1.0f, std::fabs(Dot(rotation, mover.GetRotation())), 1e-5f);
    EXPECT_TRUE(CompareApproximately(scale, mover.GetWorldScaleLossy(), 1e-4f));
    // The masks differ by depth: the mover gets 32 alone, while the grandchild gets 289, which is
    // 256 + 32 + 1. The mover comes first, then its descendants.
    EXPECT_EQ((std::vector<std::string>{"mover OnTransformChanged 32", "grandchild OnTransformChanged 289"}), Only("OnTransformChanged"));
    EXPECT_EQ((std::vector<std::string>{"mover OnBeforeTransformParentChanged", "grandchild OnBeforeTransformParentChanged"}),
              Only("OnBeforeTransformParentChanged"));
    // One message for each parent, the one losing the child before the one gaining it.
    EXPECT_EQ((std::vector<std::string>{"old OnTransformChildrenChanged", "new OnTransformChildrenChanged"}), Only("ChildrenChanged"));
    EXPECT_EQ(&newParent, mover.GetParent());
    EXPECT_EQ(0, oldParent.GetChildrenCount());
}

// Between unrotated parents the kept world rotation is the local one; each of these has a squared
// length of exactly 1, so normalising it must give back its values exactly.
TEST_F(TransformTest, KeepingTheWorldPlacementStoresAUnitRotationExactly)
{
    // The half-valued rows have a squared length of 4 * 0.25 = 1, and both 0.5 and 0.25 are exact
    // in a float, so no rounding can excuse a difference.
    const Quaternionf rotations[] = {
        Quaternionf(0, 0, 0, 1), Quaternionf(1, 0, 0, 0), Quaternionf(0, 1, 0, 0), Quaternionf(0, 0, 1, 0),
        Quaternionf(0.5f, 0.5f, 0.5f, 0.5f), Quaternionf(0.5f, -0.5f, 0.5f, -0.5f),
    };
    for (const Quaternionf& rotation : rotations)
    {
        Transform& oldParent = Node("old");
        Transform& newParent = Node("new");
        Transform& mover = Node("mover", &oldParent);
        mover.SetLocalRotation(rotation);
        ASSERT_TRUE(mover.SetParent(&newParent, Transform::kKeepWorldTransform));
        const Quaternionf kept = mover.GetLocalRotation();
        // Plain equality is intended here. A normalisation that multiplies by an approximate
        // inverse square root would be off in the last bit and fail.
        EXPECT_EQ(rotation.x, kept.x);
        EXPECT_EQ(rotation.y, kept.y);
        EXPECT_EQ(rotation.z, kept.z);
        EXPECT_EQ(rotation.w, kept.w);
    }
}

// Where every scale on both chains has three equal axes, the kept local scale is the old world
// scale over the new parent's, worked by hand per row; a rotated chain without scale keeps
// exactly one, so the transform stays unscaled. A non-uniform chain is solved from the matrices.
TEST_F(TransformTest, KeepingTheWorldPlacementKeepsTheWorldScale)
{
    struct Case
    {
        Vector3f oldParentScale;
        Vector3f moverScale;
        Vector3f newParentScale;
        Vector3f expected;
        int expectedType;
    };
    // Second row: 2 * 3 / 4 = 1.5. Third row: -2 * 1 / 0.5 = -4; three negative axes are an odd
    // number, and a negative scale is classed as non-uniform even though its axes are equal. Last
    // row: the new parent's scale is 0, and the expected result is 0 rather than the infinity a
    // plain division would give.
    const Case cases[] = {
        {Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(1, 1, 1), kNoScaleTransform},
        {Vector3f(2, 2, 2), Vector3f(3, 3, 3), Vector3f(4, 4, 4), Vector3f(1.5f, 1.5f, 1.5f), kUniformScaleTransform},
        {Vector3f(-2, -2, -2), Vector3f(1, 1, 1), Vector3f(0.5f, 0.5f, 0.5f), Vector3f(-4, -4, -4),
         kNonUniformScaleTransform | kOddNegativeScaleTransform},
        {Vector3f(2, 2, 2), Vector3f(1, 1, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0), kUniformScaleTransform},
    };
    // Both chains are turned about several axes, so a scale read back from the rotated matrices
    // would pick up rounding. The exact comparison in the loop holds only if equal-axis scales are
    // combined without the rotations.
    const Quaternionf oldTurn = EulerToQuaternion(Vector3f(0.3f, 0.2f, 0.1f), math::kOrderZXY);
    const Quaternionf newTurn = EulerToQuaternion(Vector3f(0, 1.0f, 0.7f), math::kOrderZXY);
    for (const Case& c : cases)
    {
        Transform& oldParent = Node("old");
        oldParent.SetLocalTRS(Vector3f(1, 2, 3), oldTurn, c.oldParentScale);
        Transform& newParent = Node("new");
        newParent.SetLocalTRS(Vector3f(-4, 0, 1), newTurn, c.newParentScale);
        Transform& mover = Node("mover", &oldParent);
        mover.SetLocalTRS(Vector3f(0.5f, 0, 0), EulerToQuaternion(Vector3f(0.9f, 0, 0), math::kOrderZXY), c.moverScale);
        ASSERT_TRUE(mover.SetParent(&newParent, Transform::kKeepWorldTransform));
        EXPECT_EQ(c.expected, mover.GetLocalScale()) << c.expected.x;
        EXPECT_EQ(c.expectedType, mover.GetInternalTransformType()) << c.expected.x;
    }

    // Here the scale has to come from the matrices, so the comparison allows a tolerance. The
    // parents share a rotation, which keeps the axes lined up and the result free of shear.
    Transform& stretched = Node("stretched");
    stretched.SetLocalTRS(Vector3f(0, 0, 0), oldTurn, Vector3f(1, 2, 3));
    Transform& target = Node("target");
    target.SetLocalTRS(Vector3f(0, 0, 0), oldTurn, Vector3f(2, 2, 2));
    Transform& mover = Node("mover", &stretched);
    ASSERT_TRUE(mover.SetParent(&target, Transform::kKeepWorldTransform));
    // The same rotation on both parents: the stretch over the uniform 2, axis by axis.
    EXPECT_TRUE(CompareApproximately(Vector3f(0.5f, 1, 1.5f), mover.GetLocalScale(), 1e-5f));
}

// Local values after a reparent that keeps the world placement, bit for bit, worked by hand from
// the walk out to world space and back: each identity ancestor computes 1 * v + (+0 * u) + (+0 * w)
// + (+0) per component, which turns -0 into +0 and, with 0 * infinity, an infinity into NaN.
TEST_F(TransformTest, KeepingTheWorldPlacementBetweenIdentityParentsStoresTheWalksExactResults)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        Vector3f oldParentPosition;
        bool deepOldChain;                  // the old parent under an identity root
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
        Vector3f expectedPosition;
        Quaternionf expectedRotation;
        Vector3f expectedScale;
    };
    // Negative zero: 1 * -0 + 0 * 1 + 0 * 2 + 0 ends as +0. Infinity: the walk out gives x =
    // infinity but y and z = 0 * infinity = NaN, and on the way back 0 * NaN spoils x as well, so
    // all three end as NaN. Mixed zeros: -0 equals 0, so the axes count as equal and the sign of x
    // lands on all three.
    const Case cases[] = {
        {"plain values", Vector3f(0, 0, 0), false, Vector3f(1.5f, -2, 3), Quaternionf(0.5f, -0.5f, 0.5f, 0.5f), Vector3f(2, 2, 2),
         Vector3f(1.5f, -2, 3), Quaternionf(0.5f, -0.5f, 0.5f, 0.5f), Vector3f(2, 2, 2)},
        {"two identity levels", Vector3f(0, 0, 0), true, Vector3f(3, 4, 5), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1),
         Vector3f(3, 4, 5), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)},
        {"negative zero position", Vector3f(0, 0, 0), false, Vector3f(-0.0f, 1, 2), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1),
         Vector3f(0, 1, 2), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)},
        {"negative zero rotation", Vector3f(0, 0, 0), false, Vector3f(1, 1, 1), Quaternionf(-0.0f, 0, 0, 1), Vector3f(1, 1, 1),
         Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)},
        {"long rotation", Vector3f(0, 0, 0), false, Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 2), Vector3f(1, 1, 1), Vector3f(1, 1, 1),
         Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)},
        {"infinite position", Vector3f(0, 0, 0), false, Vector3f(inf, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1),
         Vector3f(nan, nan, nan), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)},
        {"zero scale of mixed signs", Vector3f(0, 0, 0), false, Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1), Vector3f(-0.0f, 0, 0),
         Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1), Vector3f(-0.0f, -0.0f, -0.0f)},
        {"moved old parent", Vector3f(1, 2, 3), false, Vector3f(0.5f, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1),
         Vector3f(1.5f, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)},
        {"stretched mover", Vector3f(0, 0, 0), false, Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1), Vector3f(1, 2, 3), Vector3f(1, 1, 1),
         Quaternionf(0, 0, 0, 1), Vector3f(1, 2, 3)},
    };
    // Compares bit patterns because == treats -0 and +0 as equal, which would hide the very cases
    // tested here. NaN is matched by kind, as its bits may differ. It reads count floats from the
    // given address, so the components must lie next to one another starting at x.
    const auto sameBits = [](const float* expected, const float* actual, int count) {
        for (int i = 0; i < count; ++i)
        {
            const bool bothNaN = std::isnan(expected[i]) && std::isnan(actual[i]);
            if (!bothNaN && std::memcmp(&expected[i], &actual[i], sizeof(float)) != 0)
                return false;
        }
        return true;
    };
    for (const Case& c : cases)
    {
        Transform& root = Node("root");
        // The root is created for every case but joins the chain only when deepOldChain is set,
        // which adds one more identity step to the walk.
        Transform& oldParent = Node("old", c.deepOldChain ? &root : nullptr);
        oldParent.SetLocalPosition(c.oldParentPosition);
        Transform& newParent = Node("new");
        Transform& mover = Node("mover", &oldParent);
        // Nothing has been announced for these three values when SetParent runs, so the reparent
        // has to work from them as they stand.
        mover.SetLocalPositionWithoutNotification(c.position);
        mover.SetLocalRotationWithoutNotification(c.rotation);
        mover.SetLocalScaleWithoutNotification(c.scale);
        ASSERT_TRUE(mover.SetParent(&newParent, Transform::kKeepWorldTransform)) << c.what;
        EXPECT_TRUE(sameBits(&c.expectedPosition.x, &mover.GetLocalPosition().x, 3)) << c.what;
        EXPECT_TRUE(sameBits(&c.expectedRotation.x, &mover.GetLocalRotation().x, 4)) << c.what;
        EXPECT_TRUE(sameBits(&c.expectedScale.x, &mover.GetLocalScale().x, 3)) << c.what;
    }
}

// The counterpart of the kept world placement: local values stay as they are, so the world
// placement moves with the new parent and listeners must be told that everything may have changed.
TEST_F(TransformTest, KeepingTheLocalValuesSendsTheWholeMask)
{
    Transform& parent = Node("parent");
    parent.SetLocalPosition(Vector3f(10, 0, 0));
    Transform& mover = Node("mover");
    mover.SetLocalPosition(Vector3f(1, 2, 3));
    Log().clear();
    ASSERT_TRUE(mover.SetParent(&parent, Transform::kKeepLocalTransform));
    EXPECT_EQ(Vector3f(1, 2, 3), mover.GetLocalPosition());
    // The parent has neither rotation nor scale, so the positions simply add: 10 + 1 = 11 in x.
    EXPECT_EQ(Vector3f(11, 2, 3), mover.GetPosition());
    // 43 is 32 + 8 + 2 + 1: the parenting bit together with the bits for the local values,
    // although none of those was written.
    EXPECT_EQ(std::vector<std::string>{"mover OnTransformChanged 43"}, Only("OnTransformChanged"));
}

// Which scene holds a root is decided at the moment it becomes one: a child that loses its parent
// joins the scene active then, not the one its old root lives in. A transform that gains a parent
// leaves its scene's root list and answers with its new root's scene.
TEST_F(TransformTest, ATransformLeavingItsHierarchyJoinsTheActiveScene)
{
    TolvaScene first(-100, "Assets/First.tolva", "", TolvaGUID(), 0);
    TolvaScene second(-102, "Assets/Second.tolva", "", TolvaGUID(), 1);
    // The scene's name is taken from its path, without the folder and the extension.
    EXPECT_EQ(TolvaStr("Second"), second.m_Name);
    SetActiveScene(&first);
    Transform& root = Node("root");
    // This puts the root into the active scene's list. The child is never awakened itself, yet it
    // reports the same scene because it hangs below this root.
    root.AwakeFromLoad(kActivateAwakeFromLoad);
    Transform& child = Node("child", &root);
    EXPECT_EQ(&first, root.GetScene());
    EXPECT_EQ(&first, child.GetScene());
    EXPECT_EQ(1u, first.GetRootCount());
    Transform& other = Node("other");
    other.AwakeFromLoad(kActivateAwakeFromLoad);
    // From here the active scene differs from the one root and other are in, so the next checks
    // can tell the two rules apart.
    SetActiveScene(&second);
    ASSERT_TRUE(child.SetParent(nullptr));
    EXPECT_EQ(&second, child.GetScene());
    EXPECT_EQ(1u, second.GetRootCount());
    ASSERT_TRUE(other.SetParent(&child));
    // The first scene held root and other, two roots; other has now become a child and only root
    // is left.
    EXPECT_EQ(1u, first.GetRootCount());
    EXPECT_EQ(&second, other.GetScene());
    root.MainThreadCleanup();
    EXPECT_EQ(0u, first.GetRootCount());
    // The child is still on the second scene's root list, and that scene is a local destroyed at
    // the end of this test, so it is taken off the list first. The other transform is below the
    // child and has no entry of its own.
    RemoveRootTransformFromScene(child);
}

// Each expected order starts from the result of the step before it, so inserting or dropping a
// step changes all the later ones.
TEST_F(TransformTest, SiblingOrderOperations)
{
    Transform& parent = Node("parent");
    Transform& a = Node("a", &parent);
    Transform& b = Node("b", &parent);
    Transform& c = Node("c", &parent);
    Transform& stranger = Node("stranger");
    // The names are single letters, so joining them spells the order of the list.
    const auto order = [&parent] {
        std::string names;
        for (int i = 0; i < parent.GetChildrenCount(); ++i)
            names += parent.GetChild(i).GetName();
        return names;
    };
    Log().clear();
    // b is already at index 1, so nothing moves and nobody is told.
    b.SetSiblingIndex(1);
    EXPECT_TRUE(Log().empty());
    // An index of -1 means the last place: abc becomes bca. Just the moved child hears about it,
    // with mask 128, although b and c have shifted by one as well.
    a.SetSiblingIndex(-1);
    EXPECT_EQ("bca", order());
    EXPECT_EQ(std::vector<std::string>{"a OnTransformChanged 128"}, Only("OnTransformChanged"));
    c.SetAsFirstSibling();
    EXPECT_EQ("cba", order());
    c.SetAsLastSibling();
    EXPECT_EQ("bac", order());
    // Without a sibling to follow, the child goes to the front.
    c.MoveAfter(nullptr);
    EXPECT_EQ("cba", order());
    c.MoveAfter(&b);
    EXPECT_EQ("bca", order());
    // The stranger is not a child of this parent, so there is no place to go after; b goes to the
    // end, turning bca into cab.
    b.MoveAfter(&stranger);
    EXPECT_EQ("cab", order());
    EXPECT_EQ(2, b.GetOrder());
    EXPECT_EQ(&a, b.FindPreviousSibling());
    EXPECT_EQ(nullptr, c.FindPreviousSibling());
    // A transform without a parent has no siblings to be counted among and answers 0.
    EXPECT_EQ(0, parent.GetOrder());
    EXPECT_EQ(0, GetTransformDepth(parent));
    EXPECT_EQ(1, GetTransformDepth(b));
    EXPECT_EQ(&parent, &b.GetRoot());
}

// Many moves among one parent's children, in several orders. Each step is one letter's child and
// what is done to it: '-' leaves the parent, '!' is taken out as a destruction does, '+' joins
// again at the end, '<' and '>' go first and last, a digit is its new sibling index, '^x' puts it
// after x. Every child's index is asked after every step, from the last or the first in turn, and
// must be its place in the list.
TEST_F(TransformTest, ChildrenMovedOrRemovedInAnyOrderKeepTheirPlacesRight)
{
    struct Case
    {
        const char* steps;
        const char* order;   // worked by hand
    };
    // Traced for "a3 f0 c5": abcdef, bcdaef, fbcdae, fbdaec. In "b9 a0 e1" the index 9 is past the
    // end and means the last place. In "c- a^c b^f" c has already left, so a goes to the end:
    // bdefa, then defba.
    const Case cases[] = {
        {"a- b- c-", "def"},
        {"f- e- d-", "abc"},
        {"c- d- b- e-", "af"},
        {"a! b! c! d! e! f!", ""},
        {"f! a! e! b!", "cd"},
        {"a- a+ b- b+", "cdefab"},
        {"f- f+ f- f+", "abcdef"},
        {"a> b> c>", "defabc"},
        {"f< e< d<", "defabc"},
        {"a< f< c<", "cfabde"},
        {"a3 f0 c5", "fbdaec"},
        {"b9 a0 e1", "aecdfb"},
        {"a^f d^a b^b", "bcefad"},
        {"c- a^c b^f", "defba"},
        {"c- e- c+ a^c f<", "fbdca"},
        {"a! b> c0 d- e^b", "cfbe"},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.steps);
        Transform& parent = Node("parent", nullptr, false);
        std::map<char, Transform*> children;
        for (char name = 'a'; name <= 'f'; ++name)
            children[name] = &Node(std::string(1, name).c_str(), &parent, false);
        const auto order = [&parent] {
            std::string names;
            for (int i = 0; i < parent.GetChildrenCount(); ++i)
                names += parent.GetChild(i).GetName();
            return names;
        };
        bool backwards = false;
        // The flag is flipped before it is used, so the check made before the first step runs from
        // the last child. Taking turns matters if asking one child's index influences how the next
        // is answered.
        const auto checkPlaces = [&parent, &backwards] {
            const int count = parent.GetChildrenCount();
            backwards = !backwards;
            for (int n = 0; n < count; ++n)
            {
                const int i = backwards ? count - 1 - n : n;
                EXPECT_EQ(i, parent.GetChild(i).GetOrder());
                EXPECT_EQ(parent.begin() + i, parent.Find(&parent.GetChild(i)));
                EXPECT_EQ(i == 0 ? nullptr : &parent.GetChild(i - 1), parent.GetChild(i).FindPreviousSibling());
            }
        };
        checkPlaces();
        for (const char* step = testCase.steps; *step != '\0'; ++step)
        {
            if (*step == ' ')
                continue;
            // Reads the letter and moves on to the operation character; '^' moves one further to
            // its second letter, and the loop's own increment passes the last character. The
            // letters must be a to f, because the map would answer any other with a null pointer.
            Transform& child = *children[*step++];
            if (*step == '-')
                child.SetParent(nullptr);
            else if (*step == '!')
            {
                // RemoveFromParent takes the child off the list but leaves its reference to the
                // parent, so that is cleared by hand.
                child.RemoveFromParent(false);
                child.GetParentPtrInternal() = nullptr;
            }
            else if (*step == '+')
                child.SetParent(&parent);
            else if (*step == '<')
                child.SetAsFirstSibling();
            else if (*step == '>')
                child.SetAsLastSibling();
            else if (*step == '^')
                child.MoveAfter(children[*++step]);
            else
                child.SetSiblingIndex(*step - '0');
            checkPlaces();
        }
        EXPECT_EQ(testCase.order, order());
        for (const auto& named : children)
        {
            // Names are one letter long, so a letter's position in the expected string is also its
            // index in the list. Children that left must be reported as not found, which is the
            // list's end.
            const bool listed = std::string(testCase.order).find(named.first) != std::string::npos;
            EXPECT_EQ(listed ? parent.begin() + static_cast<std::ptrdiff_t>(std::string(testCase.order).find(named.first)) : parent.end(),
                      parent.Find(named.second));
        }
    }
}

// Code that holds the list itself may reorder it without a word; every place asked after is still
// the true one.
TEST_F(TransformTest, PlacesAskedAfterTheListWasReorderedDirectlyAreRight)
{
    Transform& parent = Node("parent", nullptr, false);
    std::vector<Transform*> children;
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        children.push_back(&Node(name, &parent, false));
    // A reference to the live list, not a copy: the swaps below change the parent's real order.
    Transform::TransformComList& list = parent.GetChildrenInternal();
    struct Swap
    {
        size_t first, second;
        int places[6];   // of a b c d e f afterwards, worked by hand
    };
    // The swaps build on one another. After the second the list is f d c b e a; exchanging places
    // 0 and 2 gives c d f b e a, so c is at 0 and f at 2.
    const Swap swaps[] = {
        {0, 5, {5, 1, 2, 3, 4, 0}},   // f b c d e a
        {1, 3, {5, 3, 2, 1, 4, 0}},   // f d c b e a
        {0, 2, {5, 3, 0, 1, 4, 2}},   // c d f b e a
    };
    for (const Swap& swap : swaps)
    {
        std::swap(list[swap.first], list[swap.second]);
        // Children are asked in the order they were made, not in list order. After a swap, an
        // index a child had remembered would be wrong for both swapped children unless it is
        // checked against the list.
        for (size_t i = 0; i < children.size(); ++i)
            EXPECT_EQ(swap.places[i], children[i]->GetOrder());
    }
    EXPECT_EQ(children[1], children[4]->FindPreviousSibling());
}

// Long runs of changes to one parent's 40 children, most of them at or next to the front, checked
// against a plain list worked alongside. Between the steps only a few children are asked their
// index, so that what answers is mostly what the earlier steps kept; the parent hears a change of
// its children for every leave and join, never for a move among them or a removal without notice.
TEST_F(TransformTest, ChildrenChangedNearEitherEndMatchAPlainList)
{
    struct Case
    {
        const char* name;
        uint32_t seed;
        uint32_t nearFront;     // of 10 steps, how many act within 2 of the front
        uint32_t nearBack;      // and of the back
    };
    const Case cases[] = {
        {"front", 3, 9, 0},
        {"both ends", 11, 5, 4},
        {"front and anywhere", 29, 6, 0},
        {"anywhere", 57, 0, 0},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        Transform& parent = Node("parent");
        std::vector<Transform*> model;
        std::vector<Transform*> away;
        for (int i = 0; i < 40; ++i)
            model.push_back(&Node(("c" + std::to_string(i)).c_str(), &parent, false));
        uint32_t state = testCase.seed;
        // A small generator with a fixed seed, so a failing step can be repeated. The unsigned
        // state wraps on overflow by design, and the lowest 8 bits are dropped because they repeat
        // after short periods. The bound must not be 0. Any added or removed draw changes the rest
        // of the run.
        const auto next = [&state](size_t bound) {
            state = state * 1664525u + 1013904223u;
            return size_t((state >> 8) % uint32_t(bound));
        };
        size_t heard = 0;
        for (int step = 0; step < 600; ++step)
        {
            const size_t count = model.size();
            const size_t where = next(10);
            const size_t offset = next(3);
            size_t index = next(count);
            // The offset is 0 to 2, held within the list. With nearFront 5 and nearBack 4, draws 0
            // to 4 act at the front, 5 to 8 at the back, and 9 keeps the index drawn from the
            // whole list.
            if (where < testCase.nearFront)
                index = std::min(offset, count - 1);
            else if (where < testCase.nearFront + testCase.nearBack)
                index = count - 1 - std::min(offset, count - 1);
            Transform& child = *model[index];
            // Below 10 children the step is forced to be a rejoin. At least 31 of the 40 are away
            // by then, so one is available; the list thus never drops below 9 and the draws on its
            // size stay valid. Kinds 6 and 7 come up only while some child is away, and kind 0
            // with nobody away becomes a leave.
            const size_t kind = count < 10 ? 0 : next(away.empty() ? 6 : 8);
            if (kind == 0 && !away.empty())
            {
                Transform& back = *away[next(away.size())];
                // A child that joins goes to the end of the list, hence the push_back on the
                // model.
                back.SetParent(&parent, Transform::kKeepLocalTransform);
                away.erase(std::find(away.begin(), away.end(), &back));
                model.push_back(&back);
                ++heard;
            }
            else if (kind <= 1 || kind >= 6)
            {
                if (kind == 7)
                {
                    child.RemoveFromParent(false);
                    // The back reference has to go too: setting a parent the child already names
                    // counts as no change, so a later rejoin would do nothing.
                    child.GetParentPtrInternal() = nullptr;
                }
                else
                {
                    child.SetParent(nullptr, Transform::kKeepLocalTransform);
                    ++heard;
                }
                model.erase(model.begin() + std::ptrdiff_t(index));
                away.push_back(&child);
            }
            else if (kind == 2)
            {
                child.SetAsFirstSibling();
                model.erase(model.begin() + std::ptrdiff_t(index));
                model.insert(model.begin(), &child);
            }
            else if (kind == 3)
            {
                child.SetAsLastSibling();
                model.erase(model.begin() + std::ptrdiff_t(index));
                model.push_back(&child);
            }
            else if (kind == 4)
            {
                // The target is the index after the move, so the model erases first and inserts
                // afterwards. Moving index 0 to 2 turns abcd into bcad.
                const size_t target = next(3);
                child.SetSiblingIndex(int(target));
                model.erase(model.begin() + std::ptrdiff_t(index));
                model.insert(model.begin() + std::ptrdiff_t(target), &child);
            }
            else
            {
                Transform& sibling = *model[next(count)];
                child.MoveAfter(&sibling);
                // The draw may pick the child itself, and going after itself leaves the order
                // alone. Otherwise the sibling is searched for after the erase, as its place may
                // have shifted by one.
                if (&sibling != &child)
                {
                    model.erase(model.begin() + std::ptrdiff_t(index));
                    model.insert(std::find(model.begin(), model.end(), &sibling) + 1, &child);
                }
            }
            ASSERT_EQ(int(model.size()), parent.GetChildrenCount()) << "step " << step;
            for (const size_t asked : {size_t(0), next(model.size()), model.size() - 1})
                ASSERT_EQ(int(asked), model[asked]->GetOrder()) << "step " << step;
            // The full comparison reads the list by position and asks no child for its index, so
            // it does not refresh what the sparse questions above are meant to test.
            if (step % 50 == 0)
            {
                for (size_t i = 0; i < model.size(); ++i)
                    ASSERT_EQ(model[i], &parent.GetChild(int(i))) << "step " << step;
            }
        }
        // Counts down from the last child; the decrement inside the condition keeps the unsigned
        // index from wrapping below 0.
        for (size_t i = model.size(); i-- > 0;)
            EXPECT_EQ(int(i), model[i]->GetOrder());
        for (Transform* gone : away)
            EXPECT_EQ(parent.end(), parent.Find(gone));
        EXPECT_EQ(heard, LogWith("parent OnTransformChildrenChanged").size());
    }
}

// The stored children of a parent whose oldest left and whose last went first are those of a
// parent that was given the same children one after another: the count, then each child as the
// reference a child of it stores to its parent.
TEST_F(TransformTest, StoredChildrenAfterChangesAtTheFrontAreThoseOfTheList)
{
    Transform& parent = Node("parent", nullptr, false);
    std::vector<Transform*> children;
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        children.push_back(&Node(name, &parent, false));
    // The four changes give bcdef, cdef, fcde and cfde, the order listed below.
    children[0]->SetParent(nullptr);
    children[1]->SetParent(nullptr);
    children[5]->SetAsFirstSibling();
    children[2]->SetSiblingIndex(0);
    const std::vector<Transform*> order = {children[2], children[5], children[3], children[4]};
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    WriteObjectToBytes<Object>(parent, stored, kNoTransferInstructionFlags);
    // 116 bytes: 52 of fixed values, a 4-byte count at offset 52, four child references of 12
    // bytes each from offset 56, and 12 bytes for the parent's own parent reference at the end.
    ASSERT_EQ(12u + 16 + 12 + 12 + 4 + 4 * 12 + 12, stored.size());

    std::vector<uint8_t> expected(stored.begin() + 52, stored.begin() + 56);
    EXPECT_EQ((std::vector<uint8_t>{4, 0, 0, 0}), expected);
    for (Transform* child : order)
    {
        // A reference's bytes are not worked out by hand. The probe is placed under the child, and
        // the last 12 bytes it stores are its reference to that child. It leaves again afterwards
        // so the child has no children of its own.
        Transform& probe = Node("probe", child, false);
        dynamic_array<uint8_t> probeBytes(kMemTempAlloc);
        WriteObjectToBytes<Object>(probe, probeBytes, kNoTransferInstructionFlags);
        expected.insert(expected.end(), probeBytes.end() - 12, probeBytes.end());
        probe.SetParent(nullptr);
    }
    EXPECT_EQ(expected, std::vector<uint8_t>(stored.begin() + 52, stored.end() - 12));

    // Emptying the list completely before refilling it makes the second list one built purely by
    // appending. The whole stored forms must then be equal, so no trace of the earlier front
    // changes may be written.
    for (Transform* child : order)
        child->SetParent(nullptr);
    for (Transform* child : order)
        child->SetParent(&parent);
    dynamic_array<uint8_t> appended(kMemTempAlloc);
    WriteObjectToBytes<Object>(parent, appended, kNoTransferInstructionFlags);
    EXPECT_EQ(std::vector<uint8_t>(appended.begin(), appended.end()), std::vector<uint8_t>(stored.begin(), stored.end()));
}

TEST_F(TransformTest, PathLookups)
{
    Transform& root = Node("root");
    Transform& firstA = Node("A", &root);
    Transform& secondA = Node("A", &root);
    Transform& b = Node("B", &secondA);
    Transform& x = Node("X", &root);
    // The first A has no B below it, so the search must go on to the second child of the same name
    // instead of giving up.
    EXPECT_EQ(&b, FindTransformWithPath(&root, "A/B", false));
    EXPECT_EQ(&firstA, FindTransformWithPath(&root, "A", false));
    EXPECT_EQ(&root, FindTransformWithPath(&root, "", false));
    // There is nothing above the root, so climbing past it gives null rather than the root itself.
    EXPECT_EQ(nullptr, FindTransformWithPath(&root, "..", false));
    EXPECT_EQ(&x, FindTransformWithPath(&b, "../../X", false));
    EXPECT_EQ(&root, FindTransformWithPath(&firstA, "..", false));
    EXPECT_EQ(nullptr, FindTransformWithPath(&root, "a/B", false));
    EXPECT_EQ(&b, FindTransformByNameRecursive(root, "B"));
    EXPECT_EQ(TolvaStr("A/B"), CalculateTransformPath(b, &root));
    // With a root given, its own name is left out of the path; with null, the path starts at the
    // topmost transform's name.
    EXPECT_EQ(TolvaStr("root/A/B"), CalculateTransformPath(b, nullptr));
    EXPECT_EQ(TolvaStr(""), CalculateTransformPath(root, &root));

    // Every segment is one nested lookup: beyond 2000 of them the answer is null.
    EXPECT_EQ(&x, FindTransformWithPath(&x, "../X/../X", false));
    // The path has 1 + 2 * 1000 + 1 = 2002 segments and keeps stepping up to root and down to X.
    // Without the limit it would end at x, like the short path above, so null can only come from
    // the depth.
    std::string deep = "..";
    for (int i = 0; i < 1000; ++i)
        deep += "/X/..";
    deep += "/X";
    EXPECT_EQ(nullptr, FindTransformWithPath(&x, deep.c_str(), false));
}

// "Cube" is the beginning of "Cubes", so matching a root by prefix instead of by its whole name
// would pick the wrong one.
TEST_F(TransformTest, ActivePathsNeedTheWholeFirstSegment)
{
    Transform& cube = Node("Cube");
    Transform& cubes = Node("Cubes");
    Transform& x = Node("X", &cubes);
    Transform& y = Node("Y", &cube);
    // The lookups below find only active objects, so both hierarchies are activated first.
    for (Transform* t : {&cube, &cubes})
        t->GetGameObject().ActivateAwakeRecursively(Tolva::kNormalDeactivate);
    EXPECT_EQ(&x, FindActiveTransformWithPath("Cubes/X"));
    EXPECT_EQ(nullptr, FindActiveTransformWithPath("Cube/X"));
    EXPECT_EQ(&y, FindActiveTransformWithPath("/Cube/Y"));
    EXPECT_EQ(&cube, FindActiveTransformWithPath("Cube"));
    // Y exists and is active but is not a root; a leading slash still has to start at one.
    EXPECT_EQ(nullptr, FindActiveTransformWithPath("/Y"));
    EXPECT_EQ(nullptr, FindActiveTransformWithPath("/"));
    x.GetGameObject().SetSelfActive(false);
    EXPECT_EQ(nullptr, FindActiveTransformWithPath("Cubes/X"));
}

TEST_F(TransformTest, NotificationWithoutListenersStillClearsTheSubtree)
{
    Transform& parent = Node("quiet", nullptr, false);
    Transform& child = Node("child", &parent, false);
    // Reading the matrices fills the caches, so the later check proves that the move dropped the
    // child's copy and not that it was never there.
    parent.GetLocalToWorldMatrix();
    child.GetLocalToWorldMatrix();
    child.SetChangedFlag(false);
    EXPECT_TRUE(child.HasCachedWorldMatrix());
    parent.SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(child.HasCachedWorldMatrix());
    EXPECT_TRUE(child.GetChangedFlag());
    EXPECT_EQ(Vector3f(1, 0, 0), child.GetLocalToWorldMatrix().GetPosition());
}

// A transform without children: whatever its listeners and its change, the notification marks
// its caches and clears its pending changes; a change of parent still reaches the game object's
// components when none listens to transform changes.
TEST_F(TransformTest, ALeafsNotificationMarksItsCachesAndTellsExactlyItsListeners)
{
    enum Listener { kNone, kParentChangeOnly, kEveryChange };
    struct Case
    {
        Listener listener;
        int mask;
        bool pendingPosition;   // a position written without notification first
        std::vector<std::string> expected;
    };
    // A change written earlier without notification is added to the mask sent: 8 for scale plus
    // the pending 1 for position gives 9. For a parenting change, OnTransformChanged comes before
    // OnTransformParentChanged.
    const Case cases[] = {
        {kNone, kPositionChanged, false, {}},
        {kNone, kParentingChanged, true, {}},
        {kParentChangeOnly, kRotationChanged, true, {}},
        {kParentChangeOnly, kParentingChanged, false, {"leaf OnTransformParentChanged"}},
        {kEveryChange, kScaleChanged, false, {"leaf OnTransformChanged 8"}},
        {kEveryChange, kScaleChanged, true, {"leaf OnTransformChanged 9"}},
        {kEveryChange, kParentingChanged, false, {"leaf OnTransformChanged 32", "leaf OnTransformParentChanged"}},
    };
    MessageHandler& handler = GameObject::GetMessageHandler();
    const int recorder = MessageRecorder::GetClassIDStatic();
    for (const Case& c : cases)
    {
        const std::string what = std::to_string(int(c.listener)) + " mask " + std::to_string(c.mask) + (c.pendingPosition ? " pending" : "");
        Transform& leaf = Node("leaf", nullptr, c.listener != kNone);
        if (c.listener == kParentChangeOnly)
        {
            // This switch is shared by the whole recorder class, not just this leaf. The game
            // object must then work out its supported messages again, or it would go on as if the
            // callback were enabled.
            handler.SetMessageCallbackEnabled(recorder, kTransformChanged.messageID, false);
            leaf.GetGameObject().SetSupportedMessagesDirty();
        }
        EXPECT_EQ(c.listener == kEveryChange, leaf.GetSendsTransformChanged()) << what;
        leaf.GetLocalToWorldMatrix();
        leaf.SetChangedFlag(false);
        if (c.pendingPosition)
            leaf.SetLocalPositionWithoutNotification(Vector3f(1, 0, 0));
        Log().clear();
        leaf.SendTransformChanged(c.mask);
        // Switched back on before the checks, so the next case starts with the callback enabled.
        handler.SetMessageCallbackEnabled(recorder, kTransformChanged.messageID, true);
        EXPECT_EQ(c.expected, Log()) << what;
        EXPECT_FALSE(leaf.HasCachedWorldMatrix()) << what;
        EXPECT_TRUE(leaf.GetChangedFlag()) << what;
        EXPECT_EQ(0, leaf.GetPendingChangeMask()) << what;
        // Has to stay last: asking for the matrix fills the cache again, which would upset the
        // check that it was dropped.
        EXPECT_EQ(c.pendingPosition ? Vector3f(1, 0, 0) : Vector3f(0, 0, 0), leaf.GetLocalToWorldMatrix().GetPosition()) << what;
    }
}

TEST_F(TransformTest, ConsistencyKeepsOneLinkPerChild)
{
    Transform& parent = Node("parent");
    Transform& child = Node("child", &parent);
    Transform& stranger = Node("stranger");
    Transform::TransformComList& children = parent.GetChildrenInternal();
    // Writing to the list directly leaves the children's own parent references alone, which is how
    // the two sides come to disagree. The child is now listed three times.
    children.push_back(&child);
    children.push_back(&child);
    children.push_back(&stranger);
    children.push_back(nullptr);
    parent.CheckConsistency();
    ASSERT_EQ(1, parent.GetChildrenCount());
    // One error per faulty child, in list order; the two extra links of the same child give a
    // single message.
    EXPECT_EQ((std::vector<std::string>{"CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
                                        "CheckConsistency: Transform child has another parent",
                                        "CheckConsistency: Transform child can't be loaded"}),
              Errors());

    // A child its parent forgot is listed again; broken numbers are repaired.
    parent.ClearChild(&child);
    // The rotation of length 2 must come back as (0, 0, 0, 1). In the position just the NaN
    // component is replaced by 0, and 1 and 2 are kept.
    child.SetLocalRotationWithoutNotification(Quaternionf(0, 0, 0, 2));
    child.SetLocalPositionWithoutNotification(Vector3f(std::nanf(""), 1, 2));
    // Called on the child this time: it still names its parent, and that reference is enough to
    // put it back on the list.
    child.CheckConsistency();
    EXPECT_EQ(1, parent.GetChildrenCount());
    EXPECT_EQ(Quaternionf::identity(), child.GetLocalRotation());
    EXPECT_EQ(Vector3f(0, 1, 2), child.GetLocalPosition());
}

// A copy must not claim its source's parent or children, so the copy form leaves those links out
// and carries the local values alone.
TEST_F(TransformTest, StoredFormLeavesTheHierarchyOutOfCopies)
{
    Transform& parent = Node("parent");
    Transform& child = Node("child", &parent);
    child.SetLocalScale(Vector3f(2, 2, 2));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes<Object>(child, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ(12u + 16 + 12 + 12 + 4 + 12, bytes.size());
    WriteObjectToBytes<Object>(child, bytes, kCopyTransfer);
    // 40 bytes: 16 for the rotation and 12 each for position and scale. The buffer held 68 bytes
    // from the first write, so writing replaces its contents rather than appending.
    EXPECT_EQ(12u + 16 + 12 + 12 - 12, bytes.size());
    Transform& copy = Node("copy");
    ReadObjectFromBytes<Object>(copy, bytes, kCopyTransfer);
    EXPECT_EQ(Vector3f(2, 2, 2), copy.GetLocalScale());
    // The type is not among the stored bytes, so reading has to derive it again from the scale.
    EXPECT_EQ(kUniformScaleTransform, copy.GetInternalTransformType());
    EXPECT_EQ(nullptr, copy.GetParent());
}

TEST_F(TransformTest, RemovingFromTheParentKeepsTheBackReference)
{
    Transform& parent = Node("parent");
    Transform& child = Node("child", &parent);
    Log().clear();
    // The parent's list is updated and the messages are sent, but the child goes on naming its
    // parent. A caller that wants a complete separation clears that reference itself, as the last
    // line does.
    child.RemoveFromParent(true);
    EXPECT_EQ(0, parent.GetChildrenCount());
    EXPECT_EQ(&parent, child.GetParent());
    EXPECT_EQ((std::vector<std::string>{"child OnBeforeTransformParentChanged", "child OnTransformChanged 32", "child OnTransformParentChanged",
                                        "parent OnTransformChildrenChanged"}),
              Log());
    child.GetParentPtrInternal() = nullptr;
}
}
}
