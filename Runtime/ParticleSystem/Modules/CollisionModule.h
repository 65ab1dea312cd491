#pragma once

// Particle collision: with up to six planes given by transforms, or with the colliders of the
// scene (3D through the physics module's batched ray casts, 2D through the 2D module's batched
// circle casts). A colliding particle goes back to the contact, its velocity is reflected with
// bounce and dampen, it loses part of its lifetime, and it dies when it is too slow or its
// lifetime is used up. Collisions with colliders can be recorded as events, which become
// "OnParticleCollision" messages at the end of the frame.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/VoxelPlaneCache.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleModule.h"

#include <cstddef>
#include <cstdint>

class Transform;
struct ParticleArrays;
struct ParticleMainSettings;
struct ParticleRuntimeState;

class CollisionModule : public ParticleModule
{
public:
    static constexpr int kMaxPlanes = 6;
    enum Type { kCollisionPlanes = 0, kCollisionWorld = 1 };
    enum Mode { kCollision3D = 0, kCollision2D = 1 };
    enum Quality { kCollisionQualityHigh = 0, kCollisionQualityMedium = 1, kCollisionQualityLow = 2 };

    CollisionModule();

    // Main thread, before the update: the frame's planes from the resolving plane transforms.
    void PreparePlanes(ParticleRuntimeState& state) const;
    // Planes brought into the system's local space (local simulation).
    static void TransformPlanesToLocal(const ParticleMainSettings& settings, ParticleRuntimeState& state);
    static void FreePlanes(ParticleRuntimeState& state);
    // The collision pass over [first, count) after a step of dt: test, then response; particles
    // may die, so the count can shrink.
    void Update(const ParticleMainSettings& settings, ParticleRuntimeState& state, ParticleArrays& particles, size_t first, float dt);

    void ResetSeed(const ParticleMainSettings& settings);
    // dampen and energy loss into [0, 1], bounce into [0, 2], the radius scale at least 0.01
    void CheckConsistency();

    int   GetType() const               { return m_Type; }
    void  SetType(int type)             { m_Type = type; }
    int   GetCollisionMode() const      { return m_CollisionMode; }
    void  SetCollisionMode(int mode)    { m_CollisionMode = mode; }
    PPtr<Transform> GetPlane(int i) const { return m_Planes[i]; }
    void  SetPlane(int i, PPtr<Transform> plane) { m_Planes[i] = plane; }
    MinMaxCurve& GetDampen()            { return m_Dampen; }
    MinMaxCurve& GetBounce()            { return m_Bounce; }
    MinMaxCurve& GetEnergyLoss()        { return m_EnergyLoss; }
    // The curves' constants, as scripts read and write them.
    float GetDampenConstant() const     { return m_Dampen.scalar; }
    void  SetDampenConstant(float value) { SetConstant(m_Dampen, value); }
    float GetBounceConstant() const     { return m_Bounce.scalar; }
    void  SetBounceConstant(float value) { SetConstant(m_Bounce, value); }
    float GetEnergyLossConstant() const { return m_EnergyLoss.scalar; }
    void  SetEnergyLossConstant(float value) { SetConstant(m_EnergyLoss, value); }
    float GetMinKillSpeed() const       { return m_MinKillSpeed; }
    void  SetMinKillSpeed(float speed)  { m_MinKillSpeed = speed; }
    float GetRadiusScale() const        { return m_RadiusScale; }
    void  SetRadiusScale(float scale)   { m_RadiusScale = scale; }
    uint32_t GetCollidesWith() const    { return m_CollidesWith.m_Bits; }
    void  SetCollidesWith(uint32_t mask) { m_CollidesWith.m_Bits = mask; }
    int   GetMaxCollisionShapes() const { return m_MaxCollisionShapes; }
    void  SetMaxCollisionShapes(int count) { m_MaxCollisionShapes = count; }
    int   GetQuality() const            { return m_Quality; }
    void  SetQuality(int quality)       { m_Quality = quality; }
    float GetVoxelSize() const          { return m_VoxelSize; }
    void  SetVoxelSize(float size)      { m_VoxelSize = size; }
    bool  GetCollisionMessages() const  { return m_CollisionMessages; }
    void  SetCollisionMessages(bool on) { m_CollisionMessages = on; }
    bool  GetCollidesWithDynamic() const { return m_CollidesWithDynamic; }
    void  SetCollidesWithDynamic(bool on) { m_CollidesWithDynamic = on; }
    bool  GetInteriorCollisions() const { return m_InteriorCollisions; }
    void  SetInteriorCollisions(bool on) { m_InteriorCollisions = on; }
    bool  UsesWorldQueries() const      { return m_Enabled && m_Type == kCollisionWorld; }
    bool  CastsInto2DWorld() const      { return UsesWorldQueries() && m_CollisionMode == kCollision2D; }
    const VoxelPlaneCache& GetCache() const { return m_Cache; }

    static const char* GetTypeString()  { return "CollisionModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    static void SetConstant(MinMaxCurve& curve, float value)
    {
        curve.scalar = value;
        curve.BuildPolynomialForms();
    }
    struct Record;
    struct Pass;
    size_t TestPlanes(const ParticleRuntimeState& state, const ParticleArrays& particles, size_t first, Record* records) const;
    size_t TestWorld(const ParticleMainSettings& settings, const ParticleRuntimeState& state, const ParticleArrays& particles, size_t first,
                     size_t start, float dt, Record* records, size_t& queried);
    void Respond(const ParticleMainSettings& settings, ParticleRuntimeState& state, ParticleArrays& particles, size_t first, float dt,
                 Record* records);

    int32_t m_Type;
    int32_t m_CollisionMode;
    PPtr<Transform> m_Planes[kMaxPlanes];
    MinMaxCurve m_Dampen;
    MinMaxCurve m_Bounce;
    MinMaxCurve m_EnergyLoss;
    float   m_MinKillSpeed;
    float   m_RadiusScale;
    BitField m_CollidesWith;
    int32_t m_MaxCollisionShapes;
    int32_t m_Quality;
    float   m_VoxelSize;
    bool    m_CollisionMessages;
    bool    m_CollidesWithDynamic;
    bool    m_InteriorCollisions;
    Rand    m_Random;
    VoxelPlaneCache m_Cache;
};

template<class TransferFunction>
void CollisionModule::Transfer(TransferFunction& transfer)
{
    static const char* const kPlaneNames[kMaxPlanes] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
    transfer.SetVersion(2);
    ParticleModule::Transfer(transfer);
    transfer.Transfer(m_Type, "type");
    transfer.Transfer(m_CollisionMode, "collisionMode");
    for (int i = 0; i < kMaxPlanes; ++i)
        transfer.Transfer(m_Planes[i], kPlaneNames[i]);
    transfer.Transfer(m_Dampen, "m_Dampen");
    transfer.Transfer(m_Bounce, "m_Bounce");
    transfer.Transfer(m_EnergyLoss, "m_EnergyLossOnCollision");
    transfer.Transfer(m_MinKillSpeed, "minKillSpeed");
    transfer.Transfer(m_RadiusScale, "radiusScale");
    transfer.Transfer(m_CollidesWith, "collidesWith");
    transfer.Transfer(m_MaxCollisionShapes, "maxCollisionShapes");
    transfer.Transfer(m_Quality, "quality");
    transfer.Transfer(m_VoxelSize, "voxelSize");
    transfer.Transfer(m_CollisionMessages, "collisionMessages");
    transfer.Transfer(m_CollidesWithDynamic, "collidesWithDynamic");
    transfer.Transfer(m_InteriorCollisions, "interiorCollisions");
    transfer.Align();
}
