/*
 * Reads and writes whole files for the online services and prepares the text that goes into them
 * or names them. Reading goes through a buffer the caller lends, so the chunk size is the caller's
 * choice. File names are checked apart from the file functions, which take any path, so a caller
 * must check a name before joining it to a folder.
 */
#include "Runtime/CloudWebServices/CloudFiles.h"

#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <cstdio>

namespace
{
// Not content-indexed, as the services' files have always been made.
const uint32_t kCloudFileFlags = 10;
}

bool WriteCloudFile(const TolvaStr& path, const void* bytes, size_t size)
{
    // Opened for writing, which makes a missing file; written over from the start and cut to its
    // new length after: opening with truncation would make the file system flush each rewritten
    // file when it is closed.
    FileAccessor file;
    if (!file.Open(path.c_str(), kReadWritePermission))
        return false;
    uint64_t written = 0;
    bool wrote = size == 0 || file.Write(size, bytes, &written);
    wrote = wrote && written == size;
    // Writing 40 bytes over a file of 100 leaves 60 old bytes at the end, which this cuts off.
    if (wrote && file.Size() != size)
        wrote = file.SetLength(size);
    file.Close();
    SetFileAttributeFlags(path, kCloudFileFlags, kCloudFileFlags);
    return wrote;
}

bool ReadCloudFileInChunks(const TolvaStr& path, char* buffer, size_t size, TolvaStr& out)
{
    out.clear();
    if (buffer == nullptr || size == 0)
        return false;
    FileAccessor file;
    if (!file.Open(path.c_str(), kReadPermission))
        return false;
    bool read = true;
    for (uint64_t left = file.Size(); left != 0;)
    {
        uint64_t got = 0;
        // A read of 0 bytes while some are still due counts as a failure, as the loop would
        // otherwise never end. The chunks read before it stay in out.
        if (!file.Read(left < size ? left : size, buffer, &got) || got == 0)
        {
            read = false;
            break;
        }
        out.append(buffer, size_t(got));
        left -= got;
    }
    file.Close();
    return read;
}

void AppendJsonString(TolvaStr& out, const TolvaStr& text)
{
    out += '"';
    for (const char c : text)
    {
        switch (c)
        {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                // Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is
                // signed and be escaped as a control character. As 195 it is copied unchanged.
                if (static_cast<unsigned char>(c) < 0x20)
                {
                    char escaped[8];
                    std::snprintf(escaped, sizeof(escaped), "\\u%04x", unsigned(static_cast<unsigned char>(c)));
                    out += escaped;
                }
                else
                    out += c;
        }
    }
    out += '"';
}

bool IsSafeCloudFileName(const TolvaStr& name)
{
    // Both dot names consist of allowed characters, so the loop below would accept them.
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return false;
    for (const char c : name)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                           c == '.' || c == ' ';
        if (!plain)
            return false;
    }
    return true;
}
