// TestInstrumentationEditor: the scenario runner starts it as the player; it is the profiler's
// editor of a development player (Common/TestEditorSession.h starts and ends it). Once the game
// logs that it is ready, it switches the profiler on (33), asks for the list of compiled methods
// (50), then for the methods that the game's Start calls and those of an unknown method (51). It
// then has the game's static method measured (53): once a frame (32) holds a sample of it, it
// writes "EditorMeasuring" into the data folder, whereupon the game logs what the method computes
// while measured; it lists the methods again, stops the measuring (54) and lists them once more.
// It reads the replies (52) from their layout and writes "EditorDone" into the data folder, which
// tells the game to quit.

#include "Tests/Scenarios/Common/TestEditorSession.h"

#include <map>

using namespace TestEditorSession;

namespace
{
const uint16_t kProfilerFrame = 32, kProfilerMode = 33, kListRequest = 50, kCalleeRequest = 51, kList = 52,
               kInstrument = 53, kUninstrument = 54, kLog = 101;
const char kCaller[] = "MeasuredGame.Start()";
const char kMeasured[] = "Measured.Work.Sum(int,single)";
const char kUnknown[] = "Nobody.Knows()";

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
    bool asked = false, sampled = false;
    uint16_t id = 0;
    std::vector<uint8_t> payload;
    const std::string measured(kMeasured);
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
        else if (replies.size() == 3 && !sampled && id == kProfilerFrame && text.find(measured) != std::string::npos)
        {
            records.push_back("a frame holds a sample of " + measured);
            sampled = true;
            std::ofstream(data + "/EditorMeasuring") << "measuring";
        }
        else if (sampled && replies.size() == 3 && id == kLog && text.rfind("MeasuredGame: sum while measured", 0) == 0)
            client.SendMessage(kListRequest, nullptr, 0);
        else if (asked && id == kList)
        {
            replies.push_back(payload);
            if (replies.size() == 1)
            {
                client.SendMessage(kCalleeRequest, kCaller, sizeof(kCaller));
                client.SendMessage(kCalleeRequest, kUnknown, sizeof(kUnknown));
            }
            else if (replies.size() == 3)
                client.SendMessage(kInstrument, kMeasured, sizeof(kMeasured));
            else if (replies.size() == 4)
            {
                client.SendMessage(kUninstrument, kMeasured, sizeof(kMeasured));
                client.SendMessage(kListRequest, nullptr, 0);
            }
            else if (replies.size() == 5)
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

// Whether the list says the measured method is measured.
void ReportMeasured(const std::vector<uint8_t>& reply, const char* when, std::vector<std::string>& records)
{
    std::map<std::string, uint32_t> entries;
    std::string fault;
    if (!ReadList(reply, "", entries, fault))
    {
        records.push_back("list unreadable: " + fault);
        return;
    }
    std::map<std::string, uint32_t>::const_iterator found = entries.find(kMeasured);
    records.push_back(std::string("list ") + when + ": " + kMeasured +
                      (found == entries.end() ? std::string(" missing") : " measured " + std::to_string(found->second)));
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

}

int main(int argc, char** argv)
{
    std::vector<std::vector<uint8_t>> replies;
    return Run(
        argc, argv, "TestInstrumentationEditor",
        [&](TestEditorClient& client, const std::string& data, std::vector<std::string>& records) { replies = RunSession(client, data, records); },
        [&](std::vector<std::string>& records) {
            if (replies.size() < 3)
                return;
            Report(replies[0], records);
            ReportCallees(replies[1], kCaller, records);
            ReportCallees(replies[2], kUnknown, records);
            if (replies.size() == 5)
            {
                ReportMeasured(replies[3], "while measured", records);
                ReportMeasured(replies[4], "once no longer measured", records);
            }
        });
}
