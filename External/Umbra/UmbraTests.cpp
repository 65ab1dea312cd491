/*
 * Tests the occlusion module through its interface, mostly on one small scene of two rooms joined
 * by a gate. Most tests write the scene to bytes, load it, make a gate state and a visibility, run
 * a query and compare the result with hand-worked lists; the shadow culler is tested without a
 * tome. Each test releases what it created, and the fixture resets the failure switch, which is
 * shared by the whole process. Several lists are passed in descending order, so that keeping the
 * order can be told from sorting.
 */
#include "External/Umbra/UmbraModuleInterface.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace Umbra;

// Two rooms along +z, 0..10 and 10..20, joined by a gate in the wall at z = 10; one object in
// each room and one belonging to no room.
TomeDescription TwoRooms()
{
    // Objects carry the IDs 0, 1 and 2, and the gate's ID follows on as 3. A test that adds
    // objects has to move the gate's ID along with them.
    TomeDescription d;
    d.cells = {TomeCell{Vector3f(-5, -5, 0), Vector3f(5, 5, 10)}, TomeCell{Vector3f(-5, -5, 10), Vector3f(5, 5, 20)}};
    // The number after the ID is the room, and -1 stands for none. The third object lies beyond
    // both rooms, so in the queries below only the planes could hide it.
    d.objects = {TomeObject{0, 0, Vector3f(-1, -1, 4), Vector3f(1, 1, 6)}, TomeObject{1, 1, Vector3f(-1, -1, 14), Vector3f(1, 1, 16)},
                 TomeObject{2, -1, Vector3f(-1, -1, 30), Vector3f(1, 1, 32)}};
    d.gates = {TomeGate{3, {0, 1}, Vector3f(-1, -1, 10), Vector3f(1, 1, 10)}};
    return d;
}

// Looking along +z from the origin, everything with -50 < x, y < 50 and 0 < z < 100.
QueryCamera LookingAlongZ(const Vector3f& position = Vector3f(0, 0, 1))
{
    // position only picks the starting room; the planes don't move with it. Tests that place the
    // camera elsewhere replace planes[4], the near one, themselves.
    QueryCamera camera;
    camera.position = position;
    camera.planes[0] = Plane(Vector3f(1, 0, 0), 50);
    camera.planes[1] = Plane(Vector3f(-1, 0, 0), 50);
    camera.planes[2] = Plane(Vector3f(0, 1, 0), 50);
    camera.planes[3] = Plane(Vector3f(0, -1, 0), 50);
    // A point is inside when normal * point + distance is not negative: here z >= 0, and z <= 100
    // for the next plane.
    camera.planes[4] = Plane(Vector3f(0, 0, 1), 0);
    camera.planes[5] = Plane(Vector3f(0, 0, -1), 100);
    camera.planeCount = 6;
    return camera;
}

class UmbraTest : public LogCapture
{
protected:
    void SetUp() override
    {
        // The log capture is set up before the module and torn down after it, so it spans the
        // module's whole life.
        LogCapture::SetUp();
        umbra = CreateUmbraModuleInterface();
    }
    void TearDown() override
    {
        // The switch is global and would otherwise make queries in later tests fail when a test
        // stops early.
        SetQueryFailure(false);
        DestroyUmbraModuleInterface(umbra);
        LogCapture::TearDown();
    }
    Tome* Load(const std::vector<uint8_t>& bytes) { return umbra->LoadTome(bytes.data(), bytes.size()); }

    IUmbra* umbra = nullptr;
};

TEST_F(UmbraTest, OcclusionDataRoundTripsThroughItsBytes)
{
    const std::vector<uint8_t> bytes = Tome::Write(TwoRooms());
    // A header of 24 bytes, three objects of 32, one gate of 36 and two cells of 24 make 204
    // bytes.
    ASSERT_EQ(size_t(24 + 3 * 32 + 36 + 2 * 24), bytes.size());
    Tome* tome = Load(bytes);
    ASSERT_NE(nullptr, tome);
    EXPECT_EQ(bytes.size(), umbra->GetTomeSize(*tome));
    EXPECT_EQ(bytes, std::vector<uint8_t>(tome->GetBytes(), tome->GetBytes() + tome->GetSize()));
    EXPECT_EQ(3, umbra->GetStaticObjectCount(*tome));
    EXPECT_EQ(1, umbra->GetObjectUserID(*tome, 1));
    EXPECT_EQ(1, umbra->GetGateCount(*tome));
    EXPECT_EQ(Vector3f(-1, -1, 14), tome->GetObject(1).min);
    umbra->ReleaseTome(tome);
    umbra->ReleaseTome(nullptr);
}

TEST_F(UmbraTest, DamagedDataIsRefusedWithAnError)
{
    const std::vector<uint8_t> good = Tome::Write(TwoRooms());
    struct Case
    {
        const char* what;
        // Objects start at byte 24 and the gate at 24 + 96 = 120. In both, the first four bytes
        // are the ID; then come the cell numbers and the box.
        size_t offset;      // byte changed (or the new size when resize is set)
        uint8_t value;
        bool resize;
    };
    const Case cases[] = {
        {"cut short", 30, 0, true},
        {"header only", 20, 0, true},
        {"magic", 0, 'X', false},
        {"size word", 8, 0xFF, false},
        {"object count", 12, 0x40, false},
        {"object cell", 24 + 4, 7, false},
        {"object user ID", 24 + 32, 9, false},
        {"gate cell", 24 + 96 + 4, 5, false},
        {"gate user ID", 24 + 96, 0, false},
        {"box not finite", 24 + 8 + 3, 0x7F, false},   // min.x becomes a NaN pattern
        {"longer than stored", 300, 0, true},
    };
    for (const Case& c : cases)
    {
        // A fresh copy each time, so that every case has just its own damage.
        std::vector<uint8_t> bytes = good;
        if (c.resize)
            bytes.resize(c.offset, 0);
        else
        {
            bytes[c.offset] = c.value;
            // min.x is -1, stored as 00 00 80 BF. With the last two bytes set to C0 7F it reads as
            // 0x7FC00000, which is a NaN.
            if (std::string(c.what) == "box not finite")
                bytes[c.offset - 1] = 0xC0;
        }
        EXPECT_EQ(nullptr, Load(bytes)) << c.what;
    }
    // One error for each case: a wrong magic counts as damage too, not as the deprecated format.
    EXPECT_EQ(sizeof(cases) / sizeof(cases[0]), ConsoleLinesContaining("The occlusion culling data is damaged"));
    // Either a null pointer or a size of 0 is enough to get null back.
    EXPECT_EQ(nullptr, umbra->LoadTome(nullptr, 10));
    EXPECT_EQ(nullptr, umbra->LoadTome(good.data(), 0));
}

TEST_F(UmbraTest, TheDeprecatedFormatIsRefusedWithTheRebakeWarning)
{
    // The contents are the same good scene; only the version differs, so the refusal comes from
    // that alone.
    EXPECT_EQ(nullptr, Load(Tome::Write(TwoRooms(), kDeprecatedTomeVersion)));
    EXPECT_EQ(1u, ConsoleLinesContaining("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data."));
}

TEST_F(UmbraTest, ClosedGatesHideTheCellsBehindThemAndOpenOnesShowThem)
{
    Tome* tome = Load(Tome::Write(TwoRooms()));
    ASSERT_NE(nullptr, tome);
    std::vector<uint32_t> gates = umbra->CreateGateState(*tome);
    ASSERT_EQ(1u, gates.size());
    Visibility* visibility = umbra->CreateVisibility(*tome);
    struct Case
    {
        const char* what;
        bool open;
        Vector3f position;
        // Expected visibility of the objects in room 0, in room 1 and in no room.
        std::vector<uint8_t> objects;
    };
    // In the last case the camera is in no room, so all cells count as seen and the closed gate
    // hides nothing.
    const Case cases[] = {
        {"closed, from room 0", false, Vector3f(0, 0, 1), {1, 0, 1}},
        {"open, from room 0", true, Vector3f(0, 0, 1), {1, 1, 1}},
        {"closed, from room 1", false, Vector3f(0, 0, 12), {0, 1, 1}},   // room 0 is behind the camera anyway
        {"outside every room", false, Vector3f(0, 0, -3), {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        // The gate state and the visibility are reused, so each case sets the gate itself and
        // relies on the query overwriting the earlier objects.
        umbra->SetGateState(*tome, gates, 0, c.open);
        QueryCamera camera = LookingAlongZ(c.position);
        // Moves the near plane to the camera: for z = 12 the distance is -12, which keeps z >= 12.
        camera.planes[4] = Plane(Vector3f(0, 0, 1), -c.position.z);
        EXPECT_FALSE(umbra->QueryPortalVisibility(*visibility, *tome, gates, camera, 0, 1)) << c.what;
        EXPECT_EQ(c.objects, visibility->objectVisible) << c.what;
    }
    umbra->DestroyVisibility(visibility);
    umbra->ReleaseTome(tome);
}

TEST_F(UmbraTest, AQuerySplitOverJobsGivesTheSameObjects)
{
    TomeDescription d = TwoRooms();
    // Brings the total to 40. The room alternates with the ID and isn't derived from the box, so
    // visible and hidden objects are mixed through all the slices.
    for (uint32_t i = 3; i < 40; ++i)
        d.objects.push_back(TomeObject{i, int32_t(i % 2), Vector3f(-1, -1, float(i % 20)), Vector3f(1, 1, float(i % 20) + 0.5f)});
    for (TomeGate& gate : d.gates)
        gate.userID = uint32_t(d.objects.size());
    Tome* tome = Load(Tome::Write(d));
    ASSERT_NE(nullptr, tome);
    std::vector<uint32_t> gates = umbra->CreateGateState(*tome);
    Visibility* whole = umbra->CreateVisibility(*tome);
    Visibility* split = umbra->CreateVisibility(*tome);
    umbra->QueryPortalVisibility(*whole, *tome, gates, LookingAlongZ(), 0, 1);
    // 40 doesn't divide by 6, so the slices hold 6 or 7 objects. One that no job covered would
    // stay 0, and the comparison would show it wherever the whole query has 1.
    for (int job = 0; job < 6; ++job)
        umbra->QueryPortalVisibility(*split, *tome, gates, LookingAlongZ(), job, 6);
    EXPECT_EQ(whole->objectVisible, split->objectVisible);
    umbra->DestroyVisibility(whole);
    umbra->DestroyVisibility(split);
    umbra->ReleaseTome(tome);
}

TEST_F(UmbraTest, TheFailureSwitchMakesQueriesReportFailure)
{
    Tome* tome = Load(Tome::Write(TwoRooms()));
    std::vector<uint32_t> gates = umbra->CreateGateState(*tome);
    Visibility* visibility = umbra->CreateVisibility(*tome);
    SetQueryFailure(true);
    // The same call succeeds once the switch is off, so the switch alone makes the difference.
    EXPECT_TRUE(umbra->QueryPortalVisibility(*visibility, *tome, gates, LookingAlongZ(), 0, 1));
    SetQueryFailure(false);
    EXPECT_FALSE(umbra->QueryPortalVisibility(*visibility, *tome, gates, LookingAlongZ(), 0, 1));
    umbra->DestroyVisibility(visibility);
    umbra->ReleaseTome(tome);
}

TEST_F(UmbraTest, AnInvalidPortalIndexIsRefused)
{
    Tome* tome = Load(Tome::Write(TwoRooms()));
    std::vector<uint32_t> gates = umbra->CreateGateState(*tome);
    // Index 1 would still fit into the single word of the state; it is refused because the tome
    // has one gate. The word staying 0 shows that neither call wrote a bit.
    umbra->SetGateState(*tome, gates, 1, true);
    umbra->SetGateState(*tome, gates, -1, true);
    EXPECT_EQ(2u, ConsoleLinesContaining("Invalid portal index"));
    EXPECT_EQ(0u, gates[0]);
    umbra->ReleaseTome(tome);
}

TEST_F(UmbraTest, BoundsTestsKeepWhatThePlanesMaySee)
{
    Tome* tome = Load(Tome::Write(TwoRooms()));
    std::vector<uint32_t> gates = umbra->CreateGateState(*tome);
    Visibility* visibility = umbra->CreateVisibility(*tome);
    umbra->QueryPortalVisibility(*visibility, *tome, gates, LookingAlongZ(), 0, 1);
    const OcclusionBuffer& buffer = umbra->GetOcclusionBuffer(*visibility);
    // Boxes are given by centre and half size. Box 1 ends at z = -4, behind the near plane, and
    // box 2 starts at 199, past the far one. Box 3 runs from -1.5 to 0.5 and stays because part of
    // it is in front.
    const AABB boxes[] = {AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, -5), Vector3f(1, 1, 1)),
                          AABB(Vector3f(0, 0, 200), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, -0.5f), Vector3f(1, 1, 1))};
    int32_t indices[] = {3, 2, 1, 0};
    int32_t size = 4;
    umbra->CullDynamicObjects(boxes, buffer, indices, size);
    ASSERT_EQ(2, size);
    // Box 3 stays ahead of box 0, as in the list passed in.
    EXPECT_EQ(3, indices[0]);
    EXPECT_EQ(0, indices[1]);

    const Sphere spheres[] = {Sphere(Vector3f(0, 0, 5), 1), Sphere(Vector3f(0, 0, -5), 1)};
    // The hidden sphere starts with the bit set, so the two calls can show the difference that
    // clear makes.
    uint8_t flags[] = {0x00, 0x80};
    umbra->CullSpheres(spheres, buffer, 0, 2, flags, 0x80, false);
    EXPECT_EQ(0x80, flags[0]);
    EXPECT_EQ(0x80, flags[1]);         // not cleared without clear
    umbra->CullSpheres(spheres, buffer, 0, 2, flags, 0x80, true);
    EXPECT_EQ(0x00, flags[1]);
    umbra->DestroyVisibility(visibility);
    umbra->ReleaseTome(tome);
}
}

namespace
{
TEST_F(UmbraTest, VisibilitiesOfAQuerySplitOverJobsCombineIntoTheWholeQuery)
{
    TomeDescription d = TwoRooms();
    for (uint32_t i = 3; i < 40; ++i)
        d.objects.push_back(TomeObject{i, int32_t(i % 2), Vector3f(-1, -1, float(i % 20)), Vector3f(1, 1, float(i % 20) + 0.5f)});
    d.gates[0].userID = uint32_t(d.objects.size());
    Tome* tome = Load(Tome::Write(d));
    ASSERT_NE(nullptr, tome);
    std::vector<uint32_t> gates = umbra->CreateGateState(*tome);
    umbra->SetGateState(*tome, gates, 0, true);
    Visibility* whole = umbra->CreateVisibility(*tome);
    umbra->QueryPortalVisibility(*whole, *tome, gates, LookingAlongZ(), 0, 1);
    Visibility* jobs[3];
    for (int job = 0; job < 3; ++job)
    {
        jobs[job] = umbra->CreateVisibility(*tome);
        umbra->QueryPortalVisibility(*jobs[job], *tome, gates, LookingAlongZ(), job, 3);
    }
    // Job 0 covers only objects 0 to 12, so the equality after combining is really owed to the
    // other two jobs.
    EXPECT_NE(whole->objectVisible, jobs[0]->objectVisible);
    // The first visibility is the target, and the remaining two are passed as the others.
    umbra->CombineVisibilities(*jobs[0], jobs + 1, 2);
    EXPECT_EQ(whole->objectVisible, jobs[0]->objectVisible);
    EXPECT_EQ((std::vector<uint8_t>{1, 1}), jobs[0]->cellVisible);
    EXPECT_EQ(6, umbra->GetOcclusionBuffer(*jobs[0]).planeCount);       // one camera: its planes stay
    for (Visibility* visibility : jobs)
        umbra->DestroyVisibility(visibility);
    umbra->DestroyVisibility(whole);
    umbra->ReleaseTome(tome);
}

TEST_F(UmbraTest, VisibilitiesOfTwoCamerasCombineIntoWhatEitherSees)
{
    Tome* tome = Load(Tome::Write(TwoRooms()));
    std::vector<uint32_t> gates = umbra->CreateGateState(*tome);
    Visibility* inFirst = umbra->CreateVisibility(*tome);
    Visibility* inSecond = umbra->CreateVisibility(*tome);
    QueryCamera second = LookingAlongZ(Vector3f(0, 0, 12));
    // The near plane now starts at z = 12, so the object in room 0 is behind this camera.
    second.planes[4] = Plane(Vector3f(0, 0, 1), -12);
    umbra->QueryPortalVisibility(*inFirst, *tome, gates, LookingAlongZ(), 0, 1);
    umbra->QueryPortalVisibility(*inSecond, *tome, gates, second, 0, 1);
    const Visibility* others[] = {inSecond};
    umbra->CombineVisibilities(*inFirst, others, 1);
    // The gate is closed: the first camera sees objects {1, 0, 1} and cells {1, 0}, the second {0,
    // 1, 1} and {0, 1}. Neither result alone would pass.
    EXPECT_EQ((std::vector<uint8_t>{1, 1, 1}), inFirst->objectVisible);
    EXPECT_EQ((std::vector<uint8_t>{1, 1}), inFirst->cellVisible);
    // A box behind the first camera but before the second stays possibly visible.
    const AABB boxes[] = {AABB(Vector3f(0, 0, -5), Vector3f(1, 1, 1))};
    int32_t indices[] = {0};
    int32_t size = 1;
    // The near planes differ, 0 against -12, so the combined buffer has no planes and the box is
    // kept wherever it is.
    umbra->CullDynamicObjects(boxes, umbra->GetOcclusionBuffer(*inFirst), indices, size);
    EXPECT_EQ(1, size);
    umbra->DestroyVisibility(inFirst);
    umbra->DestroyVisibility(inSecond);
    umbra->ReleaseTome(tome);
}

TEST_F(UmbraTest, LightsKeepShadowCastersThatReachASeenCellFirstThenTheOthersInView)
{
    Tome* tome = Load(Tome::Write(TwoRooms()));
    ASSERT_NE(nullptr, tome);
    // Lights 1 and 2 are the same sphere, as are 3 and 4, and differ only in casting shadows.
    // Light 5 spans z = 5 to 13 and so meets the gate at z = 10. The box of light 6 starts at x =
    // 1.1 and misses the gate, which ends at x = 1.
    const Sphere lights[] = {
        Sphere(Vector3f(0, 0, 5), 2),     // 0: room 0
        Sphere(Vector3f(0, 0, 15), 3),    // 1: room 1
        Sphere(Vector3f(0, 0, 15), 3),    // 2: room 1, no shadows
        Sphere(Vector3f(0, 0, -20), 1),   // 3: behind the first camera
        Sphere(Vector3f(0, 0, -20), 1),   // 4: behind it, no shadows
        Sphere(Vector3f(0, 0, 9), 4),     // 5: room 0, reaching through the gate
        Sphere(Vector3f(4, 4, 9), 2.9f),  // 6: room 0, the gate beyond its reach
    };
    const uint8_t castsShadows[] = {1, 1, 0, 1, 0, 1, 1};
    // The second camera stands in room 1 with room 0 behind it.
    QueryCamera inSecond = LookingAlongZ(Vector3f(0, 0, 11.5f));
    // Keeps z >= 11, so the gate at z = 10 is behind the camera and room 0 stays unseen even when
    // the gate is open. Lights 5 and 6 reach up to 13 and 11.9, pass the planes and are left to
    // the cell test.
    inSecond.planes[4] = Plane(Vector3f(0, 0, 1), -11);
    struct Case
    {
        const char* what;
        bool open;
        QueryCamera camera;
        std::vector<int32_t> lights;
        std::vector<int32_t> kept;
    };
    // With the gate closed, light 1 goes but light 2 in the same place stays, since lights without
    // shadows skip the cell test. With it open, casters 1 and 0 come first in the order given,
    // then 2.
    const Case cases[] = {
        {"closed, from room 0", false, LookingAlongZ(), {4, 2, 3, 1, 0}, {0, 2}},
        {"open, from room 0", true, LookingAlongZ(), {4, 2, 3, 1, 0}, {1, 0, 2}},
        {"open, from room 1", true, inSecond, {6, 5}, {5}},
        {"closed, from room 1", false, inSecond, {6, 5}, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> gates = umbra->CreateGateState(*tome);
        umbra->SetGateState(*tome, gates, 0, c.open);
        Visibility* visibility = umbra->CreateVisibility(*tome);
        ASSERT_FALSE(umbra->QueryPortalVisibility(*visibility, *tome, gates, c.camera, 0, 1));
        // A copy, because the call compacts the list in place and the table is const.
        std::vector<int32_t> indices = c.lights;
        int32_t size = int32_t(indices.size());
        umbra->OcclusionCullLights(*tome, gates, *visibility, lights, castsShadows, indices.data(), size);
        // Entries past the returned size are leftovers and would spoil the comparison.
        indices.resize(size_t(size));
        EXPECT_EQ(c.kept, indices) << c.what;
        umbra->DestroyVisibility(visibility);
    }
    umbra->ReleaseTome(tome);
}
// A sun shining straight down (-y) onto a receiver box at the origin, inside a region of
// -20 < x < 20 (other axes open).
struct ShadowCasterCase
{
    const char* what;
    Vector3f centre, extent;
    bool kept;
};

// The receiver spans -1 to 1 and each caster has a half size of 0.5, so a centre within -1.5 to
// 1.5 across the light can hit: 1.4 does and 3 doesn't. The caster below would meet the receiver
// only by moving back towards the sun.
const ShadowCasterCase kShadowCasterCases[] = {
    {"above the receiver", Vector3f(0, 10, 0), Vector3f(0.5f, 0.5f, 0.5f), true},
    {"above, overlapping its edge only by its own size", Vector3f(1.4f, 10, 0), Vector3f(0.5f, 0.5f, 0.5f), true},
    {"above but beside it", Vector3f(3, 10, 0), Vector3f(0.5f, 0.5f, 0.5f), false},
    {"below it, shadowing away from it", Vector3f(0, -10, 0), Vector3f(0.5f, 0.5f, 0.5f), false},
    {"touching it", Vector3f(0, 1.5f, 0), Vector3f(0.5f, 0.5f, 0.5f), true},
};

TEST_F(UmbraTest, TheShadowCullerKeepsCastersWhoseShadowReachesWhatTheCameraSees)
{
    const Vector3f receivers[] = {Vector3f(-1, -1, -1), Vector3f(1, 1, 1)};
    const Plane region[] = {Plane(Vector3f(1, 0, 0), 20), Plane(Vector3f(-1, 0, 0), 20)};
    // A length of 3 shows that the vector is normalised as well as turned round.
    ShadowCuller* culler = umbra->CreateShadowCuller(receivers, 1, region, 2, Vector3f(0, 3, 0));
    ASSERT_NE(nullptr, culler);
    EXPECT_EQ(Vector3f(0, -1, 0), culler->direction);
    for (const ShadowCasterCase& c : kShadowCasterCases)
    {
        const AABB box(c.centre, c.extent);
        // Set again for each case, since the call changes size.
        int32_t index = 0, size = 1;
        umbra->CullShadowCasters(*culler, &box, &index, size);
        EXPECT_EQ(c.kept ? 1 : 0, size) << c.what;
    }
    // It starts at x = 24.5, past the region's limit of 20, so the planes drop it before any
    // receiver is looked at.
    const AABB outside(Vector3f(25, 10, 0), Vector3f(0.5f, 0.5f, 0.5f));
    int32_t index = 0, size = 1;
    umbra->CullShadowCasters(*culler, &outside, &index, size);
    EXPECT_EQ(0, size) << "outside the region";
    umbra->DestroyShadowCuller(culler);
    umbra->DestroyShadowCuller(nullptr);
}

TEST_F(UmbraTest, TheShadowCullerKeepsTheSurvivorsInOrder)
{
    // Two receivers, each a minimum followed by its maximum, around x = 0 and x = 10.
    const Vector3f receivers[] = {Vector3f(-1, -1, -1), Vector3f(1, 1, 1), Vector3f(9, -1, -1), Vector3f(11, 1, 1)};
    ShadowCuller* culler = umbra->CreateShadowCuller(receivers, 2, nullptr, 0, Vector3f(0, 1, 0));
    // Grown by the casters' half size of 1, the receivers cover x from -2 to 2 and from 8 to 12.
    // The caster at x = 5 falls between them, while the other two each reach a different receiver,
    // so one hit is enough to stay.
    const AABB boxes[] = {AABB(Vector3f(10, 5, 0), Vector3f(1, 1, 1)), AABB(Vector3f(5, 5, 0), Vector3f(1, 1, 1)),
                          AABB(Vector3f(0, 5, 0), Vector3f(1, 1, 1))};
    int32_t indices[] = {2, 1, 0};
    int32_t size = 3;
    umbra->CullShadowCasters(*culler, boxes, indices, size);
    ASSERT_EQ(2, size);
    EXPECT_EQ(2, indices[0]);
    EXPECT_EQ(0, indices[1]);
    umbra->DestroyShadowCuller(culler);
}
}
