// 100,000 light-probe look-ups of an object moving through a grid of probes: the walk from the
// tetrahedron the previous look-up ended in, against what a user would write without the
// neighbour links, a search through all tetrahedra for the first whose weights are all >= 0.
// The grids have 5 and 9 probes a side (384 and 3,072 tetrahedra).

#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Tools/ProbeTetrahedralize/ProbeTetrahedralize.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
const int kLookups = 100000;

// The probe grid over [0, 10]^3 as the light probes' data.
LightProbeData MakeData(int probesPerSide)
{
    ProbeTetrahedralize::Grid grid;
    std::string error;
    ProbeTetrahedralize::MakeGrid(ProbeTetrahedralize::Point{0, 0, 0}, ProbeTetrahedralize::Point{10, 10, 10},
                                  {probesPerSide, probesPerSide, probesPerSide}, grid, error);
    LightProbeData data;
    for (const ProbeTetrahedralize::Point& p : grid.positions)
        data.m_Positions.push_back(Vector3f(float(p.x), float(p.y), float(p.z)));
    data.m_Tetrahedralization.m_HullRays.resize_initialized(grid.positions.size(), Vector3f(0, 0, 0));
    for (const ProbeTetrahedralize::Cell& cell : grid.cells)
    {
        Tetrahedron tetrahedron;
        for (int k = 0; k < 4; ++k)
        {
            tetrahedron.indices[k] = cell.indices[size_t(k)];
            tetrahedron.neighbors[k] = cell.neighbors[size_t(k)];
        }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                tetrahedron.matrix.m[r][c] = float(cell.matrix[size_t(r)][size_t(c)]);
        data.m_Tetrahedralization.m_Tetrahedra.push_back(tetrahedron);
    }
    return data;
}

// A smooth closed path through the box, one small step a look-up.
std::vector<Vector3f> MakePath()
{
    std::vector<Vector3f> path;
    for (int i = 0; i < kLookups; ++i)
    {
        const float t = float(i) / kLookups * 6.2831853f;
        path.push_back(Vector3f(5.0f + 4.5f * std::sin(t), 5.0f + 4.5f * std::sin(2.0f * t + 0.5f), 5.0f + 4.5f * std::cos(3.0f * t)));
    }
    return path;
}

void BM_WalkFromTheLastTetrahedron(benchmark::State& state)
{
    const LightProbeData data = MakeData(int(state.range(0)));
    const std::vector<Vector3f> path = MakePath();
    for (auto _ : state)
    {
        int index = -1, steps = 0;
        float weights[4], t = 0;
        for (const Vector3f& p : path)
        {
            data.FindTetrahedron(p, index, weights, t, steps);
            benchmark::DoNotOptimize(weights);
        }
        benchmark::DoNotOptimize(index);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_SearchAllTetrahedra(benchmark::State& state)
{
    const LightProbeData data = MakeData(int(state.range(0)));
    const std::vector<Vector3f> path = MakePath();
    const dynamic_array<Tetrahedron>& tetrahedra = data.m_Tetrahedralization.m_Tetrahedra;
    for (auto _ : state)
    {
        int found = -1;
        for (const Vector3f& p : path)
        {
            float weights[4] = {};
            for (size_t i = 0; i < tetrahedra.size(); ++i)
            {
                const Tetrahedron& cell = tetrahedra[i];
                const Vector3f d = p - data.m_Positions[size_t(cell.indices[3])];
                for (int r = 0; r < 3; ++r)
                    weights[r] = cell.matrix.m[r][0] * d.x + cell.matrix.m[r][1] * d.y + cell.matrix.m[r][2] * d.z;
                weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
                if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
                {
                    found = int(i);
                    break;
                }
            }
            benchmark::DoNotOptimize(weights);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
}

BENCHMARK(BM_WalkFromTheLastTetrahedron)->Arg(5)->Arg(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllTetrahedra)->Arg(5)->Arg(9)->Unit(benchmark::kMillisecond);
