/*
 * Turns generator draws into points on a sphere, in a ball or in a disc, and into unit
 * quaternions. The generator is the one piece of shared state, so the order of the draws is part
 * of each result: swapping two of them changes what a given seed produces.
 */
#include "Runtime/Math/Random/RandomGeometry.h"

#include "Runtime/Math/Random/Rand.h"

#include <cmath>

namespace
{
const float kRandomGeometryTwoPi = 6.2831855f;
const float kRandomGeometryOneThird = 0.33333334f;
const float kRandomGeometryIdentityLength = 1e-5f;

// The angle of one draw, from 2 pi (draw 0) down to 0 (draw 1).
float RandomAngle(Rand& rand)
{
    return (1.0f - rand.GetFloat()) * kRandomGeometryTwoPi;
}

// q, or -q when its w is negative: one hemisphere of the rotations.
Quaternionf WithPositiveW(const Quaternionf& q)
{
    return q.w < 0.0f ? Quaternionf(-q.x, -q.y, -q.z, -q.w) : q;
}
}

Vector3f RandomPointOnUnitSphere(Rand& rand)
{
    const float z = static_cast<float>(1.0 - 2.0 * static_cast<double>(rand.GetFloat()));
    const float a = RandomAngle(rand);
    // A negative 1 - z * z would make sqrt return NaN, hence the clamp at 0.
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return Vector3f(r * std::cos(a), r * std::sin(a), z);
}

Vector3f RandomPointInsideUnitSphere(Rand& rand)
{
    const Vector3f onSphere = RandomPointOnUnitSphere(rand);
    // Volume grows with the cube of the radius, so the cube root keeps the centre from being
    // crowded: a draw of 0.125 gives radius 0.5.
    const float scale = std::pow(rand.GetFloat(), kRandomGeometryOneThird);
    return Vector3f(onSphere.x * scale, onSphere.y * scale, onSphere.z * scale);
}

void RandomPointInsideUnitCircle(Rand& rand, float* x, float* y)
{
    const float a = RandomAngle(rand);
    // Area grows with the square of the radius, so a draw of 0.25 gives radius 0.5.
    const float scale = std::pow(rand.GetFloat(), 0.5f);
    *x = std::cos(a) * scale;
    *y = std::sin(a) * scale;
}

Quaternionf RandomQuaternion(Rand& rand)
{
    Quaternionf q;
    for (int i = 0; i < 4; ++i)
        q[i] = 1.0f - 2.0f * rand.GetFloat();
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Too short to divide by; the four draws are still spent.
    if (length < kRandomGeometryIdentityLength)
        return Quaternionf::identity();
    return WithPositiveW(Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length));
}

Quaternionf RandomQuaternionUniform(Rand& rand)
{
    const float v = 1.0f - rand.GetFloat();
    const float a1 = RandomAngle(rand);
    const float a2 = RandomAngle(rand);
    // s1 and s2 squared add up to 1, so no normalising is needed.
    const float s1 = std::sqrt(1.0f - v);
    const float s2 = std::sqrt(v);
    return WithPositiveW(Quaternionf(std::sin(a1) * s1, std::cos(a1) * s1, std::sin(a2) * s2, std::cos(a2) * s2));
}
