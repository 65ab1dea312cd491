// The animator's name hash of 100,000 script names (UTF-16, as scripts hand them) against zlib's
// CRC-32 of the same names in UTF-8, the plain library call a user would make instead. Compare the
// items-per-second figures (the name hash should keep at least 90 %).

#include "Benchmarks/Common/Against.h"
#include "Runtime/Animation/Animator/Animator.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace
{
const int kNameCount = 100000;

// Names like the ones controllers use: "Base Layer.Locomotion.Run17" and shorter parameters.
template<class Text>
std::vector<Text> MakeNames()
{
    static const char* const kStems[] = {"Speed", "Base Layer.Locomotion.Run", "Jump", "Upper Body.Aim.Rifle", "IsGrounded"};
    std::vector<Text> names;
    names.reserve(kNameCount);
    for (int i = 0; i < kNameCount; ++i)
    {
        const std::string name = std::string(kStems[i % 5]) + std::to_string(i);
        names.emplace_back(name.begin(), name.end());
    }
    return names;
}

void NameHash(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "ZlibCRC32");
    const std::vector<std::u16string> names = MakeNames<std::u16string>();
    for (auto _ : state)
    {
        uint32_t sum = 0;
        for (const std::u16string& name : names)
            sum += Animator::StringToHash(name.data(), name.size());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNameCount);
}
BENCHMARK(NameHash);

void ZlibCRC32(benchmark::State& state)
{
    const std::vector<std::string> names = MakeNames<std::string>();
    for (auto _ : state)
    {
        uint32_t sum = 0;
        for (const std::string& name : names)
            sum += uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(name.data()), uInt(name.size())));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNameCount);
}
BENCHMARK(ZlibCRC32);
} // namespace
