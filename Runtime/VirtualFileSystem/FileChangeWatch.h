#pragma once

// Tells, without asking the disk, whether a local file or the path that names it may have changed:
// the file's inode is watched for writes, truncation, attribute and link-count changes, moves and
// removal, and every folder on the path (as written and with its links resolved) for entries of
// the next component's name made, removed or moved, and for its own move, removal or attribute
// change. Events come from one notification queue the process shares; each look reads what is
// pending without waiting.
//
// A watch answers "changed" whenever it cannot vouch for the file: before its first AcceptCurrent,
// when it could not be set up, when the queue overflowed or one of its inodes stopped being watched
// since. The caller then compares the file itself and calls AcceptCurrent when it is unchanged.
// Not thread-safe per object; objects on different threads may be used at once.

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <vector>

class FileChangeWatch
{
public:
    FileChangeWatch() = default;
    FileChangeWatch(const FileChangeWatch&) = delete;
    FileChangeWatch& operator=(const FileChangeWatch&) = delete;
    ~FileChangeWatch();                              // Stop

    // Watches the file at an absolute path (any earlier watch stopped first); false, watching
    // nothing, when the queue or a watch cannot be had.
    bool Start(const char* absolutePath);
    void Stop();                                     // watches nothing
    bool IsWatching() const                          { return !m_Items.empty(); }

    // Reads the pending events; true unless watching and nothing that concerns the file came
    // since the last AcceptCurrent. A false answer vouches for the file up to this look, as
    // AcceptCurrent would.
    bool HasChanged();
    // The caller found the file as it was: only events read after the last HasChanged count.
    void AcceptCurrent()                             { m_AcceptedAt = m_LookedAt; }

private:
    struct Item
    {
        int      watch;                              // the queue's watch descriptor
        uint64_t createdAt;                          // the shared record's creation, to tell reused descriptors apart
        TolvaStr name;                               // the component looked for inside a folder; empty for the file
    };

    bool AddItem(const TolvaStr& path, const TolvaStr& name, bool folder);

    std::vector<Item> m_Items;
    uint64_t m_AcceptedAt = 0;                       // event count at the last accepted look; 0: never
    uint64_t m_LookedAt = 0;                         // event count at the last HasChanged
};
