// A 32 x 32 sheet (0.1 m apart, the last row fixed) stepped at 1/60 s with a solver frequency of
// 120 (two substeps): through the physics kit's cloth (tethers on, no colliders) and as a plain
// btSoftBody of the same stretch and bending links with the same predict, solve and integrate
// calls per substep. The sheets are put back at rest every 300 steps.

#include "External/PhysX/BulletKitCloth.h"
#include "External/PhysX/BulletPhysicsKit.h"
#include "External/PhysX/PhysicsKitCloth.h"

#include <BulletSoftBody/btSoftBody.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Compares the cost of one cloth step through the kit with the same sheet run on a bare soft body.
// Both benchmarks build their cloth from a Sheet, so they share points, triangles and fixed row.
// The kit version hands the mesh over for cooking and then only calls SimulateCloth, while the
// plain version derives its links with MakeBulletClothLinks and runs the substeps itself. Both
// count particles as items, fixed ones included, and include the periodic reset in the measured
// time.
const int kSide = 32;
const float kStep = 1.0f / 60.0f;
const int kSubsteps = 2;
const int kLap = 300;

struct Sheet
{
    std::vector<KitClothParticle> points;
    std::vector<uint16_t> triangles;
    Sheet()
    {
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c)
            {
                KitClothParticle p;
                p.position = Vector3f(c * 0.1f, 0.0f, r * 0.1f);
                // An inverse weight of 0 means infinite mass, which is what holds the last row in
                // place.
                p.invWeight = r == kSide - 1 ? 0.0f : 1.0f;
                points.push_back(p);
            }
        for (int r = 0; r + 1 < kSide; ++r)
            for (int c = 0; c + 1 < kSide; ++c)
            {
                // Points are stored row by row, so a + kSide is the point below in the next row.
                // For r = 0, c = 0 the corners are 0, 1, 32 and 33, giving triangles (0, 32, 1)
                // and (1, 32, 33). The largest index is 1,023, well within uint16_t.
                const uint16_t a = uint16_t(r * kSide + c), b = uint16_t(a + 1), d = uint16_t(a + kSide), e = uint16_t(d + 1);
                triangles.insert(triangles.end(), {a, d, b, b, d, e});
            }
    }
};

void BM_KitCloth(benchmark::State& state)
{
    const Sheet sheet;
    BulletPhysicsKit kit;
    PhysicsKitCloth& cloths = kit.GetCloth();
    KitClothScene* scene = cloths.CreateClothScene(Vector3f(0.0f, -9.81f, 0.0f));
    KitClothMeshDesc desc;
    desc.points = sheet.points.data();
    desc.pointCount = int(sheet.points.size());
    desc.triangles = sheet.triangles.data();
    desc.triangleCount = int(sheet.triangles.size() / 3);
    KitClothFabric* fabric = cloths.CookFabric(desc, Vector3f(0.0f, -9.81f, 0.0f), true);
    KitCloth* cloth = cloths.CreateCloth(KitPose(), *fabric, sheet.points.data(), 0);
    cloths.AddCloth(*scene, *cloth);
    // The frequency is in solves per second: 2 / (1/60) = 120, matching the two substeps of the
    // plain version.
    cloths.SetSolverFrequency(*cloth, float(kSubsteps) / kStep);
    cloths.SetTetherConfig(*cloth, 1.0f, 1.0f);
    int steps = 0;
    for (auto _ : state)
    {
        cloths.SimulateCloth(*scene, kStep);
        if (++steps % kLap == 0)
            cloths.SetParticles(*cloth, sheet.points.data(), nullptr);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(sheet.points.size()));
}
BENCHMARK(BM_KitCloth)->Unit(benchmark::kMicrosecond);

void BM_PlainSoftBody(benchmark::State& state)
{
    const Sheet sheet;
    const BulletClothLinks links = MakeBulletClothLinks(sheet.points.data(), int(sheet.points.size()), sheet.triangles.data(),
                                                        int(sheet.triangles.size() / 3));
    btSoftBodyWorldInfo info;
    info.m_gravity = btVector3(0.0f, -9.81f, 0.0f);
    std::vector<btVector3> positions;
    std::vector<btScalar> masses;
    for (const KitClothParticle& p : sheet.points)
    {
        positions.emplace_back(p.position.x, p.position.y, p.position.z);
        // Bullet takes masses, not inverse masses, and treats a mass of 0 as immovable, so the
        // fixed row keeps its 0.
        masses.push_back(p.invWeight > 0.0f ? 1.0f : 0.0f);
    }
    btSoftBody body(&info, int(positions.size()), positions.data(), masses.data());
    btSoftBody::Material* stretch = body.appendMaterial();
    btSoftBody::Material* bending = body.appendMaterial();
    stretch->m_kLST = 1.0f;
    bending->m_kLST = 1.0f;
    // appendLink takes the rest length from the nodes' current distance, so links are added while
    // the sheet is still flat.
    for (const std::pair<int, int>& link : links.stretch)
        body.appendLink(link.first, link.second, stretch);
    for (const std::pair<int, int>& link : links.bending)
        body.appendLink(link.first, link.second, bending);
    // One position pass per solveConstraints call, so two per step with two substeps.
    body.m_cfg.piterations = 1;
    const float h = kStep / float(kSubsteps);
    int steps = 0;
    for (auto _ : state)
    {
        for (int s = 0; s < kSubsteps; ++s)
        {
            // The body is in no world, so nothing else advances it. The order matters: prediction
            // moves the nodes by velocity and gravity, and solving then pulls them back towards
            // their link lengths.
            body.predictMotion(h);
            body.solveConstraints();
            body.integrateMotion();
        }
        if (++steps % kLap == 0)
            for (int i = 0; i < body.m_nodes.size(); ++i)
            {
                // m_q holds the previous position. It is reset along with m_x and the velocity, so
                // that no old movement carries over into the next lap.
                body.m_nodes[i].m_x = body.m_nodes[i].m_q = positions[size_t(i)];
                body.m_nodes[i].m_v = btVector3(0.0f, 0.0f, 0.0f);
            }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(sheet.points.size()));
}
BENCHMARK(BM_PlainSoftBody)->Unit(benchmark::kMicrosecond);
}
