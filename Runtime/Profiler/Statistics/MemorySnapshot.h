#pragma once

// A memory snapshot: the native classes and every loaded engine object (name, instance ID,
// runtime memory size, class, hide flags, classification flags, references) in one byte buffer,
// the payload of the reply to the editor's snapshot request. Integers are little-endian, texts
// end with a zero byte. The managed-heap sections are written empty: the player walks no managed
// heap. Main thread.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

namespace MemorySnapshot
{
enum : uint32_t
{
    kMagic = 0xFABCED01u,
    kFormatVersion = 2,
    kHeapSectionsTag = 0x9111DAAAu,
    kStacksTag = 0x147358AAu,
    kManagedTypesTag = 0x4891AEFDu,
    kGCHandlesTag = 0x3456132Cu,
    kNativeTypesTag = 0x78514753u,
    kNativeObjectsTag = 0x6173FAFEu,
    kVirtualMachineTag = 0x0183EFACu,
    kEndTag = 0x865EEAAFu,
};

// Classification flags of a native object.
enum : uint32_t
{
    kKeptAcrossSceneLoads = 1,
    kPersistent = 2,
    kManager = 4,
};

const uint32_t kNoManagedObject = 0xFFFFFFFFu;
const uint32_t kNoBaseClass = 0xFFFFFFFFu;

// Appends a snapshot of what is loaded now to bytes.
void Capture(dynamic_array<uint8_t>& bytes);
}
