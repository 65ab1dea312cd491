/*
 * Holds one session's events in memory as the exact text of its "e" file, and moves them between
 * that text, the session folder and the JSON blocks built for upload. Adding an event gives the
 * session its identifier, archiving names the folder from that identifier and the header, and
 * restoring decodes the text back into the queue. Purging cuts sent events from the front. Setup
 * must come first, since each folder path is built from the root it sets.
 */
#include "Runtime/CloudWebServices/SessionContainer.h"

#include "Runtime/CloudWebServices/CloudClock.h"
#include "Runtime/CloudWebServices/CloudFiles.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace
{
std::atomic<uint16_t> gSessionCounter{0};

const char kEventsFile[] = "e";
const char kHeaderFile[] = "s";
const char kGroupFile[] = "g";
const char kDeletedFile[] = "d";

// A decimal number ended by ':' at pos; pos moves past the ':'.
bool ReadNumber(const TolvaStr& text, size_t& pos, uint64_t limit, uint64_t& value)
{
    value = 0;
    const size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
    {
        value = value * 10 + uint64_t(text[pos] - '0');
        // Checked after each digit, so a long run of digits is refused before the next
        // multiplication could overflow. On failure pos may already have moved, so the caller has
        // to give up on the text.
        if (value > limit)
            return false;
        ++pos;
    }
    // At least one digit and the ':' are required: ":" alone and a number that runs to the end of
    // the text both fail.
    if (pos == start || pos >= text.size() || text[pos] != ':')
        return false;
    ++pos;
    return true;
}
}

size_t FormatSessionRecordPrefix(char* out, size_t dataSize, uint32_t flags)
{
    // The longest prefix fits exactly: 20 digits of a 64-bit size, 10 digits of flags and two ':'
    // make 32. No terminating zero is written, so callers must use the returned length.
    char* end = std::to_chars(out, out + kSessionRecordPrefixMax, dataSize).ptr;
    *end++ = ':';
    end = std::to_chars(end, out + kSessionRecordPrefixMax, flags).ptr;
    *end++ = ':';
    return size_t(end - out);
}

void SessionEventQueue::Push(std::string_view data, uint32_t flags)
{
    char prefix[kSessionRecordPrefixMax];
    const size_t prefixSize = FormatSessionRecordPrefix(prefix, data.size(), flags);
    m_Text.append(prefix, prefixSize);
    // Taken between the two appends, when the text's size is the place where the data will start.
    // For "a" with flags 1 in an empty queue the prefix is "1:1:", so the offset is 4 and the text
    // ends up as the 6 bytes "1:1:a" and a line feed.
    m_Events.push_back(Entry{m_Text.size(), data.size(), flags});
    m_Text.append(data.data(), data.size());
    m_Text += '\n';
    if (flags & kEventFlagHighPriority)
        ++m_HighPriorityCount;
}

void SessionEventQueue::PushRecord(std::string_view record, size_t prefixSize, uint32_t flags)
{
    // The entry must be worked out before the append changes the text's size. The record has to
    // hold at least its prefix and line feed, as the unsigned subtraction would wrap otherwise.
    m_Events.push_back(Entry{m_Text.size() + prefixSize, record.size() - prefixSize - 1, flags});
    m_Text.append(record.data(), record.size());
    if (flags & kEventFlagHighPriority)
        ++m_HighPriorityCount;
}

void SessionEventQueue::PopFront(size_t count)
{
    if (count > m_Events.size())
        count = m_Events.size();
    if (count == 0)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        if (m_Events[i].flags & kEventFlagHighPriority)
            --m_HighPriorityCount;
    }
    const Entry& last = m_Events[count - 1];
    // Worked out before the erase, which moves other entries into the place that last refers to.
    // With "a", "b" and "c" queued and one popped, cut is 4 + 1 + 1 = 6, and the offset of "b"
    // goes from 10 to 4.
    const size_t cut = last.offset + last.size + 1;
    m_Events.erase(m_Events.begin(), m_Events.begin() + std::ptrdiff_t(count));
    m_Text.erase(0, cut);
    for (Entry& entry : m_Events)
        entry.offset -= cut;
}

void SessionEventQueue::Clear()
{
    m_Text.clear();
    m_Events.clear();
    m_HighPriorityCount = 0;
}

CloudEventInfo SessionEventQueue::operator[](size_t index) const
{
    // The index is not checked. The view made from it points into m_Text, so it holds only until
    // the queue next changes.
    const Entry& entry = m_Events[index];
    return CloudEventInfo(std::string_view(m_Text).substr(entry.offset, entry.size), entry.flags);
}

uint64_t MakeSessionIdentifier(uint32_t sessionTime, uint16_t counter)
{
    // A counter is at most 65535, below the factor, so it cannot spill into the time's digits and
    // different pairs give different identifiers.
    return uint64_t(sessionTime) * 100000ull + counter;
}

TolvaStr MakeSessionFolderName(uint64_t identifier, const TolvaStr& header)
{
    // Hash128 takes its seeds from these two variables and leaves the two halves of the hash in
    // them.
    uint64_t first = 0x12345678, second = 0x12345678;
    SpookyHash::Hash128(header.data(), header.size(), &first, &second);
    char name[48];
    std::snprintf(name, sizeof(name), "%llu.%08x", static_cast<unsigned long long>(identifier), unsigned(first & 0xFFFFFFFFu));
    return name;
}

void DecodeSessionEvents(const TolvaStr& text, SessionEventQueue& events)
{
    size_t pos = 0;
    while (pos < text.size())
    {
        uint64_t length = 0, flags = 0;
        if (!ReadNumber(text, pos, text.size(), length) || !ReadNumber(text, pos, UINT32_MAX, flags))
            return;
        // The order matters: the second test makes sure of room for the line feed, so that
        // text[pos + length] is inside the text. With 3 bytes left, a length of 3 stops here.
        if (length > text.size() - pos || length + 1 > text.size() - pos || text[pos + length] != '\n')
            return;
        // A record without data is stepped over but not queued, so the queue can be shorter than
        // the file's list of records.
        if (length != 0)
            events.Push(std::string_view(text).substr(pos, size_t(length)), uint32_t(flags));
        pos += size_t(length) + 1;
    }
}

void SessionContainer::Setup(uint16_t index, SessionEventManager* owner, const TolvaStr& root)
{
    ResetDataContainer();
    m_Index = index;
    m_Owner = owner;
    m_Root = root;
}

void SessionContainer::ResetDataContainer()
{
    m_FolderName.clear();
    m_Header.clear();
    m_Group.clear();
    m_Events.Clear();
    m_SessionIdentifier = 0;
    m_SessionTime = 0;
    m_SessionCounter = 0;
    m_InUse = m_Dirty = m_Held = m_TimerArmed = m_TimerExpired = false;
}

void SessionContainer::GenerateSessionIdentifier()
{
    m_SessionTime = uint32_t(GetCloudClock().secondsSinceEpoch());
    // Relaxed order is enough, as only the counter's own value matters and no other data is handed
    // over through it.
    m_SessionCounter = gSessionCounter.fetch_add(1, std::memory_order_relaxed);
    m_SessionIdentifier = MakeSessionIdentifier(m_SessionTime, m_SessionCounter);
}

void SessionContainer::AddEvent(std::string_view data, uint32_t flags)
{
    m_Events.Push(data, flags);
    OnEventAdded();
}

void SessionContainer::AddRecord(std::string_view record, size_t prefixSize, uint32_t flags)
{
    m_Events.PushRecord(record, prefixSize, flags);
    OnEventAdded();
}

void SessionContainer::OnEventAdded()
{
    // Zero stands for no identifier yet, so the session's time is that of its first event unless
    // archiving came earlier.
    if (m_SessionIdentifier == 0)
        GenerateSessionIdentifier();
    m_Dirty = true;
}

void SessionContainer::PurgeItems(size_t count)
{
    m_Events.PopFront(count);
    m_Dirty = true;
}

TolvaStr SessionContainer::GetFolderPath(const TolvaStr& folderName) const
{
    return AppendPathComponent(m_Root, folderName);
}

bool SessionContainer::ArchiveContainer()
{
    // Once set, the name stays, even when the header its hash came from changes, so later archives
    // write to the same folder. A restored container likewise keeps the folder it was read from.
    if (m_FolderName.empty())
    {
        if (m_SessionIdentifier == 0)
            GenerateSessionIdentifier();
        m_FolderName = MakeSessionFolderName(m_SessionIdentifier, m_Header);
    }
    const TolvaStr folder = GetFolderPath(m_FolderName);
    if (!CreateDirectoryRecursive(folder))
        return false;
    const TolvaStr& events = m_Events.GetText();
    const bool wroteEvents = WriteCloudFile(AppendPathComponent(folder, kEventsFile), events.data(), events.size());
    const bool wroteHeader = WriteCloudFile(AppendPathComponent(folder, kHeaderFile), m_Header.data(), m_Header.size());
    if (!m_Group.empty())
        WriteCloudFile(AppendPathComponent(folder, kGroupFile), m_Group.data(), m_Group.size());
    // The group's result is not counted. On either false return m_Dirty keeps its value, so the
    // container still shows as unsaved.
    if (!wroteEvents && !wroteHeader)
        return false;
    m_Dirty = false;
    return true;
}

bool SessionContainer::RestoreContainer(const TolvaStr& folderName, char* buffer, size_t size)
{
    m_FolderName = folderName;
    m_Events.Clear();
    const TolvaStr folder = GetFolderPath(folderName);
    TolvaStr text;
    // An empty "e" file counts as not read, so the result then rests on the header alone.
    bool readEvents = ReadCloudFileInChunks(AppendPathComponent(folder, kEventsFile), buffer, size, text) && !text.empty();
    if (readEvents)
        DecodeSessionEvents(text, m_Events);
    const bool readHeader = ReadCloudFileInChunks(AppendPathComponent(folder, kHeaderFile), buffer, size, m_Header);
    if (!ReadCloudFileInChunks(AppendPathComponent(folder, kGroupFile), buffer, size, m_Group))
        m_Group.clear();
    // A failed restore still leaves the folder name set and the queue empty.
    if (!readEvents && !readHeader)
        return false;
    m_Dirty = false;
    return true;
}

bool SessionContainer::DeleteOneFile(const TolvaStr& path, bool& locked)
{
    locked = false;
    if (!PathExists(path) || DeleteFileIfExists(path.c_str(), false))
        return true;
    // Asked before the write below, so it describes the file as the failed delete left it.
    locked = IsFileLocked(path);
    // Should the file outlast the second delete too, a lone line feed in "e" decodes to no events.
    WriteCloudFile(path, "\n", 1);
    return DeleteFileIfExists(path.c_str(), false);
}

bool SessionContainer::DeleteContainer(const TolvaStr& folderName)
{
    // Cleared before the early returns, so the findings belong to this call and not to an earlier
    // one.
    m_FolderLocked = m_EventsDeleted = m_EventsLocked = m_HeaderDeleted = m_HeaderLocked = false;
    if (folderName.empty())
        return true;                // never written: nothing to delete (and never the root itself)
    const TolvaStr folder = GetFolderPath(folderName);
    DeleteFileIfExists(folder.c_str(), true);
    // Success is judged by whether the folder is still there, not by what the delete returned.
    if (!PathExists(folder))
        return true;
    DeleteFileIfExists(folder.c_str(), true);
    if (!PathExists(folder))
        return true;
    m_FolderLocked = IsFileLocked(folder);
    m_EventsDeleted = DeleteOneFile(AppendPathComponent(folder, kEventsFile), m_EventsLocked);
    m_HeaderDeleted = DeleteOneFile(AppendPathComponent(folder, kHeaderFile), m_HeaderLocked);
    DeleteFileIfExists(folder.c_str(), true);
    return !PathExists(folder);
}

bool SessionContainer::IsMarkedDeleted(const TolvaStr& folderName) const
{
    return !folderName.empty() && FileExists(AppendPathComponent(GetFolderPath(folderName), kDeletedFile));
}

void SessionContainer::MarkDeleted(const TolvaStr& folderName)
{
    if (folderName.empty())
        return;
    WriteCloudFile(AppendPathComponent(GetFolderPath(folderName), kDeletedFile), "", 0);
}

namespace
{
void AppendHeaderMember(TolvaStr& out, const TolvaStr& headerKey, const TolvaStr& header)
{
    // Without a header the member is left out together with its comma. The comma is valid because
    // the events member follows in both blocks.
    if (header.empty())
        return;
    AppendJsonString(out, headerKey);
    out += ':';
    // Added as it stands, not as a quoted string, so the header must itself be a JSON value.
    out += header;
    out += ',';
}
}

size_t SessionContainer::BuildJsonDataBlock(size_t maxEvents, const TolvaStr& headerKey, const TolvaStr& eventsKey, TolvaStr& out,
                                            size_t& highPriority) const
{
    size_t count = m_Events.Size();
    if (maxEvents != 0 && maxEvents < count)
        count = maxEvents;
    highPriority = 0;
    out = "{";
    AppendHeaderMember(out, headerKey, m_Header);
    AppendJsonString(out, eventsKey);
    out += ":[";
    bool first = true;
    for (size_t i = 0; i < count; ++i)
    {
        const CloudEventInfo event = m_Events[i];
        // Counted before events without data are skipped, so highPriority covers the same events
        // as the returned count.
        if (event.flags & kEventFlagHighPriority)
            ++highPriority;
        if (event.data.empty())
            continue;
        // Tested with a flag and not with i, because the first events may have been skipped and a
        // comma must not open the array.
        if (!first)
            out += ',';
        out.append(event.data.data(), event.data.size());
        first = false;
    }
    out += "]}";
    // Includes the events without data, so it is the count PurgeItems needs to drop what this
    // block covered.
    return count;
}

size_t SessionContainer::BuildDeleteJsonDataBlock(const TolvaStr& headerKey, const TolvaStr& eventsKey, TolvaStr& out) const
{
    out = "{";
    AppendHeaderMember(out, headerKey, m_Header);
    AppendJsonString(out, eventsKey);
    out += ":{\"type\":\"error\",\"name\":\"delete_failed\",\"custom_params\":{\"path\":";
    AppendJsonString(out, m_Root);
    out += ",\"folder\":";
    AppendJsonString(out, m_FolderName);
    out += ",\"files\":[{\"name\":\"e\",\"result\":";
    out += m_EventsDeleted ? '1' : '0';
    out += ",\"locked\":";
    out += m_EventsLocked ? '1' : '0';
    out += "},{\"name\":\"s\",\"result\":";
    out += m_HeaderDeleted ? '1' : '0';
    out += ",\"locked\":";
    out += m_HeaderLocked ? '1' : '0';
    // Closes, in order, the "s" file's object, the files array, custom_params, the events object
    // and the block.
    out += "}]}}}";
    return 1;
}
