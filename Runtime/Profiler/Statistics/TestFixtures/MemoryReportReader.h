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

// A bounded reader over an array of T.
template<class T>
class Cursor
{
public:
    Cursor(const T* data, size_t count) : m_Data(data), m_Count(count), m_At(0) {}
    bool Next(T& value)
    {
        if (m_At == m_Count)
            return false;
        value = m_Data[m_At++];
        return true;
    }
    const T* Here() const { return m_Data + m_At; }
    void Skip(size_t count) { m_At += count; }
    size_t Left() const { return m_Count - m_At; }
    bool AtEnd() const { return m_At == m_Count; }

private:
    const T* m_Data;
    size_t m_Count;
    size_t m_At;
};
typedef Cursor<uint8_t> ByteCursor;
typedef Cursor<uint32_t> WordCursor;

// A little-endian 32-bit integer.
inline bool ReadU32(ByteCursor& in, uint32_t& value)
{
    if (in.Left() < 4)
        return false;
    const uint8_t* b = in.Here();
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    in.Skip(4);
    return true;
}

inline bool ExpectU32(ByteCursor& in, uint32_t wanted)
{
    uint32_t value = 0;
    return ReadU32(in, value) && value == wanted;
}

// Bytes up to a zero byte, which ends the text.
inline bool ReadText(ByteCursor& in, std::string& text)
{
    const void* end = std::memchr(in.Here(), 0, in.Left());
    if (end == nullptr)
        return false;
    const size_t length = size_t(static_cast<const uint8_t*>(end) - in.Here());
    text.assign(reinterpret_cast<const char*>(in.Here()), length);
    in.Skip(length + 1);
    return true;
}

// Bytes up to a zero byte, then zeros to the end of that word.
inline bool ReadPaddedText(WordCursor& in, std::string& text)
{
    text.clear();
    for (uint32_t word; in.Next(word);)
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

// The snapshot: magic, version 2, four empty tagged lists, the native types, the native objects,
// six zero virtual-machine values and the end tag, with nothing after it.
inline bool ReadSnapshot(const uint8_t* data, size_t size, Snapshot& snapshot, std::string& fault)
{
    ByteCursor in(data, size);
    if (!ExpectU32(in, 0xFABCED01u) || !ExpectU32(in, 2))
        return Fail(fault, "no magic and version 2");
    for (uint32_t tag : {0x9111DAAAu, 0x147358AAu, 0x4891AEFDu, 0x3456132Cu})
    {
        if (!ExpectU32(in, tag) || !ExpectU32(in, 0))
            return Fail(fault, "managed section " + std::to_string(tag) + " missing or not empty");
    }
    uint32_t count = 0;
    if (!ExpectU32(in, 0x78514753u) || !ReadU32(in, count) || count > in.Left() / 9)
        return Fail(fault, "no native type list");
    snapshot.types.resize(count);
    for (SnapshotType& type : snapshot.types)
    {
        if (!ReadU32(in, type.classID) || !ReadU32(in, type.baseClassID) || !ReadText(in, type.name))
            return Fail(fault, "native type cut short");
    }
    if (!ExpectU32(in, 0x6173FAFEu) || !ReadU32(in, count) || count > in.Left() / 29)
        return Fail(fault, "no native object list");
    snapshot.objects.resize(count);
    for (SnapshotObject& object : snapshot.objects)
    {
        uint32_t references = 0;
        if (!ReadText(in, object.name) || !ReadU32(in, object.instanceID) || !ReadU32(in, object.size) || !ReadU32(in, object.classID) ||
            !ReadU32(in, object.hideFlags) || !ReadU32(in, object.flags) || !ReadU32(in, object.managedIndex) || !ReadU32(in, references) ||
            references > in.Left() / 4)
            return Fail(fault, "native object cut short");
        object.references.resize(references);
        for (uint32_t& reference : object.references)
        {
            if (!ReadU32(in, reference) || reference >= count)
                return Fail(fault, "reference outside the object list");
        }
    }
    if (!ExpectU32(in, 0x0183EFACu))
        return Fail(fault, "no virtual-machine values");
    for (int i = 0; i < 6; ++i)
    {
        if (!ExpectU32(in, 0))
            return Fail(fault, "virtual-machine value not zero");
    }
    if (!ExpectU32(in, 0x865EEAAFu) || !in.AtEnd())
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

// The overview: 1, 2, the reference list, the entry count, the entries, the end mark 0xAFAFAFAF
// and nothing after it.
inline bool ReadOverview(const uint32_t* words, size_t count, Overview& overview, std::string& fault)
{
    WordCursor in(words, count);
    uint32_t one = 0, two = 0, references = 0, entries = 0;
    if (!in.Next(one) || !in.Next(two) || one != 1 || two != 2)
        return Fail(fault, "no leading words 1 and 2");
    if (!in.Next(references) || references > in.Left())
        return Fail(fault, "no reference list");
    overview.references.resize(references);
    for (uint32_t& reference : overview.references)
        in.Next(reference);
    if (!in.Next(entries) || entries > in.Left() / 6)
        return Fail(fault, "no entry count");
    overview.entries.resize(entries);
    for (OverviewEntry& entry : overview.entries)
    {
        if (!in.Next(entry.instanceID) || !in.Next(entry.size) || !in.Next(entry.references) || !in.Next(entry.reason) ||
            !ReadPaddedText(in, entry.name) || !ReadPaddedText(in, entry.second))
            return Fail(fault, "entry cut short");
        if (entry.reason > 10)
            return Fail(fault, "reason " + std::to_string(entry.reason) + " outside 0 to 10");
    }
    uint32_t end = 0;
    if (!in.Next(end) || end != 0xAFAFAFAFu || in.Left() != 0)
        return Fail(fault, "no end mark at the end");
    return true;
}
}
