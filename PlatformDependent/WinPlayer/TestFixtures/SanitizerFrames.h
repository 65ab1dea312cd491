#pragma once

// Sanitized programs a test runs as processes of their own, run without the sanitizers' own
// symbolization, and the frames of their reports named with addr2line instead. Their leak check
// at exit matches the scripting runtime's blocks against the suppressions by their library's
// name, yet names the allocator's frame of each block before it looks at the next, which loads
// and sorts the debug information of all the program's modules: half a second of each run of the
// builder or the player. Only a failing run prints frames, so only a failing run starts addr2line.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace SanitizerFrames
{
// A frame line ("    #3 0x7f0a12  (/usr/lib/libx.so+0x1a2b)") that names only its module: its module and the offset to look up (a caller's frame
// by its call, the byte before the return address).
inline bool ParseUnnamedFrame(const std::string& line, std::string& module, unsigned long long& offset)
{
    const size_t hash = line.find_first_not_of(' ');
    if (hash == std::string::npos || line[hash] != '#' || line.size() < 2 || line.back() != ')')
        return false;
    const size_t open = line.find("  (", hash);
    const size_t plus = line.rfind("+0x");
    if (open == std::string::npos || plus == std::string::npos || plus < open || line.find(" in ", hash) != std::string::npos)
        return false;
    module = line.substr(open + 3, plus - open - 3);
    char* end = nullptr;
    offset = std::strtoull(line.c_str() + plus + 1, &end, 16);
    if (end != line.c_str() + line.size() - 1 || module.empty())
        return false;
    if (std::strtoul(line.c_str() + hash + 1, nullptr, 10) > 0 && offset > 0)
        --offset;
    return true;
}

// addr2line's function and source line for each offset in the module, "" where it could not run.
inline std::vector<std::string> Look(const std::string& module, const std::vector<unsigned long long>& offsets, const std::string& folder)
{
    std::vector<std::string> arguments = {"addr2line", "-f", "-C", "-e", module};
    for (unsigned long long offset : offsets)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "0x%llx", offset);
        arguments.push_back(text);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string answers = folder + "/addr2line.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, answers.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    int status = 0;
    const bool ran = posix_spawnp(&child, "addr2line", &actions, nullptr, argv.data(), environ) == 0 &&
                     waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    std::vector<std::string> names(offsets.size());
    std::ifstream input(answers);
    std::string function, place;
    for (size_t i = 0; ran && i < offsets.size() && std::getline(input, function) && std::getline(input, place); ++i)
    {
        if (function != "??")
            names[i] = function + " " + place;
    }
    input.close();
    std::remove(answers.c_str());
    return names;
}
}

// The environment ("NAME=value" entries) with ASAN_OPTIONS saying "symbolize=0", unless it says
// how to symbolize already.
inline void WithoutSanitizerSymbolization(std::vector<std::string>& environment)
{
    for (std::string& variable : environment)
    {
        if (variable.compare(0, 13, "ASAN_OPTIONS=") != 0)
            continue;
        if (variable.find("symbolize=") == std::string::npos)
            variable += variable.size() > 13 ? ":symbolize=0" : "symbolize=0";
        return;
    }
    environment.push_back("ASAN_OPTIONS=symbolize=0");
}

// The lines with every frame that names only its module given its function and source line
// ("    #3 0x7f0a12 in Function file.cpp:12 (/usr/lib/libx.so+0x1a2b)"); folder takes addr2line's
// answers for a moment.
inline std::vector<std::string> WithNamedSanitizerFrames(std::vector<std::string> lines, const std::string& folder)
{
    struct Frame
    {
        size_t line;
        size_t index;
    };
    std::map<std::string, std::vector<unsigned long long>> offsets;
    std::map<std::string, std::vector<Frame>> frames;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string module;
        unsigned long long offset = 0;
        if (!SanitizerFrames::ParseUnnamedFrame(lines[i], module, offset))
            continue;
        frames[module].push_back({i, offsets[module].size()});
        offsets[module].push_back(offset);
    }
    for (const auto& entry : frames)
    {
        const std::vector<std::string> names = SanitizerFrames::Look(entry.first, offsets[entry.first], folder);
        for (const Frame& frame : entry.second)
        {
            if (names[frame.index].empty())
                continue;
            std::string& line = lines[frame.line];
            const size_t open = line.find("  (", line.find('#'));
            line = line.substr(0, open) + " in " + names[frame.index] + line.substr(open + 1);
        }
    }
    return lines;
}

// The text with its frames named as above.
inline std::string WithNamedSanitizerFrames(const std::string& text, const std::string& folder)
{
    if (text.find("+0x") == std::string::npos)
        return text;
    std::vector<std::string> lines;
    std::istringstream input(text);
    for (std::string line; std::getline(input, line);)
        lines.push_back(line);
    lines = WithNamedSanitizerFrames(std::move(lines), folder);
    std::string named;
    for (size_t i = 0; i < lines.size(); ++i)
        named += lines[i] + (i + 1 < lines.size() || text.back() == '\n' ? "\n" : "");
    return named;
}
