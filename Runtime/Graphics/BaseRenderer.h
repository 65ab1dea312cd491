#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

// A renderer's cached transform information, refreshed when its transform or bounds change.
struct TransformInfo
{
    Matrix4x4f worldMatrix;     // the renderer's local-to-world matrix
    AABB       worldAABB;       // its content's box in world space
    AABB       localAABB;       // its content's box in its own space
};

// What bounds queries read of every renderer: the transform information and the two dirty flags
// that say it must be refreshed first. Concrete renderers fill the information in UpdateTransformInfo.
class BaseRenderer
{
public:
    virtual ~BaseRenderer() {}

    // the transform information, refreshed first when either dirty flag is set
    const TransformInfo& GetTransformInfo()
    {
        if (m_TransformDirty || m_BoundsDirty)
        {
            UpdateTransformInfo();
            m_TransformDirty = false;
            m_BoundsDirty = false;
        }
        return m_TransformInfo;
    }
    // copies the refreshed world box into result
    void GetWorldAABB(AABB& result) { result = GetTransformInfo().worldAABB; }
    // the refreshed local box
    const AABB& GetLocalAABB() { return GetTransformInfo().localAABB; }

    void SetTransformDirty() { m_TransformDirty = true; }    // the transform moved
    void SetBoundsDirty()    { m_BoundsDirty = true; }       // the content's bounds changed

protected:
    // recomputes m_TransformInfo from the renderer's transform and content
    virtual void UpdateTransformInfo() = 0;

    TransformInfo m_TransformInfo{Matrix4x4f::identity, AABB::zero, AABB::zero};
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
};
