// TestInstrumentationEditor: the scenario runner starts it as the player; it is the profiler's
// editor of a development player. It writes the player connection's configuration into the data
// folder (listen, a fresh editor id, wait for the editor), starts the real player
// (TEST_EDITOR_PLAYER, with TEST_EDITOR_PLAYER_PRELOAD as its LD_PRELOAD) with the same arguments,
// finds its listen port in its log, connects and identifies itself. Once the game logs that it is
// ready, it switches the profiler on (33), asks for the list of compiled methods (50), then for
// the methods that the game's Start calls and those of an unknown method (51), reads the replies
// (52) from their layout and writes "EditorDone" into the data folder, which tells the game to
// quit. Once the player has quit, it appends what it found to the player's log as "editor: ..."
// lines for expected.txt; the player's exit code is its own.

#include "Runtime/Network/TestFixtures/TestEditorClient.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

namespace
{
const int kWaitMilliseconds = 60000;
const uint16_t kProfilerMode = 33, kListRequest = 50, kCalleeRequest = 51, kList = 52, kLog = 101;
const char kCaller[] = "MeasuredGame.Start()";
const char kUnknown[] = "Nobody.Knows()";

pid_t gPlayer = -1;
bool gPlayerExited = false;
int gPlayerStatus = 0;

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

// The listen port the player's log names; 0 when it names none in time.
int ListenPortFromLog(const std::string& log)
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

bool PlayerRunning()
{
    if (gPlayerExited)
        return false;
    gPlayerExited = waitpid(gPlayer, &gPlayerStatus, WNOHANG) == gPlayer;
    return !gPlayerExited;
}

bool Receive(TestEditorClient& client, uint16_t& id, std::vector<uint8_t>& payload)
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

// A text of the reply: its bytes up to a zero byte, padded to whole words; false when it runs
// past the end.
bool ReadText(const std::vector<uint8_t>& bytes, size_t& offset, std::string& text)
{
    const size_t end = offset;
    size_t zero = end;
    while (zero < bytes.size() && bytes[zero] != 0)
        zero++;
    if (zero >= bytes.size())
        return false;
    text.assign(bytes.begin() + long(end), bytes.begin() + long(zero));
    offset = end + ((zero - end) / 4 + 1) * 4;
    return offset <= bytes.size();
}

bool ReadWord(const std::vector<uint8_t>& bytes, size_t& offset, uint32_t& word)
{
    if (offset + 4 > bytes.size())
        return false;
    std::memcpy(&word, bytes.data() + offset, 4);
    offset += 4;
    return true;
}

// A method list's entries by name, for the query text; false when the reply does not follow its
// layout.
bool ReadList(const std::vector<uint8_t>& bytes, const std::string& expectedQuery, std::map<std::string, uint32_t>& entries,
              std::string& fault)
{
    size_t offset = 0;
    uint32_t first = 0, second = 0, count = 0;
    std::string query;
    if (bytes.size() % 4 != 0 || !ReadWord(bytes, offset, first) || !ReadWord(bytes, offset, second) || first != 1 || second != 2)
        return (fault = "not whole words, or not 1 and 2 first"), false;
    if (!ReadText(bytes, offset, query) || query != expectedQuery || !ReadWord(bytes, offset, count))
        return (fault = "no query text '" + expectedQuery + "' and count"), false;
    for (uint32_t i = 0; i < count; i++)
    {
        std::string name;
        uint32_t measured = 0;
        if (!ReadText(bytes, offset, name) || !ReadWord(bytes, offset, measured))
            return (fault = "entry " + std::to_string(i) + " of " + std::to_string(count) + " runs past the end"), false;
        entries[name] = measured;
    }
    if (offset != bytes.size() || entries.size() != count)
        return (fault = "bytes after the entries, or a name twice"), false;
    return true;
}

// Drives the requests; returns the replies' bytes in order, fewer when not all came.
std::vector<std::vector<uint8_t>> RunSession(TestEditorClient& client, const std::string& data, std::vector<std::string>& records)
{
    std::vector<std::vector<uint8_t>> replies;
    bool asked = false;
    uint16_t id = 0;
    std::vector<uint8_t> payload;
    while (Receive(client, id, payload))
    {
        const std::string text(payload.begin(), payload.end());
        if (!asked && id == kLog && text.rfind("MeasuredGame: ready", 0) == 0)
        {
            const uint32_t mode = 1u | 2u;
            client.SendMessage(kProfilerMode, &mode, 4);
            client.SendMessage(kListRequest, nullptr, 0);
            asked = true;
        }
        else if (asked && id == kList)
        {
            replies.push_back(payload);
            if (replies.size() == 1)
            {
                client.SendMessage(kCalleeRequest, kCaller, sizeof(kCaller));
                client.SendMessage(kCalleeRequest, kUnknown, sizeof(kUnknown));
            }
            if (replies.size() == 3)
            {
                std::ofstream(data + "/EditorDone") << "done";
                return replies;
            }
        }
    }
    records.push_back(asked ? "only " + std::to_string(replies.size()) + " method lists came" : "the game never got ready");
    std::ofstream(data + "/EditorDone") << "done";
    return replies;
}

void ReportCallees(const std::vector<uint8_t>& reply, const char* caller, std::vector<std::string>& records)
{
    std::map<std::string, uint32_t> entries;
    std::string fault;
    if (!ReadList(reply, caller, entries, fault))
    {
        records.push_back(std::string("callees of ") + caller + " unreadable: " + fault);
        return;
    }
    std::string names;
    for (const std::pair<const std::string, uint32_t>& entry : entries)
        if (entry.first.rfind("Measured", 0) == 0)
            names += " " + entry.first + " " + std::to_string(entry.second);
    records.push_back(std::string("callees of ") + caller + ": " + std::to_string(entries.size() == 0 ? 0 : 1) + names);
}

void Report(const std::vector<uint8_t>& reply, std::vector<std::string>& records)
{
    std::map<std::string, uint32_t> entries;
    std::string fault;
    if (!ReadList(reply, "", entries, fault))
    {
        records.push_back("list unreadable: " + fault);
        return;
    }
    records.push_back("list: words 1 and 2, the empty query, the count, the entries, nothing after");
    const char* const wanted[] = {"Measured.Work.Sum(int,single)", "MeasuredGame.Start()", "MeasuredGame.Update()"};
    for (const char* name : wanted)
    {
        std::map<std::string, uint32_t>::const_iterator found = entries.find(name);
        records.push_back(found == entries.end() ? std::string("list: no ") + name
                                                 : std::string("list: ") + name + " measured " + std::to_string(found->second));
    }
    bool engine = false, wrappers = false, colons = false;
    for (const std::pair<const std::string, uint32_t>& entry : entries)
    {
        engine = engine || entry.first.rfind("TolvaEngine.", 0) == 0;
        wrappers = wrappers || entry.first.rfind("(", 0) == 0;
        colons = colons || entry.first.find(':') != std::string::npos || entry.first.find(" (") != std::string::npos;
    }
    records.push_back(engine ? "list: the engine's methods are there" : "list: no engine method");
    records.push_back(wrappers ? "list: a runtime wrapper is listed" : "list: no runtime wrapper");
    records.push_back(colons ? "list: a name keeps a colon or the space before its parameters" : "list: every name is dotted");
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
        std::fprintf(stderr, "TestInstrumentationEditor: TEST_EDITOR_PLAYER names no player\n");
        return 2;
    }
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string data = Value(arguments, "-datafolder"), log = Value(arguments, "-logfile");
    const uint32_t editorId = uint32_t(getpid()) * 2654435761u ^ uint32_t(NowMilliseconds());
    if (!(std::ofstream(data + "/PlayerConnectionConfigFile") << "listen " << editorId << " 0 1"))
    {
        std::fprintf(stderr, "TestInstrumentationEditor: cannot write the configuration into %s\n", data.c_str());
        return 2;
    }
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
    std::vector<std::vector<uint8_t>> replies;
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
            replies = RunSession(client, data, records);
            while (PlayerRunning() && !client.WaitForClose())
            {
            }
        }
    }
    while (PlayerRunning() && waitpid(gPlayer, &gPlayerStatus, 0) < 0 && errno == EINTR)
    {
    }
    const int status = gPlayerStatus;
    if (replies.size() == 3)
    {
        Report(replies[0], records);
        ReportCallees(replies[1], kCaller, records);
        ReportCallees(replies[2], kUnknown, records);
    }
    std::ofstream output(log, std::ios::binary | std::ios::app);
    for (const std::string& record : records)
        output << "editor: " << record << "\n";
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
