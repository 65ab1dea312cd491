/*
 * Keeps an obstacle's shape and decides frame by frame when the mesh has to be cut anew for it.
 * The transform message and the setters of shape and carve mode only leave bits in m_DirtyFlags.
 * UpdateState reads these bits, measures the transform against the last snapshot and raises
 * m_Version when the carved shape counts as changed. TakeSnapshot stores the new reference and
 * clears the bits, so each change is counted once. GetCarveShape works from the current transform,
 * not from the snapshot.
 */
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"

#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/Obstacles/ObstacleShapes.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RendererBounds.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3.h"

#include <algorithm>
#include <cmath>

namespace
{
// Also the lower limit of the move thresholds in UpdateState, not just of sizes.
const float kMinimumExtent = 0.00001f;
// The supported-messages bit that asks 3D physics for the body's velocity after each step.
const uint32_t kSupportsVelocityChanged = 0x20;

// NaN fails the comparison and so becomes the minimum as well.
float AtLeastMinimum(float value)
{
    return double(value) > double(kMinimumExtent) ? value : kMinimumExtent;
}

// To a millimetre (per component).
float RoundToMillimetre(float value)
{
    // floor, not truncation, so that negative values round properly too: -0.0016 gives -1.6 + 0.5
    // = -1.1, then -2, so -0.002. Truncating would give -0.001.
    return std::floor(value / 0.001f + 0.5f) * 0.001f;
}

Vector3f RoundToMillimetre(const Vector3f& v)
{
    return Vector3f(RoundToMillimetre(v.x), RoundToMillimetre(v.y), RoundToMillimetre(v.z));
}

// a × b in double precision, rounded to float.
float Product(float a, float b)
{
    return float(double(a) * double(b));
}

// The sum of x and y is rounded to float before z is added. Another order can change the last bit,
// and with it a comparison in HasMoved that is close to the limit.
float SqrMagnitudeRounded(const Vector3f& v)
{
    return float(float(double(Product(v.x, v.x)) + double(Product(v.y, v.y))) + double(Product(v.z, v.z)));
}
}

// Starts with kSettingsChanged set, so the first UpdateState takes a real snapshot before anything
// is compared with the initial values here.
NavMeshObstacle::NavMeshObstacle(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Behaviour(label, mode)
    , m_ManagerIndex(-1)
    , m_Velocity(0.0f, 0.0f, 0.0f)
    , m_SnapshotPosition(0.0f, 0.0f, 0.0f)
    , m_SnapshotRotation(0.0f, 0.0f, 0.0f, 1.0f)
    , m_SnapshotScale(1.0f, 1.0f, 1.0f)
    , m_SnapshotExtentSqr(0.0f)
    , m_DirtyFlags(kSettingsChanged)
    , m_Moving(0)
    , m_StationaryTime(0.0f)
    , m_Version(0)
{
    // Fills the shape and carve fields that the list above leaves out. In a constructor the call
    // runs this class's own Reset.
    Reset();
}

void NavMeshObstacle::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidVelocityChange, OnVelocityChanged, kVelocityChangeParameter);
}

void NavMeshObstacle::Reset()
{
    Super::Reset();
    m_Shape = kBox;
    m_Extents = Vector3f(0.5f, 1.0f, 0.5f);
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_TimeToStationary = 0.5f;
    m_MoveThreshold = 0.1f;
    m_Carve = false;
    m_CarveOnlyStationary = true;
}

void NavMeshObstacle::SmartReset()
{
    Super::SmartReset();
    FitExtents();
}

void NavMeshObstacle::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading writes the fields without going through the setters, so the change has to be marked
    // here.
    MarkSettingsChanged();
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    // An unknown shape, say 7, becomes a capsule. Below, negative or NaN thresholds become 0.
    if (m_Shape != kBox)
        m_Shape = kCapsule;
    m_Extents = Vector3f(AtLeastMinimum(m_Extents.x), AtLeastMinimum(m_Extents.y), AtLeastMinimum(m_Extents.z));
    m_MoveThreshold = m_MoveThreshold > 0.0f ? m_MoveThreshold : 0.0f;
    m_TimeToStationary = m_TimeToStationary > 0.0f ? m_TimeToStationary : 0.0f;
}

uint32_t NavMeshObstacle::CalculateSupportedMessages()
{
    return kSupportsVelocityChanged;
}

void NavMeshObstacle::AddToManager()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    // An index other than -1 means already registered, so a second call does nothing.
    if (manager == nullptr || m_ManagerIndex != -1)
        return;
    manager->RegisterObstacle(*this, m_ManagerIndex);
    // The transform may have changed while the obstacle was away, so its first update must count
    // as a change.
    MarkSettingsChanged();
}

void NavMeshObstacle::RemoveFromManager()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager != nullptr && m_ManagerIndex != -1)
        manager->UnregisterObstacle(m_ManagerIndex);
    // Cleared even when the manager is already gone, or AddToManager would refuse to register with
    // the next one.
    m_ManagerIndex = -1;
}

void NavMeshObstacle::SetShape(int shape)
{
    if (shape == m_Shape)
        return;
    m_Shape = shape;
    // The fit replaces centre and extents, so set the shape before them. It returns early for an
    // unknown shape, which is why the change is marked again below.
    FitExtents();
    MarkSettingsChanged();
}

void NavMeshObstacle::SetCenter(const Vector3f& center)
{
    m_Center = center;
    MarkSettingsChanged();
}

void NavMeshObstacle::SetSize(const Vector3f& size)
{
    m_Extents = size * 0.5f;
    MarkSettingsChanged();
}

void NavMeshObstacle::SetRadius(float radius)
{
    // Stored in x and z alike, so a box gets a square base.
    const float value = radius > kMinimumExtent ? radius : kMinimumExtent;
    m_Extents.x = value;
    m_Extents.z = value;
    MarkSettingsChanged();
}

void NavMeshObstacle::SetHeight(float height)
{
    m_Extents.y = 0.5f * (height > kMinimumExtent ? height : kMinimumExtent);
    MarkSettingsChanged();
}

void NavMeshObstacle::SetCarving(bool carve)
{
    // Setting the same value again must not raise the version and have the mesh cut anew.
    if (carve == m_Carve)
        return;
    m_Carve = carve;
    MarkSettingsChanged();
}

void NavMeshObstacle::SetCarveOnlyStationary(bool onlyStationary)
{
    if (onlyStationary == m_CarveOnlyStationary)
        return;
    m_CarveOnlyStationary = onlyStationary;
    MarkSettingsChanged();
}

void NavMeshObstacle::SetCarvingMoveThreshold(float threshold)
{
    // Not marked as a change: the shape stays the same, and UpdateState reads the threshold afresh
    // each time.
    m_MoveThreshold = threshold;
}

void NavMeshObstacle::SetCarvingTimeToStationary(float seconds)
{
    m_TimeToStationary = seconds;
}

void NavMeshObstacle::FitExtents()
{
    if (m_Shape != kCapsule && m_Shape != kBox)
    {
        ErrorStringObject("Unknown NavMeshObstacle shape", GetInstanceID());
        return;
    }
    AABB bounds;
    // The pointer is tested first because GetGameObject is only usable with an object attached.
    // Without bounds the default sizes below apply.
    const bool hasBounds = GetGameObjectPtr() != nullptr && CalculateLocalAABB(GetGameObject(), &bounds);
    if (m_Shape == kCapsule)
    {
        if (hasBounds)
        {
            const Vector3f extent = RoundToMillimetre(bounds.GetExtent());
            // The wider side decides, so that the capsule covers both: extents (0.4, 1, 0.7)
            // become (0.7, 1, 0.7).
            const float radius = RoundToMillimetre(extent.z > extent.x ? extent.z : extent.x);
            m_Center = RoundToMillimetre(bounds.GetCenter());
            m_Extents = Vector3f(radius, extent.y, radius);
        }
        else
        {
            m_Center = Vector3f(0.0f, 0.0f, 0.0f);
            m_Extents = Vector3f(0.5f, 1.0f, 0.5f);
        }
    }
    else
    {
        m_Center = hasBounds ? RoundToMillimetre(bounds.GetCenter()) : Vector3f(0.0f, 0.0f, 0.0f);
        m_Extents = hasBounds ? RoundToMillimetre(bounds.GetExtent()) : Vector3f(0.5f, 0.5f, 0.5f);
    }
    MarkSettingsChanged();
}

void NavMeshObstacle::ConvertOldLayout(int version, float radius, float height, const Vector3f& size)
{
    if (version == 1)
    {
        // The oldest layout has only a radius and a height and stands on its origin: height 2
        // gives a half height of 1 and a centre at y = 1.
        m_Extents = Vector3f(radius, height * 0.5f, radius);
        m_Center.y = m_Extents.y;
        m_Shape = kCapsule;
    }
    else if (m_Shape == kCapsule)
    {
        // For a capsule, x and z of the size are taken as the radius without halving; only y is
        // halved.
        m_Extents = Vector3f(size.x, size.y * 0.5f, size.z);
        m_Center.y = m_Extents.y;
    }
    else if (m_Shape == kBox)
        m_Extents = size * 0.5f;
    // Replaces the default of true that Reset gives to new obstacles.
    m_CarveOnlyStationary = false;
}

Vector3f NavMeshObstacle::GetScaledDimensions() const
{
    const Transform* transform = GetGameObject().QueryComponentTransform();
    const Vector3f lossy = transform->GetWorldScaleLossy();
    const Vector3f s(std::fabs(lossy.x), std::fabs(lossy.y), std::fabs(lossy.z));
    if (m_Shape != kCapsule)
        return Vector3f(m_Extents.x * s.x, m_Extents.y * s.y, m_Extents.z * s.z);
    // A capsule stays round under uneven scale by taking the larger side: radius 0.5 at scale (2,
    // 1, -3) gives 1.5.
    const float radius = m_Extents.x * (s.z > s.x ? s.z : s.x);
    return Vector3f(radius, m_Extents.y * s.y, radius);
}

void NavMeshObstacle::GetWorldTransform(Vector3f& centre, Vector3f axes[3]) const
{
    const Transform* transform = GetGameObject().QueryComponentTransform();
    centre = transform->TransformPoint(m_Center);
    Matrix3x3f rotation;
    QuaternionToMatrix(transform->GetRotation(), rotation);
    // The axes come from the rotation alone and have length 1. Scale is found only in
    // GetScaledDimensions, so it is not applied twice.
    for (int i = 0; i < 3; ++i)
        axes[i] = rotation.GetColumn(i);
}

void NavMeshObstacle::GetCarveShape(CarveShape& shape) const
{
    const Vector3f dimensions = GetScaledDimensions();
    shape.kind = m_Shape;
    GetWorldTransform(shape.centre, shape.axes);
    shape.extents = dimensions;
    // reach is half the size of the world-aligned box around the turned shape.
    const Vector3f reach = m_Shape == kBox ? RotatedExtents(dimensions, shape.axes[0], shape.axes[1], shape.axes[2])
                                           : CapsuleExtents(dimensions, shape.axes[0], shape.axes[1], shape.axes[2]);
    shape.bounds = MinMaxAABB(shape.centre - reach, shape.centre + reach);
}

void NavMeshObstacle::TakeSnapshot()
{
    const Transform* transform = GetGameObject().QueryComponentTransform();
    transform->GetPositionAndRotation(m_SnapshotPosition, m_SnapshotRotation);
    m_SnapshotScale = transform->GetWorldScaleLossy();
    m_SnapshotExtentSqr = SqrMagnitudeRounded(GetScaledDimensions());
    m_DirtyFlags = 0;
}

// Compares only what the flags name, in squares, and a move of exactly the threshold does not
// count. On false the snapshot and flags stay as they are, so slow drift adds up until it passes
// the threshold.
bool NavMeshObstacle::HasMoved(float threshold) const
{
    if (m_DirtyFlags == 0)
        return false;
    if ((m_DirtyFlags & kSettingsChanged) != 0)
        return true;
    const Transform* transform = GetGameObject().QueryComponentTransform();
    const float limit = Product(threshold, threshold);
    if ((m_DirtyFlags & kPositionChanged) != 0 && SqrMagnitudeRounded(transform->GetPosition() - m_SnapshotPosition) > limit)
        return true;
    if ((m_DirtyFlags & kRotationChanged) != 0)
    {
        // q and -q are the same rotation, hence fabs. Rounding can lift the dot product just above
        // 1, where acos gives NaN, hence min.
        const float dot = std::min(std::fabs(Dot(transform->GetRotation(), m_SnapshotRotation)), 1.0f);
        const float angle = float(2.0 * std::acos(double(dot)));
        // Turns the angle into a distance that grows with size. At scale 1 with extents (0.5, 1,
        // 0.5) the weight is 3 * 1.5 = 4.5, so a threshold of 0.1 is passed above about 0.047 rad,
        // or 2.7 degrees.
        const float weight = Product(SqrMagnitudeRounded(m_SnapshotScale), m_SnapshotExtentSqr);
        if (Product(weight, Product(angle, angle)) > limit)
            return true;
    }
    if ((m_DirtyFlags & kScaleChanged) != 0 &&
        Product(SqrMagnitudeRounded(m_SnapshotScale - transform->GetWorldScaleLossy()), m_SnapshotExtentSqr) > limit)
        return true;
    return false;
}

void NavMeshObstacle::UpdateState(float deltaTime)
{
    if ((m_DirtyFlags & kSettingsChanged) != 0)
    {
        ++m_Version;
        // Clears the flags, so HasMoved below answers false and the version rises only once in
        // this frame.
        TakeSnapshot();
    }
    const float threshold = m_MoveThreshold > kMinimumExtent ? m_MoveThreshold : kMinimumExtent;
    // Once moving, a tenth of the threshold is enough to keep it moving: with 0.1 it starts above
    // 0.1 and rests only below about 0.01 per check.
    const float small = 0.1f * m_MoveThreshold > kMinimumExtent ? 0.1f * m_MoveThreshold : kMinimumExtent;
    if (!m_CarveOnlyStationary)
    {
        if (HasMoved(threshold))
        {
            ++m_Version;
            TakeSnapshot();
        }
        // In this mode the obstacle never counts as moving, and a later switch to stationary
        // carving starts from rest.
        m_StationaryTime = 0.0f;
        m_Moving = 0;
    }
    else if (m_Moving == 0)
    {
        if (HasMoved(threshold))
        {
            ++m_Version;
            m_Moving = 1;
            m_StationaryTime = 0.0f;
            TakeSnapshot();
        }
    }
    else if (HasMoved(small))
    {
        // The snapshot follows the obstacle, so the next frame measures from the new place. The
        // version stays, as nothing is cut while it moves.
        m_StationaryTime = 0.0f;
        TakeSnapshot();
    }
    else
    {
        // With 0.5 s to wait and frames of 0.2 s, the third quiet frame reaches 0.6 and ends the
        // movement. The version rises so that the shape is cut at its resting place.
        m_StationaryTime += deltaTime;
        if (m_StationaryTime > m_TimeToStationary)
        {
            ++m_Version;
            m_Moving = 0;
        }
    }
}

void NavMeshObstacle::OnTransformChanged(void* receiver, int, MessageData& data)
{
    // The cast goes through Component because the class has two bases, and a direct cast from
    // void* would not adjust the address.
    NavMeshObstacle& self = *static_cast<NavMeshObstacle*>(static_cast<Tolva::Component*>(receiver));
    const int mask = data.GetInt();
    if ((mask & 1) != 0)
        self.m_DirtyFlags |= kPositionChanged;
    if ((mask & 2) != 0)
        self.m_DirtyFlags |= kRotationChanged;
    // The message's bits differ from DirtyFlags: scale is 8 there and 4 here, where 8 means
    // kSettingsChanged. The mask must be translated, not copied: 9 becomes 5.
    if ((mask & 8) != 0)
        self.m_DirtyFlags |= kScaleChanged;
}

void NavMeshObstacle::OnVelocityChanged(void* receiver, int, MessageData& data)
{
    NavMeshObstacle& self = *static_cast<NavMeshObstacle*>(static_cast<Tolva::Component*>(receiver));
    // Without a velocity in the message the last one is kept.
    if (const Vector3f* velocity = data.GetPointer<Vector3f>())
        self.m_Velocity = *velocity;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(NavMeshObstacle)
