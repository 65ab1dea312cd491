// 100 cars of 1000 kg (a 1.6 x 0.5 x 3 m box on four wheels of radius 0.4, travel 0.3, spring
// 35000 N/m, damper 4500 N s/m) on a ground box, one fixed step of 0.02 s per iteration with every
// car driven back and forth (the torque's sign flips every 50 steps, so that the cars stay awake
// and on the ground). Ours: the kit's vehicle without drive model on the kit over Bullet (its
// suspension rays through a batch query with a filter that passes over the own car, then the
// vehicle update, then the scene's step). Bullet's: btRaycastVehicle with the same wheels, as a
// user of Bullet would make them, in a discrete dynamics world of the same parts.

#include "External/PhysX/BulletPhysicsKit.h"
#include "External/PhysX/PhysicsKitVehicle.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Builds the same hundred cars twice, once on the kit and once on Bullet alone, and times one
// fixed step of each. Constants and helpers at the top give both sides the same wheel positions,
// start positions and torque. KitCars casts all suspension rays in one batch, updates the vehicles
// from the hits and then steps the scene; BulletCars sets engine forces and lets the world step
// its vehicles as actions. BM_Cars is the one timed loop for both, and the step number it passes
// decides the sign of the torque.
const int kCars = 100;
const float kDt = 0.02f;
const float kMass = 1000.0f;
const float kRadius = 0.4f;
const float kTravel = 0.3f;
const float kSpring = 35000.0f;
const float kDamper = 4500.0f;
const float kTorque = 300.0f;
// Upper ends of the suspensions in chassis space; the wheels with positive z are the front ones.
const Vector3f kWheelTops[4] = {Vector3f(-0.8f, -0.3f, 1.2f), Vector3f(0.8f, -0.3f, 1.2f), Vector3f(-0.8f, -0.3f, -1.2f),
                                Vector3f(0.8f, -0.3f, -1.2f)};

// A grid of 10 by 10 cars, 10 m apart. At 0.85 the wheel centres at mid travel, 0.45 below the
// chassis centre, sit at 0.4, exactly one radius above the ground's top at 0.
Vector3f CarPosition(int i) { return Vector3f(float(i % 10) * 10.0f, 0.85f, float(i / 10) * 10.0f); }
// Steps 0 to 49 drive forwards, 50 to 99 backwards, and so on.
float TorqueAt(int step) { return (step / 50) % 2 == 0 ? kTorque : -kTorque; }

// The force grows with slip until it equals the load: along the wheel from a slip of 0.4, sideways
// from 0.2. A longitudinal slip of 0.2 under 2500 N gives 1250 N and, at radius 0.4, a torque of
// -500 N m that acts back on the wheel. The sideways force opposes the slip.
KitTireForces Tire(const void*, float longSlip, float latSlip, float radius, float load)
{
    KitTireForces forces;
    forces.longitudinalForce = std::max(std::min(2.5f * longSlip, 1.0f), -1.0f) * load;
    forces.lateralForce = -std::max(std::min(5.0f * latSlip, 1.0f), -1.0f) * load;
    forces.wheelTorque = -forces.longitudinalForce * radius;
    return forces;
}

// Passes over the car that casts (the ray's word1 names it, as the chassis actor's user data does).
class OwnCarFilter : public KitQueryFilter
{
public:
    explicit OwnCarFilter(PhysicsKit& kit) : m_Kit(kit) {}
    KitQueryHitType PreFilter(const KitFilterData& data, const KitShape&, const KitActor& actor) override
    {
        // The car's number is compared as a pointer value and never dereferenced. Other cars and
        // the ground still block the ray.
        return m_Kit.GetActorUserData(actor) == reinterpret_cast<void*>(uintptr_t(data.word1)) ? kKitQueryHitNone : kKitQueryHitBlock;
    }
    KitQueryHitType PostFilter(const KitFilterData&, const KitQueryHit&) override { return kKitQueryHitBlock; }

private:
    PhysicsKit& m_Kit;
};

struct KitCars
{
    // Members are built in this order: the filter needs the kit, and the query needs the kit, the
    // filter and the two buffers. Those buffers must not be resized later, since the query was
    // given their addresses.
    BulletPhysicsKit kit;
    OwnCarFilter filter{kit};
    std::vector<KitRaycastQueryResult> results = std::vector<KitRaycastQueryResult>(kCars * 4);
    std::vector<KitQueryHit> hits = std::vector<KitQueryHit>(kCars * 4);
    KitBatchQuery query{kit, *kit.GetScene(), results.data(), hits.data(), kCars * 4, &filter};
    KitVehicleFrictionPairs friction{1, 1};
    std::vector<KitVehicleNoDrive*> vehicles;
    // Sized in full at the start because records points into it; growing it would leave those
    // pointers dangling.
    std::vector<KitWheelQueryResult> wheels = std::vector<KitWheelQueryResult>(kCars * 4);
    std::vector<KitVehicleWheelQueryResult> records;

    KitCars()
    {
        KitScene& scene = *kit.GetScene();
        KitPose groundPose;
        groundPose.p = Vector3f(45.0f, -0.5f, 45.0f);
        KitActor* ground = kit.CreateStaticActor(groundPose);
        kit.CreateShape(*ground, KitGeometry::Box(Vector3f(200.0f, 0.5f, 200.0f)), *kit.GetDefaultMaterial(), kKitShapeSimulation | kKitShapeSceneQuery);
        kit.AddActor(scene, *ground);
        float sprung[4];
        Vector3f rests[4];
        // The wheel centre at rest lies in the middle of the travel: 0.15 below the top, at y =
        // -0.45.
        for (int w = 0; w < 4; ++w)
            rests[w] = kWheelTops[w] - Vector3f(0.0f, 0.5f * kTravel, 0.0f);
        // The wheels stand symmetrically around the centre of mass, so each carries 250 kg. That
        // weight presses a spring of 35000 N/m by about 0.07 m.
        KitVehicleComputeSprungMasses(4, rests, Vector3f(0, 0, 0), kMass, 1, sprung);
        for (int i = 0; i < kCars; ++i)
        {
            KitPose pose;
            pose.p = CarPosition(i);
            KitActor* chassis = kit.CreateDynamicActor(pose);
            kit.CreateShape(*chassis, KitGeometry::Box(Vector3f(0.8f, 0.25f, 1.5f)), *kit.GetDefaultMaterial(), kKitShapeSimulation | kKitShapeSceneQuery);
            // Comes after the shape has been created, because the inertia is worked out from the
            // actor's shapes.
            kit.SetMassAndUpdateInertia(*chassis, kMass);
            // Numbers start at 1, so no car is marked with a null pointer. The rays' word1 below
            // must use the same number, or a car's rays would stop at its own chassis.
            kit.SetActorUserData(*chassis, reinterpret_cast<void*>(uintptr_t(i + 1)));
            kit.AddActor(scene, *chassis);
            KitVehicleWheelsSimData data(4);
            for (int w = 0; w < 4; ++w)
            {
                KitWheelSuspensionData suspension;
                suspension.springStrength = kSpring;
                suspension.springDamperRate = kDamper;
                // Half the travel each way from the rest position, 0.15 up and 0.15 down, which
                // makes up the full 0.3.
                suspension.maxCompression = suspension.maxDroop = 0.5f * kTravel;
                suspension.sprungMass = sprung[w];
                data.SetSuspensionData(w, suspension);
                KitWheelData wheel;
                wheel.radius = kRadius;
                // Half of mass times radius squared, the moment of a solid cylinder: a 20 kg wheel
                // gives 1.6 kg m².
                wheel.moi = 0.5f * 20.0f * kRadius * kRadius;
                data.SetWheelData(w, wheel);
                data.SetWheelCentreOffset(w, rests[w]);
                // Both forces act at the bottom of the wheel at rest, y = -0.85 in chassis space,
                // which is ground level at the start.
                data.SetSuspForceAppPointOffset(w, rests[w] - Vector3f(0.0f, kRadius, 0.0f));
                data.SetTireForceAppPointOffset(w, rests[w] - Vector3f(0.0f, kRadius, 0.0f));
                KitFilterData ray;
                ray.word1 = uint32_t(i + 1);
                data.SetSceneQueryFilterData(w, ray);
            }
            data.SetSubStepCount(5.0f, 5, 1);
            KitVehicleNoDrive* vehicle = KitVehicleNoDrive::Allocate(4);
            vehicle->Setup(kit, *chassis, data);
            vehicle->SetToRestState();
            vehicle->GetWheelsDynData().SetTireForceShaderFunction(&Tire);
            vehicles.push_back(vehicle);
            // Gives car i the four entries from i * 4 on; the order of records must match that of
            // vehicles, as both go to the update together.
            records.push_back(KitVehicleWheelQueryResult{&wheels[size_t(i) * 4], 4});
        }
    }
    // The body runs before the members are destroyed, so the vehicles are released while the kit
    // still exists.
    ~KitCars()
    {
        for (KitVehicleNoDrive* vehicle : vehicles)
            vehicle->Release();
    }
    void Step(int step)
    {
        for (KitVehicleNoDrive* vehicle : vehicles)
            for (int w = 0; w < 4; ++w)
                vehicle->SetDriveTorque(w, TorqueAt(step));
        // The order matters: the rays see the poses left by the last step, the update turns their
        // hits into forces, and the simulation then moves the chassis.
        KitVehicleSuspensionRaycasts(query, kCars, vehicles.data());
        KitVehicleUpdates(kDt, Vector3f(0.0f, -9.81f, 0.0f), friction, kCars, vehicles.data(), records.data());
        kit.Simulate(*kit.GetScene(), kDt, nullptr);
        // Completes the step begun by Simulate; the next rays need the new poses.
        kit.FetchResults(*kit.GetScene());
    }
};

struct BulletCars
{
    // The world keeps pointers to the parts declared before it, so they have to be built first and
    // destroyed after it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(200.0f, 0.5f, 200.0f)};
    btBoxShape chassisShape{btVector3(0.8f, 0.25f, 1.5f)};
    std::unique_ptr<btRigidBody> ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btDefaultVehicleRaycaster raycaster{&world};
    btRaycastVehicle::btVehicleTuning tuning;
    // Declared after bodies and raycaster, so the vehicles, which point to both, are destroyed
    // before them.
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    BulletCars()
    {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        // A mass of 0 makes the body static in Bullet.
        ground.reset(new btRigidBody(0.0f, nullptr, &groundShape));
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(45.0f, -0.5f, 45.0f)));
        world.addRigidBody(ground.get());
        // Bullet's stiffness and damping are per unit of the chassis mass.
        tuning.m_suspensionStiffness = kSpring / (kMass / 4.0f);
        tuning.m_suspensionDamping = kDamper / (kMass / 4.0f);
        tuning.m_suspensionCompression = kDamper / (kMass / 4.0f);
        // Bullet takes this limit in centimetres: 0.3 m becomes 30.
        tuning.m_maxSuspensionTravelCm = kTravel * 100.0f;
        tuning.m_frictionSlip = 1.0f;
        btVector3 inertia;
        chassisShape.calculateLocalInertia(kMass, inertia);
        for (int i = 0; i < kCars; ++i)
        {
            const Vector3f at = CarPosition(i);
            btRigidBody* body = new btRigidBody(kMass, nullptr, &chassisShape, inertia);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
            // Keeps Bullet from putting the car to sleep, for instance in the slow moments when
            // the torque turns round.
            body->setActivationState(DISABLE_DEACTIVATION);
            bodies.emplace_back(body);
            world.addRigidBody(body);
            btRaycastVehicle* vehicle = new btRaycastVehicle(tuning, body, &raycaster);
            // Right is x, up is y and forward is z, in line with the wheel positions.
            vehicle->setCoordinateSystem(0, 1, 2);
            // Bullet casts from the top of the suspension, not from the wheel's rest centre. At
            // the start the top is 0.55 above the ground, so after the radius 0.15 of the spring's
            // length remains.
            for (const Vector3f& top : kWheelTops)
                vehicle->addWheel(btVector3(top.x, top.y, top.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel, kRadius, tuning, top.z > 0.0f);
            vehicles.emplace_back(vehicle);
            world.addAction(vehicle);
        }
    }
    // Actions and bodies are taken out of the world first, because their owners are destroyed
    // before the world is.
    ~BulletCars()
    {
        for (auto& vehicle : vehicles)
            world.removeAction(vehicle.get());
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        world.removeRigidBody(ground.get());
    }
    void Step(int step)
    {
        // Bullet wants a force at the tyre, so the torque is divided by the radius: 300 / 0.4 =
        // 750 N.
        for (auto& vehicle : vehicles)
            for (int w = 0; w < 4; ++w)
                vehicle->applyEngineForce(TorqueAt(step) / kRadius, w);
        // With 0 substeps Bullet takes one step of exactly kDt instead of cutting the time into
        // its own fixed steps.
        world.stepSimulation(kDt, 0);
    }
};

template<class Cars>
void BM_Cars(benchmark::State& state)
{
    // Built outside the timed loop and kept through it, so the cars go on from where the last step
    // left them.
    Cars cars;
    int step = 0;
    for (auto _ : state)
        cars.Step(step++);
    state.SetItemsProcessed(int64_t(state.iterations()) * kCars);
}
BENCHMARK_TEMPLATE(BM_Cars, KitCars)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Cars, BulletCars)->Unit(benchmark::kMicrosecond);
}
