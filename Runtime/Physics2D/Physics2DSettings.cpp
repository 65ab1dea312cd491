#include "Runtime/Physics2D/Physics2DSettings.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <box2d/b2_world.h>

#include <cmath>

namespace
{
void AddPhysics2DSettingsRegistration(void*)
{
    AddCoreClassRegistration(&Physics2DSettings::RegisterClassCallbacks);
}

InitCleanupRegistration gPhysics2DSettingsRegistration(AddPhysics2DSettingsRegistration, nullptr);

bool ValidLayer(int layer)
{
    return layer >= 0 && layer < Physics2DSettings::kLayerCount;
}
}

Physics2DSettings::Physics2DSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    Reset();
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_VelocityIterations < 1)
        m_VelocityIterations = 1;
    if (m_PositionIterations < 1)
        m_PositionIterations = 1;
    if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y))
        m_Gravity = Vector2f(0.0f, -9.81f);
    if (!std::isfinite(m_MinPenetrationForPenalty) || m_MinPenetrationForPenalty < 0.0001f)
        m_MinPenetrationForPenalty = 0.01f;
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetGravity(m_Gravity);
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    m_Gravity = gravity;
    if (b2World* world = GetPhysics2DWorld())
        world->SetGravity(b2Vec2(gravity.x, gravity.y));
}

bool Physics2DSettings::GetLayersCollide(int a, int b) const
{
    if (!ValidLayer(a) || !ValidLayer(b) || m_LayerCollisionMatrix.size() < size_t(kLayerCount))
        return true;
    return (m_LayerCollisionMatrix[size_t(a)] & (1u << b)) != 0;
}

void Physics2DSettings::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (!ValidLayer(a) || !ValidLayer(b))
    {
        ErrorString(Format("Failed IgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return;
    }
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    if (ignore)
    {
        m_LayerCollisionMatrix[size_t(a)] &= ~(1u << b);
        m_LayerCollisionMatrix[size_t(b)] &= ~(1u << a);
    }
    else
    {
        m_LayerCollisionMatrix[size_t(a)] |= 1u << b;
        m_LayerCollisionMatrix[size_t(b)] |= 1u << a;
    }
}

bool Physics2DSettings::GetIgnoreLayerCollision(int a, int b) const
{
    if (!ValidLayer(a) || !ValidLayer(b))
    {
        ErrorString(Format("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return false;
    }
    return !GetLayersCollide(a, b);
}

Physics2DSettings* GetPhysics2DSettings()
{
    Object* manager = GetManagerFromContext(ManagerContext::kPhysics2DSettings);
    return manager != nullptr && manager->GetClassID() == Physics2DSettings::GetClassIDStatic()
               ? static_cast<Physics2DSettings*>(manager) : nullptr;
}

float GetPhysics2DPolygonRadius()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return settings != nullptr ? settings->GetPolygonRadius() : Box2DAdapter::kDefaultPolygonRadius;
}

TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(Physics2DSettings)
void Physics2DSettings::VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) { transfer.Transfer(*this, "Base"); }
void Physics2DSettings::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
void Physics2DSettings::VirtualRedirectTransfer(RemapPPtrTransfer& transfer) { transfer.Transfer(*this, "Base"); }
