/*
 * Turns, blends and orthogonalises 3D vectors. The rotating functions split a vector into length
 * and direction, find an axis from the cross product, turn the direction with a matrix and scale
 * it back to the wanted length. Where no usable axis or direction exists they fall back: to
 * straight-line movement or blending for very short or nearly parallel vectors, and to an
 * arbitrary perpendicular for nearly opposite ones. Vector3f::epsilon decides throughout what
 * counts as too short.
 */
#include "Runtime/Math/VectorRotation.h"

#include "Runtime/Math/Matrix3x3.h"

#include <algorithm>
#include <cmath>

namespace
{
Vector3f RotateAbout(const Vector3f& axis, float angle, const Vector3f& v)
{
    Matrix3x3f rotation;
    rotation.SetAxisAngle(axis, angle);
    return rotation.MultiplyVector3(v);
}

// b * t + a * (1 - t), each product rounded before the sum
Vector3f LinearBlend(const Vector3f& a, const Vector3f& b, float t)
{
    return b * t + a * (1.0f - t);
}

// the two-vector steps shared by both forms; the length test differs at exactly 1e-5
void OrthoNormalizeTwo(Vector3f& u, Vector3f& v, bool perpendicularAtEpsilon)
{
    const float uLength = Magnitude(u);
    u = uLength > Vector3f::epsilon ? u / uLength : Vector3f::xAxis;
    // Removes the part of v along u, which is right only because u already has unit length. For u
    // = (0, 1, 0) and v = (3, 1, 0) the dot product is 1 and (3, 0, 0) remains.
    v = v - u * Dot(u, v);
    const float vLength = Magnitude(v);
    const bool keep = perpendicularAtEpsilon ? vLength > Vector3f::epsilon : vLength >= Vector3f::epsilon;
    v = keep ? v / vLength : PerpendicularUnitVector(u);
}
}

Vector3f PerpendicularUnitVector(const Vector3f& n)
{
    // The threshold is the root of one half. Above it y² + z² exceeds 0.5 for a unit n, otherwise
    // x² + y² is at least about 0.5, so neither root below comes near zero.
    if (std::fabs(n.z) > 0.70710677f)
    {
        const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistanceDelta)
{
    const Vector3f d = target - current;
    const float s = SqrMagnitude(d);
    if (s > maxDistanceDelta * maxDistanceDelta)
    {
        const float length = std::sqrt(s);
        // A gap this short gives no reliable direction, so the point stays where it is.
        if (length > Vector3f::epsilon)
            return current + (d / length) * maxDistanceDelta;
        return current;
    }
    return target;
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta)
{
    const float currentLength = Magnitude(current);
    const float targetLength = Magnitude(target);
    if (currentLength <= Vector3f::epsilon || targetLength <= Vector3f::epsilon)
        return MoveTowards(current, target, maxMagnitudeDelta);

    const Vector3f currentDirection = current / currentLength;
    const Vector3f targetDirection = target / targetLength;
    const float d = Dot(currentDirection, targetDirection);
    // Nearly parallel: the cross product would be too small to normalise into an axis.
    if (d > 0.99999f)
        return MoveTowards(current, target, maxMagnitudeDelta);

    Vector3f axis;
    float angle;
    if (d < -0.99999f)
    {
        axis = PerpendicularUnitVector(currentDirection);
        angle = maxRadiansDelta;
    }
    else
    {
        axis = Normalize(Cross(currentDirection, targetDirection));
        const float between = std::acos(d);
        // Only the upper side is limited, which stops the turn at the target and lets negative
        // angles through.
        angle = maxRadiansDelta > between ? between : maxRadiansDelta;
    }
    const Vector3f rotated = RotateAbout(axis, angle, currentDirection);

    // From length 3 to 1 with a limit of 1, delta is -2 and the result is 3 - min(2, 1) = 2.
    const float delta = targetLength - currentLength;
    const float length = delta > 0.0f ? currentLength + std::min(delta, maxMagnitudeDelta)
                                       : currentLength - std::min(-delta, maxMagnitudeDelta);
    return rotated * length;
}

Vector3f Slerp(const Vector3f& from, const Vector3f& to, float t)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    if (fromLength < Vector3f::epsilon || toLength < Vector3f::epsilon)
        return LinearBlend(from, to, t);

    const float length = toLength * t + fromLength * (1.0f - t);
    // Dividing by both lengths gives the cosine without normalising first. The two tests on d also
    // keep acos inside its domain.
    const float d = Dot(from, to) / (toLength * fromLength);
    if (d > 0.99999f)
        return LinearBlend(from, to, t);

    const Vector3f fromDirection = from / fromLength;
    Vector3f axis;
    float angle;
    if (d < -0.99999f)
    {
        axis = PerpendicularUnitVector(fromDirection);
        angle = t * 3.1415927f;
    }
    else
    {
        axis = Normalize(Cross(from, to));
        angle = std::acos(d) * t;
    }
    return RotateAbout(axis, angle, fromDirection) * length;
}

Vector3f NormalizeRobust(const Vector3f& v, float& invOriginalLength)
{
    Vector3f c = v;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(c[i]) <= Vector3f::epsilon)
            c[i] = 0.0f;
    const float ax = std::fabs(c.x), ay = std::fabs(c.y), az = std::fabs(c.z);

    int largest;
    if (ay > ax)
        largest = ay >= az ? 1 : 2;
    else
        largest = ax >= az ? 0 : 2;

    // Index 0 wins only when x is at least as large as y and z, so x being zero means that all
    // three are.
    if (largest == 0 && ax == 0.0f)
    {
        invOriginalLength = 0.0f;
        return Vector3f::yAxis;
    }

    // dividing by the largest component first keeps tiny vectors away from underflow
    const float m = std::fabs(c[largest]);
    // For (0, -3, 4) the largest is 4, p = 0 and q = -0.75, so k = 0.8. The result is (0, -0.6,
    // 0.8) and the inverse length 0.8 / 4 = 0.2.
    const int a = (largest + 1) % 3, b = (largest + 2) % 3;
    const float p = c[a] / m, q = c[b] / m;
    const float k = 1.0f / std::sqrt(p * p + q * q + 1.0f);
    Vector3f result;
    result[largest] = c[largest] < 0.0f ? -k : k;
    result[a] = p * k;
    result[b] = q * k;
    invOriginalLength = k / m;
    return result;
}

void OrthoNormalize(Vector3f* u, Vector3f* v)
{
    OrthoNormalizeTwo(*u, *v, false);
}

void OrthoNormalize(Vector3f* u, Vector3f* v, Vector3f* w)
{
    OrthoNormalizeTwo(*u, *v, true);
    // Both projections are taken from the unchanged w and removed together, which works because u
    // and v are already perpendicular unit vectors.
    const float g = Dot(*w, *u);
    const float h = Dot(*w, *v);
    *w = *w - (*u * g + *v * h);
    const float wLength = Magnitude(*w);
    *w = wLength > Vector3f::epsilon ? *w / wLength : Cross(*u, *v);
}

void OrthoNormalize(Matrix3x3f& matrix)
{
    Vector3f x = matrix.GetColumn(0), y = matrix.GetColumn(1), z = matrix.GetColumn(2);
    OrthoNormalize(&x, &y, &z);
    matrix.SetBasis(x, y, z);
}
