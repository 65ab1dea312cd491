/*
 * Turns a list of local points into a chain of Box2D edge shapes on the collider's body. Defaults,
 * graphics bounds, SetPoints and serialized data all end up in m_Points, and CreateShapes reads
 * them from there, filters them in the body mapping and makes one edge for each neighbouring pair
 * left. The filtering works on a temporary list, so m_Points keeps the full input and GetEdgeCount
 * can exceed the number of shapes built.
 */
#include "Runtime/Physics2D/EdgeCollider2D.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/RendererBounds.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Profiler/Profiler.h"

#include <box2d/b2_edge_shape.h>

#include <cmath>
#include <vector>

namespace
{
const float kEdgeWeldDistanceSquared = 0.00005025f;
const ProfilerInformation gEdgeCreateMarker("Physics2D.EdgeColliderCreate", kProfilerPhysics);
}

EdgeCollider2D::EdgeCollider2D(MemLabelId label, ObjectCreationMode mode)
    : Collider2D(label, mode)
{
    m_Points.push_back(Vector2f(-0.5f, 0.0f));
    m_Points.push_back(Vector2f(0.5f, 0.0f));
}

EdgeCollider2D::~EdgeCollider2D()
{
    DestroyShapes(false);
}

void EdgeCollider2D::Reset()
{
    Super::Reset();
    m_Points.clear();
    m_Points.push_back(Vector2f(-0.5f, 0.0f));
    m_Points.push_back(Vector2f(0.5f, 0.0f));
}

void EdgeCollider2D::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    // The null test comes first because GetGameObject is called only after it. Without bounds the
    // points stay as they are.
    if (GetGameObjectPtr() == nullptr || !CalculateLocalAABB(GetGameObject(), &bounds))
        return;
    const Vector3f& c = bounds.GetCenter();
    const Vector3f& e = bounds.GetExtent();
    // Narrower than the points' weld distance: the default segment, nothing rebuilt.
    if (e.x < 0.00005025f)
    {
        m_Points.clear();
        m_Points.push_back(Vector2f(-0.5f, 0.0f));
        m_Points.push_back(Vector2f(0.5f, 0.0f));
        return;
    }
    // A centre of (1, 2) with a half width of 3 gives (-2, 2) and (4, 2).
    const Vector2f points[2] = {Vector2f(c.x - e.x, c.y), Vector2f(c.x + e.x, c.y)};
    SetPoints(points, 2);
}

bool EdgeCollider2D::SetPoints(const Vector2f* points, size_t count)
{
    // Refused before the assignment, so the old points and shapes survive.
    if (points == nullptr || count < 2)
        return false;
    m_Points.assign(points, points + count);
    RecreateShapes(true, nullptr);
    return true;
}

void EdgeCollider2D::CreateShapes(const Rigidbody2D* ignore)
{
    if (!IsActive())
        return;
    ProfilerAutoSample sample(&gEdgeCreateMarker, GetInstanceID());
    // SetPoints keeps short lists out, but Transfer fills m_Points directly, so stored data can
    // still arrive here with fewer than two points.
    if (m_Points.size() < 2)
    {
        SetErrorState(1);
        return;
    }
    Matrix4x4f matrix;
    b2Body* body = CalculateColliderTransform(ignore, matrix);
    if (body == nullptr)
        return;
    std::vector<b2Vec2> kept;
    kept.reserve(m_Points.size());
    const Vector2f offset = GetOffset();
    for (const Vector2f& point : m_Points)
    {
        // The offset is added before the matrix is applied, so it is scaled and rotated along with
        // the points.
        const Vector3f p = matrix.MultiplyPoint3(Vector3f(point.x + offset.x, point.y + offset.y, 0.0f));
        // A point that maps to NaN or infinity is left out, and its neighbours are joined
        // directly.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        const b2Vec2 mapped(p.x, p.y);
        // Measured from the last kept point, not the last input point, so a run of close points
        // cannot vanish as a whole: of x = 0, 0.005 and 0.01 the second is dropped and the third
        // stays.
        if (!kept.empty() && (mapped - kept.back()).LengthSquared() <= kEdgeWeldDistanceSquared)
            continue;
        kept.push_back(mapped);
    }
    if (kept.size() < 2)
    {
        SetErrorState(1);
        return;
    }
    // Sized once, because shapes holds pointers into this vector and a reallocation would leave
    // them dangling. Four kept points give three edges; the last point is not joined to the first.
    std::vector<b2EdgeShape> edges(kept.size() - 1);
    std::vector<const b2Shape*> shapes(edges.size());
    for (size_t i = 0; i < edges.size(); ++i)
    {
        Box2DAdapter::SetEdge(edges[i], kept[i], kept[i + 1], GetPhysics2DPolygonRadius());
        shapes[i] = &edges[i];
    }
    CreateFixtures(matrix, *body, shapes.data(), int(shapes.size()));
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(EdgeCollider2D)
