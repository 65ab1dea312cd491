#pragma once

// Readers of the two memory reports as the editor receives them, written from their stored
// layouts alone (standard library only, so that the scenario's test editor reads them too): the
// memory snapshot's bytes and the memory overview's words. Each reader checks every tag, count and
// bound and answers false with the first fault it meets. Tests only.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace MemoryReportReader
{
inline bool Fail(std::string& fault, const std::string& what)
{
    fault = what;
    return false;
}

struct SnapshotType
{
    uint32_t classID;
    uint32_t baseClassID;
    std::string name;
};

struct SnapshotObject
{
    std::string name;
    uint32_t instanceID, size, classID, hideFlags, flags, managedIndex;
    std::vector<uint32_t> references;
};

struct Snapshot
{
    std::vector<SnapshotType> types;
    std::vector<SnapshotObject> objects;
};

class ByteCursor
{
public:
    ByteCursor(const uint8_t* data, size_t size) : m_Data(data), m_Size(size), m_At(0) {}
    bool U32(uint32_t& value)
    {
        if (m_Size - m_At < 4)
            return false;
        value = uint32_t(m_Data[m_At]) | uint32_t(m_Data[m_At + 1]) << 8 | uint32_t(m_Data[m_At + 2]) << 16 | uint32_t(m_Data[m_At + 3]) << 24;
        m_At += 4;
        return true;
    }
    bool Expect(uint32_t wanted)
    {
        uint32_t value;
        return U32(value) && value == wanted;
    }
    bool Text(std::string& text)
    {
        const void* end = std::memchr(m_Data + m_At, 0, m_Size - m_At);
        if (end == nullptr)
            return false;
        const size_t length = size_t(static_cast<const uint8_t*>(end) - (m_Data + m_At));
        text.assign(reinterpret_cast<const char*>(m_Data + m_At), length);
        m_At += length + 1;
        return true;
    }
    bool AtEnd() const { return m_At == m_Size; }
    size_t Left() const { return m_Size - m_At; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At;
};

// The snapshot: magic, version 2, four empty tagged lists, the native types, the native objects,
// six zero virtual-machine values and the end tag, with nothing after it.
inline bool ReadSnapshot(const uint8_t* data, size_t size, Snapshot& snapshot, std::string& fault)
{
    ByteCursor in(data, size);
    if (!in.Expect(0xFABCED01u) || !in.Expect(2))
        return Fail(fault, "no magic and version 2");
    for (uint32_t tag : {0x9111DAAAu, 0x147358AAu, 0x4891AEFDu, 0x3456132Cu})
    {
        if (!in.Expect(tag) || !in.Expect(0))
            return Fail(fault, "managed section " + std::to_string(tag) + " missing or not empty");
    }
    uint32_t count = 0;
    if (!in.Expect(0x78514753u) || !in.U32(count) || count > in.Left() / 9)
        return Fail(fault, "no native type list");
    snapshot.types.resize(count);
    for (SnapshotType& type : snapshot.types)
    {
        if (!in.U32(type.classID) || !in.U32(type.baseClassID) || !in.Text(type.name))
            return Fail(fault, "native type cut short");
    }
    if (!in.Expect(0x6173FAFEu) || !in.U32(count) || count > in.Left() / 29)
        return Fail(fault, "no native object list");
    snapshot.objects.resize(count);
    for (SnapshotObject& object : snapshot.objects)
    {
        uint32_t references = 0;
        if (!in.Text(object.name) || !in.U32(object.instanceID) || !in.U32(object.size) || !in.U32(object.classID) ||
            !in.U32(object.hideFlags) || !in.U32(object.flags) || !in.U32(object.managedIndex) || !in.U32(references) ||
            references > in.Left() / 4)
            return Fail(fault, "native object cut short");
        object.references.resize(references);
        for (uint32_t& reference : object.references)
        {
            if (!in.U32(reference) || reference >= count)
                return Fail(fault, "reference outside the object list");
        }
    }
    if (!in.Expect(0x0183EFACu))
        return Fail(fault, "no virtual-machine values");
    for (int i = 0; i < 6; ++i)
    {
        if (!in.Expect(0))
            return Fail(fault, "virtual-machine value not zero");
    }
    if (!in.Expect(0x865EEAAFu) || !in.AtEnd())
        return Fail(fault, "no end tag at the end");
    return true;
}

struct OverviewEntry
{
    uint32_t instanceID, size, references, reason;
    std::string name, second;
};

struct Overview
{
    std::vector<uint32_t> references;
    std::vector<OverviewEntry> entries;
};

class WordCursor
{
public:
    WordCursor(const uint32_t* words, size_t count) : m_Words(words), m_Count(count), m_At(0) {}
    bool Word(uint32_t& value)
    {
        if (m_At == m_Count)
            return false;
        value = m_Words[m_At++];
        return true;
    }
    // Bytes up to a zero byte, then zeros to the end of that word.
    bool Text(std::string& text)
    {
        text.clear();
        for (uint32_t word; Word(word);)
        {
            for (int b = 0; b < 4; ++b)
            {
                const char c = char((word >> (8 * b)) & 0xFF);
                if (c == 0)
                    return (word >> (8 * b)) == 0;   // the rest of the word is padding
                text.push_back(c);
            }
        }
        return false;
    }
    size_t Left() const { return m_Count - m_At; }

private:
    const uint32_t* m_Words;
    size_t m_Count;
    size_t m_At;
};

// The overview: 1, 2, the reference list, the entry count, the entries, the end mark 0xAFAFAFAF
// and nothing after it.
inline bool ReadOverview(const uint32_t* words, size_t count, Overview& overview, std::string& fault)
{
    WordCursor in(words, count);
    uint32_t one = 0, two = 0, references = 0, entries = 0;
    if (!in.Word(one) || !in.Word(two) || one != 1 || two != 2)
        return Fail(fault, "no leading words 1 and 2");
    if (!in.Word(references) || references > in.Left())
        return Fail(fault, "no reference list");
    overview.references.resize(references);
    for (uint32_t& reference : overview.references)
        in.Word(reference);
    if (!in.Word(entries) || entries > in.Left() / 6)
        return Fail(fault, "no entry count");
    overview.entries.resize(entries);
    for (OverviewEntry& entry : overview.entries)
    {
        if (!in.Word(entry.instanceID) || !in.Word(entry.size) || !in.Word(entry.references) || !in.Word(entry.reason) ||
            !in.Text(entry.name) || !in.Text(entry.second))
            return Fail(fault, "entry cut short");
        if (entry.reason > 10)
            return Fail(fault, "reason " + std::to_string(entry.reason) + " outside 0 to 10");
    }
    uint32_t end = 0;
    if (!in.Word(end) || end != 0xAFAFAFAFu || in.Left() != 0)
        return Fail(fault, "no end mark at the end");
    return true;
}
}
