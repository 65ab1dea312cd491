#include "Runtime/Math/ProcessorFeatures.h"

#include <cpuid.h>

namespace
{
// Leaf 1 of the processor identification: SSE and SSE2 in the feature word's bits 25 and 26,
// SSE3, SSSE3, SSE4.1, SSE4.2 and AVX in the extended word.
uint32_t ReadProcessorFeatureFlags()
{
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return 0;
    uint32_t flags = 0;
    if (edx & (1u << 25)) flags |= kProcessorFeatureSSE;
    if (edx & (1u << 26)) flags |= kProcessorFeatureSSE2;
    if (ecx & (1u << 0))  flags |= kProcessorFeatureSSE3;
    if (ecx & (1u << 9))  flags |= kProcessorFeatureSSSE3;
    if (ecx & (1u << 19)) flags |= kProcessorFeatureSSE41;
    if (ecx & (1u << 20)) flags |= kProcessorFeatureSSE42;
    if (ecx & (1u << 28)) flags |= kProcessorFeatureAVX;
    return flags;
}
}

const uint32_t gProcessorFeatureFlags = ReadProcessorFeatureFlags();
