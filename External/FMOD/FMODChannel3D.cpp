#include "External/FMOD/FMODChannel.h"

#include "External/FMOD/FMODSystem.h"

#include <algorithm>
#include <cmath>

namespace FMOD
{
namespace
{
// Metres a second; the system's distance factor says how many units make a metre.
const float kSpeedOfSound = 340.0f;

float Dot(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

FMOD_VECTOR Cross(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
}

float Channel::ConeGain(const FMOD_VECTOR& fromListener, float distance) const
{
    // The angle between the cone's axis and the way to the listener: full gain within half the
    // inside angle, the outside volume beyond half the outside angle, linear in the angle between.
    const float axisLength = std::sqrt(Dot(m_ConeOrientation, m_ConeOrientation));
    if (!(distance > 1e-6f) || !(axisLength > 1e-6f) || m_ConeInside >= 360.0f)
        return 1.0f;
    const float cosine = -Dot(m_ConeOrientation, fromListener) / (axisLength * distance);
    const float angle = std::acos(std::min(1.0f, std::max(-1.0f, cosine))) * (180.0f / 3.14159265358979f);
    const float inside = m_ConeInside * 0.5f, outside = m_ConeOutside * 0.5f;
    if (angle <= inside)
        return 1.0f;
    if (angle >= outside)
        return m_ConeOutsideVolume;
    return 1.0f + (m_ConeOutsideVolume - 1.0f) * (angle - inside) / (outside - inside);
}

void Channel::Update3D()
{
    if (!Live() || (m_Mode & FMOD_3D) == 0)
        return;
    const System& system = *m_System;
    const FMOD_VECTOR offset = {m_Position3D.x - system.m_ListenerPosition.x, m_Position3D.y - system.m_ListenerPosition.y,
                                m_Position3D.z - system.m_ListenerPosition.z};
    const float distance = std::sqrt(Dot(offset, offset));

    if (system.m_Rolloff != nullptr)
        m_Attenuation3D = system.m_Rolloff(this, distance);
    else
    {
        const float clamped = std::min(std::max(distance, m_MinDistance), m_MaxDistance);
        const float denominator = m_MinDistance + system.m_RolloffScale * (clamped - m_MinDistance);
        m_Attenuation3D = denominator > 0.0f ? m_MinDistance / denominator : 1.0f;
    }
    if (!std::isfinite(m_Attenuation3D))
        m_Attenuation3D = 0.0f;
    m_Attenuation3D *= ConeGain(offset, distance);

    // The listener's right is up x forward (a left-handed frame: x right, y up, z forward). A
    // spread of 360 degrees leaves no direction; between, the direction narrows linearly.
    m_DirectionPan3D = 0.0f;
    m_Doppler3D = 1.0f;
    if (!(distance > 1e-6f))
        return;
    const FMOD_VECTOR right = Cross(system.m_ListenerUp, system.m_ListenerForward);
    const float rightLength = std::sqrt(Dot(right, right));
    if (rightLength > 1e-6f)
    {
        const float side = Dot(offset, right) / (rightLength * distance);
        m_DirectionPan3D = std::min(1.0f, std::max(-1.0f, side)) * (1.0f - std::min(360.0f, std::max(0.0f, m_Spread)) / 360.0f);
    }

    // Doppler: f' = f (c + listener speed towards the source) / (c - source speed towards the
    // listener), scaled by the system's doppler scale and the voice's doppler level.
    const float scale = system.m_DopplerScale * m_DopplerLevel;
    if (scale > 0.0f)
    {
        const float c = kSpeedOfSound * system.m_DistanceFactor;
        const FMOD_VECTOR towardsSource = {offset.x / distance, offset.y / distance, offset.z / distance};
        const float listenerSpeed = Dot(system.m_ListenerVelocity, towardsSource);
        const float sourceSpeed = -Dot(m_Velocity3D, towardsSource);
        const float raw = (c + listenerSpeed) / std::max(c - sourceSpeed, 0.01f * c);
        const float factor = 1.0f + (raw - 1.0f) * scale;
        m_Doppler3D = std::isfinite(factor) ? std::min(std::max(factor, 0.0f), 16.0f) : 1.0f;
    }
}
}
