// A script filling a 1024 x 1024 RGBA32 texture with SetPixels32 and sending it to the device
// with Apply, against the same two native calls made from C++ on a texture of its own, and against
// memcpy of the same 4 MB of pixels. The three are timed in turn in every pass, so they meet the
// same load; the counters give each one's microseconds per fill and the ratios script/native and
// script/memcpy (the script should keep at least 80 % of the native rate: ratio at most 1.25).

#include "Benchmarks/Common/Elapsed.h"
#include "Benchmarks/Common/ScriptWorld.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const int kSide = 1024;

// The script world with the probe assembly, the null device and the probe's texture prepared;
// once per program.
MonoClass* StartScriptWorld()
{
    static MonoClass* const probe = [] {
        MonoClass* klass = ::StartScriptWorld(TOLVA_BENCHMARK_DATA_FOLDER, "TolvaTexturePixelsProbe.dll", "TexturePixelsProbe");
        static NullGfxDevice device;
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        MonoMethod* prepare = mono_class_get_method_from_name(klass, "Prepare", 1);
        if (prepare == nullptr)
        {
            std::fprintf(stderr, "The probe class has no Prepare method\n");
            std::exit(1);
        }
        int side = kSide;
        void* arguments[] = {&side};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(prepare, nullptr, arguments, &exception);
        if (exception != nullptr)
        {
            std::fprintf(stderr, "The probe's texture could not be made\n");
            std::exit(1);
        }
        return klass;
    }();
    return probe;
}

using TolvaBench::Clock;
using TolvaBench::MicrosecondsSince;

void BM_SetPixels32AndApply(benchmark::State& state)
{
    // The runtime's entry points are resolved when it starts: start it before naming one.
    MonoClass* probe = StartScriptWorld();
    MonoMethod* fill = mono_class_get_method_from_name(probe, "SetAndApply", 1);
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->Reset();
    texture->InitTexture(kSide, kSide, kTexFormatRGBA32, 0);
    std::vector<ColorRGBA32> colors(size_t(kSide) * kSide);
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = ColorRGBA32(uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), 255);
    std::vector<ColorRGBA32> copy(colors.size());

    int one = 1;
    void* arguments[] = {&one};
    double script = 0.0, native = 0.0, plain = 0.0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        MonoObject* exception = nullptr;
        mono_runtime_invoke(fill, nullptr, arguments, &exception);
        benchmark::DoNotOptimize(exception);
        script += MicrosecondsSince(start);

        start = Clock::now();
        texture->SetPixels32(0, colors.data(), int(colors.size()));
        texture->Apply(false, false);
        native += MicrosecondsSince(start);

        start = Clock::now();
        std::memcpy(copy.data(), colors.data(), colors.size() * sizeof(ColorRGBA32));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        plain += MicrosecondsSince(start);
    }
    const double passes = double(state.iterations());
    state.counters["script_us"] = script / passes;
    state.counters["native_us"] = native / passes;
    state.counters["memcpy_us"] = plain / passes;
    state.counters["script/native"] = script / native;
    state.counters["script/memcpy"] = script / plain;
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
    DestroySingleObject(texture);
}
}

BENCHMARK(BM_SetPixels32AndApply)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
