// The lights a camera's cull makes active: which lights, in which group and order, with which fade;
// and the brightest directional light of the scene.

#include "Runtime/Camera/Culling/LightCulling.h"

#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace RenderLoopTests;

namespace
{
class ActiveLightCulling : public RenderLoopTest
{
protected:
    std::vector<const Light*> Group(const ActiveLights& active, int group)
    {
        std::vector<const Light*> lights;
        const int start = active.GroupStart(group);
        for (int i = start; i < start + active.groupSizes[group]; ++i)
            lights.push_back(LightOf(active.lights[i]));
        return lights;
    }
    const ActiveLight* RecordOf(const ActiveLights& active, const Light& light)
    {
        for (const ActiveLight& record : active.lights)
            if (LightOf(record) == &light)
                return &record;
        return nullptr;
    }
    const ColorRGBAf kWhite = ColorRGBAf(1, 1, 1, 1);
};

TEST_F(ActiveLightCulling, LightsFallIntoGroupsByKindAndPlaceInManagerOrder)
{
    Camera& camera = MakeCamera();
    const float nearClip = camera.GetNear();
    // The camera sits at the origin looking along +z; its near plane is the nearest one to
    // whatever lies behind it, so the distance of a light at z = -12 outside the view is 12 + near.
    Light& dim = MakeLight(kLightDirectional, kWhite, 0.5f, Vector3f::zero);
    Light& brightButNotImportant = MakeLight(kLightDirectional, kWhite, 2.0f, Vector3f::zero);
    brightButNotImportant.SetRenderMode(kLightRenderNotImportant);
    Light& bright = MakeLight(kLightDirectional, kWhite, 1.0f, Vector3f::zero);
    Light& pointInView = MakeLight(kLightPoint, kWhite, 1.0f, Vector3f(0, 0, 10));
    Light& pointBehind = MakeLight(kLightPoint, kWhite, 1.0f, Vector3f(0, 0, -12));
    Light& pointFarBehind = MakeLight(kLightPoint, kWhite, 1.0f, Vector3f(0, 0, -25));
    Light& spotBehind = MakeLight(kLightSpot, kWhite, 1.0f, Vector3f(0, 0, -12));
    spotBehind.SetSpotAngle(30.0f);
    Light& spotInView = MakeLight(kLightSpot, kWhite, 1.0f, Vector3f(0, 0, 20));
    Light& secondPointInView = MakeLight(kLightPoint, kWhite, 1.0f, Vector3f(3, 0, 30));
    for (Light* light : {&pointInView, &pointBehind, &pointFarBehind, &spotBehind, &spotInView, &secondPointInView})
        light->SetRange(10.0f);

    CullResults results;
    camera.Cull(results);
    results.SyncJobs();
    const ActiveLights& active = results.activeLights;

    ASSERT_TRUE(active.hasMainLight);
    EXPECT_FALSE(active.hasDirectionalShadows);
    EXPECT_EQ((std::vector<const Light*>{&bright, &dim, &brightButNotImportant}), Group(active, kActiveDirectional));
    EXPECT_EQ((std::vector<const Light*>{&spotInView}), Group(active, kActiveOnScreenSpot));
    EXPECT_EQ((std::vector<const Light*>{&pointInView, &secondPointInView}), Group(active, kActiveOnScreenPoint));
    EXPECT_EQ((std::vector<const Light*>{&spotBehind}), Group(active, kActiveFadedSpot));
    EXPECT_EQ((std::vector<const Light*>{&pointBehind}), Group(active, kActiveFadedPoint));
    EXPECT_EQ(nullptr, RecordOf(active, pointFarBehind)) << "more than twice its range outside the view";
    EXPECT_EQ(8u, active.lights.size());

    // The fade falls from 1 at one radius outside the view to 0 at two.
    const ActiveLight& point = *RecordOf(active, pointBehind);
    EXPECT_FALSE(point.onScreen);
    EXPECT_NEAR(1.0f - (12.0f + nearClip - 10.0f) / 10.0f, point.visibilityFade, 1e-4f);
    const float spotRadius = 10.0f / std::cos(15.0f * 3.14159265f / 180.0f);      // the range over cos of half the angle
    const ActiveLight& spot = *RecordOf(active, spotBehind);
    EXPECT_NEAR(spotRadius, spot.boundingSphere.m_Radius, 1e-4f);
    EXPECT_NEAR(1.0f - (12.0f + nearClip - spotRadius) / spotRadius, spot.visibilityFade, 1e-4f);
    const ActiveLight& inView = *RecordOf(active, pointInView);
    EXPECT_TRUE(inView.onScreen);
    EXPECT_FLOAT_EQ(1.0f, inView.visibilityFade);
    EXPECT_EQ(Vector3f(0, 0, 10), inView.position);
    EXPECT_FLOAT_EQ(10.0f, inView.range);
    EXPECT_EQ(Vector3f(10, 10, 10), inView.bounds.GetExtent());
    EXPECT_TRUE(std::isinf(RecordOf(active, dim)->bounds.GetExtent().x)) << "a directional light reaches everywhere";
    EXPECT_FLOAT_EQ(0.5f, RecordOf(active, dim)->luminance);     // 0.3 + 0.59 + 0.11 = 1 for white
}

// Which lights a camera never gets, one at a time beside a light it always gets.
struct Excluded
{
    const char* what;
    LightType type;
    float intensity;
    float range;
    uint32_t cullingMask;
    bool lightmapped;
    int lightmapping;
    bool expectedActive;
};

class ActiveLightExclusion : public ActiveLightCulling, public ::testing::WithParamInterface<Excluded>
{
};

TEST_P(ActiveLightExclusion, OnlyLightsThatCanLightTheViewBecomeActive)
{
    const Excluded& row = GetParam();
    Camera& camera = MakeCamera();
    camera.SetCullingMask(0x0Fu);
    Light& always = MakeLight(kLightDirectional, kWhite, 1.0f, Vector3f::zero);
    Light& light = MakeLight(row.type, kWhite, row.intensity, Vector3f(0, 0, 5));
    light.SetRange(row.range);
    light.SetCullingMask(row.cullingMask);
    light.SetActuallyLightmapped(row.lightmapped);
    light.SetLightmapping(row.lightmapping);
    CullResults results;
    camera.Cull(results);
    results.SyncJobs();
    ASSERT_NE(nullptr, RecordOf(results.activeLights, always));
    const ActiveLight* record = RecordOf(results.activeLights, light);
    EXPECT_EQ(row.expectedActive, record != nullptr) << row.what;
    if (record != nullptr && row.lightmapped)
    {
        EXPECT_EQ(1, record->bakeKind) << row.what;
    }
}

const Excluded kExclusions[] = {
    {"a point light", kLightPoint, 1.0f, 10.0f, 0xFFFFFFFFu, false, 4, true},
    {"a light of other layers", kLightPoint, 1.0f, 10.0f, 0xF0u, false, 4, false},
    {"a light sharing one layer", kLightPoint, 1.0f, 10.0f, 0x18u, false, 4, true},
    {"a light too dim", kLightPoint, 0.0005f, 10.0f, 0xFFFFFFFFu, false, 4, false},
    {"a point light without range", kLightPoint, 1.0f, 0.0f, 0xFFFFFFFFu, false, 4, false},
    {"a spot light of too short range", kLightSpot, 1.0f, 0.0005f, 0xFFFFFFFFu, false, 4, false},
    {"an area light", kLightArea, 1.0f, 10.0f, 0xFFFFFFFFu, false, 4, false},
    {"a light fully baked", kLightPoint, 1.0f, 10.0f, 0xFFFFFFFFu, true, 2, false},
    {"a light baked only where lightmapped", kLightPoint, 1.0f, 10.0f, 0xFFFFFFFFu, true, 1, true},
    {"a directional light of other layers", kLightDirectional, 1.0f, 10.0f, 0xF0u, false, 4, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, ActiveLightExclusion, ::testing::ValuesIn(kExclusions));

TEST_F(ActiveLightCulling, WithoutAnImportantDirectionalLightThereIsNoMainLight)
{
    Light& unimportant = MakeLight(kLightDirectional, kWhite, 1.0f, Vector3f::zero);
    unimportant.SetRenderMode(kLightRenderNotImportant);
    CullResults results;
    MakeCamera().Cull(results);
    results.SyncJobs();
    EXPECT_FALSE(results.activeLights.hasMainLight);
    EXPECT_EQ(1, results.activeLights.groupSizes[kActiveDirectional]);
    EXPECT_EQ(nullptr, FindBrightestDirectionalLight(false));
}

TEST_F(ActiveLightCulling, TheBrightestDirectionalLightWeighsShadowsAndSkipsUnusableLightsWhenAsked)
{
    Light& red = MakeLight(kLightDirectional, ColorRGBAf(1, 0, 0, 1), 1.0f, Vector3f::zero);        // 0.3
    Light& green = MakeLight(kLightDirectional, ColorRGBAf(0, 1, 0, 1), 1.0f, Vector3f::zero);      // 0.59
    MakeLight(kLightPoint, kWhite, 8.0f, Vector3f::zero);                                           // not directional
    EXPECT_EQ(&green, FindBrightestDirectionalLight(false));
    red.SetShadows(kShadowsHard);                                                                   // 0.3 × 16
    EXPECT_EQ(&red, FindBrightestDirectionalLight(false));
    red.SetCullingMask(0);
    EXPECT_EQ(&red, FindBrightestDirectionalLight(false));
    EXPECT_EQ(&green, FindBrightestDirectionalLight(true));
    green.SetActuallyLightmapped(true);
    green.SetLightmapping(2);
    EXPECT_EQ(nullptr, FindBrightestDirectionalLight(true));
    // Equal lights: the first the manager lists wins.
    Light& white = MakeLight(kLightDirectional, kWhite, 1.0f, Vector3f::zero);
    Light& otherWhite = MakeLight(kLightDirectional, kWhite, 1.0f, Vector3f::zero);
    EXPECT_EQ(&white, FindBrightestDirectionalLight(true));
    (void)otherWhite;
}

TEST_F(ActiveLightCulling, IntensityAndSpotAngleStayInTheirRanges)
{
    struct Row
    {
        float set, intensity, spotAngle;
    };
    const Row rows[] = {{-1.0f, 0.0f, 1.0f}, {0.5f, 0.5f, 1.0f}, {9.0f, 8.0f, 9.0f}, {200.0f, 8.0f, 179.0f}};
    Light& light = MakeLight(kLightSpot, kWhite, 1.0f, Vector3f::zero);
    for (const Row& row : rows)
    {
        light.SetIntensity(row.set);
        light.SetSpotAngle(row.set);
        EXPECT_FLOAT_EQ(row.intensity, light.GetIntensity()) << row.set;
        EXPECT_FLOAT_EQ(row.spotAngle, light.GetSpotAngle()) << row.set;
    }
}

// The local lights' view test on the job queue's workers gives the list it gives without them:
// the same lights in the same groups and order, with the same fades.
TEST_F(ActiveLightCulling, WorkersGiveTheListOfTheCullWithoutThem)
{
    Camera& camera = MakeCamera();
    // 400 local lights on a spiral around the view axis, from in view to far outside it: on screen,
    // faded and culled ones, spot and point lights interleaved.
    for (int i = 0; i < 400; ++i)
    {
        const float angle = i * 0.37f;
        const float distance = 2.0f + i * 0.25f;
        const Vector3f position(std::cos(angle) * distance, std::sin(angle) * distance * 0.5f, (i % 7) * 6.0f - 12.0f);
        Light& light = MakeLight(i % 3 == 0 ? kLightSpot : kLightPoint, kWhite, 1.0f, position);
        light.SetRange(3.0f + (i % 5));
    }
    MakeLight(kLightDirectional, kWhite, 1.0f, Vector3f::zero);

    struct Culled
    {
        std::vector<ActiveLight> lights;
        int32_t groupSizes[kActiveLightGroupCount];
    };
    auto cull = [&camera](Culled& out) {
        CullResults results;
        camera.Cull(results);
        results.SyncJobs();
        out.lights.assign(results.activeLights.lights.begin(), results.activeLights.lights.end());
        std::copy(results.activeLights.groupSizes, results.activeLights.groupSizes + kActiveLightGroupCount, out.groupSizes);
    };
    ASSERT_FALSE(HasJobQueue());
    Culled withoutWorkers;
    cull(withoutWorkers);
    CreateJobQueue("Tolva Job System", "Worker Thread", 8);
    Culled onWorkers;
    cull(onWorkers);
    DestroyJobSystem();

    for (int group = 0; group < kActiveLightGroupCount; ++group)
        EXPECT_EQ(withoutWorkers.groupSizes[group], onWorkers.groupSizes[group]) << "group " << group;
    EXPECT_GT(withoutWorkers.groupSizes[kActiveOnScreenPoint], 0);
    EXPECT_GT(withoutWorkers.groupSizes[kActiveFadedSpot], 0);
    EXPECT_GT(withoutWorkers.groupSizes[kActiveFadedPoint], 0);
    EXPECT_LT(withoutWorkers.lights.size(), 401u) << "some lights are culled";
    ASSERT_EQ(withoutWorkers.lights.size(), onWorkers.lights.size());
    for (size_t i = 0; i < withoutWorkers.lights.size(); ++i)
    {
        EXPECT_EQ(withoutWorkers.lights[i].sharedData, onWorkers.lights[i].sharedData) << i;
        EXPECT_EQ(withoutWorkers.lights[i].onScreen, onWorkers.lights[i].onScreen) << i;
        EXPECT_EQ(withoutWorkers.lights[i].visibilityFade, onWorkers.lights[i].visibilityFade) << i;
        EXPECT_EQ(withoutWorkers.lights[i].screenRect, onWorkers.lights[i].screenRect) << i;
    }
}

// The view test itself, sphere by sphere, against fades worked by hand: planes x >= 0 and
// x <= 10 and a sphere of radius 2 at distance d outside.
TEST_F(ActiveLightCulling, LocalLightTestFadesOverOneRadiusOutsideThePlanes)
{
    const Plane planes[2] = {Plane(Vector3f(1, 0, 0), 0.0f), Plane(Vector3f(-1, 0, 0), 10.0f)};
    const struct
    {
        float x;
        bool onScreen;
        float fade;
    } rows[] = {
        {5.0f, true, 1.0f}, {-1.0f, true, 1.0f}, {-2.0f, false, 1.0f}, {-3.0f, false, 0.5f},
        {-3.5f, false, 0.25f}, {-4.0f, false, 0.0f}, {13.0f, false, 0.5f}, {20.0f, false, 0.0f},
    };
    std::vector<Sphere> spheres;
    for (const auto& row : rows)
        spheres.push_back(Sphere(Vector3f(row.x, 0, 0), 2.0f));
    std::vector<LocalLightCullResult> results(spheres.size());
    LocalLightCulling culling;
    culling.planes = planes;
    culling.planeCount = 2;
    culling.spheres = spheres.data();
    culling.count = static_cast<int>(spheres.size());
    culling.results = results.data();
    JobFence fence = JobFence();
    ScheduleLocalLightCulling(fence, culling);
    SyncJobFence(fence);
    for (size_t i = 0; i < spheres.size(); ++i)
    {
        EXPECT_EQ(rows[i].onScreen, results[i].onScreen) << "x " << rows[i].x;
        EXPECT_FLOAT_EQ(rows[i].fade, results[i].fade) << "x " << rows[i].x;
    }
}

// The view of a camera at the origin looking along +z on the 1000 x 500 screen: 60 degrees
// vertically, aspect 2, near 0.3.
class LightRecordsInTheView : public ActiveLightCulling
{
protected:
    LightCullingView CulledView(Camera& camera, CullResults& results)
    {
        camera.Cull(results);
        results.SyncJobs();
        return results.lightCullingView;
    }
    const ActiveLight* Recull(const CullResults& results, const LightCullingView& view, const Light& light, ActiveLights& out)
    {
        CullAllVisibleLights(results.sceneCullParameters, view, out);
        return RecordOf(out, light);
    }
    static Quaternionf Turned(float degreesAboutY)
    {
        const float half = degreesAboutY * 0.5f * 3.14159265f / 180.0f;
        return Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half));
    }
};

TEST_F(LightRecordsInTheView, ScreenRectanglesAreTheProjectedBoundsOfTheLightsReach)
{
    Camera& camera = MakeCamera();
    CullResults results;
    const LightCullingView view = CulledView(camera, results);
    // python3, with f = 1 / tan(30 degrees) and aspect 2: x = f / 2 * X / Z, y = f * Y / Z, the
    // rectangle ((min x + 1) / 2, (min y + 1) / 2, (max x - min x) / 2, (max y - min y) / 2)
    const struct
    {
        const char* what;
        LightType type;
        Vector3f position;
        float range, angle;
        bool valid;
        Rectf rect;
    } rows[] = {
        // the cube's face nearest the camera, at z = 9, bounds it
        {"point ahead", kLightPoint, Vector3f(0, 0, 10), 1.0f, 30.0f, true, Rectf(0.4518875f, 0.4037750f, 0.0962250f, 0.1924501f)},
        // the far corners (+-5, +-5, 10) of a 90 degree pyramid of range 5 from (0, 0, 5)
        {"spot ahead", kLightSpot, Vector3f(0, 0, 5), 5.0f, 90.0f, true, Rectf(0.2834936f, 0.0669873f, 0.4330127f, 0.8660254f)},
        // clipped at z = 0.3 + (1 + 0.3) * 0.0001
        {"point around the eye", kLightPoint, Vector3f(0, 0, 0), 1.0f, 30.0f, true, Rectf(-0.9427505f, -2.3855010f, 2.8855010f, 5.7710019f)},
        {"point behind", kLightPoint, Vector3f(0, 0, -10), 1.0f, 30.0f, false, Rectf()},
    };
    for (const auto& row : rows)
    {
        Light& light = MakeLight(row.type, kWhite, 1.0f, row.position);
        light.SetRange(row.range);
        light.SetSpotAngle(row.angle);
        Rectf rect(-7.0f, -7.0f, -7.0f, -7.0f);
        EXPECT_EQ(row.valid, ComputeLightScreenRect(light.GetSharedLightData(), view, rect)) << row.what;
        if (!row.valid)
        {
            EXPECT_EQ(Rectf(-7.0f, -7.0f, -7.0f, -7.0f), rect) << row.what << ": untouched";
            continue;
        }
        EXPECT_NEAR(row.rect.x, rect.x, 2e-5f) << row.what;
        EXPECT_NEAR(row.rect.y, rect.y, 2e-5f) << row.what;
        EXPECT_NEAR(row.rect.width, rect.width, 2e-5f) << row.what;
        EXPECT_NEAR(row.rect.height, rect.height, 2e-5f) << row.what;
    }
}

TEST_F(LightRecordsInTheView, LocalRecordsTellThePlanesTheyCrossAndWhetherTheirShadowsAreInRange)
{
    Camera& camera = MakeCamera();
    CullResults results;
    LightCullingView view = CulledView(camera, results);
    view.farClip = 50.0f;
    view.shadowDistance = 20.0f;
    view.useShadowSphere = false;
    // Point lights of range 2: near when z - 1.27 r <= 0.3 x 1.001, far when 50 x 0.999 <= z + 1.27 r,
    // in shadow range when z - r < 20. The spot light's pyramid spans z 5..10 (range 5, 90 degrees).
    const struct
    {
        const char* what;
        LightType type;
        Vector3f position;
        bool bakedWhereLightmapped;
        bool crossesNear, crossesFar, inShadowRange, onScreen;
    } rows[] = {
        {"point at 10", kLightPoint, Vector3f(0, 0, 10), false, false, false, true, true},
        {"point at 1", kLightPoint, Vector3f(0, 0, 1), false, true, false, true, true},
        {"point at 48", kLightPoint, Vector3f(0, 0, 48), false, false, true, false, true},
        {"baked point at 48", kLightPoint, Vector3f(0, 0, 48), true, false, true, false, false},
        {"baked point at 10", kLightPoint, Vector3f(0, 0, 10), true, false, false, true, true},
        {"spot at 5", kLightSpot, Vector3f(0, 0, 5), false, false, false, true, true},
    };
    for (const auto& row : rows)
    {
        Light& light = MakeLight(row.type, kWhite, 1.0f, row.position);
        light.SetRange(row.type == kLightSpot ? 5.0f : 2.0f);
        light.SetSpotAngle(90.0f);
        light.SetLightmapping(1);
        light.SetActuallyLightmapped(row.bakedWhereLightmapped);
        ActiveLights out;
        const ActiveLight* record = Recull(results, view, light, out);
        ASSERT_NE(nullptr, record) << row.what;
        EXPECT_EQ(row.crossesNear, record->crossesNearPlane) << row.what;
        EXPECT_EQ(row.crossesFar, record->crossesFarPlane) << row.what;
        EXPECT_EQ(row.inShadowRange, record->inShadowRange) << row.what;
        EXPECT_EQ(row.onScreen, record->onScreen) << row.what;
        EXPECT_FALSE(record->offScreen) << row.what << ": culled in view";
        if (!row.onScreen)
        {
            EXPECT_EQ(Rectf(0, 0, 0, 0), record->screenRect) << row.what;
        }
        light.SetActuallyLightmapped(false);
        GetLightManager().RemoveLight(light);
    }
    Light& spot = MakeLight(kLightSpot, kWhite, 1.0f, Vector3f(0, 0, 5));
    spot.SetRange(5.0f);
    spot.SetSpotAngle(90.0f);
    ActiveLights out;
    const ActiveLight& record = *Recull(results, view, spot, out);
    EXPECT_EQ(Vector3f(0, 0, 7.5f), record.bounds.GetCenter()) << "the pyramid's box";
    EXPECT_EQ(Vector3f(5, 5, 2.5f), record.bounds.GetExtent());
}

TEST_F(LightRecordsInTheView, OutsideTheShadowSphereShadowsAreOutOfRange)
{
    Camera& camera = MakeCamera();
    CullResults results;
    LightCullingView view = CulledView(camera, results);
    view.shadowDistance = 20.0f;
    view.useShadowSphere = true;
    view.shadowSphere = Sphere(Vector3f(0, 0, 0), 5.0f);
    // (5 + 2)^2 = 49 below the squared distance 100 from the sphere's centre, then 6^2 = 36
    const struct
    {
        float z;
        bool inShadowRange;
    } rows[] = {{10.0f, false}, {6.0f, true}};
    for (const auto& row : rows)
    {
        Light& point = MakeLight(kLightPoint, kWhite, 1.0f, Vector3f(0, 0, row.z));
        point.SetRange(2.0f);
        ActiveLights out;
        EXPECT_EQ(row.inShadowRange, Recull(results, view, point, out)->inShadowRange) << row.z;
        GetLightManager().RemoveLight(point);
    }
}

TEST_F(LightRecordsInTheView, AVisibleLightReachingNoPixelIsDroppedAndOneBehindTheNearPlaneFades)
{
    Camera& camera = MakeCamera();
    // Its rectangle is 1.7320508 / 2 x 0.001 / 900 wide: below 1e-5.
    Light& tiny = MakeLight(kLightPoint, kWhite, 1.0f, Vector3f(0, 0, 900));
    tiny.SetRange(0.001f);
    // Pointing away from the view: its sphere (radius 2 / cos 15 degrees) reaches past the near
    // plane, its pyramid (z -1 to -3) lies wholly behind it.
    Light& away = MakeLight(kLightSpot, kWhite, 1.0f, Vector3f(0, 0, -1), Turned(180.0f));
    away.SetRange(2.0f);
    away.SetSpotAngle(30.0f);
    CullResults results;
    camera.Cull(results);
    results.SyncJobs();
    const ActiveLights& active = results.activeLights;
    EXPECT_EQ(nullptr, RecordOf(active, tiny));
    EXPECT_EQ((std::vector<const Light*>{&away}), Group(active, kActiveFadedSpot));
    const ActiveLight& faded = *RecordOf(active, away);
    EXPECT_FALSE(faded.onScreen);
    EXPECT_TRUE(faded.offScreen);
    EXPECT_FLOAT_EQ(1.0f, faded.visibilityFade);
    EXPECT_EQ(Rectf(0, 0, 0, 0), faded.screenRect);
    EXPECT_EQ(1, faded.lightIndex) << "after the tiny light in the local list";
}
}
