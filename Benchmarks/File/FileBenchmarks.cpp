// Reads through the engine's file layers beside the raw system calls a user would write,
// memory-file writes beside a plain growing buffer, and the existence checks a serialized file's
// open makes (the file and its three companion files, which mostly do not exist) beside one
// stat per path.

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const size_t kFileSize = 16 << 20;

// One 16 MiB file of pseudo-random bytes for the whole program.
const std::string& DataFile()
{
    static const std::string path = [] {
        char name[] = "/tmp/tolva_file_bench_XXXXXX";
        const int fd = mkstemp(name);
        std::vector<char> bytes(kFileSize);
        uint32_t state = 12345;
        for (char& byte : bytes)
        {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<char>(state >> 24);
        }
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::abort();
        close(fd);
        std::atexit([] { unlink(DataFile().c_str()); });
        return std::string(name);
    }();
    return path;
}

uint64_t OffsetOf(int64_t index, size_t chunk)
{
    return (static_cast<uint64_t>(index) * 7919 * chunk) % (kFileSize - chunk);
}

void BM_AsyncReadManager(benchmark::State& state)
{
    const size_t chunk = static_cast<size_t>(state.range(0));
    AsyncReadManager manager;
    std::vector<char> buffer(chunk);
    AsyncReadCommand command;
    command.fileName = DataFile().c_str();
    command.buffer = buffer.data();
    command.size = chunk;
    int64_t index = 0;
    for (auto _ : state)
    {
        command.offset = OffsetOf(index++, chunk);
        manager.Request(command);
        manager.Wait(command);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(chunk));
}

void BM_FileAccessorRead(benchmark::State& state)
{
    const size_t chunk = static_cast<size_t>(state.range(0));
    FileAccessor accessor;
    if (!accessor.Open(DataFile().c_str(), kReadPermission))
        std::abort();
    std::vector<char> buffer(chunk);
    int64_t index = 0;
    for (auto _ : state)
    {
        uint64_t actual = 0;
        accessor.Read(OffsetOf(index++, chunk), chunk, buffer.data(), &actual);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(chunk));
}

void BM_RawPread(benchmark::State& state)
{
    const size_t chunk = static_cast<size_t>(state.range(0));
    const int fd = open(DataFile().c_str(), O_RDONLY);
    std::vector<char> buffer(chunk);
    int64_t index = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(pread(fd, buffer.data(), chunk, static_cast<off_t>(OffsetOf(index++, chunk))));
    }
    close(fd);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(chunk));
}

// The data file and the companion names beside it that a serialized file's open looks for.
std::array<std::string, 4> FileAndCompanions()
{
    return {DataFile(), DataFile() + ".resG", DataFile() + ".res", DataFile() + ".resS"};
}

void BM_FileExistsOfFileAndCompanions(benchmark::State& state)
{
    std::array<TolvaStr, 4> paths;
    const std::array<std::string, 4> names = FileAndCompanions();
    for (size_t i = 0; i < paths.size(); ++i)
        paths[i] = names[i].c_str();
    for (auto _ : state)
    {
        int found = 0;
        for (const TolvaStr& path : paths)
            found += FileExists(path) ? 1 : 0;
        if (found != 1)
            state.SkipWithError("only the data file exists");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(paths.size()));
}

void BM_RawStatOfFileAndCompanions(benchmark::State& state)
{
    const std::array<std::string, 4> paths = FileAndCompanions();
    for (auto _ : state)
    {
        int found = 0;
        for (const std::string& path : paths)
        {
            struct stat info;
            found += stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) ? 1 : 0;
        }
        if (found != 1)
            state.SkipWithError("only the data file exists");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(paths.size()));
}

void BM_MemoryFileWrite(benchmark::State& state)
{
    const size_t chunk = static_cast<size_t>(state.range(0));
    const std::vector<char> piece(chunk, 'x');
    for (auto _ : state)
    {
        MemoryFile file(kMemFile, nullptr, kWritePermission);
        for (size_t written = 0; written < (1u << 20); written += chunk)
            file.Write(chunk, piece.data(), nullptr);
        benchmark::DoNotOptimize(file.Size());
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}

void BM_VectorAppend(benchmark::State& state)
{
    const size_t chunk = static_cast<size_t>(state.range(0));
    const std::vector<char> piece(chunk, 'x');
    for (auto _ : state)
    {
        std::vector<char> bytes;
        for (size_t written = 0; written < (1u << 20); written += chunk)
            bytes.insert(bytes.end(), piece.begin(), piece.end());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
}

BENCHMARK(BM_AsyncReadManager)->Arg(4096)->Arg(65536);
BENCHMARK(BM_FileAccessorRead)->Arg(4096)->Arg(65536);
BENCHMARK(BM_RawPread)->Arg(4096)->Arg(65536);
BENCHMARK(BM_FileExistsOfFileAndCompanions);
BENCHMARK(BM_RawStatOfFileAndCompanions);
BENCHMARK(BM_MemoryFileWrite)->Arg(4096);
BENCHMARK(BM_VectorAppend)->Arg(4096);
