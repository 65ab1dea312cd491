// The kit's vehicle on the Bullet kit: a 1000 kg box on four wheels over a ground box, stepped at
// 0.02 s on one thread, against values worked out by hand; and the sprung-mass solve against
// the lever rule.

#include "External/PhysX/BulletPhysicsKit.h"
#include "External/PhysX/PhysicsKitVehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace KitVehicleTests
{
const float kDt = 0.02f;
const float kGravity = 9.81f;

// A tire whose force grows with the slip up to the load: 5 × slip × load, at most the load.
KitTireForces LinearTire(const void*, float longSlip, float latSlip, float radius, float load)
{
    KitTireForces forces;
    forces.longitudinalForce = std::max(std::min(5.0f * longSlip, 1.0f), -1.0f) * load;
    forces.lateralForce = -std::max(std::min(5.0f * latSlip, 1.0f), -1.0f) * load;
    forces.wheelTorque = -forces.longitudinalForce * radius;
    return forces;
}

// Rejects the chassis's own shape from its wheels' rays.
class ChassisFilter : public KitQueryFilter
{
public:
    explicit ChassisFilter(KitActor*& chassis) : m_Chassis(chassis) {}
    KitQueryHitType PreFilter(const KitFilterData&, const KitShape&, const KitActor& actor) override
    {
        return &actor == m_Chassis ? kKitQueryHitNone : kKitQueryHitBlock;
    }
    KitQueryHitType PostFilter(const KitFilterData&, const KitQueryHit&) override { return kKitQueryHitBlock; }

private:
    KitActor*& m_Chassis;
};

// A car: body 1.6 × 0.5 × 3 m of 1000 kg, its centre of mass at its middle, 1.5 m above the
// ground's top (y = 0); wheels of radius 0.4 at (±0.8, -0.5, ±1.2) from the centre, travel 0.15
// up and 0.15 down.
struct Car : ::testing::Test
{
    BulletPhysicsKit kit;
    KitActor* chassis = nullptr;
    ChassisFilter filter{chassis};
    std::vector<KitRaycastQueryResult> results = std::vector<KitRaycastQueryResult>(8);
    std::vector<KitQueryHit> hits = std::vector<KitQueryHit>(8);
    KitBatchQuery query{kit, *kit.GetScene(), results.data(), hits.data(), 8, &filter};
    KitVehicleFrictionPairs friction{1, 1};
    KitVehicleNoDrive* vehicle = nullptr;
    KitWheelQueryResult wheels[4];
    const Vector3f offsets[4] = {Vector3f(-0.8f, -0.5f, 1.2f), Vector3f(0.8f, -0.5f, 1.2f), Vector3f(-0.8f, -0.5f, -1.2f),
                                 Vector3f(0.8f, -0.5f, -1.2f)};

    void SetUp() override
    {
        KitScene& scene = *kit.GetScene();
        KitPose groundPose;
        groundPose.p = Vector3f(0.0f, -0.5f, 0.0f);
        KitActor* ground = kit.CreateStaticActor(groundPose);
        kit.CreateShape(*ground, KitGeometry::Box(Vector3f(200.0f, 0.5f, 200.0f)), *kit.GetDefaultMaterial(), kKitShapeSimulation | kKitShapeSceneQuery);
        kit.AddActor(scene, *ground);
        KitPose pose;
        pose.p = Vector3f(0.0f, 1.5f, 0.0f);
        chassis = kit.CreateDynamicActor(pose);
        kit.CreateShape(*chassis, KitGeometry::Box(Vector3f(0.8f, 0.25f, 1.5f)), *kit.GetDefaultMaterial(), kKitShapeSimulation | kKitShapeSceneQuery);
        kit.SetMassAndUpdateInertia(*chassis, 1000.0f);
        kit.AddActor(scene, *chassis);

        float sprung[4];
        KitVehicleComputeSprungMasses(4, offsets, Vector3f(0, 0, 0), 1000.0f, 1, sprung);
        KitVehicleWheelsSimData data(4);
        for (int i = 0; i < 4; ++i)
        {
            KitWheelSuspensionData suspension;
            suspension.maxCompression = 0.15f;
            suspension.maxDroop = 0.15f;
            suspension.sprungMass = sprung[i];
            data.SetSuspensionData(i, suspension);
            KitWheelData wheel;
            wheel.radius = 0.4f;
            wheel.moi = 0.5f * 20.0f * 0.4f * 0.4f;
            data.SetWheelData(i, wheel);
            data.SetWheelCentreOffset(i, offsets[i]);
            data.SetSuspForceAppPointOffset(i, offsets[i]);
            data.SetTireForceAppPointOffset(i, offsets[i]);
        }
        data.SetSubStepCount(5.0f, 5, 1);
        vehicle = KitVehicleNoDrive::Allocate(4);
        vehicle->Setup(kit, *chassis, data);
        vehicle->SetToRestState();
        vehicle->GetWheelsDynData().SetTireForceShaderFunction(&LinearTire);
    }

    void TearDown() override { vehicle->Release(); }

    void Run(int steps)
    {
        KitVehicleWheelQueryResult record{wheels, 4};
        for (int i = 0; i < steps; ++i)
        {
            KitVehicleSuspensionRaycasts(query, 1, &vehicle);
            KitVehicleUpdates(kDt, Vector3f(0.0f, -kGravity, 0.0f), friction, 1, &vehicle, &record);
            kit.Simulate(*kit.GetScene(), kDt, nullptr);
            kit.FetchResults(*kit.GetScene());
        }
    }

    float ForwardSpeed() const { return kit.GetLinearVelocity(*chassis).z; }
};

// At rest the pre-load carries the weight, so the wheels sit at their rest points: a wheel centre
// 0.5 below the mass centre with its bottom (radius 0.4) on y = 0 puts the mass centre at 0.9;
// each spring pushes 250 kg × 9.81.
TEST_F(Car, SettlesAtItsSuspensionRestPoints)
{
    Run(200);
    const KitPose pose = kit.GetGlobalPose(*chassis);
    EXPECT_NEAR(pose.p.y, 0.9f, 0.005f);
    EXPECT_NEAR(pose.p.x, 0.0f, 0.01f);
    EXPECT_NEAR(pose.p.z, 0.0f, 0.01f);
    for (const KitWheelQueryResult& wheel : wheels)
    {
        EXPECT_FALSE(wheel.isInAir);
        EXPECT_NEAR(wheel.suspJounce, 0.0f, 0.005f);
        EXPECT_NEAR(wheel.suspSpringForce, 250.0f * kGravity, 25.0f);
        EXPECT_NEAR(wheel.tireContactPoint.y, 0.0f, 1e-3f);
        EXPECT_NEAR(wheel.tireContactNormal.y, 1.0f, 1e-4f);
    }
}

// Dropped from 1.5 m: in the air the wheels hang at full droop and carry nothing.
TEST_F(Car, WheelsInTheAirHangAtFullDroop)
{
    KitPose high;
    high.p = Vector3f(0.0f, 5.0f, 0.0f);
    kit.SetGlobalPose(*chassis, high, true);
    Run(1);
    for (const KitWheelQueryResult& wheel : wheels)
    {
        EXPECT_TRUE(wheel.isInAir);
        EXPECT_FLOAT_EQ(wheel.suspJounce, -0.15f);
        EXPECT_EQ(wheel.suspSpringForce, 0.0f);
        EXPECT_EQ(wheel.tireContactShape, nullptr);
    }
}

// 400 N m on each wheel can push at most the tires' grip (the load) forward; the car speeds up,
// then 1500 N m of brake on each locks the wheels and the car stops.
TEST_F(Car, MotorTorqueDrivesAndBrakeTorqueStops)
{
    Run(50);
    for (int i = 0; i < 4; ++i)
        vehicle->SetDriveTorque(i, 400.0f);
    Run(100);
    const float driven = ForwardSpeed();
    // 4 × 400 / 0.4 = 4000 N on 1000 kg: at most 4 m/s² over 2 s.
    EXPECT_GT(driven, 3.0f);
    EXPECT_LT(driven, 8.0f);
    EXPECT_GT(vehicle->GetWheelsDynData().GetWheelRotationSpeed(0), 0.0f);
    for (int i = 0; i < 4; ++i)
    {
        vehicle->SetDriveTorque(i, 0.0f);
        vehicle->SetBrakeTorque(i, 1500.0f);
    }
    Run(150);
    EXPECT_NEAR(ForwardSpeed(), 0.0f, 0.05f);
    EXPECT_EQ(vehicle->GetWheelsDynData().GetWheelRotationSpeed(0), 0.0f);
}

TEST(KitVehicleSprungMasses, CarryTheMassWithoutAMomentAboutTheCentre)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3f> offsets;
        Vector3f centre;
        std::vector<float> expected;                // by the lever rule
    };
    const Case cases[] = {
        {"one wheel", {Vector3f(0, 0, 1)}, Vector3f(0, 0, 0), {1000}},
        {"two wheels, centre at three quarters", {Vector3f(0, 0, 1), Vector3f(0, 0, -1)}, Vector3f(0, 0, 0.5f), {750, 250}},
        {"square", {Vector3f(-1, 0, 1), Vector3f(1, 0, 1), Vector3f(-1, 0, -1), Vector3f(1, 0, -1)}, Vector3f(0, 0, 0), {250, 250, 250, 250}},
        {"triangle about its centroid", {Vector3f(0, 0, 2), Vector3f(-1, 0, -1), Vector3f(1, 0, -1)}, Vector3f(0, 0, 0), {1000.0f / 3, 1000.0f / 3, 1000.0f / 3}},
        {"heights do not count", {Vector3f(-1, 5, 1), Vector3f(1, -3, 1), Vector3f(-1, 0, -1), Vector3f(1, 2, -1)}, Vector3f(0, 0, 0), {250, 250, 250, 250}},
        // front pair carries (0.5 + 1) / 2 of the mass, shared evenly across the track
        {"centre towards the front", {Vector3f(-0.8f, 0, 1), Vector3f(0.8f, 0, 1), Vector3f(-0.8f, 0, -1), Vector3f(0.8f, 0, -1)}, Vector3f(0, 0, 0.5f), {375, 375, 125, 125}},
    };
    for (const Case& c : cases)
    {
        std::vector<float> masses(c.offsets.size());
        KitVehicleComputeSprungMasses(int(c.offsets.size()), c.offsets.data(), c.centre, 1000.0f, 1, masses.data());
        for (size_t i = 0; i < masses.size(); ++i)
            EXPECT_NEAR(masses[i], c.expected[i], 0.01f) << c.name << " wheel " << i;
    }
}
}
