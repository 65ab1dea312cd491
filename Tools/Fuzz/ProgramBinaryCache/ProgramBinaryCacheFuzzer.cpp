// The fuzz target of the program-binary cache's reader: each input becomes the cache file of one
// key in a private folder of this process and is read back for the driver the key was made for.
// A file the reader takes must hold a binary of the length it gives; anything else aborts.
// Inputs above 1 MiB are skipped.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/opengl/ProgramBinaryCacheGLES.h"
#include "Runtime/Logging/LogConsole.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const size_t kMaxInputSize = 1 << 20;

bool DropConsoleLine(LogType, const char*, va_list)
{
    return false;
}
}

// The driver and stage texts every input's key is made of (the seeds are written for them).
const ProgramBinaryDriverGLES& FuzzedDriver()
{
    static const ProgramBinaryDriverGLES driver = {"Mesa/X.org", "llvmpipe (LLVM 15.0.6, 256 bits)", "4.5 (Core Profile) Mesa 22.3.6"};
    return driver;
}

ProgramBinaryCacheGLES::Key FuzzedKey()
{
    const TolvaStr stages[kProgramBinaryStageCount] = {"void main() { gl_Position = vec4(0.0); }", "void main() {}", "", "", ""};
    return ProgramBinaryCacheGLES::ComputeKey(FuzzedDriver(), stages);
}

namespace
{
// A folder of its own below the temporary folder (made after the memory manager starts), removed
// with the cache folder, emptied by then, when the process ends.
struct FuzzFolder
{
    char path[64] = "/tmp/tolva-program-cache-fuzz-XXXXXX";
    FuzzFolder()
    {
        InitializeMemory();
        if (mkdtemp(path) == nullptr)
        {
            std::perror("mkdtemp");
            std::abort();
        }
    }
    ~FuzzFolder()
    {
        rmdir((std::string(path) + "/cache").c_str());
        rmdir(path);
    }
};
}

// The cache in that folder, made once per process.
ProgramBinaryCacheGLES& FuzzedCache()
{
    static FuzzFolder folder;
    static ProgramBinaryCacheGLES cache(TolvaStr(folder.path) + "/cache/");
    return cache;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInputSize)
        return 0;
    ProgramBinaryCacheGLES& cache = FuzzedCache();
    if (!cache.Init())
        std::abort();
    SetConsoleWriteHook(DropConsoleLine);
    const ProgramBinaryCacheGLES::Key key = FuzzedKey();
    const TolvaStr path = cache.GetEntryPath(key);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0 || (size != 0 && write(file, data, size) != ssize_t(size)) || close(file) != 0)
        std::abort();
    uint32_t format = 0;
    std::vector<uint8_t> binary;
    if (cache.Read(key, FuzzedDriver(), format, binary) && binary.size() >= size)
    {
        std::fprintf(stderr, "a %zu-byte file gave a %zu-byte binary\n", size, binary.size());
        std::abort();
    }
    unlink(path.c_str());
    SetConsoleWriteHook(nullptr);
    return 0;
}
