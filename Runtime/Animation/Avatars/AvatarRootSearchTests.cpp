#include "Runtime/Animation/Avatars/AvatarRootSearch.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/BlobAllocator.h"
#include "Runtime/kinetra/Skeleton.h"

#include <string>
#include <vector>

namespace
{
class AvatarRootSearchTest : public ObjectTests::ObjectTest
{
protected:
    void TearDown() override
    {
        for (Tolva::GameObject* root : roots)
            DestroyGameObjectHierarchy(*root);
        ObjectTest::TearDown();
    }
    Transform& Node(const char* name, Transform* parent = nullptr)
    {
        Tolva::GameObject& gameObject = CreateGameObject(name, "Transform", static_cast<const char*>(nullptr));
        Transform& transform = *gameObject.QueryComponent<Transform>();
        if (parent != nullptr)
            transform.SetParent(parent);
        else
            roots.push_back(&gameObject);
        return transform;
    }
    // Node 0 is the root (path ""); the others' IDs hash their paths, their name IDs their names.
    kinetra::Skeleton& Skeleton(const std::vector<std::string>& paths, const std::vector<int32_t>& parents)
    {
        kinetra::Skeleton& skeleton = *blob.Construct<kinetra::Skeleton>();
        kinetra::Node* nodes = blob.ConstructArray<kinetra::Node>(paths.size());
        uint32_t* ids = blob.ConstructArray<uint32_t>(paths.size());
        names.clear();
        for (size_t i = 0; i < paths.size(); ++i)
        {
            nodes[i].m_ParentId = parents[i];
            ids[i] = paths[i].empty() ? 0u : ComputeStringCRC32(paths[i].c_str());
            const size_t slash = paths[i].rfind('/');
            names.push_back(ComputeStringCRC32(slash == std::string::npos ? paths[i].c_str() : paths[i].c_str() + slash + 1));
        }
        skeleton.m_Count = uint32_t(paths.size());
        skeleton.m_Node.Set(nodes);
        skeleton.m_ID.Set(ids);
        return skeleton;
    }

    kinetra::BlobAllocator blob;
    std::vector<Tolva::GameObject*> roots;
    std::vector<uint32_t> names;
};
} // namespace

TEST_F(AvatarRootSearchTest, PathHashesContinueTheParentsRegister)
{
    const uint32_t initial = 0xFFFFFFFFu;
    const uint32_t b = AppendPathHash(initial, "B");
    EXPECT_EQ(ComputeStringCRC32("B"), CRC32Finish(b));
    EXPECT_EQ(ComputeStringCRC32("B/C"), CRC32Finish(AppendPathHash(b, "C")));
}

TEST_F(AvatarRootSearchTest, TheSkeletonMayStartBelowTheAnimator)
{
    Transform& animator = Node("Animator");
    Transform& a = Node("A", &animator);
    Transform& b = Node("B", &a);
    Node("C", &b);
    Node("D", &b);
    const kinetra::Skeleton& skeleton = Skeleton({ "", "B", "B/C", "B/D" }, { -1, 0, 1, 1 });
    EXPECT_EQ(0, CountMatchingSkeletonNodes(animator, skeleton, 0, 0xFFFFFFFFu)) << "its child hashes as the path A";
    EXPECT_EQ(3, CountMatchingSkeletonNodes(a, skeleton, 0, 0xFFFFFFFFu));
    EXPECT_EQ(&a, FindAvatarRoot(skeleton, names.data(), animator, true));
}

TEST_F(AvatarRootSearchTest, ChildrenOutOfSkeletonOrderAreStillFound)
{
    Transform& root = Node("Root");
    Transform& d = Node("D", &root);
    Node("C", &root);
    uint32_t childRegister = 0;
    EXPECT_EQ(&d, FindChildByPathHash(root, 0xFFFFFFFFu, ComputeStringCRC32("D"), 1, childRegister)) << "wraps past the end";
    EXPECT_EQ(ComputeStringCRC32("D"), CRC32Finish(childRegister));
    const kinetra::Skeleton& skeleton = Skeleton({ "", "C", "D" }, { -1, 0, 0 });
    EXPECT_EQ(2, CountMatchingSkeletonNodes(root, skeleton, 0, 0xFFFFFFFFu));
}

TEST_F(AvatarRootSearchTest, ATieKeepsTheEarlierCandidate)
{
    Transform& animator = Node("Animator");
    Transform& first = Node("First", &animator);
    Node("B", &first);
    Transform& second = Node("Second", &animator);
    Node("B", &second);
    Node("Extra1", &animator);
    Node("Extra2", &animator);
    const kinetra::Skeleton& skeleton = Skeleton({ "", "B" }, { -1, 0 });
    EXPECT_EQ(&first, FindAvatarRoot(skeleton, names.data(), animator, true));
}

TEST_F(AvatarRootSearchTest, WithoutAHierarchyOnlyDirectChildNamesCount)
{
    Transform& animator = Node("Animator");
    Transform& holder = Node("Holder", &animator);
    Node("Leg", &holder);
    Node("Arm", &holder);
    Transform& deep = Node("Deep", &animator);
    Transform& deeper = Node("Deeper", &deep);
    Node("Leg", &deeper);
    const kinetra::Skeleton& skeleton = Skeleton({ "", "Hips/Leg", "Other/Leg", "Arm" }, { -1, 0, 0, 0 });
    // "Leg" matches two name IDs: Holder scores 3, Deeper 2, the animator none.
    EXPECT_EQ(3, CountMatchingChildNames(holder, skeleton.m_Count, names.data()));
    EXPECT_EQ(2, CountMatchingChildNames(deeper, skeleton.m_Count, names.data()));
    EXPECT_EQ(0, CountMatchingChildNames(animator, skeleton.m_Count, names.data()));
    EXPECT_EQ(&holder, FindAvatarRoot(skeleton, names.data(), animator, false));
}

TEST_F(AvatarRootSearchTest, NothingMatchingFindsNothing)
{
    Transform& animator = Node("Animator");
    Node("X", &Node("W", &animator));
    const kinetra::Skeleton& skeleton = Skeleton({ "", "B" }, { -1, 0 });
    EXPECT_EQ(nullptr, FindAvatarRoot(skeleton, names.data(), animator, true));
    Transform& alone = Node("B");
    EXPECT_EQ(nullptr, FindAvatarRoot(skeleton, names.data(), alone, true)) << "a lone transform has no children to match";
}

TEST_F(AvatarRootSearchTest, HierarchiesAreCollectedDepthFirst)
{
    Transform& r = Node("R");
    Transform& a = Node("A", &r);
    Transform& a1 = Node("A1", &a);
    Transform& b = Node("B", &r);
    dynamic_array<Transform*> out(kMemTempAlloc);
    CollectTransformHierarchy(r, out);
    ASSERT_EQ(4u, out.size());
    EXPECT_EQ(&r, out[0]);
    EXPECT_EQ(&a, out[1]);
    EXPECT_EQ(&a1, out[2]);
    EXPECT_EQ(&b, out[3]);
}
