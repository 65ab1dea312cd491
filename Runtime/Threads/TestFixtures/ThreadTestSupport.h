#pragma once

// Test helpers for threads: bounded waits on a condition, and what the system shows of a thread.

#include "Runtime/Threads/ThreadId.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sched.h>
#include <string>
#include <unistd.h>

// Polls the condition (yielding) until it holds or the time-out passes; true when it held.
template <typename Condition>
bool WaitUntil(Condition condition, double timeoutSeconds = 10.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        sched_yield();
    }
    return true;
}

inline std::string TaskPath(ThreadId id, const char* entry)
{
    return "/proc/self/task/" + std::to_string(id) + "/" + entry;
}

// The name the system shows for the thread.
inline std::string ReadThreadName(ThreadId id)
{
    std::ifstream file(TaskPath(id, "comm"));
    std::string name;
    std::getline(file, name);
    return name;
}

// Field number `field` (1-based, as in proc(5)) of the thread's stat line, or "" when missing.
inline std::string ReadThreadStatField(ThreadId id, int field)
{
    std::ifstream file(TaskPath(id, "stat"));
    std::string line;
    std::getline(file, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return "";
    size_t position = close + 2;
    for (int current = 3; current < field; ++current)
    {
        position = line.find(' ', position);
        if (position == std::string::npos)
            return "";
        ++position;
    }
    return line.substr(position, line.find(' ', position) - position);
}

inline bool ThreadExists(ThreadId id)
{
    return access(TaskPath(id, "stat").c_str(), F_OK) == 0;
}
