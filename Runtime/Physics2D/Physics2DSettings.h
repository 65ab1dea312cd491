#pragma once

// The 2D world's settings (manager-context slot 16): gravity, solver iterations, the solver's
// tuning values, the query and callback switches, the default material and the layer collision
// matrix (layers a and b collide when bit b of word a is set). The tuning values are pushed into
// gPhysics2DTuning (see there for what reaches Box2D). Angles are stored in degrees.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

#include <cstdint>
#include <vector>

class PhysicsMaterial2D;

class Physics2DSettings : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(Physics2DSettings, GlobalGameManager, 19, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    static constexpr int kLayerCount = 32;

    Physics2DSettings(MemLabelId label, ObjectCreationMode mode);

    // The defaults; every layer pair collides; the tuning values pushed.
    void Reset() override;
    void CheckConsistency() override;               // the setters' ranges, 32 matrix words
    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // gravity applied, tuning pushed

    // The old name of the change-stops-callbacks flag; a world emptied by a scene change is
    // made anew with this gravity.
    static void InitializeClass();
    static void CleanupClass();

    const Vector2f& GetGravity() const              { return m_Gravity; }
    // The world takes it; a gravity other than zero wakes the dynamic bodies it pulls.
    void  SetGravity(const Vector2f& gravity);
    int   GetVelocityIterations() const             { return m_VelocityIterations; }
    void  SetVelocityIterations(int iterations);    // at least 1
    int   GetPositionIterations() const             { return m_PositionIterations; }
    void  SetPositionIterations(int iterations);    // at least 1

    // Each clamps (0.0001 .. 1000000; the penetration 0.0001 .. 1), stores and pushes all.
    float GetVelocityThreshold() const              { return m_VelocityThreshold; }
    void  SetVelocityThreshold(float value);
    float GetMaxLinearCorrection() const            { return m_MaxLinearCorrection; }
    void  SetMaxLinearCorrection(float value);
    float GetMaxAngularCorrection() const           { return m_MaxAngularCorrection; }
    void  SetMaxAngularCorrection(float degrees);
    float GetMaxTranslationSpeed() const            { return m_MaxTranslationSpeed; }
    void  SetMaxTranslationSpeed(float value);
    float GetMaxRotationSpeed() const               { return m_MaxRotationSpeed; }
    void  SetMaxRotationSpeed(float degrees);
    float GetMinPenetrationForPenalty() const       { return m_MinPenetrationForPenalty; }
    void  SetMinPenetrationForPenalty(float value);
    float GetBaumgarteScale() const                 { return m_BaumgarteScale; }
    void  SetBaumgarteScale(float value);
    float GetBaumgarteTOIScale() const              { return m_BaumgarteTimeOfImpactScale; }
    void  SetBaumgarteTOIScale(float value);
    float GetTimeToSleep() const                    { return m_TimeToSleep; }
    void  SetTimeToSleep(float seconds);
    float GetLinearSleepTolerance() const           { return m_LinearSleepTolerance; }
    void  SetLinearSleepTolerance(float value);
    float GetAngularSleepTolerance() const          { return m_AngularSleepTolerance; }
    void  SetAngularSleepTolerance(float degrees);

    bool  GetQueriesHitTriggers() const             { return m_QueriesHitTriggers; }
    void  SetQueriesHitTriggers(bool hit)           { m_QueriesHitTriggers = hit; }
    bool  GetQueriesStartInColliders() const        { return m_QueriesStartInColliders; }
    void  SetQueriesStartInColliders(bool hit)      { m_QueriesStartInColliders = hit; }
    bool  GetChangeStopsCallbacks() const           { return m_ChangeStopsCallbacks; }
    void  SetChangeStopsCallbacks(bool stops)       { m_ChangeStopsCallbacks = stops; }
    PPtr<PhysicsMaterial2D> GetDefaultMaterial() const { return m_DefaultMaterial; }
    float GetPolygonRadius() const                  { return m_MinPenetrationForPenalty; }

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
        transfer.SetVersion(2);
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
        // The first layout named the two query switches after ray casts.
        const bool first = transfer.IsOldVersion(1);
        transfer.Transfer(m_QueriesHitTriggers, first ? "m_RaycastsHitTriggers" : "m_QueriesHitTriggers");
        transfer.Transfer(m_QueriesStartInColliders, first ? "m_RaycastsStartInColliders" : "m_QueriesStartInColliders");
        transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
        transfer.Align();
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", TransferMetaFlags(1));
    }

protected:
    ~Physics2DSettings() override {}

private:
    void PushTuning() const;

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
