#pragma once

// The player's connection to the editor, as the engine sees it: connected peers (each marked
// authenticated or not by the connection layer), handlers for connects and for message ids, and
// sending a message to one peer. The bytes travel through a transport (the editor-connection
// sockets); without one, sent messages go nowhere.
//
// A development player makes its connection with Initialize: the sockets of EditorConnection
// become the transport, and only peers that identified themselves as the editor are peers here.

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class EditorConnection;

class PlayerConnectionTransport
{
public:
    virtual ~PlayerConnectionTransport() {}
    // Delivers size bytes of message id to the peer.
    virtual void Send(uint32_t messageID, const void* data, size_t size, uint32_t peer) = 0;
};

class PlayerConnection
{
public:
    typedef void (*ConnectionHandler)(uint32_t peer);
    typedef void (*MessageHandler)(const void* data, size_t size, uint32_t peer);

    // The player connection; null while none exists (the newest one made is current).
    static PlayerConnection* Get();

    explicit PlayerConnection(PlayerConnectionTransport* transport);
    ~PlayerConnection();
    void        SetTransport(PlayerConnectionTransport* transport) { m_Transport = transport; }

    // Makes the player's connection over sockets from the data folder's configuration (listen
    // mode without one), unless one exists; listens on listenAddress. False, with the error
    // logged, when connect mode reached no editor (the player then stops).
    static bool Initialize(const TolvaStr& dataFolder, bool debug, const char* listenAddress = "127.0.0.1");
    // Tells every peer the player quits (message 301), waits at most 5 s for the bytes to go,
    // disconnects and deletes the connection that Initialize made.
    static void Cleanup();
    // Once a frame on the main thread: messages, peers, announcements.
    void        Poll();
    // Sends a named file (message 200) to every peer.
    void        SendFile(const char* name, const void* data, size_t size, const void* prefix = nullptr, size_t prefixSize = 0);
    // Forwards every console line (message 100) and log message (101) to the peers, or stops.
    void        InstallLogHooks(bool install);
    // The socket side; null for a connection made without Initialize.
    EditorConnection* GetEditorConnection() const       { return m_Editor; }

    // A peer connected; authenticated when it passed the connection layer's handshake.
    void        AddPeer(uint32_t peer, bool authenticated);
    void        RemovePeer(uint32_t peer);
    int         GetPeerCount() const                    { return static_cast<int>(m_Peers.size()); }
    bool        IsConnected(uint32_t peer) const;
    // Whether the peer is connected and passed the handshake.
    bool        IsAuthenticated(uint32_t peer) const;

    // Sends a message to a connected peer; false when the peer is not connected.
    bool        SendMessage(uint32_t messageID, const void* data, size_t size, uint32_t peer);
    // Hands a received message to its handler; nothing for a peer that is not connected.
    void        ReceiveMessage(uint32_t messageID, const void* data, size_t size, uint32_t peer);

    void        RegisterConnectionHandler(ConnectionHandler handler);    // called on every connect
    void        UnregisterConnectionHandler(ConnectionHandler handler);
    void        RegisterMessageHandler(uint32_t messageID, MessageHandler handler);
    void        UnregisterMessageHandler(uint32_t messageID);

private:
    struct Peer
    {
        uint32_t id;
        bool authenticated;
    };
    struct Handler
    {
        uint32_t messageID;
        MessageHandler handler;
    };

    PlayerConnectionTransport*      m_Transport;
    EditorConnection*               m_Editor = nullptr;     // owned, made by Initialize
    std::vector<Peer>               m_Peers;
    std::vector<ConnectionHandler>  m_ConnectionHandlers;
    std::vector<Handler>            m_MessageHandlers;
};
