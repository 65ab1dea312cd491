#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"

#include <thread>
#include <vector>

namespace SceneTests
{
namespace
{
// Animation write jobs set the local values and change bits of disjoint transforms at once, with
// no lock, while positions the main thread walked earlier are kept. Every such write forgets the
// kept positions; the forgets of several threads must neither race nor leave a stale position.
class TransformConcurrentWriteTest : public SceneTest
{
protected:
    enum { kHierarchies = 4, kChildren = 6, kRounds = 8 };

    void SetUp() override
    {
        SceneTest::SetUp();
        for (int h = 0; h < kHierarchies; ++h)
        {
            Transform& root = MakeTransform("root", nullptr, false);
            root.SetLocalPosition(Vector3f(float(h), 0, 0));
            roots.push_back(&root);
            std::vector<Transform*> chain;
            Transform* parent = &root;
            for (int c = 0; c < kChildren; ++c)
            {
                parent = &MakeTransform("child", parent, false);
                chain.push_back(parent);
            }
            chains.push_back(chain);
        }
    }
    // Each link of a chain sits one step of its round's offset below its parent (no rotation, no
    // scale), so the k-th link's world position is the root's plus (k + 1) offsets.
    static Vector3f Offset(int hierarchy, int round) { return Vector3f(0, float(round + 1), float(hierarchy)); }

    std::vector<Transform*> roots;
    std::vector<std::vector<Transform*>> chains;
};

TEST_F(TransformConcurrentWriteTest, DisjointWritesFromThreadsForgetEveryKeptPosition)
{
    for (int round = 0; round < kRounds; ++round)
    {
        for (const std::vector<Transform*>& chain : chains)
            for (Transform* t : chain)
                t->GetPosition();   // keeps every position under the current stamp

        std::vector<std::thread> writers;
        for (int h = 0; h < kHierarchies; ++h)
        {
            writers.emplace_back([this, h, round] {
                for (Transform* t : chains[size_t(h)])
                {
                    t->SetLocalPositionWithoutNotification(Offset(h, round));
                    t->SetLocalRotationWithoutNotification(Quaternionf::identity());
                    t->SetLocalScaleWithoutNotification(Vector3f::one);
                }
            });
        }
        for (std::thread& writer : writers)
            writer.join();

        for (int h = 0; h < kHierarchies; ++h)
        {
            const std::vector<Transform*>& chain = chains[size_t(h)];
            for (size_t k = 0; k < chain.size(); ++k)
            {
                EXPECT_EQ(kPositionChanged | kRotationChanged | kScaleChanged, chain[k]->GetPendingChangeMask()) << h << " " << k;
                const Vector3f expected = roots[size_t(h)]->GetLocalPosition() + Offset(h, round) * float(k + 1);
                EXPECT_EQ(expected, chain[k]->GetPosition()) << "round " << round << " hierarchy " << h << " link " << k;
            }
            roots[size_t(h)]->SendTransformChangedToModifiedTransforms();
            EXPECT_EQ(0, chain.back()->GetPendingChangeMask());
        }
    }
}
} // namespace
} // namespace SceneTests
