/*
 * Interpolation with its parameter held to 0..1, and a look rotation that falls back to a direct
 * turn from the z axis.
 */
#include "Runtime/Math/MathBindings.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/VectorRotation.h"

#include <algorithm>

Quaternionf SlerpClamped(const Quaternionf& a, const Quaternionf& b, float t)
{
    return Slerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

Vector3f SlerpClamped(const Vector3f& from, const Vector3f& to, float t)
{
    return Slerp(from, to, std::clamp(t, 0.0f, 1.0f));
}

Quaternionf LookRotationWithFallback(const Vector3f& forward, const Vector3f& up)
{
    Quaternionf q = Quaternionf::identity();
    if (LookRotationToQuaternion(forward, up, &q))
        return q;
    // Forward parallel to up, such as (0, 3, 0) with (0, 1, 0), fails above yet has a usable
    // direction.
    const float length = Magnitude(forward);
    if (length > Vector3f::epsilon)
        return FromToRotation(Vector3f::zAxis, forward / length);
    LogString("Look rotation viewing vector is zero");
    return q;
}
