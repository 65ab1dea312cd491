#include "Runtime/Camera/Culling/RendererScene.h"

#include "Runtime/Camera/TestFixtures/RendererTestSupport.h"

#include <gtest/gtest.h>

using namespace RendererTests;

namespace
{
// Marks the given scene handles visible as one camera's culling output would.
void SeeHandles(RendererScene& scene, std::vector<int32_t> handles)
{
    IndexList visible[kRendererArrayCount];
    visible[kDynamicRenderers].indices = handles.data();
    visible[kDynamicRenderers].size = static_cast<int32_t>(handles.size());
    RendererCullData arrays[kRendererArrayCount];
    scene.NotifyVisible(visible, arrays);
}

TEST_F(RendererSceneTest, QueuedRenderersEnterWithTheirBoundsAndLayer)
{
    BoxRenderer& a = MakeRenderer(Vector3f(1, 2, 3), 4);
    EXPECT_FALSE(a.IsInScene());
    EXPECT_EQ(0, scene->GetNodeCount());
    Renderer::UpdateAllRenderersInternal(true);
    ASSERT_TRUE(a.IsInScene());
    EXPECT_EQ(1, scene->GetNodeCount());
    EXPECT_EQ(&a, static_cast<Renderer*>(scene->GetNode(a.GetSceneHandle()).renderer));
    EXPECT_EQ(4, scene->GetNode(a.GetSceneHandle()).layer);
    EXPECT_EQ(Vector3f(1, 2, 3), scene->GetBounds(a.GetSceneHandle()).GetCenter());
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0.5f), scene->GetBounds(a.GetSceneHandle()).GetExtent());
}

TEST_F(RendererSceneTest, RemovingMovesTheLastEntryAndTellsItsRenderer)
{
    BoxRenderer& a = AddRenderer(Vector3f(0, 0, 0));
    BoxRenderer& b = AddRenderer(Vector3f(10, 0, 0));
    BoxRenderer& c = AddRenderer(Vector3f(20, 0, 0));
    ASSERT_EQ(3, scene->GetNodeCount());
    a.SetEnabled(false);
    EXPECT_FALSE(a.IsInScene());
    EXPECT_EQ(2, scene->GetNodeCount());
    // c moved into a's slot with its bounds; b kept its handle.
    EXPECT_EQ(0, c.GetSceneHandle());
    EXPECT_EQ(&c, static_cast<Renderer*>(scene->GetNode(0).renderer));
    EXPECT_EQ(Vector3f(20, 0, 0), scene->GetBounds(0).GetCenter());
    EXPECT_EQ(1, b.GetSceneHandle());
    // The last entry only shrinks the table.
    b.SetEnabled(false);
    EXPECT_EQ(1, scene->GetNodeCount());
    EXPECT_EQ(0, c.GetSceneHandle());
}

TEST_F(RendererSceneTest, AFreedSlotWhoseMovedEntryIsStaleIsRecomputed)
{
    BoxRenderer& a = AddRenderer(Vector3f(0, 0, 0));
    BoxRenderer& b = AddRenderer(Vector3f(10, 0, 0));
    a.SetBox(AABB(Vector3f::zero, Vector3f(3, 3, 3)));
    b.SetBox(AABB(Vector3f::zero, Vector3f(7, 7, 7)));
    EXPECT_TRUE(scene->GetNode(0).dirtyAABB);
    EXPECT_TRUE(scene->GetNode(1).dirtyAABB);
    a.SetEnabled(false);
    ASSERT_EQ(0, b.GetSceneHandle());
    // b's old queue entry points past the end and is skipped; its new slot is recomputed.
    scene->RecalculateDirtyBounds();
    EXPECT_FALSE(scene->GetNode(0).dirtyAABB);
    EXPECT_EQ(Vector3f(7, 7, 7), scene->GetBounds(0).GetExtent());
    EXPECT_EQ(Vector3f(10, 0, 0), scene->GetBounds(0).GetCenter());
}

TEST_F(RendererSceneTest, ABadHandleIsRefusedWithAnError)
{
    AddRenderer(Vector3f(0, 0, 0));
    for (int handle : {-1, 1, 100})
    {
        s_Console.clear();
        EXPECT_EQ(nullptr, scene->RemoveRenderer(handle));
        EXPECT_EQ(1u, ConsoleLinesContaining("Invalid SceneHandle"));
        EXPECT_EQ(1, scene->GetNodeCount());
    }
}

TEST_F(RendererSceneTest, RemovalsWhilePreventedWaitDisabledAndApplyWhenTheCounterReturnsToZero)
{
    BoxRenderer& a = AddRenderer(Vector3f(0, 0, 0));
    BoxRenderer& b = AddRenderer(Vector3f(1, 0, 0));
    BoxRenderer& c = AddRenderer(Vector3f(2, 0, 0));
    BoxRenderer& d = AddRenderer(Vector3f(3, 0, 0));
    scene->SetPreventAddRemoveRenderer(true);
    scene->SetPreventAddRemoveRenderer(true);
    // Two waiting removals a < b: removed largest first, so the move into b cannot carry a away.
    a.SetEnabled(false);
    c.SetEnabled(false);
    EXPECT_EQ(4, scene->GetNodeCount());
    EXPECT_TRUE(scene->GetNode(0).disable);
    EXPECT_TRUE(scene->GetNode(2).disable);
    EXPECT_EQ(2u, scene->GetPendingRemovalCount());
    // Additions are refused meanwhile; the renderer stays out.
    BoxRenderer& e = AddRenderer(Vector3f(4, 0, 0));
    EXPECT_FALSE(e.IsInScene());
    scene->SetPreventAddRemoveRenderer(false);
    EXPECT_EQ(4, scene->GetNodeCount());
    scene->SetPreventAddRemoveRenderer(false);
    EXPECT_EQ(2, scene->GetNodeCount());
    EXPECT_EQ(0u, scene->GetPendingRemovalCount());
    for (BoxRenderer* kept : {&b, &d})
    {
        ASSERT_TRUE(kept->IsInScene());
        EXPECT_EQ(kept, static_cast<Renderer*>(scene->GetNode(kept->GetSceneHandle()).renderer));
        EXPECT_FALSE(scene->GetNode(kept->GetSceneHandle()).disable);
    }
}

TEST_F(RendererSceneTest, ARendererDestroyedWhileItsRemovalWaitsLeavesNoEntry)
{
    AddRenderer(Vector3f(0, 0, 0));
    BoxRenderer& doomed = AddRenderer(Vector3f(1, 0, 0));
    BoxRenderer& last = AddRenderer(Vector3f(2, 0, 0));
    scene->SetPreventAddRemoveRenderer(true);
    doomed.SetEnabled(false);
    // Destroyed outright while its removal waits: the waiting handle is not queued a second time.
    Tolva::GameObject& go = doomed.GetGameObject();
    Tolva::GameObject::RemoveComponentFromGameObjectInternal(doomed);
    DestroySingleObject(&doomed);
    EXPECT_EQ(1u, scene->GetPendingRemovalCount());
    scene->SetPreventAddRemoveRenderer(false);
    EXPECT_EQ(2, scene->GetNodeCount());
    EXPECT_EQ(1, last.GetSceneHandle());
    EXPECT_EQ(&last, static_cast<Renderer*>(scene->GetNode(1).renderer));
    (void)go;
}

TEST_F(RendererSceneTest, VisibilityIsReportedOncePerFrameAndInvisibilityAFrameLater)
{
    BoxRenderer& a = AddRenderer(Vector3f(0, 0, 0));
    BoxRenderer& b = AddRenderer(Vector3f(1, 0, 0));
    // Frame n: two cameras see a, one sees b.
    scene->NotifyInvisible();
    SeeHandles(*scene, {0, 1});
    SeeHandles(*scene, {0});
    EXPECT_EQ(1, a.becameVisible);
    EXPECT_EQ(1, b.becameVisible);
    EXPECT_TRUE(a.IsVisibleInScene());
    // Frame n+1: a is seen again, b by nobody.
    scene->NotifyInvisible();
    SeeHandles(*scene, {0});
    EXPECT_EQ(1, a.becameVisible);
    EXPECT_EQ(0, b.becameInvisible);
    // Frame n+2 starts: b was seen in n and not in n+1.
    scene->NotifyInvisible();
    EXPECT_EQ(1, b.becameInvisible);
    EXPECT_FALSE(b.IsVisibleInScene());
    EXPECT_EQ(0, a.becameInvisible);
}

TEST_F(RendererSceneTest, AVisibleRendererLeavingTheSceneBecomesInvisible)
{
    BoxRenderer& a = AddRenderer(Vector3f(0, 0, 0));
    SeeHandles(*scene, {0});
    ASSERT_TRUE(a.IsVisibleInScene());
    a.SetEnabled(false);
    EXPECT_EQ(1, a.becameInvisible);
    EXPECT_FALSE(a.IsVisibleInScene());
}

TEST_F(RendererSceneTest, ARendererRemovedFromItsVisibilityCallbackLeavesAfterTheNotifications)
{
    BoxRenderer& a = AddRenderer(Vector3f(0, 0, 0));
    BoxRenderer& b = AddRenderer(Vector3f(1, 0, 0));
    BoxRenderer& c = AddRenderer(Vector3f(2, 0, 0));
    a.onBecameVisible = DisableOnSight;
    SeeHandles(*scene, {0, 1, 2});
    // The walk still reached b and c at their handles; a left once it ended.
    EXPECT_EQ(1, b.becameVisible);
    EXPECT_EQ(1, c.becameVisible);
    EXPECT_FALSE(a.IsInScene());
    EXPECT_EQ(2, scene->GetNodeCount());
    EXPECT_EQ(0u, scene->GetPendingRemovalCount());
    EXPECT_EQ(&c, static_cast<Renderer*>(scene->GetNode(c.GetSceneHandle()).renderer));
}

TEST_F(RendererSceneTest, ActivationAndTheEnabledSwitchDecideMembership)
{
    // Enabled on an inactive game object: nothing enters.
    BoxRenderer& renderer = MakeRenderer(Vector3f(0, 0, 0), 0, false);
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_FALSE(renderer.IsInScene());
    // Activated: queued again by its waking, in after the next update.
    renderer.GetGameObject().SetSelfActive(true);
    EXPECT_FALSE(renderer.IsInScene());
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_TRUE(renderer.IsInScene());
    // Disabled and enabled within a frame: out at once, back with the next update.
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.IsInScene());
    renderer.SetEnabled(true);
    EXPECT_FALSE(renderer.IsInScene());
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_TRUE(renderer.IsInScene());
    // Deactivated: out at once.
    renderer.GetGameObject().SetSelfActive(false);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_EQ(0, scene->GetNodeCount());
}

TEST_F(RendererSceneTest, AMovedTransformMarksTheEntryStale)
{
    BoxRenderer& renderer = AddRenderer(Vector3f(0, 0, 0));
    renderer.GetGameObject().QueryComponentTransform()->SetLocalTRS(Vector3f(5, 6, 7), Quaternionf::identity(), Vector3f(1, 1, 1));
    EXPECT_TRUE(scene->GetNode(0).dirtyAABB);
    scene->RecalculateDirtyBounds();
    EXPECT_EQ(Vector3f(5, 6, 7), scene->GetBounds(0).GetCenter());
}
}
