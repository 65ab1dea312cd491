#pragma once

// One or more closed paths in the game object's space, concave or with holes, built as one
// convex Box2D polygon fixture per decomposed piece.

#include "Runtime/Graphics/Sprites/Polygon2D.h"
#include "Runtime/Physics2D/Collider2D.h"

class PolygonCollider2D : public Collider2D
{
    TOLVA_DECLARE_OBJECT_CLASS(PolygonCollider2D, Collider2D, 60, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    PolygonCollider2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // no paths

    const Polygon2D& GetPolygon() const             { return m_Points; }
    // Path index becomes a copy of path, then the shapes are rebuilt (also when the polygon
    // refuses the index, logged).
    void SetPath(int index, const Polygon2D::TPath& path);
    // One path holding exactly the points (an empty one for none), then the shapes rebuilt.
    void SetPoints(const Vector2f* points, int count);
    // Paths dropped from the end or empty ones added (a negative count keeps none), then rebuilt.
    void SetPathCount(int count);
    // One path of sides points on the ellipse of scale around offset, the first at the top,
    // going clockwise; the shapes rebuilt when refresh is set.
    void CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset, bool refresh);
    void RefreshShapes();                           // the shapes made again from the paths

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Points, "m_Points", TransferMetaFlags(16));
    }

protected:
    ~PolygonCollider2D() override;
    void CreateShapes(const Rigidbody2D* ignore) override;

private:
    Polygon2D m_Points;
};
