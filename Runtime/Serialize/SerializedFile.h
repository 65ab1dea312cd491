#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedReference.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>

// One object of a serialized file: where its bytes lie (from the start of the file) and what it is.
struct SerializedObjectEntry
{
    int64_t  localIdentifierInFile = 0;
    uint32_t byteStart = 0;
    uint32_t byteSize = 0;
    int32_t  typeID = 0;
    int16_t  classID = 0;
    int16_t  scriptTypeIndex = -1;
    uint8_t  flags = 0;
};

// One class a file uses: its hashes (kept, not used) and its stored type tree, if any.
struct SerializedTypeEntry
{
    uint32_t scriptHash[4] = {0, 0, 0, 0};
    uint32_t typeHash[4] = {0, 0, 0, 0};
    std::unique_ptr<TypeTree> typeTree;
    // -1 not compared yet, 0 the stored tree streams like the running class, 1 it differs.
    int32_t  layoutMatch = -1;
};

// Another file a file's objects refer to.
struct ExternalFileReference
{
    uint32_t guid[4] = {0, 0, 0, 0};
    int32_t  type = 0;
    TolvaStr path;
};

// Build targets whose files this player reads.
bool IsCompatibleBuildTarget(int32_t target);

// A serialized file opened for reading: its type table, object table, script references and
// external references, read from the header and metadata and checked against the file's bytes.
// Object data is read on demand through the file's block reader (see SerializedFileReadObject.h).
// Created with new; the one owner calls Release.
class SerializedFile
{
public:
    enum : uint32_t
    {
        kBuiltinResourcesFileOption = 0x1000000,
        kInitialBigEndianOption = 0x200,
        kOpenedOption = 0x100,
    };
    enum { kOpened = 0, kNewerVersion = 1, kUnreadable = -1 };
    enum : uint32_t { kHighestFormatVersion = 15 };
    // Opening reads the header and what follows it, up to this many bytes in all, with one read:
    // a small file's metadata comes with its header.
    enum : uint32_t { kOpeningReadSize = 256 << 10 };

    SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens path through a block reader (blockSize a multiple of 4). length -1 means the source's
    // own length. Answers kOpened, kNewerVersion or kUnreadable. The header and the bytes after it,
    // up to kOpeningReadSize, come in one direct read; metadata beyond those in one more.
    // The file owns the companion images from then on, whatever the answer; little-endian objects
    // read their bulk data from them.
    int OpenForReading(const TolvaStr& path, size_t blockSize, uint32_t options, uint32_t readOffset, int64_t length,
                       const ResourceImageGroup& resourceImages = ResourceImageGroup());
    // The same over a reader the file takes ownership of (memory blocks, archives).
    int OpenForReading(std::unique_ptr<CacheReaderBase> reader, uint32_t options, uint32_t readOffset, int64_t length);
    const ResourceImageGroup& GetResourceImages() const { return m_ResourceImages; }

    bool    HasObject(int64_t localIdentifierInFile) const;
    int16_t GetObjectClassID(int64_t localIdentifierInFile) const;      // 0 for an identifier not held
    bool    GetObjectCreationInfo(int64_t localIdentifierInFile, int32_t& classID,
                                  LocalSerializedObjectIdentifier& script, int32_t& memoryLabel) const;
    // Appends, in table order, every identifier whose class isProducible accepts (asked once per
    // run of one class).
    template<class Predicate>
    void    CollectProducibleObjectIDs(dynamic_array<int64_t>& ids, Predicate isProducible) const
    {
        ids.reserve(ids.size() + m_Objects.size());
        int32_t askedClassID = INT32_MIN;   // no stored class ID
        bool producible = false;
        for (const SerializedObjectEntry& entry : m_Objects)
        {
            if (int32_t(entry.classID) != askedClassID)
            {
                askedClassID = entry.classID;
                producible = isProducible(askedClassID);
            }
            if (producible)
                ids.push_back(entry.localIdentifierInFile);
        }
    }
    int64_t GetHighestLocalIdentifier() const;
    const SerializedObjectEntry* FindObject(int64_t localIdentifierInFile) const;

    void    AddExternalReference(const ExternalFileReference& reference)  { m_Externals.push_back(reference); }
    size_t  GetExternalReferenceCount() const                             { return m_Externals.size(); }
    const ExternalFileReference& GetExternalReference(size_t i) const     { return m_Externals[i]; }

    const std::map<int32_t, SerializedTypeEntry>& GetTypes() const        { return m_Types; }
    std::map<int32_t, SerializedTypeEntry>& GetTypes()                    { return m_Types; }
    const dynamic_array<SerializedObjectEntry>& GetObjects() const        { return m_Objects; }
    const dynamic_array<LocalSerializedObjectIdentifier>& GetScriptReferences() const { return m_ScriptReferences; }
    int32_t  GetTargetPlatform() const      { return m_TargetPlatform; }
    bool     IsBigEndian() const            { return m_BigEndian; }
    bool     HasTypeTrees() const           { return m_EnableTypeTree; }
    uint32_t GetOptions() const             { return m_Options; }
    uint32_t GetReadOffset() const          { return m_ReadOffset; }
    int32_t  GetObjectMemoryLabel() const   { return m_ObjectMemoryLabel; }
    CacheReaderBase* GetReader()            { return m_Reader.get(); }

    bool     m_IsExternalStream = false;

    // Drops the owner's reference; the last one destroys the file.
    void Release();

    // Around reading many of the file's objects in file order (a bulk load): their data then comes
    // from the source in long runs instead of block by block. The bytes read are the same.
    void    BeginReadingObjectsInOrder();
    void    EndReadingObjectsInOrder();

    // Reads the object's stored data into object (see SerializedFileReadObject.h).
    template<class ObjectT>
    void ReadObject(int64_t localIdentifierInFile, int readMode, bool persistent, const TypeTree** storedTree,
                    bool* usedSafeRead, ObjectT& object, TolvaStr (*describeScript)(ObjectT&) = nullptr);

    // Logs that an object read consumed readBytes of its expectedBytes; name is the class name,
    // or for a script behaviour the script's qualified class name ("" when unknown).
    static void ReportLayoutMismatch(int32_t classID, const TolvaStr& name, size_t readBytes, size_t expectedBytes);

private:
    template<class ObjectT> friend class SerializedFileObjectReads;
    ~SerializedFile();

    // Objects let their file, and no one else, mark them persistent.
    template<class ObjectT>
    static void SetObjectPersistent(ObjectT& object, bool persistent) { object.SetIsPersistent(persistent); }

    int  ReadHeader();
    // Copies [position, position + count) of the source: what the opening read holds from it, the
    // rest with one direct read.
    void ReadFromOpening(const dynamic_array<uint8_t>& opening, uint8_t* destination, uint64_t position, size_t count);
    bool ReadMetadata(const uint8_t* begin, const uint8_t* end, uint32_t version, uint32_t dataOffset, uint64_t objectBound);
    bool ExtractScriptReferences();
    void ReplaceObsoleteClassIDs();

    std::map<int32_t, SerializedTypeEntry>          m_Types;
    dynamic_array<SerializedObjectEntry>            m_Objects;
    dynamic_array<LocalSerializedObjectIdentifier>  m_ScriptReferences;
    std::deque<ExternalFileReference>               m_Externals;   // records never move once added
    std::unique_ptr<CacheReaderBase>                m_Reader;
    ResourceImageGroup                              m_ResourceImages;   // owned
    uint32_t m_ReadOffset = 0;
    uint64_t m_SourceLength = 0;
    uint32_t m_Options = 0;
    bool     m_BigEndian = false;
    bool     m_EnableTypeTree = false;
    int32_t  m_TargetPlatform = -2;
    int32_t  m_ObjectMemoryLabel = 49;
    std::atomic<int32_t> m_RefCount;
};

// The field a dotted path of field names names below position, or the empty position.
TypeTreeIterator FindTypeTreeChildByPath(TypeTreeIterator position, const char* path);
