/*
 * Carries a particle system through its life on the main thread: loading, playing, pausing,
 * stopping, emitting on request and saving. Play lists the system with the update manager, which
 * the player-loop hooks call for the update and for its end; Pause, StopAndClear and the clean-up
 * take it off the list. The state flags are separate: stopped decides whether the next Play starts
 * afresh, stopEmitting whether Clear also ends playback. The mesh handlers, Deactivate and the
 * clean-up wait for the update jobs before they touch data those jobs may use. Property setters
 * write into the modules and flag the procedural state where the change affects it.
 */
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"

namespace
{
// Zero when there is no time manager, so an update called then advances by no time.
float FrameDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

void UpdateAllHook()
{
    if (ParticleUpdateManager* manager = GetParticleUpdateManagerPtr())
        manager->UpdateAll(FrameDeltaTime());
}

void EndUpdateAllHook()
{
    if (ParticleUpdateManager* manager = GetParticleUpdateManagerPtr())
        manager->EndUpdateAll();
}

// A scene that replaces the open ones is being integrated and the old scenes' objects are gone:
// the systems that stay finish a whole update before the new scene's objects awake.
void UpdateAfterScenesReplaced()
{
    UpdateAllHook();
    EndUpdateAllHook();
}

void AddToManager(ParticleSystem& system)
{
    if (ParticleUpdateManager* manager = GetParticleUpdateManagerPtr())
        manager->AddToManager(system);
}

void RemoveFromManager(ParticleSystem& system)
{
    if (ParticleUpdateManager* manager = GetParticleUpdateManagerPtr())
        manager->RemoveFromManager(system);
}

void SetCurveScalar(MinMaxCurve& curve, float value)
{
    curve.scalar = value;
    curve.BuildPolynomialForms();
}
}

// A manager index of -1 means the system is not listed; the destructor relies on this to tell
// whether it still has to leave the manager.
ParticleSystem::ParticleSystem(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode), m_Particles(TOLVA_NEW(ParticleArrays, kMemParticles)()),
      m_InitialModule(TOLVA_NEW(InitialModule, kMemParticles)()), m_UpdateDeltaTime(1.0f), m_ManagerIndex(-1)
{
    m_ShapeModule.SetOwner(this);
}

ParticleSystem::~ParticleSystem()
{
    // A system still listed never had its main-thread cleanup and goes on the main thread: no
    // update job may still be writing it. Otherwise the destructor may run on the deletion thread
    // and touches nothing but the system's own memory.
    if (m_ManagerIndex >= 0)
    {
        // The wait comes before the removal and the frees below, since a running job could still
        // be writing the arrays.
        SyncParticleJobs();
        RemoveFromManager(*this);
    }
    // The arrays' reference count decides for the initial module too: while another reference is
    // held, neither is freed here.
    if (--m_Particles->refCount == 0)
    {
        TOLVA_DELETE(m_InitialModule, kMemParticles);
        TOLVA_DELETE(m_Particles, kMemParticles);
    }
}

// Creates the manager before the hooks that use it are installed. The scene callback is registered
// only if it is not there yet, so a repeated call cannot make it run twice per event.
void ParticleSystem::InitializeClass()
{
    SetParticleUpdateManager(TOLVA_NEW(ParticleUpdateManager, kMemParticles)());
    gPlayerLoopCallbacks.ParticleSystemUpdate = &UpdateAllHook;
    gPlayerLoopCallbacks.ParticleSystemEndUpdate = &EndUpdateAllHook;
    if (!GlobalCallbacks::Get().allScenesUnloaded.IsRegistered(&UpdateAfterScenesReplaced))
        GlobalCallbacks::Get().allScenesUnloaded.Register(&UpdateAfterScenesReplaced);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidDeleteMesh, OnMeshDeleted, kDidDeleteMesh.parameterType);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyMesh, OnMeshModified, kNoParameter);
}

// The shape's mesh goes or changes: the update jobs, which may be emitting from it, end first.
void ParticleSystem::OnMeshDeleted(void* receiver, int, MessageData&)
{
    SyncParticleJobs();
    // The receiver goes back to Component first and only then down to ParticleSystem, because a
    // void pointer must be cast to the type it was made from.
    static_cast<ParticleSystem*>(static_cast<Tolva::Component*>(receiver))->m_ShapeModule.DidDeleteMesh();
}

void ParticleSystem::OnMeshModified(void* receiver, int, MessageData&)
{
    SyncParticleJobs();
    static_cast<ParticleSystem*>(static_cast<Tolva::Component*>(receiver))->m_ShapeModule.BuildTriangleTable();
}

// A system moved under another parent takes the play-on-awake of its new root.
void ParticleSystem::OnTransformChanged(void* receiver, int, MessageData& data)
{
    const int mask = data.GetInt();
    // Only the system whose own parent changed reacts. Systems below it are told of the change
    // through their parent and return here, since the walk down from the root reaches them anyway.
    if ((mask & kParentingChanged) == 0 || (mask & kChangedThroughParent) != 0)
        return;
    ParticleSystem& root = static_cast<ParticleSystem*>(static_cast<Tolva::Component*>(receiver))->FindRootParticleSystem();
    root.ApplyPlayOnAwakeToChildren(root.m_Settings.playOnAwake);
}

// Takes down in the reverse direction: the hooks go first, then the global pointer is cleared, and
// only then is the manager deleted. A RemoveFromManager call made during or after the delete finds
// null and does nothing.
void ParticleSystem::CleanupClass()
{
    gPlayerLoopCallbacks.ParticleSystemUpdate = nullptr;
    gPlayerLoopCallbacks.ParticleSystemEndUpdate = nullptr;
    GlobalCallbacks::Get().allScenesUnloaded.Unregister(&UpdateAfterScenesReplaced);
    ParticleUpdateManager* manager = GetParticleUpdateManagerPtr();
    SetParticleUpdateManager(nullptr);
    TOLVA_DELETE(manager, kMemParticles);
}

// Reseeds the modules that keep random state of their own from the main settings, so it has to
// follow any load of those settings.
void ParticleSystem::ResetSeeds()
{
    m_InitialModule->ResetSeed(m_Settings);
    m_EmissionModule.ResetSeed(m_Settings);
    m_ShapeModule.ResetSeed(m_Settings);
    m_Modules.collision.ResetSeed(m_Settings);
}

// Resolves the mesh and the seeds for inactive systems too; the rest is for active ones awakening
// in a mode other than the default. The emitter matrix is computed before Play, because a prewarm
// may already emit from it.
void ParticleSystem::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_ShapeModule.UsesMesh())
        m_ShapeModule.ResolveMesh();
    ResetSeeds();
    if (!IsActive() || mode == kDefaultAwakeFromLoad)
        return;
    UpdateEmitterMatrix();
    m_State.proceduralInvalidated = false;
    if (IsWorldPlaying() && m_Settings.playOnAwake)
        Play(true);
    // Catches a system that did not start through Play but has playback or particles to carry on
    // with.
    if (m_State.playing || GetParticleCount() > 0)
        AddToManager(*this);
}

// Puts settings and modules back to their defaults but leaves the playback state and the live
// particles alone. The initial module is assigned in place, so its pointer stays the same.
void ParticleSystem::Reset()
{
    Super::Reset();
    m_Settings = ParticleMainSettings();
    *m_InitialModule = InitialModule();
    m_ShapeModule = ShapeModule();
    m_EmissionModule = EmissionModule();
    m_Modules = ParticleSystemModules();
}

// Goes further than Stop: live and staged particles and the emission replay are dropped and the
// system leaves the manager at once. It does not wait for jobs and leaves the playing flag set, so
// the caller sees to both, as Deactivate does.
void ParticleSystem::StopAndClear()
{
    m_State.stopped = true;
    m_State.stopEmitting = true;
    m_State.cullTime = 0.0;
    m_Particles->Clear();
    m_StagedParticles.Clear();
    m_State.emissionReplay.clear();
    RemoveFromManager(*this);
}

void ParticleSystem::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    SyncParticleJobs();
    StopAndClear();
    m_State.playing = false;
}

void ParticleSystem::MainThreadCleanup()
{
    // The shape's mesh is resolved at the awake whether or not the game object is active, and the
    // manager's frame is the main thread's: both are let go of here, not in the destructor.
    SyncParticleJobs();
    RemoveFromManager(*this);
    m_ShapeModule.ForgetMesh();
    Super::MainThreadCleanup();
}

// Starts afresh only if the system was stopped. After a Pause the stopped flag is clear, so time,
// loop count and accumulators carry on from where they were. An inactive system ignores the call.
void ParticleSystem::Play(bool allowPrewarm)
{
    if (!IsActive())
        return;
    m_State.stopEmitting = false;
    m_State.playing = true;
    m_State.needsRestartSetup = true;
    if (m_State.stopped)
    {
        if (m_Settings.prewarm)
        {
            if (allowPrewarm)
                Prewarm();
        }
        else
        {
            // Evaluated at time 0 with a random value taken from the seed. A prewarmed system
            // skips the start delay, even when the caller does not allow the prewarm itself.
            m_State.delayRemaining = EvaluateMinMaxCurveAt(m_Settings.startDelay, 0.0f, GetCurrentRandomValue(m_Settings.randomSeed));
        }
        m_State.playing = true;
        m_State.stopped = false;
        // Zeroed after Prewarm, so the clock and accumulators it may have advanced do not carry
        // over into the visible run.
        m_State.time = 0.0f;
        m_State.loopCount = 0;
        m_State.proceduralInvalidated = false;
        m_State.accumulatedTime = 0.0f;
        m_State.emissionAccumulator = EmissionAccumulator();
    }
    // A culled system that can be computed procedurally is handed to CullSystem instead of being
    // listed, so the manager does not update it while it is out of view.
    if (m_State.culled && CanUseProcedural() && IsWorldPlaying())
    {
        CullSystem();
        return;
    }
    AddToManager(*this);
}

// Live particles stay and the system remains listed, so they can finish their lives. The playing
// flag is not touched either, and IsAlive stays true for now.
void ParticleSystem::Stop()
{
    m_State.stopped = true;
    m_State.stopEmitting = true;
    m_State.cullTime = 0.0;
}

// Clearing the stopped flag is what makes the next Play resume rather than restart. It also keeps
// IsAlive true for a paused system without particles.
void ParticleSystem::Pause()
{
    m_State.playing = false;
    m_State.stopped = false;
    RemoveFromManager(*this);
}

// While the system may still emit, only the particles go and playback continues. Once emission has
// ended nothing more can appear, so playback ends as well. EndUpdate comes last and sees the
// emptied arrays.
void ParticleSystem::Clear()
{
    m_Particles->Clear();
    m_StagedParticles.Clear();
    if (m_State.stopEmitting)
    {
        m_State.playing = false;
        RemoveFromManager(*this);
    }
    EndUpdate(*this);
}

// False only when all three fail: not playing, stopped and no live particles, which is the state
// Deactivate leaves.
bool ParticleSystem::IsAlive() const
{
    return m_State.playing || !m_State.stopped || GetParticleCount() > 0;
}

// Emits at once, outside the manager's update. A count of zero or less does nothing, and an
// inactive system still gets its particles but is not listed.
void ParticleSystem::Emit(int count)
{
    if (count <= 0)
        return;
    if (IsActive())
    {
        m_State.playing = true;
        m_State.stopEmitting = true;
        AddToManager(*this);
    }
    // The optional arrays must exist before StartParticles writes the first particle into them.
    if (GetParticleCount() == 0)
        EnsureOptionalArrays();
    // These four are the fields UpdateEmitterMatrix may overwrite. The emission needs the
    // transform as it is now, while the next update should find the values the last one left, so
    // they are put back at the end.
    const Matrix4x4f savedLocalToWorld = m_State.localToWorld;
    const Matrix4x4f savedWorldToLocal = m_State.worldToLocal;
    const Vector3f savedEmitterScale = m_State.emitterScale;
    const Vector3f savedShapeScale = m_State.shapeScale;
    UpdateEmitterMatrix();
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.AcquireMeshData();
    StartParticles(*this, m_State.time, m_State.time, 0.0f, 0, uint32_t(count), 0.0f);
    m_ShapeModule.ReleaseMeshData();
    m_State.proceduralInvalidated = true;
    // The renderer fields are captured first for UpdateBounds, and both run before the saved
    // matrices return, so the bounds match the placement the particles were emitted with.
    CaptureBoundsRendererFields(*this);
    UpdateBounds(*this);
    m_State.localToWorld = savedLocalToWorld;
    m_State.worldToLocal = savedWorldToLocal;
    m_State.emitterScale = savedEmitterScale;
    m_State.shapeScale = savedShapeScale;
}

// Counts live particles only; staged ones are not included until they are merged.
int ParticleSystem::GetParticleCount() const
{
    return int(m_Particles->GetParticleCount());
}

namespace
{
ParticleSystem* ParticleSystemOf(const Transform& transform)
{
    return transform.GetGameObject().QueryComponent<ParticleSystem>();
}
}

// Climbs while the direct parent also has a system. A plain object in between ends the climb: with
// systems on A and C and none on B, in the chain A, B, C, the root of C is C itself.
ParticleSystem& ParticleSystem::FindRootParticleSystem()
{
    ParticleSystem* root = this;
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    while (transform != nullptr && transform->GetParent() != nullptr)
    {
        ParticleSystem* parent = ParticleSystemOf(*transform->GetParent());
        if (parent == nullptr)
            break;
        root = parent;
        transform = transform->GetParent();
    }
    return *root;
}

// Recurses only through children that have a system, matching the climb in FindRootParticleSystem.
// Systems below a plain child belong to another root and keep their own value.
void ParticleSystem::ApplyPlayOnAwakeToChildren(bool play)
{
    m_Settings.playOnAwake = play;
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (ParticleSystem* child = ParticleSystemOf(transform->GetChild(i)))
            child->ApplyPlayOnAwakeToChildren(play);
}

// Applies to the whole group: a call on one child also changes its root and siblings.
void ParticleSystem::SetPlayOnAwake(bool play)
{
    FindRootParticleSystem().ApplyPlayOnAwakeToChildren(play);
}

// Read when a stopped system is played, so a delay already running is not changed.
void ParticleSystem::SetStartDelay(float delay)
{
    SetCurveScalar(m_Settings.startDelay, delay);
}

void ParticleSystem::SetEnableEmission(bool enable)
{
    m_EmissionModule.SetEnabled(enable);
    m_State.proceduralInvalidated = true;
}

void ParticleSystem::SetEmissionRate(float rate)
{
    SetCurveScalar(m_EmissionModule.GetRate(), rate);
    m_State.proceduralInvalidated = true;
}

// The start getters return the curve's multiplier, not a value at some time. For random constants
// 2 and 5 that is 5, and for a curve it is the factor its keys are scaled by.
float ParticleSystem::GetStartSpeed() const       { return m_InitialModule->GetStartSpeed().scalar; }
float ParticleSystem::GetStartSize() const        { return m_InitialModule->GetStartSize().scalar; }
float ParticleSystem::GetStartRotation() const    { return m_InitialModule->GetStartRotation().scalar; }
float ParticleSystem::GetStartLifetime() const    { return m_InitialModule->GetStartLifetime().scalar; }
float ParticleSystem::GetGravityModifier() const  { return m_InitialModule->GetGravityModifier(); }
int   ParticleSystem::GetMaxParticles() const     { return m_InitialModule->GetMaxNumParticles(); }
void  ParticleSystem::SetStartSize(float size)    { SetCurveScalar(m_InitialModule->GetStartSize(), size); }
void  ParticleSystem::SetStartRotation(float rotation) { SetCurveScalar(m_InitialModule->GetStartRotation(), rotation); }
void  ParticleSystem::SetMaxParticles(int count)  { m_InitialModule->SetMaxNumParticles(count); }

// The z angle is the same curve that GetStartRotation reads, so setting either form changes the
// other.
Vector3f ParticleSystem::GetStartRotation3D() const
{
    return Vector3f(m_InitialModule->GetStartRotationX().scalar, m_InitialModule->GetStartRotationY().scalar,
                    m_InitialModule->GetStartRotation().scalar);
}

void ParticleSystem::SetStartRotation3D(const Vector3f& rotation)
{
    SetCurveScalar(m_InitialModule->GetStartRotationX(), rotation.x);
    SetCurveScalar(m_InitialModule->GetStartRotationY(), rotation.y);
    SetCurveScalar(m_InitialModule->GetStartRotation(), rotation.z);
}

void ParticleSystem::SetStartSpeed(float speed)
{
    SetCurveScalar(m_InitialModule->GetStartSpeed(), speed);
    m_State.proceduralInvalidated = true;
}

void ParticleSystem::SetStartLifetime(float lifetime)
{
    SetCurveScalar(m_InitialModule->GetStartLifetime(), lifetime);
    m_State.proceduralInvalidated = true;
}

// Reports only the maximum colour, from bytes: a stored 128 comes back as 128/255, about 0.502, so
// a value written by SetStartColor may return slightly rounded.
ColorRGBAf ParticleSystem::GetStartColor() const
{
    const ColorRGBA32 c = m_InitialModule->GetStartColor().maxColor;
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

void ParticleSystem::SetStartColor(const ColorRGBAf& color)
{
    m_InitialModule->GetStartColor().maxColor = ColorRGBA32(uint8_t(NormalizedToByte(color.r)), uint8_t(NormalizedToByte(color.g)),
                                                            uint8_t(NormalizedToByte(color.b)), uint8_t(NormalizedToByte(color.a)));
}

void ParticleSystem::SetGravityModifier(float modifier)
{
    m_InitialModule->SetGravityModifier(modifier);
    m_State.proceduralInvalidated = true;
}

// With a parent scaled by 2 and an own scale of 3, without rotation, the hierarchy mode gives an
// emitter scale of 6, the shape mode gives 1 and passes the 6 to the shape, and the default mode
// gives 3, ignoring the parent. Without a transform the stored matrices are kept.
void ParticleSystem::UpdateEmitterMatrix()
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    if (transform == nullptr)
        return;
    switch (m_Settings.scalingMode)
    {
        case ParticleMainSettings::kScalingHierarchy:
            m_State.emitterScale = transform->GetWorldScaleLossy();
            m_State.localToWorld = transform->GetLocalToWorldMatrix();
            break;
        case ParticleMainSettings::kScalingShape:
            m_State.emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
            m_State.shapeScale = transform->GetWorldScaleLossy();
            m_State.localToWorld = transform->GetLocalToWorldMatrixNoScale();
            break;
        default:
            m_State.emitterScale = transform->GetLocalScale();
            m_State.localToWorld = transform->GetLocalToWorldMatrixNoScale();
            m_State.localToWorld.Scale(m_State.emitterScale);
            break;
    }
    // Inverted after the switch, so both matrices describe the same placement whichever mode was
    // taken.
    Matrix4x4f::Invert_General3D(m_State.localToWorld, m_State.worldToLocal);
}

// A disabled sheet module counts as a single tile covering the whole texture, whatever tile counts
// it stores.
void ParticleSystem::GetTextureSheetTiles(int& tilesX, int& tilesY) const
{
    const UVModule& uv = m_Modules.uv;
    tilesX = uv.GetEnabled() ? uv.GetTilesX() : 1;
    tilesY = uv.GetEnabled() ? uv.GetTilesY() : 1;
}

// Only switches arrays on; one that is no longer needed stays. Live and staged particles get the
// same treatment, so a merge finds matching arrays on both sides.
void ParticleSystem::EnsureOptionalArrays()
{
    const bool rotation3D = m_InitialModule->GetRotation3D() || m_Modules.AnySeparateRotationAxes();
    const bool angularVelocity = m_Modules.AnyRotationEnabled();
    const bool initialVelocity = m_Modules.inheritVelocity.NeedsInitialVelocity();
    ParticleArrays* arrays[] = {m_Particles, &m_StagedParticles};
    for (ParticleArrays* particles : arrays)
    {
        if (angularVelocity && !particles->usesAngularVelocity)
            particles->SetUsesAngularVelocity();
        if (rotation3D && !particles->uses3DRotation)
            particles->SetUses3DRotation();
        if (initialVelocity && !particles->usesInitialVelocity)
            particles->SetUsesInitialVelocity();
    }
}

// Room is made first because the copy writes from the old count on: with 10 live and 3 staged, the
// arrays grow to 13 and the staged ones land at 10 to 12. Clearing the staging arrays keeps the
// next merge from adding them again.
void ParticleSystem::MergeStagedParticles()
{
    const size_t staged = m_StagedParticles.GetParticleCount();
    if (staged == 0)
        return;
    const size_t count = m_Particles->GetParticleCount();
    m_Particles->Resize(count + staged);
    m_Particles->CopyFrom(m_StagedParticles, count, m_Particles->usesAxisOfRotation, m_Particles->numEmitAccumulators > 0);
    m_StagedParticles.Clear();
}

// Each module is checked right after its own transfer, so later steps work with values already
// made consistent.
template<class TransferFunction>
void ParticleSystem::TransferModules(TransferFunction& transfer)
{
    transfer.Transfer(*m_InitialModule, "InitialModule");
    m_InitialModule->CheckConsistency();
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    m_ShapeModule.CheckConsistency();
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    m_EmissionModule.CheckConsistency();
    m_Modules.Transfer(transfer);
}

template<class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    const bool legacy = transfer.IsReadingBackwardsCompatible() && transfer.IsVersionSmallerOrEqual(1);
    // Kept from before the transfer, which overwrites it, to tell below whether the read changed
    // the mode.
    const int32_t scalingMode = m_Settings.scalingMode;
    TransferMainSettings(transfer, m_Settings);
    m_Settings.CheckConsistency();
    TransferModules(transfer);
    // Version 1 kept the inherited velocity in the initial module; now it is a module of its own.
    if (legacy && m_InitialModule->GetLegacyInheritVelocity() > 0.0f)
    {
        InheritVelocityModule& inherit = m_Modules.inheritVelocity;
        inherit.SetEnabled(true);
        // The old format held a single number, so it becomes a constant curve: a stored 0.5 gives
        // an enabled module with the constant 0.5. Zero leaves the module as it was read.
        inherit.GetCurve().minMaxState = kCurveStateConstant;
        SetCurveScalar(inherit.GetCurve(), m_InitialModule->GetLegacyInheritVelocity());
    }
    if (transfer.IsReading())
    {
        m_State.proceduralInvalidated = true;
        // Depends on the settings and modules together, so it is worked out only after both have
        // been read and checked.
        m_State.supportsProcedural = CheckSupportsProcedural(*this);
        if (m_Settings.scalingMode != scalingMode)
            m_State.scalingModeChanged = true;
    }
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)
// A system read through its stored type tree by the reader's template (the stored-form tests read
// older layouts so): the optimiser may inline the redirect's use and leave no copy to link to.
template void ParticleSystem::Transfer<SafeBinaryRead>(SafeBinaryRead& transfer);
