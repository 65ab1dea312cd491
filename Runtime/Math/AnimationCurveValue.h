#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <limits>

// Component access to the three curve value types, so that segment and editing code is written
// once per component. kWholeStep: one stepped component steps the whole value (quaternions,
// whose components only make sense together).
template<class T> struct CurveValue;

template<> struct CurveValue<float>
{
    static const int kComponents = 1;
    static const bool kWholeStep = false;
    static float& Get(float& v, int)             { return v; }
    static float  Get(const float& v, int)       { return v; }
};

template<> struct CurveValue<Vector3f>
{
    static const int kComponents = 3;
    static const bool kWholeStep = false;
    static float& Get(Vector3f& v, int i)        { return v[i]; }
    static float  Get(const Vector3f& v, int i)  { return v[i]; }
};

template<> struct CurveValue<Quaternionf>
{
    static const int kComponents = 4;
    static const bool kWholeStep = true;
    static float& Get(Quaternionf& v, int i)       { return v[i]; }
    static float  Get(const Quaternionf& v, int i) { return v[i]; }
};

// true when a slope component marks its segment side as stepped
inline bool IsSteppedSlope(float slope) { return slope == std::numeric_limits<float>::infinity(); }

// true when component i of the segment from lhs to rhs is stepped (left out slope or right in
// slope positive infinity); for quaternions, when any component is
template<class Key>
bool IsSteppedComponent(const Key& lhs, const Key& rhs, int i)
{
    typedef CurveValue<decltype(lhs.value)> V;
    if (!V::kWholeStep)
        return IsSteppedSlope(V::Get(lhs.outSlope, i)) || IsSteppedSlope(V::Get(rhs.inSlope, i));
    for (int c = 0; c < V::kComponents; ++c)
        if (IsSteppedSlope(V::Get(lhs.outSlope, c)) || IsSteppedSlope(V::Get(rhs.inSlope, c)))
            return true;
    return false;
}

// cubic Hermite of values p0, p1 and tangents m0, m1 at s in [0, 1]
inline float HermiteInterpolate(float s, float p0, float m0, float m1, float p1)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * p0 + (s3 - 2.0f * s2 + s) * m0 + (s3 - s2) * m1 + (3.0f * s2 - 2.0f * s3) * p1;
}

// derivative of HermiteInterpolate with respect to s
inline float HermiteDerivative(float s, float p0, float m0, float m1, float p1)
{
    const float s2 = s * s;
    return (6.0f * s2 - 6.0f * s) * p0 + (3.0f * s2 - 4.0f * s + 1.0f) * m0 + (3.0f * s2 - 2.0f * s) * m1 + (6.0f * s - 6.0f * s2) * p1;
}
