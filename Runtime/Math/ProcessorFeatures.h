#pragma once

#include <cstdint>

// Instruction-set extensions of the processor, read once from the processor identification.
enum ProcessorFeature
{
    kProcessorFeatureSSE = 1 << 0,
    kProcessorFeatureSSE2 = 1 << 1,
    kProcessorFeatureSSE3 = 1 << 2,
    kProcessorFeatureSSSE3 = 1 << 3,
    kProcessorFeatureSSE41 = 1 << 4,
    kProcessorFeatureSSE42 = 1 << 5,
    kProcessorFeatureAVX = 1 << 6,
};

// The ProcessorFeature bits of this processor, filled by a start-up initialiser. Code running in
// earlier static initialisers sees 0 and takes the plain paths, which give the same results.
extern const uint32_t gProcessorFeatureFlags;

// the ProcessorFeature bits of this processor
inline uint32_t GetProcessorFeatureFlags() { return gProcessorFeatureFlags; }
// true when the processor has the four-wide single-precision instructions the SIMD products use
inline bool CPUSupportsSSE() { return (gProcessorFeatureFlags & kProcessorFeatureSSE) != 0; }
