#pragma once

// What building a runtime shader needs to know of the asset it is built for: its name for
// messages, whether it was made at run time, its block of compiled sub-program records and how to
// find the other shaders it names (fallbacks, use-passes, dependencies).

#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"

#include <cstddef>
#include <cstdint>

struct ShaderBuildSource
{
    const char*             name = nullptr;         // null: no asset ("<unknown shader>")
    int                     instanceID = 0;         // the context object of logged messages
    bool                    createdAtRunTime = false;
    const uint8_t*          binaryData = nullptr;   // the sub-program block, null when none
    size_t                  binarySize = 0;
    Tintforge::ShaderLookup findShader;             // null: no other shader is found
};

// The record at index of a sub-program block: a 32-bit entry count, then (offset, length) pairs
// of 32-bit words counted from the block's start. False when there is no block, the index is not
// below the count, or the table or the entry does not lie inside the block.
bool FindBinarySubProgramEntry(const uint8_t* block, size_t blockSize, int index, const uint8_t*& entry,
                               size_t& entrySize);
