#pragma once

// The life of a scenario's test editor that the scenario runner starts as the player: it writes
// the player connection's configuration into the data folder (listen, a fresh editor id, wait for
// the editor), starts the real player (TEST_EDITOR_PLAYER, with TEST_EDITOR_PLAYER_PRELOAD as its
// LD_PRELOAD) with the same arguments, finds its listen port in its log, connects and identifies
// itself, and runs the editor's session. Once the player has quit it lets the editor add what it
// found and appends every record to the player's log as "editor: ..." lines for expected.txt; the
// player's exit code is the editor's.

#include "Runtime/Network/TestFixtures/TestEditorClient.h"
#include "Tests/Scenarios/Common/Regex.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace TestEditorSession
{
const int kWaitMilliseconds = 60000;

inline pid_t& Player()
{
    static pid_t player = -1;
    return player;
}

inline bool& PlayerExited()
{
    static bool exited = false;
    return exited;
}

inline int& PlayerStatus()
{
    static int status = 0;
    return status;
}

inline void ForwardSignal(int signal)
{
    if (Player() > 0)
        kill(Player(), signal);
}

inline long long NowMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// The listen port the player's log names; 0 when it names none in time.
inline int ListenPortFromLog(const std::string& log)
{
    const std::regex line("Waiting for connection from host on \\[[0-9.]+:([0-9]+)\\]");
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

inline std::vector<uint32_t> Words(const std::vector<uint8_t>& bytes)
{
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// Whether the player has not exited; once it has, PlayerStatus holds how.
inline bool PlayerRunning()
{
    if (PlayerExited())
        return false;
    PlayerExited() = waitpid(Player(), &PlayerStatus(), WNOHANG) == Player();
    return !PlayerExited();
}

// The next message; waits past the client's own limit while the player runs (a loaded machine
// may keep it quiet for longer), up to kWaitMilliseconds.
inline bool Receive(TestEditorClient& client, uint16_t& id, std::vector<uint8_t>& payload)
{
    for (const long long end = NowMilliseconds() + kWaitMilliseconds; NowMilliseconds() < end; usleep(10000))
    {
        if (client.ReadMessage(id, payload))
            return true;
        if (!PlayerRunning())
            return false;
    }
    return false;
}

inline std::string Value(const std::vector<std::string>& arguments, const char* name)
{
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == name)
            return arguments[i + 1];
    return std::string();
}

// The session talks to the connected player (data: the data folder); report adds the records of
// what it found once the player has quit. Without a connection the session does not run and the
// data folder gets "EditorDone", which tells the scenario games to quit.
typedef std::function<void(TestEditorClient& client, const std::string& data, std::vector<std::string>& records)> EditorSession;
typedef std::function<void(std::vector<std::string>& records)> EditorReport;

inline int Run(int argc, char** argv, const char* editorName, const EditorSession& session, const EditorReport& report)
{
    const char* player = std::getenv("TEST_EDITOR_PLAYER");
    if (player == nullptr)
    {
        std::fprintf(stderr, "%s: TEST_EDITOR_PLAYER names no player\n", editorName);
        return 2;
    }
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string data = Value(arguments, "-datafolder"), log = Value(arguments, "-logfile");
    const uint32_t editorId = uint32_t(getpid()) * 2654435761u ^ uint32_t(NowMilliseconds());
    if (!(std::ofstream(data + "/PlayerConnectionConfigFile") << "listen " << editorId << " 0 1"))
    {
        std::fprintf(stderr, "%s: cannot write the configuration into %s\n", editorName, data.c_str());
        return 2;
    }
    std::vector<char*> playerArgv = {const_cast<char*>(player)};
    for (std::string& argument : arguments)
        playerArgv.push_back(argument.data());
    playerArgv.push_back(nullptr);
    signal(SIGINT, ForwardSignal);
    signal(SIGTERM, ForwardSignal);
    Player() = fork();
    if (Player() == 0)
    {
        if (const char* preload = std::getenv("TEST_EDITOR_PLAYER_PRELOAD"))
            setenv("LD_PRELOAD", preload, 1);
        execv(player, playerArgv.data());
        _exit(127);
    }

    std::vector<std::string> records;
    const int port = ListenPortFromLog(log);
    {
        TestEditorClient client;
        if (port == 0 || !client.Connect(uint16_t(port)))
        {
            records.push_back("cannot connect");
            std::ofstream(data + "/EditorDone") << "done";
        }
        else
        {
            client.Identify(editorId);
            session(client, data, records);
            while (PlayerRunning() && !client.WaitForClose())
            {
            }
        }
    }
    while (PlayerRunning() && waitpid(Player(), &PlayerStatus(), 0) < 0 && errno == EINTR)
    {
    }
    const int status = PlayerStatus();
    report(records);
    std::ofstream output(log, std::ios::binary | std::ios::app);
    for (const std::string& record : records)
        output << "editor: " << record << "\n";
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
}
