/*
 * Converts the archive header, block table and node directory between structs and their stored
 * big-endian bytes. Writing goes through the Append functions into a growing byte array; reading
 * goes through ArchiveByteReader, whose first failure sticks, so parsers can chain reads and check
 * once. A serializer and its parser must list the same fields in the same order, and the length
 * functions must agree with what is written. Parsing checks only that the bytes are well formed;
 * node ranges and paths are judged separately by AreArchiveNodesInside.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageFormat.h"

#include "Runtime/Utilities/PathNameUtility.h"

#include <cstring>

// The extern declarations in the header give these const arrays external linkage; without that
// include they would be local to this file.
const char kArchiveSignature[] = "TolvaFS";
const char kArchiveSignatureWeb[] = "TolvaWeb";
const char kArchiveSignatureRaw[] = "TolvaRaw";
const char kArchiveSignatureArchive[] = "TolvaArchive";

namespace
{
// version, size, the two blocks-info sizes and flags (24 bytes) and the two text terminators.
const uint64_t kHeaderFixedBytes = 26;
// "TolvaWeb" with its terminator is 9 bytes; the layout counts 10.
const uint64_t kWebSignatureBytes = 10;
// Hash and block count.
const size_t kBlocksInfoPrefixBytes = 20;
// Two 32-bit sizes and 16-bit flags, 4 + 4 + 2. This is the stored size; sizeof(StorageBlock) may
// be larger because of padding.
const size_t kStorageBlockBytes = 10;
// Offset, size, flags and the shortest path's terminator.
const size_t kMinNodeBytes = 21;
// Path terminator, offset and size.
const size_t kMinLegacyNodeBytes = 9;
}

// All bounds checking of fixed-size reads happens here. On failure neither the position nor *bytes
// changes.
bool ArchiveByteReader::Take(size_t count, const uint8_t** bytes)
{
    if (m_Result != kArchiveParseOk)
        return false;
    // m_Position never exceeds m_Size, so the subtraction cannot wrap, whereas m_Position + count
    // could for a huge count.
    if (count > m_Size - m_Position)
    {
        m_Result = kArchiveParseIncomplete;
        return false;
    }
    *bytes = m_Data + m_Position;
    m_Position += count;
    return true;
}

bool ArchiveByteReader::ReadU16(uint16_t& value)
{
    const uint8_t* bytes;
    if (!Take(2, &bytes))
        return false;
    value = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
    return true;
}

bool ArchiveByteReader::ReadU32(uint32_t& value)
{
    const uint8_t* bytes;
    if (!Take(4, &bytes))
        return false;
    value = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
    return true;
}

// Made of two reads, so with 4 to 7 bytes left the high half is consumed before the low half
// fails; value is then left unset.
bool ArchiveByteReader::ReadU64(uint64_t& value)
{
    uint32_t high, low;
    if (!ReadU32(high) || !ReadU32(low))
        return false;
    value = (uint64_t(high) << 32) | low;
    return true;
}

bool ArchiveByteReader::ReadBytes(void* destination, size_t count)
{
    const uint8_t* bytes;
    if (!Take(count, &bytes))
        return false;
    // memcpy must not be given a null pointer even for zero bytes, and an empty read may come with
    // one.
    if (count != 0)
        std::memcpy(destination, bytes, count);
    return true;
}

bool ArchiveByteReader::Skip(size_t count)
{
    const uint8_t* bytes;
    return Take(count, &bytes);
}

// The position moves only on success, and then past the terminator as well, so the next read
// starts at the following field.
bool ArchiveByteReader::ReadString(TolvaStr& text, size_t maxLength)
{
    if (m_Result != kArchiveParseOk)
        return false;
    const size_t available = m_Size - m_Position;
    // One byte more than maxLength is searched, because a string of exactly maxLength characters
    // has its zero there.
    const size_t searched = available < maxLength + 1 ? available : maxLength + 1;
    const void* terminator = searched > 0 ? std::memchr(m_Data + m_Position, 0, searched) : nullptr;
    if (terminator == nullptr)
    {
        // If the search covered all remaining bytes, more data might still bring the terminator.
        // If it stopped earlier, the string is too long whatever follows: with limit 255 and 301
        // bytes left, 256 are searched and the result is invalid.
        m_Result = searched == available ? kArchiveParseIncomplete : kArchiveParseInvalid;
        return false;
    }
    const size_t length = static_cast<const uint8_t*>(terminator) - (m_Data + m_Position);
    text.assign(reinterpret_cast<const char*>(m_Data + m_Position), length);
    m_Position += length + 1;
    return true;
}

void AppendU16(dynamic_array<uint8_t>& out, uint16_t value)
{
    const uint8_t bytes[2] = {uint8_t(value >> 8), uint8_t(value)};
    AppendBytes(out, bytes, 2);
}

void AppendU32(dynamic_array<uint8_t>& out, uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    AppendBytes(out, bytes, 4);
}

void AppendU64(dynamic_array<uint8_t>& out, uint64_t value)
{
    AppendU32(out, uint32_t(value >> 32));
    AppendU32(out, uint32_t(value));
}

void AppendBytes(dynamic_array<uint8_t>& out, const void* bytes, size_t count)
{
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), first, first + count);
}

// The terminator comes from c_str(). A zero inside text would end the string early when ReadString
// reads it back.
void AppendString(dynamic_array<uint8_t>& out, const TolvaStr& text)
{
    AppendBytes(out, text.c_str(), text.size() + 1);
}

bool IsArchiveSignature(const TolvaStr& text)
{
    return text == kArchiveSignature || text == kArchiveSignatureWeb || text == kArchiveSignatureRaw ||
           text == kArchiveSignatureArchive;
}

uint64_t GetArchiveHeaderLength(const ArchiveStorageHeader& header)
{
    // The web flag decides here, not the signature text. A default header gives 5 + 7 + 26 + 8 =
    // 46.
    const uint64_t signatureBytes = (header.flags & kHeaderWebSignature) ? kWebSignatureBytes : header.signature.size() + 1;
    return header.engineRevision.size() + header.engineVersion.size() + kHeaderFixedBytes + signatureBytes;
}

bool GetArchiveBlocksInfoPosition(const ArchiveStorageHeader& header, uint64_t& position)
{
    if ((header.flags & kHeaderBlocksInfoAtEnd) == 0)
    {
        position = GetArchiveHeaderLength(header);
        return true;
    }
    // Size 0 needs its own test: with a compressed size of 0 the comparison alone would let it
    // through and yield position 0. position stays untouched on failure.
    if (header.size == 0 || header.size < header.compressedBlocksInfoSize)
        return false;
    position = header.size - header.compressedBlocksInfoSize;
    return true;
}

void SerializeArchiveHeader(const ArchiveStorageHeader& header, dynamic_array<uint8_t>& out)
{
    AppendString(out, header.signature);
    AppendU32(out, header.version);
    AppendString(out, header.engineVersion);
    AppendString(out, header.engineRevision);
    AppendU64(out, header.size);
    AppendU32(out, header.compressedBlocksInfoSize);
    AppendU32(out, header.uncompressedBlocksInfoSize);
    AppendU32(out, header.flags);
}

uint64_t GetArchiveBlocksInfoSize(size_t blockCount, const ArchiveNodeList& nodes)
{
    // The added 2 stands for the 20 bytes of hash and block count, the 4 for the node count. Two
    // blocks and paths of 5 and 7 characters give 44 + 26 + 28 = 98.
    uint64_t size = kStorageBlockBytes * (uint64_t(blockCount) + 2) + 4;
    for (const ArchiveStorageNode& node : nodes)
        size += kMinNodeBytes + node.path.size();
    return size;
}

// Must emit exactly as many bytes as GetArchiveBlocksInfoSize computes, so a field added here has
// to be added there and in the parsers too.
void SerializeArchiveBlocksInfo(const BlocksInfo& blocksInfo, const ArchiveNodeList& nodes, dynamic_array<uint8_t>& out)
{
    AppendBytes(out, blocksInfo.uncompressedDataHash, sizeof(blocksInfo.uncompressedDataHash));
    AppendU32(out, uint32_t(blocksInfo.storageBlocks.size()));
    for (const StorageBlock& block : blocksInfo.storageBlocks)
    {
        AppendU32(out, block.uncompressedSize);
        AppendU32(out, block.compressedSize);
        AppendU16(out, block.flags);
    }
    AppendU32(out, uint32_t(nodes.size()));
    for (const ArchiveStorageNode& node : nodes)
    {
        AppendU64(out, node.offset);
        AppendU64(out, node.size);
        AppendU32(out, node.flags);
        AppendString(out, node.path);
    }
}

ArchiveParseResult ParseArchiveHeaderFields(ArchiveByteReader& reader, ArchiveStorageHeader& header)
{
    // The return values can be ignored because a failed reader refuses later reads. On failure the
    // fields before the bad one are already overwritten and the rest keep their old values.
    // Version and flags are not judged here.
    reader.ReadU32(header.version);
    reader.ReadString(header.engineVersion, kArchiveMaxHeaderStringLength);
    reader.ReadString(header.engineRevision, kArchiveMaxHeaderStringLength);
    reader.ReadU64(header.size);
    reader.ReadU32(header.compressedBlocksInfoSize);
    reader.ReadU32(header.uncompressedBlocksInfoSize);
    reader.ReadU32(header.flags);
    return reader.Result();
}

ArchiveParseResult ParseArchiveBlocksInfo(ArchiveByteReader& reader, BlocksInfo& blocksInfo)
{
    uint32_t count = 0;
    if (!reader.ReadBytes(blocksInfo.uncompressedDataHash, sizeof(blocksInfo.uncompressedDataHash)) || !reader.ReadU32(count))
        return reader.Result();
    // Bounds the allocation by the input size, and dividing avoids an overflowing product. The
    // reader itself is not marked failed, so a caller must look at the returned result, not at
    // reader.Result().
    if (count > reader.Remaining() / kStorageBlockBytes)
        return kArchiveParseIncomplete;
    // Leaving the elements uninitialized works because the check above guarantees 10 bytes for
    // each block, so the loop fills them all.
    blocksInfo.storageBlocks.resize_uninitialized(count);
    for (StorageBlock& block : blocksInfo.storageBlocks)
    {
        reader.ReadU32(block.uncompressedSize);
        reader.ReadU32(block.compressedSize);
        reader.ReadU16(block.flags);
    }
    return reader.Result();
}

ArchiveParseResult ParseArchiveDirectory(ArchiveByteReader& reader, ArchiveNodeList& nodes)
{
    uint32_t count = 0;
    if (!reader.ReadU32(count))
        return reader.Result();
    if (count > reader.Remaining() / kMinNodeBytes)
        return kArchiveParseIncomplete;
    // Nodes are built in a local list and swapped in at the end, so a failed parse leaves the
    // caller's list as it was.
    ArchiveNodeList parsed;
    parsed.resize(count);
    for (ArchiveStorageNode& node : parsed)
    {
        reader.ReadU64(node.offset);
        reader.ReadU64(node.size);
        reader.ReadU32(node.flags);
        // This one check also covers the three reads above, since ReadString fails on a reader
        // that has already failed. Paths vary in length, so the count check alone does not ensure
        // that the last nodes fit.
        if (!reader.ReadString(node.path, kArchiveMaxNodePathLength))
            return reader.Result();
    }
    if (reader.Failed())
        return reader.Result();
    nodes.swap(parsed);
    return kArchiveParseOk;
}

ArchiveParseResult ParseLegacyArchiveDirectory(ArchiveByteReader& reader, ArchiveNodeList& nodes)
{
    uint32_t count = 0;
    if (!reader.ReadU32(count))
        return reader.Result();
    if (count > reader.Remaining() / kMinLegacyNodeBytes)
        return kArchiveParseIncomplete;
    ArchiveNodeList parsed;
    parsed.resize(count);
    for (ArchiveStorageNode& node : parsed)
    {
        uint32_t offset = 0, size = 0;
        // The path comes first in this form, and the 32-bit values are widened into the node's
        // 64-bit fields.
        if (!reader.ReadString(node.path, kArchiveMaxNodePathLength) || !reader.ReadU32(offset) || !reader.ReadU32(size))
            return reader.Result();
        node.offset = offset;
        node.size = size;
        node.flags = IsLegacySerializedFilePath(node.path) ? uint32_t(kNodeSerializedFile) : 0u;
    }
    nodes.swap(parsed);
    return kArchiveParseOk;
}

bool IsSafeArchiveNodePath(const TolvaStr& path)
{
    if (path.empty() || path.size() > kArchiveMaxNodePathLength || path[0] == '/' || path[0] == '\\')
        return false;
    size_t start = 0;
    // The bound is inclusive so that a path ending in a separator gets one last, empty component;
    // start then becomes size + 1 and the loop ends. For "a/.." the components are [0,1) and
    // [2,4), and the second is refused.
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == TolvaStr::npos)
            end = path.size();
        // Only a component of exactly two dots is refused; "..a", "." and empty components pass.
        // The length test also keeps start + 1 inside the path.
        if (end - start == 2 && path[start] == '.' && path[start + 1] == '.')
            return false;
        start = end + 1;
    }
    return true;
}

bool IsLegacySerializedFilePath(const TolvaStr& path)
{
    // The comparison is case-sensitive and expects the extension without its dot.
    const TolvaStr extension = GetPathNameExtension(path);
    return extension.empty() || extension == "assets" || extension == "sharedAssets";
}

bool AreArchiveNodesInside(const ArchiveNodeList& nodes, uint64_t streamLength)
{
    for (const ArchiveStorageNode& node : nodes)
    {
        // Checking offset first keeps streamLength - node.offset from wrapping, and comparing size
        // with that rest avoids offset + size, which could wrap. An empty node may sit exactly at
        // the end of the stream.
        if (node.offset > streamLength || node.size > streamLength - node.offset || !IsSafeArchiveNodePath(node.path))
            return false;
    }
    return true;
}
