#include "Runtime/Mono/AssemblyRuntimeVersion.h"

#include <cstdint>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const uint32_t kMetadataSignature = 0x424A5342; // "BSJB"
const uint32_t kCliHeaderDirectory = 14;
const size_t kMaxVersionLength = 255;

// Little-endian reads that fail instead of reading past the end.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    bool U16(size_t offset, uint32_t& value) const
    {
        if (offset > m_Size || m_Size - offset < 2)
            return false;
        value = m_Data[offset] | (m_Data[offset + 1] << 8);
        return true;
    }
    bool U32(size_t offset, uint32_t& value) const
    {
        if (offset > m_Size || m_Size - offset < 4)
            return false;
        value = m_Data[offset] | (m_Data[offset + 1] << 8) | (m_Data[offset + 2] << 16) |
                (static_cast<uint32_t>(m_Data[offset + 3]) << 24);
        return true;
    }
    const uint8_t* At(size_t offset, size_t length) const
    {
        return offset <= m_Size && m_Size - offset >= length ? m_Data + offset : nullptr;
    }

private:
    const uint8_t* m_Data;
    size_t         m_Size;
};

// The file offset of a relative virtual address, through the section table; false when no
// section holds it.
bool RvaToOffset(const Reader& reader, size_t sections, uint32_t count, uint32_t rva, size_t& offset)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t section = sections + i * 40;
        uint32_t virtualSize, virtualAddress, rawSize, rawOffset;
        if (!reader.U32(section + 8, virtualSize) || !reader.U32(section + 12, virtualAddress) ||
            !reader.U32(section + 16, rawSize) || !reader.U32(section + 20, rawOffset))
            return false;
        const uint32_t extent = virtualSize > rawSize ? virtualSize : rawSize;
        if (rva >= virtualAddress && rva - virtualAddress < extent)
        {
            offset = static_cast<size_t>(rawOffset) + (rva - virtualAddress);
            return true;
        }
    }
    return false;
}
}

TolvaStr ReadAssemblyRuntimeVersion(const uint8_t* data, size_t size)
{
    const Reader reader(data, size);
    uint32_t peOffset, peSignature, sectionCount, optionalSize, magic;
    if (!reader.U32(0x3C, peOffset) || !reader.U32(peOffset, peSignature) || peSignature != 0x00004550)
        return TolvaStr();
    const size_t coff = static_cast<size_t>(peOffset) + 4;
    const size_t optional = coff + 20;
    if (!reader.U16(coff + 2, sectionCount) || !reader.U16(coff + 16, optionalSize) || !reader.U16(optional, magic))
        return TolvaStr();
    size_t directories;
    if (magic == 0x10B)
        directories = optional + 96;
    else if (magic == 0x20B)
        directories = optional + 112;
    else
        return TolvaStr();
    if (directories + (kCliHeaderDirectory + 1) * 8 > optional + optionalSize)
        return TolvaStr();

    const size_t sections = optional + optionalSize;
    uint32_t cliRva, metadataRva, signature, versionLength;
    size_t cliHeader, metadata;
    if (!reader.U32(directories + kCliHeaderDirectory * 8, cliRva) || cliRva == 0 ||
        !RvaToOffset(reader, sections, sectionCount, cliRva, cliHeader) || !reader.U32(cliHeader + 8, metadataRva) ||
        !RvaToOffset(reader, sections, sectionCount, metadataRva, metadata) || !reader.U32(metadata, signature) ||
        signature != kMetadataSignature || !reader.U32(metadata + 12, versionLength) || versionLength > kMaxVersionLength)
        return TolvaStr();
    const uint8_t* version = reader.At(metadata + 16, versionLength);
    if (version == nullptr)
        return TolvaStr();
    // Padded with zeros to a multiple of four.
    size_t length = 0;
    while (length < versionLength && version[length] != 0)
        ++length;
    return TolvaStr(reinterpret_cast<const char*>(version), length);
}

TolvaStr ReadAssemblyRuntimeVersion(const TolvaStr& path)
{
    // The file is mapped, not read: the metadata root may lie anywhere in it (a core library is
    // megabytes), and only the pages of its headers are read.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return TolvaStr();
    struct stat status = {};
    void* bytes = MAP_FAILED;
    if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        bytes = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, file, 0);
    close(file);
    if (bytes == MAP_FAILED)
        return TolvaStr();
    TolvaStr version = ReadAssemblyRuntimeVersion(static_cast<const uint8_t*>(bytes), static_cast<size_t>(status.st_size));
    munmap(bytes, static_cast<size_t>(status.st_size));
    return version;
}
