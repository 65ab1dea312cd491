// The fuzz target of the archive reader: each input is written as an archive file, opened, and
// every node (or, while the directory is unknown, the start of the stream) is read. The work per
// input is bounded: inputs above 1 MiB are skipped and at most 8 MiB of stream bytes are read.

#include "Runtime/Logging/LogConsole.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const size_t kMaxInputSize = 1 << 20;
const uint64_t kReadBudget = 8 << 20;
const uint64_t kPieceSize = 1 << 16;

// Damaged inputs log an error each; the console would only slow the run down.
bool DropConsoleLine(LogType, const char*, va_list)
{
    return false;
}

const std::string& InputPath()
{
    static const std::string path = [] {
        const char* folder = getenv("TMPDIR");
        return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/tolva-archive-fuzz-" +
               std::to_string(getpid()) + ".tolva3d";
    }();
    return path;
}

bool WriteInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// Reads [position, position + size) in pieces; false once the budget is spent.
bool ReadRange(ArchiveStorageReader& reader, uint64_t position, uint64_t size, uint64_t& budget, std::vector<uint8_t>& buffer)
{
    const uint64_t end = position + size;
    while (position < end && budget > 0)
    {
        const uint64_t piece = std::min<uint64_t>({end - position, kPieceSize, budget});
        uint64_t actual = 0;
        if (!reader.Read(position, piece, buffer.data(), &actual) || actual == 0)
            return true;
        position += actual;
        budget -= actual;
    }
    return budget > 0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInputSize || !WriteInput(data, size))
        return 0;
    SetConsoleWriteHook(DropConsoleLine);
    ArchiveStorageReader* reader = TOLVA_NEW(ArchiveStorageReader, kMemFile)();
    if (reader->Initialize(InputPath().c_str()) == kArchiveInitializeOk)
    {
        std::vector<uint8_t> buffer(kPieceSize);
        uint64_t budget = kReadBudget;
        if (!reader->IsDirectoryRead())
            ReadRange(*reader, 0, kPieceSize, budget, buffer);
        for (const ArchiveStorageNode& node : reader->GetNodes())
        {
            if (!ReadRange(*reader, node.offset, node.size, budget, buffer))
                break;
        }
        // A read backwards restarts streamed blocks; one at the very end probes the last block.
        const uint64_t length = reader->GetUncompressedSize();
        if (length > 0)
        {
            ReadRange(*reader, length - 1, 1, budget, buffer);
            ReadRange(*reader, 0, 1, budget, buffer);
        }
        reader->MakeStorageUnused();
    }
    reader->Release();
    SetConsoleWriteHook(nullptr);
    unlink(InputPath().c_str());
    return 0;
}
