/*
 * Holds the settings of a cloth component and ties the life of its kit cloth to the component's
 * own. Most setters check and store a value, then pass it on if a kit cloth exists; the
 * accelerations and the velocity scale are only stored and flagged through m_AccelerationChanged.
 * AwakeFromLoad pushes the stored settings, then builds, keeps or drops the kit cloth, while
 * Deactivate and MainThreadCleanup release it. Enabling and suspending share m_SuspendCount, which
 * decides whether the kit cloth sleeps.
 */
#include "Runtime/Dynamics/Cloth.h"

#include "External/PhysX/PhysicsKit.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>

namespace
{
void AddClothRegistration(void*)
{
    AddCoreClassRegistration(&Tolva::Cloth::RegisterClassCallbacks);
}

InitCleanupRegistration gClothRegistration(AddClothRegistration, nullptr);

// In this file it is called only once m_KitCloth is known to be set; new callers should keep that
// order.
PhysicsKitCloth& Kit()
{
    return GetDynamicsSDK().GetCloth();
}

// The value, or 0 for one below (logged).
float AtLeastZero(float value, int instanceID)
{
    if (value < 0.0f)
    {
        ErrorStringObject("value must be greater than or equal to 0", instanceID);
        return 0.0f;
    }
    return value;
}

// The value within 0..1, each bound logged when crossed.
float ClampedUnit(float value, int instanceID)
{
    // The lower bound goes first, so one value logs at most one error: -0.5 becomes 0 and passes
    // the second test, 1.5 passes the first and becomes 1.
    value = AtLeastZero(value, instanceID);
    if (value > 1.0f)
    {
        ErrorStringObject("value must be smaller than or equal to 1", instanceID);
        return 1.0f;
    }
    return value;
}
}

namespace Tolva
{
// The setting defaults are repeated in Reset, so a changed default has to be changed in both. The
// fields from m_KitCloth on are run-time state that Reset leaves alone.
Cloth::Cloth(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_BendingStiffness(0.0f)
    , m_StretchingStiffness(1.0f)
    , m_UseTethers(true)
    , m_UseGravity(true)
    , m_Damping(0.0f)
    , m_ExternalAcceleration(0.0f, 0.0f, 0.0f)
    , m_RandomAcceleration(0.0f, 0.0f, 0.0f)
    , m_WorldVelocityScale(0.5f)
    , m_WorldAccelerationScale(1.0f)
    , m_Friction(0.5f)
    , m_CollisionMassScale(0.0f)
    , m_UseContinuousCollision(true)
    , m_UseVirtualParticles(true)
    , m_SolverFrequency(120)
    , m_SleepThreshold(0.1f)
    , m_KitCloth(nullptr)
    , m_KitScene(nullptr)
    , m_Mesh(nullptr)
    , m_VertexCount(0)
    , m_ParticleCount(0)
    , m_WritePositions(nullptr)
    , m_WriteNormals(nullptr)
    , m_WriteStride(0)
    , m_LastRootPosition(0.0f, 0.0f, 0.0f)
    , m_FadeWeight(0.0f)
    , m_FadeTarget(1.0f)
    , m_FadeTime(0.1f)
    , m_SuspendCount(0)
    , m_PutToSleepBySuspend(false)
    , m_AccelerationChanged(false)
    , m_NeedsParticleReset(true)
    , m_HasFixedParticles(false)
    , m_LateUpdateNode(this)
{
}

Cloth::~Cloth() = default;

// Touches the stored fields only. An existing kit cloth keeps its old values until ApplySettings
// runs, as it does in AwakeFromLoad.
void Cloth::Reset()
{
    Super::Reset();
    m_BendingStiffness = 0.0f;
    m_StretchingStiffness = 1.0f;
    m_UseTethers = true;
    m_UseGravity = true;
    m_Damping = 0.0f;
    m_ExternalAcceleration = m_RandomAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
    m_Friction = 0.5f;
    m_CollisionMassScale = 0.0f;
    m_UseContinuousCollision = true;
    m_UseVirtualParticles = true;
    m_SolverFrequency = 120;
    m_SleepThreshold = 0.1f;
    // a built cloth keeps one unconstrained record per particle
    m_Coefficients.assign(size_t(m_ParticleCount), ClothConstrainCoefficients());
    m_CapsuleColliders.clear();
    m_SphereColliders.clear();
}

// Looked up afresh on each call, so callers must expect null: there may be no game object, or no
// renderer on it.
SkinnedMeshRenderer* Cloth::GetRenderer() const
{
    return GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<SkinnedMeshRenderer>() : nullptr;
}

Transform* Cloth::GetRootBone() const
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    return renderer != nullptr ? renderer->GetActualRootBone() : nullptr;
}

// ---- Settings ---------------------------------------------------------------------------------

void Cloth::SetBendingStiffness(float value)
{
    m_BendingStiffness = ClampedUnit(value, GetInstanceID());
    if (m_KitCloth != nullptr)
        Kit().SetStretchStiffness(*m_KitCloth, kKitClothBending, m_BendingStiffness);
}

void Cloth::SetStretchingStiffness(float value)
{
    // Written as a negated comparison so that NaN is refused along with 0 and negatives. A refused
    // value leaves the last one in place, and that one is sent to the kit again below; 1.5 is
    // stored as 1.
    if (!(value > 0.0f))
        ErrorStringObject("value must be greater than 0", GetInstanceID());
    else if (value > 1.0f)
    {
        ErrorStringObject("value must be smaller than or equal to 1", GetInstanceID());
        m_StretchingStiffness = 1.0f;
    }
    else
        m_StretchingStiffness = value;
    if (m_KitCloth == nullptr)
        return;
    Kit().SetStretchStiffness(*m_KitCloth, kKitClothVertical, m_StretchingStiffness);
    Kit().SetStretchStiffness(*m_KitCloth, kKitClothHorizontal, m_StretchingStiffness);
}

void Cloth::SetUseTethers(bool use)
{
    m_UseTethers = use;
    ApplyTethers();
}

void Cloth::ApplyTethers()
{
    // Tethers hold particles to fixed ones, so without a fixed particle the stiffness is 0 even
    // when the setting is on. The setting itself stays as chosen, which is why this has to run
    // again when m_HasFixedParticles changes.
    if (m_KitCloth != nullptr)
        Kit().SetTetherConfig(*m_KitCloth, m_UseTethers && m_HasFixedParticles ? 1.0f : 0.0f, 1.0f);
}

void Cloth::SetUseGravity(bool use)
{
    m_UseGravity = use;
    // The kit flag disables gravity, hence the inversion.
    if (m_KitCloth != nullptr)
        Kit().SetClothActorFlag(*m_KitCloth, kKitActorDisableGravity, !use);
}

void Cloth::SetDamping(float value)
{
    m_Damping = ClampedUnit(value, GetInstanceID());
    if (m_KitCloth != nullptr)
        Kit().SetDampingCoefficient(*m_KitCloth, Vector3f(m_Damping, m_Damping, m_Damping));
}

void Cloth::SetExternalAcceleration(const Vector3f& acceleration)
{
    // Compared before the store, since afterwards the two would always be equal. Setting the same
    // value again raises no flag, and a flag already raised stays up.
    if (!(acceleration == m_ExternalAcceleration))
        m_AccelerationChanged = true;
    m_ExternalAcceleration = acceleration;
}

void Cloth::SetRandomAcceleration(const Vector3f& acceleration)
{
    if (!(acceleration == m_RandomAcceleration))
        m_AccelerationChanged = true;
    m_RandomAcceleration = acceleration;
}

void Cloth::SetWorldVelocityScale(float scale)
{
    if (scale != m_WorldVelocityScale)
        m_AccelerationChanged = true;
    m_WorldVelocityScale = scale;
}

void Cloth::SetWorldAccelerationScale(float scale)
{
    m_WorldAccelerationScale = scale;
    if (m_KitCloth != nullptr)
        Kit().SetInertiaScale(*m_KitCloth, scale);
}

void Cloth::SetFriction(float value)
{
    m_Friction = ClampedUnit(value, GetInstanceID());
    if (m_KitCloth != nullptr)
        Kit().SetFrictionCoefficient(*m_KitCloth, m_Friction);
}

void Cloth::SetCollisionMassScale(float value)
{
    m_CollisionMassScale = AtLeastZero(value, GetInstanceID());
    if (m_KitCloth != nullptr)
        Kit().SetCollisionMassScale(*m_KitCloth, m_CollisionMassScale);
}

void Cloth::SetUseContinuousCollision(bool use)
{
    m_UseContinuousCollision = use;
    if (m_KitCloth != nullptr)
        Kit().SetClothFlag(*m_KitCloth, kKitClothSweptContact, use);
}

void Cloth::SetSolverFrequency(uint32_t frequency)
{
    if (frequency == 0)
    {
        ErrorStringObject("value must be greater than or equal to 1", GetInstanceID());
        frequency = 1;
    }
    m_SolverFrequency = frequency;
    if (m_KitCloth != nullptr)
        Kit().SetSolverFrequency(*m_KitCloth, float(frequency));
}

void Cloth::SetSleepThreshold(float value)
{
    m_SleepThreshold = AtLeastZero(value, GetInstanceID());
    if (m_KitCloth != nullptr)
        Kit().SetSleepLinearVelocity(*m_KitCloth, m_SleepThreshold);
}

bool Cloth::SetCoefficients(const ClothConstrainCoefficients* coefficients, size_t count)
{
    // The array is never resized here: the size it already has is the rule. A null pointer passes
    // only with a count of 0, where the copy does nothing.
    if (count != m_Coefficients.size() || (count > 0 && coefficients == nullptr))
    {
        ErrorStringObject("The number of coefficients must equal the number of cloth particles", GetInstanceID());
        return false;
    }
    std::copy(coefficients, coefficients + count, m_Coefficients.begin());
    return true;
}

void Cloth::SetCapsuleColliders(const std::vector<PPtr<CapsuleCollider>>& colliders)
{
    m_CapsuleColliders = colliders;
    SetupColliders();
}

void Cloth::SetSphereColliders(const std::vector<SpherePair>& colliders)
{
    m_SphereColliders = colliders;
    SetupColliders();
}

// Sending each stored value back through its setter also corrects what loading wrote straight into
// the fields: a damping of 1.5 becomes 1 even while there is no kit cloth. The accelerations and
// the velocity scale are not pushed here; AwakeFromLoad raises m_AccelerationChanged for them.
void Cloth::ApplySettings()
{
    SetBendingStiffness(m_BendingStiffness);
    SetStretchingStiffness(m_StretchingStiffness);
    ApplyTethers();
    SetUseGravity(m_UseGravity);
    SetDamping(m_Damping);
    SetWorldAccelerationScale(m_WorldAccelerationScale);
    SetFriction(m_Friction);
    SetCollisionMassScale(m_CollisionMassScale);
    SetUseContinuousCollision(m_UseContinuousCollision);
    SetUseVirtualParticles(m_UseVirtualParticles);
    SetSolverFrequency(m_SolverFrequency);
    SetSleepThreshold(m_SleepThreshold);
}

// ---- Life cycle -------------------------------------------------------------------------------

void Cloth::AddToManager()
{
    GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, 0);
}

void Cloth::RemoveFromManager()
{
    GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode);
}

void Cloth::SetSuspended(bool suspended)
{
    // Counted even without a kit cloth. Suspensions nest: after two suspends, one resume leaves 1
    // and the cloth stays asleep; only the second reaches 0 and may wake it.
    m_SuspendCount += suspended ? 1 : -1;
    if (m_KitCloth == nullptr)
        return;
    PhysicsKitCloth& kit = Kit();
    if (m_SuspendCount != 0 && !kit.IsClothSleeping(*m_KitCloth))
    {
        // Remembered only if the cloth was awake, so that resuming doesn't wake one that had come
        // to rest by itself.
        m_PutToSleepBySuspend = true;
        kit.PutClothToSleep(*m_KitCloth);
    }
    else if (m_SuspendCount == 0 && m_PutToSleepBySuspend)
    {
        m_PutToSleepBySuspend = false;
        kit.WakeUpCloth(*m_KitCloth);
    }
}

void Cloth::SetEnabled(bool enabled)
{
    // Without this return, a repeated call would count a second suspension that no single enable
    // could undo.
    if (GetEnabled() == enabled)
        return;
    Super::SetEnabled(enabled);
    SetSuspended(!enabled);
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
        return;
    if (enabled)
    {
        // Starts from the fully skinned look and fades to the simulated one. The root position is
        // taken anew below, so the stored one doesn't date from before the cloth was disabled.
        m_FadeWeight = 0.0f;
        m_FadeTarget = 1.0f;
        m_FadeTime = 0.1f;
        m_NeedsParticleReset = true;
        renderer->SetCloth(this);
        if (Transform* root = renderer->GetActualRootBone())
            m_LastRootPosition = root->GetPosition();
    }
    else
        renderer->SetCloth(nullptr);
}

void Cloth::SetEnabledFading(bool enabled, float fadeTime)
{
    if (enabled && !GetEnabled())
        SetEnabled(true);
    // Must follow SetEnabled, which sets its own target and a time of 0.1. Fading out only sets
    // the target here, the component stays enabled for now; a cloth that is already enabled keeps
    // its present weight, so a fade can turn round midway.
    m_FadeTarget = enabled ? 1.0f : 0.0f;
    m_FadeTime = fadeTime;
}

void Cloth::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ApplySettings();
    if (!IsActive())
        Cleanup();
    else if (m_KitCloth != nullptr)
        m_AccelerationChanged = true;
    else
        Initialize();
    // The count is set, not adjusted, so it matches the enabled state whatever it was before the
    // load.
    if (GetEnabled())
        m_SuspendCount = 0;
    else
    {
        m_SuspendCount = 1;
        if (m_KitCloth != nullptr && !Kit().IsClothSleeping(*m_KitCloth))
        {
            m_PutToSleepBySuspend = true;
            Kit().PutClothToSleep(*m_KitCloth);
        }
    }
}

void Cloth::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

// The game object may be gone already: only the kit objects are released.
void Cloth::MainThreadCleanup()
{
    ReleaseKitCloth();
    Super::MainThreadCleanup();
}

void Cloth::Cleanup()
{
    ReleaseKitCloth();
    // Detaches only if the renderer still points at this cloth; another cloth's link must survive.
    if (SkinnedMeshRenderer* renderer = GetRenderer())
        if (renderer->GetCloth() == this)
            renderer->SetCloth(nullptr);
    // With a count of 0 the managed vertices and normals read as empty arrays.
    m_ParticleCount = 0;
    m_VertexCount = 0;
    m_WritePositions = m_WriteNormals = nullptr;
    m_WriteStride = 0;
}

void Cloth::ReleaseKitCloth()
{
    if (m_KitCloth != nullptr)
    {
        PhysicsKitCloth& kit = Kit();
        // The fabric is asked for while the cloth still exists, and released after the cloth that
        // uses it. Clearing the pointer makes a second call harmless, as when Deactivate is
        // followed by MainThreadCleanup. The scene comes last, when this cloth is no longer in it.
        KitClothFabric* fabric = kit.GetFabric(*m_KitCloth);
        kit.ReleaseCloth(*m_KitCloth);
        if (fabric != nullptr)
            kit.ReleaseFabric(*fabric);
        m_KitCloth = nullptr;
        PhysicsManager::ReleaseClothSceneIfEmpty();
    }
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Cloth)
}
