#pragma once

// The web-socket host: browser clients reach a game through the same events as UDP hosts. Every
// message is one binary frame, its first byte the channel id and the rest the payload, under the
// sub-protocol "tolvagame". The transport's reactor services it; the main thread sends and
// receives under the manager's lock.
//
// Clients are refused when their page's Origin is not the local machine (a page elsewhere must
// not reach the game's socket); messages are joined from the library's fragments up to the
// transport's MaxPacketSize, and empty or longer ones are dropped; a connection's id goes back
// to the ring when the connection ends.

#include "Runtime/Transport/QNETConfig.h"
#include "Runtime/Transport/QNETTypes.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

struct lws;
struct lws_context;
struct QNETManagerEvent;

class QNETWsHost
{
public:
    // Listens on ip ("" or null: any) and port; IsValid tells whether it does.
    QNETWsHost(const HostTopology& topology, const char* ip, uint16_t port, uint16_t maxMessageSize, QNETTime now);
    ~QNETWsHost();
    QNETWsHost(const QNETWsHost&) = delete;
    QNETWsHost& operator=(const QNETWsHost&) = delete;

    bool     IsValid() const        { return m_Context != nullptr; }
    uint16_t GetPort() const        { return m_Port; }

    bool     Send(uint16_t connectionId, uint8_t channelId, const void* data, uint16_t length, uint8_t& error);
    bool     Disconnect(uint16_t connectionId, uint8_t& error);
    void     Receive(void* buffer, uint16_t bufferSize, QNETManagerEvent& event);

    // Reactor: the library's pending work, the queued messages, the keep-alive pass.
    void     Service(QNETTime now);

    // The library's callback, on the reactor thread inside Service.
    int      OnCallback(lws* client, int reason, void* session, void* in, size_t length);

private:
    enum State : uint8_t { kFree = 1, kClosing = 2, kClosed = 3, kConnectedPending = 8, kConnected = 12 };
    struct Connection
    {
        lws*        client = nullptr;
        State       state = kFree;
        QNETTime    lastActivity = 0, lastPing = 0;
        std::vector<uint8_t> partial;   // the fragments of a message so far
        bool        overflowed = false; // the message so far is longer than allowed
    };
    struct Event
    {
        uint16_t connectionId;
        bool     connection;            // a connect or disconnect event, else data
        uint8_t  channelId;
        std::vector<uint8_t> payload;
    };
    struct Outgoing
    {
        uint16_t connectionId;
        bool     disconnect;
        std::vector<uint8_t> frame;     // the library's padding, the channel byte, the payload
    };

    static bool IsLocalOrigin(const std::string& origin);
    void        Established(lws* client, int* session);
    int         Closed(int* session);
    void        Received(int* session, const uint8_t* data, size_t length, bool final);
    void        Close(uint16_t connectionId);

    HostTopology            m_Topology;
    uint16_t                m_MaxMessageSize;
    lws_context*            m_Context;
    uint16_t                m_Port;
    QNETTime                m_Now;
    std::vector<Connection> m_Connections;  // index = connection id; 0 unused
    std::deque<uint16_t>    m_FreeIds;
    std::deque<Event>       m_Received;
    std::deque<Outgoing>    m_Sent;
};
