#pragma once

// The editor's instructions to a development player, from "PlayerConnectionConfigFile" in the
// data folder: "listen <editor id> <debugging> <wait on start-up>" or "connect <address> ..." (one
// to ten editor addresses, dotted IPv4 or host names of at most 15 characters). Every field is read
// with a width limit.

#include <cstdint>
#include <string>
#include <vector>

struct PlayerConnectionConfig
{
    enum Mode { kListen = 0, kConnect = 1 };
    static const int kMaxEditorAddresses = 10;

    Mode        mode = kListen;
    uint32_t    editorId = 0xFFFFFFFFu;
    int         debugging = 0;
    bool        waitAtStartup = false;
    std::vector<std::string> editorAddresses;   // connect mode, in file order
};

// Reads the text into config; false, with the format error logged when reportErrors is set, when it
// is neither form (the config then keeps its listen-mode defaults).
bool ParsePlayerConnectionConfig(const char* text, PlayerConnectionConfig& config, bool reportErrors = true);
// Reads the data folder's file; false when there is none or it is malformed (defaults kept). A
// look-ahead that the connection reads again later passes reportErrors false, so that a malformed
// file is reported once.
bool ReadPlayerConnectionConfig(const std::string& dataFolder, PlayerConnectionConfig& config, bool reportErrors = true);
