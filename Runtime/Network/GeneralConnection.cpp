/*
 * Keeps a map of peers, each with its own record around a socket stream, and moves framed messages
 * between them and the engine. Poll copies the map, has ReceiveMessages parse each peer's queue
 * and pass payloads to m_Engine, then disconnects the peers whose stream is down. SendMessage
 * picks identified peers through Targets and queues header and payload on each through SendOn,
 * under that peer's sendLock. m_ConnectionsMutex guards the map; the records are shared pointers,
 * so sending and receiving go on without that lock. A failed send just shuts the stream, and a
 * later Poll removes the peer.
 */
#include "Runtime/Network/GeneralConnection.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/ThreadedSocketStream.h"
#include "Runtime/Network/NetworkTime.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Checked between messages, not during one, so a slow handler can run past it.
const uint64_t kPollBudgetNanoseconds = 20000000;
const uint64_t kFinishWaitNanoseconds = 5000000000ull;
// How long a send waits for room in a peer's queue before the peer counts as stalled.
const int64_t kSendWaitMilliseconds = 5000;

// Set per thread, so a send on one thread does not affect what another thread sees.
thread_local bool tSending = false;

// Seeds the generator with the low 32 bits of the clock in nanoseconds. A draw of 0 becomes 1, so
// the GUID is never 0.
uint32_t DrawLocalGuid()
{
    Rand random(uint32_t(TicksToNanoseconds(GetHighResolutionTicks())));
    const uint32_t guid = random.Get();
    return guid != 0 ? guid : 1;
}

// Fills 8 bytes in the machine's byte order: magic at 0, id at 2, payload size at 4. The id field
// holds 16 bits, and the size does not count the header.
void WriteHeader(uint8_t* header, uint32_t messageID, uint32_t size)
{
    const uint16_t magic = kMessageMagic;
    const uint16_t id = uint16_t(messageID);
    std::memcpy(header, &magic, 2);
    std::memcpy(header + 2, &id, 2);
    std::memcpy(header + 4, &size, 4);
}
}

// One peer's state, held by shared pointer so that a sender or a running poll can outlast its
// removal from the map.
struct GeneralConnection::Connection
{
    explicit Connection(TSocketHandle handle) : stream(handle, kMaxMessagePayload, kMaxMessagePayload) {}

    std::mutex              sendLock;       // one whole message at a time on the stream
    ThreadedSocketStream    stream;
    // Atomic because the poll sets it without m_ConnectionsMutex while sending threads read it in
    // Targets.
    std::atomic<bool>       identified{false};
    bool                    sendFailed = false;   // a send failed and was reported: nothing more is sent (under sendLock)
    // Start of the identification time limit, and the age that DisconnectOldestUnidentified
    // compares.
    const uint64_t          connectedTicks = GetHighResolutionTicks();
    // The header of the message being received (main thread only).
    bool                    headerValid = false;
    // Kept between polls, because the header may arrive some frames before its payload is
    // complete.
    uint16_t                messageID = 0;
    uint32_t                payloadSize = 0;
};

GeneralConnection::GeneralConnection(PlayerConnection& engine, uint32_t editorId, double identifySeconds)
    : m_Engine(engine)
    , m_EditorId(editorId)
    , m_IdentifyNanoseconds(uint64_t(identifySeconds * 1e9))
    , m_LocalIP(GetFirstNonLoopbackIP())
    , m_LocalGuid(DrawLocalGuid())
{
    engine.SetTransport(this);
}

GeneralConnection::~GeneralConnection()
{
    // Peers go first, while this object is still the engine's transport, as Disconnect calls
    // RemovePeer on the engine.
    DisconnectAll();
    m_Engine.SetTransport(nullptr);
}

void GeneralConnection::RegisterConnection(uint32_t id, TSocketHandle handle)
{
    // Must run before the lock below: Disconnect locks the same mutex, which is not recursive.
    Disconnect(id);
    ConnectionPtr connection = std::make_shared<Connection>(handle);
    std::lock_guard<std::mutex> lock(m_ConnectionsMutex);
    m_Connections[id] = connection;
}

void GeneralConnection::Disconnect(uint32_t id)
{
    ConnectionPtr connection;
    {
        std::lock_guard<std::mutex> lock(m_ConnectionsMutex);
        auto found = m_Connections.find(id);
        if (found == m_Connections.end())
            return;
        // This copy keeps the record alive after the erase, so the shutdown and the engine call
        // can happen outside the lock.
        connection = found->second;
        m_Connections.erase(found);
    }
    // A sender on another thread may still hold the record: the shut stream makes it give up,
    // and the last holder joins the stream's threads.
    connection->stream.Shutdown();
    // The engine learns of a peer when it identifies itself, so an unidentified one has nothing to
    // remove there.
    if (connection->identified)
        m_Engine.RemovePeer(id);
}

// Picks the smallest connectedTicks among unidentified peers. With ticks 300, 100 (identified) and
// 200, the peer at 200 goes; on equal ticks the lower id goes, since the map is walked in id
// order.
bool GeneralConnection::DisconnectOldestUnidentified()
{
    uint32_t oldest = 0;
    uint64_t oldestTicks = 0;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(m_ConnectionsMutex);
        for (const auto& entry : m_Connections)
        {
            if (entry.second->identified || (found && entry.second->connectedTicks >= oldestTicks))
                continue;
            oldest = entry.first;
            oldestTicks = entry.second->connectedTicks;
            found = true;
        }
    }
    if (!found)
        return false;
    Disconnect(oldest);
    return true;
}

void GeneralConnection::DisconnectAll()
{
    // The ids are copied first because Disconnect takes the lock itself and erases from the map
    // being walked.
    std::vector<uint32_t> ids;
    {
        std::lock_guard<std::mutex> lock(m_ConnectionsMutex);
        for (const auto& entry : m_Connections)
            ids.push_back(entry.first);
    }
    for (uint32_t id : ids)
        Disconnect(id);
}

bool GeneralConnection::IsConnected() const
{
    std::lock_guard<std::mutex> lock(m_ConnectionsMutex);
    for (const auto& entry : m_Connections)
        if (entry.second->identified)
            return true;
    return false;
}

int GeneralConnection::GetPeerCount() const
{
    std::lock_guard<std::mutex> lock(m_ConnectionsMutex);
    return int(m_Connections.size());
}

bool GeneralConnection::IsIdentified(uint32_t id) const
{
    std::lock_guard<std::mutex> lock(m_ConnectionsMutex);
    auto found = m_Connections.find(id);
    return found != m_Connections.end() && found->second->identified;
}

// Alternates between two states: without a valid header it waits for 8 bytes, with one it waits
// for the whole payload. Returning true means the peer stays, whether its data ran out or the time
// did; a break out of the loop marks a message cut short.
bool GeneralConnection::ReceiveMessages(uint32_t id, Connection& connection, uint64_t deadlineTicks)
{
    ThreadedSocketStream& stream = connection.stream;
    SocketRingBuffer& queue = stream.GetRecvBuffer();
    while (GetHighResolutionTicks() < deadlineTicks)
    {
        const uint32_t held = queue.GetBytesHeld();
        if (!connection.headerValid)
        {
            // With no bytes held, a close falls between two messages: the method returns true and
            // Poll's IsConnected check removes the peer without the warning below.
            if (held < kMessageHeaderSize && stream.HasPendingData() && held > 0)
                break;                                           // a header cut short by the close
            if (held < kMessageHeaderSize)
                return true;
            uint8_t header[kMessageHeaderSize];
            stream.RecvAll(header, sizeof(header));
            uint16_t magic;
            std::memcpy(&magic, header, 2);
            std::memcpy(&connection.messageID, header + 2, 2);
            std::memcpy(&connection.payloadSize, header + 4, 4);
            if (magic != kMessageMagic)
            {
                WarningString(Format("Player connection: peer %u sent a message without the message magic; disconnecting it", id).c_str());
                return false;
            }
            // Tested before waiting for the payload, since the queue is limited to this size and
            // could not hold a larger one whole.
            if (connection.payloadSize > kMaxMessagePayload)
            {
                WarningString(Format("Player connection: peer %u sent a message of %u bytes, over the limit of %u; disconnecting it",
                                     id, connection.payloadSize, kMaxMessagePayload).c_str());
                return false;
            }
            // Goes round again so that the bytes held are counted anew without the 8 just taken.
            connection.headerValid = true;
            continue;
        }
        const uint32_t size = connection.payloadSize;
        if (held < size && stream.HasPendingData())
            break;
        if (held < size)
            return true;                                         // the rest may come next frame
        // A payload that lies contiguously in the queue is handed out in place.
        const uint8_t* payload = nullptr;
        const bool inPlace = queue.GetReadSpan(payload) >= size;
        if (!inPlace)
        {
            // One buffer serves all peers and the next wrapped payload overwrites it, so a handler
            // must copy what it wants to keep.
            m_PayloadCopy.resize(size);
            stream.RecvAll(m_PayloadCopy.data(), size);
            payload = m_PayloadCopy.data();
        }
        connection.headerValid = false;
        const uint32_t messageID = connection.messageID;
        bool keep = true;
        bool identifiedNow = false;
        // The first message must be the editor id, exactly 4 bytes long and equal to m_EditorId.
        // Once a peer is identified, a repeated editor id message is ignored.
        if (!connection.identified)
        {
            uint32_t editorId = 0;
            if (messageID == kEditorIdMessage && size == sizeof(editorId))
                std::memcpy(&editorId, payload, sizeof(editorId));
            keep = messageID == kEditorIdMessage && size == sizeof(editorId) && editorId == m_EditorId;
            identifiedNow = keep;
        }
        else if (messageID != kEditorIdMessage)
            m_Engine.ReceiveMessage(messageID, size > 0 ? payload : nullptr, size, id);
        // Released only after the handler has returned, because the payload still points into the
        // queue until then. RecvAll has already consumed a copied payload.
        if (inPlace)
            queue.CommitRead(size);
        if (!keep)
        {
            WarningString(Format("Player connection: peer %u did not identify itself as the editor; disconnecting it", id).c_str());
            return false;
        }
        if (identifiedNow)
        {
            // Set before AddPeer, so that a message sent to the peer from within that call gets
            // past the filter in Targets.
            connection.identified = true;
            m_Engine.AddPeer(id, true);
        }
    }
    // A break that coincides with the deadline also ends here; the header state is unchanged, so
    // the next poll meets the same cut message again.
    if (GetHighResolutionTicks() >= deadlineTicks)
        return true;
    WarningString(Format("Player connection: peer %u closed in the middle of a message; disconnecting it", id).c_str());
    return false;
}

void GeneralConnection::Poll()
{
    const uint64_t start = GetHighResolutionTicks();
    // Converts the budget to clock ticks: at 10,000,000 ticks per second it is 200,000 ticks. All
    // peers of one poll share this deadline.
    const uint64_t deadline = start + (kPollBudgetNanoseconds * GetHighResolutionTicksFrequency()) / 1000000000ull;
    std::vector<std::pair<uint32_t, ConnectionPtr>> peers;
    {
        std::lock_guard<std::mutex> lock(m_ConnectionsMutex);
        // Handlers may register or disconnect peers during the loop; the copy keeps the iteration
        // valid and the records alive.
        peers.assign(m_Connections.begin(), m_Connections.end());
    }
    std::vector<uint32_t> lost;
    for (const auto& peer : peers)
    {
        Connection& connection = *peer.second;
        // Messages are taken before the time limit is tested, so an editor id already in the queue
        // still counts when the limit has passed.
        if (!ReceiveMessages(peer.first, connection, deadline))
            connection.stream.Shutdown();
        else if (!connection.identified && NanosecondsSince(connection.connectedTicks) > m_IdentifyNanoseconds)
        {
            WarningString(Format("Player connection: peer %u did not identify itself in time; disconnecting it", peer.first).c_str());
            connection.stream.Shutdown();
        }
        // Also catches peers that closed by themselves and those whose stream SendOn shut on
        // another thread.
        if (!connection.stream.IsConnected())
            lost.push_back(peer.first);
    }
    for (uint32_t id : lost)
        Disconnect(id);
}

bool GeneralConnection::HasBytesToSend() const
{
    std::lock_guard<std::mutex> lock(m_ConnectionsMutex);
    for (const auto& entry : m_Connections)
        if (entry.second->stream.HasBytesToSend())
            return true;
    return false;
}

bool GeneralConnection::WaitForFinish()
{
    const uint64_t start = GetHighResolutionTicks();
    for (int pass = 0; HasBytesToSend(); ++pass)
    {
        if (NanosecondsSince(start) >= kFinishWaitNanoseconds)
        {
            WarningString("Player connection: the editor took no data for 5 seconds; giving up sending");
            return false;
        }
        // Prints on passes 0, 61, 122 and so on, to keep the console readable.
        if (pass % 61 == 0)
            printf_console("Waiting for finish\n");
        // Polling removes lost peers, whose unsent bytes would otherwise keep the loop waiting.
        Poll();
        Thread::Sleep(0.01);
    }
    return true;
}

// Leaves out unidentified peers even when one is named by id. The returned pointers let SendOn
// wait on a slow peer without holding m_ConnectionsMutex.
std::vector<GeneralConnection::ConnectionPtr> GeneralConnection::Targets(uint32_t id) const
{
    std::vector<ConnectionPtr> targets;
    std::lock_guard<std::mutex> lock(m_ConnectionsMutex);
    for (const auto& entry : m_Connections)
        if ((id == 0 || entry.first == id) && entry.second->identified)
            targets.push_back(entry.second);
    return targets;
}

// Holds sendLock for header and payload together, so messages from different threads do not mix.
// The room test is capped at the queue limit: a payload of 8,388,608 bytes needs 8,388,616 with
// its header, but asks for 8,388,608.
void GeneralConnection::SendOn(Connection& connection, const uint8_t* header, const void* data, size_t size, uint32_t messageID)
{
    std::lock_guard<std::mutex> lock(connection.sendLock);
    // Its failure was said once; the poll removes the peer.
    if (connection.sendFailed)
        return;
    ThreadedSocketStream& stream = connection.stream;
    // Profile data may be lost: the frame is skipped before its header is queued, so the framing
    // stays intact and the peer stays connected.
    if (messageID == kProfileDataMessage && !stream.CanSendNonBlocking(size + kMessageHeaderSize))
    {
        WarningString("Skipping profile frame. Reciever can not keep up with the amount of data sent");
        return;
    }
    // A peer whose queue cannot take the message now (the whole queue for one larger than it) does
    // not drain it: it is dropped instead of holding up the sender, which is the main thread for
    // a log line.
    if (!stream.CanSendNonBlocking(std::min<size_t>(size + kMessageHeaderSize, kMaxMessagePayload)))
    {
        stream.Shutdown();
        connection.sendFailed = true;
        WarningString(Format("Player connection: a peer does not take its data: its send queue of %u bytes has no room for a message; "
                             "disconnecting it",
                             kMaxMessagePayload).c_str());
        return;
    }
    // A message cut in two would break the framing for good: a stalled peer is dropped instead.
    if (!stream.SendAll(header, kMessageHeaderSize, kSendWaitMilliseconds))
    {
        stream.Shutdown();
        connection.sendFailed = true;
        WarningString("Sending message header failed");
    }
    else if (size > 0 && !stream.SendAll(data, size, kSendWaitMilliseconds))
    {
        stream.Shutdown();
        connection.sendFailed = true;
        WarningString("Sending message data failed");
    }
}

void GeneralConnection::SendMessage(uint32_t id, uint32_t messageID, const void* data, size_t size)
{
    // Comes before the cast to 32 bits below, which could cut a larger size down to one that looks
    // valid.
    if (size > kMaxMessagePayload)
    {
        ErrorString(Format("Player connection: a message of %zu bytes is over the limit of %u bytes and is not sent", size,
                           kMaxMessagePayload).c_str());
        return;
    }
    const std::vector<ConnectionPtr> targets = Targets(id);
    if (targets.empty())
        return;
    uint8_t header[kMessageHeaderSize];
    WriteHeader(header, messageID, uint32_t(size));
    // Warnings in SendOn are logged with sendLock held, and forwarding one on this thread would
    // lock that mutex twice; the flag lets the log code see this. The old value is restored so
    // that a nested call does not clear it for the outer one.
    const bool wasSending = tSending;
    tSending = true;
    for (const ConnectionPtr& connection : targets)
        SendOn(*connection, header, data, size, messageID);
    tSending = wasSending;
}

void GeneralConnection::Send(uint32_t messageID, const void* data, size_t size, uint32_t peer)
{
    // Peer 0 is ignored here, because SendMessage would take it as a broadcast.
    if (peer != 0)
        SendMessage(peer, messageID, data, size);
}

bool GeneralConnection::IsSendingOnThisThread()
{
    return tSending;
}
