/*
 * Builds a single Box2D circle from a radius and the collider's offset. A changed radius is
 * clamped and stored, and a collider that has a shape is then rebuilt through CreateShapes, which
 * asks the base class for the target body and matrix, places the centre and hands the circle to
 * CreateFixtures. The stored radius stays unscaled; the transform's scale enters at build time.
 */
#include "Runtime/Physics2D/CircleCollider2D.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RendererBounds.h"
#include "Runtime/Profiler/Profiler.h"

#include <box2d/b2_circle_shape.h>

#include <cmath>

namespace
{
const float kMinRadius = 0.0001f;
const float kMaxRadius = 1000000.0f;
const ProfilerInformation gCircleCreateMarker("Physics2D.CircleColliderCreate", kProfilerPhysics);

float ClampRadius(float radius)
{
    // fmax passes over a NaN, so a NaN radius comes out as 0.0001.
    return std::fmin(std::fmax(radius, kMinRadius), kMaxRadius);
}
}

CircleCollider2D::CircleCollider2D(MemLabelId label, ObjectCreationMode mode)
    : Collider2D(label, mode)
    , m_Radius(0.5f)
{
}

CircleCollider2D::~CircleCollider2D()
{
    // The base destructor makes the same call again and then finds no shapes left.
    DestroyShapes(false);
}

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
}

void CircleCollider2D::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (GetGameObjectPtr() == nullptr || !CalculateLocalAABB(GetGameObject(), &bounds))
        return;
    SetRadius(std::fmax(bounds.GetExtent().x, bounds.GetExtent().y));
    SetOffset(Vector2f(bounds.GetCenter().x, bounds.GetCenter().y));
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = std::isfinite(m_Radius) ? ClampRadius(m_Radius) : 0.5f;
}

void CircleCollider2D::SetRadius(float radius)
{
    if (std::fabs(radius - m_Radius) <= 0.000001f)
        return;
    m_Radius = ClampRadius(radius);
    if (GetShapeCount() > 0)
        RecreateShapes(true, nullptr);
}

void CircleCollider2D::CreateShapes(const Rigidbody2D* ignore)
{
    if (!IsActive())
        return;
    ProfilerAutoSample sample(&gCircleCreateMarker, GetInstanceID());
    Matrix4x4f matrix;
    b2Body* body = CalculateColliderTransform(ignore, matrix);
    if (body == nullptr)
        return;
    const Vector3f centre = matrix.MultiplyPoint3(Vector3f(GetOffset().x, GetOffset().y, 0.0f));
    const Vector3f scale = GetGameObject().QueryComponent<Transform>()->GetWorldScaleLossy();
    b2CircleShape shape;
    shape.m_p = b2Vec2(centre.x, centre.y);
    // The scaled radius is clamped again: 0.5 under a scale of (-3, 2) gives 1.5, and a scale of
    // zero gives 0.0001 instead of an empty circle.
    shape.m_radius = ClampRadius(m_Radius * std::fmax(std::fabs(scale.x), std::fabs(scale.y)));
    const b2Shape* shapes[1] = {&shape};
    CreateFixtures(matrix, *body, shapes, 1);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)
