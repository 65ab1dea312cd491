/*
 * Puts records in memory behind the cloth interface in place of a solver, and lets a caller turn a
 * fabric or cloth handle back into its record with Of to read what was set. The records belong to
 * the object and last until it is destroyed, while the log belongs to whoever constructed it. Some
 * setters keep their value in a record and others leave it in the log alone, so the fields of
 * Cloth show what can be read back.
 */
#pragma once

// The recording kit's cloth: keeps every scene, fabric and cloth as a plain record and logs each
// call that makes, changes or releases one (getters are not logged) into the recording kit's
// lines. Stepping moves nothing; particles stay where they were set. Deterministic.

#include "External/PhysX/PhysicsKitCloth.h"

#include <deque>
#include <string>
#include <vector>

class RecordingKitCloth : public PhysicsKitCloth
{
public:
    struct Fabric
    {
        int id = 0;
        std::vector<KitClothParticle> points;
        std::vector<uint16_t> triangles;
        Vector3f gravity;
        bool geodesicTethers = false;
        // Set by ReleaseFabric; the record and its arrays stay readable afterwards.
        bool released = false;
    };
    struct Cloth
    {
        int id = 0;
        Fabric* fabric = nullptr;
        // The number of the scene the cloth was last added to, counted from 1, or 0 before
        // AddCloth. A release does not reset it, so look at released to tell whether the cloth is
        // still in use.
        int scene = 0;
        KitPose pose;
        std::vector<KitClothParticle> particles;
        uint32_t flags = 0, actorFlags = 0;
        // Indexed by phase. The four values are spelled out, so with a larger kKitClothPhaseCount
        // the extra phases would start at 0, and a smaller one would not compile.
        float stiffness[kKitClothPhaseCount] = {1.0f, 1.0f, 1.0f, 1.0f};
        float tetherStiffness = 0.0f, tetherLimit = 1.0f;
        bool sleeping = false;
        // The two constraint lists are empty or hold one sphere per particle; the collision
        // spheres have a count of their own.
        std::vector<KitClothSphere> motion, separation, spheres;
        std::vector<std::pair<int, int>> capsules;
        int virtualParticles = 0;
        void* userData = nullptr;
        // Set by ReleaseCloth, or by ReleaseClothScene for a cloth that is in the scene at that
        // time.
        bool released = false;
    };

    // Keeps a reference to the vector, which must therefore outlive this object.
    explicit RecordingKitCloth(std::vector<std::string>& calls) : m_Calls(calls) {}

    bool refuseFabric = false;                      // the next cookings fail
    // Valid only for handles that this class made, since the cast takes the handle's address as
    // that of a record. Changing a record through the result writes no line.
    static Cloth& Of(KitCloth& cloth)               { return *reinterpret_cast<Cloth*>(&cloth); }
    static Fabric& Of(KitClothFabric& fabric)       { return *reinterpret_cast<Fabric*>(&fabric); }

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

private:
    // The const getters need this overload. It is private, so code outside the class needs a
    // non-const handle to reach a record.
    static const Cloth& Of(const KitCloth& cloth)   { return *reinterpret_cast<const Cloth*>(&cloth); }
    void Log(const std::string& line)               { m_Calls.push_back(line); }
    void SetSpheres(Cloth& cloth, std::vector<KitClothSphere>& list, const KitClothSphere* spheres, const char* call);

    std::vector<std::string>& m_Calls;
    // A deque leaves its elements where they are when it grows at the end, and the handles and
    // Cloth::fabric depend on that; a vector would move the records and leave those pointers
    // dangling. Nothing may be erased either, because ids are taken from the size.
    std::deque<Fabric> m_Fabrics;
    std::deque<Cloth> m_Cloths;
    // A vector will do here, because a scene handle is a number and stays good when the entries
    // move. The cloth pointers refer to records in m_Cloths and own nothing.
    std::vector<std::vector<Cloth*>> m_Scenes;      // scene n is entry n - 1
};
