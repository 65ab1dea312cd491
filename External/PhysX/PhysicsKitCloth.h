#pragma once

// The kit's cloth: fabrics cooked from a triangle mesh of particles, and cloths made from a fabric
// that live in a cloth scene of their own, stepped once per frame. A cloth's particles are in the
// cloth's frame (its global pose); each carries an inverse weight, 0 for a particle that does not
// move. Per particle the engine may give a motion constraint (a sphere the particle stays inside)
// and a separation constraint (a sphere it stays outside); collision spheres and capsules (pairs
// of spheres, the radius running linearly between them) keep particles out. Tethers hold each
// particle within its rest distance, along the mesh, of the nearest fixed particle. Main thread
// only; every creation may fail and returns null.

#include "External/PhysX/PhysicsKit.h"

#include <cstdint>

struct KitCloth;
struct KitClothFabric;
struct KitClothScene;

struct KitClothParticle
{
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    float invWeight = 0.0f;
};

// A motion or separation constraint, or a collision sphere: a centre and a radius.
struct KitClothSphere
{
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    float radius = 0.0f;
};

enum KitClothPhase
{
    kKitClothVertical = 0,
    kKitClothHorizontal = 1,
    kKitClothBending = 2,
    kKitClothShearing = 3,
    kKitClothPhaseCount = 4,
};

enum KitClothFlag
{
    kKitClothSweptContact = 2,
};

// Points with stride 16 (position, then the inverse weight), triangles of 16-bit indices.
struct KitClothMeshDesc
{
    const KitClothParticle* points = nullptr;
    int pointCount = 0;
    const uint16_t* triangles = nullptr;            // three per triangle
    int triangleCount = 0;
};

class PhysicsKitCloth
{
public:
    virtual ~PhysicsKitCloth() {}

    // --- Scene ---
    virtual KitClothScene* CreateClothScene(const Vector3f& gravity) = 0;
    virtual void      ReleaseClothScene(KitClothScene& scene) = 0;     // and the cloths in it
    virtual void      SetClothSceneGravity(KitClothScene& scene, const Vector3f& gravity) = 0;
    // One step of dt seconds, done when it returns: each awake cloth in solver-frequency substeps.
    virtual void      SimulateCloth(KitClothScene& scene, float dt) = 0;
    virtual int       GetClothCount(const KitClothScene& scene) const = 0;
    virtual KitCloth* GetClothAt(const KitClothScene& scene, int index) const = 0;   // in the order added

    // --- Fabrics ---
    // Null when the mesh makes no fabric. The gravity (in the cloth's frame) orders the tethers'
    // search; geodesic tethers measure along the mesh's edges.
    virtual KitClothFabric* CookFabric(const KitClothMeshDesc& desc, const Vector3f& gravity, bool geodesicTethers) = 0;
    virtual void      ReleaseFabric(KitClothFabric& fabric) = 0;

    // --- Cloths ---
    virtual KitCloth* CreateCloth(const KitPose& pose, KitClothFabric& fabric, const KitClothParticle* particles, uint32_t flags) = 0;
    virtual void      AddCloth(KitClothScene& scene, KitCloth& cloth) = 0;
    virtual void      ReleaseCloth(KitCloth& cloth) = 0;               // leaves its scene; the fabric stays
    virtual KitClothFabric* GetFabric(const KitCloth& cloth) const = 0;
    virtual void      SetClothUserData(KitCloth& cloth, void* data) = 0;
    virtual void*     GetClothUserData(const KitCloth& cloth) const = 0;

    // --- Settings ---
    virtual void      SetStretchStiffness(KitCloth& cloth, KitClothPhase phase, float stiffness) = 0;   // the other members kept
    virtual float     GetStretchStiffness(const KitCloth& cloth, KitClothPhase phase) const = 0;
    virtual void      SetTetherConfig(KitCloth& cloth, float stiffness, float stretchLimit) = 0;
    virtual void      SetClothActorFlag(KitCloth& cloth, KitActorFlag flag, bool on) = 0;   // disable gravity
    virtual void      SetClothFlag(KitCloth& cloth, KitClothFlag flag, bool on) = 0;
    virtual void      SetDampingCoefficient(KitCloth& cloth, const Vector3f& damping) = 0;
    virtual void      SetInertiaScale(KitCloth& cloth, float scale) = 0;
    virtual void      SetFrictionCoefficient(KitCloth& cloth, float friction) = 0;
    virtual void      SetCollisionMassScale(KitCloth& cloth, float scale) = 0;
    virtual void      SetSolverFrequency(KitCloth& cloth, float frequency) = 0;      // substeps per second
    virtual void      SetSleepLinearVelocity(KitCloth& cloth, float speed) = 0;
    virtual void      SetExternalAcceleration(KitCloth& cloth, const Vector3f& acceleration) = 0;

    // --- Sleeping and poses ---
    virtual bool      IsClothSleeping(const KitCloth& cloth) const = 0;
    virtual void      PutClothToSleep(KitCloth& cloth) = 0;
    virtual void      WakeUpCloth(KitCloth& cloth) = 0;
    // The pose the next step moves the cloth's frame to; the particles lag by the inertia scale.
    virtual void      SetTargetPose(KitCloth& cloth, const KitPose& pose) = 0;
    virtual void      SetClothGlobalPose(KitCloth& cloth, const KitPose& pose) = 0;      // a teleport
    virtual KitPose   GetClothGlobalPose(const KitCloth& cloth) const = 0;

    // --- Particles ---
    virtual int       GetParticleCount(const KitCloth& cloth) const = 0;
    virtual void      GetParticles(const KitCloth& cloth, KitClothParticle* out) const = 0;
    // previous: where they were a step ago (null: at rest).
    virtual void      SetParticles(KitCloth& cloth, const KitClothParticle* current, const KitClothParticle* previous) = 0;
    virtual void      ClearInterpolation(KitCloth& cloth) = 0;
    virtual KitBounds GetClothWorldBounds(const KitCloth& cloth, float inflation) const = 0;

    // --- Constraints and colliders (one sphere per particle; null removes them) ---
    virtual void      SetMotionConstraints(KitCloth& cloth, const KitClothSphere* constraints) = 0;
    virtual int       GetMotionConstraintCount(const KitCloth& cloth) const = 0;
    virtual void      GetMotionConstraints(const KitCloth& cloth, KitClothSphere* out) const = 0;
    virtual void      SetSeparationConstraints(KitCloth& cloth, const KitClothSphere* constraints) = 0;
    virtual int       GetSeparationConstraintCount(const KitCloth& cloth) const = 0;
    virtual void      SetCollisionSpheres(KitCloth& cloth, const KitClothSphere* spheres, int count) = 0;
    virtual void      AddCollisionCapsule(KitCloth& cloth, int first, int second) = 0;
    virtual void      ClearCollisionCapsules(KitCloth& cloth) = 0;
    virtual int       GetCollisionCapsuleCount(const KitCloth& cloth) const = 0;
    // Four indices per virtual particle: three particles and a weight set.
    virtual void      SetVirtualParticles(KitCloth& cloth, int count, const uint32_t* indices, int weightCount, const Vector3f* weights) = 0;
};

// The world box of points in a cloth's frame at the pose (the pose's position for none), scaled
// about its centre by the inflation.
KitBounds KitClothWorldBounds(const KitPose& pose, const KitClothParticle* particles, int count, float inflation);
