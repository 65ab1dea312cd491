// A view's state messages on a server over the in-memory peer: the initial state to a new player,
// then only what changed; states from players who do not own the view are not applied. Calls a
// client makes for another client are forwarded.

#include "External/RakNet/MessageIdentifiers.h"
#include "Runtime/NetworkLegacy/NetworkView.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/MemoryPeer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/NetworkLegacy/NetworkManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Handed to RakNet's maker hook, so the manager under test works on a peer whose traffic stays in
// memory and can be inspected.
RakNet::RakPeerInterface* MakeViewTestPeer()
{
    return new RakNet::MemoryPeer;
}

// Sets up a running server with one object, "Ball", whose view observes its own transform.
// Messages from clients are placed in the peer with Arrive and handled in NetworkUpdate; what the
// server sends is read from m_Sent.
class NetworkViewStateTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        // Registers the network classes only if they are not yet known, since class registration
        // is shared by the whole process.
        if (Object::ClassIDToRTTI(NetworkView::GetClassIDStatic()) == nullptr)
        {
            NetworkManager::RegisterClassA();
            NetworkView::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        // Must come before the manager is made: the static_cast below relies on its peer being a
        // MemoryPeer.
        RakNet::SetRakPeerMaker(MakeViewTestPeer);
        manager = Produce<NetworkManager>();
        manager->Reset();
        SetManagerPtrInContext(ManagerContext::kNetworkManager, manager);
        peer = static_cast<RakNet::MemoryPeer*>(manager->GetPeer());
        Tolva::GameObject& ball = CreateGameObject("Ball", "Transform", "NetworkView", nullptr);
        transform = ball.QueryComponent<Transform>();
        view = ball.QueryComponent<NetworkView>();
        view->SetObserved(transform);
        // Tests that write messages by hand address the view by this same ID, Scene(2).
        view->SetViewID(NetworkViewID::Scene(2));
        manager->AddToAllViews(*view);
        ASSERT_EQ(NetworkManager::kNoError, manager->InitializeServer(8, 25000, false));
    }
    void TearDown() override
    {
        // Goes roughly backwards through SetUp: the ball and its view are destroyed while the
        // manager is still registered, and the peer maker is reset only after the manager is gone.
        DestroyGameObjectHierarchy(*view->GetGameObjectPtr());
        SetManagerPtrInContext(ManagerContext::kNetworkManager, nullptr);
        DestroySingleObject(manager);
        RakNet::SetRakPeerMaker(nullptr);
        ObjectTest::TearDown();
    }
    // Connects a client, told apart by its port, and lets the manager handle both messages. What
    // the server answered is cleared, so a test counts only what it causes itself. The first to
    // join is player 1, the second player 2.
    void Join(uint16_t port)
    {
        const RakNet::SystemAddress client("127.0.0.1", port);
        peer->Arrive(client, {RakNet::ID_NEW_INCOMING_CONNECTION});
        peer->Arrive(client, {NetworkManager::kClientInitMessage, 0, 0, 0, 1}, 1000 + port);
        manager->NetworkUpdate();
        peer->m_Sent.clear();
    }
    // Searches all messages captured so far for a part of their text.
    static bool Logged(const std::string& text)
    {
        for (const Callback& callback : s_Callbacks)
            if (std::string(callback.message.c_str()).find(text) != std::string::npos)
                return true;
        return false;
    }

    NetworkManager* manager = nullptr;
    RakNet::MemoryPeer* peer = nullptr;
    Transform* transform = nullptr;
    NetworkView* view = nullptr;
};

// Against zero the initial state sends the rotation's w and the scale's three ones (33 bits each)
// and one bit for each of the other six floats: 138 bits. The update after a move sends the
// position's three floats and one bit for each of the seven unchanged: 106 bits.
TEST_F(NetworkViewStateTest, ANewPlayerGetsTheInitialStateThenOnlyChanges)
{
    Join(5001);
    view->SendState();
    ASSERT_EQ(1u, peer->m_Sent.size());
    // A copy, because m_Sent is cleared before the two messages are compared.
    const RakNet::MemoryPeer::Sent initial = peer->m_Sent[0];
    EXPECT_EQ(RakNet::ID_TIMESTAMP, initial.bytes[0]);
    // The type follows one byte of timestamp ID and eight bytes of timestamp.
    EXPECT_EQ(NetworkManager::kStateInitial, initial.bytes[9]);
    EXPECT_EQ(RakNet::RELIABLE_ORDERED, initial.reliability);
    EXPECT_EQ(RakNet::SystemAddress("127.0.0.1", 5001), initial.address);

    peer->m_Sent.clear();
    // Nothing moved since the initial state became the baseline, so Pack reports no change and no
    // message goes out.
    view->SendState();
    EXPECT_TRUE(peer->m_Sent.empty());

    transform->SetLocalPosition(Vector3f(1, 2, 3));
    view->SendState();
    ASSERT_EQ(1u, peer->m_Sent.size());
    const RakNet::MemoryPeer::Sent update = peer->m_Sent[0];
    EXPECT_EQ(NetworkManager::kStateUpdate, update.bytes[9]);
    // Header and view ID take the same room in both messages, so the difference comes from the
    // states alone: 32 bits.
    EXPECT_EQ(138u - 106u, initial.bitCount - update.bitCount);

    // A second player joining later gets the initial state; the first, nothing new.
    Join(5002);
    // Player 1 is in the update group, but the position was already sent to it, so only player 2's
    // initial message appears.
    view->SendState();
    ASSERT_EQ(1u, peer->m_Sent.size());
    EXPECT_EQ(RakNet::SystemAddress("127.0.0.1", 5002), peer->m_Sent[0].address);
    EXPECT_EQ(NetworkManager::kStateInitial, peer->m_Sent[0].bytes[9]);
}

TEST_F(NetworkViewStateTest, AServerTakesNoStateFromAPlayerNotOwningTheView)
{
    Join(5001);
    // In delta mode Unpack would refuse an update that has no initial state before it. Without
    // delta that obstacle is gone, and the transform stays put because of the ownership check
    // alone.
    view->SetStateSynchronization(NetworkView::kUnreliable);
    RakNet::BitStream state;
    // Written without the timestamp part, so the message type is its first byte.
    state.Write(uint8_t(NetworkManager::kStateUpdate));
    NetworkViewID::Scene(2).Pack(state);
    // Position (9, 9, 9), rotation (0, 0, 0, 1) and scale (1, 1, 1) as plain floats: a complete
    // state that would visibly move the ball if applied.
    for (const float value : {9.0f, 9.0f, 9.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f})
        state.Write(value);
    peer->Arrive(RakNet::SystemAddress("127.0.0.1", 5001),
                 std::vector<uint8_t>(state.GetData(), state.GetData() + state.GetNumberOfBytesUsed()));
    manager->NetworkUpdate();
    EXPECT_TRUE(Logged("which does not own it. Packet was ignored."));
    EXPECT_EQ(Vector3f(0, 0, 0), transform->GetLocalPosition());
}

TEST_F(NetworkViewStateTest, ADeltaViewIgnoresUpdatesBeforeItsInitialState)
{
    Join(5001);
    view->SendState();
    ASSERT_EQ(1u, peer->m_Sent.size());
    const std::vector<uint8_t> initial = peer->m_Sent[0].bytes;
    transform->SetLocalPosition(Vector3f(4, 5, 6));
    peer->m_Sent.clear();
    view->SendState();
    ASSERT_EQ(1u, peer->m_Sent.size());
    // Holds the change from the origin to (4, 5, 6) only, so it makes sense only on top of the
    // initial state.
    const std::vector<uint8_t> update = peer->m_Sent[0].bytes;
    // Puts the ball back, as the view now plays the receiver. That works with one object because
    // the view keeps separate baselines for packing and unpacking.
    transform->SetLocalPosition(Vector3f(0, 0, 0));

    // The same view as another peer sees it: first the update alone, then both in order.
    const size_t header = 10;
    // Stands in for the manager's part of the arrival: skips the ten header bytes, reads the view
    // ID and passes on the type from byte 9.
    const auto arrive = [&](const std::vector<uint8_t>& bytes) {
        RakNet::BitStream stream(bytes.data(), bytes.size());
        stream.IgnoreBytes(header);
        NetworkViewID id;
        ASSERT_TRUE(id.Unpack(stream));
        view->Unpack(stream, 0, RakNet::SystemAddress("127.0.0.1", 25000), bytes[9]);
    };
    arrive(update);
    EXPECT_TRUE(Logged("but no initial state has ever been sent. Ignoring message."));
    EXPECT_EQ(Vector3f(0, 0, 0), transform->GetLocalPosition());
    // The initial state was packed at the origin, so the position doesn't move yet; what it brings
    // is the baseline.
    arrive(initial);
    EXPECT_EQ(Vector3f(0, 0, 0), transform->GetLocalPosition());
    // The very bytes refused before are now applied, since the baseline they build on is there.
    arrive(update);
    EXPECT_EQ(Vector3f(4, 5, 6), transform->GetLocalPosition());
}

// A client's call for another client: the server forwards the same view ID, mode and arguments
// with the relay bit cleared and the target left out, to that player only.
TEST_F(NetworkViewStateTest, AServerRelaysACallForOnePlayerWithoutItsTarget)
{
    Join(5001);
    Join(5002);
    // Writes a call as it travels: view ID, three bits of mode, the relay bit, the target only if
    // that bit is set, then the argument 7.
    const auto call = [](bool relayed, int32_t target) {
        RakNet::BitStream bits;
        NetworkViewID::Scene(2).Pack(bits);
        const uint8_t mode = NetworkManager::kRPCSpecific;
        bits.WriteBits(&mode, 3);
        bits.Write(relayed);
        if (relayed)
            bits.Write(target);
        bits.Write(int32_t(7));
        return bits;
    };
    // Kept in a variable because parameters.input points into its bytes during ReceiveRPC.
    const RakNet::BitStream arriving = call(true, 2);
    RakNet::RPCParameters parameters;
    parameters.input = arriving.GetData();
    parameters.numberOfBitsOfData = uint32_t(arriving.GetNumberOfBitsUsed());
    parameters.sender = RakNet::SystemAddress("127.0.0.1", 5001);
    parameters.functionName = "Whisper";
    NetworkView::ReceiveRPC(parameters);
    ASSERT_EQ(1u, peer->m_Sent.size());
    EXPECT_EQ(RakNet::SystemAddress("127.0.0.1", 5002), peer->m_Sent[0].address);

    // A second peer takes the sent packet apart, so the comparison covers the call's own bits and
    // not the packet's framing.
    RakNet::MemoryPeer receiver;
    std::vector<uint8_t> received;
    size_t receivedBits = 0;
    receiver.RegisterAsRemoteProcedureCall("Whisper", [&](RakNet::RPCParameters& got) {
        // Rounds the bits up to whole bytes: 33 bits fill 5.
        received.assign(got.input, got.input + (got.numberOfBitsOfData + 7) / 8);
        receivedBits = got.numberOfBitsOfData;
    });
    const std::vector<uint8_t>& sent = peer->m_Sent[0].bytes;
    receiver.HandleRPCPacket(sent.data(), sent.size(), RakNet::SystemAddress("127.0.0.1", 25000));
    // The relay bit is still there but 0, and the 32-bit target is gone, so the forwarded call is
    // 32 bits shorter than the one that arrived.
    const RakNet::BitStream forwarded = call(false, 0);
    EXPECT_EQ(forwarded.GetNumberOfBitsUsed(), receivedBits);
    EXPECT_EQ(std::vector<uint8_t>(forwarded.GetData(), forwarded.GetData() + forwarded.GetNumberOfBytesUsed()), received);

    peer->m_Sent.clear();
    // No player 9 has joined, so the call is dropped with an error and is not sent to anyone else.
    const RakNet::BitStream unknown = call(true, 9);
    parameters.input = unknown.GetData();
    parameters.numberOfBitsOfData = uint32_t(unknown.GetNumberOfBitsUsed());
    NetworkView::ReceiveRPC(parameters);
    EXPECT_TRUE(peer->m_Sent.empty());
    EXPECT_TRUE(Logged("Couldn't relay RPC call 'Whisper' because the player 9 is not connected"));
}

TEST_F(NetworkViewStateTest, APlayerOutOfScopeGetsNoState)
{
    Join(5001);
    Join(5002);
    // Player 1 is the client on port 5001. Its slot is set before the first SendState, which would
    // otherwise bring an unseen slot into scope.
    EXPECT_TRUE(view->SetPlayerScope(1, false));
    view->SendState();
    ASSERT_EQ(1u, peer->m_Sent.size());
    EXPECT_EQ(RakNet::SystemAddress("127.0.0.1", 5002), peer->m_Sent[0].address);

    // Back in scope it gets its initial state; the other player has nothing new.
    peer->m_Sent.clear();
    // While out of scope the player was passed over before being marked as served, so it is still
    // due an initial state.
    EXPECT_TRUE(view->SetPlayerScope(1, true));
    view->SendState();
    ASSERT_EQ(1u, peer->m_Sent.size());
    EXPECT_EQ(RakNet::SystemAddress("127.0.0.1", 5001), peer->m_Sent[0].address);
    EXPECT_EQ(NetworkManager::kStateInitial, peer->m_Sent[0].bytes[9]);

    // An index without a player changes nothing and returns false.
    EXPECT_FALSE(view->SetPlayerScope(7, false));
    EXPECT_TRUE(Logged("Player index 7 not found when setting scope in network view SceneID: 2 Level Prefix: 0"));
}

TEST_F(NetworkViewStateTest, GroupsBeyond31AreRefused)
{
    view->SetGroup(31);
    // The refused value leaves the earlier group in place.
    view->SetGroup(32);
    EXPECT_EQ(31u, view->GetGroup());
    EXPECT_TRUE(Logged("Groups must be between 0 and 31."));
}
}
