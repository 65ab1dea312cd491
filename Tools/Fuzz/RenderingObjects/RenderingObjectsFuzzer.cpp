// The fuzz target of the stored forms of the rendering objects: each input is opened from memory
// as a serialized file and every object of a texture or mesh class (Texture2D, Cubemap,
// Texture3D, Mesh) is produced through the class registry, read through the serialized-file
// reader, awoken as a loaded object (textures upload to the null device, which pads sides that
// are not powers of two, and meshes unpack their compressed data) and destroyed. A bad object
// must be refused with a logged error; anything else aborts. Inputs above 1 MiB are skipped.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileReadObject.h"
#include "Tools/Fuzz/FuzzEngine.h"

#include <cstdint>
#include <memory>

namespace
{
const size_t kMaxInputSize = 1 << 20;
const int kReadClasses[] = {28, 89, 117, 43};   // Texture2D, Cubemap, Texture3D, Mesh

bool DropConsoleLine(LogType, const char*, va_list)
{
    return false;
}

// On a device that takes only power-of-two sides, so that every other texture is padded.
bool Initialize()
{
    InitializeFuzzEngine();
    GetGraphicsCaps().npot = 0;
    return true;
}

bool IsReadClass(int classID)
{
    for (const int readClass : kReadClasses)
        if (readClass == classID)
            return true;
    return false;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Initialize();
    if (!ready || size > kMaxInputSize)
        return 0;
    SetConsoleWriteHook(DropConsoleLine);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    SerializedFile* file = new SerializedFile();
    if (file->OpenForReading(std::unique_ptr<CacheReaderBase>(new ByteArrayCacheReader(bytes)), 0, 0, -1) == SerializedFile::kOpened)
    {
        for (const SerializedObjectEntry& entry : file->GetObjects())
        {
            const int classID = file->GetObjectClassID(entry.localIdentifierInFile);
            if (!IsReadClass(classID))
                continue;
            Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreateDefault);
            if (object == nullptr)
                continue;
            object->Reset();
            const TypeTree* tree = nullptr;
            bool usedSafeRead = false;
            file->ReadObject(entry.localIdentifierInFile, 0, true, &tree, &usedSafeRead, *object);
            object->AwakeFromLoad(kDefaultAwakeFromLoad);
            DestroySingleObject(object);
        }
    }
    file->Release();
    SetConsoleWriteHook(nullptr);
    return 0;
}
