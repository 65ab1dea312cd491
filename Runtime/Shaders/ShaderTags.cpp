/*
 * Gives tag texts small integer ids, and reads light modes, pass options and render queues from
 * upper-cased copies of their text. Tag lookups share one map behind a mutex: GetShaderTagID takes
 * the lock and calls RegisterShaderTag, which puts in the built-in texts when they are not there
 * yet and then finds or adds the text. The other parsers read constant tables only and take no
 * lock. The registration object passes the set-up and clean-up functions to the init/cleanup
 * registry.
 */
#include "Runtime/Shaders/ShaderTags.h"

#include "Runtime/Shaders/ShaderImpl/ShaderMemoryRoot.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace
{
char FoldShaderTagChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char UpperShaderTagChar(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Orders texts by their folded bytes, taken as unsigned, with a text before longer ones that begin
// with it: "Vertex" comes before "VertexLM". The map sees one key where neither text is less, so
// "queue" finds "QUEUE".
struct ShaderTagTextLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        const size_t length = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < length; i++)
        {
            const int diff = static_cast<unsigned char>(FoldShaderTagChar(a[i])) -
                             static_cast<unsigned char>(FoldShaderTagChar(b[i]));
            if (diff != 0)
                return diff < 0;
        }
        return a.size() < b.size();
    }
};

// The position of a text becomes its id, so the order must match BuiltinShaderTagID.
const char* const kBuiltinShaderTagTexts[kBuiltinShaderTagCount] = {
    "LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex", "VertexLM", "VertexLMRGBM",
    "true", "QUEUE", "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT",
};

struct ShaderLightModeRow
{
    const char* name;
    ShaderRenderPath path;
};

// Rows are indexed by ShaderLightMode. The names must be upper case, because FindShaderLightMode
// compares them with upper-cased text.
const ShaderLightModeRow kShaderLightModes[kLightModeCount] = {
    {"ALWAYS", kRenderPathNone},
    {"VERTEX", kRenderPathVertex},
    {"VERTEXLM", kRenderPathVertexLightmaps},
    {"VERTEXLMRGBM", kRenderPathVertexLightmaps},
    {"FORWARDBASE", kRenderPathForward},
    {"FORWARDADD", kRenderPathForward},
    {"PREPASSBASE", kRenderPathPrePass},
    {"PREPASSFINAL", kRenderPathPrePass},
    {"SHADOWCASTER", kRenderPathNone},
    {"SHADOWCOLLECTOR", kRenderPathNone},
    {"DEFERRED", kRenderPathDeferred},
    {"META", kRenderPathNone},
};

struct RenderQueueRow
{
    const char* name;
    int queue;
};

const RenderQueueRow kRenderQueues[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
};

struct ShaderTagTable
{
    Mutex lock;
    std::map<std::string, int, ShaderTagTextLess> ids;
    bool hasBuiltins = false;
};

ShaderTagTable& GetShaderTagTable()
{
    static ShaderTagTable table;
    return table;
}

// The caller holds the lock.
int RegisterShaderTag(ShaderTagTable& table, const char* text)
{
    if (!table.hasBuiltins)
    {
        table.hasBuiltins = true;
        for (const char* builtin : kBuiltinShaderTagTexts)
            table.ids.emplace(builtin, static_cast<int>(table.ids.size()));
    }
    ShaderMemoryRootScope root;
    // emplace leaves an existing entry alone, so a known text returns its old id and keeps its
    // first spelling. A new one gets the size before insertion: 12 for the first after the
    // built-ins.
    const auto inserted = table.ids.emplace(text, static_cast<int>(table.ids.size()));
    return inserted.first->second;
}

std::string UpperShaderTagText(const char* text)
{
    std::string upper(text);
    for (char& c : upper)
        c = UpperShaderTagChar(c);
    return upper;
}

void InitializeShaderTagsEntry(void*)
{
    InitializeShaderTags();
}

void CleanupShaderTagsEntry(void*)
{
    CleanupShaderTags();
}

InitCleanupRegistration gShaderTagsRegistration(InitializeShaderTagsEntry, CleanupShaderTagsEntry);
}

int GetShaderTagID(const char* text)
{
    ShaderTagTable& table = GetShaderTagTable();
    Mutex::AutoLock guard(table.lock);
    return RegisterShaderTag(table, text != nullptr ? text : "");
}

const char* GetShaderTagName(int id)
{
    ShaderTagTable& table = GetShaderTagTable();
    Mutex::AutoLock guard(table.lock);
    // The map is ordered by text, so finding an id means walking the entries. The returned pointer
    // belongs to the map's node and holds until CleanupShaderTags clears the table.
    for (const auto& entry : table.ids)
        if (entry.second == id)
            return entry.first.c_str();
    return "<unknown tag>";
}

void InitializeShaderTags()
{
    // Registering any text brings in all the built-ins first; a built-in text adds no further id.
    GetShaderTagID(kBuiltinShaderTagTexts[0]);
}

void CleanupShaderTags()
{
    ShaderTagTable& table = GetShaderTagTable();
    Mutex::AutoLock guard(table.lock);
    table.ids.clear();
    // Without this reset the next new text would take id 0, which is LIGHTMODE's.
    table.hasBuiltins = false;
}

int FindShaderLightMode(const char* text)
{
    if (text == nullptr)
        return -1;
    const std::string upper = UpperShaderTagText(text);
    for (int i = 0; i < kLightModeCount; i++)
        if (upper == kShaderLightModes[i].name)
            return i;
    return -1;
}

const char* GetShaderLightModeName(int lightMode)
{
    return lightMode >= 0 && lightMode < kLightModeCount ? kShaderLightModes[lightMode].name : "";
}

ShaderRenderPath GetShaderLightModeRenderPath(int lightMode)
{
    return lightMode >= 0 && lightMode < kLightModeCount ? kShaderLightModes[lightMode].path : kRenderPathNone;
}

int ParseShaderRequireOptions(const char* text)
{
    if (text == nullptr)
        return 0;
    return UpperShaderTagText(text).find("SOFTVEGETATION") != std::string::npos ? kPassOptionSoftVegetation : 0;
}

bool ParseRenderQueue(const char* text, int& queue)
{
    if (text == nullptr)
        return false;
    const std::string upper = UpperShaderTagText(text);
    for (const RenderQueueRow& row : kRenderQueues)
    {
        const size_t length = std::strlen(row.name);
        if (upper.compare(0, length, row.name) != 0)
            continue;
        if (upper.size() == length)
        {
            queue = row.queue;
            return true;
        }
        // strtol skips white space, takes a sign and stops at the first non-digit:
        // "TRANSPARENT-10" leaves "-10" and gives 3000 - 10 = 2990. errno is cleared first because
        // strtol sets it on overflow but does not reset it on success.
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        errno = 0;
        const long offset = std::strtol(rest, &end, 10);
        // An offset beyond the queue numbers' range is no queue.
        if (end != rest && errno == 0 && offset >= -2147483648L - row.queue && offset <= 2147483647L - row.queue)
        {
            queue = static_cast<int>(row.queue + offset);
            return true;
        }
    }
    return false;
}
