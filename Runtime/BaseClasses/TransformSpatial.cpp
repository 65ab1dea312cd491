/*
 * Computes world positions, rotations, scales and matrices from the local values along a chain of
 * fathers, and converts world values back into local ones. Readers walk from a transform up
 * through m_Father; positions are kept under a process-wide stamp and world matrices are cached
 * per transform, so later reads can skip the walk. Setters either finish with SendTransformChanged
 * or, in the WithoutNotification forms, store the values and leave the notification to the caller.
 * Moving a transform to another father takes two steps: the world placement is captured under the
 * old father and restored under the new one.
 */
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/TransformInverse.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
const float kRadToDeg = 57.29578f;
const float kDegToRad = 0.017453292f;
const float kTwoPi = 6.2831855f;

// A quaternion shorter than 1e-5 becomes the identity; any other is divided by its length. One
// whose squared length is exactly 1 has length 1, and dividing by 1 gives every value back
// unchanged, so it is returned as it is.
__attribute__((always_inline)) inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float squared = Dot(q, q);
    if (squared == 1.0f)
        return q;
    const float length = std::sqrt(squared);
    // A zero quaternion ends here, before the division. A NaN length fails the comparison, so NaN
    // components stay NaN and do not become the identity.
    if (length < 1e-5f)
        return Quaternionf::identity();
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// Has no branch for short input: a zero quaternion would divide zero by zero and give NaN, so the
// argument must have a length.
Quaternionf NormalizeQuaternion(const Quaternionf& q)
{
    const float squared = Dot(q, q);
    if (squared == 1.0f)
        return q;
    const float length = std::sqrt(squared);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// The axis must have length 1 for the result to be a unit quaternion. Half the angle goes in: a
// half turn about y gives (0, 1, 0, 0) up to rounding.
Quaternionf AxisAngle(const Vector3f& axis, float radians)
{
    const float s = std::sin(radians * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f));
}

// The type of a chain: the scale bits are ORed, the mirror bit is exclusive-ORed (two mirrors
// cancel), and a non-uniform scale hides a uniform one.
int CombineTransformTypes(int a, int b)
{
    int type = ((a | b) & (kUniformScaleTransform | kNonUniformScaleTransform)) | ((a ^ b) & kOddNegativeScaleTransform);
    if ((type & kNonUniformScaleTransform) != 0)
        type &= ~kUniformScaleTransform;
    return type;
}

// The tolerance is absolute, not relative to the size: 0.00001 and 0.00009 count as equal although
// one is nine times the other.
bool ScaleEqual(float a, float b) { return std::fabs(a - b) <= 1e-4f; }

const uint32_t kOneBits = 0x3F800000u;

uint32_t FloatBits(float value)
{
    // Copying the bytes reads the pattern without breaking the aliasing rules. Unlike ==,
    // comparing patterns tells -0 from +0.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Finite and not -0.
bool PassesIdentityUnchanged(float value)
{
    // An exponent field of all ones marks the infinities and NaNs, so one mask rules out both.
    const uint32_t bits = FloatBits(value);
    return bits != 0x80000000u && (bits & 0x7F800000u) != 0x7F800000u;
}

Matrix3x3f RotationAndScale(const Quaternionf& rotation, const Vector3f& scale)
{
    Matrix3x3f m;
    QuaternionToMatrix(rotation, m);
    m.Scale(scale);
    return m;
}

float LookNice(float x)
{
    // From 2^24 on a float has no fractional part left, so there is nothing to round. Below that,
    // values within about 0.00001 of a whole number snap to it: 2.999995 has the whole part 2 and
    // a fraction above 0.99999 and becomes 3, while 0.5 stays.
    if (!std::isfinite(x) || std::fabs(x) >= 16777216.0f)
        return x;
    if (std::fabs(x) < 1.1920929e-7f)
        return 0.0f;
    const float whole = std::floor(x);
    const float fraction = x - whole;
    if (fraction < 1e-5f)
        return whole;
    if (fraction > 0.99999f)
        return whole + 1.0f;
    return x;
}

enum { kMaxCachedChain = 31 };

// The stamp of the kept world positions: 0 is never current, so a cleared position never holds.
// The last stamp is never kept, so once it is reached every position is walked again. Positions
// are kept and read on the main thread only, but animation jobs write the local values of
// disjoint transforms at once and each such write may forget every kept position: both words
// are atomic so that those forgets never race, and whoever clears the kept flag moves the stamp.
const uint32_t kLastWorldPositionStamp = 0xFFFFFFFFu;
std::atomic<uint32_t> gWorldPositionStamp{ 1 };
std::atomic<bool> gWorldPositionKept{ false };  // some position was kept under the current stamp
}

// Forgets any number of kept positions at the cost of one increment: when the stamp goes from 7 to
// 8, positions stored under 7 no longer match.
void Transform::ForgetAllWorldPositions()
{
    if (!gWorldPositionKept.load(std::memory_order_relaxed))
        return;
    // Several threads may have seen the flag set; the exchange returns true to one of them, and
    // that one alone goes on to move the stamp.
    if (!gWorldPositionKept.exchange(false, std::memory_order_relaxed))
        return;
    uint32_t stamp = gWorldPositionStamp.load(std::memory_order_relaxed);
    // A failed exchange reloads stamp, so the next attempt adds to the current value. Stopping at
    // the last stamp keeps the counter from wrapping round to 0, the mark of a cleared position.
    while (stamp != kLastWorldPositionStamp &&
           !gWorldPositionStamp.compare_exchange_weak(stamp, stamp + 1, std::memory_order_relaxed))
    {
    }
}

// Listeners may read any position of the subtree before the notification reaches it: a lone
// transform forgets its own, a hierarchy every kept one.
void Transform::ForgetWorldPositionsBeforeNotifying()
{
    if (m_Children.empty())
        m_WorldPosition.stamp = 0;
    else
        ForgetAllWorldPositions();
}

// Must run after a write to m_LocalScale, because the inverse and matrix methods skip the scale
// entirely while the type is kNoScaleTransform. A stale type would make them ignore the new scale.
void Transform::RecalculateTransformType()
{
    const Vector3f& s = m_LocalScale;
    if (ScaleEqual(s.x, s.y) && ScaleEqual(s.y, s.z))
    {
        // Three equal negative axes, such as (-2, -2, -2), count as non-uniform with the mirror
        // bit, not as uniform. With unequal axes the sign of the product decides: (-1, -1, 1)
        // mirrors twice and gets no mirror bit.
        if (ScaleEqual(s.x, 1.0f))
            m_InternalTransformType = kNoScaleTransform;
        else
            m_InternalTransformType = s.x < 0.0f ? kNonUniformScaleTransform | kOddNegativeScaleTransform : kUniformScaleTransform;
    }
    else
        m_InternalTransformType = s.x * s.y * s.z < 0.0f ? kNonUniformScaleTransform | kOddNegativeScaleTransform : kNonUniformScaleTransform;
}

// The type is copied along with the scale it was derived from, so it needs no recalculation. No
// change bit is recorded here.
void Transform::CopyTRSNoNotification(const Transform& other)
{
    ForgetKeptWorldPositions();
    m_LocalRotation = other.m_LocalRotation;
    m_LocalPosition = other.m_LocalPosition;
    m_LocalScale = other.m_LocalScale;
    m_InternalTransformType = other.m_InternalTransformType;
}

Vector3f Transform::InverseScale() const
{
    Vector3f inverse;
    // An axis scaled to almost nothing gets 0 instead of a huge or infinite reciprocal, so inverse
    // transforms flatten it: (2, 0, 4) gives (0.5, 0, 0.25).
    for (int i = 0; i < 3; ++i)
        inverse[i] = std::fabs(m_LocalScale[i]) > 1e-5f ? 1.0f / m_LocalScale[i] : 0.0f;
    return inverse;
}

Vector3f Transform::GetPosition() const
{
    const uint32_t stamp = gWorldPositionStamp.load(std::memory_order_relaxed);
    if (m_WorldPosition.stamp == stamp)
        return m_WorldPosition.position;
    // The local position is already in the father's space, so the walk starts there and the
    // transform's own rotation and scale play no part. Each ancestor scales, then rotates, then
    // translates: a local (1, 0, 0) under an unrotated father at (10, 0, 0) with scale 2 ends at
    // (12, 0, 0).
    Vector3f p = m_LocalPosition;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
        p = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p)) + a->m_LocalPosition;
    if (stamp != kLastWorldPositionStamp)
    {
        m_WorldPosition.position = p;
        m_WorldPosition.stamp = stamp;
        // Without this flag ForgetAllWorldPositions would return early and the position just
        // stored would outlive the next change.
        gWorldPositionKept.store(true, std::memory_order_relaxed);
    }
    return p;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf q = m_LocalRotation;
    // Ancestors multiply from the left, giving grandfather * father * local. Scales are not looked
    // at, so a mirrored ancestor leaves no trace in the result.
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
        q = a->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    GetPositionAndRotationWithTransformType(position, rotation);
}

// Gathers the three results in a single walk, using neither the kept position nor the cached
// matrix and storing nothing.
int Transform::GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    int type = m_InternalTransformType;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
    {
        p = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p)) + a->m_LocalPosition;
        q = a->m_LocalRotation * q;
        type = CombineTransformTypes(type, a->m_InternalTransformType);
    }
    position = p;
    rotation = q;
    return type;
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    const Matrix3x3f local = RotationAndScale(m_LocalRotation, m_LocalScale);
    if (m_Father == nullptr)
        return local;
    // The father's product goes on the left, so the recursion multiplies from the root downwards.
    // A rotated child below a non-uniform scale brings shear into the matrix, which no rotation
    // with three scale factors can express.
    Matrix3x3f world = m_Father->GetWorldRotationAndScale();
    world *= local;
    return world;
}

Matrix3x3f Transform::GetWorldScale() const
{
    Matrix3x3f scale;
    // Multiplying by the inverse world rotation from the left removes the rotation and leaves
    // scale, plus any shear as off-diagonal entries.
    QuaternionToMatrix(Conjugate(GetRotation()), scale);
    scale *= GetWorldRotationAndScale();
    return scale;
}

Vector3f Transform::GetWorldScaleLossy() const
{
    // Taking the diagonal drops that shear, so the three factors are exact just where the chain
    // has none.
    const Matrix3x3f scale = GetWorldScale();
    return Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    // Starts at this transform, not at its father as GetPosition does, so the transform's own
    // scale and rotation count as well. The point (0, 0, 0) therefore lands on the world position.
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        p = RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p)) + t->m_LocalPosition;
    return p;
}

Vector3f Transform::TransformVector(const Vector3f& vector) const
{
    Vector3f v = vector;
    // The same walk without the translations: moving a transform does not change the vectors it
    // maps.
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        v = RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, v));
    return v;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    // Ancestors are undone first, from the root down, and then this transform in reverse order:
    // translation, rotation, scale. With a father at (10, 0, 0) and scale 2, the world point (12,
    // 0, 0) becomes (2, 0, 0) and then (1, 0, 0). The conjugate is the inverse only for a unit
    // rotation.
    Vector3f p = m_Father != nullptr ? m_Father->InverseTransformPoint(point) : point;
    p = RotateVectorByQuat(Conjugate(m_LocalRotation), p - m_LocalPosition);
    return m_InternalTransformType != kNoScaleTransform ? Scale(InverseScale(), p) : p;
}

Vector3f Transform::InverseTransformVector(const Vector3f& vector) const
{
    Vector3f v = m_Father != nullptr ? m_Father->InverseTransformVector(vector) : vector;
    v = RotateVectorByQuat(Conjugate(m_LocalRotation), v);
    return m_InternalTransformType != kNoScaleTransform ? Scale(InverseScale(), v) : v;
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Vector3f Transform::TransformPointWithLocalOffset(const Vector3f& point, const Vector3f& offset) const
{
    // Gives the world position this transform would need for its local offset to land on point. If
    // it stands at (5, 0, 0), the offset maps to (7, 0, 0) and point is (10, 0, 0), the answer is
    // (8, 0, 0).
    return GetPosition() + (point - TransformPoint(offset));
}

int Transform::CalculateLocalTransformMatrix(Matrix4x4f& matrix) const
{
    if (m_InternalTransformType == kNoScaleTransform)
        matrix.SetTR(m_LocalPosition, m_LocalRotation);
    else
        matrix.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m_InternalTransformType;
}

// Multiplies upwards and caches the result for this transform alone; ancestors it passes stay
// uncached. Because a cached matrix contains the whole chain above it, it is valid only while no
// ancestor changes.
void Transform::CalculateTransformMatrixIterative(Matrix4x4f& matrix, int& type) const
{
    if (m_HasCachedWorldMatrix)
    {
        matrix = m_CachedWorldMatrix;
        type = m_CachedWorldTransformType;
        return;
    }
    type = LocalTRS(matrix);
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
    {
        Matrix4x4f product;
        // A cached ancestor already includes everything above it, so one more product finishes the
        // walk.
        if (a->m_HasCachedWorldMatrix)
        {
            MultiplyMatrices4x4(&a->m_CachedWorldMatrix, &matrix, &product);
            matrix = product;
            type = CombineTransformTypes(type, a->m_CachedWorldTransformType);
            break;
        }
        Matrix4x4f local;
        type = CombineTransformTypes(type, a->LocalTRS(local));
        MultiplyMatrices4x4(&local, &matrix, &product);
        matrix = product;
    }
    m_CachedWorldMatrix = matrix;
    m_CachedWorldTransformType = static_cast<uint8_t>(type);
    m_HasCachedWorldMatrix = true;
}

int Transform::CalculateTransformMatrix(Matrix4x4f& matrix) const
{
    if (!m_HasCachedWorldMatrix)
    {
        // Bottom up, the uncached part of the chain (no allocation); above a full array the
        // next ancestor is computed on its own first.
        const Transform* chain[kMaxCachedChain];
        int count = 0;
        const Transform* t = this;
        while (t != nullptr && !t->m_HasCachedWorldMatrix && count < kMaxCachedChain)
        {
            chain[count++] = t;
            t = t->m_Father;
        }
        // In an uncached chain of 40 transforms the array holds the lowest 31, and the 32nd is
        // computed here by the walk that needs no array. Afterwards the father of the topmost
        // collected transform is either null or cached.
        if (t != nullptr && !t->m_HasCachedWorldMatrix)
        {
            Matrix4x4f ignored;
            int ignoredType;
            t->CalculateTransformMatrixIterative(ignored, ignoredType);
        }
        // Runs from the top down because each product reads the father's cached matrix, which the
        // step before has just filled in.
        for (int i = count - 1; i >= 0; --i)
        {
            const Transform& current = *chain[i];
            Matrix4x4f local;
            const int localType = current.LocalTRS(local);
            if (current.m_Father != nullptr)
            {
                MultiplyMatrices4x4(&current.m_Father->m_CachedWorldMatrix, &local, &current.m_CachedWorldMatrix);
                current.m_CachedWorldTransformType =
                    static_cast<uint8_t>(CombineTransformTypes(localType, current.m_Father->m_CachedWorldTransformType));
            }
            else
            {
                current.m_CachedWorldMatrix = local;
                current.m_CachedWorldTransformType = static_cast<uint8_t>(CombineTransformTypes(localType, 0));
            }
            current.m_HasCachedWorldMatrix = true;
        }
    }
    matrix = m_CachedWorldMatrix;
    return m_CachedWorldTransformType;
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f matrix;
    CalculateTransformMatrix(matrix);
    return matrix;
}

// Assembled from inverted parts instead of inverting the world matrix, so a zero scale axis gives
// zeros and not a failed inversion. Read from right to left, the father's inverse applies first,
// then translation and rotation, then scale. The result is not cached.
Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f matrix;
    matrix.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_InternalTransformType != kNoScaleTransform)
    {
        Matrix4x4f scaled;
        scaled.SetScale(InverseScale());
        scaled *= matrix;
        matrix = scaled;
    }
    if (m_Father != nullptr)
        matrix *= m_Father->GetWorldToLocalMatrix();
    return matrix;
}

// Just the axes are free of scale: the position still comes from the full walk, where ancestor
// scales move it. The returned reference is the caller's own matrix.
const Matrix4x4f& Transform::GetLocalToWorldMatrixNoScale(Matrix4x4f& matrix) const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    return matrix.SetTR(position, rotation);
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Matrix4x4f matrix;
    return GetLocalToWorldMatrixNoScale(matrix);
}

const Matrix4x4f& Transform::GetWorldToLocalMatrixNoScale(Matrix4x4f& matrix) const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    return matrix.SetTRInverse(position, rotation);
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Matrix4x4f matrix;
    return GetWorldToLocalMatrixNoScale(matrix);
}

int Transform::CalculateTransformMatrixDisableScale(Matrix4x4f& matrix) const
{
    Vector3f position;
    Quaternionf rotation;
    // The type still reports the chain's scale although the matrix leaves it out, so a caller can
    // tell that something was dropped.
    const int type = GetPositionAndRotationWithTransformType(position, rotation);
    matrix.SetTR(position, rotation);
    return type;
}

int Transform::CalculateTransformMatrixScaleDelta(Matrix4x4f& matrix) const
{
    Matrix4x4f world;
    const int type = CalculateTransformMatrix(world);
    if ((type & (kUniformScaleTransform | kNonUniformScaleTransform)) == 0)
    {
        matrix.SetIdentity();
        return type;
    }
    // Taking the unscaled placement off the world matrix leaves scale and shear. Both share one
    // world position, so the translation would cancel apart from rounding, and it is set to zero
    // exactly.
    GetWorldToLocalMatrixNoScale(matrix);
    matrix *= world;
    matrix.SetPosition(Vector3f::zero);
    return type;
}

// On entry matrix must hold the world matrix with scale; on return it holds the one without. It is
// therefore read into scaleOnly before the last call overwrites it.
void Transform::CalculateScaleOnlyMatrix(Matrix4x4f& matrix, Matrix4x4f& scaleOnly) const
{
    GetWorldToLocalMatrixNoScale(scaleOnly);
    scaleOnly *= matrix;
    scaleOnly.SetPosition(Vector3f::zero);
    GetLocalToWorldMatrixNoScale(matrix);
}

void Transform::SetLocalPosition(const Vector3f& position)
{
    if (position == m_LocalPosition)
        return;
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    if (rotation == m_LocalRotation)
        return;
    m_LocalRotation = rotation;
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalRotationSafe(const Quaternionf& rotation)
{
    SetLocalRotation(NormalizeSafe(rotation));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (scale == m_LocalScale)
        return;
    m_LocalScale = scale;
    // The type has to match the new scale before the notification goes out, since a listener may
    // ask for a matrix.
    RecalculateTransformType();
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

// Does not compare with the old values, so it notifies even when nothing changed, unlike the
// setters for a single value.
void Transform::SetLocalPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    m_LocalPosition = position;
    m_LocalRotation = rotation;
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    // Normalised before the comparison, because that is the form that gets stored: (0, 0, 0, 2)
    // equals a stored identity and sends nothing.
    const Quaternionf normalized = NormalizeSafe(rotation);
    if (normalized == m_LocalRotation && position == m_LocalPosition && scale == m_LocalScale)
        return;
    m_LocalRotation = normalized;
    m_LocalPosition = position;
    int mask = kPositionChanged | kRotationChanged;
    if (scale != m_LocalScale)
    {
        m_LocalScale = scale;
        mask |= kScaleChanged;
    }
    RecalculateTransformType();
    SendTransformChanged(mask);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees, math::RotationOrder order)
{
    SetLocalRotation(NormalizeSafe(EulerToQuaternion(degrees * kDegToRad, order)));
}

Vector3f Transform::GetLocalEulerAngles(math::RotationOrder order) const
{
    Vector3f euler = QuaternionToEuler(NormalizeSafe(m_LocalRotation), order);
    // Moves angles into one turn with a slack of 0.0001 radians at both ends, so rounding noise
    // around zero does not jump to almost 360. A quarter turn backwards reads 270 degrees, while
    // -0.00005 radians stays at about -0.003 degrees.
    for (int i = 0; i < 3; ++i)
    {
        if (euler[i] < -0.0001f)
            euler[i] += kTwoPi;
        else if (euler[i] > 6.2830853f)
            euler[i] -= kTwoPi;
        euler[i] *= kRadToDeg;
    }
    return euler;
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    ForgetKeptWorldPositions();
    m_LocalPosition = m_Father != nullptr ? m_Father->InverseTransformPoint(position) : position;
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    ForgetKeptWorldPositions();
    // The world rotation is the father's times the local one, so multiplying by the father's
    // conjugate from the left leaves the local rotation.
    m_LocalRotation = m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation;
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionWithoutNotification(position);
    SetRotationWithoutNotification(rotation);
}

void Transform::SetPositionAndRotationSafeWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionWithoutNotification(position);
    SetRotationWithoutNotification(rotation);
    // Normalises after the conversion, which also removes any length error that the father's chain
    // brought in.
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
}

void Transform::SetPosition(const Vector3f& position)
{
    // Goes through SetLocalPosition, so a world position that converts to the stored local value
    // sends no notification.
    const Vector3f local = m_Father != nullptr ? m_Father->InverseTransformPoint(position) : position;
    SetLocalPosition(local);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetLocalRotation(m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation);
}

void Transform::SetRotationSafe(const Quaternionf& rotation)
{
    SetLocalRotation(NormalizeSafe(m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation));
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationWithoutNotification(position, rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationSafeWithoutNotification(position, rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionWithLocalOffset(const Vector3f& position, const Vector3f& offset)
{
    SetPosition(TransformPointWithLocalOffset(position, offset));
}

// Solves the local scale for the current father and local rotation, so both must be in place
// before the call.
void Transform::SetWorldRotationAndScaleWithoutNotification(const Matrix3x3f& worldRotationAndScale)
{
    ForgetKeptWorldPositions();
    // With a scale of one the world matrix holds everything except the scale being solved for. Its
    // inverse times the wanted matrix then has that scale on the diagonal: a root without rotation
    // and a target of diagonal (2, 3, 4) gets (2, 3, 4).
    m_LocalScale = Vector3f::one;
    Matrix3x3f inverse = GetWorldRotationAndScale();
    InvertRotationAndScale(inverse);   // a singular matrix becomes all zeros, and so does the scale
    for (int axis = 0; axis < 3; ++axis)
    {
        // Computes just the diagonal of the product; shear that a local scale cannot reproduce is
        // dropped.
        float sum = 0.0f;
        for (int k = 0; k < 3; ++k)
            sum += inverse.Get(axis, k) * worldRotationAndScale.Get(k, axis);
        m_LocalScale[axis] = sum;
    }
    RecalculateTransformType();
}

// Compares the axes exactly, without the tolerance of ScaleEqual, since a product of x values
// stands for all three axes. On false the output is left untouched.
bool Transform::GetExactUniformWorldScale(float& scale) const
{
    float product = 1.0f;
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
    {
        const Vector3f& s = t->m_LocalScale;
        if (s.x != s.y || s.y != s.z)
            return false;
        product *= s.x;
    }
    scale = product;
    return true;
}

// An identity ancestor multiplies by exactly 1 and adds exactly +0 or -0 to every value that
// passes it, which gives back any finite value but -0 bit for bit (-0 + +0 is +0, 0 times an
// infinity is NaN). So where every ancestor of the old and of the new chain is the identity
// (compared bit for bit), a local position and rotation of such values come out of the world
// placement's walks, out and back, unchanged; only the normalising of the rotation and the
// uniform scale's (x, x, x) are left to do.
bool Transform::KeepsLocalValuesBetweenIdentityChains(const Transform* newParent) const
{
    const auto isIdentity = [](const Transform& t) {
        const Vector3f& p = t.m_LocalPosition;
        const Quaternionf& q = t.m_LocalRotation;
        const Vector3f& s = t.m_LocalScale;
        // ORing the patterns gives zero only if each value is +0; the sign bit of a -0 would show
        // up here.
        return (FloatBits(p.x) | FloatBits(p.y) | FloatBits(p.z) | FloatBits(q.x) | FloatBits(q.y) | FloatBits(q.z)) == 0 &&
               FloatBits(q.w) == kOneBits && FloatBits(s.x) == kOneBits && FloatBits(s.y) == kOneBits && FloatBits(s.z) == kOneBits;
    };
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
    {
        if (!isIdentity(*a))
            return false;
    }
    for (const Transform* a = newParent; a != nullptr; a = a->m_Father)
    {
        if (!isIdentity(*a))
            return false;
    }
    const Vector3f& p = m_LocalPosition;
    const Quaternionf& q = m_LocalRotation;
    const Vector3f& s = m_LocalScale;
    return PassesIdentityUnchanged(p.x) && PassesIdentityUnchanged(p.y) && PassesIdentityUnchanged(p.z) && PassesIdentityUnchanged(q.x) &&
           PassesIdentityUnchanged(q.y) && PassesIdentityUnchanged(q.z) && PassesIdentityUnchanged(q.w) && s.x == s.y && s.y == s.z &&
           std::isfinite(s.x);
}

// Where every scale of both chains has three equal axes, the local scale that keeps the world
// scale is the old chain's product over the new parent chain's; any other is solved from the
// world rotation-and-scale matrices.
void Transform::CaptureWorldPlacement(const Transform* newParent, WorldPlacement& placement) const
{
    // Has to run while m_Father is still the old father. In this case just the kind is filled in,
    // and the local values themselves serve as the record.
    if (KeepsLocalValuesBetweenIdentityChains(newParent))
    {
        placement.kind = kPlacementUnchanged;
        return;
    }
    GetPositionAndRotation(placement.position, placement.rotation);
    float oldWorldScale = 1.0f;
    float parentWorldScale = 1.0f;
    // The order of the tests matters: the quotient is formed only after the new chain's scale is
    // known and not zero. An old scale of 6 under a new chain of 2 gives the local scale 3; a
    // quotient that overflows falls back to the general solution.
    const bool uniform = GetExactUniformWorldScale(oldWorldScale) &&
                         (newParent == nullptr || newParent->GetExactUniformWorldScale(parentWorldScale)) && parentWorldScale != 0.0f &&
                         std::isfinite(oldWorldScale / parentWorldScale);
    placement.kind = uniform ? kPlacementUniform : kPlacementGeneral;
    if (uniform)
        placement.uniformScale = oldWorldScale / parentWorldScale;
    else
        placement.rotationAndScale = GetWorldRotationAndScale();
}

// The same values as SetPositionAndRotationSafeWithoutNotification, without storing the rotation
// before it is normalised.
void Transform::RestoreWorldPlacementWithoutNotification(const WorldPlacement& placement)
{
    ForgetKeptWorldPositions();
    if (placement.kind == kPlacementUnchanged)
    {
        // The uniform case's scale: the product of the old chain's (x times ones) over the new one's (one).
        m_LocalRotation = NormalizeSafe(m_LocalRotation);
        // The axes compare equal, yet one may be -0 and another +0; copying x gives all three the
        // same bits.
        m_LocalScale = Vector3f(m_LocalScale.x, m_LocalScale.x, m_LocalScale.x);
        RecalculateTransformType();
        return;
    }
    // Expects m_Father to be the new father already, since the world values are converted through
    // it.
    if (const Transform* parent = m_Father)
    {
        m_LocalPosition = parent->InverseTransformPoint(placement.position);
        m_LocalRotation = NormalizeSafe(Conjugate(parent->GetRotation()) * placement.rotation);
    }
    else
    {
        m_LocalPosition = placement.position;
        m_LocalRotation = NormalizeSafe(placement.rotation);
    }
    if (placement.kind == kPlacementGeneral)
    {
        // The solver reads the local rotation through the world matrix, so the rotation must be
        // stored before this call.
        SetWorldRotationAndScaleWithoutNotification(placement.rotationAndScale);
        return;
    }
    m_LocalScale = Vector3f(placement.uniformScale, placement.uniformScale, placement.uniformScale);
    RecalculateTransformType();
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    SetWorldRotationAndScaleWithoutNotification(worldRotationAndScale);
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::RotateAroundLocal(const Vector3f& localAxis, float radians)
{
    // Multiplying from the left turns about an axis given in the father's space, after the
    // existing rotation. The axis must have length 1.
    m_LocalRotation = NormalizeQuaternion(AxisAngle(localAxis, radians) * m_LocalRotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::RotateAround(const Vector3f& worldAxis, float radians)
{
    // Brings the world axis into this transform's own space, which is why the new turn is
    // multiplied from the right. The result equals turning about worldAxis in world space.
    const Vector3f axis = InverseTransformDirection(worldAxis);
    m_LocalRotation = NormalizeQuaternion(m_LocalRotation * AxisAngle(axis, radians));
    SendTransformChanged(kRotationChanged);
}

void Transform::RotateAroundLocalSafe(const Vector3f& localAxis, float radians)
{
    // The limit applies to the squared length, so axes shorter than about 0.0032 do nothing and
    // are not normalised.
    if (SqrMagnitude(localAxis) <= 1e-5f)
        return;
    RotateAroundLocal(Normalize(localAxis), radians);
}

void Transform::RotateAroundSafe(const Vector3f& worldAxis, float radians)
{
    const Vector3f axis = InverseTransformDirection(worldAxis);
    if (SqrMagnitude(axis) <= 1e-5f)
        return;
    m_LocalRotation = NormalizeQuaternion(m_LocalRotation * AxisAngle(Normalize(axis), radians));
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalRotationWithoutNotification(const Quaternionf& rotation)
{
    ForgetKeptWorldPositions();
    m_LocalRotation = rotation;
    // The bit is added to those already pending, so several silent writes add up until the change
    // is sent.
    m_PendingChangeMask |= kRotationChanged;
}

void Transform::SetLocalScaleWithoutNotification(const Vector3f& scale)
{
    ForgetKeptWorldPositions();
    m_LocalScale = scale;
    m_PendingChangeMask |= kScaleChanged;
    RecalculateTransformType();
}

void Transform::SetLocalPositionOnCompareWithoutNotification(const Vector3f& position)
{
    // Squares the limit instead of taking a root, so moves of up to 0.00001 are ignored. The
    // stored value stays as it was, so a slow drift is still written once its sum passes the
    // limit.
    if (SqrMagnitude(position - m_LocalPosition) <= 1e-5f * 1e-5f)
        return;
    SetLocalPositionWithoutNotification(position);
}

void Transform::SetLocalScaleOnCompareWithoutNotification(const Vector3f& scale)
{
    if (SqrMagnitude(scale - m_LocalScale) <= 1e-5f * 1e-5f)
        return;
    SetLocalScaleWithoutNotification(scale);
}

void Transform::SetLocalRotationOnCompareWithoutNotification(const Quaternionf& rotation)
{
    const Quaternionf& q = m_LocalRotation;
    const Quaternionf d(q.x - rotation.x, q.y - rotation.y, q.z - rotation.z, q.w - rotation.w);
    const Quaternionf e(q.x + rotation.x, q.y + rotation.y, q.z + rotation.z, q.w + rotation.w);
    const float limit = 1e-5f * 1e-5f;
    // q and -q are the same rotation, so the sum is tested as well as the difference: (0, 0, 0,
    // -1) against a stored (0, 0, 0, 1) gives a zero sum and is not written.
    if (Dot(d, d) <= limit || Dot(e, e) <= limit)
        return;
    SetLocalRotationWithoutNotification(rotation);
}

// Rounds scale and position axis by axis and leaves the rotation alone. It sends no notification
// and records no change bit.
void Transform::MakeEditorValuesLookNice()
{
    ForgetKeptWorldPositions();
    for (int i = 0; i < 3; ++i)
    {
        m_LocalScale[i] = LookNice(m_LocalScale[i]);
        m_LocalPosition[i] = LookNice(m_LocalPosition[i]);
    }
}
