#include "Runtime/VirtualFileSystem/FileChangeWatch.h"

#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/LocalFileFaults.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <new>

namespace
{
const uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
const uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MOVE_SELF |
                               IN_DELETE_SELF | IN_ONLYDIR;

// One inode watched for any number of FileChangeWatch items. A folder keeps, per name looked for,
// when an entry of that name last changed (names compare ignoring ASCII case, which only adds
// looks for paths resolved ignoring case).
struct WatchRecord
{
    int      users = 0;
    uint64_t createdAt = 0;
    uint64_t changedAt = 0;                          // the inode itself
    std::map<TolvaStr, std::pair<int, uint64_t>> names; // name -> users, last change
};

// The process's notification queue and what it has told so far. Every event read advances the
// count; a record created or changed is stamped with it.
class WatchQueue
{
public:
    // Never destroyed: readers released during exit may still stop their watches.
    static WatchQueue& Get()
    {
        alignas(WatchQueue) static char storage[sizeof(WatchQueue)];
        static WatchQueue* queue = new (storage) WatchQueue();
        return *queue;
    }

    Mutex& GetMutex()                                { return m_Mutex; }

    // Under the mutex: the record's stamp, adding a user (and the name) to the inode's record.
    bool Add(const TolvaStr& path, const TolvaStr& name, bool folder, int* watch, uint64_t* createdAt)
    {
        if (!Open() || LocalFileFault(kLocalFileWatch, path.c_str()) > 0)
            return false;
        *watch = inotify_add_watch(m_Descriptor, path.c_str(), (folder ? kFolderEvents : kFileEvents) | IN_MASK_ADD);
        if (*watch < 0)
            return false;
        WatchRecord& record = m_Records[*watch];
        if (record.users++ == 0)
        {
            record.createdAt = ++m_Count;
            record.changedAt = record.createdAt;
        }
        if (!name.empty())
        {
            std::pair<int, uint64_t>& named = record.names[name];
            if (named.first++ == 0)
                named.second = record.createdAt;
        }
        *createdAt = record.createdAt;
        return true;
    }

    // Under the mutex: one user of the record less; the last removes the inode's watch.
    void Remove(int watch, uint64_t createdAt, const TolvaStr& name)
    {
        auto found = m_Records.find(watch);
        if (found == m_Records.end() || found->second.createdAt != createdAt)
            return;
        WatchRecord& record = found->second;
        auto named = record.names.find(name);
        if (named != record.names.end() && --named->second.first == 0)
            record.names.erase(named);
        if (--record.users > 0)
            return;
        m_Records.erase(found);
        inotify_rm_watch(m_Descriptor, watch);
    }

    // Under the mutex: reads every pending event.
    void ReadPending()
    {
        alignas(struct inotify_event) char buffer[16 * (sizeof(struct inotify_event) + NAME_MAX + 1)];
        for (;;)
        {
            const ssize_t length = read(m_Descriptor, buffer, sizeof(buffer));
            if (length <= 0)
                return;
            for (ssize_t at = 0; at < length;)
            {
                const struct inotify_event* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
                Take(*event);
            }
        }
    }

    // Under the mutex: when the record the item was made with last changed (for a folder, it or
    // the entry of the item's name); past any count when the record is gone or the queue
    // overflowed after `since`.
    uint64_t ChangedAt(int watch, uint64_t createdAt, const TolvaStr& name, uint64_t since) const
    {
        auto found = m_Records.find(watch);
        if (m_OverflowAt > since || found == m_Records.end() || found->second.createdAt != createdAt)
            return UINT64_MAX;
        uint64_t changed = found->second.changedAt;
        auto named = found->second.names.find(name);
        if (named != found->second.names.end() && named->second.second > changed)
            changed = named->second.second;
        return changed;
    }

    uint64_t GetCount() const                        { return m_Count; }

private:
    WatchQueue() = default;

    bool Open()
    {
        if (m_Descriptor == -1)
            m_Descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        return m_Descriptor >= 0;
    }

    void Take(const struct inotify_event& event)
    {
        const uint64_t stamp = ++m_Count;
        if ((event.mask & IN_Q_OVERFLOW) != 0)
        {
            m_OverflowAt = stamp;
            return;
        }
        auto found = m_Records.find(event.wd);
        if (found == m_Records.end())
            return;
        if ((event.mask & IN_IGNORED) != 0)
        {
            // The inode is gone or its file system unmounted: the descriptor may come back for another.
            m_Records.erase(found);
            return;
        }
        if (event.len == 0 || event.name[0] == '\0')
        {
            found->second.changedAt = stamp;
            return;
        }
        for (auto& named : found->second.names)
        {
            if (strcasecmp(named.first.c_str(), event.name) == 0)
                named.second.second = stamp;
        }
    }

    Mutex m_Mutex;
    int m_Descriptor = -1;
    uint64_t m_Count = 0;
    uint64_t m_OverflowAt = 0;
    std::map<int, WatchRecord> m_Records;
};

// The folders of an absolute path, each with the component that follows it, and the file.
void AddPathSteps(const TolvaStr& path, std::vector<std::pair<TolvaStr, TolvaStr>>& steps)
{
    size_t start = 1;
    while (start < path.size())
    {
        size_t end = path.find('/', start);
        if (end == TolvaStr::npos)
            end = path.size();
        if (end > start)
            steps.emplace_back(start == 1 ? TolvaStr("/") : path.substr(0, start - 1), path.substr(start, end - start));
        start = end + 1;
    }
}
}

FileChangeWatch::~FileChangeWatch()
{
    Stop();
}

bool FileChangeWatch::Start(const char* absolutePath)
{
    Stop();
    const TolvaStr path(absolutePath);
    if (path.empty() || path[0] != '/')
        return false;
    std::vector<std::pair<TolvaStr, TolvaStr>> steps;
    AddPathSteps(path, steps);
    char resolved[PATH_MAX];
    if (realpath(absolutePath, resolved) == nullptr)
        return false;
    if (path != resolved)
        AddPathSteps(TolvaStr(resolved), steps);

    bool watched = AddItem(path, TolvaStr(), false);
    for (size_t i = 0; i < steps.size() && watched; ++i)
        watched = AddItem(steps[i].first, steps[i].second, true);
    if (!watched)
        Stop();
    return watched;
}

bool FileChangeWatch::AddItem(const TolvaStr& path, const TolvaStr& name, bool folder)
{
    WatchQueue& queue = WatchQueue::Get();
    Mutex::AutoLock lock(queue.GetMutex());
    Item item{0, 0, name};
    if (!queue.Add(path, name, folder, &item.watch, &item.createdAt))
        return false;
    m_Items.push_back(item);
    return true;
}

void FileChangeWatch::Stop()
{
    if (!m_Items.empty())
    {
        WatchQueue& queue = WatchQueue::Get();
        Mutex::AutoLock lock(queue.GetMutex());
        for (const Item& item : m_Items)
            queue.Remove(item.watch, item.createdAt, item.name);
    }
    m_Items.clear();
    m_AcceptedAt = 0;
    m_LookedAt = 0;
}

bool FileChangeWatch::HasChanged()
{
    if (m_Items.empty())
        return true;
    WatchQueue& queue = WatchQueue::Get();
    Mutex::AutoLock lock(queue.GetMutex());
    queue.ReadPending();
    m_LookedAt = queue.GetCount();
    if (m_AcceptedAt == 0)
        return true;
    // Every event, overflow and record made is counted: with nothing counted since the accepted
    // look, no item can have changed.
    if (m_LookedAt == m_AcceptedAt)
        return false;
    for (const Item& item : m_Items)
    {
        if (queue.ChangedAt(item.watch, item.createdAt, item.name, m_AcceptedAt) > m_AcceptedAt)
            return true;
    }
    // Only other names and inodes were told of since the accepted look: the file is vouched for
    // up to now, and the next look walks the items only when something more has been counted.
    m_AcceptedAt = m_LookedAt;
    return false;
}
