#pragma once

// The engine value types that script fields hold inline with their native layout: for each, the
// native type it is transferred as and its serialized type name (these names are the file
// format). Both colours are declared "ColorRGBA": the float colour with four float members, the
// 32-bit colour with version 2 and the single member "rgba".

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#define TOLVA_INLINE_VALUE_FIELD(FieldName, NativeType, SerializedName, Version) \
    struct FieldName                                                            \
    {                                                                           \
        typedef NativeType Native;                                              \
        static const char* Name() { return SerializedName; }                    \
        static constexpr int kVersion = Version;                                \
    };

TOLVA_INLINE_VALUE_FIELD(Vector3Field, Vector3f, "Vector3f", 0)
TOLVA_INLINE_VALUE_FIELD(Vector2Field, Vector2f, "Vector2f", 0)
TOLVA_INLINE_VALUE_FIELD(Vector4Field, Vector4f, "Vector4f", 0)
TOLVA_INLINE_VALUE_FIELD(RectField, Rectf, "Rectf", 2)
TOLVA_INLINE_VALUE_FIELD(QuaternionField, Quaternionf, "Quaternionf", 0)
TOLVA_INLINE_VALUE_FIELD(Matrix4x4Field, Matrix4x4f, "Matrix4x4f", 0)
TOLVA_INLINE_VALUE_FIELD(BoundsField, AABB, "AABB", 0)
TOLVA_INLINE_VALUE_FIELD(ColorField, ColorRGBAf, "ColorRGBA", 0)
TOLVA_INLINE_VALUE_FIELD(Color32Field, ColorRGBA32, "ColorRGBA", 0)
TOLVA_INLINE_VALUE_FIELD(LayerMaskField, BitField, "BitField", 0)

#undef TOLVA_INLINE_VALUE_FIELD
