// TestFrameDebuggerEditor: the scenario runner starts it as the player; it is the frame debugger's
// editor of a development player drawing two cubes on the OpenGL core device (Common/
// TestEditorSession.h starts and ends it). Once the game logs that it is ready it sends a command
// of another protocol version, then enables the debugger: on the recording device it reads the
// frame's event list and its last event's details, selects the second event and reads its
// details, sets the display options, writes "EditorDone" into the data folder and goes away,
// which ends the debugging; without the recording device it reads the refusal. It records what
// the player answered.

#include "Tests/Scenarios/Common/TestEditorSession.h"

#include <cstdio>

using namespace TestEditorSession;

namespace
{
const uint16_t kLog = 101, kEditorMessage = 203, kPlayerMessage = 204;

// Reads a reply front to back; a read past the end is noted and reads zeros.
class Reply
{
public:
    explicit Reply(const std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}
    uint32_t Word()
    {
        uint32_t value = 0;
        Take(&value, 4);
        return value;
    }
    int32_t Int() { return int32_t(Word()); }
    float Float()
    {
        float value = 0;
        Take(&value, 4);
        return value;
    }
    int Byte()
    {
        uint8_t value = 0;
        Take(&value, 1);
        return value;
    }
    std::string Text()
    {
        const uint32_t length = Word();
        if (length > m_Bytes.size() - m_Position)
        {
            m_Short = true;
            return std::string();
        }
        std::string text(m_Bytes.begin() + long(m_Position), m_Bytes.begin() + long(m_Position + length));
        m_Position += length;
        return text;
    }
    bool Short() const { return m_Short; }
    bool AtEnd() const { return m_Position == m_Bytes.size(); }

private:
    void Take(void* to, size_t size)
    {
        if (size > m_Bytes.size() - m_Position)
        {
            m_Short = true;
            return;
        }
        std::memcpy(to, m_Bytes.data() + m_Position, size);
        m_Position += size;
    }
    const std::vector<uint8_t>& m_Bytes;
    size_t m_Position = 0;
    bool m_Short = false;
};

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.4g", double(value));
    return text;
}

void SendCommand(TestEditorClient& client, std::vector<int32_t> words)
{
    client.SendMessage(kEditorMessage, words.data(), uint32_t(words.size() * 4));
}

bool WaitForReply(TestEditorClient& client, std::vector<uint8_t>& payload)
{
    uint16_t id = 0;
    while (Receive(client, id, payload))
        if (id == kPlayerMessage)
            return true;
    return false;
}

void RecordError(Reply& reply, std::vector<std::string>& records)
{
    records.push_back("error reply: " + reply.Text());
}

void RecordEventList(Reply& reply, std::vector<std::string>& records)
{
    reply.Word();
    const int32_t limit = reply.Int(), count = reply.Int();
    const uint32_t events = reply.Word();
    records.push_back("events: " + std::to_string(events) + ", limit " + std::to_string(limit) + ", count " + std::to_string(count));
    for (uint32_t i = 0; i < events && !reply.Short(); ++i)
    {
        const std::string name = reply.Text();
        records.push_back("event " + std::to_string(i) + ": type " + std::to_string(reply.Int()) + " under \"" + name + "\"");
    }
}

void RecordEventData(Reply& reply, std::vector<std::string>& records)
{
    records.push_back("shader: " + reply.Text());
    records.push_back("target: \"" + reply.Text() + "\"");
    const int32_t index = reply.Int(), vertices = reply.Int(), indices = reply.Int(), pass = reply.Int();
    records.push_back("event " + std::to_string(index) + ": " + std::to_string(vertices) + " vertices, " +
                      std::to_string(indices) + " indices, pass " + std::to_string(pass));
    const uint32_t blockSize = reply.Word();
    for (uint32_t i = 0; i < blockSize / 4; ++i)
        reply.Word();
    const int32_t submesh = reply.Int();
    std::string target = "submesh " + std::to_string(submesh) + ", target";
    for (int i = 0; i < 6; ++i)
        target += " " + std::to_string(reply.Int());
    target += ", depth bound " + std::to_string(reply.Byte());
    records.push_back(target);
    std::string blend = "blend: mask " + std::to_string(reply.Word());
    for (int i = 0; i < 7; ++i)
        blend += " " + std::to_string(reply.Byte());
    records.push_back(blend);
    const int32_t cull = reply.Int(), bias = reply.Int();
    records.push_back("raster: cull " + std::to_string(cull) + ", bias " + std::to_string(bias) + ", slope " + Number(reply.Float()));
    const int write = reply.Byte();
    records.push_back("depth: write " + std::to_string(write) + ", compare " + std::to_string(reply.Byte()));
    const uint32_t floats = reply.Word(), vectors = reply.Word(), matrices = reply.Word(), textures = reply.Word();
    for (uint32_t i = 0; i < floats && !reply.Short(); ++i)
    {
        const std::string name = reply.Text();
        const uint32_t stages = reply.Word();
        records.push_back("float " + name + " stages " + std::to_string(stages) + ": " + Number(reply.Float()));
    }
    for (uint32_t i = 0; i < vectors && !reply.Short(); ++i)
    {
        const std::string name = reply.Text();
        const uint32_t stages = reply.Word();
        std::string line = "vector " + name + " stages " + std::to_string(stages) + ":";
        for (int c = 0; c < 4; ++c)
            line += " " + Number(reply.Float());
        records.push_back(line);
    }
    for (uint32_t i = 0; i < matrices && !reply.Short(); ++i)
    {
        const std::string name = reply.Text();
        const uint32_t stages = reply.Word();
        for (int c = 0; c < 16; ++c)
            reply.Float();
        records.push_back("matrix " + name + " stages " + std::to_string(stages));
    }
    for (uint32_t i = 0; i < textures && !reply.Short(); ++i)
    {
        const std::string name = reply.Text();
        const uint32_t stages = reply.Word();
        records.push_back("texture " + name + " stages " + std::to_string(stages) + ": " + reply.Text());
    }
    const std::string mesh = reply.Text();
    const uint32_t meshVertices = reply.Word();
    std::string line = "mesh " + mesh + ": " + std::to_string(meshVertices) + " vertices";
    if (meshVertices > 0)
    {
        for (uint32_t i = 0; i < meshVertices * 3; ++i)
            reply.Float();
        const uint32_t subMeshes = reply.Word();
        line += ", " + std::to_string(subMeshes) + " submeshes";
        for (uint32_t s = 0; s < subMeshes && !reply.Short(); ++s)
        {
            const uint32_t count = reply.Word();
            line += ", " + std::to_string(count) + " indices from " + std::to_string(reply.Word());
            for (uint32_t i = 0; i < count; ++i)
                reply.Byte(), reply.Byte();
        }
    }
    records.push_back(line);
}

// The reply's version and kind, then its body.
void RecordReply(const std::vector<uint8_t>& payload, std::vector<std::string>& records)
{
    Reply reply(payload);
    const int32_t version = reply.Int(), kind = reply.Int();
    records.push_back("reply of version " + std::to_string(version) + ", kind " + std::to_string(kind));
    if (kind == 7)
        RecordError(reply, records);
    else if (kind == 5)
        RecordEventList(reply, records);
    else if (kind == 6)
        RecordEventData(reply, records);
    if (reply.Short() || !reply.AtEnd())
        records.push_back("the reply's length does not match its fields");
}

void RunSession(TestEditorClient& client, const std::string& data, std::vector<std::string>& records)
{
    uint16_t id = 0;
    std::vector<uint8_t> payload;
    bool ready = false;
    while (!ready && Receive(client, id, payload))
        ready = id == kLog && std::string(payload.begin(), payload.end()).rfind("FrameDebugGame: ready", 0) == 0;
    if (!ready)
        records.push_back("the game never got ready");
    SendCommand(client, {2, 0});
    if (ready && WaitForReply(client, payload))
        RecordReply(payload, records);
    SendCommand(client, {3, 0});
    // The list of the first frame, then the details of its last event on the next one; then the
    // details of the event chosen.
    if (ready && WaitForReply(client, payload))
    {
        RecordReply(payload, records);
        if (payload.size() >= 8 && payload[4] == 5 && WaitForReply(client, payload))
        {
            RecordReply(payload, records);
            SendCommand(client, {3, 2, 2});
            if (WaitForReply(client, payload))
                RecordReply(payload, records);
            const float options[6] = {1, 1, 0, 1, 0, 1};
            std::vector<int32_t> words = {3, 3, 0};
            for (float value : options)
            {
                int32_t word;
                std::memcpy(&word, &value, 4);
                words.push_back(word);
            }
            SendCommand(client, words);
            // Closing with the player's lines unread would reset the connection and could drop
            // the command: the player's console line says it arrived.
            const std::string arrived = "Setting Frame Debugger Render Target display options";
            bool seen = false;
            while (!seen && Receive(client, id, payload))
                seen = std::string(payload.begin(), payload.end()).find(arrived) != std::string::npos;
            if (!seen)
                records.push_back("the display options were not taken");
        }
    }
    std::ofstream(data + "/EditorDone") << "done";
    client.Close();
}
}

int main(int argc, char** argv)
{
    return Run(argc, argv, "TestFrameDebuggerEditor", RunSession, [](std::vector<std::string>&) {});
}
