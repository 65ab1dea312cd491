#pragma once

// The development player's end of the editor connection. Listen mode (the default): a TCP port
// in 55000-55511 on 127.0.0.1 (another address only when the command line names it with
// "-playerconnection-address") and an announcement datagram once a second to 225.0.0.222:54997
// (by broadcast on a link-local network) for editors to find the player. Connect mode (the
// configuration lists editor addresses): the player connects to the editor on port 54999.

#include "Runtime/Network/GeneralConnection.h"
#include "Runtime/Network/PlayerConnectionConfig.h"
#include "Runtime/Network/ServerSocket.h"

#include <atomic>

const uint16_t kPlayerAnnouncePort = 54997;
const uint16_t kEditorConnectPort = 54999;
const uint16_t kPlayerListenPortFirst = 55000;
const int kPlayerListenPortCount = 512;
const int kPlayerAnnounceVersion = 1048832;
const uint64_t kEditorConnectTimeoutMilliseconds = 4000;

class EditorConnection : public GeneralConnection
{
public:
    // Reads nothing itself: the configuration, the address to listen on and the editor's port
    // come from the caller.
    EditorConnection(PlayerConnection& engine, const PlayerConnectionConfig& config, int debugFlag,
                     const char* listenAddress, uint16_t editorPort = kEditorConnectPort);
    ~EditorConnection() override;

    // Connect mode: tries each editor address in turn; false when none answered.
    bool    ConnectToEditor();
    // Listen mode with waiting asked for: polls until a peer identified itself or 5 s passed.
    void    WaitForEditorAtStartup();
    // The frame's step: messages, then accepting and announcing or reconnecting.
    void    Poll();
    // Sends a named file (message 200) to every identified peer.
    void    SendFile(const char* name, const void* data, size_t size, const void* prefix = nullptr, size_t prefixSize = 0);

    bool                IsConnectMode() const       { return m_Config.mode == PlayerConnectionConfig::kConnect; }
    uint16_t            GetListenPort() const       { return m_ListenPort; }
    int                 GetDebugFlag() const        { return m_DebugFlag; }
    const TolvaStr&     GetAnnouncement() const     { return m_Announcement; }
    const TolvaStr&     GetAnnouncedIP() const      { return m_AnnouncedIP; }
    const TolvaStr&     GetEditorAddress() const    { return m_EditorAddress; }   // connect mode

private:
    void    StartListening(const char* listenAddress);
    void    PrepareAnnouncement(const TolvaStr& announcedIP);
    void    ListenStep();
    void    ConnectStep();
    void    Announce(bool force);
    uint32_t NextPeerId();

    const PlayerConnectionConfig m_Config;
    const int           m_DebugFlag;
    const uint16_t      m_EditorPort;
    uint16_t            m_ListenPort;
    TolvaStr            m_AnnouncedIP;      // where editors reach the player
    TolvaStr            m_HostName;
    TolvaStr            m_Announcement;
    ServerSocket        m_ListenSocket;
    TolvaStr            m_EditorAddress;
    uint64_t            m_LastAnnounceTicks;
    bool                m_Waiting;          // start-up is waiting for the first editor
    bool                m_PeerLimitReported;
    // A reconnection in progress (connect mode, after start-up).
    TSocketHandle       m_PendingConnect;
    uint64_t            m_PendingSinceTicks;
};
