// Reading every file of an LZ4 archive through the archive file system, against reading the
// same bytes as loose files from disk, and against the raw LZ4 library decoding the same blocks
// from memory (the floor any archive reader sits on) and read from the archive file with one
// positional read a block (what a plain loader of the archive does). Two data sets: 4 MiB files
// making 256 MiB by default (TOLVA_ARCHIVE_BENCH_MIB sets another size), and 1,024 files of
// 64 KiB, where the per-file costs show. The reader decodes whole blocks straight from a mapping
// of the archive file (as the raw library from memory, with no read), keeps the file open and its
// decoded blocks between files, and checks that the archive is unchanged whenever a file is opened after
// the last one closed (the read lock taken back and a look at the watch on the archive and its
// path); it is also read with one of its files held open throughout, which spares that check, and
// as the player reads it: as the player data archive, by path through the
// virtual file system and its handler chain. The counter decodes_per_pass shows each block
// decoded once. Opening and closing every file without reading it, with and without that check,
// and with the watch refused (each check then compares the file the path names), shows the cost a
// file pays outside the decode. The bare decoder is also run with the per-file lock, change look
// and copy such a reader cannot leave out, the floor for the small files. Files and archive live
// in a temporary folder.

#include "Benchmarks/Common/Against.h"
#include "Runtime/Utilities/Compression/TestFixtures/CompressionTestData.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/PlayerDataArchive.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileFaults.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
const uint32_t kBlockSize = 128 << 10;
const uint64_t kReadPiece = 1 << 20;

struct DataSet
{
    std::string folder;
    std::vector<std::string> names;
    std::string archive;
    uint64_t totalBytes = 0;
    // The stored LZ4 blocks, for the raw-library case.
    std::vector<std::vector<char>> blocks;
    std::vector<uint32_t> blockSizes;
    uint64_t dataOffset = 0;                // where the stored blocks start in the archive file

    explicit DataSet(uint64_t fileSize)
    {
        const char* mib = getenv("TOLVA_ARCHIVE_BENCH_MIB");
        const uint64_t total = fileSize < (1 << 20) ? 1024 * fileSize : uint64_t(mib != nullptr ? atoi(mib) : 256) << 20;
        char pattern[] = "/tmp/tolva-archive-bench-XXXXXX";
        folder = mkdtemp(pattern);
        archive = folder + "/data.tolva3d";
        ArchiveStorageCreator creator;
        creator.Initialize(archive.c_str(), true, false);
        creator.BeginBlock(kCompressionLz4, 5, kBlockSize);
        for (uint64_t at = 0; at < total; at += fileSize)
        {
            const std::string name = "file" + std::to_string(names.size());
            const std::vector<uint8_t> bytes = MakeCompressibleBytes(fileSize, uint32_t(names.size()) + 1);
            std::ofstream(folder + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            creator.AddFile((folder + "/" + name).c_str(), name.c_str(), 0);
            names.push_back(name);
            totalBytes += bytes.size();
        }
        if (!creator.Finalize())
            std::fprintf(stderr, "the benchmark archive could not be written\n");
        // Written back before anything is timed: the kernel cleaning pages of a file that a reader
        // has mapped touches the reader's page tables meanwhile.
        const int written = open(archive.c_str(), O_RDONLY | O_CLOEXEC);
        if (written < 0 || fsync(written) != 0)
            std::fprintf(stderr, "the benchmark archive could not be written back\n");
        if (written >= 0)
            close(written);

        ArchiveStorageReader* reader = TOLVA_NEW(ArchiveStorageReader, kMemFile)();
        reader->Initialize(archive.c_str());
        dataOffset = reader->GetDataOffset();
        uint64_t position = dataOffset;
        std::ifstream in(archive, std::ios::binary);
        for (const StorageBlock& block : reader->GetBlocksInfo().storageBlocks)
        {
            std::vector<char> stored(block.compressedSize);
            in.seekg(static_cast<std::streamoff>(position));
            in.read(stored.data(), stored.size());
            position += block.compressedSize;
            blocks.push_back(stored);
            blockSizes.push_back(block.uncompressedSize);
        }
        reader->Release();
    }
    ~DataSet()
    {
        nftw(folder.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }, 16,
             FTW_DEPTH | FTW_PHYS);
    }
};

// The data set of files of the benchmark's argument in KiB, made once per size.
DataSet& GetDataSet(const benchmark::State& state)
{
    static std::map<int64_t, std::unique_ptr<DataSet>> dataSets;
    std::unique_ptr<DataSet>& dataSet = dataSets[state.range(0)];
    if (dataSet == nullptr)
        dataSet.reset(new DataSet(uint64_t(state.range(0)) << 10));
    return *dataSet;
}

void AddFileSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Reads the file whole in 1 MiB pieces; the bytes read.
uint64_t ReadWhole(const FileSystemEntry& entry, std::vector<char>& buffer)
{
    FileAccessor file;
    if (!file.Open(entry, kReadPermission))
        return 0;
    uint64_t position = 0, actual = 0;
    while (file.Read(position, kReadPiece, buffer.data(), &actual) && actual > 0)
        position += actual;
    file.Close();
    return position;
}

// Reads every file of the archive through an archive file system serving the data set's reader,
// while keepOneOpen holds its first file open throughout (the reader then never goes without a
// user). Reports the blocks decoded per pass.
void ReadAllThroughArchive(benchmark::State& state, bool keepOneOpen)
{
    DataSet& data = GetDataSet(state);
    ArchiveStorageReader* reader = TOLVA_NEW(ArchiveStorageReader, kMemFile)();
    reader->Initialize(data.archive.c_str());
    ArchiveFileSystem archive("bench:/");
    archive.AddArchive(reader);
    // The archive file is closed until one of its files is opened, as after a mount.
    reader->MakeStorageUnused();
    FileAccessor held;
    if (keepOneOpen && !held.Open(FileSystemEntry(("bench:/" + data.names[0]).c_str(), &archive), kReadPermission))
        state.SkipWithError("the held file could not be opened");
    std::vector<char> buffer(kReadPiece);
    const int decodesBefore = reader->GetBlockDecodeCount();
    for (auto _ : state)
    {
        uint64_t bytes = 0;
        for (const std::string& name : data.names)
            bytes += ReadWhole(FileSystemEntry(("bench:/" + name).c_str(), &archive), buffer);
        if (bytes != data.totalBytes)
            state.SkipWithError("short archive read");
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["decodes_per_pass"] = double(reader->GetBlockDecodeCount() - decodesBefore) / double(state.iterations());
    state.counters["blocks"] = double(data.blocks.size());
    state.SetBytesProcessed(int64_t(state.iterations() * data.totalBytes));
    held.Close();
    archive.RemoveArchive(reader);
    reader->Release();
}

void BM_ArchiveFileSystemReadAll(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_RawLz4DecodeAll");
    ReadAllThroughArchive(state, false);
}
BENCHMARK(BM_ArchiveFileSystemReadAll)->Apply(AddFileSizes);

void BM_ArchiveFileSystemReadAllWithOneFileHeldOpen(benchmark::State& state)
{
    ReadAllThroughArchive(state, true);
}
BENCHMARK(BM_ArchiveFileSystemReadAllWithOneFileHeldOpen)->Apply(AddFileSizes);

// Opens and closes every file of the archive without reading, the reader either in use throughout
// (argument 1 is 0) or without a user between files, as after a mount (1): then each open takes the
// read lock back and looks at the watch on the archive and its path, and each close gives the lock
// back. With 2 the watch was refused, so each open also compares the file the path names.
void BM_ArchiveFileSystemOpenCloseAll(benchmark::State& state)
{
    DataSet& data = GetDataSet(state);
    ArchiveStorageReader* reader = TOLVA_NEW(ArchiveStorageReader, kMemFile)();
    if (state.range(1) == 2)
    {
        SetLocalFileFaultHook([](LocalFileOperation operation, const char*, void*) { return operation == kLocalFileWatch ? ENOSPC : 0; },
                              nullptr);
    }
    reader->Initialize(data.archive.c_str());
    SetLocalFileFaultHook(nullptr, nullptr);
    ArchiveFileSystem archive("bench:/");
    archive.AddArchive(reader);
    if (state.range(1) != 0)
        reader->MakeStorageUnused();
    std::vector<std::string> paths;
    for (const std::string& name : data.names)
        paths.push_back("bench:/" + name);
    for (auto _ : state)
    {
        for (const std::string& path : paths)
        {
            FileAccessor file;
            if (!file.Open(FileSystemEntry(path.c_str(), &archive), kReadPermission))
                state.SkipWithError("an archive file could not be opened");
            file.Close();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * paths.size()));
    archive.RemoveArchive(reader);
    if (state.range(1) == 0)
        reader->MakeStorageUnused();
    reader->Release();
}
BENCHMARK(BM_ArchiveFileSystemOpenCloseAll)->Args({64, 0})->Args({64, 1})->Args({64, 2})->Unit(benchmark::kMicrosecond)->UseRealTime();

// Every file by its path in the data folder, as a game's data is read once the player has mounted
// its data archive: the virtual file system finds the handler chain, whose archive member serves
// the file in front of the loose file of the same name.
void BM_PlayerDataArchiveReadAll(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_RawLz4ReadAndDecodeAll");
    DataSet& data = GetDataSet(state);
    if (!MountPlayerDataArchive(data.folder.c_str(), data.archive.c_str()))
    {
        state.SkipWithError("the player data archive could not be mounted");
        return;
    }
    std::vector<std::string> paths;
    for (const std::string& name : data.names)
        paths.push_back(data.folder + "/" + name);
    std::vector<char> buffer(kReadPiece);
    for (auto _ : state)
    {
        uint64_t bytes = 0;
        for (const std::string& path : paths)
            bytes += ReadWhole(FileSystemEntry(path.c_str()), buffer);
        if (bytes != data.totalBytes)
            state.SkipWithError("short archive read");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * data.totalBytes));
    UnmountPlayerDataArchive();
}
BENCHMARK(BM_PlayerDataArchiveReadAll)->Apply(AddFileSizes);

void BM_LooseFilesReadAll(benchmark::State& state)
{
    DataSet& data = GetDataSet(state);
    std::vector<char> buffer(kReadPiece);
    for (auto _ : state)
    {
        uint64_t bytes = 0;
        for (const std::string& name : data.names)
            bytes += ReadWhole(FileSystemEntry((data.folder + "/" + name).c_str()), buffer);
        if (bytes != data.totalBytes)
            state.SkipWithError("short file read");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * data.totalBytes));
}
BENCHMARK(BM_LooseFilesReadAll)->Apply(AddFileSizes);

// The data set's block i into output (of a block's room): copied when stored whole, else decoded.
void DecodeStoredBlock(const DataSet& data, size_t i, std::vector<char>& output)
{
    const std::vector<char>& stored = data.blocks[i];
    if (stored.size() == data.blockSizes[i])
        std::copy(stored.begin(), stored.end(), output.begin());
    else
        LZ4_decompress_safe(stored.data(), output.data(), int(stored.size()), int(output.size()));
}

void BM_RawLz4DecodeAll(benchmark::State& state)
{
    DataSet& data = GetDataSet(state);
    std::vector<char> output(kBlockSize);
    for (auto _ : state)
    {
        uint64_t bytes = 0;
        for (size_t i = 0; i < data.blocks.size(); ++i)
        {
            DecodeStoredBlock(data, i, output);
            bytes += data.blockSizes[i];
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * data.totalBytes));
}
BENCHMARK(BM_RawLz4DecodeAll)->Apply(AddFileSizes);

// The bare decoder with what a reader that keeps the archive open between files cannot leave out
// for each file: the archive's read lock taken back and given up again, one look at a change
// queue watching the archive, and the file's bytes copied out of its decoded block into the
// reader's buffer (two files share a block). The floor under BM_ArchiveFileSystemReadAll/64,
// whose watch also covers the folders of the archive's path.
void BM_RawLz4DecodeWithFileChecksAll(benchmark::State& state)
{
    DataSet& data = GetDataSet(state);
    const uint64_t fileSize = uint64_t(state.range(0)) << 10;
    const int file = open(data.archive.c_str(), O_RDONLY | O_CLOEXEC);
    const int queue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (file < 0 || queue < 0 || inotify_add_watch(queue, data.archive.c_str(), IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF) < 0)
    {
        state.SkipWithError("the archive could not be opened and watched");
        return;
    }
    std::vector<uint64_t> blockEnds;
    for (uint32_t size : data.blockSizes)
        blockEnds.push_back((blockEnds.empty() ? 0 : blockEnds.back()) + size);
    std::vector<char> decoded(kBlockSize), buffer(kReadPiece);
    alignas(struct inotify_event) char events[4096];
    for (auto _ : state)
    {
        uint64_t bytes = 0;
        size_t block = 0, decodedBlock = data.blocks.size();
        for (uint64_t start = 0; start < data.totalBytes; start += fileSize)
        {
            if (flock(file, LOCK_SH | LOCK_NB) != 0 || read(queue, events, sizeof(events)) > 0)
                state.SkipWithError("the archive is locked or changed");
            for (uint64_t at = start; at < start + fileSize;)
            {
                while (blockEnds[block] <= at)
                    ++block;
                if (block != decodedBlock)
                {
                    DecodeStoredBlock(data, block, decoded);
                    decodedBlock = block;
                }
                const uint64_t blockStart = blockEnds[block] - data.blockSizes[block];
                const uint64_t piece = std::min(start + fileSize, blockEnds[block]) - at;
                std::memcpy(buffer.data() + (at - start), decoded.data() + (at - blockStart), piece);
                at += piece;
            }
            flock(file, LOCK_UN);
            bytes += fileSize;
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::DoNotOptimize(bytes);
    }
    close(queue);
    close(file);
    state.SetBytesProcessed(int64_t(state.iterations() * data.totalBytes));
}
BENCHMARK(BM_RawLz4DecodeWithFileChecksAll)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same blocks read from the archive file with one positional read each before decoding, as a
// plain loader of the archive would: the file system's part of a game's load without the engine.
void BM_RawLz4ReadAndDecodeAll(benchmark::State& state)
{
    DataSet& data = GetDataSet(state);
    const int file = open(data.archive.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
    {
        state.SkipWithError("the archive could not be opened");
        return;
    }
    std::vector<char> stored(kBlockSize), output(kBlockSize);
    for (auto _ : state)
    {
        uint64_t bytes = 0;
        off_t position = off_t(data.dataOffset);
        for (size_t i = 0; i < data.blocks.size(); ++i)
        {
            const size_t size = data.blocks[i].size();
            if (pread(file, size == data.blockSizes[i] ? output.data() : stored.data(), size, position) != ssize_t(size))
                state.SkipWithError("short archive read");
            else if (size != data.blockSizes[i])
                LZ4_decompress_safe(stored.data(), output.data(), int(size), int(output.size()));
            position += off_t(size);
            bytes += data.blockSizes[i];
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::DoNotOptimize(bytes);
    }
    close(file);
    state.SetBytesProcessed(int64_t(state.iterations() * data.totalBytes));
}
BENCHMARK(BM_RawLz4ReadAndDecodeAll)->Apply(AddFileSizes);
}
