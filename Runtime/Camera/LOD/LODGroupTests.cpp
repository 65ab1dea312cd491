/*
 * Checks how a LODGroup claims renderers, picks a level by distance and reads an older stored
 * layout. LODGroupTest builds box renderers and groups in a scene, culls it with a wide camera,
 * then compares the visible nodes, the LOD fields of the scene nodes and the records of the global
 * LODGroupManager. SetUp puts that manager on a stepping clock with fixed settings, which the
 * expected distances rely on. LODGroupTransferTest instead feeds StoredLODGroupV1 through a type
 * tree into a single group and looks at the converted fields.
 */
#include "Runtime/Camera/LOD/LODGroup.h"

#include "Runtime/Camera/TestFixtures/BoxCullingCamera.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Camera/TestFixtures/RendererTestSupport.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace RendererTests;

namespace
{
// Shared by the whole suite and never set back, so time also moves forward from one test to the
// next.
double gClockNow = 100.0;
// Every reading is 10 ms later: each cull computes its levels afresh.
double SteppingClock()
{
    gClockNow += 0.01;
    return gClockNow;
}

// Sees everything within 1000 of the origin; the LOD distance is measured from position with a
// 60 degree view (scale 2 tan 30 = 1.1547).
CameraCullingValues WideCamera(const Vector3f& position)
{
    CameraCullingValues camera = BoxCullingCamera(1000.0f);
    // Moving the position after the box is built changes the LOD distance but leaves the culled
    // volume around the origin.
    camera.position = position;
    camera.fieldOfView = 60.0f;
    return camera;
}

// Only the height and the renderers are filled in; the other fields of the level keep their
// defaults.
LOD Level(float height, std::vector<Renderer*> renderers)
{
    LOD lod;
    lod.screenRelativeHeight = height;
    for (Renderer* renderer : renderers)
        lod.renderers.push_back(LODRenderer{PPtr<Renderer>(renderer)});
    return lod;
}

class LODGroupTest : public RendererSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        StartRendererClasses();
        // Both fixtures may run in one process, and whichever comes first registers the class. The
        // lookup keeps the second from registering it again.
        if (Object::ClassIDToRTTI(LODGroup::GetClassIDStatic()) == nullptr)
        {
            LODGroup::RegisterClassA();
            Object::InitializeAllClasses();
        }
        // Outside the test above on purpose: LODGroupTransferTest registers the class without
        // these two calls, so they must run even when the class is already known.
        LODGroup::InitializeClass();
        Tolva::GameObject::InitializeMessageHandlers();
    }
    void SetUp() override
    {
        RendererSceneTest::SetUp();
        LODGroupManager::SetClock(SteppingClock);
        // Bias and maximum level belong to the global manager and outlive a test. The switching
        // distances worked out below hold for a bias of 1 and no skipped levels.
        GetLODGroupManager().SetLODBias(1.0f);
        GetLODGroupManager().SetMaximumLODLevel(0);
    }
    // Components are deactivated while the scene of the base fixture still exists, and the
    // stepping clock is withdrawn last.
    void TearDown() override
    {
        for (Tolva::GameObject* go : objects)
            for (int i = 0; i < go->GetComponentCount(); ++i)
                go->GetComponentAtIndex(i).Deactivate(Tolva::kWillDestroyGameObjectDeactivate);
        RendererSceneTest::TearDown();
        LODGroupManager::SetClock(nullptr);
    }
    // A group on its own game object at the origin, with the levels, awoken as a loaded one.
    LODGroup& MakeGroup(const std::vector<LOD>& lods, bool active = true, bool enabled = true)
    {
        // The order matters: the active bit, the components, the levels and the enabled switch are
        // all in place before AwakeFromLoad, so the group awakes in its final state. Renderers
        // named in the levels must have been added beforehand.
        Tolva::GameObject* go = ProduceObject<Tolva::GameObject>();
        go->Reset();
        go->SetActiveBitInternal(active);
        Transform* transform = ProduceObject<Transform>();
        transform->Reset();
        Tolva::GameObject::AddComponentInternal(*go, *transform);
        LODGroup* group = ProduceObject<LODGroup>();
        group->Reset();
        Tolva::GameObject::AddComponentInternal(*go, *group);
        // Listed so that TearDown deactivates the group along with the other objects.
        objects.push_back(go);
        group->SetLODs(lods);
        if (!enabled)
            group->SetEnabled(false);
        group->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *group;
    }
    // Culls once and returns the renderers in the order of the visible nodes, which callers should
    // not rely on. The downcast holds because the tests add nothing but BoxRenderers to the scene.
    std::vector<BoxRenderer*> VisibleFrom(const Vector3f& position)
    {
        CullResults results;
        // An ASSERT cannot be used in a function that returns a value, so a failed cull is
        // recorded and the list is still returned.
        EXPECT_TRUE(CullCamera(WideCamera(position), 0, nullptr, results));
        std::vector<BoxRenderer*> visible;
        for (const VisibleNode& node : results.visibleNodes)
            visible.push_back(static_cast<BoxRenderer*>(static_cast<Renderer*>(node.renderer)));
        return visible;
    }
};

// Levels at heights 0.5 and 0.1 of a group of size 1: level 0 closer than 2 / 1.1547 = 1.73,
// level 1 closer than 10 / 1.1547 = 8.66, nothing beyond.
TEST_F(LODGroupTest, CullingDrawsOnlyTheLevelThatFitsTheDistance)
{
    BoxRenderer& fine = AddRenderer(Vector3f::zero);
    BoxRenderer& coarse = AddRenderer(Vector3f::zero);
    // In no group, so it must show up at every distance.
    BoxRenderer& free = AddRenderer(Vector3f(3, 0, 0));
    MakeGroup({Level(0.5f, {&fine}), Level(0.1f, {&coarse})});
    struct Case
    {
        float distance;
        std::vector<BoxRenderer*> visible;
    };
    // The relative height is 1 / (distance * 1.1547): 0.577 at 1.5 passes 0.5 and gives level 0;
    // 0.173 at 5 and 0.108 at 8 pass only 0.1 and give level 1; 0.096 at 9 passes neither.
    const Case cases[] = {{1.5f, {&fine, &free}}, {5.0f, {&coarse, &free}}, {8.0f, {&coarse, &free}}, {9.0f, {&free}}};
    for (const Case& c : cases)
    {
        std::vector<BoxRenderer*> visible = VisibleFrom(Vector3f(0, 0, c.distance));
        std::sort(visible.begin(), visible.end());
        std::vector<BoxRenderer*> expected = c.visible;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, visible) << "distance " << c.distance;
    }
}

// The mask has one bit per level. The shared renderer sits in levels 0 and 2, so it carries 1 + 4
// = 5, while the cache counts distinct renderers: two for three levels.
TEST_F(LODGroupTest, ARendererOfTwoLevelsCarriesBothBitsAndIsCachedOnce)
{
    BoxRenderer& shared = AddRenderer(Vector3f::zero);
    BoxRenderer& middle = AddRenderer(Vector3f::zero);
    LODGroup& group = MakeGroup({Level(0.6f, {&shared}), Level(0.3f, {&middle}), Level(0.1f, {&shared})});
    EXPECT_EQ(2, group.GetCachedRendererCount());
    EXPECT_EQ(5u, scene->GetNode(shared.GetSceneHandle()).lodIndexMask);
    EXPECT_EQ(group.GetLODGroupIndex(), scene->GetNode(shared.GetSceneHandle()).lodGroupIndex);
    int index = 0;
    uint32_t mask = 0;
    group.GetRendererLODInfo(shared, index, mask);
    EXPECT_EQ(5u, mask);
    EXPECT_EQ(&group, LODGroup::GetClaimingGroup(shared));
}

// The group index tells three states apart: -1 for an inactive group, which leaves its renderers
// alone; 0 for a disabled one, which still claims and hides them; 1 or more for a group that takes
// part in LOD selection.
TEST_F(LODGroupTest, AnInactiveGroupClaimsNothingAndADisabledOneHidesItsRenderers)
{
    BoxRenderer& loose = AddRenderer(Vector3f::zero);
    LODGroup& inactive = MakeGroup({Level(0.5f, {&loose})}, false);
    EXPECT_EQ(-1, inactive.GetLODGroupIndex());
    EXPECT_EQ(0u, scene->GetNode(loose.GetSceneHandle()).lodIndexMask);
    // At 500 the relative height is about 0.0017, far below 0.5, so a claimed renderer would have
    // been dropped here.
    EXPECT_EQ(1u, VisibleFrom(Vector3f(0, 0, 500)).size());     // drawn without LOD selection

    BoxRenderer& hidden = AddRenderer(Vector3f::zero);
    LODGroup& disabled = MakeGroup({Level(0.5f, {&hidden})}, true, false);
    EXPECT_EQ(0, disabled.GetLODGroupIndex());
    EXPECT_EQ(&disabled, LODGroup::GetClaimingGroup(hidden));
    // At distance 1 the height is 0.866, enough for level 0, so only the disabled state can hide
    // the renderer. The loose one is visible too, hence a search instead of a comparison of whole
    // lists.
    const std::vector<BoxRenderer*> visible = VisibleFrom(Vector3f(0, 0, 1));
    EXPECT_EQ(visible.end(), std::find(visible.begin(), visible.end(), &hidden));
    disabled.SetEnabled(true);
    EXPECT_GE(disabled.GetLODGroupIndex(), 1);
    const std::vector<BoxRenderer*> after = VisibleFrom(Vector3f(0, 0, 1));
    EXPECT_NE(after.end(), std::find(after.begin(), after.end(), &hidden));
}

// Groups claim in the order they awake, and MakeGroup awakes each one before it returns. The
// second still lists the renderer in its level but caches none.
TEST_F(LODGroupTest, ARendererInTwoGroupsStaysWithTheFirstAndTheSecondWarns)
{
    BoxRenderer& renderer = AddRenderer(Vector3f::zero);
    LODGroup& first = MakeGroup({Level(0.5f, {&renderer})});
    LODGroup& second = MakeGroup({Level(0.5f, {&renderer})});
    EXPECT_EQ(&first, LODGroup::GetClaimingGroup(renderer));
    EXPECT_EQ(0, second.GetCachedRendererCount());
    EXPECT_GE(ConsoleLinesContaining("is registered with more than one LODGroup"), 1u);
}

TEST_F(LODGroupTest, ForcingSurvivesAFadeModeChangeButNotASizeChange)
{
    BoxRenderer& fine = AddRenderer(Vector3f::zero);
    BoxRenderer& coarse = AddRenderer(Vector3f::zero);
    LODGroup& group = MakeGroup({Level(0.5f, {&fine}), Level(0.1f, {&coarse})});
    group.ForceLOD(1);
    // Forcing level 1 sets bit 1, so the mask is 1 << 1 = 2.
    EXPECT_EQ(2u, GetLODGroupManager().GetRecord(group.GetLODGroupIndex()).forceLODMask);
    // Distance 1 would pick the fine level by itself (0.866 against 0.5), so seeing the coarse one
    // proves that the mask overrides the distance.
    const std::vector<BoxRenderer*> forced = VisibleFrom(Vector3f(0, 0, 1));
    EXPECT_EQ(std::vector<BoxRenderer*>{&coarse}, forced);
    group.SetFadeMode(kLODFadeModeCrossFade);
    EXPECT_EQ(2u, GetLODGroupManager().GetRecord(group.GetLODGroupIndex()).forceLODMask);
    // The size is 1 already: the call itself drops the forced level, not a new value.
    group.SetSize(1.0f);
    EXPECT_EQ(0u, GetLODGroupManager().GetRecord(group.GetLODGroupIndex()).forceLODMask);
    // Two levels allow the indices 0 and 1, so 2 is the first one refused.
    group.ForceLOD(2);
    EXPECT_EQ(1u, ConsoleLinesContaining("SetLODs: Attempting to force a LOD outside the number available LODs"));
    // SetSize has cleared the mask, so a level is forced again to give -1 something to clear.
    group.ForceLOD(1);
    group.ForceLOD(-1);
    EXPECT_EQ(0u, GetLODGroupManager().GetRecord(group.GetLODGroupIndex()).forceLODMask);
}

TEST_F(LODGroupTest, RecalculateBoundsFitsTheRenderersOrFallsBackToOriginAndOne)
{
    LODGroup& empty = MakeGroup({Level(0.5f, {})});
    // Moved away first, so that the zero expected below can only come from RecalculateBounds.
    empty.SetLocalReferencePoint(Vector3f(4, 4, 4));
    empty.RecalculateBounds();
    EXPECT_EQ(Vector3f(0, 0, 0), empty.GetLocalReferencePoint());
    EXPECT_FLOAT_EQ(1.0f, empty.GetSize());

    BoxRenderer& a = AddRenderer(Vector3f(2, 0, 0));      // unit boxes of extent 0.5
    BoxRenderer& b = AddRenderer(Vector3f(-2, 1, 0));
    LODGroup& group = MakeGroup({Level(0.5f, {&a}), Level(0.2f, {&b})});
    group.RecalculateBounds();
    // x from -2.5 to 2.5, y from -0.5 to 1.5, z from -0.5 to 0.5
    EXPECT_EQ(Vector3f(0, 0.5f, 0), group.GetLocalReferencePoint());
    // The size is the longest side of the joined box: the largest of 5, 2 and 1. The group's
    // transform is unscaled, so the world size in the record is the same.
    EXPECT_FLOAT_EQ(5.0f, group.GetSize());
    EXPECT_FLOAT_EQ(5.0f, GetLODGroupManager().GetRecord(group.GetLODGroupIndex()).worldSize);
}

// Version 1 kept the fade mode per level.
struct StoredLODGroupV1
{
    int fadeMode = 0;
    int firstLevelFadeMode = 0;
    int levels = 1;
    // Stands in for the real class name, so the stored data presents itself as a LODGroup.
    static const char* GetTypeString() { return "LODGroup"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        // The locals supply fixed values to write; anything transferred into them would be lost on
        // return. Names and order of the transfers make up the stored layout.
        Vector3f point(1, 2, 3);
        float size = 4.0f;
        bool animate = false;
        transfer.Transfer(point, "m_LocalReferencePoint");
        transfer.Transfer(size, "m_Size");
        transfer.Transfer(fadeMode, "m_FadeMode");
        transfer.Transfer(animate, "m_AnimateCrossFading");
        // A bool takes one byte, so the stream is padded before the array that follows.
        transfer.Align();
        std::vector<LODStruct50> lods(static_cast<size_t>(levels));
        for (int i = 0; i < levels; ++i)
        {
            lods[size_t(i)].screenRelativeHeight = 0.5f / float(i + 1);
            // Later levels get a mode no case expects, so a conversion that looked beyond the
            // first level would show up as a 9.
            lods[size_t(i)].fadeMode = i == 0 ? firstLevelFadeMode : 9;
            lods[size_t(i)].fadeTransitionWidth = 0.25f;
        }
        transfer.Transfer(lods, "m_LODs");
        bool enabled = true;
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
    }
};

// Here the fixture's manager is the LODGroup under test, not the LODGroupManager.
class LODGroupTransferTest : public ManagerFixture<LODGroup>
{
protected:
    static void SetUpTestSuite()
    {
        if (Object::ClassIDToRTTI(LODGroup::GetClassIDStatic()) == nullptr)
        {
            LODGroup::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
};

TEST_F(LODGroupTransferTest, VersionOneLevelsBecomeLevelsAndTheFirstLevelsFadeModeIsSwapped)
{
    struct Case
    {
        int stored;
        int firstLevel;
        int levels;
        int fadeMode;
    };
    // With a group mode of 0 the first level decides, and its 1 and 2 trade places: 1 gives 2, 2
    // gives 1. A group mode other than 0 stands as stored: 1 stays 1, and 2 stays 2 despite the
    // level's 5.
    const Case cases[] = {{0, 1, 2, 2}, {0, 2, 2, 1}, {1, 0, 2, 1}, {2, 5, 1, 2}};
    for (const Case& c : cases)
    {
        // One group serves all cases, so the result of the previous read is cleared first.
        manager->Reset();
        StoredLODGroupV1 stored;
        stored.fadeMode = c.stored;
        stored.firstLevelFadeMode = c.firstLevel;
        stored.levels = c.levels;
        ReadWithTypeTree(stored, *manager);
        EXPECT_EQ(c.fadeMode, manager->GetFadeMode()) << "stored " << c.stored << ", first level " << c.firstLevel;
        // Stops the test on a wrong count, since the checks below need level 0 to exist.
        ASSERT_EQ(c.levels, manager->GetLODCount());
        EXPECT_FLOAT_EQ(0.5f, manager->GetLOD(0).screenRelativeHeight);
        EXPECT_FLOAT_EQ(0.25f, manager->GetLOD(0).fadeTransitionWidth);
        EXPECT_EQ(Vector3f(1, 2, 3), manager->GetLocalReferencePoint());
    }
}

// Twelve stored levels are cut to eight on reading instead of the whole group being refused.
TEST_F(LODGroupTransferTest, AFileNeverPassesMoreThanEightLevels)
{
    StoredLODGroupV1 stored;
    stored.levels = 12;
    stored.firstLevelFadeMode = 0;
    ReadWithTypeTree(stored, *manager);
    EXPECT_EQ(8, manager->GetLODCount());
}
}
