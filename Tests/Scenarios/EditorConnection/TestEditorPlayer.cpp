// TestEditorPlayer: the scenario runner starts it as the player; it is the editor of a
// development player. It writes the player connection's configuration into the data folder (a
// fresh editor id, so that only this player's announcement is taken), starts the real player
// (TEST_EDITOR_PLAYER, with TEST_EDITOR_PLAYER_PRELOAD as its LD_PRELOAD) with the same
// arguments, finds it by its multicast announcement on the loopback interface (where multicast
// cannot reach the machine, or TEST_EDITOR_PLAYER_NO_MULTICAST is set, by the listen port its
// log names), connects, identifies itself and records what the player sends (console and log
// lines, files, the quit message); once done with the player it writes "EditorDone" into the
// data folder, which tells the game to quit. Once the player has quit, the records are appended
// to the player's log as "editor: ..." lines for expected.txt, and the player's exit code is its
// own.
//   -editor-mode listen   (default) the editor as above
//   -editor-mode hostile  the editor as above, which, once connected, makes 10,000 connections
//                         that close at once and peers that send a wrong editor id, a wrong magic,
//                         a size over the limit and a message cut short
//   -editor-mode debugger the editor as above, whose configuration allows script debugging: once
//                         connected it finds the script debugger's port in the player's log,
//                         checks it against the announced GUID and shakes hands with the debugger
//   -editor-mode crowded  the editor as above, which first makes 16 connections that never
//                         identify themselves and keeps them open while the player runs
//   -editor-mode stall    the editor as above with two more connections that identify themselves:
//                         once connected, none reads anything more until the player has quit
//   -editor-mode connect  the configuration names this editor's address: it listens on the
//                         editor port of connect mode (127.0.0.1:54999) and takes the player
//                         that connects to it
//   -editor-mode connect-missing  the configuration names an editor address where none listens
//   -editor-mode connect-name  as connect, the configuration naming the editor "localhost"
//   -editor-mode connect-many  as connect, the configuration naming eleven addresses: the first
//                         where none listens, the second the editor's
//   -editor-mode listen-trailing  as listen, the configuration's line going on after its values
//   -editor-mode malformed  the configuration is neither form; the editor tells the game it is done
//                         at once and does not connect

#include "Tests/Scenarios/Common/Regex.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const int kWaitMilliseconds = 30000;
pid_t gPlayer = -1;

void ForwardSignal(int signal)
{
    if (gPlayer > 0)
        kill(gPlayer, signal);
}

long long NowMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    return bool(output << text) && bool(output.flush());
}

int ConnectTo(uint16_t port)
{
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        close(handle);
        return -1;
    }
    return handle;
}

void SendMessage(int handle, uint16_t id, const void* data, uint32_t size, uint16_t magic = 0x4E8F)
{
    uint8_t header[8];
    std::memcpy(header, &magic, 2);
    std::memcpy(header + 2, &id, 2);
    std::memcpy(header + 4, &size, 4);
    send(handle, header, 8, MSG_NOSIGNAL);
    if (size > 0)
        send(handle, data, size, MSG_NOSIGNAL);
}

bool ReadExactly(int handle, uint8_t* to, size_t size)
{
    while (size > 0)
    {
        pollfd entry = {handle, POLLIN, 0};
        if (poll(&entry, 1, kWaitMilliseconds) <= 0)
            return false;
        const ssize_t got = recv(handle, to, size, 0);
        if (got <= 0)
            return false;
        to += got;
        size -= size_t(got);
    }
    return true;
}

// A multicast member of 225.0.0.222:54997 on the loopback interface; -1 when it cannot be.
int JoinAnnouncements()
{
    const int handle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(54997);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ip_mreq request = {};
    request.imr_multiaddr.s_addr = inet_addr("225.0.0.222");
    request.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        setsockopt(handle, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof(request)) != 0)
    {
        std::fprintf(stderr, "TestEditorPlayer: cannot listen for announcements: %s\n", std::strerror(errno));
        close(handle);
        return -1;
    }
    return handle;
}

// Connect mode's editor port is one for the whole machine: a player told to connect there must
// not meet the editor of another test run (two runs side by side, in two checkouts). Waits for
// the machine-wide lock of that port and keeps it until the process ends; false, without the lock,
// when its file cannot be opened.
bool LockConnectModePort()
{
    const char* folder = std::getenv("TMPDIR");
    const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/tolva-connect-mode-editor-port.lock";
    const int handle = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (handle < 0)
    {
        std::fprintf(stderr, "TestEditorPlayer: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    while (flock(handle, LOCK_EX) != 0 && errno == EINTR)
    {
    }
    return true;
}

// A listener on the editor port of connect mode; -1 when it cannot be.
int ListenForThePlayer()
{
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(54999);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(handle, 1) != 0)
    {
        std::fprintf(stderr, "TestEditorPlayer: cannot listen on 127.0.0.1:54999: %s\n", std::strerror(errno));
        close(handle);
        return -1;
    }
    return handle;
}

// The player's connection to the listener; -1 when none came in time.
int AcceptThePlayer(int listener)
{
    pollfd entry = {listener, POLLIN, 0};
    if (listener < 0 || poll(&entry, 1, kWaitMilliseconds) <= 0)
        return -1;
    return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

// Why multicast cannot reach this machine's loopback interface (a machine without a multicast
// route); empty when it can.
std::string MulticastUnreachable(int announcements)
{
    if (announcements < 0)
        return "cannot join the group";
    if (std::getenv("TEST_EDITOR_PLAYER_NO_MULTICAST") != nullptr)
        return "turned off by TEST_EDITOR_PLAYER_NO_MULTICAST";
    const int handle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    in_addr loopback = {};
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    setsockopt(handle, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof(loopback));
    sockaddr_in group = {};
    group.sin_family = AF_INET;
    group.sin_port = htons(54997);
    group.sin_addr.s_addr = inet_addr("225.0.0.222");
    const bool sent = sendto(handle, "", 1, 0, reinterpret_cast<sockaddr*>(&group), sizeof(group)) == 1;
    const int error = errno;
    close(handle);
    return sent || error != ENETUNREACH ? std::string() : std::strerror(error);
}

// The port of the first match of line in the player's log (its first group); 0 when none came in
// time.
int PortFromLog(const std::string& log, const std::regex& line)
{
    for (const long long end = NowMilliseconds() + kWaitMilliseconds; NowMilliseconds() < end; usleep(20000))
    {
        std::ifstream input(log, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        std::smatch port;
        if (std::regex_search(text, port, line))
            return std::stoi(port[1]);
    }
    return 0;
}

// The listen port the player's log names ("Waiting for connection from host on [ip:port]...").
int ListenPortFromLog(const std::string& log)
{
    return PortFromLog(log, std::regex("Waiting for connection from host on \\[[0-9.]+:([0-9]+)\\]"));
}

// The script debugger's port the player's log names; 0 when it names none in time.
int DebuggerPortFromLog(const std::string& log)
{
    return PortFromLog(log, std::regex("Script debugger listening on 127\\.0\\.0\\.1:([0-9]+)"));
}

// Connects to the script debugger, sends the debugger's handshake and records the reply; the
// connection, or -1.
int ShakeHandsWithDebugger(int port, const std::string& announcement, std::vector<std::string>& records)
{
    std::smatch guid;
    if (!std::regex_search(announcement, guid, std::regex("\\[Guid\\] (\\d+) ")))
        records.push_back("debugger port not checked without an announcement");
    else
        records.push_back(port == 56000 + int(std::stoul(guid[1]) % 1000) ? "debugger port is 56000 + the GUID mod 1000"
                                                                           : "debugger port does not follow the GUID");
    // The runtime starts its debugger's listener after the log names the port.
    int handle = -1;
    for (const long long end = NowMilliseconds() + kWaitMilliseconds; port > 0 && handle < 0 && NowMilliseconds() < end;
         usleep(20000))
        handle = ConnectTo(uint16_t(port));
    if (handle < 0)
    {
        records.push_back("cannot connect to the debugger");
        return -1;
    }
    static const char kHandshake[] = "DWP-Handshake";
    send(handle, kHandshake, sizeof(kHandshake) - 1, MSG_NOSIGNAL);
    uint8_t reply[sizeof(kHandshake) - 1];
    const bool answered = ReadExactly(handle, reply, sizeof(reply));
    records.push_back(answered ? "debugger handshake " + std::string(reply, reply + sizeof(reply)) : "no debugger handshake");
    return handle;
}

// The announcement of the player with the editor id; empty when none came in time.
std::string WaitForAnnouncement(int handle, uint32_t editorId)
{
    const std::string mark = "[EditorId] " + std::to_string(editorId) + " ";
    const long long end = NowMilliseconds() + kWaitMilliseconds;
    char text[2048];
    while (NowMilliseconds() < end)
    {
        pollfd entry = {handle, POLLIN, 0};
        if (poll(&entry, 1, 100) <= 0)
            continue;
        const ssize_t got = recv(handle, text, sizeof(text) - 1, 0);
        if (got <= 0)
            continue;
        text[got] = '\0';
        // The datagram carries the text with its terminating zero.
        const std::string announcement(text);
        if (size_t(got) == announcement.size() + 1 && announcement.find(mark) != std::string::npos)
            return announcement;
    }
    return std::string();
}

void Hostile(uint16_t port, uint32_t editorId, std::vector<std::string>& records)
{
    for (int i = 0; i < 10000; ++i)
    {
        const int handle = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        close(handle);
    }
    records.push_back("connected and closed 10000 times");
    struct Abuse { const char* what; uint16_t magic; uint16_t id; uint32_t size; uint32_t payload; bool identify; };
    const Abuse abuses[] = {
        {"a wrong editor id", 0x4E8F, 1, 4, 7, false},
        {"a wrong magic", 0x1234, 100, 4, 0, true},
        {"a size over the limit", 0x4E8F, 33, 0xFFFFFFF0u, 0, true},
        {"a message cut short", 0x4E8F, 33, 1000, 0, true},   // then the editor's side closes
    };
    for (const Abuse& abuse : abuses)
    {
        const int handle = ConnectTo(port);
        if (handle < 0)
        {
            records.push_back(std::string("cannot connect for ") + abuse.what);
            continue;
        }
        if (abuse.identify)
            SendMessage(handle, 1, &editorId, 4);
        uint8_t header[12];
        std::memcpy(header, &abuse.magic, 2);
        std::memcpy(header + 2, &abuse.id, 2);
        std::memcpy(header + 4, &abuse.size, 4);
        std::memcpy(header + 8, &abuse.payload, 4);
        send(handle, header, sizeof(header), MSG_NOSIGNAL);
        if (&abuse == &abuses[3])
            shutdown(handle, SHUT_WR);
        // The player drops the peer: its side closes (after any log lines it sent before).
        bool closed = false;
        uint8_t bytes[4096];
        for (pollfd entry = {handle, POLLIN, 0}; !closed && poll(&entry, 1, kWaitMilliseconds) > 0;)
            closed = recv(handle, bytes, sizeof(bytes), 0) <= 0;
        records.push_back(std::string(closed ? "dropped after " : "not dropped after ") + abuse.what);
        close(handle);
    }
}

// A file message: the name's length, the name, the contents' length, the contents. Recorded by
// the name's last component, the contents' length and whether they are a PNG image.
std::string DescribeFile(const std::vector<uint8_t>& payload)
{
    uint32_t nameLength = 0, contentsLength = 0;
    if (payload.size() < 8 || (std::memcpy(&nameLength, payload.data(), 4), payload.size() - 8 < nameLength))
        return "broken file message";
    std::memcpy(&contentsLength, payload.data() + 4 + nameLength, 4);
    if (payload.size() != 8 + size_t(nameLength) + contentsLength)
        return "broken file message";
    const std::string name(payload.begin() + 4, payload.begin() + 4 + nameLength);
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const bool png = contentsLength >= 8 && std::memcmp(payload.data() + 8 + nameLength, kPngSignature, 8) == 0;
    return "file " + name.substr(name.rfind('/') + 1) + " of " + std::to_string(contentsLength) + " bytes, " +
           (png ? "a PNG image" : "not a PNG image");
}

void RecordMessages(int handle, std::vector<std::string>& records)
{
    for (;;)
    {
        uint8_t header[8];
        if (!ReadExactly(handle, header, 8))
            return;
        uint16_t magic, id;
        uint32_t size;
        std::memcpy(&magic, header, 2);
        std::memcpy(&id, header + 2, 2);
        std::memcpy(&size, header + 4, 4);
        std::vector<uint8_t> payload(size);
        if (magic != 0x4E8F || !ReadExactly(handle, payload.data(), size))
        {
            records.push_back("broken message");
            return;
        }
        std::string text(payload.begin(), payload.end());
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (id == 100)
            records.push_back("console " + text.substr(0, text.find('\n')));
        else if (id == 101)
            records.push_back("log " + text.substr(0, text.find('\n')));
        else if (id == 200)
            records.push_back(DescribeFile(payload));
        else if (id == 301)
            records.push_back("quit with " + std::to_string(size) + " bytes");
        else
            records.push_back("message " + std::to_string(id) + " of " + std::to_string(size) + " bytes");
    }
}

std::string Value(const std::vector<std::string>& arguments, const char* name)
{
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == name)
            return arguments[i + 1];
    return std::string();
}
}

int main(int argc, char** argv)
{
    const char* player = std::getenv("TEST_EDITOR_PLAYER");
    if (player == nullptr)
    {
        std::fprintf(stderr, "TestEditorPlayer: TEST_EDITOR_PLAYER names no player\n");
        return 2;
    }
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string mode = Value(arguments, "-editor-mode").empty() ? "listen" : Value(arguments, "-editor-mode");
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "-editor-mode")
            arguments.erase(arguments.begin() + long(i), arguments.begin() + long(i) + 2);
    const std::string data = Value(arguments, "-datafolder"), log = Value(arguments, "-logfile");
    const uint32_t editorId = uint32_t(getpid()) * 2654435761u ^ uint32_t(NowMilliseconds());
    const bool takesThePlayer = mode == "connect" || mode == "connect-name" || mode == "connect-many";
    const bool connectMode = takesThePlayer || mode == "connect-missing" || mode == "malformed";
    const std::string debugging = mode == "debugger" ? "1" : "0";
    std::string config = "listen " + std::to_string(editorId) + " " + debugging + " 1";
    if (mode == "connect" || mode == "connect-missing")
        config = "connect 127.0.0.1";
    else if (mode == "connect-name")
        config = "connect localhost";
    else if (mode == "connect-many")
        config = "connect 127.0.0.2 127.0.0.1 127.0.0.3 127.0.0.4 127.0.0.5 127.0.0.6 127.0.0.7 127.0.0.8 127.0.0.9 127.0.0.10 127.0.0.11";
    else if (mode == "listen-trailing")
        config += " written by the editor";
    else if (mode == "malformed")
        config = "listen " + std::to_string(editorId);
    if (!WriteFile(data + "/PlayerConnectionConfigFile", config))
    {
        std::fprintf(stderr, "TestEditorPlayer: cannot write the configuration into %s\n", data.c_str());
        return 2;
    }
    // A player looking for an editor on connect mode's port, found there or not, holds the port.
    if (takesThePlayer || mode == "connect-missing")
        LockConnectModePort();
    const int announcements = connectMode ? -1 : JoinAnnouncements();
    const int listener = takesThePlayer ? ListenForThePlayer() : -1;

    std::vector<char*> playerArgv = {const_cast<char*>(player)};
    for (std::string& argument : arguments)
        playerArgv.push_back(argument.data());
    playerArgv.push_back(nullptr);
    signal(SIGINT, ForwardSignal);
    signal(SIGTERM, ForwardSignal);
    gPlayer = fork();
    if (gPlayer == 0)
    {
        if (const char* preload = std::getenv("TEST_EDITOR_PLAYER_PRELOAD"))
            setenv("LD_PRELOAD", preload, 1);
        execv(player, playerArgv.data());
        _exit(127);
    }

    std::vector<std::string> records;
    int debugger = -1;   // the debugger's connection stays open while the player runs
    if (mode == "malformed")
        WriteFile(data + "/EditorDone", "done");
    else if (takesThePlayer)
    {
        const int handle = AcceptThePlayer(listener);
        if (handle < 0)
            records.push_back("no player connected");
        else
        {
            records.push_back("the player connected");
            // Connect mode configures no editor id: the player takes the editor with the default one.
            const uint32_t defaultEditorId = 0xFFFFFFFFu;
            SendMessage(handle, 1, &defaultEditorId, 4);
            WriteFile(data + "/EditorDone", "done");
            RecordMessages(handle, records);
            records.push_back("disconnected");
            close(handle);
        }
        close(listener);
    }
    else if (mode != "connect-missing")
    {
        // Where multicast cannot go out, the editor finds the player's port in its log instead.
        const std::string unreachable = MulticastUnreachable(announcements);
        const std::string announcement = unreachable.empty() ? WaitForAnnouncement(announcements, editorId) : std::string();
        std::smatch found;
        int listenPort = 0;
        if (!unreachable.empty())
        {
            listenPort = ListenPortFromLog(log);
            records.push_back("announcement skipped: multicast cannot reach this machine (" + unreachable + ")");
        }
        else if (std::regex_search(announcement, found, std::regex("\\[Port\\] (\\d+) ")))
        {
            listenPort = std::stoi(found[1]);
            records.push_back("announcement " + std::regex_replace(announcement, std::regex("\\[EditorId\\] \\d+"), "[EditorId] <id>"));
        }
        if (listenPort == 0)
            records.push_back("no announcement");
        else
        {
            const uint16_t port = uint16_t(listenPort);
            std::vector<int> silent;
            for (int i = 0; mode == "crowded" && i < 16; ++i)
                silent.push_back(ConnectTo(port));
            if (mode == "crowded")
                records.push_back(std::to_string(std::count(silent.begin(), silent.end(), -1)) + " of 16 silent connections failed");
            const int handle = ConnectTo(port);
            if (handle < 0)
                records.push_back("cannot connect");
            else
            {
                SendMessage(handle, 1, &editorId, 4);
                if (mode == "hostile")
                    Hostile(port, editorId, records);
                if (mode == "debugger")
                    debugger = ShakeHandsWithDebugger(DebuggerPortFromLog(log), announcement, records);
                std::vector<int> stalled;
                for (int i = 0; mode == "stall" && i < 2; ++i)
                {
                    stalled.push_back(ConnectTo(port));
                    if (stalled.back() >= 0)
                        SendMessage(stalled.back(), 1, &editorId, 4);
                }
                // The game runs until the editor is done with it.
                WriteFile(data + "/EditorDone", "done");
                if (mode == "stall")
                {
                    // Waits for the player's end without reaping it: its exit code is read below.
                    for (siginfo_t ended = {}; waitid(P_PID, id_t(gPlayer), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == 0;)
                        poll(nullptr, 0, 50);
                    records.push_back("stalled until the player quit");
                    for (int other : stalled)
                        if (other >= 0)
                            close(other);
                }
                else
                {
                    RecordMessages(handle, records);
                    records.push_back("disconnected");
                }
                close(handle);
            }
            for (int other : silent)
                if (other >= 0)
                    close(other);
        }
    }
    int status = 0;
    while (waitpid(gPlayer, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (debugger >= 0)
        close(debugger);
    std::ofstream output(log, std::ios::binary | std::ios::app);
    for (const std::string& record : records)
        output << "editor: " << record << "\n";
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
