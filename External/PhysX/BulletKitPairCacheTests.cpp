/*
 * Drives two physics worlds in lockstep through a table of removals and pair cleanings and
 * compares them after each operation. Layout turns a world's pair array and manifolds into numbers
 * that don't depend on addresses, and Motion turns its transforms into raw bytes. The layouts are
 * compared throughout, the motion once at the end of a case, when any difference in solving order
 * has had time to show.
 */
#include "External/PhysX/BulletKitPairCache.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The kit's pair cache against Bullet's own hashed cache: two worlds made alike, one on each,
// with the same pile of boxes; bodies taken out and their pairs cleaned in the same order. The
// pair arrays, the manifolds and the bodies' motion must come out bit for bit the same.
namespace
{
// A floor (index 0) under columns of boxes 1 apart, side by side and stacked: every box touches
// the ones beside, above and below it.
const int kSide = 6, kHeight = 4;

// One world with its 145 bodies, where a body's place in m_Bodies is also its user index: 0 for
// the floor, 1 to 144 for the boxes.
class PileWorld
{
public:
    explicit PileWorld(btOverlappingPairCache* cache)
        : m_Broadphase(cache), m_World(&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration)
    {
        m_World.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        // Mass 0 makes the floor static.
        m_Bodies.emplace_back(new btRigidBody(0.0f, nullptr, &m_FloorShape));
        m_World.addRigidBody(m_Bodies.back().get());
        btVector3 inertia;
        m_BoxShape.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < kSide * kSide * kHeight; ++i)
        {
            m_Bodies.emplace_back(new btRigidBody(1.0f, nullptr, &m_BoxShape, inertia));
            // Boxes fill a column from the bottom up before the next one starts. Body 57 is i =
            // 56: column 14, height 0, so it stands at x 2, y 1, z 2, its underside level with the
            // floor's top at 0.5.
            const int column = i / kHeight;
            const btVector3 place(float(column % kSide), 1.0f + float(i % kHeight), float(column / kSide));
            // Placed before it is added, so that its broadphase proxy starts at the right bounds.
            m_Bodies.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), place));
            m_World.addRigidBody(m_Bodies.back().get());
        }
        for (size_t i = 0; i < m_Bodies.size(); ++i)
            m_Bodies[i]->setUserIndex(int(i));
    }
    ~PileWorld()
    {
        // m_Bodies is the last member and so is destroyed first; the bodies must leave the world
        // before that. Those a case already took out are skipped.
        for (auto& body : m_Bodies)
        {
            if (body->isInWorld())
                m_World.removeRigidBody(body.get());
        }
    }

    void Step(int steps)
    {
        // With 0 substeps Bullet advances by exactly the time given, once per call, with no
        // interpolation or leftover time.
        for (int i = 0; i < steps; ++i)
            m_World.stepSimulation(0.02f, 0);
    }
    void Remove(int index) { m_World.removeRigidBody(m_Bodies[size_t(index)].get()); }
    // The body must still be in the world, since its broadphase handle goes when it is removed.
    void Clean(int index) { m_World.getPairCache()->cleanProxyFromPairs(m_Bodies[size_t(index)]->getBroadphaseHandle(), &m_Dispatcher); }
    int Pairs() { return m_World.getPairCache()->getNumOverlappingPairs(); }

    // The pair array as body indices in order, then the manifolds' bodies and point counts.
    std::vector<std::pair<int, int>> Layout()
    {
        std::vector<std::pair<int, int>> layout;
        btBroadphasePairArray& pairs = m_World.getPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i)
            layout.push_back({IndexOf(pairs[i].m_pProxy0), IndexOf(pairs[i].m_pProxy1)});
        // No body has index -1, so this entry marks where the pairs end and the manifolds begin.
        layout.push_back({-1, -1});
        for (int i = 0; i < m_Dispatcher.getNumManifolds(); ++i)
        {
            const btPersistentManifold& manifold = *m_Dispatcher.getManifoldByIndexInternal(i);
            // Indices stay below 1000, so the two bodies pack without clashing: 57 on 58 gives
            // 57058.
            layout.push_back({manifold.getBody0()->getUserIndex() * 1000 + manifold.getBody1()->getUserIndex(), manifold.getNumContacts()});
        }
        return layout;
    }
    // Every body's position and orientation, as their bits.
    std::string Motion() const
    {
        std::string bits;
        // Bodies taken out are included too, with the transform they were left with.
        for (const auto& body : m_Bodies)
        {
            const btTransform& transform = body->getWorldTransform();
            const btQuaternion rotation = transform.getRotation();
            const float values[7] = {transform.getOrigin().x(), transform.getOrigin().y(), transform.getOrigin().z(),
                                     rotation.x(), rotation.y(), rotation.z(), rotation.w()};
            bits.append(reinterpret_cast<const char*>(values), sizeof(values));
        }
        return bits;
    }

private:
    static int IndexOf(const btBroadphaseProxy* proxy) { return static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex(); }

    // The order of these members matters: the world uses the four above it, so they are built
    // before it and destroyed after it.
    btDefaultCollisionConfiguration m_Configuration;
    btCollisionDispatcher m_Dispatcher{&m_Configuration};
    btDbvtBroadphase m_Broadphase;
    btSequentialImpulseConstraintSolver m_Solver;
    btDiscreteDynamicsWorld m_World;
    btBoxShape m_FloorShape{btVector3(20.0f, 0.5f, 20.0f)};
    btBoxShape m_BoxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> m_Bodies;
};

struct Change
{
    bool clean;                                      // its pairs cleaned, else the body taken out
    std::vector<int> bodies;
};

struct CacheCase
{
    const char* what;
    std::vector<Change> changes;                     // each followed by a step
};
}

TEST(BulletKitPairCache, TakingBodiesOutLeavesPairsManifoldsAndMotionAsBulletsOwnCache)
{
    // The floor takes index 0, so the count of boxes is also the index of the last box.
    const int last = kSide * kSide * kHeight;
    // Bodies 29 to 32 form one column, so the cleaning case works on neighbours in a stack and on
    // the floor between them.
    const CacheCase cases[] = {
        {"the first box, then the last", {{false, {1}}, {false, {last}}}},
        {"a middle column, bottom first", {{false, {57, 58, 59, 60}}}},
        {"every third box in one go", {{false, {1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34, 37, 40, 43, 46, 49, 52, 55, 58, 61, 64, 67, 70,
                                                   73, 76, 79, 82, 85, 88, 91, 94, 97, 100, 103, 106, 109, 112, 115, 118, 121, 124, 127, 130,
                                                   133, 136, 139, 142}}}},
        {"the floor, in a pair with every bottom box", {{false, {0}}}},
        {"pairs cleaned, then the bodies taken out", {{true, {30, 0, 31}}, {false, {30, 31}}, {true, {32}}}},
        {"the top boxes, a row, then the floor", {{false, {last, last - 1, last - 2, last - 3, last - 4, last - 5, last - 6, last - 7, 12, 11, 10, 9,
                                                        8, 7, 6, 5, 4, 3, 2, 1, 0}}}},
    };
    for (const CacheCase& c : cases)
    {
        // Declared before the world that uses it, so that it outlives that world's destructor,
        // which still removes pairs.
        BulletKitPairCache kitCache;
        PileWorld kit(&kitCache);
        PileWorld bullet(nullptr);                   // the broadphase makes Bullet's own cache
        kit.Step(3);
        bullet.Step(3);
        // More pairs than boxes shows that the pile really is in contact; otherwise the
        // comparisons could pass on nearly empty arrays.
        ASSERT_GT(bullet.Pairs(), last) << c.what;
        ASSERT_EQ(bullet.Layout(), kit.Layout()) << c.what;
        for (size_t i = 0; i < c.changes.size(); ++i)
        {
            for (int body : c.changes[i].bodies)
            {
                if (c.changes[i].clean)
                {
                    kit.Clean(body);
                    bullet.Clean(body);
                }
                else
                {
                    kit.Remove(body);
                    bullet.Remove(body);
                }
                // Checked after each body, so a failure names the first operation where the two
                // part; the assert then ends the whole test, later cases included.
                ASSERT_EQ(bullet.Layout(), kit.Layout()) << c.what << ", change " << i << ", body " << body;
            }
            // The step gives cleaned pairs new algorithms, so the order in which manifolds are
            // made again is compared as well.
            kit.Step(1);
            bullet.Step(1);
            ASSERT_EQ(bullet.Layout(), kit.Layout()) << c.what << ", after change " << i;
        }
        kit.Step(20);
        bullet.Step(20);
        EXPECT_EQ(bullet.Layout(), kit.Layout()) << c.what;
        // Compared as a plain condition, so that a failure doesn't print the raw bytes.
        EXPECT_TRUE(bullet.Motion() == kit.Motion()) << c.what;
    }
}
