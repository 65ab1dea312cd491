/*
 * Parses version data as a tree of nested blocks and keeps the fixed numbers and three strings for
 * the getters. ReadVersionData drives it: it looks up the root value, splits the version words,
 * then asks QueryString for each string. QueryString first finds the translation and from it
 * builds the path of the string, so both lookups go through QueryValue, which descends block by
 * block with ParseBlock. All offsets count from the start of the object's own copy of the data,
 * and each block is checked against the end of its parent before it is used.
 */
#include "Runtime/File/FileVersionInfo.h"

#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// Block header: total length in bytes, value length, type (0 binary: bytes, 1 text: UTF-16
// characters), then the zero-terminated UTF-16 key; value and children start 32-bit aligned.
const size_t kBlockHeaderSize = 6;
// For this type the value length counts 16-bit characters, so ParseBlock doubles it to get bytes.
const uint16_t kTextBlock = 1;
// Thirteen 32-bit fields. ReadVersionData reads up to offset 40 + 4, so checking for this size
// once covers all its reads.
const size_t kFixedFileInfoSize = 52;

// Filled by ParseBlock. Offsets are relative to the whole data, not to the block; keyLength counts
// UTF-16 units without the terminator, while valueBytes counts bytes.
struct VersionBlock
{
    size_t end;
    size_t keyOffset;
    size_t keyLength;
    size_t valueOffset;
    size_t valueBytes;
    // May lie past end when the block has no children; the child loop in QueryValue then does not
    // run.
    size_t childrenOffset;
};

// Copied with memcpy because the caller's buffer offset need not be aligned for a direct load. The
// value is taken in the machine's byte order.
uint16_t ReadUInt16(const unsigned char* data, size_t offset)
{
    uint16_t value;
    std::memcpy(&value, data + offset, sizeof(value));
    return value;
}

uint32_t ReadUInt32(const unsigned char* data, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, data + offset, sizeof(value));
    return value;
}

// Rounds up to a multiple of four: 5 gives 8, and 8 stays 8.
size_t Align4(size_t offset)
{
    return (offset + 3) & ~size_t(3);
}

// The block at offset, which must lie wholly before limit; false when it is malformed.
bool ParseBlock(const unsigned char* data, size_t offset, size_t limit, VersionBlock& block)
{
    // The offset is compared first so that the unsigned subtraction cannot wrap.
    if (offset > limit || limit - offset < kBlockHeaderSize)
        return false;
    const size_t length = ReadUInt16(data, offset);
    // A length of at least the header size also puts end beyond offset, so a scan over sibling
    // blocks moves forward at each step.
    if (length < kBlockHeaderSize || length > limit - offset)
        return false;
    block.end = offset + length;
    const uint16_t valueLength = ReadUInt16(data, offset + 2);
    const uint16_t type = ReadUInt16(data, offset + 4);
    block.keyOffset = offset + kBlockHeaderSize;
    size_t keyEnd = block.keyOffset;
    for (;; keyEnd += 2)
    {
        // The terminator must fit inside the block as well; a key that runs to the end without one
        // is malformed.
        if (keyEnd + 2 > block.end)
            return false;
        if (ReadUInt16(data, keyEnd) == 0)
            break;
    }
    block.keyLength = (keyEnd - block.keyOffset) / 2;
    block.valueBytes = type == kTextBlock ? size_t(valueLength) * 2 : size_t(valueLength);
    block.valueOffset = Align4(keyEnd + 2);
    // A block without a value may end right after its key, with no padding. If the key ends at 38,
    // alignment gives 40, past end, so the offset is pulled back to 38 and the block is accepted.
    if (block.valueBytes == 0 && block.valueOffset > block.end)
        block.valueOffset = block.end;
    if (block.valueOffset > block.end || block.valueBytes > block.end - block.valueOffset)
        return false;
    block.childrenOffset = Align4(block.valueOffset + block.valueBytes);
    return true;
}

char16_t FoldCase(char16_t c)
{
    // Folds the letters A to Z and leaves other characters as they are, so keys outside that range
    // must match exactly.
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool KeyEquals(const unsigned char* data, const VersionBlock& block, const char16_t* name, size_t length)
{
    if (block.keyLength != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (FoldCase(ReadUInt16(data, block.keyOffset + i * 2)) != FoldCase(name[i]))
            return false;
    return true;
}

// The value of the block a "\"-separated path names ("\" alone is the root block).
bool QueryValue(const unsigned char* data, size_t size, const char16_t* path, size_t& valueOffset, size_t& valueBytes)
{
    // Starts at the root and replaces block with the matching child for each path part. The output
    // parameters are written only on success.
    VersionBlock block;
    if (!ParseBlock(data, 0, size, block))
        return false;
    const char16_t* part = path;
    for (;;)
    {
        // Skips leading and repeated separators; a path of separators alone has no parts and so
        // yields the root.
        while (*part == u'\\')
            ++part;
        if (*part == 0)
            break;
        const char16_t* partEnd = part;
        while (*partEnd != 0 && *partEnd != u'\\')
            ++partEnd;
        bool found = false;
        for (size_t child = block.childrenOffset; child < block.end;)
        {
            VersionBlock candidate;
            // The parent's end is the limit here, so a child cannot reach into its parent's
            // sibling. A malformed child ahead of the match fails the whole lookup, since its
            // length is needed to find the next one.
            if (!ParseBlock(data, child, block.end, candidate))
                return false;
            if (KeyEquals(data, candidate, part, size_t(partEnd - part)))
            {
                // This also changes the loop bounds, which is why the loop must be left at once.
                block = candidate;
                found = true;
                break;
            }
            // The stored length leaves out the padding after a block, so the next sibling starts
            // at the aligned offset.
            child = Align4(candidate.end);
        }
        if (!found)
            return false;
        part = partEnd;
    }
    valueOffset = block.valueOffset;
    valueBytes = block.valueBytes;
    return true;
}

// High half first in each word: 0x00010002 and 0x00030004 give 1, 2, 3, 4.
void SplitVersion(uint32_t mostSignificant, uint32_t leastSignificant, uint16_t* out)
{
    out[0] = uint16_t(mostSignificant >> 16);
    out[1] = uint16_t(mostSignificant & 0xFFFF);
    out[2] = uint16_t(leastSignificant >> 16);
    out[3] = uint16_t(leastSignificant & 0xFFFF);
}

size_t StringLength(const char16_t* text)
{
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}
}

FileVersionInfo::FileVersionInfo(const char16_t* fileName)
    : m_FileName(), m_VersionData(nullptr), m_VersionDataSize(0), m_FileVersion(), m_ProductVersion(),
    m_FileFlags(0), m_FileOS(0), m_FileType(0), m_FileSubtype(0), m_CompanyName(), m_ProductName(),
    m_FileDescription(), m_Valid(false)
{
    if (fileName != nullptr)
    {
        size_t length = StringLength(fileName);
        if (length > kMaxStringLength)
            length = kMaxStringLength;
        // The array was zeroed by the initialiser and at most kMaxStringLength of its
        // kStringBufferSize elements are filled, so the name stays terminated.
        std::memcpy(m_FileName, fileName, length * sizeof(char16_t));
    }
    // Executables on this platform carry no version resource, so the object stays invalid.
}

FileVersionInfo::FileVersionInfo(const void* versionData, size_t byteCount)
    : FileVersionInfo(static_cast<const char16_t*>(nullptr))
{
    // The delegated constructor has already set every member, so this return and the one after a
    // failed allocation leave an invalid object with nothing logged.
    if (versionData == nullptr || byteCount == 0)
        return;
    // One zero byte past the end, as the data read from a file would carry.
    m_VersionData = new (std::nothrow) unsigned char[byteCount + 1]();
    if (m_VersionData == nullptr)
        return;
    std::memcpy(m_VersionData, versionData, byteCount);
    // The extra zero byte is not counted, so parsing stays within the bytes the caller gave.
    m_VersionDataSize = byteCount;
    ReadVersionData();
}

FileVersionInfo::~FileVersionInfo()
{
    delete[] m_VersionData;
}

void FileVersionInfo::ReadVersionData()
{
    size_t offset = 0;
    size_t bytes = 0;
    // bytes is tested after the lookup, when it is known to be set. A root value that is found but
    // too short counts as unreadable.
    if (!QueryValue(m_VersionData, m_VersionDataSize, u"\\", offset, bytes) || bytes < kFixedFileInfoSize)
    {
        ErrorString("Version data has no readable fixed file information");
        return;
    }
    const unsigned char* fixed = m_VersionData + offset;
    SplitVersion(ReadUInt32(fixed, 8), ReadUInt32(fixed, 12), m_FileVersion);
    SplitVersion(ReadUInt32(fixed, 16), ReadUInt32(fixed, 20), m_ProductVersion);
    m_FileFlags = ReadUInt32(fixed, 28);
    m_FileOS = ReadUInt32(fixed, 32);
    m_FileType = ReadUInt32(fixed, 36);
    m_FileSubtype = ReadUInt32(fixed, 40);
    // The results are ignored on purpose of the format: a string that is absent stays empty and
    // the object still becomes valid.
    QueryString(u"CompanyName", m_CompanyName);
    QueryString(u"FileDescription", m_FileDescription);
    QueryString(u"ProductName", m_ProductName);
    // Set last, because CopyString refuses to hand out strings until then. QueryString looks at
    // the data pointer instead, which lets it run above.
    m_Valid = true;
}

// Builds a path such as "\StringFileInfo\040904b0\CompanyName" from the first translation, 0409
// and 04b0, and copies the value found there.
bool FileVersionInfo::QueryString(const char16_t* name, char16_t* buffer) const
{
    if (m_VersionData == nullptr || buffer == nullptr || name == nullptr)
        return false;
    // Clearing the whole buffer terminates the result whatever its length and leaves an empty
    // string on the failures below.
    std::memset(buffer, 0, kStringBufferSize * sizeof(char16_t));
    size_t offset = 0;
    size_t bytes = 0;
    if (!QueryValue(m_VersionData, m_VersionDataSize, u"\\VarFileInfo\\Translation", offset, bytes) || bytes < 4)
        return false;
    // The prefix takes 16 + 8 + 1 = 25 characters and a terminator, which fits in 32.
    char prefix[32];
    std::snprintf(prefix, sizeof(prefix), "\\StringFileInfo\\%04x%04x\\",
        unsigned(ReadUInt16(m_VersionData, offset)), unsigned(ReadUInt16(m_VersionData, offset + 2)));
    const size_t prefixLength = std::strlen(prefix);
    const size_t nameLength = StringLength(name);
    // Keeps the name within the space that path reserves for it.
    if (nameLength > kMaxStringLength)
        return false;
    char16_t path[sizeof(prefix) + kMaxStringLength + 1];
    for (size_t i = 0; i < prefixLength; ++i)
        path[i] = char16_t(prefix[i]);
    std::memcpy(path + prefixLength, name, nameLength * sizeof(char16_t));
    path[prefixLength + nameLength] = 0;
    if (!QueryValue(m_VersionData, m_VersionDataSize, path, offset, bytes))
        return false;
    // Halving drops an odd last byte. Copying ends at the first zero or at the maximum, so the
    // buffer's last element stays zero.
    for (size_t i = 0; i < bytes / 2 && i < kMaxStringLength; ++i)
    {
        const char16_t c = ReadUInt16(m_VersionData, offset + i * 2);
        if (c == 0)
            break;
        buffer[i] = c;
    }
    return true;
}

void FileVersionInfo::GetFileVersion(uint16_t& major, uint16_t& minor, uint16_t& build, uint16_t& revision) const
{
    major = m_FileVersion[0];
    minor = m_FileVersion[1];
    build = m_FileVersion[2];
    revision = m_FileVersion[3];
}

void FileVersionInfo::GetProductVersion(uint16_t& major, uint16_t& minor, uint16_t& build, uint16_t& revision) const
{
    major = m_ProductVersion[0];
    minor = m_ProductVersion[1];
    build = m_ProductVersion[2];
    revision = m_ProductVersion[3];
}

bool FileVersionInfo::CopyString(const char16_t* source, char16_t* buffer, size_t bufferSize) const
{
    if (buffer == nullptr || bufferSize == 0)
        return false;
    std::memset(buffer, 0, bufferSize * sizeof(char16_t));
    if (!m_Valid)
        return false;
    size_t length = StringLength(source);
    // Size 200 allows 198 characters. Sizes 1 and 2 allow none, yet a valid object still returns
    // true with an empty string.
    const size_t limit = bufferSize >= 2 ? bufferSize - 2 : 0;
    if (length > limit)
        length = limit;
    std::memcpy(buffer, source, length * sizeof(char16_t));
    return true;
}

bool FileVersionInfo::GetCompanyName(char16_t* buffer, size_t bufferSize) const
{
    return CopyString(m_CompanyName, buffer, bufferSize);
}

bool FileVersionInfo::GetProductName(char16_t* buffer, size_t bufferSize) const
{
    return CopyString(m_ProductName, buffer, bufferSize);
}

bool FileVersionInfo::GetFileDescription(char16_t* buffer, size_t bufferSize) const
{
    return CopyString(m_FileDescription, buffer, bufferSize);
}
