#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class SerializedFile;

// The persistent manager's record of one stream index: its open file, if any, and what stays
// known about the file while it is closed.
struct StreamSlot
{
    SerializedFile* file = nullptr;                         // one reference, given back by Release
    int64_t highestLocalIdentifier = 0;                     // raised each time the file opens
    dynamic_array<int64_t>* destroyedObjects = nullptr;     // made on first use
    int32_t openResult = 0;                                 // of the last attempt to open the file

    bool IsDestroyed(int64_t localIdentifier) const;        // listed as destroyed
    void AddDestroyedObject(int64_t localIdentifier);       // no duplicate check
    bool HasDestroyedObjects() const                        { return destroyedObjects != nullptr && !destroyedObjects->empty(); }
    // Frees the destroyed list, gives back the file and clears it; the highest local identifier
    // stays.
    void Release();
};
