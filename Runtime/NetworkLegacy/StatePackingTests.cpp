#include "Runtime/NetworkLegacy/StatePacking.h"

#include "External/RakNet/BitStream.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/NetworkLegacy/BitstreamPacker.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A physics module with one body's state.
class OneBodyPhysics : public IPhysics
{
public:
    void GetRigidbodyState(Tolva::Component& body, RigidbodyState& state) override
    {
        m_Body = &body;
        state = m_State;
    }
    void SetRigidbodyState(Tolva::Component& body, const RigidbodyState& state) override
    {
        m_Body = &body;
        m_State = state;
        ++m_Sets;
    }

    RigidbodyState m_State = {Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    Tolva::Component* m_Body = nullptr;
    int m_Sets = 0;
};

class StatePackingTest : public ObjectTests::ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        transform = Produce<Transform>();
        SetIPhysics(&physics);
    }
    void TearDown() override
    {
        SetIPhysics(nullptr);
        DestroySingleObject(transform);
        ObjectTest::TearDown();
    }

    Transform* transform = nullptr;
    OneBodyPhysics physics;
};

TEST_F(StatePackingTest, ARigidBodysStateTravelsFromOneBodyToAnother)
{
    physics.m_State = {Vector3f(1, 2, 3), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(-4, 0, 0.5f), Vector3f(0, 9, 0)};
    RakNet::BitStream stream;
    std::vector<uint8_t> sent;
    BitstreamPacker writer(stream, &sent, nullptr, 0, false);
    EXPECT_TRUE(SerializeRigidbodyState(*transform, writer));
    EXPECT_EQ(physics.m_Body, transform);
    // Each of the 13 floats is a change bit and, unless zero, 32 bits: eight are not zero.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 13u + 8u * 32u);

    physics.m_State = {Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    std::vector<uint8_t> received;
    RakNet::BitStream incoming(stream.GetData(), stream.GetNumberOfBytesUsed());
    BitstreamPacker reader(incoming, &received, nullptr, 0, true);
    SerializeRigidbodyState(*transform, reader);
    EXPECT_EQ(physics.m_Sets, 1);
    EXPECT_EQ(physics.m_State.position.y, 2.0f);
    EXPECT_EQ(physics.m_State.rotation.w, 0.8f);
    EXPECT_EQ(physics.m_State.velocity.z, 0.5f);
    EXPECT_EQ(physics.m_State.angularVelocity.y, 9.0f);
    EXPECT_EQ(received, sent);
}

TEST_F(StatePackingTest, ACutRigidBodyStateIsNotApplied)
{
    RakNet::BitStream stream;
    stream.Write(true);                 // a change bit, then nothing
    BitstreamPacker reader(stream, true);
    SerializeRigidbodyState(*transform, reader);
    EXPECT_FALSE(reader.IsOk());
    EXPECT_EQ(physics.m_Sets, 0);
}

TEST_F(StatePackingTest, AnUnchangedTransformCostsOneBitPerFloat)
{
    transform->SetLocalTRS(Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    RakNet::BitStream first;
    std::vector<uint8_t> previous;
    BitstreamPacker firstWriter(first, &previous, nullptr, 0, false);
    EXPECT_TRUE(PackTransformState(*transform, firstWriter));

    RakNet::BitStream second;
    std::vector<uint8_t> next;
    BitstreamPacker secondWriter(second, &next, previous.data(), previous.size(), false);
    EXPECT_FALSE(PackTransformState(*transform, secondWriter));
    EXPECT_EQ(second.GetNumberOfBitsUsed(), 10u);

    Transform* copy = Produce<Transform>();
    RakNet::BitStream incoming(first.GetData(), first.GetNumberOfBytesUsed());
    std::vector<uint8_t> sink;
    BitstreamPacker reader(incoming, &sink, nullptr, 0, true);
    UnpackTransformState(*copy, reader);
    EXPECT_EQ(copy->GetLocalPosition().x, 1.0f);
    EXPECT_EQ(copy->GetLocalScale().z, 1.0f);
    DestroySingleObject(copy);
}
}
