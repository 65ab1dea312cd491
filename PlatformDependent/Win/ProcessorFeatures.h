#pragma once

#include <cstdint>

// The x86 instruction-set extensions the processor and the operating system support, detected
// once by a file-scope object before main runs. Readers read the flags directly.
struct ProcessorFeatures
{
    bool detected;      // set last, once the detection is complete
    bool sse, sse2, sse3, ssse3, sse41, sse42, avx, avx2, avx512f, f16c, fma;
};
extern ProcessorFeatures gProcessorFeatures;

void DetectProcessorFeatures();

// The detection over given processor answers (tests): cpuid fills EAX, EBX, ECX, EDX of a
// function and sub-function; xgetbv gives extended control register 0.
typedef void (*CpuidFunction)(uint32_t function, uint32_t subFunction, uint32_t registers[4]);
typedef uint64_t (*XgetbvFunction)();
ProcessorFeatures DetectProcessorFeaturesWith(CpuidFunction cpuid, XgetbvFunction xgetbv);
