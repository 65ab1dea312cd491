/*
 * Turns a zone's settings and its transform into wind on a box. Both box queries fetch the
 * transform afresh, choose a direction by mode and turn away boxes beyond a sphere's radius;
 * ComputeWindForce adds the pulse and the fall-off. The manager hooks link and unlink the zone's
 * own node.
 */
#include "Runtime/Misc/WindZone.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Misc/WindManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cmath>

namespace
{
void AddWindZoneRegistration(void*)
{
    AddCoreClassRegistration(&WindZone::RegisterClassCallbacks);
}

InitCleanupRegistration gWindZoneRegistration(AddWindZoneRegistration, nullptr);

const float kWindPi = 3.1415927f;

// Three quarters of the way up the box, over its centre.
Vector3f WindSamplePoint(const AABB& box)
{
    // With centre y 10 and extent 4 the box spans 6 to 14, and the point lies at 10 + 8 x 0.25 =
    // 12.
    const Vector3f& c = box.GetCenter();
    const Vector3f& e = box.GetExtent();
    return Vector3f(c.x, c.y + ((c.y + e.y) - (c.y - e.y)) * 0.25f, c.z);
}

// The three slow cosines of the pulse, 0.999 times the magnitude at phase 0, plus one.
float PulseFactor(float phase, float magnitude)
{
    // Nothing clamps the result: the cosines can sum to nearly -3, so a magnitude well above 1 can
    // make the factor negative and turn the force round.
    return (std::cos(0.375f * phase) + std::cos(phase) + std::cos(0.05f * phase)) * 0.333f * magnitude + 1.0f;
}

const Transform* ZoneTransform(const WindZone& zone)
{
    const Tolva::GameObject* gameObject = zone.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}
}

WindZone::WindZone(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Behaviour(label, mode), m_Mode(kDirectional), m_Radius(20.0f), m_WindMain(1.0f), m_WindTurbulence(1.0f),
      m_WindPulseMagnitude(0.5f), m_WindPulseFrequency(0.01f), m_Node(this)
{
}

WindZone::~WindZone()
{
    // Keeps the ring from holding the node of a dead zone, even if RemoveFromManager was not
    // called.
    m_Node.RemoveFromList();
}

void WindZone::AddToManager()
{
    // The manager may be missing before start-up or after shutdown; the zone then stays unlinked.
    // Removal needs only the node.
    if (WindManager* manager = GetWindManagerPtr())
        manager->Add(*this);
}

void WindZone::RemoveFromManager()
{
    m_Node.RemoveFromList();
}

void WindZone::Reset()
{
    Super::Reset();
    m_Mode = kDirectional;
    m_Radius = 20.0f;
    m_WindMain = 1.0f;
    m_WindTurbulence = 1.0f;
    m_WindPulseMagnitude = 0.5f;
    m_WindPulseFrequency = 0.01f;
}

bool WindZone::ComputeSpeedTreeWindVector(const AABB& box, Vector4f& output) const
{
    const Transform* transform = ZoneTransform(*this);
    if (transform == nullptr)
        return false;
    if (m_Mode == kDirectional)
    {
        output = Vector4f(NormalizeSafe(transform->TransformDirection(Vector3f(0, 0, 1))), m_WindMain);
        return true;
    }
    // SetMode stores any number, so a mode of neither kind has to be handled: it gives no wind.
    if (m_Mode != kSpherical)
        return false;
    const Vector3f position = transform->GetPosition();
    if (1.0f - CalculateSqrDistance(position, box) / (m_Radius * m_Radius) <= 0.0f)
        return false;
    // A sample point at the zone's own place has no direction: it is blown nowhere.
    output = Vector4f(NormalizeSafe(WindSamplePoint(box) - position), m_WindMain);
    return true;
}

Vector4f WindZone::ComputeWindForce(const AABB& box, float time) const
{
    const Transform* transform = ZoneTransform(*this);
    if (transform == nullptr)
        return Vector4f(0, 0, 0, 0);
    const Vector3f& centre = box.GetCenter();
    // The place shifts the phase, so boxes 10 apart along x are one radian out of step.
    const float phase = m_WindPulseFrequency * (time * kWindPi) + centre.x * 0.1f + centre.z * 0.1f;
    float pulse = PulseFactor(phase, m_WindPulseMagnitude);
    Vector3f direction;
    if (m_Mode == kDirectional)
        direction = NormalizeSafe(transform->TransformDirection(Vector3f(0, 0, 1)));
    else if (m_Mode == kSpherical)
    {
        const Vector3f position = transform->GetPosition();
        const float reach = 1.0f - CalculateSqrDistance(position, box) / (m_Radius * m_Radius);
        // Written as a negation so that NaN is turned away too: radius 0 with the zone inside the
        // box gives 0 / 0.
        if (!(reach > 0.0f))
            return Vector4f(0, 0, 0, 0);
        pulse *= reach;
        direction = NormalizeSafe(WindSamplePoint(box) - position);
    }
    else
        return Vector4f(0, 0, 0, 0);
    // The pulse already includes the fall-off, so force and turbulence fade together.
    return Vector4f(direction * m_WindMain * pulse, m_WindTurbulence * pulse);
}

float WindZone::ComputePulsingStrength(float time) const
{
    return m_WindMain * PulseFactor(m_WindPulseFrequency * time * kWindPi, m_WindPulseMagnitude);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(WindZone)
