#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    // Constant-initialised, so static constructors of any file may register before this file's.
    InitCleanupRegistry gRegistry;

    // True when a tracer (a debugger) is attached, from TracerPid in /proc/self/status.
    bool IsDebuggerAttached()
    {
        std::FILE* status = std::fopen("/proc/self/status", "r");
        if (status == nullptr)
            return false;
        char line[256];
        bool traced = false;
        while (std::fgets(line, sizeof(line), status) != nullptr)
        {
            if (std::strncmp(line, "TracerPid:", 10) == 0)
            {
                traced = std::atoi(line + 10) != 0;
                break;
            }
        }
        std::fclose(status);
        return traced;
    }
}

InitCleanupRegistry& InitCleanupRegistry::Get()
{
    return gRegistry;
}

void InitCleanupRegistry::Add(RegistryFunction init, RegistryFunction cleanup, int order, void* userData)
{
    // The log sink may not exist yet, so a full table ends the process without a message.
    if (m_Count >= kMaxEntries)
    {
        if (IsDebuggerAttached())
            std::raise(SIGTRAP);
        std::exit(-1);
    }
    Entry& entry = m_Entries[m_Count++];
    entry.order = order;
    entry.userData = userData;
    entry.init = init;
    entry.cleanup = cleanup;
    entry.initialized = false;
}

void InitCleanupRegistry::ExecuteInitializations()
{
    std::sort(m_Entries, m_Entries + m_Count, [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (int i = 0; i < m_Count; ++i)
    {
        Entry& entry = m_Entries[i];
        if (entry.init == nullptr || entry.initialized)
            continue;
        // The call may append entries (and so move nothing before i): read them by index again.
        entry.init(entry.userData);
        m_Entries[i].initialized = true;
    }
}

void InitCleanupRegistry::ExecuteCleanups()
{
    for (int i = m_Count - 1; i >= 0; --i)
    {
        if (m_Entries[i].cleanup != nullptr)
            m_Entries[i].cleanup(m_Entries[i].userData);
    }
}

void ExecuteInitializations()
{
    gRegistry.ExecuteInitializations();
}

void ExecuteCleanups()
{
    gRegistry.ExecuteCleanups();
}

InitCleanupRegistration::InitCleanupRegistration(RegistryFunction init, RegistryFunction cleanup, int order,
                                                 void* userData)
{
    gRegistry.Add(init, cleanup, order, userData);
}
