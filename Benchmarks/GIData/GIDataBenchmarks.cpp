// A 64 MiB visibility data item read by the player's reader against the plain alternative: open,
// one pread of the whole item into a buffer, close. Both allocate their buffer each time.

#include "Runtime/GI/HashFile/HashFile.h"
#include "Runtime/Utilities/Hash128.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Both benchmarks read one temporary file, written on first use and deleted at process exit,
// before either timed loop starts. The file holds a 4-byte length, then that many payload bytes.
// One loop passes folder and hash to the engine's reader and frees its result; the other reads the
// path itself.
const uint32_t kItemBytes = 64u << 20;
const char kHash[] = "3f00000000000000000000000000beef";

struct ItemFolder
{
    std::string folder;
    std::string file;

    ItemFolder()
    {
        const char* temp = std::getenv("TMPDIR");
        folder = std::string(temp != nullptr ? temp : "/tmp") + "/tolva_gi_bench_" + std::to_string(getpid());
        mkdir(folder.c_str(), 0755);
        // fopen creates no directories, so this one must exist first. It repeats the first two
        // digits of kHash: a new hash needs a new name here and in the destructor.
        mkdir((folder + "/3f").c_str(), 0755);
        file = folder + "/" + GetHashFilePath(HexStringToHash128(kHash, 32), "vis").c_str();
        std::vector<uint8_t> bytes(4 + size_t(kItemBytes));
        std::memcpy(bytes.data(), &kItemBytes, 4);
        // Counting from 4 leaves the length prefix intact. Values wrap at 256: i = 9 gives 279,
        // stored as 23.
        for (size_t i = 4; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 31);
        FILE* out = std::fopen(file.c_str(), "wb");
        if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0)
            std::abort();
    }
    ~ItemFolder()
    {
        // rmdir removes only empty directories, hence file, subfolder, then folder.
        unlink(file.c_str());
        rmdir((folder + "/3f").c_str());
        rmdir(folder.c_str());
    }
};

ItemFolder& Item()
{
    static ItemFolder item;
    return item;
}

void BM_GIStreamReader(benchmark::State& state)
{
    const TolvaStr folder(Item().folder.c_str());
    const Hash128 hash = HexStringToHash128(kHash, 32);
    for (auto _ : state)
    {
        VisibilityData* data = nullptr;
        if (!ReadVisibilityDataFile(data, folder, hash, kGIPlatformPlayer, false))
            state.SkipWithError("the item did not read");
        benchmark::DoNotOptimize(data->bytes);
        FreeVisibilityData(data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kItemBytes);
}

void BM_OnePread(benchmark::State& state)
{
    const std::string& file = Item().file;
    for (auto _ : state)
    {
        const int descriptor = open(file.c_str(), O_RDONLY);
        uint32_t length = 0;
        void* buffer = nullptr;
        // The order matters: the prefix read first sizes both the allocation and the second read,
        // which starts at offset 4. A short read counts as failure.
        if (descriptor < 0 || pread(descriptor, &length, 4, 0) != 4 || posix_memalign(&buffer, 16, length) != 0 ||
            pread(descriptor, buffer, length, 4) != ssize_t(length))
            state.SkipWithError("the item did not read");
        benchmark::DoNotOptimize(buffer);
        std::free(buffer);
        close(descriptor);
    }
    // Counts payload without the prefix, in 64 bits: 64 iterations already reach 2^32 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * kItemBytes);
}
}

BENCHMARK(BM_GIStreamReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OnePread)->Unit(benchmark::kMillisecond)->UseRealTime();
