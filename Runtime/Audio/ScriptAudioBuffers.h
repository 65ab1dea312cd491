#pragma once

// The managed float arrays through which the kit's callbacks hand samples to scripts: the PCM
// readers of script clips and the scripts' audio filters. A script sees an array of exactly the
// request's length; each length gets its own array, made the first time it is asked for and
// pinned, so blocks of a size already seen allocate nothing. The two users have a lock each, so
// a filter and a clip reader can run at once.

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Threads/Mutex.h"

#include <cstddef>
#include <vector>

class ScriptAudioBuffers
{
public:
    // Most floats one request may ask for; a larger one is refused.
    static constexpr size_t kMostFloats = 1 << 20;

    // The arrays of one user, under its lock.
    class Arrays
    {
    public:
        Mutex& GetLock()                        { return m_Lock; }
        // The array of count floats (count >= 1), made on first use; null when the scripting
        // runtime does not run or count is 0 or above kMostFloats. Caller holds the lock.
        ScriptingArrayPtr Get(size_t count);
        void Free();                            // caller holds the lock

    private:
        struct Entry
        {
            size_t count;
            ScriptingGCHandle handle;
        };
        Mutex m_Lock;
        std::vector<Entry> m_Entries;
    };

    Arrays& GetFilterArrays()                   { return m_Filter; }
    Arrays& GetReaderArrays()                   { return m_Reader; }
    // Drops every array (after the game's assemblies reload or before the runtime stops): filter
    // lock first, then the reader lock, held across the whole release.
    void Reset();

private:
    Arrays m_Filter;
    Arrays m_Reader;
};

ScriptAudioBuffers& GetScriptAudioBuffers();
