#pragma once

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/kinetra/RuntimeAllocator.h"

namespace kinetra
{
// The record when it and all its parts were made; else logs "Out of animation memory for <what>",
// destroys what was made (destroy takes a null record) and returns null.
template<class Record, class Destroy>
Record* RecordOrNull(Record* record, bool made, const char* what, Destroy destroy, RuntimeAllocator& allocator)
{
    if (record != nullptr && made)
        return record;
    ErrorString((TolvaStr("Out of animation memory for ") + what).c_str());
    destroy(record, allocator);
    return nullptr;
}
}
