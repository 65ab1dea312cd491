#pragma once

// The message layer between the development player and the editor: the set of peers (each a
// TCP socket in a ThreadedSocketStream), messages framed by an 8-byte header, and the player's
// identity (local IPv4 address and a random GUID). A peer first identifies itself with the
// editor id (kEditorIdMessage); only then does the engine's PlayerConnection see it, its
// handlers get its messages and it receives what the player sends. A peer that breaks the
// framing (wrong magic, a payload over kMaxMessagePayload, a message cut short) is dropped.
// Poll runs on the main thread and never waits for a peer; sends may come from any thread.

#include "Runtime/Network/MulticastSocket.h"
#include "Runtime/Network/PlayerConnection.h"
#include "Runtime/Utilities/TolvaString.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

enum EditorConnectionMessage : uint32_t
{
    kEditorIdMessage = 1,               // editor to player: the 32-bit editor id, first of all
    kConsoleLogMessage = 100,
    kLogMessage = 101,
    kFileTransferMessage = 200,
    kPlayerQuitMessage = 301,
};

const uint16_t kMessageMagic = 0x4E8F;
const uint32_t kMessageHeaderSize = 8;
const uint32_t kMaxMessagePayload = 8 * 1024 * 1024;     // also each peer's queue limit
const uint32_t kProfileDataMessage = 32;

class GeneralConnection : public PlayerConnectionTransport
{
public:
    // Peers must send editorId before anything else, within identifySeconds of connecting (or
    // be dropped); the engine view learns of them then.
    GeneralConnection(PlayerConnection& engine, uint32_t editorId, double identifySeconds = 10.0);
    ~GeneralConnection() override;                      // disconnects every peer

    // Takes a connected TCP socket as peer id (an existing peer of that id is dropped first).
    void        RegisterConnection(uint32_t id, TSocketHandle handle);
    void        Disconnect(uint32_t id);
    // Drops the peer that has waited longest without identifying itself; false when every peer
    // has identified itself.
    bool        DisconnectOldestUnidentified();
    void        DisconnectAll();
    bool        IsConnected() const;                    // at least one identified peer
    int         GetPeerCount() const;                   // every registered peer, identified or not
    bool        IsIdentified(uint32_t id) const;

    // Takes complete messages from the peers' queues for at most 20 ms, dispatches them, and
    // removes lost or misbehaving peers. Main thread.
    void        Poll();
    bool        HasBytesToSend() const;                 // a peer's writer has bytes left
    // Polls until nothing is left to send or 5 s passed; false (peers still behind) then.
    bool        WaitForFinish();

    // One message to identified peer id, or to every identified peer for id 0.
    void        SendMessage(uint32_t id, uint32_t messageID, const void* data, size_t size);
    void        Send(uint32_t messageID, const void* data, size_t size, uint32_t peer) override;
    // Whether the calling thread is inside SendMessage (a log line it makes is not forwarded).
    static bool IsSendingOnThisThread();

    uint32_t        GetLocalGuid() const                { return m_LocalGuid; }
    const TolvaStr& GetLocalIP() const                  { return m_LocalIP; }
    uint32_t        GetEditorId() const                 { return m_EditorId; }

protected:
    MulticastSocket     m_AnnouncementSocket;

private:
    struct Connection;
    typedef std::shared_ptr<Connection> ConnectionPtr;

    // The peers to send to: one identified peer, or all of them for id 0.
    std::vector<ConnectionPtr> Targets(uint32_t id) const;
    static void SendOn(Connection& connection, const uint8_t* header, const void* data, size_t size, uint32_t messageID);
    // Handles the peer's complete messages until the deadline; false when the peer must go.
    bool        ReceiveMessages(uint32_t id, Connection& connection, uint64_t deadlineTicks);

    PlayerConnection&                   m_Engine;
    const uint32_t                      m_EditorId;
    const uint64_t                      m_IdentifyNanoseconds;
    TolvaStr                            m_LocalIP;
    uint32_t                            m_LocalGuid;
    mutable std::mutex                  m_ConnectionsMutex;
    std::map<uint32_t, ConnectionPtr>   m_Connections;
    std::vector<uint8_t>                m_PayloadCopy;  // a payload that wraps in the queue
};
