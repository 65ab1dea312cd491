/*
 * Runs a libwebsockets server and turns its callbacks into queued connect, data and disconnect
 * events. Service enters the library, whose callbacks fill m_Received, then writes out what Send
 * and Disconnect put in m_Sent; Receive hands the events to the game one at a time. A slot in
 * m_Connections normally goes from free to connected-pending, connected, closing, closed and back
 * to free. Receive takes the steps to connected and to free, so an id is not reused before its
 * disconnect event was delivered, unless that event found no room.
 */
#include "Runtime/Transport/QNETWsHost.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Transport/QNETManager.h"
#include "Runtime/Utilities/StringFormat.h"

#include <libwebsockets.h>

#include <algorithm>
#include <cstring>

namespace
{
// The library calls a plain function, so the host is found again through the context's user
// pointer, set as info.user in the constructor.
int WsCallback(lws* client, lws_callback_reasons reason, void* session, void* in, size_t length)
{
    lws_context* context = lws_get_context(client);
    QNETWsHost* host = context != nullptr ? static_cast<QNETWsHost*>(lws_context_user(context)) : nullptr;
    return host != nullptr ? host->OnCallback(client, int(reason), session, in, length) : 0;
}

// The library allocates sizeof(int) bytes for each session; that int holds the connection id, with
// 0 for none. The entry without a name ends the list.
const lws_protocols kProtocols[] = {
    {"tolvagame", &WsCallback, sizeof(int), 0, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};
const uint8_t kPingPayload[] = {'p', 'i', 'n', 'g', 0};
} // namespace

QNETWsHost::QNETWsHost(const HostTopology& topology, const char* ip, uint16_t port, uint16_t maxMessageSize, QNETTime now)
    : m_Topology(topology), m_MaxMessageSize(maxMessageSize), m_Context(nullptr), m_Port(0), m_Now(now),
      m_Connections(size_t(topology.m_MaxDefaultConnections) + 1)
{
    // Ids start at 1 because 0 in a session means no connection. The queue is first in, first out,
    // so a freed id waits behind those already free.
    for (uint16_t id = 1; id <= topology.m_MaxDefaultConnections; ++id)
        m_FreeIds.push_back(id);
    lws_set_log_level(LLL_ERR, nullptr);
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof(info));
    info.port = port;   // 0: any free port, read back below
    info.iface = ip != nullptr && ip[0] != '\0' ? ip : nullptr;
    info.protocols = kProtocols;
    info.user = this;
    info.gid = -1;
    info.uid = -1;
    m_Context = lws_create_context(&info);
    if (m_Context == nullptr)
    {
        ErrorString("libwebsocket init failed");
        return;
    }
    lws_vhost* vhost = lws_get_vhost_by_name(m_Context, "default");
    const int bound = vhost != nullptr ? lws_get_vhost_listen_port(vhost) : -1;
    m_Port = bound > 0 ? uint16_t(bound) : port;
}

QNETWsHost::~QNETWsHost()
{
    // Destroying the context closes the sessions still open, which can call back into this object.
    // In the destructor's body the queues and connections still exist.
    if (m_Context != nullptr)
        lws_context_destroy(m_Context);
}

bool QNETWsHost::Send(uint16_t connectionId, uint8_t channelId, const void* data, uint16_t length, uint8_t& error)
{
    // The queue holds at most m_SentMessagePoolSize - 1 entries: with a size of 4, the fourth
    // unsent message is refused. The length test leaves room for the channel byte, so a maximum of
    // 100 allows 99 payload bytes. True means queued, not sent: Service discards a message whose
    // connection is not kConnected by then.
    if (m_Sent.size() + 1 >= m_Topology.m_SentMessagePoolSize || length >= m_MaxMessageSize)
    {
        error = m_Sent.size() + 1 >= m_Topology.m_SentMessagePoolSize ? kNoResources : kMessageTooLong;
        return false;
    }
    // lws_write puts the frame header in the LWS_PRE bytes before the data, so they must belong to
    // this buffer.
    Outgoing message{connectionId, false, std::vector<uint8_t>(LWS_PRE + 1 + length)};
    message.frame[LWS_PRE] = channelId;
    std::memcpy(message.frame.data() + LWS_PRE + 1, data, length);
    m_Sent.push_back(std::move(message));
    error = kOk;
    return true;
}

bool QNETWsHost::Disconnect(uint16_t connectionId, uint8_t& error)
{
    // A client whose connect event Receive has not yet delivered is still kConnectedPending and is
    // refused here too.
    if (connectionId == 0 || connectionId >= m_Connections.size() || m_Connections[connectionId].state != kConnected)
    {
        error = kWrongOperation;
        return false;
    }
    if (m_Sent.size() + 1 >= m_Topology.m_SentMessagePoolSize)
    {
        error = kNoResources;
        return false;
    }
    m_Sent.push_back({connectionId, true, {}});
    // The state changes at once, while the close waits in the queue. Data still queued for this id
    // is discarded by Service, and incoming messages are ignored from now on.
    m_Connections[connectionId].state = kClosing;
    error = kOk;
    return true;
}

void QNETWsHost::Receive(void* buffer, uint16_t bufferSize, QNETManagerEvent& result)
{
    result.hostId = 65534;
    while (!m_Received.empty())
    {
        Event& event = m_Received.front();
        result.connectionId = event.connectionId;
        // A connection event does not say which kind it is; the slot's state decides. If a client
        // connects and leaves before the first Receive, two such events wait: the first reports
        // the disconnect and frees the id, the second finds kFree and is skipped.
        if (event.connection)
        {
            Connection& connection = m_Connections[event.connectionId];
            // This ends the life of event, so its connection id was copied to result before.
            m_Received.pop_front();
            if (connection.state == kConnectedPending)
            {
                connection.state = kConnected;
                result.type = kConnectEvent;
                return;
            }
            if (connection.state == kClosed)
            {
                connection.state = kFree;
                m_FreeIds.push_back(result.connectionId);
                result.type = kDisconnectEvent;
                return;
            }
            continue;
        }
        result.type = kDataEvent;
        result.channelId = event.channelId;
        result.receivedSize = uint16_t(event.payload.size());
        // A message too big for the buffer stays at the front of the queue. The caller learns its
        // size from receivedSize and can call again with a larger buffer.
        if (event.payload.size() > bufferSize)
        {
            result.error = kMessageTooLong;
            return;
        }
        std::memcpy(buffer, event.payload.data(), event.payload.size());
        m_Received.pop_front();
        return;
    }
}

void QNETWsHost::Service(QNETTime now)
{
    // Set before the library runs, because the callbacks stamp lastActivity and lastPing with
    // m_Now.
    m_Now = now;
    // A negative wait: only what is pending now, never a sleep inside the library.
    lws_service(m_Context, -1);
    // One pass can empty a full queue, as Send and Disconnect stop at the same pool size minus
    // one; the budget is at least 1.
    size_t budget = m_Topology.m_SentMessagePoolSize > 1 ? m_Topology.m_SentMessagePoolSize - 1 : 1;
    while (!m_Sent.empty() && budget-- > 0)
    {
        Outgoing& message = m_Sent.front();
        // An id out of range is mapped to slot 0, which stays kFree, so neither branch below
        // applies and the message is dropped.
        Connection& connection = m_Connections[message.connectionId < m_Connections.size() ? message.connectionId : 0];
        if (message.disconnect && connection.state == kClosing)
            lws_callback_on_writable(connection.client);
        else if (!message.disconnect && connection.state == kConnected)
            lws_write(connection.client, message.frame.data() + LWS_PRE, message.frame.size() - LWS_PRE, LWS_WRITE_BINARY);
        m_Sent.pop_front();
    }
    // Keep-alive: a client silent for longer than the disconnect time-out is closed; the others
    // are pinged once a ping period.
    const ConnectionConfig& config = m_Topology.m_DefaultConfig;
    for (size_t id = 1; id < m_Connections.size(); ++id)
    {
        Connection& connection = m_Connections[id];
        if (connection.state != kConnected && connection.state != kConnectedPending)
            continue;
        // Data and pongs renew lastActivity. With a time-out of 2000, a difference of 2000 is
        // still allowed and 2001 closes the client.
        if (TimeDifference(now, connection.lastActivity) > int32_t(config.m_DisconnectTimeout))
            Close(uint16_t(id));
        else if (TimeDifference(now, connection.lastPing) >= int32_t(config.m_PingTimeout))
        {
            uint8_t ping[LWS_PRE + sizeof(kPingPayload)];
            std::memcpy(ping + LWS_PRE, kPingPayload, sizeof(kPingPayload));
            lws_write(connection.client, ping + LWS_PRE, sizeof(kPingPayload), LWS_WRITE_PING);
            connection.lastPing = now;
        }
    }
}

// Only starts the close: the writable callback it asks for reaches Closed, which ends the session.
// Being kClosing also keeps the next keep-alive pass from handling the client again.
void QNETWsHost::Close(uint16_t connectionId)
{
    Connection& connection = m_Connections[connectionId];
    connection.state = kClosing;
    lws_callback_on_writable(connection.client);
}

bool QNETWsHost::IsLocalOrigin(const std::string& origin)
{
    const char* const allowed[] = {"http://127.0.0.1", "https://127.0.0.1", "http://localhost", "https://localhost", "http://[::1]", "https://[::1]"};
    for (const char* prefix : allowed)
    {
        const size_t length = std::strlen(prefix);
        if (origin.compare(0, length, prefix) == 0 && (origin.size() == length || origin[length] == ':' || origin[length] == '/'))
            return true;
    }
    return false;
}

// A non-zero result makes the library refuse the handshake or close the connection, depending on
// the reason.
int QNETWsHost::OnCallback(lws* client, int reason, void* session, void* in, size_t length)
{
    int* id = static_cast<int*>(session);
    switch (reason)
    {
    case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION:
    {
        // A client that is no browser page sends no Origin; a page must be served from here.
        const int originLength = lws_hdr_total_length(client, WSI_TOKEN_ORIGIN);
        if (originLength <= 0)
            return 0;
        // The extra byte is for the terminating zero that lws_hdr_copy writes; the resize below
        // removes it again.
        std::string origin(size_t(originLength) + 1, '\0');
        lws_hdr_copy(client, &origin[0], originLength + 1, WSI_TOKEN_ORIGIN);
        origin.resize(size_t(originLength));
        if (IsLocalOrigin(origin))
            return 0;
        ErrorString(Format("Web socket client from origin {%s} refused", origin.c_str()).c_str());
        return 1;
    }
    case LWS_CALLBACK_ESTABLISHED:
        Established(client, id);
        return 0;
    case LWS_CALLBACK_CLOSED:
    case LWS_CALLBACK_SERVER_WRITEABLE:
        return Closed(id);
    case LWS_CALLBACK_RECEIVE:
        Received(id, static_cast<const uint8_t*>(in), length, lws_is_final_fragment(client) != 0);
        return 0;
    case LWS_CALLBACK_RECEIVE_PONG:
        if (id != nullptr && *id > 0 && size_t(*id) < m_Connections.size())
            m_Connections[*id].lastActivity = m_Now;
        return 0;
    default:
        return 0;
    }
}

void QNETWsHost::Established(lws* client, int* session)
{
    *session = 0;
    if (m_FreeIds.empty() || m_Received.size() >= m_Topology.m_ReceivedPoolSize)
    {
        // No id or no event: the writable callback closes the client.
        lws_callback_on_writable(client);
        return;
    }
    const uint16_t id = m_FreeIds.front();
    m_FreeIds.pop_front();
    *session = id;
    Connection& connection = m_Connections[id];
    connection.client = client;
    connection.state = kConnectedPending;
    connection.lastActivity = connection.lastPing = m_Now;
    // The slot's last client may have left in the middle of a message, and its bytes must not
    // begin this client's first one.
    connection.partial.clear();
    connection.overflowed = false;
    m_Received.push_back({id, true, 0, {}});
}

// The writable callback only ever asks for a close (data goes out from the service pass); a
// client that closed itself is reported the same way.
int QNETWsHost::Closed(int* session)
{
    if (session == nullptr || *session <= 0 || size_t(*session) >= m_Connections.size())
        return -1;
    Connection& connection = m_Connections[*session];
    if (connection.state == kFree || connection.state == kClosed)
        return 0;
    // With room in the queue the id stays taken until Receive delivers the disconnect. Without
    // room no event will ever free it, so it goes back to the ring here.
    if (m_Received.size() < m_Topology.m_ReceivedPoolSize)
    {
        connection.state = kClosed;
        m_Received.push_back({uint16_t(*session), true, 0, {}});
    }
    else
    {
        ErrorString("No free events for disconnection events");
        connection.state = kFree;
        m_FreeIds.push_back(uint16_t(*session));
    }
    connection.client = nullptr;
    *session = 0;       // the library's closing callback that may follow finds no connection
    return -1;
}

void QNETWsHost::Received(int* session, const uint8_t* data, size_t length, bool final)
{
    if (session == nullptr || *session <= 0 || size_t(*session) >= m_Connections.size())
        return;
    Connection& connection = m_Connections[*session];
    if (connection.state != kConnected && connection.state != kConnectedPending)
        return;
    connection.lastActivity = m_Now;
    // The channel byte and at most MaxPacketSize - 1 payload bytes.
    if (!connection.overflowed && connection.partial.size() + length <= m_MaxMessageSize)
        connection.partial.insert(connection.partial.end(), data, data + length);
    else
        connection.overflowed = true;
    if (!final)
        return;
    // Once set, overflowed holds until the final fragment. With a maximum of 100 and fragments of
    // 60, 60 and 10 bytes, the second does not fit; the third would, but is skipped too, so no
    // message with a gap is delivered. A lone channel byte counts as no payload.
    if (connection.overflowed || connection.partial.size() < 2)
        ErrorString(Format("Web socket message of connection {%d} dropped: %s", *session,
                           connection.overflowed ? "longer than the maximum packet size" : "no payload").c_str());
    else if (m_Received.size() >= m_Topology.m_ReceivedPoolSize)
        ErrorString("No free events for incoming message");
    else
        m_Received.push_back({uint16_t(*session), false, connection.partial[0],
                              std::vector<uint8_t>(connection.partial.begin() + 1, connection.partial.end())});
    connection.partial.clear();
    connection.overflowed = false;
}
