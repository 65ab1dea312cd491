// Packs a folder into an archive of the current layout, every file (and folder) a node named
// by its path inside the folder. The data tool behind "data.tolva3d" and bundle fixtures.
//
//   MakeArchive [--none|--lz4|--lzma] [--streamed] [--block-size <bytes>] [--info-at-end]
//               [--web-signature] <archive> <folder>

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/TestFixtures/ArchiveTestData.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Defaults that hold when no switch is given: LZ4 blocks of 131072 bytes (128 << 10), not
// streamed. archive and folder are borrowed from argv and stay null until ParseOptions has
// accepted the whole command line.
struct Options
{
    int compression = kCompressionLz4;
    bool streamed = false;
    uint32_t blockSize = 128 << 10;
    bool infoAtEnd = false;
    bool webSignature = false;
    const char* archive = nullptr;
    const char* folder = nullptr;
};

// Reads switches up to the first argument that does not start with '-', then requires exactly two
// more, so a switch placed after the archive name is refused. When two compression switches are
// given, the later one wins. On false, options may be half filled.
bool ParseOptions(int argc, char** argv, Options& options)
{
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i)
    {
        if (std::strcmp(argv[i], "--none") == 0)
            options.compression = kCompressionNone;
        else if (std::strcmp(argv[i], "--lz4") == 0)
            options.compression = kCompressionLz4;
        else if (std::strcmp(argv[i], "--lzma") == 0)
            options.compression = kCompressionLzma;
        else if (std::strcmp(argv[i], "--streamed") == 0)
            options.streamed = true;
        else if (std::strcmp(argv[i], "--info-at-end") == 0)
            options.infoAtEnd = true;
        else if (std::strcmp(argv[i], "--web-signature") == 0)
            options.webSignature = true;
        else if (std::strcmp(argv[i], "--block-size") == 0 && i + 1 < argc)
            options.blockSize = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else
            return false;
    }
    if (argc - i != 2)
        return false;
    options.archive = argv[i];
    options.folder = argv[i + 1];
    return true;
}
}

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: %s [--none|--lz4|--lzma] [--streamed] [--block-size <bytes>] [--info-at-end] "
                             "[--web-signature] <archive> <folder>\n", argv[0]);
        return 2;
    }
    VirtualFileSystem& vfs = GetOrCreateVirtualFileSystem();
    const TolvaStr folder = vfs.ToAbsolutePath(options.folder);
    dynamic_array<FileEntryInfo> entries;
    if (!vfs.Enumerate(folder.c_str(), entries, true, kSkipBlacklist))
    {
        std::fprintf(stderr, "cannot list %s\n", folder.c_str());
        return 1;
    }

    // The steps run in a fixed order: compressor factory, Initialize, one block, the files,
    // Finalize. A failing step ends the program with 1, while a bad command line gives 2.
    ArchiveStorageCreator creator;
    creator.SetCompressorFactory(CreateFixtureCompressor);
    if (!creator.Initialize(vfs.ToAbsolutePath(options.archive), !options.infoAtEnd, options.webSignature))
        return 1;
    // A streamed block takes no block size, so --block-size has no effect together with
    // --streamed.
    const bool begun = options.streamed ? creator.BeginStreamedBlock(options.compression, 5)
                                        : creator.BeginBlock(options.compression, 5, options.blockSize);
    if (!begun)
        return 1;
    for (const FileEntryInfo& entry : entries)
    {
        // folder is absolute, and the listed paths are taken to start with it and one separator.
        // Skipping both leaves the node name: with folder "/data/in" (8 characters),
        // "/data/in/a/b.txt" is cut at offset 9 and becomes "a/b.txt".
        const char* name = entry.path + folder.size() + 1;
        if (!creator.AddFile(entry.path, name, 0))
            return 1;
    }
    uint32_t crc = 0;
    if (!creator.Finalize(&crc))
        return 1;
    std::printf("%s: %zu nodes, CRC-32 %08x\n", options.archive, creator.GetNodes().size(), crc);
    return 0;
}
