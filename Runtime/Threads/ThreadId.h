#pragma once

#include <cstdint>

// The operating system's id of a thread (the kernel thread id); 0 is no thread.
typedef uint32_t ThreadId;

// Scheduling priority of an engine thread; 3 has no meaning.
enum ThreadPriority
{
    kLowPriority = 0,         // background worker pool
    kBelowNormalPriority = 1, // loading and other background threads
    kNormalPriority = 2,      // default
    kHighPriority = 4,        // loading thread while the main thread waits for it
};
