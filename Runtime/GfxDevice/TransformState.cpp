/*
 * Splits the transforms between this struct and the shader values passed in: the view, the device
 * projection and their product go to the values, while the world and the caller's projection stay
 * here. The product is recomputed inside the setters, but world-view waits behind dirty bits until
 * it is asked for. Pass the same values object each time, since the cached world-view does not
 * notice a different one.
 */
#include "Runtime/GfxDevice/TransformState.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

namespace
{
void UpdateViewProjection(BuiltinShaderParamValues& values)
{
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(&values.GetMatrixParam(kShaderMatProj), &values.GetMatrixParam(kShaderMatView), &viewProjection);
    values.SetMatrixParam(kShaderMatViewProj, viewProjection);
}
}

void TransformState::SetWorldMatrix(const Matrix4x4f& matrix)
{
    world = matrix;
    hasWorldToObject = false;
    dirtyFlags |= kWorldDirty;
}

void TransformState::SetWorldMatrices(const Matrix4x4f& matrix, const Matrix4x4f& inverse)
{
    world = matrix;
    worldToObject = inverse;
    hasWorldToObject = true;
    dirtyFlags |= kWorldDirty;
}

void TransformState::GetWorldToObjectMatrix(Matrix4x4f& result) const
{
    // Without a stored inverse, each call inverts a copy of the world again; the result is not
    // kept.
    result = hasWorldToObject ? worldToObject : world;
    if (!hasWorldToObject)
        result.Invert_Full();
}

void TransformState::SetViewMatrix(const Matrix4x4f& matrix, BuiltinShaderParamValues& values)
{
    dirtyFlags |= kWorldDirty | kViewDirty;
    values.SetMatrixParam(kShaderMatView, matrix);
    UpdateViewProjection(values);
    world = Matrix4x4f::identity;
    hasWorldToObject = false;
}

void TransformState::SetProjectionMatrix(const Matrix4x4f& matrix, const Matrix4x4f& deviceMatrix, BuiltinShaderParamValues& values)
{
    projection = matrix;
    values.SetMatrixParam(kShaderMatProj, deviceMatrix);
    // No dirty bit is set, because world-view does not depend on the projection.
    UpdateViewProjection(values);
}

void TransformState::ResetViewAndProjection(BuiltinShaderParamValues& values)
{
    projection = Matrix4x4f::identity;
    values.SetMatrixParam(kShaderMatView, Matrix4x4f::identity);
    values.SetMatrixParam(kShaderMatProj, Matrix4x4f::identity);
    values.SetMatrixParam(kShaderMatViewProj, Matrix4x4f::identity);
    dirtyFlags |= kWorldDirty | kViewDirty;
}

const Matrix4x4f& TransformState::GetWorldViewMatrix(const BuiltinShaderParamValues& values) const
{
    if ((dirtyFlags & (kWorldDirty | kViewDirty)) != 0)
    {
        MultiplyMatrices4x4(&values.GetMatrixParam(kShaderMatView), &world, &worldView);
        // Both bits clear together, since one product covers both changes.
        dirtyFlags &= ~(kWorldDirty | kViewDirty);
    }
    return worldView;
}
