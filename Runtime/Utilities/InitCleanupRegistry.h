#pragma once

// File-scope objects register an init and a cleanup function here instead of building engine
// objects in their static constructors. The player runs the pending inits, sorted by order, once
// memory and the main thread are set up (and again after modules register), and every cleanup in
// reverse at shutdown. Used on one thread only; registering allocates nothing.

typedef void (*RegistryFunction)(void* userData);

class InitCleanupRegistry
{
public:
    enum { kMaxEntries = 350 };

    constexpr InitCleanupRegistry() = default;

    // Appends an entry; the 351st ends the process with exit code -1 (after a debugger break).
    void Add(RegistryFunction init, RegistryFunction cleanup, int order, void* userData);
    // Sorts the table by order and runs every init not yet run, including ones added meanwhile.
    void ExecuteInitializations();
    // Runs every cleanup, last entry first.
    void ExecuteCleanups();
    // The number of entries registered.
    int GetCount() const { return m_Count; }

    // The process's registry, usable from any static constructor.
    static InitCleanupRegistry& Get();

private:
    struct Entry
    {
        int order = 0;
        void* userData = nullptr;
        RegistryFunction init = nullptr;
        RegistryFunction cleanup = nullptr;
        bool initialized = false;
    };

    Entry m_Entries[kMaxEntries] = {};
    int m_Count = 0;
};

// Runs the process registry's pending initialisations.
void ExecuteInitializations();
// Runs the process registry's cleanups in reverse.
void ExecuteCleanups();

// A file-scope object whose construction registers an entry in the process registry.
class InitCleanupRegistration
{
public:
    InitCleanupRegistration(RegistryFunction init, RegistryFunction cleanup, int order = 0,
                            void* userData = nullptr);
};
