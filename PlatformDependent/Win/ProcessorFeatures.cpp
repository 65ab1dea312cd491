#include "PlatformDependent/Win/ProcessorFeatures.h"

#include <cpuid.h>

ProcessorFeatures gProcessorFeatures = {};

namespace
{
void RealCpuid(uint32_t function, uint32_t subFunction, uint32_t registers[4])
{
    __cpuid_count(function, subFunction, registers[0], registers[1], registers[2], registers[3]);
}

uint64_t RealXgetbv()
{
    uint32_t low = 0;
    uint32_t high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<uint64_t>(high) << 32) | low;
}

bool Bit(uint32_t value, int bit)
{
    return ((value >> bit) & 1) != 0;
}

struct Detection
{
    Detection() { DetectProcessorFeatures(); }
};
Detection gDetection;
} // namespace

ProcessorFeatures DetectProcessorFeaturesWith(CpuidFunction cpuid, XgetbvFunction xgetbv)
{
    ProcessorFeatures features = {};
    uint32_t registers[4] = {};
    cpuid(0, 0, registers);
    const uint32_t highest = registers[0];
    uint32_t ecx = 0;
    uint32_t edx = 0;
    if (highest >= 1)
    {
        cpuid(1, 0, registers);
        ecx = registers[2];
        edx = registers[3];
    }
    features.sse = Bit(edx, 25);
    features.sse2 = Bit(edx, 26);
    features.sse3 = Bit(ecx, 0);
    features.ssse3 = Bit(ecx, 9);
    features.sse41 = Bit(ecx, 19);
    features.sse42 = Bit(ecx, 20);
    // XGETBV may only run when the operating system uses XSAVE (bit 27).
    features.avx = Bit(ecx, 28) && Bit(ecx, 27) && (xgetbv() & 6) == 6;
    if (features.avx && highest >= 7)
    {
        cpuid(7, 0, registers);
        features.avx2 = Bit(registers[1], 5);
        features.avx512f = Bit(registers[1], 16);
    }
    features.f16c = Bit(ecx, 29);
    features.fma = Bit(ecx, 12);
    features.detected = true;
    return features;
}

void DetectProcessorFeatures()
{
    gProcessorFeatures = DetectProcessorFeaturesWith(&RealCpuid, &RealXgetbv);
}
