/*
 * Keeps a kit box shape in step with a centre, a size in full edge lengths and the transform's
 * lossy world scale. Size and scale meet in GetGlobalExtents, whose half extents Create uses for a
 * new shape and ApplyGeometry writes into an existing one. The centre only enters the pose, so a
 * change of centre moves the shape while a change of size or scale refits it.
 */
#include "Runtime/Dynamics/BoxCollider.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RendererBounds.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cmath>

namespace
{
void AddBoxColliderRegistration(void*)
{
    AddCoreClassRegistration(&BoxCollider::RegisterClassCallbacks);
}

InitCleanupRegistration gBoxColliderRegistration(AddBoxColliderRegistration, nullptr);

const float kMinExtent = 1.1920929e-07f;    // 2^-23
}

BoxCollider::BoxCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Center(0.0f, 0.0f, 0.0f)
    , m_Size(1.0f, 1.0f, 1.0f)
{
}

BoxCollider::~BoxCollider()
{
    Cleanup();
}

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

void BoxCollider::SmartReset()
{
    Super::SmartReset();
    AABB local;
    const bool fitted = GetGameObjectPtr() != nullptr && CalculateLocalAABB(GetGameObject(), &local);
    // An AABB extent is half an edge, hence the doubling. SetSize refits the shape, but m_Center
    // is written directly, so the TransformChanged below has to carry the new centre to the shape.
    SetSize(fitted ? local.GetExtent() * 2.0f : Vector3f(1.0f, 1.0f, 1.0f));
    m_Center = fitted ? local.GetCenter() : Vector3f(0.0f, 0.0f, 0.0f);
    if (m_Shape != nullptr)
        TransformChanged(kColliderGeometryChanged | kPositionChanged | kRotationChanged);
}

void BoxCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // Loading writes the fields without the setters, so an existing shape needs both its size
        // and its pose pushed again.
        GeometryChanged();
        TransformChanged(kColliderGeometryChanged | kPositionChanged | kRotationChanged);
    }
    Super::AwakeFromLoad(mode);
}

Vector3f BoxCollider::GetGlobalExtents(const Vector3f& scale) const
{
    const Vector3f lossy = GetGameObject().QueryComponent<Transform>()->GetWorldScaleLossy();
    Vector3f extents;
    for (int i = 0; i < 3; ++i)
    {
        // Size 2 under a lossy scale of -3 gives |1 * -3 * 2 * 0.5| = 3, so mirroring does not
        // matter. A zero or NaN product fails the comparison below and becomes kMinExtent.
        const float extent = std::fabs(scale[i] * lossy[i] * m_Size[i] * 0.5f);
        extents[i] = extent > kMinExtent ? extent : kMinExtent;
    }
    return extents;
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    SetCenterValue(m_Center, center);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size == m_Size)
        return;
    m_Size = size;
    GeometryChanged();
}

void BoxCollider::ApplyGeometry()
{
    PhysicsKit& kit = GetDynamicsSDK();
    KitGeometry geometry = kit.GetGeometry(*m_Shape);
    geometry.halfExtents = GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f));
    kit.SetGeometry(*m_Shape, geometry);
}

void BoxCollider::Create(const Rigidbody* ignore)
{
    // A repeated call replaces the shape instead of adding a second one.
    if (m_Shape != nullptr)
        Cleanup();
    CreateWithGeometry(KitGeometry::Box(GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f))), ignore);
}

void BoxCollider::ScaleChanged()
{
    MarkStaticModify();
    ApplyGeometry();
}

void BoxCollider::CalculateShapeMatrix(const Transform& transform, Matrix4x4f& out) const
{
    CalculateShapeMatrixWithOffset(transform, m_Center, out);
}

void BoxCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    FollowTransform(changeMask);
}

void BoxCollider::UpdateStaticPose()
{
    UpdateStaticPoseWithOffset(m_Center);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)
