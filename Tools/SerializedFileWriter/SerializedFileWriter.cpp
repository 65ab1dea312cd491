/*
 * Lays out a File as the bytes of a chosen format version and notes where the fields ended up.
 * Write first places the object data, then has WriteMetadata produce the metadata with those
 * positions in it, and fills in the header last, once the sizes are known. From version 9 the
 * metadata stands between header and objects; before that it follows the objects. WriteMetadata
 * decides field by field from the Since table what a version has, and all its output goes through
 * Buffer, which applies the byte order and padding.
 */
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstring>

namespace SerializedFileWriter
{
namespace
{
// The first format version that has each piece of the layout.
struct Since
{
    // Unscoped with a fixed type, so the values compare directly with a file's version. Version 8,
    // for example, has the engine version, build target, unused word, GUIDs and user information,
    // but 32-bit identifiers and its metadata at the end.
    enum : uint32_t
    {
        kUserInformation = 5,
        kExternalGuid = 5,
        kExternalLeadingText = 6,
        kEngineVersion = 7,
        kUnusedWord = 7,
        kBuildTarget = 8,
        kHeaderPlacement = 9,       // metadata after the header rather than at the end of the file
        kScriptReferences = 11,
        kTypeEntryHashes = 13,
        kTypeTreesFlag = 13,
        kLongIdentifiers = 14,
        kUnusedWordEnd = 14,        // the unused word is present up to version 13
        kObjectFlag = 15,
    };
};

bool UsesFlatTree(uint32_t version)
{
    // Not a single threshold: version 11 uses the recursive form again.
    return version == 10 || version >= 12;
}

// Bytes in a chosen byte order. Padding is counted from the origin (the metadata start).
class Buffer
{
public:
    Buffer(bool bigEndian, uint32_t origin) : m_BigEndian(bigEndian), m_Origin(origin) {}

    std::vector<uint8_t>& Bytes() { return m_Bytes; }
    uint32_t Size() const { return uint32_t(m_Bytes.size()); }

    void U8(uint8_t v) { m_Bytes.push_back(v); }
    void U16(uint16_t v) { Put(v, 2); }
    void U32(uint32_t v) { Put(v, 4); }
    void U64(uint64_t v) { Put(v, 8); }
    void Text(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        m_Bytes.push_back(0);
    }
    // Adds zero bytes up to the next multiple of 4, counting from the file start rather than the
    // buffer start. With origin 20 and 13 bytes written, 33 becomes 36.
    void Align4()
    {
        while ((m_Origin + m_Bytes.size()) % 4 != 0)
            m_Bytes.push_back(0);
    }

private:
    void Put(uint64_t v, int size)
    {
        for (int i = 0; i < size; ++i)
        {
            // Big-endian output begins with the highest byte: 0x0102 in two bytes is 01 02, and 02
            // 01 in little-endian.
            const int shift = m_BigEndian ? (size - 1 - i) * 8 : i * 8;
            m_Bytes.push_back(uint8_t(v >> shift));
        }
    }

    std::vector<uint8_t> m_Bytes;
    bool m_BigEndian;
    uint32_t m_Origin;
};

// Writes the node at the cursor and then its whole subtree. The cursor is shared by all the
// recursive calls, so after each one it stands on the next sibling or past the end. It must be on
// an existing node at entry.
void WriteRecursiveNode(Buffer& out, const std::vector<TreeNode>& nodes, size_t& at, uint32_t version)
{
    const TreeNode& node = nodes[at];
    size_t childCount = 0;
    // Only direct children count, and the scan ends at the first node that is not deeper than this
    // one. Levels 0, 1, 2, 1 give the root two children. A child's level must be exactly one more
    // than its parent's, or it is not counted.
    for (size_t i = at + 1; i < nodes.size() && nodes[i].level > node.level; ++i)
        if (nodes[i].level == node.level + 1)
            ++childCount;
    out.Text(node.type);
    out.Text(node.name);
    out.U32(uint32_t(node.byteSize));
    // Version 2 has an extra zero word here, and version 3 leaves out the index and the meta flag.
    // A node thus has seven words in version 2, four in version 3 and six in the other recursive
    // versions.
    if (version == 2)
        out.U32(0);
    if (version != 3)
        out.U32(uint32_t(node.index));
    out.U32(node.isArray);
    out.U32(node.version);
    if (version != 3)
        out.U32(node.metaFlag);
    out.U32(uint32_t(childCount));
    // Moves past this node before the children are written, as each call starts with the node at
    // the cursor.
    ++at;
    for (size_t i = 0; i < childCount; ++i)
        WriteRecursiveNode(out, nodes, at, version);
}

// Writes fixed 24-byte records followed by one block of zero-terminated strings that the records
// refer to by offset. The level is stored in each record, since nothing else expresses the
// nesting. For SampleFile's tree "MonoBehaviour" is at 0, "Base" at 14, "int" at 19 and "m_A" at
// 23. Repeated strings are stored again.
void WriteFlatTree(Buffer& out, const std::vector<TreeNode>& nodes)
{
    std::string strings;
    std::vector<uint32_t> typeOffsets, nameOffsets;
    for (const TreeNode& node : nodes)
    {
        typeOffsets.push_back(uint32_t(strings.size()));
        strings += node.type;
        strings.push_back('\0');
        nameOffsets.push_back(uint32_t(strings.size()));
        strings += node.name;
        strings.push_back('\0');
    }
    out.U32(uint32_t(nodes.size()));
    out.U32(uint32_t(strings.size()));
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        out.U16(nodes[i].version);
        out.U8(nodes[i].level);
        out.U8(nodes[i].isArray);
        out.U32(typeOffsets[i]);
        out.U32(nameOffsets[i]);
        out.U32(uint32_t(nodes[i].byteSize));
        out.U32(uint32_t(nodes[i].index));
        out.U32(nodes[i].metaFlag);
    }
    out.Bytes().insert(out.Bytes().end(), strings.begin(), strings.end());
}

void WriteTree(Buffer& out, const std::vector<TreeNode>& nodes, uint32_t version)
{
    if (UsesFlatTree(version))
    {
        WriteFlatTree(out, nodes);
        return;
    }
    size_t at = 0;
    // The recursive form has no count in front that could say "no nodes", so an empty tree becomes
    // one default node without children. The flat form simply writes two zero counts.
    if (nodes.empty())
    {
        const std::vector<TreeNode> root(1);
        WriteRecursiveNode(out, root, at, version);
        return;
    }
    WriteRecursiveNode(out, nodes, at, version);
}

// From version 14 an identifier is 8 bytes on a 4-byte boundary; before that only its low 32 bits
// are written, so it has to fit in an int32_t.
void WriteIdentifier(Buffer& out, int64_t identifier, uint32_t version)
{
    if (version >= Since::kLongIdentifiers)
    {
        out.Align4();
        out.U64(uint64_t(identifier));
    }
    else
        out.U32(uint32_t(int32_t(identifier)));
}

// The metadata proper; objectStarts are the byte starts to store (from the data offset).
std::vector<uint8_t> WriteMetadata(const File& file, uint32_t origin, const std::vector<uint32_t>& objectStarts, Layout& layout)
{
    const uint32_t v = file.version;
    Buffer out(file.bigEndian, origin);
    if (v >= Since::kEngineVersion)
        out.Text(file.engineVersion);
    if (v >= Since::kBuildTarget)
        out.U32(uint32_t(file.buildTarget));
    const bool trees = v >= Since::kTypeTreesFlag ? file.storeTypeTrees : true;
    if (v >= Since::kTypeTreesFlag)
        out.U8(trees ? 1 : 0);

    // Adding origin, the file position of the metadata's first byte, turns buffer positions into
    // file offsets for the layout. The position must be taken just before the field is written.
    layout.typeCountOffset = origin + out.Size();
    out.U32(uint32_t(file.types.size()));
    for (const Type& type : file.types)
    {
        out.U32(uint32_t(type.typeID));
        if (v >= Since::kTypeEntryHashes)
        {
            if (type.typeID < 0)
                for (uint32_t word : type.scriptHash)
                    out.U32(word);
            for (uint32_t word : type.typeHash)
                out.U32(word);
        }
        if (trees)
            WriteTree(out, type.tree, v);
    }
    if (v >= Since::kUnusedWord && v < Since::kUnusedWordEnd)
        out.U32(0);

    layout.objectCountOffset = origin + out.Size();
    out.U32(uint32_t(file.objects.size()));
    for (size_t i = 0; i < file.objects.size(); ++i)
    {
        const Object& object = file.objects[i];
        // Padding first makes the recorded offset point at the identifier, not at the padding
        // before it; the alignment in WriteIdentifier then adds nothing. With the flag an entry
        // has 25 bytes, so the next one starts 28 bytes on.
        if (v >= Since::kLongIdentifiers)
            out.Align4();
        layout.objectEntryOffsets.push_back(origin + out.Size());
        WriteIdentifier(out, object.localIdentifierInFile, v);
        out.U32(objectStarts[i]);
        out.U32(uint32_t(object.data.size()));
        out.U32(uint32_t(object.typeID));
        out.U16(uint16_t(object.classID));
        // Older versions get a zero in the same two bytes, so the entry keeps its size.
        if (v < Since::kScriptReferences)
            out.U16(0);
        else
            out.U16(uint16_t(object.scriptTypeIndex));
        if (v >= Since::kObjectFlag)
            out.U8(object.flag);
    }

    if (v >= Since::kScriptReferences)
    {
        out.U32(uint32_t(file.scriptReferences.size()));
        for (const ScriptReference& reference : file.scriptReferences)
        {
            out.U32(uint32_t(reference.fileIndex));
            WriteIdentifier(out, reference.localIdentifierInFile, v);
        }
    }

    layout.externalCountOffset = origin + out.Size();
    out.U32(uint32_t(file.externals.size()));
    for (const External& external : file.externals)
    {
        if (v >= Since::kExternalLeadingText)
            out.Text(external.leadingText);
        if (v >= Since::kExternalGuid)
        {
            for (uint32_t word : external.guid)
                out.U32(word);
            out.U32(uint32_t(external.type));
        }
        // Taken after the leading text and GUID, so that it marks the path and not the start of
        // the entry.
        layout.externalPathOffsets.push_back(origin + out.Size());
        out.Text(external.path);
    }
    if (v >= Since::kUserInformation)
        out.Text(file.userInformation);
    return out.Bytes();
}

// The header words are big-endian whatever byte order the rest of the file has. It overwrites four
// bytes that must already exist; 20 is stored as 00 00 00 14.
void PutBigEndian32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

const uint32_t kHeaderSize = 20;
const uint32_t kObjectAlignment = 8;
const uint32_t kDataAlignment = 16;

uint32_t RoundUp(uint32_t value, uint32_t to)
{
    // Integer division drops the remainder: 21 rounded to 8 is 28 / 8 * 8 = 24, while 24 and 0
    // stay as they are.
    return (value + to - 1) / to * to;
}
}

std::vector<uint8_t> Write(const File& file, Layout* layoutOut)
{
    Layout layout;
    std::vector<uint8_t> bytes(kHeaderSize, 0);
    const bool headerPlacement = file.version >= Since::kHeaderPlacement;

    // Object data positions: from the data offset (later formats) or from the file start.
    std::vector<uint32_t> relativeStarts;
    // Runs over the object data without the header. Two objects of 12 bytes start at 0 and 16.
    uint32_t cursor = 0;
    for (const Object& object : file.objects)
    {
        cursor = RoundUp(cursor, kObjectAlignment);
        relativeStarts.push_back(cursor);
        cursor += uint32_t(object.data.size());
    }

    if (headerPlacement)
    {
        // Two passes: the metadata's size fixes the data offset, which the metadata does not hold.
        std::vector<uint8_t> metadata = WriteMetadata(file, kHeaderSize, relativeStarts, layout);
        // A multiple of 16, so object starts that are multiples of 8 from here are multiples of 8
        // from the file start too.
        const uint32_t dataOffset = RoundUp(kHeaderSize + uint32_t(metadata.size()), kDataAlignment);
        bytes.insert(bytes.end(), metadata.begin(), metadata.end());
        bytes.resize(dataOffset, 0);
        for (size_t i = 0; i < file.objects.size(); ++i)
        {
            // Fills the gap up to the object's start with zeros. It never cuts anything off,
            // because each start lies at or after the end of the previous object.
            bytes.resize(dataOffset + relativeStarts[i], 0);
            layout.objectDataOffsets.push_back(uint32_t(bytes.size()));
            bytes.insert(bytes.end(), file.objects[i].data.begin(), file.objects[i].data.end());
        }
        PutBigEndian32(bytes, 0, uint32_t(metadata.size()));
        // The total size, so it has to be stored after the last object has been appended.
        PutBigEndian32(bytes, 4, uint32_t(bytes.size()));
        PutBigEndian32(bytes, 8, file.version);
        PutBigEndian32(bytes, 12, dataOffset);
        bytes[16] = file.bigEndian ? 1 : 0;
        layout.metadataStart = kHeaderSize;
        layout.metadataSize = uint32_t(metadata.size());
        layout.dataOffset = dataOffset;
    }
    else
    {
        // Objects right after the header, counted from the file start; then the byte-order byte
        // and the metadata proper at the end of the file.
        std::vector<uint32_t> absoluteStarts;
        for (size_t i = 0; i < file.objects.size(); ++i)
        {
            bytes.resize(kHeaderSize + relativeStarts[i], 0);
            absoluteStarts.push_back(uint32_t(bytes.size()));
            layout.objectDataOffsets.push_back(uint32_t(bytes.size()));
            bytes.insert(bytes.end(), file.objects[i].data.begin(), file.objects[i].data.end());
        }
        // One byte further on, to leave room for the byte-order byte that is appended below. With
        // SampleFile's objects at 20 and 36 the data ends at 48, where that byte goes, and the
        // metadata starts at 49.
        const uint32_t metadataStart = uint32_t(bytes.size()) + 1;
        std::vector<uint8_t> metadata = WriteMetadata(file, metadataStart, absoluteStarts, layout);
        bytes.push_back(file.bigEndian ? 1 : 0);
        bytes.insert(bytes.end(), metadata.begin(), metadata.end());
        // The size includes the byte-order byte, so file size minus metadata size is the position
        // of that byte. The header's remaining bytes stay zero here, and so does the layout's
        // dataOffset.
        PutBigEndian32(bytes, 0, uint32_t(metadata.size()) + 1);
        PutBigEndian32(bytes, 4, uint32_t(bytes.size()));
        PutBigEndian32(bytes, 8, file.version);
        layout.metadataStart = metadataStart;
        layout.metadataSize = uint32_t(metadata.size()) + 1;
    }
    if (layoutOut != nullptr)
        *layoutOut = layout;
    return bytes;
}

// Fills in every part whatever the version, since the writer drops what a version does not have.
File SampleFile(uint32_t version, bool bigEndian)
{
    File file;
    file.version = version;
    file.bigEndian = bigEndian;
    Type type;
    type.typeID = 114;
    type.tree.resize(3);
    // The values follow TreeNode's declaration order: type, name, byte size, index, array flag,
    // version, meta flag, level.
    type.tree[0] = {"MonoBehaviour", "Base", -1, -1, 0, 1, 0, 0};
    type.tree[1] = {"int", "m_A", 4, 0, 0, 1, 0x4000, 1};
    type.tree[2] = {"PPtr<MonoScript>", "m_Script", 8, 1, 0, 1, 0, 1};
    file.types.push_back(type);
    for (int i = 0; i < 2; ++i)
    {
        Object object;
        object.localIdentifierInFile = i + 1;
        object.typeID = 114;
        object.classID = 114;
        object.scriptTypeIndex = 0;
        // Twelve bytes match the tree above, 4 for "m_A" and 8 for "m_Script". The fill value
        // differs per object, which makes the two easy to tell apart in the output.
        object.data.assign(12, uint8_t(i));
        file.objects.push_back(object);
    }
    file.scriptReferences.push_back({1, 12000});
    External external;
    external.leadingText = "x";
    external.path = "library/tolva default resources";
    file.externals.push_back(external);
    file.userInformation = "seed";
    return file;
}
}
