/*
 * Bounces particles off the scene by casting a ray along the step each one has just taken.
 * Positions must already be advanced by the same deltaTime, because the ray starts one step back.
 * A hit reflects and slows the particle, sets it clear of the surface and costs it energy; one
 * left with no energy or too little speed is removed. With messages on, both game objects are told
 * in the middle of the loop, so handlers can change the array being walked.
 */
#include "Runtime/ParticlesLegacy/WorldParticleCollider.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/RaycastHit.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"

WorldParticleCollider::WorldParticleCollider(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode)
    , m_MinKillVelocity(0.0f)
    , m_BounceFactor(0.5f)
    , m_CollisionEnergyLoss(0.0f)
    , m_CollidesWith(0xFFFFFFFFu)
    , m_SendCollisionMessage(false)
{
}

// Restores the constructor's values; the two lists have to stay in step.
void WorldParticleCollider::Reset()
{
    Super::Reset();
    m_MinKillVelocity = 0.0f;
    m_BounceFactor = 0.5f;
    m_CollisionEnergyLoss = 0.0f;
    m_CollidesWith.m_Bits = 0xFFFFFFFFu;
    m_SendCollisionMessage = false;
}

namespace
{
void SendCollision(Tolva::GameObject& receiver, Tolva::GameObject& other)
{
    MessageData data;
    data.SetPointer(&other, Tolva::GameObject::GetClassIDStatic());
    receiver.SendMessageAny(kParticleCollisionEvent, data);
}

// Handlers may destroy either game object; the destruction waits until the frame's particles are done.
class DeferredDestructionScope
{
public:
    explicit DeferredDestructionScope(bool active) : m_Active(active), m_Previous(GetDisableImmediateDestruction())
    {
        if (m_Active)
            SetDisableImmediateDestruction(true);
    }
    ~DeferredDestructionScope()
    {
        // Puts back the earlier setting rather than false, so a deferral begun further out stays
        // in force.
        if (m_Active)
            SetDisableImmediateDestruction(m_Previous);
    }
    DeferredDestructionScope(const DeferredDestructionScope&) = delete;
    DeferredDestructionScope& operator=(const DeferredDestructionScope&) = delete;

private:
    bool m_Active;
    bool m_Previous;
};
}

// Sends nothing unless both sides have a game object. Both are looked up before the first send,
// and the second send still uses them, so the caller must hold destruction off meanwhile.
void WorldParticleCollider::SendCollisionMessages(IRaycast& raycast, const RaycastHit& hit)
{
    Tolva::GameObject* own = GetGameObjectPtr();
    Tolva::Component* hitCollider = raycast.GetHitCollider(hit);
    Tolva::GameObject* other = hitCollider != nullptr ? hitCollider->GetGameObjectPtr() : nullptr;
    if (own == nullptr || other == nullptr)
        return;
    SendCollision(*own, *other);
    SendCollision(*other, *own);
}

void WorldParticleCollider::CollideParticles(ParticleArray& particles, EmitterFrameInfo& frameInfo, float deltaTime)
{
    IRaycast* raycast = GetRaycastInterface();
    if (raycast == nullptr)
        return;
    // Local-space particles are brought into the world and back with the emitter's unscaled matrix.
    const bool local = !frameInfo.useWorldSpace;
    // Stays the identity for world-space particles and when there is no transform.
    Matrix4x4f toWorld = Matrix4x4f::identity;
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    if (local && transform != nullptr)
        toWorld = transform->GetLocalToWorldMatrixNoScale();
    const Vector3f translation = toWorld.GetPosition();
    // Without scale this is a pure rotation, so multiplying by its transpose undoes it.
    const Matrix3x3f rotation(toWorld);
    DeferredDestructionScope deferDestruction(m_SendCollisionMessage);

    size_t i = 0;
    while (i < particles.size())
    {
        Particle& p = particles[i];
        const Vector3f position = local ? toWorld.MultiplyPoint3(p.position) : p.position;
        const Vector3f velocity = local ? toWorld.MultiplyVector3(p.velocity) : p.velocity;
        const Vector3f step = velocity * deltaTime;
        const float length = Magnitude(step);
        RaycastHit hit;
        // The length test comes first to keep a near-zero step out of the division. Half the size
        // is added so that the particle's edge counts: a step of 0.2 with size 0.5 casts 0.45.
        if (length < 0.00001f ||
            !raycast->Raycast(Ray(position - step, step / length), length + p.size * 0.5f, m_CollidesWith.m_Bits, 0, hit))
        {
            ++i;
            continue;
        }
        Vector3f bounced = velocity * m_BounceFactor;
        // Mirrors the already scaled velocity about the surface: (3, -4, 0) at factor 0.5 is (1.5,
        // -2, 0), and on a floor with normal (0, 1, 0) it becomes (1.5, 2, 0).
        bounced -= hit.normal * (2.0f * Dot(hit.normal, bounced));
        // Slightly more than half the size, so the particle does not rest exactly on the surface.
        const Vector3f placed = hit.point + hit.normal * (p.size * 0.51f);
        p.velocity = local ? rotation.MultiplyVector3Transpose(bounced) : bounced;
        p.position = local ? rotation.MultiplyVector3Transpose(placed - translation) : placed;

        if (m_SendCollisionMessage)
        {
            SendCollisionMessages(*raycast, hit);
            // A handler may have rewritten or cleared the particles.
            if (i >= particles.size())
                break;
        }
        // Fetched again by index, since a handler that replaced the particles may have left the
        // earlier reference dangling.
        Particle& bouncedParticle = particles[i];
        bouncedParticle.energy -= m_CollisionEnergyLoss;
        // Written as a negation so that a NaN energy also removes the particle. Speeds are
        // compared squared: 1.5 against a minimum of 2 is 2.25 < 4, and a minimum of 0 removes
        // nothing.
        if (!(bouncedParticle.energy > 0.0f) || SqrMagnitude(bouncedParticle.velocity) < m_MinKillVelocity * m_MinKillVelocity)
        {
            ParticleAnimator::RemoveParticleAt(particles, i);
            // The index stays put, so the particle that now holds this slot is examined next.
            continue;
        }
        // The bounce may have moved the particle outside the frame's box; the position is in the
        // space the particles are stored in.
        frameInfo.bounds.Encapsulate(bouncedParticle.position);
        ++i;
    }
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)
