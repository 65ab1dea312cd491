/*
 * Keeps linked program binaries on disk, one file per key, and hands one back when its header,
 * driver strings, length and digest all match. Read and Write both pass through Init, which checks
 * the folder once and remembers the outcome in m_State. Write builds the whole file in memory,
 * writes it under a temporary name and renames it over the entry; Read loads the whole file before
 * it looks at any field. A failure of either is a plain false, so the caller can go on without the
 * cache.
 */
#include "Runtime/GfxDevice/opengl/ProgramBinaryCacheGLES.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/EndedProcessFiles.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char     kProgramCacheMagic[4] = { 'T', 'P', 'B', 'C' };
const uint32_t kProgramCacheVersion = 1;
// The digest at offset 64 plus its 32 bytes ends the header at 96; the three driver strings and
// then the binary follow without padding.
const size_t   kProgramCacheHeaderSize = 96;
const size_t   kProgramCacheLongestString = 4096;
// 64 MiB. Write refuses a larger binary and Read a file that would hold one, so the two limits
// must change together.
const size_t   kProgramCacheLargestBinary = 64u << 20;
enum { kProgramCacheUntried = 0, kProgramCacheUsable = 1, kProgramCacheRefused = 2 };

// Fixed header fields, all little-endian.
enum
{
    // The string lengths are three 4-byte words at 8, 12 and 16, and the key fills 20 to 51.
    // Moving a field changes the file layout, which the version word has to reflect.
    kHeaderMagic = 0, kHeaderVersion = 4, kHeaderStringLengths = 8, kHeaderKey = 20, kHeaderFormat = 52,
    kHeaderBinaryLength = 56, kHeaderDigest = 64,
};

// Goes byte by byte, so the file does not depend on the byte order of the machine: 0x1234 in 4
// bytes is stored as 34 12 00 00.
void PutCacheWord(uint8_t* at, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t GetCacheWord(const uint8_t* at, int bytes)
{
    uint64_t value = 0;
    // The cast comes before the shift because an 8-byte word shifts by up to 56, which is
    // undefined for a plain int.
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(at[i]) << (8 * i);
    return value;
}

// SHA-256 of data; the digest context gets each part in turn.
class CacheDigest
{
public:
    CacheDigest() : m_Context(EVP_MD_CTX_new()) { EVP_DigestInit_ex(m_Context, EVP_sha256(), nullptr); }
    ~CacheDigest() { EVP_MD_CTX_free(m_Context); }
    // The object owns its context and frees it in the destructor; a copy would free it twice.
    CacheDigest(const CacheDigest&) = delete;
    CacheDigest& operator=(const CacheDigest&) = delete;

    void Add(const void* data, size_t size) { EVP_DigestUpdate(m_Context, data, size); }
    // The length as 8 little-endian bytes, then the bytes: no two texts join into the same input.
    void AddText(const TolvaStr& text)
    {
        // The texts "ab" and "c" go in as 2, ab, 1, c, but "a" and "bc" as 1, a, 2, bc.
        uint8_t length[8];
        PutCacheWord(length, text.size(), 8);
        Add(length, sizeof(length));
        Add(text.data(), text.size());
    }
    // Ends the digest, so it is called once, after the last Add. SHA-256 writes 32 bytes, and
    // digest must have room for them.
    void Finish(uint8_t* digest) { EVP_DigestFinal_ex(m_Context, digest, nullptr); }

private:
    EVP_MD_CTX* m_Context;
};

bool WriteWholeCacheFile(int file, const uint8_t* data, size_t size)
{
    while (size > 0)
    {
        // write may take fewer bytes than asked, so the loop moves on by what was taken. An
        // interrupted call is repeated; a result of 0 counts as failure, or the loop could spin
        // forever.
        const ssize_t written = write(file, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool ReadWholeCacheFile(int file, uint8_t* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t got = read(file, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        // 0 is the end of the file: it became shorter after its size was taken, and the data is
        // incomplete.
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// The writer of a temporary entry "<key>.<pid>.<n>.tmp" (the key's 64 hexadecimal digits), or 0
// for any other name.
pid_t TemporaryEntryOwner(const std::string& name)
{
    // The shortest name that fits is 64 digits and ".1.1.tmp", 72 characters. The size test comes
    // first because the later tests index into the name.
    const size_t keyDigits = 2 * ProgramBinaryCacheGLES::kKeySize;
    if (name.size() < keyDigits + 8 || name[keyDigits] != '.' || name.compare(name.size() - 4, 4, ".tmp") != 0
        || name.find_first_not_of("0123456789abcdef") != keyDigits)
        return 0;
    // The write's count, from 1, is the last field.
    const size_t count = name.rfind('.', name.size() - 5);
    // For "<key>.123.4.tmp" the search starts before ".tmp" and finds the dot at 68, so the
    // process id lies in 65 to 67. For "<key>.123.tmp" it finds the dot at 64, right after the
    // key, and the name is refused.
    if (count <= keyDigits || ProcessIdInName(name, count + 1, name.size() - 4) == 0)
        return 0;
    return ProcessIdInName(name, keyDigits + 1, count);
}

// Makes every missing folder of path with mode 0700; false, after the console line, when one
// cannot be made.
bool MakeCacheFolders(const TolvaStr& path)
{
    // The search starts at 1 to skip the root slash: "/a/b" makes "/a", then "/a/b" once no slash
    // is left. A part that exists is accepted whatever it is; Init examines the last one itself.
    for (size_t at = path.find('/', 1); ; at = path.find('/', at + 1))
    {
        const TolvaStr part = path.substr(0, at);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
        {
            printf_console("CreateDirectory '%s' failed: %s\n", part.c_str(), std::strerror(errno));
            return false;
        }
        if (at == TolvaStr::npos)
            return true;
    }
}
}

ProgramBinaryCacheGLES::ProgramBinaryCacheGLES(const TolvaStr& folder)
    : m_Folder(folder), m_State(kProgramCacheUntried), m_TemporaryCount(0)
{
}

// Both results end in "/", because GetEntryPath appends the digits directly to the folder. A
// relative value of either variable is passed over.
TolvaStr ProgramBinaryCacheGLES::GetDefaultFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/')
        return TolvaStr(cache) + "/TolvaShaderCache/";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return TolvaStr(home) + "/.cache/TolvaShaderCache/";
    return TolvaStr();
}

bool ProgramBinaryCacheGLES::Init()
{
    if (m_State != kProgramCacheUntried)
        return m_State == kProgramCacheUsable;
    // Set before the checks, so that every early return below leaves the cache refused. It is not
    // tried again for the life of this object.
    m_State = kProgramCacheRefused;
    if (m_Folder.empty() || m_Folder[0] != '/')
        return false;
    TolvaStr folder = m_Folder;
    // With a trailing slash lstat would follow a link and describe its target, so a linked folder
    // would pass the test below.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!MakeCacheFolders(folder))
        return false;
    struct stat status;
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid())
    {
        printf_console("GL: the program-binary cache '%s' is not a folder of this user; programs are not cached\n", folder.c_str());
        return false;
    }
    // 077 covers the group and other bits: a folder with 0777 is changed to 0700, one with 0700 is
    // left alone.
    if ((status.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
    {
        printf_console("GL: the program-binary cache '%s' cannot be made private; programs are not cached\n", folder.c_str());
        return false;
    }
    m_State = kProgramCacheUsable;
    // A write that was killed before its rename leaves its temporary entry behind.
    RemoveFilesOfEndedProcesses(folder.c_str(), TemporaryEntryOwner);
    return true;
}

ProgramBinaryCacheGLES::Key ProgramBinaryCacheGLES::ComputeKey(const ProgramBinaryDriverGLES& driver, const TolvaStr* stages)
{
    CacheDigest digest;
    digest.AddText(driver.vendor);
    digest.AddText(driver.renderer);
    digest.AddText(driver.version);
    // stages must hold kProgramBinaryStageCount texts. An absent stage still adds its zero length,
    // so the same text in another stage gives another key.
    for (int stage = 0; stage < kProgramBinaryStageCount; ++stage)
        digest.AddText(stages[stage]);
    Key key;
    digest.Finish(key.bytes);
    return key;
}

TolvaStr ProgramBinaryCacheGLES::GetEntryPath(const Key& key) const
{
    static const char kDigits[] = "0123456789abcdef";
    TolvaStr path = m_Folder;
    for (uint8_t byte : key.bytes)
    {
        // The high half of the byte comes first: 0xA5 becomes "a5".
        path += kDigits[byte >> 4];
        path += kDigits[byte & 15];
    }
    return path;
}

bool ProgramBinaryCacheGLES::Read(const Key& key, const ProgramBinaryDriverGLES& driver, uint32_t& format,
                                  std::vector<uint8_t>& binary)
{
    if (!Init())
        return false;
    const TolvaStr path = GetEntryPath(key);
    // Non-blocking: a FIFO or a device at the entry's name must not stall the render thread in
    // open; anything but a regular file is then refused by the check below.
    const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0)
        return false;
    // The sizes come from the caller's strings, not from the file, so the bounds below are known
    // before anything is read.
    const size_t stringsSize = driver.vendor.size() + driver.renderer.size() + driver.version.size();
    struct stat status;
    std::vector<uint8_t> data;
    // The lower bound keeps the header and string comparisons inside data; the upper one limits
    // the allocation. With driver strings of 25 bytes in total, a file needs at least 96 + 25 =
    // 121 bytes.
    bool read = fstat(file, &status) == 0 && S_ISREG(status.st_mode)
        && static_cast<uint64_t>(status.st_size) >= kProgramCacheHeaderSize + stringsSize
        && static_cast<uint64_t>(status.st_size) <= kProgramCacheHeaderSize + stringsSize + kProgramCacheLargestBinary;
    if (read)
    {
        data.resize(static_cast<size_t>(status.st_size));
        read = ReadWholeCacheFile(file, data.data(), data.size());
    }
    close(file);
    if (!read)
        return false;

    const uint8_t* header = data.data();
    const TolvaStr* strings[] = { &driver.vendor, &driver.renderer, &driver.version };
    if (std::memcmp(header + kHeaderMagic, kProgramCacheMagic, 4) != 0
        || GetCacheWord(header + kHeaderVersion, 4) != kProgramCacheVersion
        || std::memcmp(header + kHeaderKey, key.bytes, kKeySize) != 0)
        return false;
    size_t at = kProgramCacheHeaderSize;
    for (int i = 0; i < 3; ++i)
    {
        const size_t length = strings[i]->size();
        if (GetCacheWord(header + kHeaderStringLengths + 4 * i, 4) != length
            || std::memcmp(data.data() + at, strings[i]->data(), length) != 0)
            return false;
        at += length;
    }
    const uint64_t length = GetCacheWord(header + kHeaderBinaryLength, 8);
    // The binary must fill the rest of the file exactly, so one byte too few or too many is
    // refused before hashing.
    if (length != data.size() - at)
        return false;
    uint8_t digest[EVP_MAX_MD_SIZE];
    CacheDigest blob;
    blob.Add(data.data() + at, static_cast<size_t>(length));
    blob.Finish(digest);
    if (std::memcmp(digest, header + kHeaderDigest, 32) != 0)
        return false;
    // The outputs are first touched here, after the last check; a refused file leaves them as they
    // were.
    format = static_cast<uint32_t>(GetCacheWord(header + kHeaderFormat, 4));
    binary.assign(data.begin() + static_cast<std::ptrdiff_t>(at), data.end());
    return true;
}

bool ProgramBinaryCacheGLES::Write(const Key& key, const ProgramBinaryDriverGLES& driver, uint32_t format,
                                   const uint8_t* binary, size_t size)
{
    const TolvaStr* strings[] = { &driver.vendor, &driver.renderer, &driver.version };
    // Tested before Init, so that input which cannot be stored does not create the folder.
    for (const TolvaStr* text : strings)
    {
        if (text->size() > kProgramCacheLongestString)
            return false;
    }
    if (size > kProgramCacheLargestBinary || !Init())
        return false;

    std::vector<uint8_t> data(kProgramCacheHeaderSize);
    uint8_t* header = data.data();
    std::memcpy(header + kHeaderMagic, kProgramCacheMagic, 4);
    PutCacheWord(header + kHeaderVersion, kProgramCacheVersion, 4);
    for (int i = 0; i < 3; ++i)
        PutCacheWord(header + kHeaderStringLengths + 4 * i, strings[i]->size(), 4);
    std::memcpy(header + kHeaderKey, key.bytes, kKeySize);
    PutCacheWord(header + kHeaderFormat, format, 4);
    PutCacheWord(header + kHeaderBinaryLength, size, 8);
    uint8_t digest[EVP_MAX_MD_SIZE];
    CacheDigest blob;
    blob.Add(binary, size);
    blob.Finish(digest);
    std::memcpy(header + kHeaderDigest, digest, 32);
    // These inserts may move the vector's storage and leave header dangling, so all header fields
    // are filled in before them.
    for (const TolvaStr* text : strings)
        data.insert(data.end(), text->begin(), text->end());
    data.insert(data.end(), binary, binary + size);

    const TolvaStr path = GetEntryPath(key);
    char suffix[48];
    // The process id and the count, which starts at 1, keep writers apart. TemporaryEntryOwner
    // parses this form, so the two must change together.
    std::snprintf(suffix, sizeof(suffix), ".%ld.%u.tmp", static_cast<long>(getpid()), ++m_TemporaryCount);
    const TolvaStr temporary = path + suffix;
    // O_EXCL fails on a name that already exists. That return removes nothing, since the file is
    // not one this call made.
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    const bool written = WriteWholeCacheFile(file, data.data(), data.size());
    // Some write errors are first reported by close, so its result counts too. The rename runs
    // after both succeeded and replaces the entry in one step: a reader opens the old file or the
    // complete new one.
    const bool closed = close(file) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

ProgramBinaryCacheGLES& GetProgramBinaryCacheGLES()
{
    // The environment is read on the first call; later changes to it do not move the folder.
    static ProgramBinaryCacheGLES cache(ProgramBinaryCacheGLES::GetDefaultFolder());
    return cache;
}
