/*
 * Tests the state serializers by writing to a real bit stream and reading it back, with fake
 * physics and animation modules that hold one state and count how often it is set. Most tests hand
 * the packer a byte vector that collects the state just sent or received, and some pass that
 * vector on as the previous state of the next message. This lets them check bit counts, exact
 * bytes and that both ends keep the same baseline.
 */
#include "Runtime/NetworkLegacy/StatePacking.h"

#include "External/RakNet/BitStream.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/NetworkLegacy/BitstreamPacker.h"
#include "Runtime/NetworkLegacy/IAnimationStateNetworkProvider.h"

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
        // Counted so that a test can tell a refused state from one that was applied with equal
        // values.
        ++m_Sets;
    }

    RigidbodyState m_State = {Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    Tolva::Component* m_Body = nullptr;
    int m_Sets = 0;
};

// An animation module whose one component has the given states.
class StatesAnimation : public IAnimationStateNetworkProvider
{
public:
    int GetStateCount(Tolva::Component& animation) override
    {
        m_Component = &animation;
        return int(m_States.size());
    }
    void GetStates(Tolva::Component&, AnimationStateForNetwork* records, int count) override
    {
        // The count comes from GetStateCount by way of the serializer, so it stays within
        // m_States.
        for (int i = 0; i < count; ++i)
            records[i] = m_States[size_t(i)];
    }
    void SetStates(Tolva::Component&, const AnimationStateForNetwork* records, int count) override
    {
        // Replaces the whole list, so a later write in the same test would send what was just
        // received.
        m_States.assign(records, records + count);
        ++m_Sets;
    }

    std::vector<AnimationStateForNetwork> m_States;
    Tolva::Component* m_Component = nullptr;
    int m_Sets = 0;
};

typedef std::vector<uint8_t> Bytes;

// Gives whole bytes, with unused bits at the end of the last one: 70 bits come out as 9 bytes.
Bytes StreamBytes(const RakNet::BitStream& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

class StatePackingTest : public ObjectTests::ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        // The serializers take a plain component and the fakes just note its address, so one
        // transform serves as the body and as the animation.
        transform = Produce<Transform>();
        SetIPhysics(&physics);
        SetIAnimationStateNetworkProvider(&animation);
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, so they are cleared before the fixture is
        // destroyed.
        SetIAnimationStateNetworkProvider(nullptr);
        SetIPhysics(nullptr);
        DestroySingleObject(transform);
        ObjectTest::TearDown();
    }

    Transform* transform = nullptr;
    OneBodyPhysics physics;
    StatesAnimation animation;
};

TEST_F(StatePackingTest, ARigidBodysStateTravelsFromOneBodyToAnother)
{
    // The eight values that are not zero are three of the position, two of the rotation, two of
    // the velocity and one of the angular velocity. 0.6 and 0.8 give the rotation unit length.
    physics.m_State = {Vector3f(1, 2, 3), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(-4, 0, 0.5f), Vector3f(0, 9, 0)};
    RakNet::BitStream stream;
    std::vector<uint8_t> sent;
    // The null previous state stands for zeros, which is why a zero float costs just its change
    // bit. The bytes in sent are the baseline a next message would use.
    BitstreamPacker writer(stream, &sent, nullptr, 0, false);
    EXPECT_TRUE(SerializeRigidbodyState(*transform, writer));
    EXPECT_EQ(physics.m_Body, transform);
    // Each of the 13 floats is a change bit and, unless zero, 32 bits: eight are not zero.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 13u + 8u * 32u);

    // The same fake serves both ends, so it is reset; otherwise the values checked below could be
    // left over from sending.
    physics.m_State = {Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    std::vector<uint8_t> received;
    RakNet::BitStream incoming(stream.GetData(), stream.GetNumberOfBytesUsed());
    BitstreamPacker reader(incoming, &received, nullptr, 0, true);
    SerializeRigidbodyState(*transform, reader);
    // One call in total: writing fetched the state but did not set it.
    EXPECT_EQ(physics.m_Sets, 1);
    EXPECT_EQ(physics.m_State.position.y, 2.0f);
    EXPECT_EQ(physics.m_State.rotation.w, 0.8f);
    EXPECT_EQ(physics.m_State.velocity.z, 0.5f);
    EXPECT_EQ(physics.m_State.angularVelocity.y, 9.0f);
    // The receiver must end up with the sender's exact baseline, or the next delta would be read
    // against different values.
    EXPECT_EQ(received, sent);
}

TEST_F(StatePackingTest, ACutRigidBodyStateIsNotApplied)
{
    RakNet::BitStream stream;
    stream.Write(true);                 // a change bit, then nothing
    // A single bit is less than the first float needs, so the packer fails there and the state
    // must not reach the body.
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
    // The first message's state is now the previous one, and the transform has not moved.
    // Position, rotation and scale are 3 + 4 + 3 floats, hence 10 bits.
    BitstreamPacker secondWriter(second, &next, previous.data(), previous.size(), false);
    EXPECT_FALSE(PackTransformState(*transform, secondWriter));
    EXPECT_EQ(second.GetNumberOfBitsUsed(), 10u);

    Transform* copy = Produce<Transform>();
    RakNet::BitStream incoming(first.GetData(), first.GetNumberOfBytesUsed());
    std::vector<uint8_t> sink;
    // The first message was written against no previous state, so it has to be read against none.
    BitstreamPacker reader(incoming, &sink, nullptr, 0, true);
    UnpackTransformState(*copy, reader);
    EXPECT_EQ(copy->GetLocalPosition().x, 1.0f);
    EXPECT_EQ(copy->GetLocalScale().z, 1.0f);
    DestroySingleObject(copy);
}

// Two states, the first enabled at weight 0.75 and time 0.5, the second off at zero, against an
// empty previous state. Per state: the enabled bit, then the weight and the time, each a change
// bit and (when not zero) its 32 bits big-endian (0.75 = 3F400000, 0.5 = 3F000000):
//   1 | 1 3F400000 | 1 3F000000 | 0 | 0 | 0                       70 bits
//   11001111 11010000 00000000 00000000 00100111 11100000 00000000 00000000 000
// Then the first state's weight moves to 0.755 (within 0.01: unchanged, 0.75 is kept), its time
// to 1 (3F800000) and the second state is enabled:
//   1 | 0 | 1 3F800000 | 1 | 0 | 0                                38 bits
//   10100111 11110000 00000000 00000000 000100
TEST_F(StatePackingTest, AnimationStatesTravelAsEnabledWeightAndTimeAgainstThePreviousState)
{
    animation.m_States = {{true, 0.75f, 0.5f}, {false, 0.0f, 0.0f}};
    RakNet::BitStream initial;
    Bytes sent;
    BitstreamPacker initialWriter(initial, &sent, nullptr, 0, false);
    EXPECT_TRUE(SerializeAnimationState(*transform, initialWriter));
    EXPECT_EQ(animation.m_Component, transform);
    EXPECT_EQ(initial.GetNumberOfBitsUsed(), 70u);
    EXPECT_EQ(StreamBytes(initial), (Bytes{0xCF, 0xD0, 0x00, 0x00, 0x27, 0xE0, 0x00, 0x00, 0x00}));

    animation.m_States = {{true, 0.755f, 1.0f}, {true, 0.0f, 0.0f}};
    RakNet::BitStream update;
    Bytes sentNext;
    // Written against the state the first message left in sent, as a sender would do for its next
    // update.
    BitstreamPacker updateWriter(update, &sentNext, sent.data(), sent.size(), false);
    EXPECT_TRUE(SerializeAnimationState(*transform, updateWriter));
    EXPECT_EQ(update.GetNumberOfBitsUsed(), 38u);
    EXPECT_EQ(StreamBytes(update), (Bytes{0xA7, 0xF0, 0x00, 0x00, 0x10}));

    // Nothing changed since: a bit per value, and no change to send.
    RakNet::BitStream unchanged;
    Bytes sentLast;
    // The weight is still 0.755 and sentNext still holds 0.75, the value last sent. Had the
    // baseline moved to 0.755, many small steps could add up without ever being sent, and the
    // receiver would hold another value. Two states of three values give 6 bits.
    BitstreamPacker unchangedWriter(unchanged, &sentLast, sentNext.data(), sentNext.size(), false);
    EXPECT_FALSE(SerializeAnimationState(*transform, unchangedWriter));
    EXPECT_EQ(unchanged.GetNumberOfBitsUsed(), 6u);

    // The other side applies both messages in turn, each against what it last received.
    animation.m_States = {{false, 9.0f, 9.0f}, {false, 9.0f, 9.0f}};
    Bytes received;
    RakNet::BitStream initialIn(initial.GetData(), initial.GetNumberOfBytesUsed());
    BitstreamPacker initialReader(initialIn, &received, nullptr, 0, true);
    SerializeAnimationState(*transform, initialReader);
    // An assert, since the checks below index both states.
    ASSERT_EQ(animation.m_States.size(), 2u);
    EXPECT_TRUE(animation.m_States[0].enabled);
    EXPECT_EQ(animation.m_States[0].weight, 0.75f);
    EXPECT_EQ(animation.m_States[0].time, 0.5f);
    EXPECT_FALSE(animation.m_States[1].enabled);
    EXPECT_EQ(animation.m_States[1].weight, 0.0f);
    EXPECT_EQ(received, sent);

    Bytes receivedNext;
    RakNet::BitStream updateIn(update.GetData(), update.GetNumberOfBytesUsed());
    // The update's unchanged bits mean "keep what you had", so it is read against the bytes
    // received from the first message.
    BitstreamPacker updateReader(updateIn, &receivedNext, received.data(), received.size(), true);
    SerializeAnimationState(*transform, updateReader);
    EXPECT_EQ(animation.m_Sets, 2);
    // This weight had a change bit of 0 and comes from the previous bytes, not from the update.
    EXPECT_EQ(animation.m_States[0].weight, 0.75f);
    EXPECT_EQ(animation.m_States[0].time, 1.0f);
    EXPECT_TRUE(animation.m_States[1].enabled);
    EXPECT_EQ(receivedNext, sentNext);
}

// Without delta compression each state costs its bit and two whole floats.
TEST_F(StatePackingTest, PlainAnimationStatesAreWrittenWhole)
{
    animation.m_States = {{true, 1.0f, 0.25f}};
    RakNet::BitStream stream;
    // This constructor takes no state vectors, so there are no change bits: 1 + 32 + 32 = 65 bits.
    // The writer still reports a change.
    BitstreamPacker writer(stream, false);
    EXPECT_TRUE(SerializeAnimationState(*transform, writer));
    // 1 | 3F800000 | 3E800000: 10011111 11000000 00000000 00000000 00011111 01000000 00000000 00000000 0
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 65u);
    EXPECT_EQ(StreamBytes(stream), (Bytes{0x9F, 0xC0, 0x00, 0x00, 0x1F, 0x40, 0x00, 0x00, 0x00}));
}

TEST_F(StatePackingTest, ACutAnimationStateIsNotApplied)
{
    animation.m_States = {{false, 2.0f, 3.0f}, {false, 2.0f, 3.0f}};
    RakNet::BitStream stream;
    // The enabled flag can be read but the weight cannot. The flag must not be applied alone, so
    // the state as a whole stays at its old values.
    stream.Write(true);                 // the first state's enabled bit, then nothing
    Bytes sink;
    BitstreamPacker reader(stream, &sink, nullptr, 0, true);
    SerializeAnimationState(*transform, reader);
    EXPECT_FALSE(reader.IsOk());
    EXPECT_EQ(animation.m_Sets, 0);
    EXPECT_EQ(animation.m_States[0].weight, 2.0f);
}

TEST_F(StatePackingTest, WithoutAnAnimationModuleNoAnimationStateTravels)
{
    // With no provider the function returns before it touches the packer, so both the stream and
    // the collected state stay empty.
    SetIAnimationStateNetworkProvider(nullptr);
    RakNet::BitStream stream;
    Bytes sink;
    BitstreamPacker writer(stream, &sink, nullptr, 0, false);
    EXPECT_FALSE(SerializeAnimationState(*transform, writer));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    EXPECT_TRUE(sink.empty());
}
}
