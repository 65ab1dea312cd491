// The fuzz target of the archive converter: each input is fed, in pieces of sizes drawn from the
// input itself, to a converter without a worker, once asking for LZ4 blocks (a straight copy
// when the blocks suit) and once for an uncompressed stream (re-encoding). Whenever End answers
// true, the output must open as an archive with the same node list the converter saw; anything
// else aborts. Inputs above 1 MiB are skipped so that the work per input stays bounded.

#include "Runtime/Logging/LogConsole.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
const size_t kMaxInputSize = 1 << 20;
const uint32_t kOutputBlockSize = 1 << 16;

bool DropConsoleLine(LogType, const char*, va_list)
{
    return false;
}

const std::string& OutputPath()
{
    static const std::string path = [] {
        const char* folder = getenv("TMPDIR");
        return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/tolva-converter-fuzz-" +
               std::to_string(getpid()) + ".tolva3d";
    }();
    return path;
}

class ChoosingListener : public ArchiveStorageConverterListener
{
public:
    explicit ChoosingListener(uint32_t type) : m_Type(type) {}
    bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        return converter.BeginOutput(OutputPath().c_str(), m_Type, kOutputBlockSize);
    }
    bool OnDirectoryRead(ArchiveStorageConverter&, ArchiveStorageReader&) override { return true; }

private:
    uint32_t m_Type;
};

bool SameNodes(const ArchiveNodeList& a, const ArchiveNodeList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].path != b[i].path || a[i].offset != b[i].offset || a[i].size != b[i].size || a[i].flags != b[i].flags)
            return false;
    return true;
}

void Convert(const uint8_t* data, size_t size, uint32_t type)
{
    // Piece sizes from 1 byte to 64 KiB, drawn from a generator seeded with the input's bytes.
    uint32_t seed = 2166136261u ^ type;
    for (size_t i = 0; i < size; ++i)
        seed = (seed ^ data[i]) * 16777619u;
    ChoosingListener listener(type);
    ArchiveStorageConverter converter(&listener, false);
    size_t at = 0;
    while (at < size)
    {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t scale = 1u << ((seed >> 8) % 17);
        const size_t piece = std::min<size_t>(size - at, 1 + (seed >> 12) % scale);
        if (converter.Feed(data + at, uint32_t(piece)) < 0)
            break;
        at += piece;
    }
    const ArchiveNodeList* seen = converter.GetNodes();
    const ArchiveNodeList expected = seen != nullptr ? *seen : ArchiveNodeList();
    if (!converter.End(nullptr))
        return;
    ArchiveStorageReader* output = TOLVA_NEW(ArchiveStorageReader, kMemFile)();
    const int opened = output->Initialize(OutputPath().c_str());
    if (opened != kArchiveInitializeOk || !SameNodes(expected, output->GetNodes()))
    {
        std::fprintf(stderr, "End answered true, but the output %s (%zu nodes, %zu expected)\n",
                     opened != kArchiveInitializeOk ? "does not open" : "has other nodes", output->GetNodes().size(), expected.size());
        std::abort();
    }
    output->MakeStorageUnused();
    output->Release();
    unlink(OutputPath().c_str());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInputSize)
        return 0;
    SetConsoleWriteHook(DropConsoleLine);
    Convert(data, size, kCompressionLz4);
    Convert(data, size, kCompressionNone);
    SetConsoleWriteHook(nullptr);
    unlink(OutputPath().c_str());
    return 0;
}
