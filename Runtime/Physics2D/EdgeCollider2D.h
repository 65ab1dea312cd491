#pragma once

// An open chain of points in the game object's space. Each segment is one two-sided Box2D edge
// fixture, so the chain blocks from either side and the shape count is the kept segments.

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Utilities/dynamic_array.h"

class EdgeCollider2D : public Collider2D
{
    TOLVA_DECLARE_OBJECT_CLASS(EdgeCollider2D, Collider2D, 68, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    EdgeCollider2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // (-0.5, 0), (0.5, 0)
    void SmartReset() override;                     // across the graphics' width at their centre

    const dynamic_array<Vector2f>& GetPoints() const { return m_Points; }
    int  GetPointCount() const                      { return int(m_Points.size()); }
    int  GetEdgeCount() const                       { return m_Points.empty() ? 0 : int(m_Points.size()) - 1; }
    // False, nothing changed, for fewer than two points; else copies them and rebuilds.
    bool SetPoints(const Vector2f* points, size_t count);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Points, "m_Points", TransferMetaFlags(16));
    }

protected:
    ~EdgeCollider2D() override;
    void CreateShapes(const Rigidbody2D* ignore) override;

private:
    dynamic_array<Vector2f> m_Points{kMemDynamicArray};
};
