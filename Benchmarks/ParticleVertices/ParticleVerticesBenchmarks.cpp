// The quads of 100,000 view-facing particles written by the particle quad generator, and what a
// user would write instead: one plain loop putting the same four corners (position, normal,
// colour, uv and the tangent slot) into the same buffer. Both on one thread; the generator's
// result is checked against the plain loop's once before timing.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleVertexGeneration.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const size_t kParticles = 100000;

// The input and output shared by both benchmarks. PlainLoop has this camera, facing and lack of
// rotation built into its constants, so a change to params or to the rotations must be matched
// there, or CheckSameVertices aborts the program.
struct Field
{
    // Four vertices for each particle, 400,000 in all, allocated here so that the timed loops do
    // not grow the buffer.
    Field() : renderArrays(kParticles, false), vertices(kParticles * 4)
    {
        InitializeMemory();
        ExecuteInitializations();
        particles.Resize(kParticles);
        for (size_t i = 0; i < kParticles; ++i)
        {
            // A grid of 300 by 300 points 0.1 apart, with a new layer one unit deeper after 90,000
            // particles. Particle 90,301 is in column 1, row 1 of the second layer: (0.1, 0.1, 6).
            particles.position[i] = Vector3f(float(i % 300) * 0.1f, float(i / 300 % 300) * 0.1f, 5.0f + float(i / 90000));
            particles.rotation[i] = 0.0f;
            // The low two bytes of the index go into red and green, so neighbours differ and a
            // colour taken from the wrong particle shows up in the check. Particle 300 gets red 44
            // and green 1.
            renderArrays.colors[i] = ColorRGBA32(uint8_t(i), uint8_t(i >> 8), 200, 255);
            renderArrays.sizes[i] = 0.05f + float(i % 7) * 0.01f;
        }
        // the camera at the origin looking down +z, no size limit, normals facing the camera
        params.worldToCamera.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        // A flip of z is its own inverse, so one matrix serves both directions.
        params.cameraToWorld = params.worldToCamera;
        params.simulationToWorld = Matrix4x4f::identity;
        params.simulationToCamera = params.worldToCamera;
        params.emitterRotation = Matrix4x4f::identity;
        params.cameraVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        params.minSizeScale = params.minSizeOffset = params.maxSizeOffset = 0.0f;
        params.maxSizeScale = -1000.0f;
        params.orientAxisX = params.orientAxisY = params.orientNormal = Vector3f(0.0f, 0.0f, 0.0f);
        params.normalBend = 0.0f;
        // The same normal that PlainLoop writes as a constant.
        params.normalFacing = Vector3f(0.0f, 0.0f, -1.0f);
        params.emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
        params.uniformRotation = true;
        params.numTilesX = params.numTilesY = 1;
    }
    ParticleArrays particles;
    ParticleRenderArrays renderArrays;
    ParticleGeometryParams params;
    ParticleRendererParams renderer;
    std::vector<ParticleBillboardVertex> vertices;
};

Field& GetField()
{
    // Built on the first call, so the engine's initialization runs once however often the
    // benchmarks are entered.
    static Field field;
    return field;
}

// The same corners as the generator makes for unrotated view-facing quads of this camera.
void PlainLoop(const Field& f, ParticleBillboardVertex* out)
{
    static const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Shares its index with uv: k runs top left, top right, bottom right, bottom left, and both
    // tables must keep that order.
    static const float corner[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    // out moves on by four vertices a particle, so the caller's buffer must hold kParticles * 4.
    for (size_t i = 0; i < kParticles; ++i, out += 4)
    {
        const Vector3f& p = f.particles.position[i];
        // Corners lie half a size from the centre: particle 0, size 0.05 at (0, 0, 5), has its top
        // left corner at (-0.025, 0.025, 5).
        const float h = 0.5f * f.renderArrays.sizes[i];
        for (int k = 0; k < 4; ++k)
        {
            out[k].position = Vector3f(p.x + corner[k][0] * h, p.y + corner[k][1] * h, p.z);
            out[k].normal = Vector3f(0.0f, 0.0f, -1.0f);
            out[k].color = f.renderArrays.colors[i];
            out[k].uv[0] = uv[k][0];
            out[k].uv[1] = uv[k][1];
            out[k].nextFrame[0] = uv[k][0];
            out[k].nextFrame[1] = uv[k][1];
            out[k].nextFrame[2] = 0.0f;
            out[k].nextFrame[3] = 0.0f;
        }
    }
}

// The plain result goes into a buffer of its own and the generator's into the field's, then the
// two are walked together and the first mismatch ends the program, so no timing is reported for
// differing output.
void CheckSameVertices(Field& f)
{
    std::vector<ParticleBillboardVertex> plain(kParticles * 4);
    PlainLoop(f, plain.data());
    GenerateParticleQuads(f.vertices.data(), f.params, f.renderer, f.particles, f.renderArrays, 0, kParticles);
    for (size_t v = 0; v < plain.size(); ++v)
    {
        const ParticleBillboardVertex& a = plain[v];
        const ParticleBillboardVertex& b = f.vertices[v];
        // Positions may differ by rounding: near the grid's far edge at 29.9 neighbouring floats
        // are about 0.000002 apart, so 1e-5 allows roughly five such steps. Colours are copied,
        // not computed, and must match in all four bytes.
        if (std::fabs(a.position.x - b.position.x) > 1e-5f || std::fabs(a.position.y - b.position.y) > 1e-5f ||
            std::fabs(a.normal.z - b.normal.z) > 1e-5f || std::memcmp(&a.color, &b.color, 4) != 0 || a.uv[0] != b.uv[0])
        {
            // Vertex v is corner v % 4 of particle v / 4, so vertex 10 is the bottom right corner
            // of particle 2.
            std::fprintf(stderr, "the generator and the plain loop differ at vertex %zu\n", v);
            std::abort();
        }
    }
}

void QuadGenerator(benchmark::State& state)
{
    Field& f = GetField();
    // Runs ahead of the loop over state, so its cost stays out of the measured time.
    CheckSameVertices(f);
    for (auto _ : state)
    {
        GenerateParticleQuads(f.vertices.data(), f.params, f.renderer, f.particles, f.renderArrays, 0, kParticles);
        benchmark::DoNotOptimize(f.vertices.data());
        // Makes the compiler treat the vertices as read after each pass, so it cannot drop the
        // writes.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
BENCHMARK(QuadGenerator)->Unit(benchmark::kMicrosecond);

void PlainQuadLoop(benchmark::State& state)
{
    Field& f = GetField();
    for (auto _ : state)
    {
        // Writes into the same buffer as the generator, so both are timed on the same memory. The
        // check fills that buffer again before comparing, so the order of the two benchmarks does
        // not matter.
        PlainLoop(f, f.vertices.data());
        benchmark::DoNotOptimize(f.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
BENCHMARK(PlainQuadLoop)->Unit(benchmark::kMicrosecond);
}
