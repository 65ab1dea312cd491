/*
 * Answers box queries for a game object by looking up its renderer on each call and reading the
 * box that renderer holds. World queries copy the renderer's world box; local queries carry its
 * local box through two matrices. Nothing is cached here, and a false result goes with the zero
 * box in the output.
 */
#include "Runtime/Camera/RendererBounds.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
enum { kRendererClassID = 25 };

// The renderer's bounds part: the class test finds the component, the cast its renderer half.
BaseRenderer* FindRenderer(Tolva::GameObject& gameObject)
{
    Tolva::Component* component = gameObject.QueryComponentImplementation(kRendererClassID);
    return component != nullptr ? dynamic_cast<BaseRenderer*>(component) : nullptr;
}
}

bool CalculateWorldAABB(Tolva::GameObject& gameObject, AABB* result)
{
    BaseRenderer* renderer = FindRenderer(gameObject);
    if (renderer == nullptr)
    {
        *result = AABB::zero;
        return false;
    }
    renderer->GetWorldAABB(*result);
    // Tested after the copy: a box with centre (4, 5, 6) and zero extent has already reached the
    // output, so its centre must be overwritten as well.
    if (result->m_Extent != Vector3f::zero)
        return true;
    *result = AABB::zero;
    return false;
}

AABB CalculateWorldAABB(Tolva::GameObject& gameObject)
{
    AABB result;
    CalculateWorldAABB(gameObject, &result);
    return result;
}

bool CalculateLocalAABB(Tolva::GameObject& gameObject, AABB* result)
{
    BaseRenderer* renderer = FindRenderer(gameObject);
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
    const Transform* transform = gameObject.QueryComponentTransform();
    Matrix4x4f rendererToLocal = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    // Multiplied on the right, so a point goes through the renderer's world matrix first. Without
    // a transform the result stays in world space.
    rendererToLocal *= info.worldMatrix;
    TransformAABB(info.localAABB, rendererToLocal, *result);
    return true;
}
