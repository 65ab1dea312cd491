/*
 * Decides how many particles an emitter starts in a frame, sets up their common start values and
 * passes the array on to its neighbours. UpdateAllEmitters walks the list of active emitters; for
 * each, UpdateEmitterFrame fills m_FrameInfo, emits, then runs animator, collider and renderer in
 * that order on the same particles. EmitBatch makes the room and the derived class's
 * InitNewParticles fills it. The previous and current emitter positions describe the path covered
 * in a frame, so they must be reset whenever a jump should not count as movement.
 */
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Random/RandomGeometry.h"
#include "Runtime/ParticlesLegacy/LegacyParticleRandom.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/ParticlesLegacy/WorldParticleCollider.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>

namespace
{
// The emitters UpdateAllEmitters walks, in the order they joined.
List<ListNode<ParticleEmitter>> gActiveEmitters;

// Keeps energies finite when the settings are huge.
const float kMaxParticleEnergy = 1e20f;
const float kDegreesToRadians = 2.0f * 3.14159265358979f / 360.0f;

float ClampEnergy(float energy)
{
    return std::min(std::max(energy, 0.0f), kMaxParticleEnergy);
}

// The first value belongs to a draw of 0, so callers that pass the maximum first get the maximum
// there. One number is drawn even if both ends are equal, which keeps the random sequence
// independent of the values.
float DrawBetween(Rand& rand, float atZero, float atOne)
{
    const float t = rand.GetFloat();
    return (1.0f - t) * atZero + t * atOne;
}

// Null without a game object; callers then go on as if the emitter sat at the origin.
const Transform* EmitterTransform(const Tolva::Component& emitter)
{
    const Tolva::GameObject* gameObject = emitter.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

uint8_t ChannelToByte(float value)
{
    return static_cast<uint8_t>(NormalizedToByte(value));
}
}

ParticleEmitter::ParticleEmitter(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode)
    , m_MinSize(0.1f), m_MaxSize(0.1f)
    , m_MinEnergy(3.0f), m_MaxEnergy(3.0f)
    , m_MinEmission(50.0f), m_MaxEmission(50.0f)
    , m_EmitterVelocityScale(0.05f)
    , m_WorldVelocity(Vector3f::zero)
    , m_LocalVelocity(Vector3f::zero)
    , m_TangentVelocity(Vector3f::zero)
    , m_RndVelocity(Vector3f::zero)
    , m_UseWorldSpace(true)
    , m_RndRotation(false)
    , m_RndAngularVelocity(0.0f)
    , m_AngularVelocity(0.0f)
    , m_Enabled(true)
    , m_Emit(true)
    , m_OneShot(false)
    , m_CurrentEmitterPosition(Vector3f::zero)
    , m_PreviousEmitterPosition(Vector3f::zero)
    , m_Particles(kMemParticles)
    , m_EmissionRemainder(0.0f)
    , m_ResetPositionsPending(true)
    , m_ListNode(this)
{
}

ParticleEmitter::~ParticleEmitter()
{
    // The list links to this node inside the emitter, so it must be out before the memory goes.
    m_ListNode.RemoveFromList();
}

void ParticleEmitter::UpdateAllEmitters()
{
    const TimeManager* time = GetTimeManager();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // With time standing still nothing is aged or emitted.
    if (deltaTime < 0.0001f)
        return;
    // The next link is read first: an emitter may leave the list (or be destroyed) in its frame.
    for (auto it = gActiveEmitters.begin(); it != gActiveEmitters.end();)
    {
        ParticleEmitter* emitter = it->GetData();
        ++it;
        emitter->UpdateEmitterFrame(deltaTime);
    }
}

void ParticleEmitter::UpdateEmitterFrame(float deltaTime)
{
    Tolva::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || !m_Enabled)
        return;

    // Rewritten each frame, because the animator replaces maxRenderSize with its own value.
    m_FrameInfo.maxSize = m_MaxSize;
    m_FrameInfo.maxRenderSize = m_MaxSize;
    m_FrameInfo.maxEnergy = ClampEnergy(m_MaxEnergy);
    m_FrameInfo.useWorldSpace = m_UseWorldSpace;
    // Stays set until the emitter is deactivated, whereas emitting tells only about this frame.
    // Both must be up to date before IsReadyToDestroy is asked below.
    if (m_Emit)
        m_FrameInfo.everEmitted = true;
    m_FrameInfo.emitting = m_Emit;

    ParticleAnimator* animator = gameObject->QueryComponent<ParticleAnimator>();
    if (m_Emit)
    {
        // A one-shot emitter refills as soon as it is empty, so the animator would never find it
        // empty. The first burst passes, as the animator has seen no particles yet; once they have
        // died it is ready to destroy, the burst is skipped and AnimateParticles gets the empty
        // array it needs.
        const bool burstWouldOutliveAutodestruct = animator != nullptr && m_OneShot && m_Particles.empty() &&
                                                   animator->IsReadyToDestroy(m_FrameInfo);
        if (!burstWouldOutliveAutodestruct)
            EmitForFrame(deltaTime);
    }
    if (animator != nullptr)
    {
        // An animator that destroys the game object only schedules it: the rest of the frame runs.
        animator->AnimateParticles(m_Particles, m_FrameInfo, deltaTime);
    }
    // After the animator, so that it works on the positions particles have moved to in this frame.
    if (WorldParticleCollider* collider = gameObject->QueryComponent<WorldParticleCollider>())
        collider->CollideParticles(m_Particles, m_FrameInfo, deltaTime);
    // The renderer takes its visibility and bounds from this frame's particles later in the frame.
    if (ParticleRenderer* renderer = gameObject->QueryComponent<ParticleRenderer>())
        renderer->UpdateManagerState(true);
}

void ParticleEmitter::EmitForFrame(float deltaTime)
{
    // Room for the most particles these settings can keep alive, so that no emission reallocates.
    const float reserveCount = m_OneShot ? std::min(m_MaxEmission, float(kMaxLegacyParticles)) + 0.5f
                                         : std::min(static_cast<float>(double(m_MaxEnergy) * double(m_MaxEmission)),
                                                    float(kMaxLegacyParticles)) + 0.99999994f;
    // Negative settings give no room, and with it no particles.
    const int reserved = reserveCount > 0.0f ? static_cast<int>(reserveCount) : 0;
    if (size_t(reserved) > m_Particles.capacity())
        m_Particles.reserve(size_t(reserved));

    // For a one-shot emitter this is the size of the burst, otherwise particles per second.
    const float rate = std::min(DrawBetween(GetEmitterRand(), m_MaxEmission, m_MinEmission), float(reserved));
    int count = 0;
    if (m_OneShot)
    {
        count = m_Particles.empty() ? static_cast<int>(rate + 0.5f) : 0;
    }
    else
    {
        // The fraction is carried over so that low rates still add up: a rate of 6 at 0.25 s gives
        // 1.5, so one particle now and 0.5 kept, then 2.0 and two particles in the next frame.
        const float f = rate * deltaTime + m_EmissionRemainder;
        count = static_cast<int>(f);
        m_EmissionRemainder = f - float(count);
    }
    // Limited to the free capacity, so the array does not move in memory. What is cut off here is
    // dropped, not added to the remainder.
    count = std::min(count, static_cast<int>(m_Particles.capacity() - m_Particles.size()));

    const Transform* transform = EmitterTransform(*this);
    if (m_UseWorldSpace && transform != nullptr)
    {
        // Moved on even when nothing is emitted, so that a later batch is spread over one frame's
        // path and not over all the ground covered since the last batch.
        m_PreviousEmitterPosition = m_CurrentEmitterPosition;
        m_CurrentEmitterPosition = transform->GetPosition();
    }
    else
    {
        // In emitter space the emitter does not move relative to its particles, so the path has no
        // length.
        m_PreviousEmitterPosition = m_CurrentEmitterPosition = Vector3f::zero;
    }
    if (count > 0)
        EmitBatch(count, deltaTime > 0.00001f ? 1.0f / deltaTime : 1.0f, deltaTime);
}

void ParticleEmitter::EmitBatch(int count, float inverseDeltaTime, float deltaTime)
{
    if (count <= 0)
        return;
    // The positions start at zero. Without this reset, the first batch of an emitter at x = 100
    // would take the way from the origin for movement: at 0.02 s and scale 0.05 that adds 100 × 50
    // × 0.05 = 250 to the velocity.
    if (m_ResetPositionsPending)
    {
        ResetEmitterPositions();
        m_ResetPositionsPending = false;
    }
    const int oldSize = static_cast<int>(m_Particles.size());
    // Added in 64 bits so that a huge count cannot overflow before it is cut to the limit.
    const int newSize = static_cast<int>(std::min<int64_t>(int64_t(oldSize) + count, kMaxLegacyParticles));
    if (newSize <= oldSize)
        return;
    // The new entries hold no values yet, so InitNewParticles has to write every field from
    // oldSize on. ComputeBaseVelocity comes before it, since it also updates the current position
    // that placing reads.
    m_Particles.resize_uninitialized(size_t(newSize));
    Vector3f baseVelocity;
    Matrix3x3f emitRotation;
    ComputeBaseVelocity(baseVelocity, emitRotation, inverseDeltaTime);
    InitNewParticles(m_Particles, baseVelocity, emitRotation, oldSize, deltaTime);
}

void ParticleEmitter::EmitBurst(int count)
{
    if (count <= 0)
        return;
    // Both positions become the present one and the inverse time is zero, so a burst takes no
    // velocity from the emitter's movement and is not spread along its path. The count is bounded
    // by kMaxLegacyParticles, not by the reserved room.
    ResetEmitterPositions();
    const TimeManager* time = GetTimeManager();
    EmitBatch(count, 0.0f, time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void ParticleEmitter::ComputeBaseVelocity(Vector3f& velocity, Matrix3x3f& emitRotation, float inverseDeltaTime)
{
    const Transform* transform = EmitterTransform(*this);
    if (m_UseWorldSpace && transform != nullptr)
    {
        m_CurrentEmitterPosition = transform->GetPosition();
        QuaternionToMatrix(transform->GetRotation(), emitRotation);
        // The distance covered times the inverse frame time is the emitter's speed, of which the
        // particles get a share: 0.5 units in 0.25 s is 2 per second, and 0.1 at scale 0.05.
        velocity = emitRotation.MultiplyVector3(m_LocalVelocity) + m_WorldVelocity +
                   (m_CurrentEmitterPosition - m_PreviousEmitterPosition) * inverseDeltaTime * m_EmitterVelocityScale;
    }
    else
    {
        // Particles live in the emitter's own axes here, so local velocities need no turning, and
        // it is the world velocity that is converted.
        emitRotation.SetIdentity();
        velocity = m_LocalVelocity + (transform != nullptr ? transform->InverseTransformDirection(m_WorldVelocity) : m_WorldVelocity);
    }
}

void ParticleEmitter::InitParticleEnergy(Rand& rand, Particle& particle, float deltaTime) const
{
    const float energy = ClampEnergy(DrawBetween(rand, m_MaxEnergy, m_MinEnergy));
    particle.startEnergy = energy;
    // The animator takes the frame time off in the same frame, so it is added in advance, and the
    // small extra keeps even a particle with no lifetime above zero: 0 + 0.02 + 0.001 - 0.02 =
    // 0.001. The energy therefore starts above startEnergy.
    particle.energy = energy + deltaTime + 0.001f;
}

// Spreads a batch as if it had been emitted throughout the frame: one draw chooses how long the
// particle has already flown, a second, independent one the point on the emitter's path. Without
// them each frame would leave a visible clump.
void ParticleEmitter::PlaceAlongPath(Rand& rand, Particle& particle, const Vector3f& baseVelocity, float deltaTime) const
{
    particle.position = m_PreviousEmitterPosition;
    particle.position += baseVelocity * ((1.0f - rand.GetFloat()) * deltaTime);
    particle.position += (m_CurrentEmitterPosition - m_PreviousEmitterPosition) * rand.GetFloat();
}

void ParticleEmitter::InitRandomMotion(Rand& rand, Particle& particle, const Matrix3x3f& emitRotation) const
{
    const Vector3f r = RandomPointInsideUnitSphere(rand);
    // Added to the velocity, which must have been set before. The random part is scaled along the
    // emitter's axes first and turned afterwards.
    particle.velocity += emitRotation.MultiplyVector3(Scale(r, m_RndVelocity));
    particle.rotation = m_RndRotation ? (1.0f - rand.GetFloat()) * 2.0f * 3.14159265358979f : 0.0f;
    // The random spin goes either way around the fixed one: 30 around 90 gives 60 to 120 degrees
    // per second, stored in radians.
    const float spinDegrees = DrawBetween(rand, m_RndAngularVelocity, -m_RndAngularVelocity) + m_AngularVelocity;
    particle.angularVelocity = spinDegrees / 360.0f * 2.0f * 3.14159265358979f;
}

void ParticleEmitter::InitColorAndSize(Rand& rand, Particle& particle) const
{
    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = DrawBetween(rand, m_MaxSize, m_MinSize);
}

// Angles come in degrees and are stored in radians. At the limit the particle is silently left
// out. Its energy gets no extra frame time, so one with less than the next frame's time is gone in
// that frame.
void ParticleEmitter::EmitSingle(const Vector3f& position, const Vector3f& velocity, float size, float energy,
                                 const ColorRGBA32& color, float rotationDegrees, float angularVelocityDegrees)
{
    if (m_Particles.size() >= size_t(kMaxLegacyParticles))
        return;
    Particle particle;
    particle.position = position;
    particle.velocity = velocity;
    particle.size = size;
    particle.rotation = rotationDegrees * kDegreesToRadians;
    particle.angularVelocity = angularVelocityDegrees * kDegreesToRadians;
    particle.energy = energy;
    particle.startEnergy = energy;
    particle.color = color;
    m_Particles.push_back(particle);
    // Grown at once, as the animator rebuilds the bounds only when it next runs.
    m_FrameInfo.bounds.Encapsulate(position);
    UpdateListMembership();
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    UpdateListMembership();
}

bool ParticleEmitter::CopyParticlesOut(ScriptParticle* destination, int first, int count) const
{
    // The sum is made in 64 bits so that it cannot overflow. Asking for 10 from index 5 of 12
    // particles fails as a whole and writes nothing; zero particles from the very end is valid.
    if (first < 0 || count < 0 || int64_t(first) + count > int64_t(m_Particles.size()))
    {
        ErrorString("Reading out of bounds particles");
        return false;
    }
    const float kRadiansToDegrees = 0.5f / 3.14159265358979f * 360.0f;
    for (int i = 0; i < count; ++i)
    {
        const Particle& p = m_Particles[size_t(first + i)];
        ScriptParticle& out = destination[i];
        out.position = p.position;
        out.velocity = p.velocity;
        out.size = p.size;
        out.rotation = p.rotation * kRadiansToDegrees;
        out.angularVelocity = p.angularVelocity * kRadiansToDegrees;
        out.energy = p.energy;
        out.startEnergy = p.startEnergy;
        out.color = ColorRGBAf(p.color.r / 255.0f, p.color.g / 255.0f, p.color.b / 255.0f, p.color.a / 255.0f);
    }
    return true;
}

// Replaces the whole array and its bounds; source must hold count entries, and a negative count
// acts as zero. Spent particles are squeezed out on the way: with energies 1, 0 and 2, the third
// overwrites the second's slot and two remain.
void ParticleEmitter::ReplaceParticles(const ScriptParticle* source, int count)
{
    if (count > kMaxLegacyParticles)
    {
        ErrorString(Format("You are assigning more than %d particles", kMaxLegacyParticles).c_str());
        count = kMaxLegacyParticles;
    }
    count = std::max(count, 0);
    m_FrameInfo.bounds.Init();
    m_Particles.resize_uninitialized(size_t(count));
    size_t kept = 0;
    for (int i = 0; i < count; ++i)
    {
        const ScriptParticle& in = source[i];
        m_FrameInfo.bounds.Encapsulate(in.position);
        Particle& p = m_Particles[kept];
        p.position = in.position;
        p.velocity = in.velocity;
        p.size = in.size;
        p.rotation = in.rotation * kDegreesToRadians;
        p.angularVelocity = in.angularVelocity * kDegreesToRadians;
        p.energy = in.energy;
        // Never below the present energy, so the share of life left is at most one.
        p.startEnergy = std::max(in.energy, in.startEnergy);
        p.color = ColorRGBA32(ChannelToByte(in.color.r), ChannelToByte(in.color.g), ChannelToByte(in.color.b), ChannelToByte(in.color.a));
        if (in.energy > 0.0f)
            ++kept;
    }
    m_Particles.resize_uninitialized(kept);
}

// Setting the same value again changes nothing. Switching on forgets the way travelled while off,
// which would otherwise count as one frame's movement.
void ParticleEmitter::SetEmit(bool emit)
{
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    UpdateListMembership();
    if (emit)
        ResetEmitterPositions();
}

void ParticleEmitter::ResetEmitterPositions()
{
    const Transform* transform = EmitterTransform(*this);
    m_CurrentEmitterPosition = m_UseWorldSpace && transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    m_PreviousEmitterPosition = m_CurrentEmitterPosition;
}

void ParticleEmitter::UpdateListMembership()
{
    if (IsActive())
    {
        // An emitter already listed keeps its place, so the order of the walk is stable.
        if (!m_ListNode.IsInList())
            gActiveEmitters.push_back(m_ListNode);
    }
    else
    {
        m_ListNode.RemoveFromList();
    }
}

void ParticleEmitter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsActive())
        ResetEmitterPositions();
    // An empty array is what lets a one-shot emitter burst again in its next emitting frame.
    if (m_OneShot)
        m_Particles.clear();
    UpdateListMembership();
}

void ParticleEmitter::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // An animator that has not seen particles yet must then wait for new emission before it may
    // destroy the game object. The particles themselves are kept here.
    m_FrameInfo.everEmitted = false;
    m_ListNode.RemoveFromList();
}

void ParticleEmitter::PostInitializeClass()
{
    GlobalCallbacks::Get().sceneLoaded.Register(&ResetEmitterRand);
}

void ParticleEmitter::CleanupClass()
{
    // Must name the same function as the registration, or the callback would stay behind.
    GlobalCallbacks::Get().sceneLoaded.Unregister(&ResetEmitterRand);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)
