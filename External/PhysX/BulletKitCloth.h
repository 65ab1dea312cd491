#pragma once

// The Bullet kit's cloth: each cloth is a btSoftBody of its fabric's particles, with a link along
// every triangle edge (the vertical and horizontal phases, one stiffness) and bending links across
// neighbouring triangles, stepped by its own predict, solve and integrate calls in substeps at its
// solver frequency. After each substep our own constraints act on the particles, in this order:
// tethers (each particle within its rest distance along the mesh from the nearest fixed particle,
// times the stretch limit), motion spheres, separation spheres, collision spheres and capsules;
// what they move changes the particle's velocity accordingly. The frame's change to the target
// pose leaves the particles behind by the inertia scale (translation only). A cloth sleeps after
// ten steps in a row whose fastest particle moved slower than its sleep speed. Links between two
// fixed particles are left out. What Bullet has no place for is stored only: friction, collision
// mass scale, swept contact, virtual particles. Deterministic for the same calls.

#include "External/PhysX/PhysicsKitCloth.h"

#include <deque>
#include <memory>
#include <utility>
#include <vector>

class BulletKitCloth : public PhysicsKitCloth
{
public:
    BulletKitCloth();
    ~BulletKitCloth() override;
    BulletKitCloth(const BulletKitCloth&) = delete;
    BulletKitCloth& operator=(const BulletKitCloth&) = delete;

    KitClothScene* CreateClothScene(const Vector3f& gravity) override;
    void      ReleaseClothScene(KitClothScene& scene) override;
    void      SetClothSceneGravity(KitClothScene& scene, const Vector3f& gravity) override;
    void      SimulateCloth(KitClothScene& scene, float dt) override;
    int       GetClothCount(const KitClothScene& scene) const override;
    KitCloth* GetClothAt(const KitClothScene& scene, int index) const override;
    KitClothFabric* CookFabric(const KitClothMeshDesc& desc, const Vector3f& gravity, bool geodesicTethers) override;
    void      ReleaseFabric(KitClothFabric& fabric) override;
    KitCloth* CreateCloth(const KitPose& pose, KitClothFabric& fabric, const KitClothParticle* particles, uint32_t flags) override;
    void      AddCloth(KitClothScene& scene, KitCloth& cloth) override;
    void      ReleaseCloth(KitCloth& cloth) override;
    KitClothFabric* GetFabric(const KitCloth& cloth) const override;
    void      SetClothUserData(KitCloth& cloth, void* data) override;
    void*     GetClothUserData(const KitCloth& cloth) const override;
    void      SetStretchStiffness(KitCloth& cloth, KitClothPhase phase, float stiffness) override;
    float     GetStretchStiffness(const KitCloth& cloth, KitClothPhase phase) const override;
    void      SetTetherConfig(KitCloth& cloth, float stiffness, float stretchLimit) override;
    void      SetClothActorFlag(KitCloth& cloth, KitActorFlag flag, bool on) override;
    void      SetClothFlag(KitCloth& cloth, KitClothFlag flag, bool on) override;
    void      SetDampingCoefficient(KitCloth& cloth, const Vector3f& damping) override;
    void      SetInertiaScale(KitCloth& cloth, float scale) override;
    void      SetFrictionCoefficient(KitCloth& cloth, float friction) override;
    void      SetCollisionMassScale(KitCloth& cloth, float scale) override;
    void      SetSolverFrequency(KitCloth& cloth, float frequency) override;
    void      SetSleepLinearVelocity(KitCloth& cloth, float speed) override;
    void      SetExternalAcceleration(KitCloth& cloth, const Vector3f& acceleration) override;
    bool      IsClothSleeping(const KitCloth& cloth) const override;
    void      PutClothToSleep(KitCloth& cloth) override;
    void      WakeUpCloth(KitCloth& cloth) override;
    void      SetTargetPose(KitCloth& cloth, const KitPose& pose) override;
    void      SetClothGlobalPose(KitCloth& cloth, const KitPose& pose) override;
    KitPose   GetClothGlobalPose(const KitCloth& cloth) const override;
    int       GetParticleCount(const KitCloth& cloth) const override;
    void      GetParticles(const KitCloth& cloth, KitClothParticle* out) const override;
    void      SetParticles(KitCloth& cloth, const KitClothParticle* current, const KitClothParticle* previous) override;
    void      ClearInterpolation(KitCloth& cloth) override;
    KitBounds GetClothWorldBounds(const KitCloth& cloth, float inflation) const override;
    void      SetMotionConstraints(KitCloth& cloth, const KitClothSphere* constraints) override;
    int       GetMotionConstraintCount(const KitCloth& cloth) const override;
    void      GetMotionConstraints(const KitCloth& cloth, KitClothSphere* out) const override;
    void      SetSeparationConstraints(KitCloth& cloth, const KitClothSphere* constraints) override;
    int       GetSeparationConstraintCount(const KitCloth& cloth) const override;
    void      SetCollisionSpheres(KitCloth& cloth, const KitClothSphere* spheres, int count) override;
    void      AddCollisionCapsule(KitCloth& cloth, int first, int second) override;
    void      ClearCollisionCapsules(KitCloth& cloth) override;
    int       GetCollisionCapsuleCount(const KitCloth& cloth) const override;
    void      SetVirtualParticles(KitCloth& cloth, int count, const uint32_t* indices, int weightCount, const Vector3f* weights) override;

    struct Fabric;
    struct Cloth;
    struct Scene;

private:
    std::deque<Fabric> m_Fabrics;
    std::deque<Cloth> m_Cloths;
    std::deque<Scene> m_Scenes;
};

// The links a fabric's cloth is made of: every triangle edge once (the stretch links), then the
// bending links, each joining the far corners of two triangles that share an edge; links between
// two fixed particles left out. Shared with the plain soft body the benchmark compares against.
struct BulletClothLinks
{
    std::vector<std::pair<int, int>> stretch;
    std::vector<std::pair<int, int>> bending;
};
BulletClothLinks MakeBulletClothLinks(const KitClothParticle* points, int pointCount, const uint16_t* triangles, int triangleCount);
