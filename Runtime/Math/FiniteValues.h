#pragma once

// Whether a value handed in from outside is fit for a physics world: every component finite
// (neither NaN nor an infinity). The Accept… calls refuse the rest with one warning that names
// the call, as the physics setters answer a script that hands them such a value.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>

inline bool IsFiniteValue(float v)              { return std::isfinite(v); }
inline bool IsFiniteValue(const Vector2f& v)    { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool IsFiniteValue(const Vector3f& v)    { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFiniteValue(const Quaternionf& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Logs "<call> was given a NaN or infinite value; the call is ignored." as a warning on the object.
void WarnNonFiniteValue(const char* call, int instanceID);

// True when the value is finite; otherwise the warning above and false.
template<class T>
bool AcceptFiniteValue(const T& value, const char* call, int instanceID)
{
    if (IsFiniteValue(value))
        return true;
    WarnNonFiniteValue(call, instanceID);
    return false;
}

// The same for a call that takes two values; one warning when either is not finite.
template<class T, class U>
bool AcceptFiniteValues(const T& first, const U& second, const char* call, int instanceID)
{
    if (IsFiniteValue(first) && IsFiniteValue(second))
        return true;
    WarnNonFiniteValue(call, instanceID);
    return false;
}
