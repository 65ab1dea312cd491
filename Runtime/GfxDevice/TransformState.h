#pragma once

// The transform state of the programmable devices (the unified GL device and the recording
// client). The view matrix lives in the built-in values as tolva_MatrixV; the device form of the
// projection as glstate_matrix_projection; the view-projection, tolva_MatrixVP, is kept equal to
// their product whichever of the two was set last.

#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

class BuiltinShaderParamValues;

struct TransformState
{
    enum DirtyBits : uint32_t
    {
        kWorldDirty = 1,
        kViewDirty = 2,
    };

    Matrix4x4f          world = Matrix4x4f::identity;       // object to world
    Matrix4x4f          worldToObject = Matrix4x4f::identity; // world's inverse, when hasWorldToObject
    bool                hasWorldToObject = false;
    Matrix4x4f          projection = Matrix4x4f::identity;  // as the caller set it
    mutable Matrix4x4f  worldView = Matrix4x4f::identity;
    mutable uint32_t    dirtyFlags = kWorldDirty | kViewDirty;

    void                SetWorldMatrix(const Matrix4x4f& matrix);   // stores it, world dirty, no inverse kept
    // Stores the world matrix with its inverse as the caller computed it (Invert_Full), world dirty.
    void                SetWorldMatrices(const Matrix4x4f& matrix, const Matrix4x4f& inverse);
    // The world's inverse: the one stored with it, else Invert_Full of it.
    void                GetWorldToObjectMatrix(Matrix4x4f& result) const;
    // Stores the view as tolva_MatrixV, recomputes tolva_MatrixVP and resets the world to identity.
    void                SetViewMatrix(const Matrix4x4f& matrix, BuiltinShaderParamValues& values);
    // Stores the projection and its device form (glstate_matrix_projection); recomputes tolva_MatrixVP.
    void                SetProjectionMatrix(const Matrix4x4f& matrix, const Matrix4x4f& deviceMatrix, BuiltinShaderParamValues& values);
    // View, projection and view-projection become identity; the world is kept.
    void                ResetViewAndProjection(BuiltinShaderParamValues& values);
    // view * world, recomputed when either changed.
    const Matrix4x4f&   GetWorldViewMatrix(const BuiltinShaderParamValues& values) const;
};
