// The quads of a full legacy emitter (16,250 camera-facing particles) written as 36-byte vertices
// by the legacy particle renderer's quad writer, and what a user would write instead: one plain
// loop putting the same four corners (view-space position, normal, colour, uv) into the same
// buffer. Both on one thread; the writer's result is checked against the plain loop's once before
// timing.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/ParticlesLegacy/LegacyParticleQuads.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include "Benchmarks/Common/Against.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const size_t kParticles = size_t(kMaxLegacyParticles);

struct Field
{
    Field() : vertices(kParticles * 4)
    {
        InitializeMemory();
        ExecuteInitializations();
        particles.resize_uninitialized(kParticles);
        for (size_t i = 0; i < kParticles; ++i)
        {
            Particle& p = particles[i];
            p.position = Vector3f(float(i % 130) * 0.1f, float(i / 130 % 125) * 0.1f, 5.0f + float(i % 3));
            p.velocity = Vector3f(0.0f, 1.0f, 0.0f);
            p.size = 0.05f + float(i % 7) * 0.01f;
            p.rotation = 0.0f;
            p.angularVelocity = 0.0f;
            p.energy = p.startEnergy = 2.0f;
            p.color = ColorRGBA32(uint8_t(i), uint8_t(i >> 8), 200, 255);
        }
        // the camera at the origin looking down +z, orthographic, no size limit worth the name
        settings.renderMode = kLegacyBillboard;
        settings.modelView.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        settings.sizeOffset = 1000.0f;
    }
    ParticleArray particles;
    LegacyQuadSettings settings;
    std::vector<LegacyParticleVertex> vertices;
};

Field& GetField()
{
    static Field field;
    return field;
}

// The same corners as the writer makes for unrotated billboards seen by this camera.
void PlainLoop(const Field& f, LegacyParticleVertex* out)
{
    static const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    static const float corner[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (size_t i = 0; i < kParticles; ++i, out += 4)
    {
        const Particle& p = f.particles[i];
        const float h = 0.5f * p.size;
        for (int k = 0; k < 4; ++k)
        {
            out[k].position = Vector3f(p.position.x + corner[k][0] * h, p.position.y + corner[k][1] * h, -p.position.z);
            out[k].normal = Vector3f(0.0f, 0.0f, 1.0f);
            out[k].color = p.color;
            out[k].uv = Vector2f(uv[k][0], uv[k][1]);
        }
    }
}

void CheckSameVertices(Field& f)
{
    std::vector<LegacyParticleVertex> plain(kParticles * 4);
    PlainLoop(f, plain.data());
    WriteLegacyParticleQuads(f.particles.data(), kParticles, f.settings, f.vertices.data());
    for (size_t v = 0; v < plain.size(); ++v)
    {
        const LegacyParticleVertex& a = plain[v];
        const LegacyParticleVertex& b = f.vertices[v];
        if (std::fabs(a.position.x - b.position.x) > 1e-5f || std::fabs(a.position.y - b.position.y) > 1e-5f ||
            std::fabs(a.position.z - b.position.z) > 1e-5f || a.normal.z != b.normal.z || std::memcmp(&a.color, &b.color, 4) != 0 ||
            !(a.uv == b.uv))
        {
            std::fprintf(stderr, "the quad writer and the plain loop differ at vertex %zu\n", v);
            std::abort();
        }
    }
}

void LegacyQuadWriter(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "PlainLegacyQuadLoop");
    Field& f = GetField();
    CheckSameVertices(f);
    for (auto _ : state)
    {
        WriteLegacyParticleQuads(f.particles.data(), kParticles, f.settings, f.vertices.data());
        benchmark::DoNotOptimize(f.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
BENCHMARK(LegacyQuadWriter)->Unit(benchmark::kMicrosecond);

void PlainLegacyQuadLoop(benchmark::State& state)
{
    Field& f = GetField();
    for (auto _ : state)
    {
        PlainLoop(f, f.vertices.data());
        benchmark::DoNotOptimize(f.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
BENCHMARK(PlainLegacyQuadLoop)->Unit(benchmark::kMicrosecond);
}
