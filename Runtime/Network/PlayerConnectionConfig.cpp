#include "Runtime/Network/PlayerConnectionConfig.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstdio>
#include <cstring>

namespace
{
// Longest file the player reads: the two forms fit well within it.
const size_t kMaxConfigSize = 4096;
// An editor address field holds 15 characters and its terminator.
const size_t kMaxAddressLength = 15;

// "listen %u %d %d": the three values must be there; what follows them is not read.
bool ParseListen(const char* text, PlayerConnectionConfig& config)
{
    unsigned editorId = 0;
    int debugging = 0, wait = 0;
    if (std::sscanf(text, "listen %u %d %d", &editorId, &debugging, &wait) != 3)
        return false;
    config.mode = PlayerConnectionConfig::kListen;
    config.editorId = editorId;
    config.debugging = debugging;
    config.waitAtStartup = wait != 0;
    return true;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// "connect" and then up to ten whitespace-separated editor addresses (dotted or names, resolved
// when the player connects); words after the tenth are not read. An address longer than its
// field refuses the whole text rather than connecting to a cut name.
bool ParseConnect(const char* text, PlayerConnectionConfig& config)
{
    static const char kWord[] = "connect";
    if (std::strncmp(text, kWord, sizeof(kWord) - 1) != 0)
        return false;
    std::vector<std::string> addresses;
    const char* at = text + sizeof(kWord) - 1;
    while (int(addresses.size()) < PlayerConnectionConfig::kMaxEditorAddresses)
    {
        while (IsSpace(*at))
            ++at;
        const char* wordEnd = at;
        while (*wordEnd != '\0' && !IsSpace(*wordEnd))
            ++wordEnd;
        if (wordEnd == at)
            break;
        if (size_t(wordEnd - at) > kMaxAddressLength)
            return false;
        addresses.emplace_back(at, wordEnd);
        at = wordEnd;
    }
    if (addresses.empty())
        return false;
    config.mode = PlayerConnectionConfig::kConnect;
    config.editorAddresses = addresses;
    return true;
}
}

bool ParsePlayerConnectionConfig(const char* text, PlayerConnectionConfig& config, bool reportErrors)
{
    PlayerConnectionConfig read;
    if (text != nullptr && (ParseListen(text, read) || ParseConnect(text, read)))
    {
        config = read;
        return true;
    }
    if (reportErrors)
        ErrorString(Format("PlayerConnection config should be in the format: \"%s\" or \"%s\"",
                           "listen <guid> <debugging> <waitonstartup>", "connect <ip>").c_str());
    return false;
}

bool ReadPlayerConnectionConfig(const std::string& dataFolder, PlayerConnectionConfig& config, bool reportErrors)
{
    const std::string path = dataFolder + "/PlayerConnectionConfigFile";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char text[kMaxConfigSize + 1];
    const size_t size = std::fread(text, 1, kMaxConfigSize + 1, file);
    std::fclose(file);
    if (size > kMaxConfigSize || std::memchr(text, '\0', size) != nullptr)
    {
        if (reportErrors)
            ErrorString(Format("PlayerConnection config %s is not a short text; ignored", path.c_str()).c_str());
        return false;
    }
    text[size] = '\0';
    return ParsePlayerConnectionConfig(text, config, reportErrors);
}
