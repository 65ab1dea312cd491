#include "Runtime/Camera/RendererBounds.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Math/MathTestUtility.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// A renderer whose transform information is what the test says it becomes on the next refresh.
class ScriptedRenderer : public BaseRenderer
{
public:
    TransformInfo next{Matrix4x4f::identity, AABB::zero, AABB::zero};
    int updates = 0;

    bool IsDirty() const { return m_TransformDirty || m_BoundsDirty; }

private:
    void UpdateTransformInfo() override
    {
        ++updates;
        m_TransformInfo = next;
    }
};

const AABB kGarbage(Vector3f(7, 7, 7), Vector3f(7, 7, 7));

void ExpectZeroBox(const AABB& box)
{
    EXPECT_EQ(Vector3f::zero, box.GetCenter());
    EXPECT_EQ(Vector3f::zero, box.GetExtent());
}

TEST(RendererBounds, WithoutARendererBothQueriesGiveTheZeroBox)
{
    AABB box = kGarbage;
    EXPECT_FALSE(CalculateWorldAABB(nullptr, &box));
    ExpectZeroBox(box);
    ExpectZeroBox(CalculateWorldAABB(nullptr));
    box = kGarbage;
    EXPECT_FALSE(CalculateLocalAABB(nullptr, Matrix4x4f::identity, &box));
    ExpectZeroBox(box);
}

TEST(RendererBounds, WorldBoxRefreshesADirtyRendererOnce)
{
    ScriptedRenderer renderer;
    renderer.next.worldAABB = AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f));
    AABB box;
    EXPECT_TRUE(CalculateWorldAABB(&renderer, &box));
    EXPECT_EQ(Vector3f(1, 2, 3), box.GetCenter());
    EXPECT_EQ(1, renderer.updates);
    EXPECT_FALSE(renderer.IsDirty());

    // Clean: the cached box is read as it is.
    renderer.next.worldAABB = AABB(Vector3f(9, 9, 9), Vector3f(1, 1, 1));
    EXPECT_EQ(Vector3f(1, 2, 3), CalculateWorldAABB(&renderer).GetCenter());
    EXPECT_EQ(1, renderer.updates);

    // Either dirty flag brings the next refresh.
    renderer.SetBoundsDirty();
    EXPECT_EQ(Vector3f(9, 9, 9), CalculateWorldAABB(&renderer).GetCenter());
    renderer.SetTransformDirty();
    CalculateWorldAABB(&renderer, &box);
    EXPECT_EQ(3, renderer.updates);
}

TEST(RendererBounds, AZeroWorldExtentReadsAsNothingToBound)
{
    ScriptedRenderer renderer;
    renderer.next.worldAABB = AABB(Vector3f(4, 5, 6), Vector3f(0, 0, 0));
    AABB box = kGarbage;
    EXPECT_FALSE(CalculateWorldAABB(&renderer, &box));
    ExpectZeroBox(box);    // the centre is dropped too

    const float nan = std::numeric_limits<float>::quiet_NaN();
    renderer.next.worldAABB = AABB(Vector3f(4, 5, 6), Vector3f(0, nan, 0));
    renderer.SetBoundsDirty();
    EXPECT_TRUE(CalculateWorldAABB(&renderer, &box));
    EXPECT_EQ(Vector3f(4, 5, 6), box.GetCenter());
}

TEST(RendererBounds, LocalBoxIsTheRendererBoxInTheObjectsSpace)
{
    Matrix4x4f objectToWorld;
    objectToWorld.SetTRS(Vector3f(5, 0, -2), Normalize(Quaternionf(0.1f, 0.4f, -0.2f, 0.9f)), Vector3f(2, 2, 2));
    Matrix4x4f worldToObject = objectToWorld;
    worldToObject.Invert_Full();

    ScriptedRenderer renderer;
    renderer.next.localAABB = AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3));

    // A renderer on the object itself: its local box comes back.
    renderer.next.worldMatrix = objectToWorld;
    AABB box;
    EXPECT_TRUE(CalculateLocalAABB(&renderer, worldToObject, &box));
    EXPECT_EQ(1, renderer.updates);
    ExpectNear(Vector3f(1, 0, 0), box.GetCenter(), 1e-4f);
    ExpectNear(Vector3f(1, 2, 3), box.GetExtent(), 1e-4f);

    // A renderer moved by 3 along the object's x and scaled by 2: the box moves and grows with it.
    Matrix4x4f rendererInObject;
    rendererInObject.SetTRS(Vector3f(3, 0, 0), Quaternionf::identity(), Vector3f(2, 2, 2));
    renderer.next.worldMatrix = objectToWorld;
    renderer.next.worldMatrix *= rendererInObject;
    renderer.SetTransformDirty();
    EXPECT_TRUE(CalculateLocalAABB(&renderer, worldToObject, &box));
    ExpectNear(Vector3f(5, 0, 0), box.GetCenter(), 1e-4f);
    ExpectNear(Vector3f(2, 4, 6), box.GetExtent(), 1e-4f);
}

TEST(RendererBounds, AZeroLocalExtentReadsAsNothingToBound)
{
    ScriptedRenderer renderer;
    renderer.next.localAABB = AABB(Vector3f(1, 1, 1), Vector3f(0, 0, 0));
    renderer.next.worldAABB = AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    AABB box = kGarbage;
    EXPECT_FALSE(CalculateLocalAABB(&renderer, Matrix4x4f::identity, &box));
    ExpectZeroBox(box);
    EXPECT_EQ(1, renderer.updates);
}
}
