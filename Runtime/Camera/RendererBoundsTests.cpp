/*
 * Checks the world and local box queries against a real GameObject and Transform, with a renderer
 * whose state the tests script. The fixture registers the classes once, builds the object for each
 * test and takes it apart afterwards; AddRenderer or AddMeshRenderer supplies the renderer. Tests
 * fill the scripted record, let a dirty flag bring it in, and compare the returned box and the
 * number of refreshes. The mesh renderer test covers the lookup and the cached matrix with a
 * production class.
 */
#include "Runtime/Camera/RendererBounds.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/MathTestUtility.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// A renderer whose transform information is what the test says it becomes on the next refresh.
class ScriptedRenderer : public Renderer
{
    TOLVA_DECLARE_OBJECT_CLASS(ScriptedRenderer, Renderer, 321, kObjectClassNoFlags)
    ScriptedRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode) {}

    // Starts with zero boxes, so a test sets just the fields it checks. A change here has no
    // effect until a refresh copies it, which takes a dirty flag.
    TransformInfo next{Matrix4x4f::identity, AABB::zero, AABB::zero, kNoScaleTransform};
    int updates = 0;

    void Render(int, const ChannelAssigns&) override {}

    bool IsDirty() const { return m_TransformDirty || m_BoundsDirty; }

protected:
    ~ScriptedRenderer() override {}

private:
    void UpdateTransformInfo() override
    {
        // Counted so that tests can tell a cached read from a refresh. The whole record is
        // replaced, matrix and both boxes together.
        ++updates;
        m_TransformInfo = next;
    }
};

// A game object with a transform and, when asked, a renderer; destroyed with the test.
class RendererBounds : public testing::Test
{
protected:
    Tolva::GameObject* go = nullptr;
    Transform* transform = nullptr;
    // Stays null unless a test adds a renderer; TearDown relies on that to skip it.
    Renderer* renderer = nullptr;

    static void SetUpTestSuite()
    {
        Renderer::RegisterClassA();
        MeshRenderer::RegisterClassA();
        ScriptedRenderer::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        go = Produce<Tolva::GameObject>();
        transform = Produce<Transform>();
        transform->Reset();
        Tolva::GameObject::AddComponentInternal(*go, *transform);
    }
    void TearDown() override
    {
        // Both pointers are cast to Component so that the braced list has one element type.
        for (Tolva::Component* component : {static_cast<Tolva::Component*>(transform), static_cast<Tolva::Component*>(renderer)})
        {
            if (component != nullptr)
            {
                // Detached before it is destroyed, and the game object goes last, so it is not
                // left holding a destroyed component.
                Tolva::GameObject::RemoveComponentFromGameObjectInternal(*component);
                DestroySingleObject(component);
            }
        }
        DestroySingleObject(go);
    }
    ScriptedRenderer& AddRenderer()
    {
        ScriptedRenderer* scripted = Produce<ScriptedRenderer>();
        // Kept in the fixture's field as well, since tests hide that name with a local reference
        // and TearDown still needs the pointer.
        renderer = scripted;
        Tolva::GameObject::AddComponentInternal(*go, *scripted);
        return *scripted;
    }
    MeshRenderer& AddMeshRenderer()
    {
        MeshRenderer* meshRenderer = Produce<MeshRenderer>();
        renderer = meshRenderer;
        Tolva::GameObject::AddComponentInternal(*go, *meshRenderer);
        return *meshRenderer;
    }
    template<class T>
    static T* Produce()
    {
        return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }
};

// Neither centre nor extent is zero, so a query that fails without writing its output is caught by
// ExpectZeroBox.
const AABB kGarbage(Vector3f(7, 7, 7), Vector3f(7, 7, 7));

void ExpectZeroBox(const AABB& box)
{
    EXPECT_EQ(Vector3f::zero, box.GetCenter());
    EXPECT_EQ(Vector3f::zero, box.GetExtent());
}

TEST_F(RendererBounds, WithoutARendererBothQueriesGiveTheZeroBox)
{
    AABB box = kGarbage;
    EXPECT_FALSE(CalculateWorldAABB(*go, &box));
    ExpectZeroBox(box);
    ExpectZeroBox(CalculateWorldAABB(*go));
    // Refilled, since the first query has already zeroed the box and would hide a missing write.
    box = kGarbage;
    EXPECT_FALSE(CalculateLocalAABB(*go, &box));
    ExpectZeroBox(box);
}

TEST_F(RendererBounds, WorldBoxRefreshesADirtyRendererOnce)
{
    ScriptedRenderer& renderer = AddRenderer();
    renderer.next.worldAABB = AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f));
    AABB box;
    EXPECT_TRUE(CalculateWorldAABB(*go, &box));
    EXPECT_EQ(Vector3f(1, 2, 3), box.GetCenter());
    // A new renderer starts dirty, so the first query refreshes it without a call to a dirty
    // setter.
    EXPECT_EQ(1, renderer.updates);
    EXPECT_FALSE(renderer.IsDirty());

    // Clean: the cached box is read as it is.
    renderer.next.worldAABB = AABB(Vector3f(9, 9, 9), Vector3f(1, 1, 1));
    EXPECT_EQ(Vector3f(1, 2, 3), CalculateWorldAABB(*go).GetCenter());
    EXPECT_EQ(1, renderer.updates);

    // Either dirty flag brings the next refresh.
    renderer.SetBoundsDirty();
    EXPECT_EQ(Vector3f(9, 9, 9), CalculateWorldAABB(*go).GetCenter());
    renderer.SetTransformDirty();
    CalculateWorldAABB(*go, &box);
    // One refresh from the first query, one after SetBoundsDirty and one after SetTransformDirty;
    // the clean read added none.
    EXPECT_EQ(3, renderer.updates);
}

TEST_F(RendererBounds, AZeroWorldExtentReadsAsNothingToBound)
{
    ScriptedRenderer& renderer = AddRenderer();
    renderer.next.worldAABB = AABB(Vector3f(4, 5, 6), Vector3f(0, 0, 0));
    AABB box = kGarbage;
    EXPECT_FALSE(CalculateWorldAABB(*go, &box));
    ExpectZeroBox(box);    // the centre is dropped too

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal to zero, so the extent (0, NaN, 0) passes the non-zero test and the box
    // keeps its centre.
    renderer.next.worldAABB = AABB(Vector3f(4, 5, 6), Vector3f(0, nan, 0));
    renderer.SetBoundsDirty();
    EXPECT_TRUE(CalculateWorldAABB(*go, &box));
    EXPECT_EQ(Vector3f(4, 5, 6), box.GetCenter());
}

TEST_F(RendererBounds, LocalBoxIsTheRendererBoxInTheObjectsSpace)
{
    transform->SetLocalTRS(Vector3f(5, 0, -2), Normalize(Quaternionf(0.1f, 0.4f, -0.2f, 0.9f)), Vector3f(2, 2, 2));
    const Matrix4x4f objectToWorld = transform->GetLocalToWorldMatrix();

    ScriptedRenderer& renderer = AddRenderer();
    renderer.next.localAABB = AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3));

    // A renderer on the object itself: its local box comes back.
    renderer.next.worldMatrix = objectToWorld;
    AABB box;
    EXPECT_TRUE(CalculateLocalAABB(*go, &box));
    EXPECT_EQ(1, renderer.updates);
    ExpectNear(Vector3f(1, 0, 0), box.GetCenter(), 1e-4f);
    ExpectNear(Vector3f(1, 2, 3), box.GetExtent(), 1e-4f);

    // A renderer moved by 3 along the object's x and scaled by 2: the box moves and grows with it.
    Matrix4x4f rendererInObject;
    rendererInObject.SetTRS(Vector3f(3, 0, 0), Quaternionf::identity(), Vector3f(2, 2, 2));
    renderer.next.worldMatrix = objectToWorld;
    // The object's matrix cancels against its inverse in the query, leaving scale 2 and shift 3:
    // the centre's x is 1 * 2 + 3 = 5, and the extent (1, 2, 3) doubles to (2, 4, 6).
    renderer.next.worldMatrix *= rendererInObject;
    renderer.SetTransformDirty();
    EXPECT_TRUE(CalculateLocalAABB(*go, &box));
    ExpectNear(Vector3f(5, 0, 0), box.GetCenter(), 1e-4f);
    ExpectNear(Vector3f(2, 4, 6), box.GetExtent(), 1e-4f);
}

TEST_F(RendererBounds, AZeroLocalExtentReadsAsNothingToBound)
{
    ScriptedRenderer& renderer = AddRenderer();
    renderer.next.localAABB = AABB(Vector3f(1, 1, 1), Vector3f(0, 0, 0));
    // The world box is non-zero on purpose: the local query must judge the local extent alone.
    renderer.next.worldAABB = AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    AABB box = kGarbage;
    EXPECT_FALSE(CalculateLocalAABB(*go, &box));
    ExpectZeroBox(box);
    EXPECT_EQ(1, renderer.updates);
}

TEST_F(RendererBounds, AMeshRendererIsFoundAndTakesItsMatrixFromTheTransform)
{
    transform->SetLocalTRS(Vector3f(5, 0, -2), Quaternionf::identity(), Vector3f(1, 1, 1));
    MeshRenderer& meshRenderer = AddMeshRenderer();
    // Found as the game object's renderer: the query refreshed it from the transform, so a later
    // move that nobody reported leaves the cached matrix where the query saw it.
    AABB box = kGarbage;
    // False although a renderer exists; the call matters for its refresh, which caches the
    // position (5, 0, -2).
    EXPECT_FALSE(CalculateWorldAABB(*go, &box));
    ExpectZeroBox(box);
    transform->SetLocalTRS(Vector3f(9, 9, 9), Quaternionf::identity(), Vector3f(1, 1, 1));
    EXPECT_EQ(Vector3f(5, 0, -2), meshRenderer.GetTransformInfo().worldMatrix.GetPosition());
    // Needed for the new position to be read: the flag makes the next GetTransformInfo take the
    // matrix from the transform again.
    meshRenderer.SetTransformDirty();
    EXPECT_EQ(Vector3f(9, 9, 9), meshRenderer.GetTransformInfo().worldMatrix.GetPosition());
    EXPECT_FALSE(CalculateLocalAABB(*go, &box));
}
}
