/*
 * Turns the polygon's paths into convex Box2D fixtures. The path setters change m_Points first and
 * then rebuild from the whole polygon, since one changed path can alter how all of them are cut
 * up. CreateShapes leaves error state 1 when the paths yield no piece and 2 when only some pieces
 * were lost.
 */
#include "Runtime/Physics2D/PolygonCollider2D.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PathDecomposition.h"
#include "Runtime/Profiler/Profiler.h"

namespace
{
const ProfilerInformation gPolygonCreateMarker("Physics2D.PolygonColliderCreate", kProfilerPhysics);
const ProfilerInformation gDecompositionMarker("Physics2D.PolygonColliderDecomposition", kProfilerPhysics);
}

PolygonCollider2D::PolygonCollider2D(MemLabelId label, ObjectCreationMode mode)
    : Collider2D(label, mode)
{
    m_Points.Clear();
}

PolygonCollider2D::~PolygonCollider2D()
{
    DestroyShapes(false);
}

void PolygonCollider2D::Reset()
{
    Super::Reset();
    m_Points.Clear();
}

void PolygonCollider2D::SetPath(int index, const Polygon2D::TPath& path)
{
    m_Points.SetPath(index, path);
    RefreshShapes();
}

void PolygonCollider2D::SetPoints(const Vector2f* points, int count)
{
    m_Points.SetPoints(points, count);
    RefreshShapes();
}

void PolygonCollider2D::SetPathCount(int count)
{
    m_Points.SetPathCount(count);
    RefreshShapes();
}

void PolygonCollider2D::CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset, bool refresh)
{
    m_Points.GenerateCircle(sides, scale, offset);
    // Without refresh the old shapes stay until RefreshShapes is called, which lets a caller make
    // further changes first.
    if (refresh)
        RefreshShapes();
}

void PolygonCollider2D::RefreshShapes()
{
    RecreateShapes(true, nullptr);
}

void PolygonCollider2D::CreateShapes(const Rigidbody2D* ignore)
{
    if (!IsActive())
        return;
    ProfilerAutoSample sample(&gPolygonCreateMarker, GetInstanceID());
    if (m_Points.IsEmpty())
    {
        SetErrorState(1);
        return;
    }
    Matrix4x4f matrix;
    b2Body* body = CalculateColliderTransform(ignore, matrix);
    // With no body to build on, it leaves without setting an error, unlike the empty polygon
    // above.
    if (body == nullptr)
        return;
    DecomposedPaths pieces;
    {
        ProfilerAutoSample decomposition(&gDecompositionMarker, GetInstanceID());
        pieces = DecomposePaths(m_Points, GetOffset(), matrix, GetPhysics2DPolygonRadius());
    }
    if (pieces.shapes.empty())
    {
        SetErrorState(1);
        return;
    }
    std::vector<const b2Shape*> shapes;
    shapes.reserve(pieces.shapes.size());
    // Taken by reference because the pointers lead into pieces, which has to stay alive and
    // unchanged until CreateFixtures returns.
    for (const b2PolygonShape& shape : pieces.shapes)
        shapes.push_back(&shape);
    CreateFixtures(matrix, *body, shapes.data(), int(shapes.size()));
    // The surviving pieces have been handed over by now, so state 2 means a partial shape, not an
    // absent one.
    if (pieces.droppedPieces)
        SetErrorState(2);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)
