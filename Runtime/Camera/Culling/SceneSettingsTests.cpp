/*
 * Takes small two-room occlusion data through storing, loading and culling, and checks which
 * renderers a camera sees. The transfer tests read bytes into the settings and write them out
 * again. The culling tests place the settings in the manager context, load the rooms and compare
 * the visible renderers with and without occlusion. Each test puts up a ModuleScope first, because
 * bytes turn into data only while a module is installed. The gate's portal then decides whether
 * the far room counts as visible.
 */
#include "Runtime/Camera/Culling/SceneSettings.h"

#include "Runtime/Camera/Culling/OcclusionPortal.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/TestFixtures/BoxCullingCamera.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/TestFixtures/RendererTestSupport.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace RendererTests;

namespace
{
// Two rooms along +z, 0..10 and 10..20, joined by one gate at z = 10; static object 0 in room 0
// and static object 1 in room 1.
std::vector<uint8_t> TwoRoomBytes(uint32_t version = Umbra::kTomeVersion)
{
    // The object boxes are centred at z = 5 and z = 15, where the culling tests put their near and
    // far renderers. The gate is a flat rectangle at z = 10, the plane both cells share.
    Umbra::TomeDescription d;
    d.cells = {Umbra::TomeCell{Vector3f(-5, -5, 0), Vector3f(5, 5, 10)}, Umbra::TomeCell{Vector3f(-5, -5, 10), Vector3f(5, 5, 20)}};
    d.objects = {Umbra::TomeObject{0, 0, Vector3f(-1, -1, 4), Vector3f(1, 1, 6)}, Umbra::TomeObject{1, 1, Vector3f(-1, -1, 14), Vector3f(1, 1, 16)}};
    d.gates = {Umbra::TomeGate{2, {0, 1}, Vector3f(-1, -1, 10), Vector3f(1, 1, 10)}};
    // The version is passed through so that a test can produce data the loader turns down.
    return Umbra::Tome::Write(d, version);
}

// Makes sure the occlusion module is there for a test and puts back what was there.
class ModuleScope
{
public:
    explicit ModuleScope(bool present) : m_Previous(SceneSettings::GetUmbra()), m_Own(present ? CreateUmbraModuleInterface() : nullptr)
    {
        // Also done for a null module: a scope made with false hides a module that was installed
        // before.
        SceneSettings::SetUmbra(m_Own);
    }
    ~ModuleScope()
    {
        // The earlier module goes back first, so the static pointer never refers to a destroyed
        // one.
        SceneSettings::SetUmbra(m_Previous);
        DestroyUmbraModuleInterface(m_Own);
        // The forced query failure is global state; clearing it here keeps one test's failure out
        // of the next.
        Umbra::SetQueryFailure(false);
    }

private:
    IUmbra* m_Previous;
    IUmbra* m_Own;
};

// Holds just the occlusion bytes, under the same type name, field name and alignment that
// SceneSettings::Transfer uses. The object and portal arrays are absent from what it stores.
struct StoredSceneSettings
{
    dynamic_array<uint8_t> data = dynamic_array<uint8_t>(kMemTempAlloc);
    static const char* GetTypeString() { return "SceneSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data, "m_PVSData");
        transfer.Align();
    }
};

class SceneSettingsTransferTest : public ManagerFixture<SceneSettings>
{
protected:
    static void SetUpTestSuite()
    {
        // Another suite in the same run may have registered the class already, so registration
        // happens only when the type is still unknown.
        if (Object::ClassIDToRTTI(SceneSettings::GetClassIDStatic()) == nullptr)
        {
            SceneSettings::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
    // Stores the bytes through the small stand-alone struct and reads the result into the
    // fixture's manager, which replaces any data it had.
    void Read(const std::vector<uint8_t>& bytes)
    {
        StoredSceneSettings stored;
        stored.data.assign(bytes.data(), bytes.data() + bytes.size());
        ReadWithTypeTree(stored, *manager);
    }
};

TEST_F(SceneSettingsTransferTest, StoredBytesBecomeOcclusionDataAndAreWrittenBackAsTheyWere)
{
    ModuleScope module(true);
    const std::vector<uint8_t> bytes = TwoRoomBytes();
    Read(bytes);
    ASSERT_TRUE(manager->HasOcclusionData());
    EXPECT_EQ(2, manager->GetUmbraTome()->GetObjectCount());
    // reading again releases the first data (the leak checker sees any that stays)
    Read(bytes);
    EXPECT_TRUE(manager->HasOcclusionData());
    SceneSettings* copy = Produce<SceneSettings>();
    copy->Reset();
    // Writing takes the bytes from the loaded data and not from a kept copy of the input, so
    // equality below shows that loading left them unchanged.
    const dynamic_array<uint8_t> written = Written(*manager);
    ReadObjectFromBytes(*copy, written, kNoTransferInstructionFlags);
    ASSERT_TRUE(copy->HasOcclusionData());
    EXPECT_EQ(bytes, std::vector<uint8_t>(copy->GetUmbraTome()->GetBytes(), copy->GetUmbraTome()->GetBytes() + copy->GetUmbraTome()->GetSize()));
    DestroySingleObject(copy);
}

TEST_F(SceneSettingsTransferTest, NoBytesNoModuleOrOldDataGiveNoOcclusionData)
{
    {
        ModuleScope module(true);
        Read({});
        EXPECT_FALSE(manager->HasOcclusionData());
        EXPECT_TRUE(manager->GetGateState().empty());
        // Well-formed rooms with the deprecated version: the refusal comes from the version alone
        // and is logged once.
        Read(TwoRoomBytes(Umbra::kDeprecatedTomeVersion));
        EXPECT_FALSE(manager->HasOcclusionData());
        EXPECT_EQ(1u, ConsoleLinesContaining("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data."));
    }
    ModuleScope stripped(false);
    // The same rooms in the current version load in the test above; here only the module is
    // absent.
    Read(TwoRoomBytes());
    EXPECT_FALSE(manager->HasOcclusionData());
}

// Gives each test a scene whose settings are reached through the manager context, plus helpers to
// build the two rooms and list what a camera sees.
class OcclusionCullingTest : public RendererSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        StartRendererClasses();
        if (Object::ClassIDToRTTI(SceneSettings::GetClassIDStatic()) == nullptr)
        {
            SceneSettings::RegisterClassA();
            Object::InitializeAllClasses();
        }
        if (Object::ClassIDToRTTI(OcclusionPortal::GetClassIDStatic()) == nullptr)
        {
            OcclusionPortal::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
    void SetUp() override
    {
        RendererSceneTest::SetUp();
        settings = ProduceObject<SceneSettings>();
        settings->Reset();
        SetManagerPtrInContext(ManagerContext::kSceneSettings, settings);
    }
    void TearDown() override
    {
        // The context lets go of the settings before they are destroyed, so it never holds a
        // dangling pointer.
        SetManagerPtrInContext(ManagerContext::kSceneSettings, nullptr);
        DestroySingleObject(settings);
        RendererSceneTest::TearDown();
    }
    // A perspective-free box view along +z from z = 1: x, y within 50, z from 1 to 101.
    std::vector<BoxRenderer*> Visible(uint32_t flags)
    {
        CameraCullingValues camera = BoxCullingCamera(50.0f);
        // With z scaled by 0.02, this shift gives 0.02 - 1.02 = -1 at z = 1 and 2.02 - 1.02 = 1 at
        // z = 101, the two ends of the clip range.
        camera.worldToClipMatrix.Get(2, 3) = -1.02f;       // z from 1 to 101
        // This point lies inside room 0, so the near room needs no gate to be seen while the far
        // one is reached through the gate at z = 10.
        camera.position = Vector3f(0, 0, 1);
        CullResults results;
        EXPECT_TRUE(CullCamera(camera, flags, nullptr, results));
        // Kept for the test to check afterwards; it describes the latest call to Visible only.
        usedOcclusion = results.cullingOutput.useUmbraOcclusionCulling;
        std::vector<BoxRenderer*> visible;
        for (const VisibleNode& node : results.visibleNodes)
            visible.push_back(static_cast<BoxRenderer*>(static_cast<Renderer*>(node.renderer)));
        // Sorted by address, as Sorted does for the expected lists, so the comparison ignores the
        // order culling produced.
        std::sort(visible.begin(), visible.end());
        return visible;
    }
    // A portal component, open or closed, on a game object of its own, active or not.
    OcclusionPortal& MakePortal(bool open, bool active)
    {
        Tolva::GameObject* go = ProduceObject<Tolva::GameObject>();
        go->Reset();
        go->SetActiveBitInternal(active);
        OcclusionPortal* portal = ProduceObject<OcclusionPortal>();
        Tolva::GameObject::AddComponentInternal(*go, *portal);
        portal->SetIsOpen(open);
        objects.push_back(go);
        return *portal;
    }
    // The two rooms with their static renderers and the gate's portal (an open one, or missing).
    void LoadRooms(BoxRenderer& first, BoxRenderer& second, bool portal)
    {
        // The conditional yields a pointer, so this calls the overload below and not itself.
        LoadRooms(first, second, portal ? &MakePortal(true, true) : nullptr);
    }
    void LoadRooms(BoxRenderer& first, BoxRenderer& second, OcclusionPortal* portal)
    {
        const std::vector<uint8_t> bytes = TwoRoomBytes();
        settings->SetPVSData(bytes.data(), bytes.size());
        dynamic_array<PPtr<Renderer>> renderers(kMemTempAlloc);
        // The position in this array is the object's number in the baked data: first is object 0
        // in room 0, second is object 1 in room 1.
        renderers.push_back(PPtr<Renderer>(&first));
        renderers.push_back(PPtr<Renderer>(&second));
        settings->SetPVSObjects(renderers);
        dynamic_array<OcclusionPortalReference> portals(kMemTempAlloc);
        // A missing portal is stored as instance ID 0, which resolves to nothing and leaves gate 0
        // closed.
        portals.push_back(OcclusionPortalReference{portal != nullptr ? portal->GetInstanceID() : 0});
        settings->SetPVSPortals(portals);
    }
    static std::vector<BoxRenderer*> Sorted(std::vector<BoxRenderer*> list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }

    SceneSettings* settings = nullptr;
    bool usedOcclusion = false;
};

// The portal query runs on the main thread without enough workers, else split over six jobs.
class OcclusionCullingWorkersTest : public OcclusionCullingTest, public ::testing::WithParamInterface<unsigned>
{
protected:
    void SetUp() override
    {
        OcclusionCullingTest::SetUp();
        // With a parameter of 0 no queue is created, which gives the run without workers.
        if (GetParam() > 0)
            CreateJobQueue("Tolva Job System", "Worker Thread", GetParam());
    }
    void TearDown() override
    {
        // The run with 0 workers has no queue to destroy.
        if (HasJobQueue())
            DestroyJobSystem();
        OcclusionCullingTest::TearDown();
    }
};

// Each parameterised test runs twice, with no workers and with four, and must see the same
// renderers both times.
INSTANTIATE_TEST_SUITE_P(Workers, OcclusionCullingWorkersTest, ::testing::Values(0u, 4u));

// Follows one gate through closed, open and closed again, changing it directly by index in the
// settings.
TEST_P(OcclusionCullingWorkersTest, AStaticRendererBehindAClosedPortalIsCulledAndShowsWhenItOpens)
{
    ModuleScope module(true);
    BoxRenderer& near = AddRenderer(Vector3f(0, 0, 5));
    BoxRenderer& far = AddRenderer(Vector3f(0, 0, 15));
    BoxRenderer& moving = AddRenderer(Vector3f(0, 0, 15));   // not in the data: planes only
    LoadRooms(near, far, false);                              // the gate's portal is missing: closed
    // The far and moving renderers share a position, but only the far one is an object in the
    // data, so only it can be hidden by the gate.
    EXPECT_EQ(Sorted({&near, &moving}), Visible(kCullFlagOcclusionCull));
    EXPECT_TRUE(usedOcclusion);
    // Without the flag the closed gate has no say and the planes let all three through.
    EXPECT_EQ(Sorted({&near, &far, &moving}), Visible(0));
    EXPECT_FALSE(usedOcclusion);
    settings->SetPortalOpen(0, true);
    EXPECT_EQ(Sorted({&near, &far, &moving}), Visible(kCullFlagOcclusionCull));
    settings->SetPortalOpen(0, false);
    EXPECT_EQ(Sorted({&near, &moving}), Visible(kCullFlagOcclusionCull));
    // The data has one gate, so index 0 is the only valid one and 1 is just past the end.
    settings->SetPortalOpen(1, false);
    EXPECT_EQ(1u, ConsoleLinesContaining("Invalid portal index"));
}

TEST_F(OcclusionCullingTest, APortalThatResolvesStartsOpen)
{
    ModuleScope module(true);
    BoxRenderer& near = AddRenderer(Vector3f(0, 0, 5));
    BoxRenderer& far = AddRenderer(Vector3f(0, 0, 15));
    LoadRooms(near, far, true);
    EXPECT_EQ(Sorted({&near, &far}), Visible(kCullFlagOcclusionCull));
}

// Here the changes go through the portal component, which finds its gate by the index it was given
// when the gates were set up.
TEST_F(OcclusionCullingTest, APortalsStateDrivesItsGate)
{
    ModuleScope module(true);
    BoxRenderer& near = AddRenderer(Vector3f(0, 0, 5));
    BoxRenderer& far = AddRenderer(Vector3f(0, 0, 15));
    OcclusionPortal& portal = MakePortal(false, true);
    EXPECT_EQ(-1, portal.GetPortalIndex()) << "no index before the gates are set up";
    LoadRooms(near, far, &portal);
    EXPECT_EQ(0, portal.GetPortalIndex());
    EXPECT_EQ(Sorted({&near}), Visible(kCullFlagOcclusionCull)) << "read closed when the gates are set up";
    // No reload follows: the portal passes its new state on to the gate at once.
    portal.SetIsOpen(true);
    EXPECT_EQ(Sorted({&near, &far}), Visible(kCullFlagOcclusionCull));
    portal.SetIsOpen(false);
    EXPECT_EQ(Sorted({&near}), Visible(kCullFlagOcclusionCull));
    // The portal was closed just before, so the gate opening can only come from the deactivation.
    portal.Deactivate(Tolva::kNormalDeactivate);
    EXPECT_EQ(Sorted({&near, &far}), Visible(kCullFlagOcclusionCull)) << "a deactivated portal opens its gate";
    EXPECT_FALSE(portal.GetOpen()) << "the stored flag stays";
}

TEST_F(OcclusionCullingTest, AClosedPortalOnAnInactiveGameObjectCountsAsOpen)
{
    ModuleScope module(true);
    BoxRenderer& near = AddRenderer(Vector3f(0, 0, 5));
    BoxRenderer& far = AddRenderer(Vector3f(0, 0, 15));
    OcclusionPortal& portal = MakePortal(false, false);
    // GetIsOpen reports the effective state: the stored flag is closed, yet the inactive game
    // object makes it open, and the gate takes that value.
    EXPECT_TRUE(portal.GetIsOpen());
    LoadRooms(near, far, &portal);
    EXPECT_EQ(Sorted({&near, &far}), Visible(kCullFlagOcclusionCull));
}

// Runs with and without workers, so both ways of running the portal query must cope with a
// failure.
TEST_P(OcclusionCullingWorkersTest, AFailedQueryFallsBackToThePlanes)
{
    ModuleScope module(true);
    BoxRenderer& near = AddRenderer(Vector3f(0, 0, 5));
    BoxRenderer& far = AddRenderer(Vector3f(0, 0, 15));
    LoadRooms(near, far, false);
    Umbra::SetQueryFailure(true);
    // The gate is closed, so the far renderer would be culled if the query's result were used;
    // seeing it shows that the planes alone decided.
    EXPECT_EQ(Sorted({&near, &far}), Visible(kCullFlagOcclusionCull));
    EXPECT_FALSE(usedOcclusion);
}

TEST_F(OcclusionCullingTest, WithoutTheModuleTheSceneCullsByPlanes)
{
    ModuleScope stripped(false);
    BoxRenderer& near = AddRenderer(Vector3f(0, 0, 5));
    BoxRenderer& far = AddRenderer(Vector3f(0, 0, 15));
    // The portal is missing as in the closed-gate test, but with no data loaded there is no gate
    // to hide the far renderer.
    LoadRooms(near, far, false);
    EXPECT_FALSE(settings->HasOcclusionData());
    EXPECT_EQ(Sorted({&near, &far}), Visible(kCullFlagOcclusionCull));
}
}
