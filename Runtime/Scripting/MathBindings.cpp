// The internal calls that run the math of the managed value types natively (Vector3,
// Quaternion, Matrix4x4, Bounds, Mathf). None checks the thread: they are pure functions of their
// arguments. Value types arrive by address and results leave through a trailing out address.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/MathBindings.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/VectorRotation.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <algorithm>
#include <cmath>

namespace
{
// Thin native entry points let managed vector, quaternion, matrix, bounds and scalar math run on
// the engine's own routines. Most read their arguments through addresses, call one math function
// and write the result out or return it. The small helpers at the top hold what several quaternion
// calls share: axis-angle construction, normalising and the normalised lerp. The calls keep no
// state, so they can come in any order. Truth values go back as one byte, 0 or 1, and two tables
// at the end pair each managed name with its function.
typedef uint8_t ManagedBool;

// Serves two tests: the shortest axis that still has a direction, and the smallest angle in
// radians for which an axis is worked out.
const float kAxisEpsilon = 1e-6f;
const float kNormalizeEpsilon = 1e-5f;
const float kIdentityTolerance = 1e-5f;
// Both Euler conversions use this one constant; with different orders, angles turned into a
// quaternion and back would describe another rotation.
const math::RotationOrder kScriptRotationOrder = math::kOrderZXY;

// Used by the clamped interpolations; their Unclamped twins pass t on as it is.
float Clamp01(float t)
{
    return std::clamp(t, 0.0f, 1.0f);
}

// The length with the squares summed in double precision, rounded to float before the root.
float LengthOf(double sumOfSquares)
{
    return std::sqrt(static_cast<float>(sumOfSquares));
}

// The axis may have any length above the epsilon, since it is normalised on the way.
Quaternionf FromAxisAngle(const Vector3f& axis, float radians)
{
    const float length = LengthOf(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    // Written as a negated comparison so that a NaN length, for which every comparison is false,
    // also gives the identity.
    if (!(length > kAxisEpsilon))
        return Quaternionf::identity();
    const float half = radians * 0.5f;
    // Dividing the sine by the length normalises the axis in the same step. For axis (0, 0, 2) and
    // a half turn, half is about 1.5708, s is 0.5, and the result is (0, 0, 1) with w near 0.
    const float s = std::sin(half) / length;
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

// The unit quaternion; the identity for one shorter than 1e-5.
Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = LengthOf(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    if (length < kNormalizeEpsilon)
        return Quaternionf::identity();
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// Interpolates the four components in a straight line and scales the result back to unit length.
// This follows the same arc as a slerp but not at an even angular speed.
Quaternionf NormalizedLerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    const float dot = static_cast<float>(double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w);
    // q and -q are the same rotation, so flipping b when the dot product is negative takes the
    // shorter way round. From (0, 0, 0, 1) to (0, 0, 0, -1) the dot is -1, the target becomes (0,
    // 0, 0, 1), and the result stays put for every t.
    const Quaternionf to = dot < 0.0f ? -b : b;
    const Quaternionf r(a.x + t * (to.x - a.x), a.y + t * (to.y - a.y), a.z + t * (to.z - a.z), a.w + t * (to.w - a.w));
    // For unit inputs the squared length is 1 - 2t(1 - t)(1 - |dot|). Its lowest value is 0.5, at
    // t = 0.5 and a dot of 0, so the division below has no zero to meet. Values of t outside 0 to
    // 1 only make it longer.
    const float length = LengthOf(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z + double(r.w) * r.w);
    return Quaternionf(r.x / length, r.y / length, r.z / length, r.w / length);
}

// Vector3.

void Vector3_INTERNAL_CALL_Slerp(const Vector3f* a, const Vector3f* b, float t, Vector3f* value)
{
    *value = Slerp(*a, *b, Clamp01(t));
}

void Vector3_INTERNAL_CALL_SlerpUnclamped(const Vector3f* a, const Vector3f* b, float t, Vector3f* value)
{
    *value = Slerp(*a, *b, t);
}

// Unlike most calls here this one has no separate result: a and b are input and output at once, so
// the managed caller's vectors are overwritten.
void Vector3_INTERNAL_CALL_Internal_OrthoNormalize2(Vector3f* a, Vector3f* b)
{
    OrthoNormalize(a, b);
}

void Vector3_INTERNAL_CALL_Internal_OrthoNormalize3(Vector3f* a, Vector3f* b, Vector3f* c)
{
    OrthoNormalize(a, b, c);
}

void Vector3_INTERNAL_CALL_RotateTowards(const Vector3f* current, const Vector3f* target, float maxRadiansDelta,
                                         float maxMagnitudeDelta, Vector3f* value)
{
    *value = RotateTowards(*current, *target, maxRadiansDelta, maxMagnitudeDelta);
}

// Quaternion.

void Quaternion_INTERNAL_CALL_AngleAxis(float degrees, const Vector3f* axis, Quaternionf* value)
{
    // Worked out in double and rounded to float once at the end: 90 degrees gives 0.25 * 2 *
    // 3.1415927, about 1.5708.
    const float radians = static_cast<float>(double(degrees) / 360.0 * 2.0 * double(3.1415927f));
    *value = FromAxisAngle(*axis, radians);
}

// Differs from AngleAxis in the order of its arguments and in its unit: the angle is in radians
// already.
void Quaternion_INTERNAL_CALL_AxisAngle(const Vector3f* axis, float radians, Quaternionf* value)
{
    *value = FromAxisAngle(*axis, radians);
}

void Quaternion_INTERNAL_CALL_FromToRotation(const Vector3f* from, const Vector3f* to, Quaternionf* value)
{
    *value = FromToRotation(*from, *to);
}

void Quaternion_INTERNAL_CALL_LookRotation(const Vector3f* forward, const Vector3f* up, Quaternionf* value)
{
    *value = LookRotationWithFallback(*forward, *up);
}

void Quaternion_INTERNAL_CALL_Slerp(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* value)
{
    *value = Slerp(*a, *b, Clamp01(t));
}

void Quaternion_INTERNAL_CALL_SlerpUnclamped(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* value)
{
    *value = Slerp(*a, *b, t);
}

void Quaternion_INTERNAL_CALL_Lerp(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* value)
{
    *value = NormalizedLerp(*a, *b, Clamp01(t));
}

// The result is still normalised, so t = 2 gives a unit quaternion beyond b.
void Quaternion_INTERNAL_CALL_LerpUnclamped(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* value)
{
    *value = NormalizedLerp(*a, *b, t);
}

// The conjugate equals the inverse for a unit quaternion. Nothing is normalised here: an input of
// length 2 gives a result of length 2, where the true inverse has length 0.5.
void Quaternion_INTERNAL_CALL_Inverse(const Quaternionf* rotation, Quaternionf* value)
{
    *value = Conjugate(*rotation);
}

// Normalises first, so that a scaled quaternion gives the same angles as its unit form, and one
// too short to have a direction gives those of the identity.
void Quaternion_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf* rotation, Vector3f* value)
{
    *value = QuaternionToEuler(NormalizedOrIdentity(*rotation), kScriptRotationOrder);
}

void Quaternion_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f* euler, Quaternionf* value)
{
    *value = EulerToQuaternion(*euler, kScriptRotationOrder);
}

void Quaternion_INTERNAL_CALL_Internal_ToAxisAngleRad(const Quaternionf* rotation, Vector3f* axis, float* angle)
{
    // Normalising makes w the cosine of half the angle, which both the acos and the square root
    // below depend on.
    const Quaternionf q = NormalizedOrIdentity(*rotation);
    *angle = 2.0f * std::acos(q.w);
    // Near a zero angle w is close to 1 and 1 - w * w is close to 0, so the division below would
    // blow up. Any axis describes no rotation equally well, and the x axis is given.
    if (std::fabs(*angle) <= kAxisEpsilon)
    {
        *axis = Vector3f(1.0f, 0.0f, 0.0f);
        return;
    }
    // The root is the sine of half the angle, by which the vector part is scaled. With z and w
    // both 0.7071 the angle is about 1.5708, s is about 1.4142, and the axis comes out as (0, 0,
    // 1).
    const float s = 1.0f / std::sqrt(1.0f - q.w * q.w);
    *axis = Vector3f(q.x * s, q.y * s, q.z * s);
}

// Matrix4x4.

void Matrix4x4_INTERNAL_CALL_Inverse(const Matrix4x4f* matrix, Matrix4x4f* value)
{
    // Inverted in a local copy, so that the caller's source matrix stays as it was.
    Matrix4x4f copy = *matrix;
    *value = copy.Invert_Full();
}

void Matrix4x4_INTERNAL_CALL_Transpose(const Matrix4x4f* matrix, Matrix4x4f* value)
{
    Matrix4x4f copy = *matrix;
    *value = copy.Transpose();
}

// Unlike Inverse, this one writes straight into value and tells the caller whether the inversion
// succeeded.
ManagedBool Matrix4x4_INTERNAL_CALL_Invert(const Matrix4x4f* matrix, Matrix4x4f* value)
{
    return InvertMatrix4x4_Full(matrix->GetPtr(), value->GetPtr()) ? 1 : 0;
}

// Compares with a tolerance of 1e-5, so a matrix with slight rounding errors still counts as the
// identity.
ManagedBool Matrix4x4_get_isIdentity(const Matrix4x4f* self)
{
    return self->IsIdentity(kIdentityTolerance) ? 1 : 0;
}

float Matrix4x4_INTERNAL_CALL_Determinant(const Matrix4x4f* matrix)
{
    return matrix->GetDeterminant();
}

void Matrix4x4_INTERNAL_CALL_TRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale, Matrix4x4f* value)
{
    // Built in a local and copied out through what the setter returns; Ortho and Perspective work
    // the same way.
    Matrix4x4f matrix;
    *value = matrix.SetTRS(*position, *rotation, *scale);
}

void Matrix4x4_INTERNAL_CALL_Ortho(float left, float right, float bottom, float top, float zNear, float zFar, Matrix4x4f* value)
{
    Matrix4x4f matrix;
    *value = matrix.SetOrtho(left, right, bottom, top, zNear, zFar);
}

void Matrix4x4_INTERNAL_CALL_Perspective(float fov, float aspect, float zNear, float zFar, Matrix4x4f* value)
{
    Matrix4x4f matrix;
    *value = matrix.SetPerspective(fov, aspect, zNear, zFar);
}

// Bounds.

ManagedBool Bounds_INTERNAL_CALL_Internal_Contains(const AABB* bounds, const Vector3f* point)
{
    const Vector3f low = bounds->GetMin();
    const Vector3f high = bounds->GetMax();
    for (int i = 0; i < 3; ++i)
    {
        // The faces belong to the box: with bounds from 0 to 1 on each axis, the point (1, 0.5, 0)
        // is inside. The negated form makes a NaN coordinate count as outside.
        if (!((*point)[i] >= low[i] && (*point)[i] <= high[i]))
            return 0;
    }
    return 1;
}

float Bounds_INTERNAL_CALL_Internal_SqrDistance(const AABB* bounds, const Vector3f* point)
{
    return CalculateSqrDistance(*point, *bounds);
}

ManagedBool Bounds_INTERNAL_CALL_Internal_IntersectRay(const Ray* ray, const AABB* bounds, float* distance)
{
    // IntersectRayAABB reports two distances; the second is dropped and only the first reaches the
    // caller.
    float exit = 0.0f;
    return IntersectRayAABB(*ray, *bounds, distance, &exit) ? 1 : 0;
}

void Bounds_INTERNAL_CALL_Internal_GetClosestPoint(const AABB* bounds, const Vector3f* point, Vector3f* value)
{
    // CalculateClosestPoint also gives the squared distance, which is not passed on here;
    // Internal_SqrDistance is the call for that.
    float sqrDistance = 0.0f;
    CalculateClosestPoint(*point, *bounds, *value, sqrDistance);
}

// Mathf.

int Mathf_NextPowerOfTwo(int value)
{
    return static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(value)));
}

// Compares the distances to the powers on either side, and a tie goes up. For 5 they are 4 and 8,
// and 1 < 3 gives 4; for 6 both distances are 2, so the answer is 8.
int Mathf_ClosestPowerOfTwo(int value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const uint32_t next = NextPowerOfTwo(v);
    const uint32_t previous = next / 2;
    return static_cast<int>(v - previous < next - v ? previous : next);
}

ManagedBool Mathf_IsPowerOfTwo(int value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    // v & (v - 1) clears the lowest set bit, which leaves nothing when there was only one: 8 & 7
    // is 0, while 6 & 5 is 4. Zero has no bit to clear and also answers 1. The unsigned type keeps
    // 0 - 1 well defined.
    return (v & (v - 1)) == 0 ? 1 : 0;
}

float Mathf_GammaToLinearSpace(float value)
{
    return GammaToLinearSpace(value);
}

float Mathf_LinearToGammaSpace(float value)
{
    return LinearToGammaSpace(value);
}

// The noise moved into 0..1 or so: its two constants are single-precision values, applied in
// double precision.
float Mathf_PerlinNoise(float x, float y)
{
    const double offset = 0.69f;
    const double scale = 1.483f;
    // A noise value of 0 becomes about 0.465; -0.69 maps to 0 and 0.793 to 1. Nothing is clamped,
    // so a value beyond those two leaves the range.
    return static_cast<float>((static_cast<double>(PerlinNoise2D(x, y)) + offset) / scale);
}

// The half travels as its raw 16 bits in an integer, the form that HalfToFloat takes back.
uint16_t Mathf_FloatToHalf(float value)
{
    return FloatToHalfConverter::Convert(value);
}

float Mathf_HalfToFloat(uint16_t half)
{
    float value = 0.0f;
    HalfToFloat(half, value);
    return value;
}

// The order has to match kMathFunctions entry by entry: a swapped pair would bind a managed method
// to a function with another signature. ClosestPowerOfTwo stands before NextPowerOfTwo in both
// tables, although the functions are defined the other way round.
const char* const kMathNames[] = {
    "TolvaEngine.Vector3::INTERNAL_CALL_Slerp",
    "TolvaEngine.Vector3::INTERNAL_CALL_SlerpUnclamped",
    "TolvaEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize2",
    "TolvaEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize3",
    "TolvaEngine.Vector3::INTERNAL_CALL_RotateTowards",
    "TolvaEngine.Quaternion::INTERNAL_CALL_AngleAxis",
    "TolvaEngine.Quaternion::INTERNAL_CALL_AxisAngle",
    "TolvaEngine.Quaternion::INTERNAL_CALL_FromToRotation",
    "TolvaEngine.Quaternion::INTERNAL_CALL_LookRotation",
    "TolvaEngine.Quaternion::INTERNAL_CALL_Slerp",
    "TolvaEngine.Quaternion::INTERNAL_CALL_SlerpUnclamped",
    "TolvaEngine.Quaternion::INTERNAL_CALL_Lerp",
    "TolvaEngine.Quaternion::INTERNAL_CALL_LerpUnclamped",
    "TolvaEngine.Quaternion::INTERNAL_CALL_Inverse",
    "TolvaEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad",
    "TolvaEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
    "TolvaEngine.Quaternion::INTERNAL_CALL_Internal_ToAxisAngleRad",
    "TolvaEngine.Matrix4x4::INTERNAL_CALL_Inverse",
    "TolvaEngine.Matrix4x4::INTERNAL_CALL_Transpose",
    "TolvaEngine.Matrix4x4::INTERNAL_CALL_Invert",
    "TolvaEngine.Matrix4x4::get_isIdentity",
    "TolvaEngine.Matrix4x4::INTERNAL_CALL_Determinant",
    "TolvaEngine.Matrix4x4::INTERNAL_CALL_TRS",
    "TolvaEngine.Matrix4x4::INTERNAL_CALL_Ortho",
    "TolvaEngine.Matrix4x4::INTERNAL_CALL_Perspective",
    "TolvaEngine.Bounds::INTERNAL_CALL_Internal_Contains",
    "TolvaEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance",
    "TolvaEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay",
    "TolvaEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint",
    "TolvaEngine.Mathf::ClosestPowerOfTwo",
    "TolvaEngine.Mathf::NextPowerOfTwo",
    "TolvaEngine.Mathf::IsPowerOfTwo",
    "TolvaEngine.Mathf::GammaToLinearSpace",
    "TolvaEngine.Mathf::LinearToGammaSpace",
    "TolvaEngine.Mathf::PerlinNoise",
    "TolvaEngine.Mathf::FloatToHalf",
    "TolvaEngine.Mathf::HalfToFloat",
    nullptr};
// Has no closing null, unlike the names, so it is one entry shorter.
const void* const kMathFunctions[] = {
    SCRIPTING_ICALL(Vector3_INTERNAL_CALL_Slerp),
    SCRIPTING_ICALL(Vector3_INTERNAL_CALL_SlerpUnclamped),
    SCRIPTING_ICALL(Vector3_INTERNAL_CALL_Internal_OrthoNormalize2),
    SCRIPTING_ICALL(Vector3_INTERNAL_CALL_Internal_OrthoNormalize3),
    SCRIPTING_ICALL(Vector3_INTERNAL_CALL_RotateTowards),
    SCRIPTING_ICALL(Quaternion_INTERNAL_CALL_AngleAxis),
    SCRIPTING_ICALL(Quaternion_INTERNAL_CALL_AxisAngle),
    SCRIPTING_ICALL(Quaternion_INTERNAL_CALL_FromToRotation),
    SCRIPTING_ICALL(Quaternion_INTERNAL_CALL_LookRotation),
    SCRIPTING_ICALL(Quaternion_INTERNAL_CALL_Slerp),
    SCRIPTING_ICALL(Quaternion_INTERNAL_CALL_SlerpUnclamped),
    SCRIPTING_ICALL(Quaternion_INTERNAL_CALL_Lerp),
    SCRIPTING_ICALL(Quaternion_INTERNAL_CALL_LerpUnclamped),
    SCRIPTING_ICALL(Quaternion_INTERNAL_CALL_Inverse),
    SCRIPTING_ICALL(Quaternion_INTERNAL_CALL_Internal_ToEulerRad),
    SCRIPTING_ICALL(Quaternion_INTERNAL_CALL_Internal_FromEulerRad),
    SCRIPTING_ICALL(Quaternion_INTERNAL_CALL_Internal_ToAxisAngleRad),
    SCRIPTING_ICALL(Matrix4x4_INTERNAL_CALL_Inverse),
    SCRIPTING_ICALL(Matrix4x4_INTERNAL_CALL_Transpose),
    SCRIPTING_ICALL(Matrix4x4_INTERNAL_CALL_Invert),
    SCRIPTING_ICALL(Matrix4x4_get_isIdentity),
    SCRIPTING_ICALL(Matrix4x4_INTERNAL_CALL_Determinant),
    SCRIPTING_ICALL(Matrix4x4_INTERNAL_CALL_TRS),
    SCRIPTING_ICALL(Matrix4x4_INTERNAL_CALL_Ortho),
    SCRIPTING_ICALL(Matrix4x4_INTERNAL_CALL_Perspective),
    SCRIPTING_ICALL(Bounds_INTERNAL_CALL_Internal_Contains),
    SCRIPTING_ICALL(Bounds_INTERNAL_CALL_Internal_SqrDistance),
    SCRIPTING_ICALL(Bounds_INTERNAL_CALL_Internal_IntersectRay),
    SCRIPTING_ICALL(Bounds_INTERNAL_CALL_Internal_GetClosestPoint),
    SCRIPTING_ICALL(Mathf_ClosestPowerOfTwo),
    SCRIPTING_ICALL(Mathf_NextPowerOfTwo),
    SCRIPTING_ICALL(Mathf_IsPowerOfTwo),
    SCRIPTING_ICALL(Mathf_GammaToLinearSpace),
    SCRIPTING_ICALL(Mathf_LinearToGammaSpace),
    SCRIPTING_ICALL(Mathf_PerlinNoise),
    SCRIPTING_ICALL(Mathf_FloatToHalf),
    SCRIPTING_ICALL(Mathf_HalfToFloat),
};
SCRIPTING_BINDINGS_TABLE(kMathBindings, RegisterMathBindings, kMathNames, kMathFunctions);
}
