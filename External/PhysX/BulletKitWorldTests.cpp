// The kit's world against Bullet's own: bodies and constraints taken out among several, first,
// middle, last, twice, one that an earlier removal moved, and after rejoining. The orders are
// worked by hand from the swap removal (the last entry takes the removed one's place) and checked
// against a plain Bullet world given the same calls.

#include "External/PhysX/BulletKitWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace KitWorldTests
{
// A world with its parts; Plain is Bullet's own world, Kit the kit's.
template <typename World>
struct Bench
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &configuration};
    btSphereShape sphere{0.5f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;

    // count bodies of 1 kg three units apart along x, each bound to the next by a ball joint.
    explicit Bench(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            btVector3 inertia;
            sphere.calculateLocalInertia(1.0f, inertia);
            bodies.emplace_back(new btRigidBody(1.0f, nullptr, &sphere, inertia));
            bodies.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(3.0f * float(i), 0.0f, 0.0f)));
        }
        for (int i = 0; i < count; ++i)
        {
            btRigidBody& next = *bodies[size_t((i + 1) % count)];
            constraints.emplace_back(new btPoint2PointConstraint(*bodies[size_t(i)], next, btVector3(1.5f, 0.0f, 0.0f), btVector3(-1.5f, 0.0f, 0.0f)));
        }
    }
    ~Bench()
    {
        for (int i = world.getNumConstraints() - 1; i >= 0; --i)
            world.removeConstraint(world.getConstraint(i));
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }

    int BodyNumber(const btCollisionObject* body) const
    {
        for (size_t i = 0; i < bodies.size(); ++i)
        {
            if (bodies[i].get() == body)
                return int(i);
        }
        return -1;
    }
    int ConstraintNumber(const btTypedConstraint* constraint) const
    {
        for (size_t i = 0; i < constraints.size(); ++i)
        {
            if (constraints[i].get() == constraint)
                return int(i);
        }
        return -1;
    }
    std::vector<int> BodyOrder()
    {
        std::vector<int> order;
        for (int i = 0; i < world.getNonStaticRigidBodies().size(); ++i)
            order.push_back(BodyNumber(world.getNonStaticRigidBodies()[i]));
        return order;
    }
    std::vector<int> ConstraintOrder()
    {
        std::vector<int> order;
        for (int i = 0; i < world.getNumConstraints(); ++i)
            order.push_back(ConstraintNumber(world.getConstraint(i)));
        return order;
    }
    std::vector<int> ObjectOrder()
    {
        std::vector<int> order;
        for (int i = 0; i < world.getNumCollisionObjects(); ++i)
            order.push_back(BodyNumber(world.getCollisionObjectArray()[i]));
        return order;
    }
    std::vector<int> ConstraintRefCounts() const
    {
        std::vector<int> counts;
        for (const auto& body : bodies)
            counts.push_back(body->getNumConstraintRefs());
        return counts;
    }
};

using Plain = Bench<btDiscreteDynamicsWorld>;
using Kit = Bench<BulletKitWorld>;

struct Call
{
    bool add;
    int number;
};

struct RemovalCase
{
    const char* name;
    std::vector<Call> calls;                         // after adding 0 to 5 in order
    std::vector<int> order;                          // worked by hand
};

const Call Out(int number) { return Call{false, number}; }
const Call In(int number)  { return Call{true, number}; }

const RemovalCase kRemovalCases[] = {
    {"first", {Out(0)}, {5, 1, 2, 3, 4}},
    {"middle", {Out(2)}, {0, 1, 5, 3, 4}},
    {"last", {Out(5)}, {0, 1, 2, 3, 4}},
    {"twice", {Out(2), Out(2)}, {0, 1, 5, 3, 4}},
    {"the one an earlier removal moved", {Out(1), Out(5)}, {0, 4, 2, 3}},
    {"first then last then middle", {Out(0), Out(4), Out(1)}, {5, 3, 2}},
    {"rejoined", {Out(3), In(3), Out(0)}, {3, 1, 2, 5, 4}},
    {"every one from the first", {Out(0), Out(1), Out(2), Out(3), Out(4), Out(5)}, {}},
    {"every one and back", {Out(5), Out(4), Out(3), Out(2), Out(1), Out(0), In(4), In(1), Out(4)}, {1}},
};

class KitWorldRemoval : public testing::TestWithParam<RemovalCase>
{
};

// Each entry's kept position is its place in the list; a removed one keeps none.
void ExpectPositionsKept(Kit& kit)
{
    for (int i = 0; i < kit.world.getNonStaticRigidBodies().size(); ++i)
        EXPECT_EQ(i, kit.world.getNonStaticRigidBodies()[i]->getUserIndex3());
    for (int i = 0; i < kit.world.getNumConstraints(); ++i)
        EXPECT_EQ(i, kit.world.getConstraint(i)->getUserConstraintId());
}

template <typename B>
void AddBody(B& bench, int number)           { bench.world.addRigidBody(bench.bodies[size_t(number)].get()); }
template <typename B>
void RemoveBody(B& bench, int number)        { bench.world.removeRigidBody(bench.bodies[size_t(number)].get()); }

// Adds 0 to 5 to both worlds, then makes the case's calls on both, through add and remove (each
// given a bench and a number); the numbers the case leaves out come back.
template <typename Add, typename Remove>
std::vector<int> Replay(const RemovalCase& c, Plain& plain, Kit& kit, Add add, Remove remove)
{
    for (int i = 0; i < 6; ++i)
    {
        add(plain, i);
        add(kit, i);
    }
    for (const Call& call : c.calls)
    {
        call.add ? add(plain, call.number) : remove(plain, call.number);
        call.add ? add(kit, call.number) : remove(kit, call.number);
        ExpectPositionsKept(kit);
    }
    std::vector<int> out;
    for (int number = 0; number < 6; ++number)
    {
        if (std::find(c.order.begin(), c.order.end(), number) == c.order.end())
            out.push_back(number);
    }
    return out;
}

TEST_P(KitWorldRemoval, BodiesLeaveTheListAsBulletLeavesIt)
{
    const RemovalCase& c = GetParam();
    Plain plain(6);
    Kit kit(6);
    const std::vector<int> out = Replay(c, plain, kit, [](auto& bench, int number) { AddBody(bench, number); },
                                        [](auto& bench, int number) { RemoveBody(bench, number); });
    EXPECT_EQ(c.order, kit.BodyOrder());
    EXPECT_EQ(plain.BodyOrder(), kit.BodyOrder());
    EXPECT_EQ(plain.ObjectOrder(), kit.ObjectOrder());
    for (const int number : out)
        EXPECT_EQ(-1, kit.bodies[size_t(number)]->getUserIndex3()) << number;
}

TEST_P(KitWorldRemoval, ConstraintsLeaveTheListAsBulletLeavesIt)
{
    const RemovalCase& c = GetParam();
    Plain plain(6);
    Kit kit(6);
    const std::vector<int> out = Replay(
        c, plain, kit, [](auto& bench, int number) { bench.world.addConstraint(bench.constraints[size_t(number)].get(), true); },
        [](auto& bench, int number) { bench.world.removeConstraint(bench.constraints[size_t(number)].get()); });
    EXPECT_EQ(c.order, kit.ConstraintOrder());
    EXPECT_EQ(plain.ConstraintOrder(), kit.ConstraintOrder());
    // Each body keeps a reference to the two constraints bound to it while they are in the world.
    EXPECT_EQ(plain.ConstraintRefCounts(), kit.ConstraintRefCounts());
    for (const int number : out)
        EXPECT_EQ(-1, kit.constraints[size_t(number)]->getUserConstraintId()) << number;
}

INSTANTIATE_TEST_SUITE_P(Orders, KitWorldRemoval, testing::ValuesIn(kRemovalCases),
                         [](const testing::TestParamInfo<RemovalCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 name += (*p == ' ') ? '_' : *p;
                             return name;
                         });

// Bodies hanging from Bullet's fixed body by hinges added without the collision between the two
// disabled swing and land on a floor exactly as those whose hinges disabled it: the fixed body is
// in no world and meets nothing. Bodies and hinges are taken out partway.
TEST(KitWorld, HingesToTheFixedBodySwingAlikeWithTheirCollisionLeftOn)
{
    const int kCount = 8;
    Plain plain(kCount);
    Kit kit(kCount);
    const int refsBefore = btTypedConstraint::getFixedBody().getNumConstraintRefs();
    btBoxShape floorShape(btVector3(100.0f, 0.5f, 100.0f));
    btCollisionObject plainFloor, kitFloor;
    for (btCollisionObject* floor : {&plainFloor, &kitFloor})
    {
        floor->setCollisionShape(&floorShape);
        floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -1.3f, 0.0f)));
    }
    plain.world.addCollisionObject(&plainFloor);
    kit.world.addCollisionObject(&kitFloor);
    std::vector<std::unique_ptr<btTypedConstraint>> plainHinges, kitHinges;
    const btTransform pivot(btQuaternion(btVector3(1.0f, 0.0f, 0.0f), 0.3f), btVector3(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < kCount; ++i)
    {
        for (btRigidBody* body : {plain.bodies[size_t(i)].get(), kit.bodies[size_t(i)].get()})
        {
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(3.0f * float(i), 0.0f, 0.0f)));
            body->setLinearVelocity(btVector3(0.1f * float(i), 0.0f, 1.0f));
        }
        AddBody(plain, i);
        AddBody(kit, i);
        const btTransform anchor(btQuaternion::getIdentity(), btVector3(3.0f * float(i) + 0.5f, 1.0f, 0.0f));
        plainHinges.emplace_back(new btHingeConstraint(*plain.bodies[size_t(i)], btTypedConstraint::getFixedBody(), pivot, anchor));
        kitHinges.emplace_back(new btHingeConstraint(*kit.bodies[size_t(i)], btTypedConstraint::getFixedBody(), pivot, anchor));
        plain.world.addConstraint(plainHinges.back().get(), true);
        kit.world.addConstraint(kitHinges.back().get(), false);
    }
    for (int step = 0; step < 90; ++step)
    {
        if (step == 20)
        {
            for (int i : {0, 3, 5, 7})
            {
                plain.world.removeConstraint(plainHinges[size_t(i)].get());
                kit.world.removeConstraint(kitHinges[size_t(i)].get());
            }
            for (int i : {3, 7})
            {
                RemoveBody(plain, i);
                RemoveBody(kit, i);
            }
        }
        plain.world.stepSimulation(0.02f, 0);
        kit.world.stepSimulation(0.02f, 0);
    }
    for (int i = 0; i < kCount; ++i)
    {
        const btVector3 a = plain.bodies[size_t(i)]->getWorldTransform().getOrigin();
        const btVector3 b = kit.bodies[size_t(i)]->getWorldTransform().getOrigin();
        const btQuaternion qa = plain.bodies[size_t(i)]->getWorldTransform().getRotation();
        const btQuaternion qb = kit.bodies[size_t(i)]->getWorldTransform().getRotation();
        EXPECT_EQ(a.x(), b.x()) << i;
        EXPECT_EQ(a.y(), b.y()) << i;
        EXPECT_EQ(a.z(), b.z()) << i;
        EXPECT_EQ(qa.x(), qb.x()) << i;
        EXPECT_EQ(qa.w(), qb.w()) << i;
    }
    // A hinge kept holds its body's pivot at its anchor; a freed body falls onto the floor (its
    // top at -0.8) and rests there, its centre one radius above.
    const btVector3 heldPivot = kit.bodies[1]->getWorldTransform() * pivot.getOrigin();
    EXPECT_LT((heldPivot - btVector3(3.5f, 1.0f, 0.0f)).length(), 0.05f);
    EXPECT_NEAR(-0.3f, kit.bodies[0]->getWorldTransform().getOrigin().y(), 0.05f);
    // The fixed body holds the plain world's four hinges left, none of the kit world's.
    EXPECT_EQ(refsBefore + 4, btTypedConstraint::getFixedBody().getNumConstraintRefs());
    for (int i = plain.world.getNumConstraints() - 1; i >= 0; --i)
        plain.world.removeConstraint(plain.world.getConstraint(i));
    for (int i = kit.world.getNumConstraints() - 1; i >= 0; --i)
        kit.world.removeConstraint(kit.world.getConstraint(i));
    plain.world.removeCollisionObject(&plainFloor);
    kit.world.removeCollisionObject(&kitFloor);
}
}
