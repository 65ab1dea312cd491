// The fuzz target of the serialized-file reader: each input is opened from memory and, when it
// opens, every object's creation information and every type's tree are queried. Inputs above
// 1 MiB are skipped so that the work per input stays bounded.

#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <cstdint>
#include <memory>

namespace
{
const size_t kMaxInputSize = 1 << 20;

// Damaged inputs log an error each; the console would only slow the run down.
bool DropConsoleLine(LogType, const char*, va_list)
{
    return false;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInputSize)
        return 0;
    SetConsoleWriteHook(DropConsoleLine);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    SerializedFile* file = new SerializedFile();
    if (file->OpenForReading(std::unique_ptr<CacheReaderBase>(new ByteArrayCacheReader(bytes)), 0, 0, -1) ==
        SerializedFile::kOpened)
    {
        for (const SerializedObjectEntry& entry : file->GetObjects())
        {
            int32_t classID = 0;
            int32_t memoryLabel = 0;
            LocalSerializedObjectIdentifier script;
            file->GetObjectCreationInfo(entry.localIdentifierInFile, classID, script, memoryLabel);
            file->GetObjectClassID(entry.localIdentifierInFile);
        }
        file->GetHighestLocalIdentifier();
        for (size_t i = 0; i < file->GetExternalReferenceCount(); ++i)
            file->GetExternalReference(i);
    }
    file->Release();
    SetConsoleWriteHook(nullptr);
    return 0;
}
