/*
 * Turns one registry unit into a checksummed byte block and back, names its file, and writes that
 * file so that a reader finds the old or the new content but not a half-written one. The encoder
 * and decoder mirror each other field by field, so a change in one needs the same change in the
 * other. Decoding checks the CRC first and then takes the fields through Reader, which moves a
 * bounds-checked offset along bytes it does not own.
 */
#include "External/Win32/RegistryStore.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CRC32.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace
{
const uint32_t kVersion = 1;

// Shifts put the low byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    PutU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

class Reader
{
public:
    Reader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}

    bool U32(uint32_t& value)
    {
        // m_Offset stays at or below m_Size, so this difference cannot wrap.
        if (m_Size - m_Offset < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(m_Bytes[m_Offset + i]) << (8 * i);
        m_Offset += 4;
        return true;
    }

    bool Bytes(uint32_t count, const uint8_t*& bytes)
    {
        if (m_Size - m_Offset < count)
            return false;
        bytes = m_Bytes + m_Offset;
        m_Offset += count;
        return true;
    }

    bool Text(std::string& text)
    {
        uint32_t length = 0;
        const uint8_t* bytes = nullptr;
        if (!U32(length) || !Bytes(length, bytes))
            return false;
        text.assign(reinterpret_cast<const char*>(bytes), length);
        return true;
    }

    // Counts must fit the bytes left, at least minimum bytes per element.
    bool Count(uint32_t& count, size_t minimum)
    {
        // The product is taken in 64 bits so a huge count cannot wrap past the test, which runs
        // before the decoder allocates that many elements.
        return U32(count) && static_cast<uint64_t>(count) * minimum <= m_Size - m_Offset;
    }

    bool AtEnd() const { return m_Offset == m_Size; }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Offset = 0;
};
} // namespace

std::vector<uint8_t> EncodeRegistryFile(const RegistryFile& file)
{
    std::vector<uint8_t> out = { 'T', 'R', 'E', 'G' };
    PutU32(out, kVersion);
    PutText(out, file.unitPath);
    PutU32(out, static_cast<uint32_t>(file.keys.size()));
    for (const RegistryFileKey& key : file.keys)
    {
        PutText(out, key.path);
        PutU32(out, static_cast<uint32_t>(key.values.size()));
        for (const RegistryFileValue& value : key.values)
        {
            PutText(out, value.name);
            PutU32(out, value.type);
            PutU32(out, static_cast<uint32_t>(value.data.size()));
            out.insert(out.end(), value.data.begin(), value.data.end());
        }
    }
    PutU32(out, CRC32Finish(CRC32Update(CRC32Finish(0), out.data(), out.size())));
    return out;
}

bool DecodeRegistryFile(const uint8_t* bytes, size_t size, RegistryFile& file)
{
    // Twelve bytes hold the tag, the version and the CRC; with fewer, size - 4 and size - 8 below
    // could wrap.
    if (size < 12 || std::memcmp(bytes, "TREG", 4) != 0)
        return false;
    Reader trailer(bytes + size - 4, 4);
    uint32_t storedCrc = 0;
    trailer.U32(storedCrc);
    if (storedCrc != CRC32Finish(CRC32Update(CRC32Finish(0), bytes, size - 4)))
        return false;

    Reader reader(bytes + 4, size - 8);
    uint32_t version = 0;
    uint32_t keyCount = 0;
    // A key takes at least 8 bytes (path length, value count) and a value at least 12 (name
    // length, type, data size); these are the minimums given to Count.
    if (!reader.U32(version) || version != kVersion || !reader.Text(file.unitPath) || !reader.Count(keyCount, 8))
        return false;
    file.keys.assign(keyCount, RegistryFileKey());
    for (RegistryFileKey& key : file.keys)
    {
        uint32_t valueCount = 0;
        if (!reader.Text(key.path) || !reader.Count(valueCount, 12))
            return false;
        key.values.assign(valueCount, RegistryFileValue());
        for (RegistryFileValue& value : key.values)
        {
            uint32_t dataSize = 0;
            const uint8_t* data = nullptr;
            if (!reader.Text(value.name) || !reader.U32(value.type) || !reader.U32(dataSize) || !reader.Bytes(dataSize, data))
                return false;
            value.data.assign(data, data + dataSize);
        }
    }
    // Bytes left over after the last key mean the counts do not describe the file, so it is
    // refused.
    return reader.AtEnd();
}

std::string RegistryUnitFileName(const std::string& unitPath)
{
    std::string name;
    std::string lowered;
    size_t start = unitPath.find('\\');
    start = start == std::string::npos ? unitPath.size() : start + 1;
    for (size_t i = start; i < unitPath.size(); ++i)
    {
        const char c = unitPath[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        name.push_back(c == '\\' ? '#' : (plain ? c : '_'));
    }
    // The CRC covers the whole path, so "Software\A/B" and "Software\A_B", which both become "A_B"
    // above, still differ in the suffix.
    for (char c : unitPath)
        lowered.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), "-%08x", static_cast<unsigned>(ComputeStringCRC32(lowered.c_str())));
    return name + suffix + ".reg";
}

bool WriteFileAtomically(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes, long writeLimit)
{
    const std::string finalPath = folder + "/" + name;
    const std::string tempPath = finalPath + "." + std::to_string(getpid()) + ".tmp";
    // The temporary file sits beside the final one, so the rename stays within one file system;
    // O_TRUNC empties one left by an earlier stopped write of this process.
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        ErrorString(("Could not write the registry file '" + tempPath + "': " + std::strerror(errno)).c_str());
        return false;
    }
    const size_t toWrite = writeLimit >= 0 && static_cast<size_t>(writeLimit) < bytes.size() ? static_cast<size_t>(writeLimit) : bytes.size();
    size_t written = 0;
    while (written < toWrite)
    {
        const ssize_t result = write(fd, bytes.data() + written, toWrite - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            break;
        written += static_cast<size_t>(result);
    }
    const bool complete = written == bytes.size();
    // The data must be on disk before the rename, or a power loss could leave the final name on an
    // empty or partial file.
    const bool synced = complete && fsync(fd) == 0;
    close(fd);
    if (writeLimit >= 0 && !complete)
        return false;
    if (!synced || rename(tempPath.c_str(), finalPath.c_str()) != 0)
    {
        ErrorString(("Could not write the registry file '" + finalPath + "': " + std::strerror(errno)).c_str());
        unlink(tempPath.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself last through a crash. Its failure does not change
    // the result, since the new file is already in place.
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0)
    {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}
