/*
 * Builds a box collider as a four-cornered Box2D polygon. CreateShapes takes the corners from size
 * and offset, maps them into body space, validates them and hands the polygon on as a fixture.
 * SetSize has the shapes rebuilt, whereas Reset and CheckConsistency change only the stored size.
 */
#include "Runtime/Physics2D/BoxCollider2D.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/RendererBounds.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PolygonValidation.h"
#include "Runtime/Profiler/Profiler.h"

#include <box2d/b2_polygon_shape.h>

#include <cmath>

namespace
{
const float kMinSize = 0.0001f;
const ProfilerInformation gBoxCreateMarker("Physics2D.BoxColliderCreate", kProfilerPhysics);
}

BoxCollider2D::BoxCollider2D(MemLabelId label, ObjectCreationMode mode)
    : Collider2D(label, mode)
    , m_Size(1.0f, 1.0f)
{
}

BoxCollider2D::~BoxCollider2D()
{
    DestroyShapes(false);
}

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
}

void BoxCollider2D::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    // The game object is checked first because the bounds call needs it. Without bounds, size and
    // offset stay as the base class left them.
    if (GetGameObjectPtr() == nullptr || !CalculateLocalAABB(GetGameObject(), &bounds))
        return;
    SetSize(Vector2f(bounds.GetExtent().x * 2.0f, bounds.GetExtent().y * 2.0f));
    SetOffset(Vector2f(bounds.GetCenter().x, bounds.GetCenter().y));
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // One bad component resets both: (NaN, 3) gives (1, 1), while (-2, 3) gives (0.0001, 3).
    if (!std::isfinite(m_Size.x) || !std::isfinite(m_Size.y))
        m_Size = Vector2f(1.0f, 1.0f);
    m_Size = Vector2f(std::fmax(m_Size.x, kMinSize), std::fmax(m_Size.y, kMinSize));
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    const float dx = size.x - m_Size.x;
    const float dy = size.y - m_Size.y;
    // Changes of up to 0.00001 in length are ignored, saving a rebuild. A NaN passes this test and
    // fmax then turns it into the minimum.
    if (dx * dx + dy * dy <= 1e-10f)
        return;
    m_Size = Vector2f(std::fmax(size.x, kMinSize), std::fmax(size.y, kMinSize));
    RecreateShapes(true, nullptr);
}

void BoxCollider2D::CreateShapes(const Rigidbody2D* ignore)
{
    if (!IsActive())
        return;
    ProfilerAutoSample sample(&gBoxCreateMarker, GetInstanceID());
    Matrix4x4f matrix;
    b2Body* body = CalculateColliderTransform(ignore, matrix);
    if (body == nullptr)
        return;
    const Vector2f c = GetOffset();
    const Vector2f h(m_Size.x * 0.5f, m_Size.y * 0.5f);
    // Counter-clockwise from the lower left: size (2, 1) and offset (1, 0) give (0, -0.5), (2,
    // -0.5), (2, 0.5), (0, 0.5).
    const Vector2f local[4] = {{c.x - h.x, c.y - h.y}, {c.x + h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, {c.x - h.x, c.y + h.y}};
    Vector2f corners[4];
    b2Vec2 vertices[4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f p = matrix.MultiplyPoint3(Vector3f(local[i].x, local[i].y, 0.0f));
        corners[i] = Vector2f(p.x, p.y);
        vertices[i] = b2Vec2(p.x, p.y);
    }
    // The matrix can flatten the box, so the mapped corners are tested before a shape is made; a
    // rejected box gets no fixture.
    if (!IsValidPolygon(corners, 4))
    {
        SetErrorState(1);
        return;
    }
    b2PolygonShape shape;
    Box2DAdapter::SetPolygon(shape, vertices, 4, GetPhysics2DPolygonRadius());
    const b2Shape* shapes[1] = {&shape};
    CreateFixtures(matrix, *body, shapes, 1);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)
