#include "Runtime/CloudWebServices/SessionContainer.h"

#include "Runtime/CloudWebServices/CloudClock.h"
#include "Runtime/CloudWebServices/CloudEventInfo.h"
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
        if (value > limit)
            return false;
        ++pos;
    }
    if (pos == start || pos >= text.size() || text[pos] != ':')
        return false;
    ++pos;
    return true;
}
}

void SessionEventQueue::Push(CloudEventInfo* event)
{
    event->Retain();
    m_Events.push_back(event);
    if (event->GetFlags() & kEventFlagHighPriority)
        ++m_HighPriorityCount;
}

void SessionEventQueue::PopFront(size_t count)
{
    if (count > m_Events.size())
        count = m_Events.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (m_Events[i]->GetFlags() & kEventFlagHighPriority)
            --m_HighPriorityCount;
        m_Events[i]->Release();
    }
    m_Events.erase(m_Events.begin(), m_Events.begin() + std::ptrdiff_t(count));
}

void SessionEventQueue::Clear()
{
    PopFront(m_Events.size());
}

uint64_t MakeSessionIdentifier(uint32_t sessionTime, uint16_t counter)
{
    return uint64_t(sessionTime) * 100000ull + counter;
}

TolvaStr MakeSessionFolderName(uint64_t identifier, const TolvaStr& header)
{
    uint64_t first = 0x12345678, second = 0x12345678;
    SpookyHash::Hash128(header.data(), header.size(), &first, &second);
    char name[48];
    std::snprintf(name, sizeof(name), "%llu.%08x", static_cast<unsigned long long>(identifier), unsigned(first & 0xFFFFFFFFu));
    return name;
}

TolvaStr EncodeSessionEvents(const SessionEventQueue& events)
{
    size_t size = 0;
    for (size_t i = 0; i < events.Size(); ++i)
        size += events[i]->GetData().size() + 24;
    TolvaStr text;
    text.reserve(size);
    char number[24];
    for (size_t i = 0; i < events.Size(); ++i)
    {
        const TolvaStr& data = events[i]->GetData();
        text.append(number, size_t(std::to_chars(number, number + sizeof(number), data.size()).ptr - number));
        text += ':';
        text.append(number, size_t(std::to_chars(number, number + sizeof(number), events[i]->GetFlags()).ptr - number));
        text += ':';
        text += data;
        text += '\n';
    }
    return text;
}

void DecodeSessionEvents(const TolvaStr& text, SessionEventQueue& events)
{
    size_t pos = 0;
    while (pos < text.size())
    {
        uint64_t length = 0, flags = 0;
        if (!ReadNumber(text, pos, text.size(), length) || !ReadNumber(text, pos, UINT32_MAX, flags))
            return;
        if (length > text.size() - pos || length + 1 > text.size() - pos || text[pos + length] != '\n')
            return;
        if (length != 0)
        {
            CloudEventInfo* event = CloudEventInfo::Create(text.substr(pos, size_t(length)), uint32_t(flags));
            events.Push(event);
            event->Release();
        }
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
    m_SessionCounter = gSessionCounter.fetch_add(1, std::memory_order_relaxed);
    m_SessionIdentifier = MakeSessionIdentifier(m_SessionTime, m_SessionCounter);
}

void SessionContainer::AddEvent(CloudEventInfo* event)
{
    m_Events.Push(event);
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
    if (m_FolderName.empty())
    {
        if (m_SessionIdentifier == 0)
            GenerateSessionIdentifier();
        m_FolderName = MakeSessionFolderName(m_SessionIdentifier, m_Header);
    }
    const TolvaStr folder = GetFolderPath(m_FolderName);
    if (!DirectoryExists(folder) && !CreateDirectoryRecursive(folder))
        return false;
    const TolvaStr events = EncodeSessionEvents(m_Events);
    const bool wroteEvents = WriteCloudFile(AppendPathComponent(folder, kEventsFile), events.data(), events.size());
    const bool wroteHeader = WriteCloudFile(AppendPathComponent(folder, kHeaderFile), m_Header.data(), m_Header.size());
    if (!m_Group.empty())
        WriteCloudFile(AppendPathComponent(folder, kGroupFile), m_Group.data(), m_Group.size());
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
    bool readEvents = ReadCloudFileInChunks(AppendPathComponent(folder, kEventsFile), buffer, size, text) && !text.empty();
    if (readEvents)
        DecodeSessionEvents(text, m_Events);
    const bool readHeader = ReadCloudFileInChunks(AppendPathComponent(folder, kHeaderFile), buffer, size, m_Header);
    if (!ReadCloudFileInChunks(AppendPathComponent(folder, kGroupFile), buffer, size, m_Group))
        m_Group.clear();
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
    locked = IsFileLocked(path);
    WriteCloudFile(path, "\n", 1);
    return DeleteFileIfExists(path.c_str(), false);
}

bool SessionContainer::DeleteContainer(const TolvaStr& folderName)
{
    m_FolderLocked = m_EventsDeleted = m_EventsLocked = m_HeaderDeleted = m_HeaderLocked = false;
    if (folderName.empty())
        return true;                // never written: nothing to delete (and never the root itself)
    const TolvaStr folder = GetFolderPath(folderName);
    DeleteFileIfExists(folder.c_str(), true);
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
    if (header.empty())
        return;
    AppendJsonString(out, headerKey);
    out += ':';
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
        const CloudEventInfo& event = *m_Events[i];
        if (event.GetFlags() & kEventFlagHighPriority)
            ++highPriority;
        if (event.GetData().empty())
            continue;
        if (!first)
            out += ',';
        out += event.GetData();
        first = false;
    }
    out += "]}";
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
    out += "}]}}}";
    return 1;
}
