#include "Runtime/Camera/RendererBounds.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Math/Matrix4x4.h"

bool CalculateWorldAABB(BaseRenderer* renderer, AABB* result)
{
    if (renderer == nullptr)
    {
        *result = AABB::zero;
        return false;
    }
    renderer->GetWorldAABB(*result);
    if (result->m_Extent != Vector3f::zero)
        return true;
    *result = AABB::zero;
    return false;
}

AABB CalculateWorldAABB(BaseRenderer* renderer)
{
    AABB result;
    CalculateWorldAABB(renderer, &result);
    return result;
}

bool CalculateLocalAABB(BaseRenderer* renderer, const Matrix4x4f& worldToLocal, AABB* result)
{
    if (renderer == nullptr)
    {
        *result = AABB::zero;
        return false;
    }
    const TransformInfo& info = renderer->GetTransformInfo();
    if (info.localAABB.m_Extent == Vector3f::zero)
    {
        *result = AABB::zero;
        return false;
    }
    // Renderer space to world, then world to the object's space.
    Matrix4x4f rendererToLocal = worldToLocal;
    rendererToLocal *= info.worldMatrix;
    TransformAABB(info.localAABB, rendererToLocal, *result);
    return true;
}
