/*
 * Keeps a kit capsule shape in step with a radius, a total height, an axis and a centre under the
 * transform's lossy world scale. GetGlobalExtents turns these into the scaled radius and the
 * cylinder length without caps, which Create and ApplyGeometry halve for the kit. The axis matters
 * twice: it picks which scale components count, and GetDirectionRotation turns the shape onto it,
 * so a new axis needs both a refit and a new pose.
 */
#include "Runtime/Dynamics/CapsuleCollider.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RendererBounds.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cmath>

namespace
{
void AddCapsuleColliderRegistration(void*)
{
    AddCoreClassRegistration(&CapsuleCollider::RegisterClassCallbacks);
}

InitCleanupRegistration gCapsuleColliderRegistration(AddCapsuleColliderRegistration, nullptr);

// Floor for the scaled height, radius and cylinder length, which keeps flat or zero-scaled
// capsules at positive dimensions.
const float kMinCapsuleValue = 0.00001f;
}

CapsuleCollider::CapsuleCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Radius(0.5f)
    , m_Height(1.0f)
    , m_Direction(1)
    , m_Center(0.0f, 0.0f, 0.0f)
{
}

CapsuleCollider::~CapsuleCollider()
{
    Cleanup();
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void CapsuleCollider::SmartReset()
{
    Super::SmartReset();
    AABB local;
    if (GetGameObjectPtr() != nullptr && CalculateLocalAABB(GetGameObject(), &local))
    {
        const Vector3f& extent = local.GetExtent();
        // The capsule is fitted upright: bounds with half extents (0.5, 1, 0.3) give radius 0.5
        // and total height 2.
        SetRadius(extent.x >= extent.z ? extent.x : extent.z);
        SetHeight(extent.y * 2.0f);
        m_Center = local.GetCenter();
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    }
    m_Direction = 1;
    TransformChanged(kColliderGeometryChanged);
}

void CapsuleCollider::CheckConsistency()
{
    Super::CheckConsistency();
    m_Direction = std::clamp(m_Direction, 0, 2);
}

void CapsuleCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // GetGlobalExtents clamps the axis itself, but GetDirectionRotation takes an unknown value as
    // X. A loaded 3 left as it is would be sized along Z yet posed along X, so it is clamped
    // before the shape is touched.
    m_Direction = std::clamp(m_Direction, 0, 2);
    if (m_Shape != nullptr)
    {
        GeometryChanged();
        TransformChanged(kColliderGeometryChanged | kPositionChanged | kRotationChanged);
    }
    Super::AwakeFromLoad(mode);
}

CapsuleCollider::Extents CapsuleCollider::GetGlobalExtents(const Vector3f& scale) const
{
    const Vector3f lossy = GetGameObject().QueryComponent<Transform>()->GetWorldScaleLossy();
    const Vector3f s(scale.x * lossy.x, scale.y * lossy.y, scale.z * lossy.z);
    const int d = std::clamp(m_Direction, 0, 2);
    // The height scales with the capsule's own axis; the radius takes the larger scale of the
    // other two, since the cross-section must stay round.
    float h = std::fabs(s[d] * m_Height);
    if (h < kMinCapsuleValue)
        h = kMinCapsuleValue;
    const float first = std::fabs(s[(d + 1) % 3]);
    const float second = std::fabs(s[(d + 2) % 3]);
    const float r = m_Radius * (first >= second ? first : second);
    // The caps take one radius at each end: height 2 and radius 0.5 leave a cylinder of 1. When
    // the height is no more than two radii, the floor leaves practically a sphere.
    const float c = h - 2.0f * r;
    return Extents{std::max(r, kMinCapsuleValue), std::max(c, kMinCapsuleValue)};
}

Quaternionf CapsuleCollider::GetDirectionRotation() const
{
    const float half = 0.70710678f;     // sin and cos of 45 degrees
    // A turn of -90 degrees about Z, which takes X to -Y; the Z case turns 90 degrees about Y and
    // takes X to -Z. The sign is harmless because a capsule is the same from both ends.
    if (m_Direction == 1)
        return Quaternionf(0.0f, 0.0f, -half, half);
    if (m_Direction == 2)
        return Quaternionf(0.0f, half, 0.0f, half);
    return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix4x4f CapsuleCollider::CalculateWorldMatrix() const
{
    Matrix4x4f matrix;
    CalculateShapeMatrix(*GetGameObject().QueryComponent<Transform>(), matrix);
    return matrix;
}

void CapsuleCollider::CalculateShapeMatrix(const Transform& transform, Matrix4x4f& out) const
{
    // No scale goes into the matrix, because the extents already contain it.
    out.SetTR(transform.TransformPoint(m_Center), transform.GetRotation() * GetDirectionRotation());
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    SetCenterValue(m_Center, center);
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    GeometryChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height == m_Height)
        return;
    m_Height = height;
    GeometryChanged();
}

void CapsuleCollider::SetDirection(int direction)
{
    // Clamped before the comparison, so asking for 5 while the axis is 2 counts as no change.
    direction = std::clamp(direction, 0, 2);
    if (direction == m_Direction)
        return;
    m_Direction = direction;
    if (m_Shape == nullptr)
        return;
    // Another axis reads the scale on other axes: the geometry is refitted with the pose.
    ApplyGeometry();
    TransformChanged(kColliderGeometryChanged);
}

void CapsuleCollider::ApplyGeometry()
{
    PhysicsKit& kit = GetDynamicsSDK();
    // The current geometry is read first so that only radius and half height change.
    KitGeometry geometry = kit.GetGeometry(*m_Shape);
    const Extents extents = GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f));
    geometry.radius = extents.radius;
    geometry.halfHeight = extents.height * 0.5f;
    kit.SetGeometry(*m_Shape, geometry);
}

void CapsuleCollider::Create(const Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    const Extents extents = GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f));
    CreateWithGeometry(KitGeometry::Capsule(extents.radius, extents.height * 0.5f), ignore);
}

void CapsuleCollider::ScaleChanged()
{
    ApplyGeometry();
    MarkStaticModify();
}

void CapsuleCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    FollowTransform(changeMask);
}

void CapsuleCollider::UpdateStaticPose()
{
    SetStaticPose(CalculateWorldMatrix());
}

AABB CapsuleCollider::GetBounds() const
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const Transform& transform = *GetGameObject().QueryComponent<Transform>();
    const Extents extents = GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f));
    Vector3f axis(0.0f, 0.0f, 0.0f);
    // The box of a turned capsule is the box of its inner segment grown by the radius. A half
    // length of 0.5 along world Y with radius 0.5 gives half extents (0.5, 1, 0.5).
    axis[std::clamp(m_Direction, 0, 2)] = extents.height * 0.5f;
    const Vector3f world = transform.TransformDirection(axis);
    const float r = extents.radius;
    return AABB(transform.TransformPoint(m_Center), Vector3f(std::fabs(world.x) + r, std::fabs(world.y) + r, std::fabs(world.z) + r));
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)
