/*
 * Spares a build the making of the built-in resources by keeping the last result on disk.
 * WriteCachedDefaultResources drives it: it sums everything the result depends on into a key,
 * derives a path from the builder program's own path, and tries to load what is kept there. A hit
 * is written straight into the data folder, while a miss makes the bytes, stores them under the
 * key and then writes them. Failures of the cache itself lead back to the uncached way, so errors
 * reach the caller from the making or the final writing. Digest sums the key, the kept bytes and
 * the path alike.
 */
#include "Tools/PlayerDataFolder/Builder/DefaultResourcesCache.h"

#include "Tools/PlayerDataFolder/Builder/DefaultResources.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include <elf.h>
#include <link.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace GameBuilder
{
namespace
{
namespace fs = std::filesystem;

const char kCacheMagic[8] = {'T', 'O', 'L', 'V', 'A', 'D', 'R', 'C'};
// 8 of magic, 16 of key, 8 of length and 16 of digest make 48 bytes, so the kept bytes start at
// offset 48. Load and store both rely on this layout.
const size_t kCacheHeaderBytes = sizeof(kCacheMagic) + kDefaultResourcesKeyBytes + 8 + 16;

// The build ID note of the program's own image.
int FindOwnBuildID(dl_phdr_info* info, size_t, void* data)
{
    std::string& identity = *static_cast<std::string*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE)
            continue;
        // Segment addresses are relative to where the image was loaded, so dlpi_addr is added
        // before the notes are read from memory.
        const char* note = reinterpret_cast<const char*>(info->dlpi_addr + header.p_vaddr);
        const char* const end = note + header.p_memsz;
        while (note + sizeof(ElfW(Nhdr)) <= end)
        {
            ElfW(Nhdr) noteHeader;
            std::memcpy(&noteHeader, note, sizeof(noteHeader));
            const char* name = note + sizeof(noteHeader);
            // Name and description are each padded to four bytes: a size of 4 stays 4, a size of 5
            // takes 8.
            const char* description = name + ((noteHeader.n_namesz + 3) & ~3u);
            const char* next = description + ((noteHeader.n_descsz + 3) & ~3u);
            // A note whose sizes reach past the segment ends the walk before its name or
            // description is read.
            if (next > end)
                break;
            if (noteHeader.n_type == NT_GNU_BUILD_ID && noteHeader.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0)
            {
                // The description is raw bytes, zeros included, so its length is passed along; the
                // result is meant for summing, not for printing.
                identity = "build id " + std::string(description, noteHeader.n_descsz);
                return 1;
            }
            note = next;
        }
    }
    return 1;       // the first image is the program's own
}

// A file's path, size and modification time, for what the system installs and the build makes.
std::string InstalledFileIdentity(const std::string& path)
{
    struct stat status = {};
    // A missing file still gets a text of its own, so its appearing or vanishing changes the key
    // instead of failing it.
    if (stat(path.c_str(), &status) != 0)
        return path + ": missing";
    return path + ": " + std::to_string(status.st_size) + " bytes, modified " + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec);
}

// The digests of the key and of a kept file are MD5 sums made by the system's cryptography
// library: a kept file is read whole by every build, and the library's sum of it takes a small
// part of the time the engine's own checked code takes.
class Digest
{
public:
    // A failure at any step leaves m_Whole false for good, so callers can add without checking and
    // ask once, in Finish.
    Digest() : m_Context(EVP_MD_CTX_new()) { m_Whole = m_Context != nullptr && EVP_DigestInit_ex(m_Context, EVP_md5(), nullptr) == 1; }
    ~Digest() { EVP_MD_CTX_free(m_Context); }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void Add(const void* data, size_t size) { m_Whole = m_Whole && EVP_DigestUpdate(m_Context, data, size) == 1; }

    // The 16 bytes of the sum; false when the library failed, and then no sum is to be trusted.
    bool Finish(uint8_t* sum)
    {
        unsigned int length = 0;
        return m_Whole && EVP_DigestFinal_ex(m_Context, sum, &length) == 1 && length == 16;
    }

private:
    EVP_MD_CTX* m_Context;
    bool m_Whole = false;
};

// Bytes after their length, so that no two lists of texts give the same stream.
void AddBytes(Digest& digest, const void* data, size_t size)
{
    // Without the length, "ab" then "c" would sum the same as "a" then "bc".
    const uint64_t length = size;
    digest.Add(&length, sizeof(length));
    digest.Add(data, size);
}

void AddText(Digest& digest, const std::string& text)
{
    AddBytes(digest, text.data(), text.size());
}

// The whole file at path in bytes, read at once; false when it cannot be read.
bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    struct stat status = {};
    // The size is asked of the open file and not of the path, so a rename over the path in between
    // cannot pair one file's size with another's bytes.
    bool read = fstat(fileno(file), &status) == 0;
    if (read)
    {
        bytes.resize(size_t(status.st_size));
        // The extra fgetc must meet the end: a file that grew since fstat is refused rather than
        // cut. An empty file reads as success with no bytes.
        read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fgetc(file) == EOF;
    }
    std::fclose(file);
    return read;
}

// A file's name and contents.
bool AddFileContents(Digest& digest, const std::string& name, const fs::path& path, std::string& error)
{
    std::vector<uint8_t> contents;
    if (!ReadWholeFile(path, contents))
    {
        error = path.string() + ": cannot be read";
        return false;
    }
    AddText(digest, name);
    AddBytes(digest, contents.data(), contents.size());
    return true;
}

// The sum of the bytes; empty when the library cannot make it.
std::vector<uint8_t> DigestOf(const void* data, size_t length)
{
    Digest digest;
    digest.Add(data, length);
    std::vector<uint8_t> sum(16);
    if (!digest.Finish(sum.data()))
        sum.clear();
    return sum;
}

void PutCacheLength(std::vector<uint8_t>& out, uint64_t length)
{
    // Lowest byte first whatever the machine's order: 300 is written as 44, 1 and six zeros.
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(length >> (8 * i)));
}

uint64_t GetCacheLength(const uint8_t* in)
{
    uint64_t length = 0;
    // Each byte is widened before the shift, because shifting an int by 32 or more is undefined.
    for (int i = 0; i < 8; ++i)
        length |= uint64_t(in[i]) << (8 * i);
    return length;
}
}

std::string RunningBuilderIdentity()
{
    std::string identity;
    // The callback returns 1 at the first image, which ends the iteration, so the libraries' build
    // IDs are not looked at.
    dl_iterate_phdr(FindOwnBuildID, &identity);
    return identity.empty() ? InstalledFileIdentity(RunningBuilderFile()) : identity;
}

std::string RunningBuilderFile()
{
    std::error_code code;
    const fs::path file = fs::read_symlink("/proc/self/exe", code);
    return code ? std::string() : file.string();
}

bool MakeDefaultResourcesKey(const BuildSources& sources, const std::string& builderIdentity, DefaultResourcesKey& key, std::string& error)
{
    Digest digest;
    // This text is part of every key; changing it makes all files kept so far miss.
    AddText(digest, "tolva default resources 1");
    AddText(digest, builderIdentity);
    // These files are only identified by path, size and time, not read, and a missing one does not
    // fail the key.
    for (const std::string& path : {std::string(kBuiltinFontFile), sources.engineAssembly, sources.additionsLibrary, sources.runtimeLibrary,
                                    sources.classLibraryFolder + "/mscorlib.dll"})
        AddText(digest, InstalledFileIdentity(path));
    std::error_code code;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator entry(sources.builtinResourceFolder, code), end; !code && entry != end; entry.increment(code))
    {
        if (entry->is_regular_file(code))
            files.push_back(entry->path());
    }
    if (code)
    {
        error = sources.builtinResourceFolder + ": cannot be read (" + code.message() + ")";
        return false;
    }
    // Directory iteration has no fixed order, so without the sort the same folder could give
    // different keys.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
        // Names are relative to the folder, such as
        // "PerformanceTools/FrameDebuggerRenderTargetDisplay.shader", so moving the whole folder
        // elsewhere keeps the key.
        if (!AddFileContents(digest, file.lexically_relative(sources.builtinResourceFolder).generic_string(), file, error))
            return false;
    }
    key.assign(kDefaultResourcesKeyBytes, 0);
    if (!digest.Finish(key.data()))
    {
        error = "the key of the built-in resources cannot be summed";
        return false;
    }
    return true;
}

std::string DefaultResourcesCachePath(const std::string& cacheFolder, const std::string& builderFile)
{
    static const char kHex[] = "0123456789abcdef";
    const std::vector<uint8_t> digest = DigestOf(builderFile.data(), builderFile.size());
    if (digest.empty())
        return std::string();
    std::string name = "default resources ";
    // The first 8 of the 16 digest bytes give the 16 digits, high half first: a byte of 63 becomes
    // "3f".
    for (size_t i = 0; i < 8; ++i)
    {
        name += kHex[digest[i] >> 4];
        name += kHex[digest[i] & 15];
    }
    return (fs::path(cacheFolder) / name).string();
}

bool LoadCachedDefaultResources(const std::string& path, const DefaultResourcesKey& key, std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> file;
    // The size test comes first, since the comparisons after it and the subtraction of the header
    // size below need at least 48 bytes.
    if (!ReadWholeFile(path, file) || file.size() < kCacheHeaderBytes || key.size() != size_t(kDefaultResourcesKeyBytes) ||
        std::memcmp(file.data(), kCacheMagic, sizeof(kCacheMagic)) != 0 || !std::equal(key.begin(), key.end(), file.begin() + sizeof(kCacheMagic)))
        return false;
    const uint8_t* const length = file.data() + sizeof(kCacheMagic) + kDefaultResourcesKeyBytes;
    // A file cut short or with bytes appended fails here, before the cost of the digest.
    if (GetCacheLength(length) != file.size() - kCacheHeaderBytes)
        return false;
    const std::vector<uint8_t> digest = DigestOf(file.data() + kCacheHeaderBytes, file.size() - kCacheHeaderBytes);
    if (digest.size() != 16 || !std::equal(digest.begin(), digest.end(), length + 8))
        return false;
    // The caller's bytes are touched only once every check has passed.
    bytes.assign(file.begin() + kCacheHeaderBytes, file.end());
    return true;
}

bool StoreCachedDefaultResources(const std::string& path, const DefaultResourcesKey& key, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> header(kCacheMagic, kCacheMagic + sizeof(kCacheMagic));
    header.insert(header.end(), key.begin(), key.end());
    PutCacheLength(header, bytes.size());
    const std::vector<uint8_t> digest = DigestOf(bytes.data(), bytes.size());
    if (digest.size() != 16)
        return false;
    header.insert(header.end(), digest.begin(), digest.end());
    std::error_code code;
    // The outcome is not tested here: if the folder is missing, opening the part file fails and is
    // caught below.
    fs::create_directories(fs::path(path).parent_path(), code);
    const std::string written = path + "." + std::to_string(getpid()) + ".part";
    std::ofstream output(written, std::ios::binary);
    output.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    output.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the last bytes, so a full disk shows in the stream's state before the rename
    // and not after it.
    output.close();
    if (output)
        fs::rename(written, path, code);
    if (!output || code)
    {
        fs::remove(written, code);
        return false;
    }
    return true;
}

bool WriteCachedDefaultResources(const BuildSources& sources, const std::string& dataFolder, std::string& error)
{
    DefaultResourcesKey key;
    std::string keyError;
    const std::string builderFile = RunningBuilderFile();
    // keyError goes no further: without a key the file is made directly, and that call reports its
    // own cause.
    if (sources.cacheFolder.empty() || builderFile.empty() || !MakeDefaultResourcesKey(sources, RunningBuilderIdentity(), key, keyError))
        return WriteDefaultResources(sources.builtinResourceFolder, dataFolder, error);
    const std::string path = DefaultResourcesCachePath(sources.cacheFolder, builderFile);
    if (path.empty())
        return WriteDefaultResources(sources.builtinResourceFolder, dataFolder, error);
    std::vector<uint8_t> bytes;
    if (LoadCachedDefaultResources(path, key, bytes))
        return WriteDefaultResourcesFile(bytes, dataFolder, error);
    if (!MakeDefaultResources(sources.builtinResourceFolder, bytes, error))
        return false;
    // The result is ignored on purpose, because the bytes are already at hand and the build can
    // finish without keeping them.
    StoreCachedDefaultResources(path, key, bytes);
    return WriteDefaultResourcesFile(bytes, dataFolder, error);
}
}
