#pragma once

// The 2D world's settings (manager-context slot 16): gravity, solver iterations, the solver's
// tuning values, the query and callback switches, the default material and the layer collision
// matrix (layers a and b collide when bit b of word a is set). Box2D compiles its tuning values
// in, so those are stored for scripts and data only; the skin radius of polygon and edge shapes
// follows "m_MinPenetrationForPenalty".

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <vector>

class PhysicsMaterial2D;

class Physics2DSettings : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(Physics2DSettings, GlobalGameManager, 19, kObjectClassSealed)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    static constexpr int kLayerCount = 32;

    Physics2DSettings(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // the defaults below; every layer pair collides
    void CheckConsistency() override;               // iterations at least 1, 32 matrix words
    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // the world takes the gravity

    const Vector2f& GetGravity() const              { return m_Gravity; }
    void  SetGravity(const Vector2f& gravity);      // the world takes it at once
    int   GetVelocityIterations() const             { return m_VelocityIterations; }
    int   GetPositionIterations() const             { return m_PositionIterations; }
    float GetPolygonRadius() const                  { return m_MinPenetrationForPenalty; }
    bool  GetChangeStopsCallbacks() const           { return m_ChangeStopsCallbacks; }
    PPtr<PhysicsMaterial2D> GetDefaultMaterial() const { return m_DefaultMaterial; }
    float GetVelocityThreshold() const              { return m_VelocityThreshold; }
    float GetTimeToSleep() const                    { return m_TimeToSleep; }
    bool  GetQueriesHitTriggers() const             { return m_QueriesHitTriggers; }
    bool  GetQueriesStartInColliders() const        { return m_QueriesStartInColliders; }

    // Layers outside 0..31 never ignore each other here.
    bool  GetLayersCollide(int a, int b) const;
    // Both directions; layers outside 0..31 are refused with the logged message.
    void  IgnoreLayerCollision(int a, int b, bool ignore);
    // True when the pair ignores each other; outside 0..31 refused (logged) with false.
    bool  GetIgnoreLayerCollision(int a, int b) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Gravity, "m_Gravity");
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
        transfer.Transfer(m_PositionIterations, "m_PositionIterations");
        transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
        transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
        transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
        transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
        transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
        transfer.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
        transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
        transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
        transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
        transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
        transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
        transfer.Transfer(m_QueriesStartInColliders, "m_QueriesStartInColliders");
        transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
        transfer.Align();
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    }

protected:
    ~Physics2DSettings() override {}

private:
    Vector2f m_Gravity;
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int   m_VelocityIterations;
    int   m_PositionIterations;
    float m_VelocityThreshold;
    float m_MaxLinearCorrection;
    float m_MaxAngularCorrection;       // degrees
    float m_MaxTranslationSpeed;
    float m_MaxRotationSpeed;           // degrees per second
    float m_MinPenetrationForPenalty;
    float m_BaumgarteScale;
    float m_BaumgarteTimeOfImpactScale;
    float m_TimeToSleep;
    float m_LinearSleepTolerance;
    float m_AngularSleepTolerance;      // degrees
    bool  m_QueriesHitTriggers;
    bool  m_QueriesStartInColliders;
    bool  m_ChangeStopsCallbacks;
    std::vector<uint32_t> m_LayerCollisionMatrix;
};

// The manager of context slot 16; null before it is loaded.
Physics2DSettings* GetPhysics2DSettings();
// The skin radius of the polygon and edge shapes the module makes: the settings', else 0.01.
float GetPhysics2DPolygonRadius();
