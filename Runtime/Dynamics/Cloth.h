#pragma once

// The behaviour that turns the mesh of the SkinnedMeshRenderer on its game object into a kit cloth
// in the physics manager's cloth scene. Its settings are checked, stored and handed to the kit
// cloth; each frame the renderer's skinned vertices keep the cloth near the animated pose (motion
// and separation spheres per particle), sphere and capsule colliders keep it out, and the
// simulated positions and normals are written back into the renderer's vertices. The kit cloth
// lives in the frame of the renderer's root bone. Enabling and disabling fade between the skinned
// and the simulated result and suspend the kit cloth. Main thread only.

#include "External/PhysX/PhysicsKitCloth.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"

#include <utility>
#include <vector>

class CapsuleCollider;
class Mesh;
class SkinnedMeshRenderer;
class SphereCollider;
class Transform;

// How far one particle may leave its skinned position, and how far it may sink behind the
// skinned surface.
struct ClothConstrainCoefficients
{
    static constexpr float kUnconstrained = 3.4028235e38f;
    float maxDistance = kUnconstrained;             // 0: the particle is fixed
    float collisionSphereDistance = kUnconstrained;

    static const char* GetTypeString()  { return "ClothConstrainCoefficients"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxDistance, "maxDistance");
        transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
    }
};

namespace Tolva
{
class Cloth : public Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(Cloth, Behaviour, 183, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    // Particle and triangle indices are 16 bits.
    static constexpr int kMaxParticles = 65535;
    typedef std::pair<PPtr<SphereCollider>, PPtr<SphereCollider>> SpherePair;

    Cloth(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void MainThreadCleanup() override;
    void SetEnabled(bool enabled) override;
    void LateUpdate() override;
    void AddToManager() override;                   // the late behaviour manager
    void RemoveFromManager() override;

    // --- Settings: each stores, then reaches the kit cloth when there is one ---
    float GetBendingStiffness() const               { return m_BendingStiffness; }
    void  SetBendingStiffness(float value);         // 0..1
    float GetStretchingStiffness() const            { return m_StretchingStiffness; }
    void  SetStretchingStiffness(float value);      // above 0 (else refused, the last value kept) up to 1
    bool  GetUseTethers() const                     { return m_UseTethers; }
    void  SetUseTethers(bool use);
    bool  GetUseGravity() const                     { return m_UseGravity; }
    void  SetUseGravity(bool use);
    float GetDamping() const                        { return m_Damping; }
    void  SetDamping(float value);                  // 0..1
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void  SetExternalAcceleration(const Vector3f& acceleration);
    const Vector3f& GetRandomAcceleration() const   { return m_RandomAcceleration; }
    void  SetRandomAcceleration(const Vector3f& acceleration);
    float GetWorldVelocityScale() const             { return m_WorldVelocityScale; }
    void  SetWorldVelocityScale(float scale);
    float GetWorldAccelerationScale() const         { return m_WorldAccelerationScale; }
    void  SetWorldAccelerationScale(float scale);
    float GetFriction() const                       { return m_Friction; }
    void  SetFriction(float value);                 // 0..1
    float GetCollisionMassScale() const             { return m_CollisionMassScale; }
    void  SetCollisionMassScale(float value);       // at least 0
    bool  GetUseContinuousCollision() const         { return m_UseContinuousCollision; }
    void  SetUseContinuousCollision(bool use);
    bool  GetUseVirtualParticles() const            { return m_UseVirtualParticles; }
    void  SetUseVirtualParticles(bool use);         // one virtual particle per triangle
    uint32_t GetSolverFrequency() const             { return m_SolverFrequency; }
    void  SetSolverFrequency(uint32_t frequency);   // at least 1
    float GetSleepThreshold() const                 { return m_SleepThreshold; }
    void  SetSleepThreshold(float value);           // at least 0
    const std::vector<ClothConstrainCoefficients>& GetCoefficients() const { return m_Coefficients; }
    // Exactly as many records as the cloth holds (one per particle once built); else logged and false.
    bool  SetCoefficients(const ClothConstrainCoefficients* coefficients, size_t count);
    const std::vector<PPtr<CapsuleCollider>>& GetCapsuleColliders() const { return m_CapsuleColliders; }
    void  SetCapsuleColliders(const std::vector<PPtr<CapsuleCollider>>& colliders);   // then SetupColliders
    const std::vector<SpherePair>& GetSphereColliders() const { return m_SphereColliders; }
    void  SetSphereColliders(const std::vector<SpherePair>& colliders);
    // Enabled with a fade in, or faded out over the time and then disabled.
    void  SetEnabledFading(bool enabled, float fadeTime);
    void  ClearTransformMotion();                   // a teleport of the root without inertia
    void  SetSuspended(bool suspended);

    // Every setting to the kit cloth, the clamping ones through their setters.
    void  ApplySettings();
    void  Cleanup();                                // releases the kit cloth and its fabric

    // --- Simulation (ClothSimulation.cpp) ---
    void  Initialize();
    // The skinned vertices of this frame (each begins with its position; normals may be null) in
    // the root bone's frame, and where the results go.
    void  SetUpSkinnedBuffers(void* positions, void* normals, int stride);
    void  WriteBackVertices();
    void  SetupColliders();
    void  UpdateCollisionSpheres();
    void  RecalculateNormals();

    KitCloth* GetKitCloth() const                   { return m_KitCloth; }
    int   GetParticleCount() const                  { return m_ParticleCount; }
    const std::vector<Vector3f>& GetParticlePositions() const { return m_ParticlePositions; }
    const std::vector<Vector3f>& GetParticleNormals() const   { return m_ParticleNormals; }
    AABB  GetWorldBounds() const                    { return m_Bounds; }
    float GetFadeWeight() const                     { return m_FadeWeight; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Cloth() override;

private:
    SkinnedMeshRenderer* GetRenderer() const;
    Transform* GetRootBone() const;
    void  ApplyTethers();
    void  ReleaseKitCloth();
    void  UpdateBounds();

    float m_BendingStiffness;
    float m_StretchingStiffness;
    bool  m_UseTethers;
    bool  m_UseGravity;
    float m_Damping;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;
    float m_WorldVelocityScale;
    float m_WorldAccelerationScale;
    float m_Friction;
    float m_CollisionMassScale;
    bool  m_UseContinuousCollision;
    bool  m_UseVirtualParticles;
    uint32_t m_SolverFrequency;
    float m_SleepThreshold;
    std::vector<ClothConstrainCoefficients> m_Coefficients;
    std::vector<PPtr<CapsuleCollider>> m_CapsuleColliders;
    std::vector<SpherePair> m_SphereColliders;

    KitCloth* m_KitCloth;
    KitClothScene* m_KitScene;
    Mesh* m_Mesh;
    int   m_VertexCount;
    int   m_ParticleCount;
    std::vector<uint16_t> m_VertexToParticle;
    std::vector<uint16_t> m_Indices;
    std::vector<Vector3f> m_ParticlePositions;
    std::vector<Vector3f> m_ParticleNormals;
    std::vector<int> m_UsedSphereColliders;         // instance IDs
    std::vector<KitClothSphere> m_CollisionSpheres;
    std::vector<std::pair<int, int>> m_Capsules;    // sphere indices
    uint8_t* m_WritePositions;
    uint8_t* m_WriteNormals;
    int   m_WriteStride;
    AABB  m_Bounds;
    Vector3f m_LastRootPosition;
    float m_FadeWeight;
    float m_FadeTarget;
    float m_FadeTime;
    int   m_SuspendCount;
    bool  m_PutToSleepBySuspend;
    bool  m_AccelerationChanged;
    bool  m_NeedsParticleReset;
    bool  m_HasFixedParticles;
    BehaviourListNode m_LateUpdateNode;
};

template<class TransferFunction>
void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_UseTethers, "m_UseTethers");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Align();
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration");
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration");
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_CollisionMassScale, "m_CollisionMassScale");
    transfer.Transfer(m_UseContinuousCollision, "m_UseContinuousCollision");
    transfer.Transfer(m_UseVirtualParticles, "m_UseVirtualParticles");
    transfer.Align();
    transfer.Transfer(m_SolverFrequency, "m_SolverFrequency");
    transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
    transfer.Transfer(m_Coefficients, "m_Coefficients", TransferMetaFlags(1));
    transfer.Align();
    transfer.Transfer(m_CapsuleColliders, "m_CapsuleColliders");
    transfer.Transfer(m_SphereColliders, "m_SphereColliders");
}
}
