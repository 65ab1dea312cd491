#include "Runtime/Serialize/Persistence/StreamSlot.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>

bool StreamSlot::IsDestroyed(int64_t localIdentifier) const
{
    return destroyedObjects != nullptr &&
           std::find(destroyedObjects->begin(), destroyedObjects->end(), localIdentifier) != destroyedObjects->end();
}

void StreamSlot::AddDestroyedObject(int64_t localIdentifier)
{
    if (destroyedObjects == nullptr)
        destroyedObjects = TOLVA_NEW(dynamic_array<int64_t>, kMemSerialization)(kMemSerialization);
    destroyedObjects->push_back(localIdentifier);
}

void StreamSlot::Release()
{
    TOLVA_DELETE(destroyedObjects, kMemSerialization);
    destroyedObjects = nullptr;
    if (file != nullptr)
        file->Release();
    file = nullptr;
}
