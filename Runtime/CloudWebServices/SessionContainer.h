#pragma once

// One session of events: its header (the session information), an optional group and the queued
// events, in memory and in its session folder under the archive folder. A session folder is
// named "<session identifier>.<8 hex digits of the header's hash>" and holds the files
//   "e"  the events in queue order, each "<bytes of data>:<flags>:<data>" and a line feed (the
//        length keeps line feeds and any leading text of the data as they were);
//   "s"  the header text; "g" the group, when there is one;
//   "d"  empty: a folder that could not be deleted after upload, never uploaded again.
// Used by one thread at a time (the handler's scheduler thread, or the main thread when that is
// idle).

#include "Runtime/CloudWebServices/CloudEventInfo.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class SessionEventManager;

// The start of an event's record in an "e" file, "<bytes of data>:<flags>:", written to out; its
// length, never more than kSessionRecordPrefixMax.
const size_t kSessionRecordPrefixMax = 32;
size_t FormatSessionRecordPrefix(char* out, size_t dataSize, uint32_t flags);

// The events of a session, kept as the text of its "e" file (one block that grows, so that adding
// an event allocates nothing once the block has grown to a session's size) with the place and
// flags of each event beside it.
class SessionEventQueue
{
public:
    void Push(std::string_view data, uint32_t flags);
    // A whole record formatted already: prefix, data and line feed.
    void PushRecord(std::string_view record, size_t prefixSize, uint32_t flags);
    void PopFront(size_t count);                    // at most what is queued
    void Clear();
    size_t Size() const                             { return m_Events.size(); }
    bool Empty() const                              { return m_Events.empty(); }
    CloudEventInfo operator[](size_t index) const;
    size_t GetHighPriorityCount() const             { return m_HighPriorityCount; }
    // The "e" file's text of the queued events.
    const TolvaStr& GetText() const                 { return m_Text; }

private:
    struct Entry
    {
        size_t offset;                              // of the data in the text
        size_t size;
        uint32_t flags;
    };
    TolvaStr m_Text;
    std::vector<Entry> m_Events;
    size_t m_HighPriorityCount = 0;
};

// The identifier of a session: time × 100000 + counter. Containers take the counter from one
// process-wide count that starts at 0 and moves on (wrapping at 65536) with each identifier.
uint64_t MakeSessionIdentifier(uint32_t sessionTime, uint16_t counter);
// The folder name of a session: "%llu.%08x" of the identifier and the low 32 bits of the first
// half of the header's 128-bit hash (seeds 0x12345678).
TolvaStr MakeSessionFolderName(uint64_t identifier, const TolvaStr& header);

class SessionContainer
{
public:
    SessionContainer() = default;
    SessionContainer(const SessionContainer&) = delete;
    SessionContainer& operator=(const SessionContainer&) = delete;

    void Setup(uint16_t index, SessionEventManager* owner, const TolvaStr& root);

    // Everything but the root, index and owner back to empty.
    void ResetDataContainer();
    void AddEvent(std::string_view data, uint32_t flags);
    void AddRecord(std::string_view record, size_t prefixSize, uint32_t flags);
    void PurgeItems(size_t count);
    // Writes the session folder (named first when it has no name yet); false when the folder
    // cannot be made or neither "e" nor "s" was written.
    bool ArchiveContainer();
    // Reads the session folder of that name; true when its events or its header were read.
    bool RestoreContainer(const TolvaStr& folderName, char* buffer, size_t size);
    // Deletes the session folder of that name under the root, trying its files one by one when a
    // first delete leaves it; true when it is gone.
    bool DeleteContainer(const TolvaStr& folderName);
    bool IsMarkedDeleted(const TolvaStr& folderName) const;
    void MarkDeleted(const TolvaStr& folderName);

    // The JSON block of the first maxEvents events (all for 0); the number of events it holds, and
    // in highPriority those with the high-priority flag.
    size_t BuildJsonDataBlock(size_t maxEvents, const TolvaStr& headerKey, const TolvaStr& eventsKey, TolvaStr& out,
                              size_t& highPriority) const;
    // The report of a folder that could not be deleted; always 1.
    size_t BuildDeleteJsonDataBlock(const TolvaStr& headerKey, const TolvaStr& eventsKey, TolvaStr& out) const;

    const TolvaStr& GetRoot() const                 { return m_Root; }
    const TolvaStr& GetFolderName() const           { return m_FolderName; }
    TolvaStr GetFolderPath(const TolvaStr& folderName) const;
    const TolvaStr& GetHeader() const               { return m_Header; }
    void SetHeader(const TolvaStr& header)          { m_Header = header; }
    const TolvaStr& GetGroup() const                { return m_Group; }
    void SetGroup(const TolvaStr& group)            { m_Group = group; }
    SessionEventQueue& GetEvents()                  { return m_Events; }
    const SessionEventQueue& GetEvents() const      { return m_Events; }
    uint16_t GetIndex() const                       { return m_Index; }
    uint64_t GetSessionIdentifier() const           { return m_SessionIdentifier; }
    uint32_t GetSessionTime() const                 { return m_SessionTime; }

    bool m_InUse = false;
    bool m_Dirty = false;
    bool m_Held = false;                            // by the dispatcher, until its last block is posted
    bool m_TimerArmed = false;
    bool m_TimerExpired = false;

    // What the last DeleteContainer found: the folder locked, "e" gone, "e" locked, "s" gone, "s" locked.
    bool m_FolderLocked = false;
    bool m_EventsDeleted = false;
    bool m_EventsLocked = false;
    bool m_HeaderDeleted = false;
    bool m_HeaderLocked = false;

private:
    void GenerateSessionIdentifier();
    void OnEventAdded();
    // 1 when the file is gone; else its locked state is kept and one more try made.
    bool DeleteOneFile(const TolvaStr& path, bool& locked);

    TolvaStr m_Root;
    TolvaStr m_FolderName;
    SessionEventManager* m_Owner = nullptr;
    TolvaStr m_Group;
    TolvaStr m_Header;
    SessionEventQueue m_Events;
    uint64_t m_SessionIdentifier = 0;
    uint16_t m_Index = 0;
    uint32_t m_SessionTime = 0;
    uint16_t m_SessionCounter = 0;
};

// The events of an "e" file's text; a record cut short at the end of the text is dropped, as is
// anything after a record that does not parse.
void DecodeSessionEvents(const TolvaStr& text, SessionEventQueue& events);
