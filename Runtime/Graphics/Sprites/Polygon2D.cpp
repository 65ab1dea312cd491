/*
 * Keeps a 2D shape as a list of closed point paths and fills it from given points, a circle,
 * another polygon or a sprite's outline. The first path has a special role: the point accessors
 * and the emptiness test look only at it, while the total count and the sprite offset cover all
 * paths. The segment distance at the end stands alone and uses no polygon.
 */
#include "Runtime/Graphics/Sprites/Polygon2D.h"

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Logging/LogAssert.h"

#include <cmath>

namespace
{
// Replaces the path's storage by a new block holding exactly the given points.
void RenewPath(Polygon2D::TPath& path, const Vector2f* points, size_t count)
{
    // The new path keeps the old one's memory label, and reserving count before the copy keeps
    // growth from leaving spare capacity.
    Polygon2D::TPath fresh(path.get_label());
    fresh.reserve(count);
    fresh.assign(points, points + count);
    path.swap(fresh);
}
}

Polygon2D::Polygon2D()
{
    Reset();
}

void Polygon2D::Reset()
{
    static const Vector2f kSquare[4] = { Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1) };
    SetPathCount(1);
    RenewPath(m_Paths[0], kSquare, 4);
}

void Polygon2D::Clear()
{
    m_Paths.clear();
}

bool Polygon2D::IsEmpty() const
{
    return m_Paths.empty() || m_Paths[0].size() < 3;
}

void Polygon2D::SetPathCount(int count)
{
    m_Paths.resize(count > 0 ? size_t(count) : 0);
}

void Polygon2D::SetPath(int index, const TPath& path)
{
    if (index == 0 && m_Paths.empty())
        SetPathCount(1);
    if (index < 0 || index >= GetPathCount())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    m_Paths[index] = path;
}

const Vector2f* Polygon2D::GetPoints() const
{
    return m_Paths.empty() ? nullptr : m_Paths[0].data();
}

int Polygon2D::GetPointCount() const
{
    return m_Paths.empty() ? 0 : int(m_Paths[0].size());
}

void Polygon2D::SetPoints(const Vector2f* points, int count)
{
    // A path added here carries the physics label, which RenewPath then preserves; an existing
    // first path keeps the label it has.
    if (m_Paths.empty())
        m_Paths.push_back(TPath(kMemPhysics));
    else
        SetPathCount(1);
    RenewPath(m_Paths[0], points, count > 0 ? size_t(count) : 0);
}

int Polygon2D::GetTotalPointCount() const
{
    int total = 0;
    for (const TPath& path : m_Paths)
        total += int(path.size());
    return total;
}

void Polygon2D::CopyFrom(const Polygon2D& other)
{
    if (&other == this)
        return;
    if (other.m_Paths.empty())
    {
        Clear();
        return;
    }
    SetPathCount(other.GetPathCount());
    for (size_t i = 0; i < m_Paths.size(); ++i)
        m_Paths[i] = other.m_Paths[i];
}

void Polygon2D::GenerateCircle(int count, const Vector2f& scale, const Vector2f& offset)
{
    Clear();
    SetPathCount(1);
    TPath& path = m_Paths[0];
    path.resize_uninitialized(count > 0 ? size_t(count) : 0);
    // For count 4 the step is about 1.5708, giving (0, 1), (1, 0), (0, -1), (-1, 0) before scale
    // and offset. A count of 0 divides by zero, but the loop then never uses the step.
    const float step = float(double(6.2831855f) / double(float(count)));
    float angle = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        path[i] = Vector2f(std::sin(angle) * scale.x + offset.x, std::cos(angle) * scale.y + offset.y);
        angle = float(angle + step);
    }
}

void Polygon2D::GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, float detail, unsigned char alphaTolerance, bool holeDetection)
{
    Clear();
    // An extrude of 0 is passed explicitly, since a negative one would select the sprite's own.
    // The paths arrive in units, so offset is in units too.
    sprite.GenerateOutline(detail, alphaTolerance, holeDetection, m_Paths, 0);
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    for (TPath& path : m_Paths)
        for (Vector2f& point : path)
            point += offset;
}

float DistancePointSegment2D(const Vector2f& point, const Vector2f& start, const Vector2f& end)
{
    Vector2f direction = end - start;
    const float length = Magnitude(direction);
    // A shorter segment is not normalized, which avoids dividing by zero; t is then clamped to at
    // most that tiny length, so the result is practically the distance to start.
    if (length > 1e-5f)
        direction /= length;
    float t = Dot(point - start, direction);
    if (t < 0.0f)
        t = 0.0f;
    else if (t > length)
        t = length;
    return Magnitude(start + direction * t - point);
}
