/*
 * Opens a serialized file and answers questions about the objects in it. Opening runs in a fixed
 * order: ReadHeader finds the metadata block and its byte order, ReadMetadata fills the type,
 * object, script and external tables through a bounds-checked cursor, older formats then get their
 * script references from the object data, and obsolete class IDs are replaced last. Lookups by
 * local identifier afterwards work on the object table alone. Offsets in that table count from
 * m_ReadOffset, so it is added whenever the reader is asked for bytes.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/AsyncReadManagerReads.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferStringUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Four 4-byte words, then four more bytes of which the first, at offset 16, gives the byte order
// from format 9 on.
const uint32_t kHeaderSize = 20;
const uint32_t kInvalidMetadataSize = 0xFFFFFFFFu;
const char* const kExpectedEngineVersion = "5.3.2p1";
const int16_t kMonoBehaviourClassID = 114;
// Meta flag bit of a tree node whose value is followed by padding to a multiple of 4.
const uint32_t kAlignBytes = 0x4000;

// Reads the metadata's numbers in the file's byte order; every read is checked against the end of
// the block, and a failed read makes every later one fail too.
class MetadataCursor
{
public:
    MetadataCursor(const uint8_t* begin, const uint8_t* end, bool swap) : m_Begin(begin), m_At(begin), m_End(end), m_Swap(swap) {}

    template<class T>
    bool Read(T& value)
    {
        return ReadAll(value);
    }
    // The values back to back, with one check of the bytes left for all of them.
    template<class... T>
    bool ReadAll(T&... values)
    {
        // The sum of all the sizes is checked before anything is read, so a failing call consumes
        // no bytes and leaves every value as it was. The fold below reads the values in argument
        // order.
        if (!m_Good || size_t(m_End - m_At) < (sizeof(T) + ...))
            return m_Good = false;
        (ReadChecked(values), ...);
        return true;
    }
    bool Skip(size_t count)
    {
        if (!m_Good || size_t(m_End - m_At) < count)
            return m_Good = false;
        m_At += count;
        return true;
    }
    // Padding to a multiple of 4 counted from the first byte of the block.
    bool Align4()
    {
        // At offset 5 this skips (4 - 1) % 4 = 3 bytes. At offset 8 the inner result is 4, which
        // the outer remainder turns into 0.
        return Skip((4 - size_t(m_At - m_Begin) % 4) % 4);
    }
    void ReadString(TolvaStr& text)     { ReadZeroTerminatedString(text, m_At, m_End); }
    // A count that cannot claim more entries than the bytes left hold (minimum entry size given).
    bool ReadCount(int32_t& count, size_t minimumEntrySize)
    {
        if (!Read(count))
            return false;
        // The product is formed in 64 bits so that a large count cannot wrap. With 100 bytes left
        // and entries of at least 25 bytes, a count of 4 passes and 5 is refused, before the
        // caller sizes any table by it.
        if (count < 0 || uint64_t(count) * minimumEntrySize > uint64_t(m_End - m_At))
            return m_Good = false;
        return true;
    }
    // Returned by reference so that ReadTypeTree can advance the cursor itself. Its failure does
    // not reach m_Good, so the caller has to check its result.
    const uint8_t*& Position()          { return m_At; }
    const uint8_t* End() const          { return m_End; }
    bool Good() const                   { return m_Good; }
    void Fail()                         { m_Good = false; }
    bool Swap() const                   { return m_Swap; }

private:
    template<class T>
    void ReadChecked(T& value)
    {
        // Copied instead of read through a cast pointer, since values may lie at odd addresses,
        // for example after a string.
        std::memcpy(&value, m_At, sizeof(T));
        m_At += sizeof(T);
        if (m_Swap)
            SwapEndianBytes(value);
    }

    const uint8_t* m_Begin;
    const uint8_t* m_At;
    const uint8_t* m_End;
    bool m_Swap;
    bool m_Good = true;
};

bool ReadIdentifier(MetadataCursor& cursor, uint32_t version, int64_t& identifier)
{
    // From format 14 identifiers are 8 bytes and aligned. Older ones are 4 bytes and signed, so a
    // stored -1 widens to -1.
    if (version >= 14)
        return cursor.Align4() && cursor.Read(identifier);
    int32_t shortIdentifier = 0;
    if (!cursor.Read(shortIdentifier))
        return false;
    identifier = shortIdentifier;
    return true;
}

// One entry of the object table; its data must end within objectBound.
bool ReadObjectEntry(MetadataCursor& cursor, uint32_t version, uint32_t dataOffset, uint64_t objectBound, SerializedObjectEntry& entry)
{
    uint32_t byteStart = 0;
    if (version >= 14)
    {
        // These fields are 8 + 4 + 4 + 4 + 2 + 2 = 24 bytes back to back, so one bounds check
        // covers the entry up to its flags.
        if (!cursor.Align4() || !cursor.ReadAll(entry.localIdentifierInFile, byteStart, entry.byteSize, entry.typeID, entry.classID,
                                                entry.scriptTypeIndex))
            return false;
    }
    else
    {
        if (!ReadIdentifier(cursor, version, entry.localIdentifierInFile))
            return false;
        if (!cursor.ReadAll(byteStart, entry.byteSize, entry.typeID, entry.classID))
            return false;
        // Formats up to 10 hold two other bytes in this place. The caller's preset of -1 stays in
        // scriptTypeIndex until ExtractScriptReferences works it out.
        if (version <= 10)
        {
            if (!cursor.Skip(2))
                return false;
        }
        else if (!cursor.Read(entry.scriptTypeIndex))
            return false;
    }
    if (version >= 15 && !cursor.Read(entry.flags))
        return false;
    // Added in 64 bits: two large 32-bit offsets could otherwise wrap to a small value and pass
    // the bound.
    const uint64_t start = uint64_t(byteStart) + dataOffset;
    if (start + entry.byteSize > objectBound)
        return false;
    // No bits are lost, because start is at most objectBound, which ReadHeader derives from the
    // 32-bit file size.
    entry.byteStart = uint32_t(start);
    return true;
}

bool ReadWords(MetadataCursor& cursor, uint32_t (&words)[4])
{
    for (uint32_t& word : words)
        if (!cursor.Read(word))
            return false;
    return true;
}

bool EngineVersionMatches(const TolvaStr& text)
{
    const size_t lineFeed = text.find('\n');
    // Without a line feed the whole text must be equal. With one, only what follows it counts:
    // "5.3.2p1\n2" matches and "5.3.2p1\n3" does not, whatever stands before the line feed.
    if (lineFeed == TolvaStr::npos)
        return text == kExpectedEngineVersion;
    return text.compare(lineFeed + 1, TolvaStr::npos, "2") == 0;
}

// Smallest stored object entry of a version, for bounding the object count.
size_t MinimumObjectEntrySize(uint32_t version)
{
    // Identifier, start, size, type, class and script index take 24 bytes from format 14, and the
    // flags byte makes it 25 from 15. Before 14 the identifier is 4 bytes shorter, giving 20.
    // Alignment padding is left out, as this has to be a lower bound.
    if (version >= 15)
        return 25;
    return version >= 14 ? 24 : 20;
}

size_t MinimumExternalSize(uint32_t version)
{
    // An empty path still takes its terminator, 1 byte. Format 5 adds a 16-byte guid and a 4-byte
    // type, making 21, and later formats put one more string in front, making 22. A change to the
    // fields read per external in ReadMetadata must be matched here.
    if (version < 5)
        return 1;
    return version == 5 ? 21 : 22;
}

// A stored tree describes one class: its first node is the root (level 0) and no other node is.
bool HasOneRoot(const TypeTree& tree)
{
    if (tree.NodeCount() == 0 || tree.GetNode(0).m_Level != 0)
        return false;
    for (size_t i = 1; i < tree.NodeCount(); ++i)
        if (tree.GetNode(i).m_Level == 0)
            return false;
    return true;
}

// Whether two objects of the table share a local identifier (in any order).
bool HoldsAnIdentifierTwice(const dynamic_array<SerializedObjectEntry>& objects)
{
    // Written files list their objects in ascending identifier: strictly ascending holds none twice.
    const auto notAscending = [](const SerializedObjectEntry& a, const SerializedObjectEntry& b) {
        return a.localIdentifierInFile >= b.localIdentifierInFile;
    };
    // Identifiers 1, 2, 5 are settled here without allocating. For 5, 1, 5 the pair 5, 1 is not
    // ascending, so the identifiers are sorted to 1, 5, 5 and the equal neighbours are found.
    if (std::adjacent_find(objects.begin(), objects.end(), notAscending) == objects.end())
        return false;
    dynamic_array<int64_t> identifiers(kMemTempAlloc);
    identifiers.reserve(objects.size());
    for (const SerializedObjectEntry& object : objects)
        identifiers.push_back(object.localIdentifierInFile);
    std::sort(identifiers.begin(), identifiers.end());
    return std::adjacent_find(identifiers.begin(), identifiers.end()) != identifiers.end();
}

// The class a legacy built-in script stands for, or 0.
int16_t ClassIDForLegacyBuiltinScript(const ExternalFileReference& external, int64_t identifier)
{
    // Only this identifier is replaced, and only if the external file is recognised by its guid
    // or, failing that, by its path.
    if (identifier != 12000)
        return 0;
    const bool builtinGuid = external.guid[0] == 0 && external.guid[1] == 0 && external.guid[2] == 14 && external.guid[3] == 0;
    if (builtinGuid || external.path == "library/tolva default resources")
        return 218;
    return 0;
}
}

// A list of accepted targets: ReadMetadata refuses a file whose target is missing here, such as 8.
bool IsCompatibleBuildTarget(int32_t target)
{
    static const int32_t kTargets[] = {2, 3, 4, 5, 6, 7, 14, 17, 19, 21, 24, 25, 27};
    return std::find(std::begin(kTargets), std::end(kTargets), target) != std::end(kTargets);
}

SerializedFile::SerializedFile()
    : m_Objects(kMemSerialization), m_ScriptReferences(kMemDynamicArray), m_RefCount(1)
{
}

SerializedFile::~SerializedFile()
{
    m_ResourceImages.Release();
}

void SerializedFile::Release()
{
    // The count starts at 1 for the creator, and fetch_sub returns the value before the decrement,
    // so 1 marks the last owner. Acquire-release ordering makes what other threads wrote before
    // their own release visible to the one that deletes. Because of the delete, instances must be
    // allocated with new.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

int SerializedFile::OpenForReading(const TolvaStr& path, size_t blockSize, uint32_t options, uint32_t readOffset, int64_t length,
                                   const ResourceImageGroup& resourceImages)
{
    m_ResourceImages = resourceImages;
    return OpenForReading(std::unique_ptr<CacheReaderBase>(new FileCacherRead(path, blockSize, GetAsyncFileReadService())),
                          options, readOffset, length);
}

int SerializedFile::OpenForReading(std::unique_ptr<CacheReaderBase> reader, uint32_t options, uint32_t readOffset, int64_t length)
{
    m_ReadOffset = readOffset;
    m_Reader = std::move(reader);
    // A length of -1 stands for the whole source.
    m_SourceLength = length == -1 ? m_Reader->GetSourceLength() : uint64_t(length);
    // A given length never extends the bytes that are really there.
    m_SourceLength = std::min<uint64_t>(m_SourceLength, m_Reader->GetSourceLength());
    m_Options = options | kOpenedOption;
    // Only a starting value: ReadHeader replaces it with the byte order stored in the file before
    // any metadata is read.
    m_BigEndian = (m_Options & kInitialBigEndianOption) != 0;
    return ReadHeader();
}

int SerializedFile::ReadHeader()
{
    if (m_SourceLength < uint64_t(m_ReadOffset) + kHeaderSize)
        return kUnreadable;
    // One read brings the header and what follows it: in the current formats the metadata.
    dynamic_array<uint8_t> opening(kMemSerialization);
    opening.resize_uninitialized(size_t(std::min<uint64_t>(m_SourceLength - m_ReadOffset, kOpeningReadSize)));
    m_Reader->ReadRange(opening.data(), m_ReadOffset, opening.size());
    const uint8_t* header = opening.data();
    uint32_t words[4];
    // The header words are big-endian in every format, whatever byte order the metadata uses, so
    // they are swapped without looking at m_BigEndian.
    std::memcpy(words, header, sizeof(words));
    for (uint32_t& word : words)
        word = __builtin_bswap32(word);
    const uint32_t metadataSize = words[0], fileSize = words[1], version = words[2];
    uint32_t dataOffset = words[3];

    if (metadataSize == kInvalidMetadataSize || version == 1)
        return kUnreadable;
    if (version > kHighestFormatVersion)
        return kNewerVersion;

    // The file size from the header is measured from m_ReadOffset, which lets a file lie inside a
    // larger source.
    const uint64_t fileEnd = uint64_t(m_ReadOffset) + fileSize;
    if (fileEnd > m_SourceLength)
        return kUnreadable;
    // The metadata block, with the old formats' byte-order byte in front of it.
    uint64_t blockStart = 0, objectBound = 0;
    size_t blockLength = 0;
    if (version >= 9)
    {
        // From format 9 the metadata follows the header directly, and object data starts at
        // dataOffset.
        if (dataOffset > fileSize)
            return kUnreadable;
        blockStart = uint64_t(m_ReadOffset) + kHeaderSize;
        blockLength = metadataSize;
        // The block must lie in bytes that are really there.
        if (blockStart + blockLength > m_SourceLength)
            return kUnreadable;
        objectBound = fileSize;
    }
    else
    {
        // An empty block is refused because its first byte is read below as the byte order.
        if (metadataSize == 0 || metadataSize > fileSize)
            return kUnreadable;
        dataOffset = 0;
        // Older formats keep the metadata at the end, with the objects before it. For a file size
        // of 1000 and 200 bytes of metadata, the block starts at 800 and every object must end by
        // 800.
        blockStart = fileEnd - metadataSize;
        blockLength = metadataSize;
        objectBound = fileSize - metadataSize;
    }

    // A block the opening read holds whole is parsed where it lies.
    const uint8_t* block = nullptr;
    dynamic_array<uint8_t> readBlock(kMemSerialization);
    // block may point into opening from here on, so opening must stay unchanged until the metadata
    // has been parsed.
    if (blockStart + blockLength <= m_ReadOffset + opening.size())
        block = opening.data() + (blockStart - m_ReadOffset);
    else
    {
        readBlock.resize_uninitialized(blockLength);
        ReadFromOpening(opening, readBlock.data(), blockStart, blockLength);
        block = readBlock.data();
    }
    const uint8_t byteOrder = version >= 9 ? header[16] : block[0];
    if (byteOrder > 1)
        return kUnreadable;
    // Has to be set before ReadMetadata, which hands it to the cursor.
    m_BigEndian = byteOrder == 1;
    const uint8_t* metadataBegin = version >= 9 ? block : block + 1;
    const uint8_t* metadataEnd = block + blockLength;
    if (!ReadMetadata(metadataBegin, metadataEnd, version, dataOffset, objectBound))
        return kUnreadable;
    // Formats before 11 store no script table, so it is rebuilt from the objects. This must come
    // before the class IDs are replaced, as that step follows each script index into the table.
    if (version < 11 && !ExtractScriptReferences())
        return kUnreadable;
    ReplaceObsoleteClassIDs();
    // Object data the opening read brought is served from it rather than read again.
    uint64_t dataStart = UINT64_MAX;
    // byteStart and opening both count from m_ReadOffset, so the two compare directly. Without
    // objects the minimum stays at UINT64_MAX and the bytes are not kept.
    for (const SerializedObjectEntry& object : m_Objects)
        dataStart = std::min<uint64_t>(dataStart, object.byteStart);
    if (dataStart < opening.size())
        m_Reader->KeepReadBytes(m_ReadOffset, opening);
    return kOpened;
}

void SerializedFile::ReadFromOpening(const dynamic_array<uint8_t>& opening, uint8_t* destination, uint64_t position, size_t count)
{
    const uint64_t openingEnd = uint64_t(m_ReadOffset) + opening.size();
    // If the opening read ended at 100, a request for 50 bytes at 80 copies the 20 that are held
    // and reads the other 30 from position 100. The position must not lie before m_ReadOffset.
    const size_t held = position < openingEnd ? size_t(std::min<uint64_t>(count, openingEnd - position)) : 0;
    if (held != 0)
        std::memcpy(destination, opening.data() + (position - m_ReadOffset), held);
    if (held < count)
        m_Reader->ReadRange(destination + held, size_t(position + held), count - held);
}

bool SerializedFile::ReadMetadata(const uint8_t* begin, const uint8_t* end, uint32_t version, uint32_t dataOffset, uint64_t objectBound)
{
    MetadataCursor cursor(begin, end, m_BigEndian);
    TolvaStr engineVersion, dropped;
    if (version >= 7)
        cursor.ReadString(engineVersion);
    if (version >= 8)
    {
        // Checked before the rest is parsed, so a file for another target fails with this message
        // and not with a later one.
        if (!cursor.Read(m_TargetPlatform))
            return false;
        if (!IsCompatibleBuildTarget(m_TargetPlatform))
        {
            ErrorString(Format("The file can not be loaded because it was created for another build target that is not compatible with this platform.\n"
                               "Please make sure to build AssetBundles using the build target platform that it is used by.\n"
                               "File's Build target is: %d\n", int(m_TargetPlatform)).c_str());
            return false;
        }
    }
    uint8_t storesTrees = 0;
    if (version >= 13 && !cursor.Read(storesTrees))
        return false;

    int32_t typeCount = 0;
    if (!cursor.ReadCount(typeCount, 4))
        return false;
    // Format 13 and later say whether trees are stored. Earlier ones store a tree with every type,
    // so having any type at all means having trees.
    m_EnableTypeTree = version >= 13 ? storesTrees != 0 : typeCount > 0;
    for (int32_t i = 0; i < typeCount; ++i)
    {
        int32_t typeID = 0;
        if (!cursor.Read(typeID))
            return false;
        // An ID that occurs twice shares one map entry, and the later values replace the earlier
        // ones.
        SerializedTypeEntry& entry = m_Types[typeID];
        if (version >= 13)
        {
            // Only types with a negative ID carry a script hash, and it comes before the type
            // hash. Reading it for the others would shift everything after it.
            if (typeID < 0 && !ReadWords(cursor, entry.scriptHash))
                return false;
            if (!ReadWords(cursor, entry.typeHash))
                return false;
        }
        if (version < 13 || m_EnableTypeTree)
        {
            // The tree is attached to the entry only once it has been read and found to have a
            // single root, so a failed read leaves no partial tree in m_Types.
            std::unique_ptr<TypeTree> tree(new TypeTree(kMemTypeTree));
            if (!ReadTypeTree(*tree, cursor.Position(), cursor.End(), int(version), cursor.Swap()) || !HasOneRoot(*tree))
                return false;
            entry.typeTree = std::move(tree);
        }
    }
    if (version >= 7 && version <= 13 && !cursor.Skip(4))
        return false;

    int32_t objectCount = 0;
    if (!cursor.ReadCount(objectCount, MinimumObjectEntrySize(version)))
        return false;
    const size_t firstEntry = m_Objects.size();
    m_Objects.resize_uninitialized(firstEntry + size_t(objectCount));
    for (int32_t i = 0; i < objectCount; ++i)
    {
        // Filled where it lies: an entry built aside and copied in would be read back across its
        // narrower stores, which waits for every one of them.
        SerializedObjectEntry& entry = m_Objects[firstEntry + size_t(i)];
        // Presets for what some formats do not store: the script index up to format 10 and the
        // flags before 15. The table was grown without initialising it, so they would otherwise
        // hold arbitrary bytes.
        entry.scriptTypeIndex = -1;
        entry.flags = 0;
        if (!ReadObjectEntry(cursor, version, dataOffset, objectBound, entry))
        {
            // Cuts the table back to the entries that were filled, so no uninitialised entry
            // remains after a failure.
            m_Objects.resize_uninitialized(firstEntry + size_t(i));
            return false;
        }
    }

    if (HoldsAnIdentifierTwice(m_Objects))
        return false;

    // Without stored trees nothing describes the layout of the objects, so the engine version has
    // to match instead. Files with no objects and built-in resource files are exempt.
    if (objectCount > 0 && !m_EnableTypeTree && (m_Options & kBuiltinResourcesFileOption) == 0 && !EngineVersionMatches(engineVersion))
    {
        ErrorString(Format("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual version: %s.",
                           m_Reader->GetPathName().c_str(), kExpectedEngineVersion, engineVersion.c_str()).c_str());
        return false;
    }

    if (version >= 11)
    {
        int32_t scriptCount = 0;
        // Each reference is a 4-byte file index and an identifier of 8 bytes from format 14 or 4
        // bytes before it, hence 12 or 8.
        if (!cursor.ReadCount(scriptCount, version >= 14 ? 12 : 8))
            return false;
        m_ScriptReferences.resize_initialized(size_t(scriptCount));
        for (LocalSerializedObjectIdentifier& reference : m_ScriptReferences)
            if (!cursor.Read(reference.localSerializedFileIndex) ||
                !ReadIdentifier(cursor, version, reference.localIdentifierInFile))
                return false;
    }

    int32_t externalCount = 0;
    if (!cursor.ReadCount(externalCount, MinimumExternalSize(version)))
        return false;
    m_Externals.resize(size_t(externalCount));
    for (ExternalFileReference& external : m_Externals)
    {
        // The value is not used, but the string has to be read to bring the cursor to the guid.
        if (version >= 6)
            cursor.ReadString(dropped);
        if (version >= 5 && (!ReadWords(cursor, external.guid) || !cursor.Read(external.type)))
            return false;
        cursor.ReadString(external.path);
    }
    if (version >= 5)
        cursor.ReadString(dropped);
    // Catches a cursor failure that no earlier return reported.
    return cursor.Good();
}

// Rebuilds the script table for formats that lack it. For each script object it adds up the sizes
// of the fields stored before m_Script, reads the reference at that offset and points the object
// at a shared table entry. One object without a usable reference fails the whole file.
bool SerializedFile::ExtractScriptReferences()
{
    for (SerializedObjectEntry& object : m_Objects)
    {
        if (object.classID != kMonoBehaviourClassID)
            continue;
        std::map<int32_t, SerializedTypeEntry>::const_iterator type = m_Types.find(object.typeID);
        bool found = false;
        uint64_t offset = 0;
        if (type != m_Types.end() && type->second.typeTree)
        {
            for (TypeTreeIterator child = type->second.typeTree->Root().Children(); !child.IsNull(); child = child.Next())
            {
                if (std::strcmp(child.Name(), "m_Script") == 0)
                {
                    found = true;
                    break;
                }
                // A size of -1 means the field varies in length, so the offset of anything behind
                // it cannot be known from the tree alone.
                if (child.GetNode().m_ByteSize == -1)
                    break;
                offset += uint32_t(child.GetNode().m_ByteSize);
                // Fields of 12 bytes and 1 byte, the second with this flag, bring the offset to
                // 13, which is rounded up to 16.
                if (child.GetNode().m_MetaFlag & kAlignBytes)
                    offset = (offset + 3) & ~uint64_t(3);
            }
        }
        // The reference's 8 bytes must lie inside the object's own range.
        if (!found || offset + 8 > object.byteSize)
        {
            ErrorString("Script extraction failure");
            return false;
        }
        uint8_t bytes[8];
        // The read stays within the object, as offset + 8 was checked against byteSize above.
        ReadSourceRange(*m_Reader, bytes, size_t(m_ReadOffset) + object.byteStart + offset, 8);
        int32_t fileIndex = 0, identifier = 0;
        std::memcpy(&fileIndex, bytes, 4);
        std::memcpy(&identifier, bytes + 4, 4);
        // Object data is in the byte order of the file and is read here without the cursor, so it
        // has to be swapped separately.
        if (m_BigEndian)
        {
            SwapEndianBytes(fileIndex);
            SwapEndianBytes(identifier);
        }
        // Objects with the same script share one entry. If the search finds none, index equals the
        // old size, which is exactly where push_back puts the new reference.
        size_t index = 0;
        while (index < m_ScriptReferences.size() &&
               !(m_ScriptReferences[index].localSerializedFileIndex == fileIndex && m_ScriptReferences[index].localIdentifierInFile == identifier))
            ++index;
        if (index == m_ScriptReferences.size())
        {
            LocalSerializedObjectIdentifier reference;
            reference.localSerializedFileIndex = fileIndex;
            reference.localIdentifierInFile = identifier;
            m_ScriptReferences.push_back(reference);
        }
        object.scriptTypeIndex = int16_t(index);
    }
    return true;
}

// Changes class IDs in the object table only and leaves typeID alone, so the stored type of an
// object is still found under its original key. It needs the script and external tables to be
// complete.
void SerializedFile::ReplaceObsoleteClassIDs()
{
    for (SerializedObjectEntry& object : m_Objects)
    {
        switch (object.classID)
        {
            case kMonoBehaviourClassID:
            {
                if (object.scriptTypeIndex < 0 || size_t(object.scriptTypeIndex) >= m_ScriptReferences.size())
                    break;
                const LocalSerializedObjectIdentifier& script = m_ScriptReferences[size_t(object.scriptTypeIndex)];
                // File indices count externals from 1, so index 1 means m_Externals[0], and an
                // index equal to the number of externals is still valid. Zero and negative values
                // name no external file.
                if (script.localSerializedFileIndex < 1 || size_t(script.localSerializedFileIndex) > m_Externals.size())
                    break;
                const int16_t replacement = ClassIDForLegacyBuiltinScript(m_Externals[size_t(script.localSerializedFileIndex) - 1], script.localIdentifierInFile);
                if (replacement != 0)
                {
                    object.classID = replacement;
                    // The object is no longer a script, so GetObjectCreationInfo must not report
                    // one for it.
                    object.scriptTypeIndex = -1;
                }
                break;
            }
            case 241: object.classID = 240; break;
            case 243: object.classID = 273; break;
            case 245: object.classID = 272; break;
            case 1012: object.classID = 1011; break;
            default: break;
        }
    }
}

const SerializedObjectEntry* SerializedFile::FindObject(int64_t localIdentifierInFile) const
{
    // Most files number their objects densely: the entry then sits at its distance from the first.
    const SerializedObjectEntry* objects = m_Objects.begin();
    if (!m_Objects.empty() && localIdentifierInFile >= objects[0].localIdentifierInFile)
    {
        // With identifiers 100, 101, 102, a search for 101 tries entry 1 first. Unsigned
        // subtraction gives the right distance even when the two identifiers are more than the
        // signed range apart. The entry is compared before it is returned, so a gap in the
        // numbering only costs the search below.
        const uint64_t guess = uint64_t(localIdentifierInFile) - uint64_t(objects[0].localIdentifierInFile);
        if (guess < m_Objects.size() && objects[guess].localIdentifierInFile == localIdentifierInFile)
            return objects + guess;
    }
    // The binary search relies on the table being in ascending order of identifier.
    const SerializedObjectEntry* found = std::lower_bound(m_Objects.begin(), m_Objects.end(), localIdentifierInFile,
        [](const SerializedObjectEntry& entry, int64_t id) { return entry.localIdentifierInFile < id; });
    if (found == m_Objects.end() || found->localIdentifierInFile != localIdentifierInFile)
        return nullptr;
    return found;
}

// Announces one range that spans all objects, from the lowest start to the highest end, gaps
// included. Objects at 100 to 150 and 200 to 260 give 160 bytes from 100. EndReadingObjectsInOrder
// closes it again.
void SerializedFile::BeginReadingObjectsInOrder()
{
    if (m_Objects.empty() || m_Reader == nullptr)
        return;
    uint64_t first = UINT64_MAX, end = 0;
    for (const SerializedObjectEntry& object : m_Objects)
    {
        first = std::min<uint64_t>(first, object.byteStart);
        end = std::max<uint64_t>(end, uint64_t(object.byteStart) + object.byteSize);
    }
    m_Reader->BeginSequentialRead(size_t(m_ReadOffset + first), size_t(end - first));
}

void SerializedFile::EndReadingObjectsInOrder()
{
    if (m_Reader != nullptr)
        m_Reader->EndSequentialRead();
}

bool SerializedFile::HasObject(int64_t localIdentifierInFile) const
{
    return FindObject(localIdentifierInFile) != nullptr;
}

int16_t SerializedFile::GetObjectClassID(int64_t localIdentifierInFile) const
{
    const SerializedObjectEntry* entry = FindObject(localIdentifierInFile);
    // 0 stands for an identifier that is not in the table.
    return entry != nullptr ? entry->classID : 0;
}

bool SerializedFile::GetObjectCreationInfo(int64_t localIdentifierInFile, int32_t& classID,
                                           LocalSerializedObjectIdentifier& script, int32_t& memoryLabel) const
{
    const SerializedObjectEntry* entry = FindObject(localIdentifierInFile);
    // The output arguments are left as they were when the object is not found.
    if (entry == nullptr)
        return false;
    classID = entry->classID;
    // An object without a script, or with an index outside the table, reports file index -1 and
    // identifier 0.
    if (entry->scriptTypeIndex >= 0 && size_t(entry->scriptTypeIndex) < m_ScriptReferences.size())
        script = m_ScriptReferences[size_t(entry->scriptTypeIndex)];
    else
    {
        script.localSerializedFileIndex = -1;
        script.localIdentifierInFile = 0;
    }
    memoryLabel = m_ObjectMemoryLabel;
    return true;
}

int64_t SerializedFile::GetHighestLocalIdentifier() const
{
    // Takes the last entry without searching, so it depends on the same ascending order as the
    // search in FindObject. An empty table gives 0.
    return m_Objects.empty() ? 0 : m_Objects.back().localIdentifierInFile;
}

// Follows a dotted path one name at a time. For "a.b" it finds the child "a" and then looks for
// "b" among the children of that node. If a name is not found, the result is a null iterator.
TypeTreeIterator FindTypeTreeChildByPath(TypeTreeIterator position, const char* path)
{
    const size_t length = LengthBeforeDot(path);
    for (TypeTreeIterator child = position.Children(); !child.IsNull(); child = child.Next())
    {
        const char* name = child.Name();
        // The length is compared as well, so that "m_Size" does not match a child called
        // "m_SizeDelta".
        if (std::strlen(name) != length || std::strncmp(name, path, length) != 0)
            continue;
        if (path[length] == '\0')
            return child;
        // The first child with a matching name decides the outcome: if the rest of the path fails
        // below it, later siblings are not tried.
        return FindTypeTreeChildByPath(child, path + length + 1);
    }
    return TypeTreeIterator();
}

// Only logs the difference in byte counts; what happens to the object is up to the caller. Scripts
// get their own text because their layout comes from user code, and an empty name there means the
// script is not known.
void SerializedFile::ReportLayoutMismatch(int32_t classID, const TolvaStr& name, size_t readBytes, size_t expectedBytes)
{
    if (classID == kMonoBehaviourClassID)
    {
        const TolvaStr described = name.empty() ? TolvaStr("script unknown or not yet loaded") : Format("probably %s?", name.c_str());
        ErrorString(Format("A script behaviour (%s) has a different serialization layout when loading. (Read %d bytes but expected %d bytes)\n"
                           "Did you #ifdef TOLVA_EDITOR a section of your serialized properties in any of your scripts?",
                           described.c_str(), int(readBytes), int(expectedBytes)).c_str());
        return;
    }
    ErrorString(Format("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                       name.c_str(), int(readBytes), int(expectedBytes)).c_str());
}
