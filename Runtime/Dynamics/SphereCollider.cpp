/*
 * Keeps a kit sphere in step with a radius and centre held in the transform's space. The setters
 * store a value and let the Collider base refresh the shape; the radius reaches the kit through
 * ApplyGeometry, while the centre only shifts the pose. Both the kit radius and the bounds come
 * from GetScaledRadius, so they agree under any scale.
 */
#include "Runtime/Dynamics/SphereCollider.h"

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
void AddSphereColliderRegistration(void*)
{
    AddCoreClassRegistration(&SphereCollider::RegisterClassCallbacks);
}

InitCleanupRegistration gSphereColliderRegistration(AddSphereColliderRegistration, nullptr);

// Only the scaled result is held to this floor; m_Radius itself may stay 0 and reads back as 0.
const float kMinRadius = 1e-5f;
}

SphereCollider::SphereCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Radius(0.5f)
    , m_Center(0.0f, 0.0f, 0.0f)
{
}

SphereCollider::~SphereCollider()
{
    Cleanup();
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

// Takes the largest half extent, so the sphere reaches the box's farthest face but not its
// corners: extents (1, 2, 3) give radius 3, while a corner lies about 3.74 away. Without a game
// object or local bounds it falls back to the default sphere.
void SphereCollider::SmartReset()
{
    Super::SmartReset();
    AABB local;
    const bool fitted = GetGameObjectPtr() != nullptr && CalculateLocalAABB(GetGameObject(), &local);
    const Vector3f extent = fitted ? local.GetExtent() : Vector3f(0.5f, 0.5f, 0.5f);
    SetRadius(std::max(extent.x, std::max(extent.y, extent.z)));
    SetCenter(fitted ? local.GetCenter() : Vector3f(0.0f, 0.0f, 0.0f));
}

void SphereCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // Transfer writes the fields without the setters, so an existing shape has to take the
        // loaded radius and centre here.
        GeometryChanged();
        TransformChanged(kColliderGeometryChanged | kPositionChanged | kRotationChanged);
    }
    Super::AwakeFromLoad(mode);
}

float SphereCollider::GetScaledRadius() const
{
    const Vector3f lossy = GetGameObject().QueryComponent<Transform>()->GetWorldScaleLossy();
    // Absolute values let a mirrored axis count: radius 0.25 under scale (2, 3, -4) gives 1.
    const float scale = std::max(std::fabs(lossy.x), std::max(std::fabs(lossy.y), std::fabs(lossy.z)));
    return std::max(std::fabs(m_Radius * scale), kMinRadius);
}

Vector3f SphereCollider::GetGlobalCenter() const
{
    return GetGameObject().QueryComponent<Transform>()->TransformPoint(m_Center);
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    GeometryChanged();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    SetCenterValue(m_Center, center);
}

// Dereferences m_Shape, so a shape must exist.
void SphereCollider::ApplyGeometry()
{
    PhysicsKit& kit = GetDynamicsSDK();
    KitGeometry geometry = kit.GetGeometry(*m_Shape);
    geometry.radius = GetScaledRadius();
    kit.SetGeometry(*m_Shape, geometry);
}

void SphereCollider::Create(const Rigidbody* ignore)
{
    // An old shape goes first, so the collider never holds two.
    if (m_Shape != nullptr)
        Cleanup();
    CreateWithGeometry(KitGeometry::Sphere(GetScaledRadius()), ignore);
}

void SphereCollider::ScaleChanged()
{
    ApplyGeometry();
}

AABB SphereCollider::GetBounds() const
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const float radius = GetScaledRadius();
    return AABB(GetGlobalCenter(), Vector3f(radius, radius, radius));
}

void SphereCollider::CalculateShapeMatrix(const Transform& transform, Matrix4x4f& out) const
{
    CalculateShapeMatrixWithOffset(transform, m_Center, out);
}

void SphereCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    FollowTransform(changeMask);
}

void SphereCollider::UpdateStaticPose()
{
    UpdateStaticPoseWithOffset(m_Center);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)
