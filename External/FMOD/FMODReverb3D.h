#pragma once

#include "External/FMOD/FMODTypes.h"

#include <cstddef>

namespace FMOD
{
class System;

// A reverb placed in the world: a sphere, full inside its minimum distance and fading linearly to
// nothing at its maximum. The system's one reverb unit takes the blend of the active reverbs at
// listener 0, weighted by how far inside each the listener stands; every voice sends to it by its
// channel reverb level (Room). Main thread only.
class Reverb3D
{
public:
    FMOD_RESULT release();
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, float minDistance, float maxDistance);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, float* minDistance, float* maxDistance);
    FMOD_RESULT setProperties(const FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT getProperties(FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT setActive(bool active);
    FMOD_RESULT getActive(bool* active);

private:
    friend class System;
    explicit Reverb3D(System& system);
    // 1 inside the minimum distance, falling linearly to 0 at the maximum; 0 while inactive.
    float WeightAt(const FMOD_VECTOR& position) const;

    System& m_System;
    FMOD_VECTOR m_Position = {0, 0, 0};
    float m_MinDistance = 0.0f, m_MaxDistance = 0.0f;
    FMOD_REVERB_PROPERTIES m_Properties;
    bool m_Active = true;
    size_t m_Index = 0;                         // in the system's reverbs
};
}
