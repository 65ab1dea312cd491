// A network view's state: who has its initial state and who is in its scope, the messages that
// carry its observed component's state (a rigid body's, a transform's, a legacy animation's states
// or what a script writes in OnSerializeNetworkView) to the players and their arrival.

#include "Runtime/NetworkLegacy/NetworkView.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/RakPeerInterface.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/NetworkLegacy/BitstreamPacker.h"
#include "Runtime/NetworkLegacy/NetworkLogging.h"
#include "Runtime/NetworkLegacy/NetworkManager.h"
#include "Runtime/NetworkLegacy/RPCPacking.h"
#include "Runtime/NetworkLegacy/StatePacking.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"

namespace
{
const int kRigidbodyClassID = 54;
const int kAnimationClassID = 111;

const char* ViewText(const NetworkViewID& id, char* buffer)
{
    return id.ToString(buffer);
}

// Copies the view ID field by field into the record handed to scripts; the order prefix, ID, type
// is what the receiving struct's array holds.
ScriptNetworkMessageInfo MessageInfo(double timestamp, int sender, const NetworkViewID& id)
{
    ScriptNetworkMessageInfo info;
    info.timestamp = timestamp;
    info.sender = sender;
    info.viewID[0] = id.m_LevelPrefix;
    info.viewID[1] = id.m_ID;
    info.viewID[2] = id.m_Type;
    return info;
}

// The script's OnSerializeNetworkView with a stream over the packer, valid during the call only;
// nothing runs for an inactive script or one without the method.
void SerializeScriptState(MonoBehaviour& script, BitstreamPacker& packer, ScriptNetworkMessageInfo info)
{
    const ScriptingMethodMono method = script.GetMethod(kSerializeNetView);
    ScriptingObjectPtr instance = script.GetInstance();
    ScriptingClassPtr streamClass = GetCoreScriptingClasses().bitStream;
    if (!script.IsActive() || instance == nullptr || scripting_method_is_empty(method) || streamClass == nullptr)
        return;
    ScriptingObjectPtr stream = scripting_object_new(streamClass);
    // The script's stream object holds a bare pointer to the packer, which lives on the stack of
    // Pack or Unpack.
    Scripting::SetNativeRecordPointer(stream, &packer);
    void* arguments[2] = {stream, &info};
    ScriptingExceptionPtr exception = nullptr;
    scripting_method_invoke(method, instance, arguments, &exception);
    // A script may keep the stream object after the call, so its pointer is cleared before the
    // packer goes away. This also happens after a script exception, which arrives through the out
    // parameter and doesn't unwind past this line.
    Scripting::SetNativeRecordPointer(stream, nullptr);
    if (exception != nullptr)
        Scripting::LogException(exception, script.GetInstanceID(), "");
}

// The observed component's state through the packer, whichever way it runs; false (with the
// message) for a component no state of which is kept in step.
bool SerializeObserved(Tolva::Component& observed, BitstreamPacker& packer, const ScriptNetworkMessageInfo& info, const Object* context)
{
    if (observed.GetClassID() == kRigidbodyClassID)
        return SerializeRigidbodyState(observed, packer);
    // The cast also accepts classes derived from Transform, while the other branches compare the
    // exact class ID. The packer's direction picks unpacking or packing.
    if (Transform* transform = dynamic_cast<Transform*>(&observed))
        return packer.IsReading() ? UnpackTransformState(*transform, packer) : PackTransformState(*transform, packer);
    if (observed.GetClassID() == kAnimationClassID)
        return SerializeAnimationState(observed, packer);
    if (observed.GetClassID() == MonoBehaviour::GetClassIDStatic())
    {
        SerializeScriptState(static_cast<MonoBehaviour&>(observed), packer, info);
        // True even when no script method ran: the component is of a supported kind, and whether
        // anything was written is left to the packer's HasChanged.
        return true;
    }
    if (packer.IsReading())
        NetErrorLog(context, "Network View synchronization error. Received packet but the observed class is not supported as a synchronization type");
    else
        NetErrorLog(context, "Network View synchronization of  %s is not supported. Pack the state manually from a script.",
                    observed.GetClassNameA());
    return false;
}
}

// Records whether the player in this scope slot has had the initial state; SendState chooses
// between an initial message and an update by it. A negative slot is ignored.
void NetworkView::SetInitState(int slot, bool sent)
{
    if (slot < 0)
        return;
    if (size_t(slot) < m_InitState.size())
    {
        m_InitState[size_t(slot)] = sent;
        NetLog(this, "Initial state being sent to index %d", slot);
        return;
    }
    // Slots skipped over by the growth count as not sent: slot 3 on an empty vector gives four
    // entries, with 0 to 2 false.
    m_InitState.resize(size_t(slot) + 1, false);
    m_InitState[size_t(slot)] = sent;
}

void NetworkView::SetScope(int slot, bool inScope)
{
    if (slot < 0)
        return;
    char text[128];
    // Remembered before the resize, because afterwards a new slot could not be told from a known
    // one in the log text.
    const bool known = size_t(slot) < m_Scope.size();
    if (!known)
        m_Scope.resize(size_t(slot) + 1, false);
    m_Scope[size_t(slot)] = inScope;
    NetLog(this, known ? "Scope index %d is now %s scope for %s" : "New scope index %d is now %s scope for %s", slot,
           inScope ? "in" : "out of", ViewText(m_ViewID, text));
}

// Takes a player index, which is not the scope slot: the manager's record translates one into the
// other. A player whose slot is still -1 is reported like an unknown one, and nothing changes.
bool NetworkView::SetPlayerScope(int playerIndex, bool inScope)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    const NetworkPlayerRecord* player = manager != nullptr ? manager->FindPlayer(playerIndex) : nullptr;
    if (player == nullptr || player->scopeSlot == -1)
    {
        char text[128];
        NetErrorLog(this, "Player index %d not found when setting scope in network view %s", playerIndex, ViewText(m_ViewID, text));
        return false;
    }
    SetScope(player->scopeSlot, inScope);
    return true;
}

void NetworkView::ClearInitStateAndOwner()
{
    // With the flags gone, every slot counts as not yet served, so the next SendState gives each
    // player in scope an initial state again. m_Scope is left as it was.
    std::vector<bool>().swap(m_InitState);
    m_Owner.binaryAddress = 0;
}

// Builds a whole state message: one byte of timestamp ID, eight of timestamp, one of message type
// (so the type is byte 9), then the view ID and the state. With a sink the packer works in delta
// form against previous and collects the new state in sink. False means there is nothing to send;
// the stream then still holds the header.
bool NetworkView::Pack(RakNet::BitStream& stream, std::vector<uint8_t>* sink, const std::vector<uint8_t>* previous, uint8_t messageType)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    stream.Reset();
    stream.Write(uint8_t(RakNet::ID_TIMESTAMP));
    stream.Write(uint64_t(manager != nullptr ? manager->GetTimestamp() : 0));
    stream.Write(messageType);
    m_ViewID.Pack(stream);
    Tolva::Component* observed = GetObserved();
    if (observed == nullptr)
        return false;
    // A sink without previous makes the packer compare against nothing older, which is how an
    // initial state is written.
    BitstreamPacker packer = sink != nullptr ? BitstreamPacker(stream, sink, previous != nullptr ? previous->data() : nullptr,
                                                               previous != nullptr ? previous->size() : 0, false)
                                             : BitstreamPacker(stream, false);
    // When sending there is no arrival time or sender to tell the script, so both are -1.
    if (!SerializeObserved(*observed, packer, MessageInfo(-1.0, -1, m_ViewID), this))
        return false;
    return packer.HasChanged();
}

bool NetworkView::SendStateTo(RakNet::BitStream& stream, const std::vector<const NetworkPlayerRecord*>& players, bool reliable,
                              const char* failure)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    bool sent = true;
    for (const NetworkPlayerRecord* player : players)
    {
        // Updates in delta form must arrive complete and in order, as each builds on the one
        // before. A plain update carries the full state, so it may be lost, and one overtaken by a
        // newer one is dropped. A failed send is logged and the remaining players are still
        // served.
        if (!manager->SendTo(stream, RakNet::HIGH_PRIORITY, reliable ? RakNet::RELIABLE_ORDERED : RakNet::UNRELIABLE_SEQUENCED,
                             player->address))
        {
            NetErrorLog(this, "%s", failure);
            sent = false;
        }
    }
    return sent;
}

void NetworkView::SendState()
{
    // With broadcast on, the address names the player to leave out, so the owner doesn't get its
    // own state back.
    SendState(m_Owner, true);
}

// Sorts the players into those who already have the initial state and those who don't, then packs
// at most one message for each group. The meaning of target depends on broadcast: the one player
// to skip when on, the only one to serve when off.
void NetworkView::SendState(const RakNet::SystemAddress& target, bool broadcast)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    // These point at the manager's own player records, so its player list must stay unchanged
    // until both sends are done.
    std::vector<const NetworkPlayerRecord*> updates, initials;
    for (const NetworkPlayerRecord& player : manager->GetPlayers())
    {
        // A client skips the address and group tests and considers every player in its list.
        if (!manager->IsClient())
        {
            if ((broadcast ? player.address == target : player.address != target) || !manager->MaySendTo(player.address, int(m_Group)))
                continue;
        }
        // A slot of -1 turns into a huge size_t here, but the next test passes over the player
        // before it is used as an index.
        const size_t slot = size_t(player.scopeSlot);
        if (player.scopeSlot < 0)
            continue;
        // A slot not seen before starts in scope; the call also grows m_Scope, so the index below
        // is valid.
        if (slot >= m_Scope.size())
            SetScope(player.scopeSlot, true);
        if (!m_Scope[slot])
            continue;
        if (slot < m_InitState.size() && m_InitState[slot])
        {
            updates.push_back(&player);
            continue;
        }
        initials.push_back(&player);
        // Marked now, so the next call counts this player among the updates.
        SetInitState(player.scopeSlot, true);
    }
    char text[128];
    RakNet::BitStream stream;
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    // Updates go before initial states because both replace m_LastPackState. If an object moves
    // just as a player joins, the old players need the change against the old baseline; packing
    // the initial state first would make the moved position the baseline, and the update would
    // find nothing changed.
    if (!updates.empty())
    {
        std::vector<uint8_t> sink;
        sink.reserve(m_LastPackState.size());
        if (Pack(stream, delta ? &sink : nullptr, delta ? &m_LastPackState : nullptr, NetworkManager::kStateUpdate))
        {
            SendStateTo(stream, updates, delta, "Failed to send state update");
            NetLogFull(this, "Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off", ViewText(m_ViewID, text));
            // The new state becomes the baseline only after a message went out, and only after
            // Pack is done reading the old one through its pointer. Without delta the sink is
            // empty, so the baseline is emptied.
            m_LastPackState.swap(sink);
        }
    }
    if (!initials.empty())
    {
        std::vector<uint8_t> sink;
        // The result is not looked at: a new player is sent its initial state even if nothing in
        // it differs from the packer's starting values.
        Pack(stream, delta ? &sink : nullptr, nullptr, NetworkManager::kStateInitial);
        SendStateTo(stream, initials, true, "Failed to send initial update");
        NetLogFull(this, "Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off", ViewText(m_ViewID, text));
        m_LastPackState.swap(sink);
    }
}

// Applies an arriving state to the observed component. The stream must stand just behind the view
// ID, as the header and ID have been read by the caller.
void NetworkView::Unpack(RakNet::BitStream& stream, uint64_t timestamp, const RakNet::SystemAddress& sender, uint8_t messageType)
{
    char text[128];
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    if (messageType == NetworkManager::kStateInitial)
    {
        m_HasReceivedInitialState = true;
        // An initial state is coded against no earlier state, so the old baseline must go before
        // the packer is set up.
        m_LastUnpackState.clear();
    }
    else if (delta && !m_HasReceivedInitialState)
    {
        NetErrorLog(this, "Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
                    ViewText(m_ViewID, text));
        return;
    }
    Tolva::Component* observed = GetObserved();
    if (observed == nullptr)
    {
        DebugStringToFile("Receiving state for an object whose network view exists but the observed object no longer exists", 0,
                          __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        return;
    }
    // Collects the state as read, which becomes the baseline for the next update, mirroring what
    // SendState does with m_LastPackState.
    std::vector<uint8_t> sink;
    sink.reserve(m_LastUnpackState.size());
    BitstreamPacker packer = delta ? BitstreamPacker(stream, &sink, m_LastUnpackState.data(), m_LastUnpackState.size(), true)
                                   : BitstreamPacker(stream, true);
    NetworkManager* manager = GetNetworkManagerPtr();
    // Scripts see sender -1 when there is no manager to look the address up.
    const int senderIndex = manager != nullptr ? manager->GetPlayerIndexFromAddress(sender) : -1;
    SerializeObserved(*observed, packer, MessageInfo(NetworkManager::TimestampToSeconds(timestamp), senderIndex, m_ViewID), this);
    NetLogFull(this, "Received state update for view ID %s\n", ViewText(m_ViewID, text));
    m_LastUnpackState.swap(sink);
}
