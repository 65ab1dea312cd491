#pragma once

#include <cstddef>
#include <cstdint>

// 128-bit SpookyHash V2. The two words are the seeds on entry and receive the hash on exit.
class SpookyHash
{
public:
    static void Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);  // any length
    static void Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);    // length below 192
};
