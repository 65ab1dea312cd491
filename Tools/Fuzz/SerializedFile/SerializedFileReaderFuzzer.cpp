// The fuzz target of the serialized-file reader: each input is opened from memory and, when it
// opens, every object's creation information is queried and every object is read, streamed or
// guided by its stored type tree, into an object of numbers, a text and arrays. Inputs above
// 1 MiB are skipped so that the work per input stays bounded.

#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileReadObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
const size_t kMaxInputSize = 1 << 20;

// The object every stored object is read into: fields of the kinds the readers convert.
class FuzzObject
{
public:
    static const char* GetTypeString()          { return "FuzzObject"; }
    static const char* ClassIDToString(int)     { return "FuzzObject"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_A, "m_A");
        transfer.Transfer(m_B, "m_B");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Flag, "m_Flag");
        transfer.Align();
        transfer.Transfer(m_Wide, "m_Wide");
        transfer.Transfer(m_Bytes, "m_Bytes");
    }
    template<class TransferFunction>
    void VirtualRedirectTransfer(TransferFunction& transfer) { transfer.Transfer(*this, "Base"); }
    void Reset()                                { *this = FuzzObject(); }
    void SetIsPersistent(bool)                  {}
    MemLabelId GetMemoryLabel() const           { return kMemBaseObject; }
    int  GetHideFlags() const                   { return m_HideFlags; }
    void SetHideFlagsObjectOnly(int flags)      { m_HideFlags = flags; }

private:
    int32_t              m_A = 0;
    float                m_B = 0;
    TolvaStr             m_Name;
    std::vector<int32_t> m_Values;
    bool                 m_Flag = false;
    int64_t              m_Wide = 0;
    std::vector<uint8_t> m_Bytes;
    int                  m_HideFlags = 0;
};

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
            for (const int readMode : {0, 1})
            {
                FuzzObject object;
                const TypeTree* tree = nullptr;
                bool usedSafeRead = false;
                file->ReadObject(entry.localIdentifierInFile, readMode, true, &tree, &usedSafeRead, object);
            }
        }
        file->GetHighestLocalIdentifier();
        for (size_t i = 0; i < file->GetExternalReferenceCount(); ++i)
            file->GetExternalReference(i);
    }
    file->Release();
    SetConsoleWriteHook(nullptr);
    return 0;
}
