#pragma once

// The component that puts its game object on the legacy network: the object's view ID, the peer
// owning it, its group and how its observed component's state is kept in step. Scripts send
// remote procedure calls from it; every arriving script call is dispatched through it into the
// scripts of the view's game object. Main thread only.

#include "External/RakNet/RakNetTypes.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/NetworkLegacy/NetworkViewID.h"
#include "Runtime/NetworkLegacy/NetworkViewIDTransfer.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>
#include <vector>

struct NetworkPlayerRecord;

class NetworkView : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(NetworkView, Tolva::Behaviour, 148, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    enum StateSynchronization { kNoStateSynch = 0, kReliableDeltaCompressed = 1, kUnreliable = 2 };

    NetworkView(MemLabelId label, ObjectCreationMode mode);

    // Marks the class deprecated and has every RPC method of a loaded script class reach ReceiveRPC.
    static void InitializeClass();
    static void CleanupClass();
    static void RegisterRPCName(const char* name);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void Reset() override;                  // observes the game object's Transform
    void AddToManager() override;
    void RemoveFromManager() override;

    const NetworkViewID& GetViewID() const              { return m_ViewID; }
    void SetViewID(const NetworkViewID& id);            // the owner follows the ID
    Tolva::Component* GetObserved() const;
    void SetObserved(Tolva::Component* component);
    int  GetStateSynchronization() const                { return m_StateSynchronization; }
    void SetStateSynchronization(int mode)              { m_StateSynchronization = mode; }
    unsigned GetGroup() const                           { return m_Group; }
    void SetGroup(unsigned group);                      // 0-31; others refused with an error
    const RakNet::SystemAddress& GetOwnerAddress() const { return m_Owner; }

    // A script's call: to the server (0), the others (1) or all (2), bit 4 buffering it; all runs
    // it here first. The arguments are checked against every declaring script; nothing goes on
    // failure.
    void RPCCall(const char* name, int mode, ScriptingArrayPtr arguments);
    // A call to one player; a client's call to another client goes through the server.
    void RPCCallSpecificTarget(const char* name, int target, ScriptingArrayPtr arguments);
    // The one handler of every arriving script call.
    static void ReceiveRPC(RakNet::RPCParameters& call);

    // Per player, by scope slot: whether its initial state went out and whether it is in scope.
    void SetInitState(int slot, bool sent);
    void SetScope(int slot, bool inScope);
    // The script's form, by player index: false (with an error) for a player not connected.
    bool SetPlayerScope(int playerIndex, bool inScope);
    void ClearInitStateAndOwner();
    // The observed component's state once per send period: an initial state (128, reliable) to
    // the players in scope that have none yet, an update (127) to the others. Everybody but the
    // owner, or only the target without broadcast.
    void SendState();
    void SendState(const RakNet::SystemAddress& target, bool broadcast);
    // One state message after the view ID: applied to the observed component.
    void Unpack(RakNet::BitStream& stream, uint64_t timestamp, const RakNet::SystemAddress& sender, uint8_t messageType);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~NetworkView() override {}

private:
    // The checks before any call: a started session and the view's group enabled.
    bool MaySendRPC(const char* name) const;
    // Writes one state message; false when nothing changed since the base or the observed
    // component cannot be sent.
    bool Pack(RakNet::BitStream& stream, std::vector<uint8_t>* sink, const std::vector<uint8_t>* previous, uint8_t messageType);
    bool SendStateTo(RakNet::BitStream& stream, const std::vector<const NetworkPlayerRecord*>& players, bool reliable,
                     const char* failure);

    NetworkViewID m_ViewID;
    PPtr<Tolva::Component> m_Observed;
    RakNet::SystemAddress m_Owner;
    unsigned m_Group = 0;
    int m_StateSynchronization = kReliableDeltaCompressed;
    std::vector<uint8_t> m_LastPackState;
    std::vector<uint8_t> m_LastUnpackState;
    std::vector<bool> m_InitState;
    std::vector<bool> m_Scope;
    bool m_HasReceivedInitialState = false;
};

template<class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID");
}
