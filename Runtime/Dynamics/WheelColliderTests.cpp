// Wheel colliders on the kit over Bullet: their slots in the body's vehicle, the vehicle
// registry's bookkeeping, the stored values' clamps and the placement of the suspension, and the
// tire model against values worked out by hand from its curves. (Driving a car is a game's: the
// WheelCar scenario.)

#include "External/PhysX/PhysicsKitVehicle.h"
#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"
#include "Runtime/Dynamics/VehicleRegistry.h"
#include "Runtime/Dynamics/WheelFrictionCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// With a stiffness of 1 and a load of 1000, each expected force is simply the curve's value times
// 1000. The cases walk through each branch of the curve, then the signs, then the shared ellipse.
TEST(WheelTireForces, FollowTheCurvesAndShareTheFrictionEllipse)
{
    // forward (0.4, 1, 0.8, 0.5, 1), sideways (0.2, 1, 0.5, 0.75, 1); load 1000 N, radius 0.5
    const WheelFrictionCurve defaults[2] = {{0.4f, 1.0f, 0.8f, 0.5f, 1.0f}, {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}};
    struct Case
    {
        // Printed when a check fails, to tell which row of the table it was.
        const char* what;
        float longSlip, latSlip;
        float longForce, latForce;
    };
    // Worked through: slip 0.2 of 0.4 gives t = 0.5 and 0.5 + 0.25 - 0.125 = 0.625. Slip 0.6 lies
    // halfway between 0.4 and 0.8, so the value is 1 - 0.5 * 0.5 = 0.75. In the last row both
    // shares are 1, their squares add up to 2, and each force shrinks by 1/sqrt 2. A single force
    // at its extremum gives a sum of exactly 1 and is not scaled.
    const Case cases[] = {
        {"at the extremum slip, the extremum value", 0.4f, 0.0f, 1000.0f, 0.0f},
        {"half the extremum slip: t + t^2 - t^3 at t = 0.5", 0.2f, 0.0f, 625.0f, 0.0f},
        {"beyond the asymptote slip, the asymptote value", 1.0f, 0.0f, 500.0f, 0.0f},
        {"between: 1 - 0.5 (3 t^2 - 2 t^3) at t = 0.5", 0.6f, 0.0f, 750.0f, 0.0f},
        {"a negative slip pushes back", -0.4f, 0.0f, -1000.0f, 0.0f},
        {"the lateral force opposes the slip", 0.0f, 0.2f, 0.0f, -1000.0f},
        {"both at their extremum: each by 1/sqrt 2", 0.4f, 0.2f, 707.10678f, -707.10678f},
    };
    for (const Case& c : cases)
    {
        const KitTireForces forces = WheelTireForces(defaults, c.longSlip, c.latSlip, 0.5f, 1000.0f);
        EXPECT_NEAR(forces.longitudinalForce, c.longForce, 0.01f) << c.what;
        EXPECT_NEAR(forces.lateralForce, c.latForce, 0.01f) << c.what;
        // The torque on the wheel is the reaction to the forward force at the radius: 1000 N at
        // 0.5 gives -500.
        EXPECT_NEAR(forces.wheelTorque, -0.5f * c.longForce, 0.01f) << c.what;
        // WheelTireForces does not set this member, so the check rests on the initial value
        // KitTireForces gives it.
        EXPECT_EQ(forces.aligningMoment, 0.0f) << c.what;
    }
}

// Scripts may set an extremum value (or slip) of 0: the ellipse leaves that curve out instead of
// dividing by it, and the forces stay finite.
TEST(WheelTireForces, AZeroExtremumGivesFiniteForces)
{
    // Both forward values are 0, so that force is 0 at any slip. The sideways curve is at its
    // extremum, its share alone is 1, and it keeps the full -1000.
    const WheelFrictionCurve noForward[2] = {{0.4f, 0.0f, 0.8f, 0.0f, 1.0f}, {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}};
    KitTireForces forces = WheelTireForces(noForward, 0.6f, 0.2f, 0.5f, 1000.0f);
    EXPECT_EQ(forces.longitudinalForce, 0.0f);
    EXPECT_NEAR(forces.lateralForce, -1000.0f, 0.01f);
    // With extremum and asymptote slips of 0 neither branch that divides is entered, and the
    // asymptote value applies at once. Sideways that is 0.5, turned positive by the negative slip:
    // 500. The extremum value of -1 is not above 0, so it takes no part in the ellipse.
    const WheelFrictionCurve zeroSlip[2] = {{0.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f, 0.5f, 1.0f}};
    forces = WheelTireForces(zeroSlip, 0.3f, -0.3f, 0.5f, 1000.0f);
    EXPECT_TRUE(std::isfinite(forces.longitudinalForce));
    EXPECT_NEAR(forces.lateralForce, 500.0f, 0.01f);
    EXPECT_TRUE(std::isfinite(forces.wheelTorque));
}

// Builds cars from game objects the way a scene would. The body is added before its wheels,
// because a wheel looks for its body when it is added and is refused without one.
class WheelTest : public BulletColliderTest
{
protected:
    // A 1000 kg body with a box, and n wheels below it.
    Rigidbody& NewCar(const char* name, int wheels, std::vector<WheelCollider*>* made = nullptr, const Vector3f& at = Vector3f(0, 5, 0))
    {
        Tolva::GameObject& car = NewGameObject(name, at);
        Add<BoxCollider>(car);
        Rigidbody& body = Add<Rigidbody>(car);
        body.SetMass(1000.0f);
        for (int i = 0; i < wheels; ++i)
        {
            // Wheels come in pairs from the rear: x alternates between -0.5 and 0.5, and the
            // whole-number division puts wheels 0 and 1 at z -1, 2 and 3 at z 0, and so on. The
            // sprung mass test depends on these places.
            WheelCollider& wheel = AddWheel(car, Vector3f(float(i % 2) - 0.5f, -0.5f, float(i / 2) - 1.0f));
            if (made != nullptr)
                made->push_back(&wheel);
        }
        return body;
    }
    // The holder is parented and placed before the component is added, so the wheel finds the
    // car's body above it and attaches at its final position.
    WheelCollider& AddWheel(Tolva::GameObject& car, const Vector3f& local)
    {
        Tolva::GameObject& holder = NewGameObject("Wheel");
        holder.QueryComponent<Transform>()->SetParent(car.QueryComponent<Transform>());
        holder.QueryComponent<Transform>()->SetLocalPosition(local);
        return Add<WheelCollider>(holder);
    }
};

TEST_F(WheelTest, TwentyWheelsFitABodyAndAFreedSlotIsUsedAgain)
{
    std::vector<WheelCollider*> wheels;
    Rigidbody& body = NewCar("Car", 20, &wheels);
    ASSERT_NE(nullptr, body.GetVehicle());
    EXPECT_EQ(20, body.GetVehicle()->GetNbWheels());
    // The console may already hold such lines, so the tests compare counts taken before and after
    // instead of looking for the text alone.
    const size_t before = ConsoleLinesContaining("Could not create wheel collider.  Maximum number of wheels per actor is 20.");
    WheelCollider& extra = AddWheel(body.GetGameObject(), Vector3f(0, -0.5f, 3));
    EXPECT_LT(before, ConsoleLinesContaining("Could not create wheel collider.  Maximum number of wheels per actor is 20."));
    EXPECT_FALSE(extra.IsAttached());

    KitVehicleNoDrive* vehicle = body.GetVehicle();
    // Disabling wheel 7 marks its slot as disabled and does not close the gap, so the other wheels
    // keep their indices.
    wheels[7]->SetEnabled(false);
    EXPECT_TRUE(vehicle->GetWheelsSimData().GetIsWheelDisabled(7));
    // Switching the refused wheel off and on makes it ask for a slot again, and 7 is the only free
    // one.
    extra.SetEnabled(false);
    extra.SetEnabled(true);
    EXPECT_TRUE(extra.IsAttached());
    EXPECT_EQ(7, extra.GetWheelIndex());
    // Filling a freed slot must not rebuild the vehicle, so the pointer stays the same.
    EXPECT_EQ(vehicle, body.GetVehicle());
}

// The vehicle lives as long as at least one wheel is attached. After the last one goes, the body
// has no vehicle, its index is -1 and the registry is empty.
TEST_F(WheelTest, TheLastWheelTakesTheVehicleAway)
{
    std::vector<WheelCollider*> wheels;
    Rigidbody& body = NewCar("Car", 2, &wheels);
    EXPECT_EQ(0, body.GetVehicleIndex());
    wheels[0]->SetEnabled(false);
    EXPECT_NE(nullptr, body.GetVehicle());
    wheels[1]->SetEnabled(false);
    EXPECT_EQ(nullptr, body.GetVehicle());
    EXPECT_EQ(-1, body.GetVehicleIndex());
    EXPECT_EQ(0, GetVehicleRegistry().GetVehicleCount());
}

TEST_F(WheelTest, AnAddedWheelKeepsTheOthersSpinAndTheDefaultSubsteps)
{
    std::vector<WheelCollider*> wheels;
    Rigidbody& body = NewCar("Car", 2, &wheels);
    // The state is set by hand, without a physics step. Both numbers are exact in binary, so they
    // can be compared for equality after the add.
    body.GetVehicle()->GetWheelsDynData().SetWheelRotationSpeed(1, 12.5f);
    body.GetVehicle()->GetWheelsDynData().SetWheelRotationAngle(1, 0.75f);
    // Eight substeps below 10 m/s and two above; a query at speed 0 therefore gives 8.
    wheels[0]->ConfigureVehicleSubsteps(10.0f, 8, 2);
    EXPECT_EQ(8, body.GetVehicle()->GetWheelsSimData().GetSubStepCount(0.0f));
    const size_t before = ConsoleLinesContaining("Invalid configuration of vehicle substeps.");
    // A count of 0 is refused with exactly one message, and the earlier setting stays in force.
    wheels[0]->ConfigureVehicleSubsteps(5.0f, 0, 1);
    EXPECT_EQ(before + 1, ConsoleLinesContaining("Invalid configuration of vehicle substeps."));
    EXPECT_EQ(8, body.GetVehicle()->GetWheelsSimData().GetSubStepCount(0.0f));

    // Both slots are taken, so the third wheel makes the vehicle grow. The spin of wheel 1 must
    // survive that, while the substeps go back to their defaults.
    AddWheel(body.GetGameObject(), Vector3f(0, -0.5f, 2));
    // Fetched after the add, since growing may replace the vehicle.
    const KitVehicleNoDrive& vehicle = *body.GetVehicle();
    EXPECT_EQ(3, vehicle.GetNbWheels());
    EXPECT_EQ(12.5f, vehicle.GetWheelsDynData().GetWheelRotationSpeed(1));
    EXPECT_EQ(0.75f, vehicle.GetWheelsDynData().GetWheelRotationAngle(1));
    // (5, 5, 1): five substeps below 5 m/s, one above
    EXPECT_EQ(5, vehicle.GetWheelsSimData().GetSubStepCount(4.9f));
    // The threshold itself already counts as above it.
    EXPECT_EQ(1, vehicle.GetWheelsSimData().GetSubStepCount(5.0f));
}

TEST_F(WheelTest, StoredValuesAreClamped)
{
    std::vector<WheelCollider*> wheels;
    NewCar("Car", 1, &wheels);
    WheelCollider& wheel = *wheels[0];
    struct Case
    {
        float set, expected;
    };
    // Angles are limited to 360 either way. NaN and infinity become 0 instead of being moved to a
    // limit.
    const Case steers[] = {{720.0f, 360.0f}, {-400.0f, -360.0f}, {30.0f, 30.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                           {std::numeric_limits<float>::infinity(), 0.0f}, {5e-6f, 0.0f}};
    for (const Case& c : steers)
    {
        wheel.SetSteerAngle(c.set);
        EXPECT_NEAR(wheel.GetSteerAngle(), c.expected, 1e-3f) << c.set;
    }
    wheel.SetMass(0.0f);
    EXPECT_EQ(1e-5f, wheel.GetMass());
    wheel.SetWheelDampingRate(0.0f);
    EXPECT_EQ(0.001f, wheel.GetWheelDampingRate());
    // The limited value must also reach the kit's own wheel data, not just the component's getter.
    EXPECT_EQ(0.001f, wheel.GetAttachedBody()->GetVehicle()->GetWheelsSimData().GetWheelData(wheel.GetWheelIndex()).dampingRate);
}

// targetPosition 0.5 and travel 0.3: the rest point 0.15 below m_Center; a wheel scaled by 2 in Y
// doubles its radius and travel, a scale in X changes nothing.
TEST_F(WheelTest, TheRestPointFollowsTheTravelAndTheScale)
{
    Tolva::GameObject& car = NewGameObject("Car", Vector3f(0, 5, 0));
    Rigidbody& body = Add<Rigidbody>(car);
    struct Case
    {
        Vector3f scale;
        float radius, restBelowTop;
    };
    // In the second case the travel becomes 0.6 and its half 0.3, with the radius going from 0.5
    // to 1.
    const Case cases[] = {{Vector3f(1, 1, 1), 0.5f, 0.15f}, {Vector3f(1, 2, 1), 1.0f, 0.3f}, {Vector3f(3, 1, 1), 0.5f, 0.15f}};
    for (const Case& c : cases)
    {
        Tolva::GameObject& holder = NewGameObject("Wheel");
        holder.QueryComponent<Transform>()->SetParent(car.QueryComponent<Transform>());
        holder.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 0, 0));
        holder.QueryComponent<Transform>()->SetLocalScale(c.scale);
        WheelCollider& wheel = Add<WheelCollider>(holder);
        // Read anew for each case, because disabling the wheel at the end of the loop takes the
        // vehicle away with it.
        const KitVehicleWheelsSimData& data = body.GetVehicle()->GetWheelsSimData();
        EXPECT_NEAR(data.GetWheelCentreOffset(wheel.GetWheelIndex()).y, -c.restBelowTop, 1e-5f);
        EXPECT_NEAR(data.GetWheelData(wheel.GetWheelIndex()).radius, c.radius, 1e-5f);
        // At a target of 0.5 the travel left below the rest point equals the distance above it, so
        // droop and offset share one expected number.
        EXPECT_NEAR(data.GetSuspensionData(wheel.GetWheelIndex()).maxDroop, c.restBelowTop, 1e-5f);
        // Leaves the body without wheels, so the next case again starts with a single one.
        wheel.SetEnabled(false);
    }
}

TEST_F(WheelTest, AWheelInTheAirHasNoGroundHit)
{
    std::vector<WheelCollider*> wheels;
    NewCar("Car", 4, &wheels, Vector3f(0, 50, 0));
    // One step lets the rays run. There is no ground in this scene, so they find nothing below the
    // car at height 50.
    GetPhysicsManager().FixedUpdate();
    WheelHit hit;
    EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
    EXPECT_FALSE(wheels[0]->IsGrounded());
    // The shares of the body's weight do not depend on contact: in the air they still add up to
    // its mass.
    float sum = 0.0f;
    for (const WheelCollider* wheel : wheels)
        sum += wheel->GetSprungMass();
    EXPECT_NEAR(sum, 1000.0f, 0.01f);
}

// The body's mass and centre of mass reach the springs: four wheels symmetric about the centre
// carry a quarter each; with the centre moved 0.5 towards the front pair (z 0, the rear at -1)
// the rear pair carries nothing but the floor of 1e-5 and the front the whole mass.
TEST_F(WheelTest, TheBodysMassReachesTheSprungMasses)
{
    std::vector<WheelCollider*> wheels;
    Rigidbody& body = NewCar("Car", 4, &wheels);
    // The wheels lie at z -1 and 0, so -0.5 is their middle. The shares are read without a physics
    // step in between, so both setters must take effect at once.
    body.SetCenterOfMass(Vector3f(0.0f, 0.0f, -0.5f));
    body.SetMass(2000.0f);
    for (const WheelCollider* wheel : wheels)
        EXPECT_NEAR(wheel->GetSprungMass(), 500.0f, 0.01f);
    body.SetCenterOfMass(Vector3f(0.0f, 0.0f, 0.0f));
    // The centre now lies over wheels 2 and 3 at z 0, which leaves the rear pair at the floor
    // value.
    EXPECT_NEAR(wheels[0]->GetSprungMass(), 1e-5f, 1e-6f);
    EXPECT_NEAR(wheels[2]->GetSprungMass() + wheels[3]->GetSprungMass(), 2000.0f, 0.01f);
}

TEST_F(WheelTest, TheRegistryRoundsWheelsAndMovesTheLastVehicleIntoAGap)
{
    VehicleRegistry& registry = GetVehicleRegistry();
    // Wheel counts are rounded up to fours: 3 wheels take 4 places, and the next car's 4 bring the
    // total to 8.
    Rigidbody& first = NewCar("First", 3);
    EXPECT_EQ(4, registry.GetTotalWheels());
    Rigidbody& second = NewCar("Second", 4);
    EXPECT_EQ(8, registry.GetTotalWheels());
    Rigidbody& third = NewCar("Third", 1);
    EXPECT_EQ(2, third.GetVehicleIndex());
    EXPECT_EQ(VehicleRegistry::kInitialRaycasts, registry.GetRaycastCapacity());
    // The list is copied first, as disabling the wheels takes them off the body while the loop
    // runs.
    std::vector<WheelCollider*> wheels = WheelCollider::GetAttachedWheels(first);
    for (WheelCollider* wheel : wheels)
        wheel->SetEnabled(false);
    // The third vehicle, last at index 2, fills the gap at 0, and its body must learn the new
    // index. The second stays at 1.
    EXPECT_EQ(0, third.GetVehicleIndex());
    EXPECT_EQ(third.GetVehicle(), registry.GetVehicle(0));
    EXPECT_EQ(1, second.GetVehicleIndex());
    EXPECT_EQ(2, registry.GetVehicleCount());
}

TEST_F(WheelTest, TheRaycastBlockGrowsPastItsCapacity)
{
    VehicleRegistry& registry = GetVehicleRegistry();
    // Seven cars of 20 wheels make 140, with nothing added by rounding. They stand 10 apart, so
    // their boxes do not touch.
    for (int i = 0; i < 7; ++i)
        NewCar("Car", 20, nullptr, Vector3f(float(i) * 10.0f, 5, 0));
    EXPECT_EQ(140, registry.GetTotalWheels());
    EXPECT_EQ(VehicleRegistry::kInitialRaycasts, registry.GetRaycastCapacity());
    GetPhysicsManager().FixedUpdate();
    // The block grows in the physics step, not when wheels are added, and ends 32 above the 140
    // needed.
    EXPECT_EQ(172, registry.GetRaycastCapacity());
}

// A wheel's ray passes over its own car's box to the ground below.
TEST_F(WheelTest, RaysSkipTheirOwnCar)
{
    Tolva::GameObject& ground = NewGameObject("Ground", Vector3f(0, -0.5f, 0));
    Add<BoxCollider>(ground).SetSize(Vector3f(50, 1, 50));
    std::vector<WheelCollider*> wheels;
    // The ground's top is at 0 and the car's box spans 0.6 to 1.1. The wheel sits at 0.55, its
    // rest point 0.15 lower at 0.4, so a radius of 0.4 just reaches the ground.
    Tolva::GameObject& car = NewGameObject("Car", Vector3f(0, 0.85f, 0));
    Add<BoxCollider>(car).SetSize(Vector3f(3, 0.5f, 3));
    Add<Rigidbody>(car).SetMass(1000.0f);
    WheelCollider& wheel = AddWheel(car, Vector3f(0, -0.3f, 0));
    wheel.SetRadius(0.4f);
    GetPhysicsManager().FixedUpdate();
    WheelHit hit;
    ASSERT_TRUE(wheel.GetGroundHit(hit));
    EXPECT_EQ(&ground, &hit.collider->GetGameObject());
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
}

// The vehicle filter: the wheel over a box 0.85 below its car's centre meets the box, not when it
// is a trigger, and not when its layer ignores the wheel's.
TEST_F(WheelTest, RaysPassTriggersAndIgnoredLayers)
{
    Tolva::GameObject& ground = NewGameObject("Ground", Vector3f(0, -0.5f, 0));
    BoxCollider& box = Add<BoxCollider>(ground);
    box.SetSize(Vector3f(50, 1, 50));
    Tolva::GameObject& car = NewGameObject("Car", Vector3f(0, 0.85f, 0));
    // Without gravity the car's weight does not carry it away during the steps in which the wheel
    // has no contact.
    Add<Rigidbody>(car).SetUseGravity(false);
    WheelCollider& wheel = AddWheel(car, Vector3f(0, -0.3f, 0));
    wheel.SetRadius(0.4f);
    WheelHit hit;
    GetPhysicsManager().FixedUpdate();
    EXPECT_TRUE(wheel.GetGroundHit(hit));
    box.SetIsTrigger(true);
    // GetGroundHit reports what the last step's ray found, so each change needs a step before it
    // shows.
    GetPhysicsManager().FixedUpdate();
    EXPECT_FALSE(wheel.GetGroundHit(hit));
    box.SetIsTrigger(false);
    ground.SetLayer(8);
    GetPhysicsManager().IgnoreLayerCollision(0, 8, true);
    GetPhysicsManager().FixedUpdate();
    EXPECT_FALSE(wheel.GetGroundHit(hit));
    // Contact returns while the ground is still in layer 8, which shows that the ignored pair, not
    // the new layer, had stopped the ray.
    GetPhysicsManager().IgnoreLayerCollision(0, 8, false);
    GetPhysicsManager().FixedUpdate();
    EXPECT_TRUE(wheel.GetGroundHit(hit));
}

TEST_F(WheelTest, AWheelWithoutABodyIsRefused)
{
    const char* message = "WheelCollider requires an attached Rigidbody to function.";
    const size_t before = ConsoleLinesContaining(message);
    Tolva::GameObject& loose = NewGameObject("Loose");
    WheelCollider& wheel = Add<WheelCollider>(loose);
    EXPECT_LT(before, ConsoleLinesContaining(message));
    EXPECT_FALSE(wheel.IsAttached());
    // A refused wheel still answers its getters, with 0 or false, though it has no vehicle to ask.
    EXPECT_EQ(0.0f, wheel.GetRpm());
    WheelHit hit;
    EXPECT_FALSE(wheel.GetGroundHit(hit));
}
}
