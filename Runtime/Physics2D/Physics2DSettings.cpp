/*
 * Holds the project's 2D physics settings and passes them to the running simulation. Loaded or
 * script-set values are first brought into range, then PushTuning copies the solver values into
 * the global gPhysics2DTuning, while gravity goes directly to the Box2D world. The layer matrix
 * stays in the settings object and is read through GetLayersCollide. The world may be absent at
 * any of these points, in which case the values are just stored.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Physics2D/Physics2DTuning.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Utilities/StringFormat.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

namespace
{
const float kMinTuning = 0.0001f;
const float kMaxTuning = 1000000.0f;
const double kDegreesToRadians = 0.01745329238474369;

// Into [0.0001, high], compared in double; NaN takes the lower bound.
float ClampTuning(float value, float high)
{
    // The test is negated because any comparison with NaN is false, which sends NaN to the lower
    // bound too. With high at 1, 0 becomes 0.0001, 5 becomes 1 and 0.3 stays.
    const double v = value;
    if (!(v >= double(kMinTuning)))
        return kMinTuning;
    return v > double(high) ? high : value;
}

// Guards both the row index and the bit shift in the matrix code, since shifting by a negative or
// too large amount is undefined.
bool ValidLayer(int layer)
{
    return layer >= 0 && layer < Physics2DSettings::kLayerCount;
}
}

Physics2DSettings::Physics2DSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    // Goes on to PushTuning, so merely constructing the object overwrites the global tuning with
    // the defaults.
    Reset();
}

void Physics2DSettings::InitializeClass()
{
    // Data that stores this flag as m_DeleteStopsCallbacks is read into m_ChangeStopsCallbacks.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    GlobalCallbacks::Get().allScenesUnloaded.Register(&ResetEmptyPhysics2DWorld);
}

void Physics2DSettings::CleanupClass()
{
    // Must name the same function as the registration, or the callback would remain.
    GlobalCallbacks::Get().allScenesUnloaded.Unregister(&ResetEmptyPhysics2DWorld);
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
    // One row per layer and one bit per other layer; all bits set means that every pair collides.
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
    PushTuning();
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    // One bad component replaces the whole vector, so a valid x is lost along with a NaN y.
    if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y))
        m_Gravity = Vector2f(0.0f, -9.81f);
    for (float* value : {&m_VelocityThreshold, &m_MaxLinearCorrection, &m_MaxAngularCorrection, &m_MaxTranslationSpeed,
                         &m_MaxRotationSpeed, &m_BaumgarteScale, &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep,
                         &m_LinearSleepTolerance, &m_AngularSleepTolerance})
        *value = ClampTuning(*value, kMaxTuning);
    // Has a far lower ceiling than the rest, 1 instead of 1000000, the same as in its setter.
    m_MinPenetrationForPenalty = ClampTuning(m_MinPenetrationForPenalty, 1.0f);
    // Missing rows are added as colliding with everything, and surplus rows are cut off.
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Assigns the field to itself; the point is the rest of the setter, which gives the loaded
    // gravity to the world and wakes the bodies.
    SetGravity(m_Gravity);
    PushTuning();
}

// Copies every tuning value on each call, converting angles from degrees to radians and refreshing
// the squares. The walk over the world's fixtures and contacts happens only when the velocity
// threshold has changed.
void Physics2DSettings::PushTuning() const
{
    Physics2DTuning& t = gPhysics2DTuning;
    t.linearSlop = m_MinPenetrationForPenalty;
    // Must be compared before the next line overwrites the old value.
    const bool thresholdChanged = t.velocityThreshold != m_VelocityThreshold;
    t.velocityThreshold = m_VelocityThreshold;
    t.maxLinearCorrection = m_MaxLinearCorrection;
    // The default of 8 degrees becomes about 0.1396 radians.
    t.maxAngularCorrection = float(double(m_MaxAngularCorrection) * kDegreesToRadians);
    t.maxTranslation = m_MaxTranslationSpeed;
    // Derived from the value just stored, so the limit and its square always agree: 100 gives
    // 10000.
    t.maxTranslationSquared = float(double(t.maxTranslation) * double(t.maxTranslation));
    t.maxRotation = float(double(m_MaxRotationSpeed) * kDegreesToRadians);
    t.maxRotationSquared = float(double(t.maxRotation) * double(t.maxRotation));
    t.baumgarte = m_BaumgarteScale;
    t.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    t.timeToSleep = m_TimeToSleep;
    t.linearSleepTolerance = m_LinearSleepTolerance;
    t.angularSleepTolerance = float(double(m_AngularSleepTolerance) * kDegreesToRadians);
    // Box2D keeps the restitution threshold per fixture and per contact.
    b2World* world = GetPhysics2DWorld();
    if (!thresholdChanged || world == nullptr)
        return;
    // Fixtures go first, because resetting a contact mixes its threshold again from its two
    // fixtures.
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            fixture->SetRestitutionThreshold(t.velocityThreshold);
    for (b2Contact* contact = world->GetContactList(); contact != nullptr; contact = contact->GetNext())
        contact->ResetRestitutionThreshold();
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    // Stored before the world is looked up, so the setting is kept even when there is no world.
    m_Gravity = gravity;
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(gravity.x, gravity.y));
    // Without gravity nothing would start to fall, so sleeping bodies are left asleep.
    if (gravity.x == 0.0f && gravity.y == 0.0f)
        return;
    // Resting bodies start falling the new way.
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f)
            body->SetAwake(true);
}

// Only the field changes; the iteration counts are not part of the shared tuning, so nothing is
// pushed.
void Physics2DSettings::SetVelocityIterations(int iterations)
{
    m_VelocityIterations = std::max(iterations, 1);
}

void Physics2DSettings::SetPositionIterations(int iterations)
{
    m_PositionIterations = std::max(iterations, 1);
}

// Each setter clamps its own field and then pushes the full set, so a change takes effect at once.
// SetTimeToSleep(0), for example, stores 0.0001.
#define TUNING_SETTER(Name, Field, High)                  \
    void Physics2DSettings::Name(float value)             \
    {                                                     \
        Field = ClampTuning(value, High);                 \
        PushTuning();                                     \
    }
TUNING_SETTER(SetVelocityThreshold, m_VelocityThreshold, kMaxTuning)
TUNING_SETTER(SetMaxLinearCorrection, m_MaxLinearCorrection, kMaxTuning)
TUNING_SETTER(SetMaxAngularCorrection, m_MaxAngularCorrection, kMaxTuning)
TUNING_SETTER(SetMaxTranslationSpeed, m_MaxTranslationSpeed, kMaxTuning)
TUNING_SETTER(SetMaxRotationSpeed, m_MaxRotationSpeed, kMaxTuning)
TUNING_SETTER(SetMinPenetrationForPenalty, m_MinPenetrationForPenalty, 1.0f)
TUNING_SETTER(SetBaumgarteScale, m_BaumgarteScale, kMaxTuning)
TUNING_SETTER(SetBaumgarteTOIScale, m_BaumgarteTimeOfImpactScale, kMaxTuning)
TUNING_SETTER(SetTimeToSleep, m_TimeToSleep, kMaxTuning)
TUNING_SETTER(SetLinearSleepTolerance, m_LinearSleepTolerance, kMaxTuning)
TUNING_SETTER(SetAngularSleepTolerance, m_AngularSleepTolerance, kMaxTuning)
#undef TUNING_SETTER

bool Physics2DSettings::GetLayersCollide(int a, int b) const
{
    // An invalid layer or a matrix that is too short counts as colliding, without an error
    // message.
    if (!ValidLayer(a) || !ValidLayer(b) || m_LayerCollisionMatrix.size() < size_t(kLayerCount))
        return true;
    // For layers 3 and 5 this tests bit 5 of row 3. Looking at one row is enough while
    // IgnoreLayerCollision keeps both in step.
    return (m_LayerCollisionMatrix[size_t(a)] & (1u << b)) != 0;
}

void Physics2DSettings::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (!ValidLayer(a) || !ValidLayer(b))
    {
        ErrorString(Format("Failed IgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return;
    }
    // Indexing below needs all rows to exist; added ones start as colliding.
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    if (ignore)
    {
        // Both mirrored bits change together: ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of
        // row 5. For a layer paired with itself, both lines touch the same bit.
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
        // Reports "not ignored" for a bad layer number, in line with GetLayersCollide, but after
        // logging an error.
        return false;
    }
    return !GetLayersCollide(a, b);
}

Physics2DSettings* GetPhysics2DSettings()
{
    Object* manager = GetManagerFromContext(ManagerContext::kPhysics2DSettings);
    // The class is checked before the cast, so callers get null both for an absent manager and for
    // one of another class.
    return manager != nullptr && manager->GetClassID() == Physics2DSettings::GetClassIDStatic()
               ? static_cast<Physics2DSettings*>(manager) : nullptr;
}

float GetPhysics2DPolygonRadius()
{
    // Reads the pushed tuning and not the settings object, so it needs no manager to exist.
    return gPhysics2DTuning.linearSlop;
}

TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(Physics2DSettings)
void Physics2DSettings::VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) { transfer.Transfer(*this, "Base"); }
void Physics2DSettings::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
void Physics2DSettings::VirtualRedirectTransfer(RemapPPtrTransfer& transfer) { transfer.Transfer(*this, "Base"); }
