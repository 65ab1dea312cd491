#include "Runtime/Network/PlayerConnectionConfig.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

namespace
{
// Longest file the player reads: the two forms fit well within it.
const size_t kMaxConfigSize = 4096;

bool IsDottedIPv4(const char* text)
{
    in_addr address;
    return ::inet_pton(AF_INET, text, &address) == 1;
}

bool ParseListen(const char* text, PlayerConnectionConfig& config)
{
    unsigned editorId = 0;
    int debugging = 0, wait = 0;
    char rest = 0;
    const int read = std::sscanf(text, " listen %u %d %d %c", &editorId, &debugging, &wait, &rest);
    if (read != 3)
        return false;
    config.mode = PlayerConnectionConfig::kListen;
    config.editorId = editorId;
    config.debugging = debugging;
    config.waitAtStartup = wait != 0;
    return true;
}

bool ParseConnect(const char* text, PlayerConnectionConfig& config)
{
    char word[16];
    int used = 0;
    if (std::sscanf(text, " connect%n", &used) != 0 || used == 0 || (text[used] != ' ' && text[used] != '\t' && text[used] != '\n' && text[used] != '\r'))
        return false;
    std::vector<std::string> addresses;
    const char* at = text + used;
    for (;;)
    {
        int length = 0;
        if (std::sscanf(at, " %15s%n", word, &length) != 1)
            break;
        // A word of 15 characters that goes on is longer than any dotted IPv4 address.
        if (!IsDottedIPv4(word) || (at[length] != '\0' && at[length] != ' ' && at[length] != '\t' && at[length] != '\n' && at[length] != '\r'))
            return false;
        if (int(addresses.size()) == PlayerConnectionConfig::kMaxEditorAddresses)
            return false;
        addresses.push_back(word);
        at += length;
    }
    if (addresses.empty())
        return false;
    config.mode = PlayerConnectionConfig::kConnect;
    config.editorAddresses = addresses;
    return true;
}
}

bool ParsePlayerConnectionConfig(const char* text, PlayerConnectionConfig& config)
{
    PlayerConnectionConfig read;
    if (text != nullptr && (ParseListen(text, read) || ParseConnect(text, read)))
    {
        config = read;
        return true;
    }
    ErrorString(Format("PlayerConnection config should be in the format: \"%s\" or \"%s\"",
                       "listen <guid> <debugging> <waitonstartup>", "connect <ip>").c_str());
    return false;
}

bool ReadPlayerConnectionConfig(const std::string& dataFolder, PlayerConnectionConfig& config)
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
        ErrorString(Format("PlayerConnection config %s is not a short text; ignored", path.c_str()).c_str());
        return false;
    }
    text[size] = '\0';
    return ParsePlayerConnectionConfig(text, config);
}
