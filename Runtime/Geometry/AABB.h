#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;
struct Quaternionf;
class MinMaxAABB;

// Axis-aligned box as centre and half size: the form that is stored, serialized and transformed.
// A proper box has a non-negative extent on every axis; the zero box means "nothing to bound".
class AABB
{
public:
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}
    explicit AABB(const MinMaxAABB& box);            // centre (max + min) / 2, extent (max - min) / 2

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f        GetMin() const    { return m_Center - m_Extent; }
    Vector3f        GetMax() const    { return m_Center + m_Extent; }
    void SetCenterAndExtent(const Vector3f& center, const Vector3f& extent) { m_Center = center; m_Extent = extent; }

    bool IsInside(const Vector3f& p) const;          // inclusive: points on a face are inside
    void GetCorners(Vector3f out[8]) const;          // x fastest, then y, then z: (-,-,-), (+,-,-), (-,+,-) ...

    static const char* GetTypeString() { return "AABB"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);       // "m_Center", then "m_Extent"

    static const AABB zero;                          // centre and extent (0, 0, 0)
};

// Axis-aligned box as minimum and maximum corner: the form that is grown. A default box is empty
// (min +infinity, max -infinity), so the first point encapsulated sets both corners.
class MinMaxAABB
{
public:
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxAABB() : m_Min(Vector3f::infinityVec), m_Max(-Vector3f::infinityVec) {}
    constexpr MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}

    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
    Vector3f GetCenter() const     { return (m_Max + m_Min) * 0.5f; }
    Vector3f GetExtent() const     { return (m_Max - m_Min) * 0.5f; }

    void Init();                                     // back to the empty box
    void Encapsulate(const Vector3f& p);             // grows per axis on strict comparisons; NaN and ties change nothing
    void Encapsulate(const AABB& box);               // grows by the box's min and max corners the same way
    bool IsInside(const Vector3f& p) const;          // inclusive: points on a face are inside
    void GetCorners(Vector3f out[8]) const;          // min-z face (min,min), (max,min), (max,max), (min,max), then max-z face
};

// true when inner's min is not below outer's and inner's max not above outer's on every axis
bool  IsContainedInAABB(const AABB& inner, const AABB& outer);
// squared distance of p from the box, 0 inside; closest is p clamped to the box, p itself inside
void  CalculateClosestPoint(const Vector3f& p, const AABB& box, Vector3f& closest, float& sqrDistance);
// squared distance of p from the box, 0 inside or on it
float CalculateSqrDistance(const Vector3f& p, const AABB& box);

// affine transform: centre as a point, extent by the absolute 3x3 block; the bottom row is not used
void TransformAABB(const AABB& in, const Matrix4x4f& m, AABB& out);
// rotation, then translation
void TransformAABB(const AABB& in, const Vector3f& position, const Quaternionf& rotation, AABB& out);
// the box in the local space of a position and unit rotation
void InverseTransformAABB(const AABB& in, const Vector3f& position, const Quaternionf& rotation, AABB& out);
// box around the eight corners transformed as affine points
void TransformAABBSlow(const AABB& in, const Matrix4x4f& m, AABB& out);
void TransformAABBSlow(const MinMaxAABB& in, const Matrix4x4f& m, MinMaxAABB& out);

template<class TransferFunction>
void AABB::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Extent, "m_Extent");
}
