#include "External/FMOD/FMODReverb3D.h"

#include "External/FMOD/FMODDSP.h"
#include "External/FMOD/FMODSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace FMOD
{
namespace
{
// The properties of a new reverb: a room at -10000 mB, so silent until set.
FMOD_REVERB_PROPERTIES SilentRoom()
{
    FMOD_REVERB_PROPERTIES properties;
    std::memset(&properties, 0, sizeof(properties));
    properties.Room = -10000;
    properties.DecayTime = 1.0f;
    properties.DecayHFRatio = 0.5f;
    properties.Reflections = -10000;
    properties.ReflectionsDelay = 0.02f;
    properties.ReverbDelay = 0.04f;
    properties.HFReference = 5000.0f;
    properties.LFReference = 250.0f;
    properties.Diffusion = properties.Density = 100.0f;
    return properties;
}
}

Reverb3D::Reverb3D(System& system) : m_System(system), m_Properties(SilentRoom())
{
}

FMOD_RESULT Reverb3D::release()
{
    m_System.ForgetReverb(this);
    delete this;
    return FMOD_OK;
}

FMOD_RESULT Reverb3D::set3DAttributes(const FMOD_VECTOR* position, float minDistance, float maxDistance)
{
    if (!(minDistance >= 0.0f) || !(maxDistance >= minDistance))
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> lock(m_System.m_MixLock);
    const FMOD_VECTOR at = position != nullptr ? *position : m_Position;
    if (at.x == m_Position.x && at.y == m_Position.y && at.z == m_Position.z && minDistance == m_MinDistance && maxDistance == m_MaxDistance)
        return FMOD_OK;
    m_Position = at;
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    m_System.m_ReverbBlend.Changed(m_Index);
    return FMOD_OK;
}

FMOD_RESULT Reverb3D::get3DAttributes(FMOD_VECTOR* position, float* minDistance, float* maxDistance)
{
    if (position != nullptr)
        *position = m_Position;
    if (minDistance != nullptr)
        *minDistance = m_MinDistance;
    if (maxDistance != nullptr)
        *maxDistance = m_MaxDistance;
    return FMOD_OK;
}

FMOD_RESULT Reverb3D::setProperties(const FMOD_REVERB_PROPERTIES* properties)
{
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> lock(m_System.m_MixLock);
    if (std::memcmp(&m_Properties, properties, sizeof(m_Properties)) == 0)
        return FMOD_OK;
    m_Properties = *properties;
    m_System.m_ReverbBlend.Changed(m_Index);
    return FMOD_OK;
}

FMOD_RESULT Reverb3D::getProperties(FMOD_REVERB_PROPERTIES* properties)
{
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *properties = m_Properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb3D::setActive(bool active)
{
    std::lock_guard<std::recursive_mutex> lock(m_System.m_MixLock);
    if (active == m_Active)
        return FMOD_OK;
    m_Active = active;
    m_System.m_ReverbBlend.Changed(m_Index);
    return FMOD_OK;
}

FMOD_RESULT Reverb3D::getActive(bool* active)
{
    if (active == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *active = m_Active;
    return FMOD_OK;
}

float Reverb3D::WeightAt(const FMOD_VECTOR& position) const
{
    if (!m_Active)
        return 0.0f;
    const float x = position.x - m_Position.x, y = position.y - m_Position.y, z = position.z - m_Position.z;
    const float distance = std::sqrt(x * x + y * y + z * z);
    if (distance <= m_MinDistance)
        return 1.0f;
    if (distance >= m_MaxDistance)
        return 0.0f;
    return (m_MaxDistance - distance) / (m_MaxDistance - m_MinDistance);
}
}
