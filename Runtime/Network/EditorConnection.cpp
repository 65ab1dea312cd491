#include "Runtime/Network/EditorConnection.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkTime.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace
{
const uint64_t kSecond = 1000000000ull;
const uint64_t kStartupWaitNanoseconds = 5 * kSecond;
const uint64_t kAnnounceIntervalNanoseconds = kSecond;
const uint64_t kWaitingAnnounceIntervalNanoseconds = 10000000ull;
// Peers at once, identified or not. A connection beyond them takes the place of the peer that has
// waited longest without identifying itself; with every peer identified it is closed at once.
const int kMaxPeers = 16;

std::atomic<uint32_t> gPeerCounter{0};
}

EditorConnection::EditorConnection(PlayerConnection& engine, const PlayerConnectionConfig& config, int debugFlag,
                                   const char* listenAddress, uint16_t editorPort)
    : GeneralConnection(engine, config.editorId)
    , m_Config(config)
    , m_DebugFlag(debugFlag)
    , m_EditorPort(editorPort)
    , m_ListenPort(0)
    , m_LastAnnounceTicks(0)
    , m_Waiting(false)
    , m_PeerLimitReported(false)
    , m_PendingConnect(kInvalidSocket)
    , m_PendingSinceTicks(0)
{
    if (IsConnectMode())
        return;
    StartListening(listenAddress);
    m_HostName = GetHostName();
    for (char& c : m_HostName)
        if (c == ' ')
            c = '_';
    // An editor can reach the player only on the address it listens on.
    m_AnnouncedIP = std::strcmp(listenAddress, "0.0.0.0") == 0 ? GetLocalIP() : TolvaStr(listenAddress);
    PrepareAnnouncement(m_AnnouncedIP);
}

EditorConnection::~EditorConnection()
{
    Socket::Close(m_PendingConnect);
}

uint32_t EditorConnection::NextPeerId()
{
    return ++gPeerCounter;
}

void EditorConnection::StartListening(const char* listenAddress)
{
    Rand random(uint32_t(TicksToNanoseconds(GetHighResolutionTicks())));
    const int first = int(random.Get() & (kPlayerListenPortCount - 1));
    // A port of the range that another program holds is passed over for the next one.
    for (int i = 0; i < kPlayerListenPortCount && !m_ListenSocket.IsListening(); ++i)
    {
        const uint16_t port = uint16_t(kPlayerListenPortFirst + (first + i) % kPlayerListenPortCount);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        if (::inet_pton(AF_INET, listenAddress, &address.sin_addr) != 1)
        {
            ErrorString(Format("PlayerConnection: %s is not an IPv4 address to listen on", listenAddress).c_str());
            return;
        }
        if (::bind(m_ListenSocket.GetHandle(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        {
            if (errno == EADDRINUSE)
                continue;
            Socket::CheckError(-1, "bind failed");
            return;
        }
        m_ListenPort = port;
        printf_console("PlayerConnection initialized network socket : %s %i\n", listenAddress, int(port));
        if (m_ListenSocket.SetBlocking(false) && !Socket::CheckError(::listen(m_ListenSocket.GetHandle(), 5), "listen failed"))
            m_ListenSocket.MarkListening();
        return;
    }
    ErrorString("PlayerConnection: no port from 55000 to 55511 is free to listen on");
}

void EditorConnection::PrepareAnnouncement(const TolvaStr& announcedIP)
{
    const unsigned flags = 2u + (m_Config.waitAtStartup ? 1u : 0u);
    const TolvaStr id = Format("%s(%s)", "WindowsPlayer", m_HostName.c_str());
    m_Announcement = Format("[IP] %s [Port] %u [Flags] %u [Guid] %u [EditorId] %u [Version] %d [Id] %s [Debug] %d",
                            announcedIP.c_str(), unsigned(m_ListenPort), flags, GetLocalGuid(), m_Config.editorId,
                            kPlayerAnnounceVersion, id.c_str(), m_DebugFlag);
    const bool linkLocal = GetLocalIP().compare(0, 7, "169.254") == 0 && announcedIP == GetLocalIP();
    const char* target = linkLocal ? "169.254.255.255" : "225.0.0.222";
    if (!m_AnnouncementSocket.Initialize(target, kPlayerAnnouncePort, false))
    {
        ErrorString("Unable to setup multicast socket for player connection.");
        return;
    }
    if (linkLocal)
    {
        if (!m_AnnouncementSocket.SetBroadcast(true))
            ErrorString("Unable to set broadcast mode for player connection socket.");
        printf_console("Broadcasting \"%s\" to [%s:%i]...\n", m_Announcement.c_str(), target, int(kPlayerAnnouncePort));
        return;
    }
    printf_console("Multi-casting \"%s\" to [%s:%i]...\n", m_Announcement.c_str(), target, int(kPlayerAnnouncePort));
    m_AnnouncementSocket.SetTTL(31);
    m_AnnouncementSocket.SetLoop(true);
    // Listening on loopback, the announcement goes out on the loopback interface, where the
    // editors that can reach the player are.
    in_addr from = {};
    if (::inet_pton(AF_INET, announcedIP.c_str(), &from) == 1 && (ntohl(from.s_addr) >> 24) == 127)
        ::setsockopt(m_AnnouncementSocket.GetHandle(), IPPROTO_IP, IP_MULTICAST_IF, &from, sizeof(from));
}

bool EditorConnection::ConnectToEditor()
{
    for (const std::string& address : m_Config.editorAddresses)
    {
        m_EditorAddress = address.c_str();
        printf_console("Connecting directly to [%s]...\n", m_EditorAddress.c_str());
        sockaddr_in editor = {};
        const bool resolved = ResolveHostIPv4(m_EditorAddress.c_str(), m_EditorPort, reinterpret_cast<sockaddr*>(&editor),
                                              sizeof(editor)) > 0;
        const TSocketHandle handle = resolved ? Socket::Connect(reinterpret_cast<const sockaddr*>(&editor), sizeof(editor),
                                                                kEditorConnectTimeoutMilliseconds)
                                              : kInvalidSocket;
        if (handle != kInvalidSocket)
        {
            RegisterConnection(NextPeerId(), handle);
            return true;
        }
        ErrorString(Format("Connect failed for direct socket. Ip=%s, port=%d", m_EditorAddress.c_str(), int(m_EditorPort)).c_str());
    }
    return false;
}

void EditorConnection::WaitForEditorAtStartup()
{
    if (IsConnectMode() || !m_Config.waitAtStartup)
        return;
    printf_console("Waiting for connection from host on [%s:%i]...\n", m_AnnouncedIP.c_str(), int(m_ListenPort));
    m_Waiting = true;
    const uint64_t start = GetHighResolutionTicks();
    while (!IsConnected() && NanosecondsSince(start) < kStartupWaitNanoseconds)
    {
        Poll();
        Thread::Sleep(0.01);
    }
    m_Waiting = false;
    if (!IsConnected())
        printf_console("Timed out. Continuing without host connection.\n");
}

void EditorConnection::Poll()
{
    GeneralConnection::Poll();
    if (IsConnectMode())
        ConnectStep();
    else
        ListenStep();
}

void EditorConnection::ListenStep()
{
    if (IsConnected() && NanosecondsSince(m_LastAnnounceTicks) <= kAnnounceIntervalNanoseconds)
        return;
    if (m_ListenSocket.IsListening())
    {
        char peer[INET_ADDRSTRLEN] = {};
        const TSocketHandle handle = m_ListenSocket.Accept(peer, sizeof(peer));
        const bool full = handle != kInvalidSocket && GetPeerCount() >= kMaxPeers;
        if (full && !m_PeerLimitReported)
            WarningString(Format("PlayerConnection: %d peers are connected; a further connection takes the place of the one that has "
                                 "waited longest without identifying itself, or is closed",
                                 kMaxPeers).c_str());
        m_PeerLimitReported = m_PeerLimitReported || full;
        if (full && !DisconnectOldestUnidentified())
            Socket::Close(handle);
        else if (handle != kInvalidSocket)
        {
            printf_console("PlayerConnection accepted from [%s] handle:0x%x\n", peer, unsigned(handle));
            RegisterConnection(NextPeerId(), handle);
        }
    }
    Announce(false);
}

void EditorConnection::Announce(bool force)
{
    const uint64_t interval = m_Waiting && !IsConnected() ? kWaitingAnnounceIntervalNanoseconds : kAnnounceIntervalNanoseconds;
    if (!force && m_LastAnnounceTicks != 0 && NanosecondsSince(m_LastAnnounceTicks) <= interval)
        return;
    m_LastAnnounceTicks = GetHighResolutionTicks();
    // An announcement that cannot go out (no route for multicast) is lost without a word.
    m_AnnouncementSocket.Send(m_Announcement.c_str(), m_Announcement.size() + 1);
}

void EditorConnection::ConnectStep()
{
    if (GetPeerCount() > 0 || m_EditorAddress.empty())
        return;
    // The editor went away: reconnect without holding up the frames, one attempt at a time.
    if (m_PendingConnect == kInvalidSocket)
    {
        if (m_PendingSinceTicks != 0 && NanosecondsSince(m_PendingSinceTicks) < kEditorConnectTimeoutMilliseconds * 1000000ull)
            return;
        m_PendingConnect = Socket::Connect(m_EditorAddress.c_str(), m_EditorPort, kConnectNoWait, true);
        m_PendingSinceTicks = GetHighResolutionTicks();
        if (m_PendingConnect == kInvalidSocket)
            return;
    }
    pollfd entry = {m_PendingConnect, POLLOUT, 0};
    const bool ready = ::poll(&entry, 1, 0) > 0;
    int error = 0;
    socklen_t length = sizeof(error);
    if (ready && ::getsockopt(m_PendingConnect, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
    {
        RegisterConnection(NextPeerId(), m_PendingConnect);
        m_PendingConnect = kInvalidSocket;
        m_PendingSinceTicks = 0;
        return;
    }
    if (!ready && NanosecondsSince(m_PendingSinceTicks) < kEditorConnectTimeoutMilliseconds * 1000000ull)
        return;
    Socket::Close(m_PendingConnect);
    m_PendingConnect = kInvalidSocket;
    ErrorString(Format("Connect failed for direct socket. Ip=%s, port=%d", m_EditorAddress.c_str(), int(m_EditorPort)).c_str());
}

void EditorConnection::SendFile(const char* name, const void* data, size_t size, const void* prefix, size_t prefixSize)
{
    printf_console("about to send file over playerconnection %s  with length %d\n", name, int(size));
    const size_t nameLength = std::strlen(name);
    const size_t contents = prefixSize + size;
    if (nameLength + contents + 8 > kMaxMessagePayload)
    {
        ErrorString(Format("PlayerConnection: the file %s is too large to send (%zu bytes)", name, contents).c_str());
        return;
    }
    std::vector<uint8_t> payload(8 + nameLength + contents);
    const uint32_t nameWord = uint32_t(nameLength), contentsWord = uint32_t(contents);
    std::memcpy(payload.data(), &nameWord, 4);
    std::memcpy(payload.data() + 4, name, nameLength);
    std::memcpy(payload.data() + 4 + nameLength, &contentsWord, 4);
    if (prefixSize > 0)
        std::memcpy(payload.data() + 8 + nameLength, prefix, prefixSize);
    if (size > 0)
        std::memcpy(payload.data() + 8 + nameLength + prefixSize, data, size);
    SendMessage(0, kFileTransferMessage, payload.data(), payload.size());
    if (IsConnectMode())
        WaitForFinish();
}
