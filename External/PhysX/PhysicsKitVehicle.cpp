/*
 * Runs raycast vehicles on top of a rigid-body kit and works out how a chassis's mass is shared
 * among its wheels. For each frame, the suspension rays are cast first and their hits copied into
 * each vehicle. The update then turns those stored contacts into spring forces, steps tire forces
 * and wheel spin in substeps, and writes the chassis velocities back once at the end. Contacts
 * persist between calls, so an update without a fresh cast works from the old ground. Per-wheel
 * settings, controls, contacts and dynamic state are all indexed by the same wheel slot.
 */
#include "External/PhysX/PhysicsKitVehicle.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTwoPi = 6.28318530718f;
// The least forward speed (m/s) under the lateral slip angle, so that a car at rest is not
// pushed sideways by the noise of its own sliding.
constexpr float kMinLateralSlipDenominator = 1.0f;

// Builds a quaternion from the half angle. The axis must have unit length, or the result is not a
// unit quaternion and would scale what it rotates.
Quaternionf RotationAbout(const Vector3f& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

// The chassis's motion as the update changes it, with its inverse mass and inertia.
struct ChassisMotion
{
    Vector3f linear;
    Vector3f angular;
    Vector3f centre;                                // world centre of mass
    float    inverseMass = 0.0f;
    // World rotation of the mass frame. It stays fixed through an update, because only the
    // velocities change and the pose does not.
    Quaternionf inertiaFrame;
    Vector3f inverseInertia;                        // in the inertia frame; 0 for a locked axis

    // Changes the velocities at once: 300 N s on a 1500 kg chassis adds 0.2 m/s. The angular part
    // is turned into the inertia frame, where the tensor is diagonal and a per-axis scale is
    // enough, then turned back to world space.
    void ApplyImpulse(const Vector3f& impulse, const Vector3f& point)
    {
        linear = linear + impulse * inverseMass;
        const Vector3f local = RotateVectorByQuat(Conjugate(inertiaFrame), Cross(point - centre, impulse));
        angular = angular + RotateVectorByQuat(inertiaFrame, Scale(local, inverseInertia));
    }

    Vector3f PointVelocity(const Vector3f& point) const { return linear + Cross(angular, point - centre); }
};

// Zero, negative and NaN inputs give 0, which the impulse code reads as immovable, so a massless
// body or a locked axis never causes a division by zero.
float Inverse(float value) { return value > 0.0f ? 1.0f / value : 0.0f; }
}

KitVehicleWheelsSimData::KitVehicleWheelsSimData(int wheelCount) : m_Wheels(size_t(std::max(wheelCount, 0))) {}

void KitVehicleWheelsSimData::SetSubStepCount(float thresholdSpeed, int stepsBelow, int stepsAbove)
{
    m_SubStepThreshold = thresholdSpeed;
    m_StepsBelow = stepsBelow;
    m_StepsAbove = stepsAbove;
}

// Both sizes are raised to at least 1, so the table is never empty, and every pair starts at a
// friction of 1.
KitVehicleFrictionPairs::KitVehicleFrictionPairs(int tireTypes, int surfaceTypes)
    : m_TireTypes(std::max(tireTypes, 1)), m_Friction(size_t(std::max(tireTypes, 1) * std::max(surfaceTypes, 1)), 1.0f)
{
}

void KitVehicleFrictionPairs::SetTypePairFriction(int surfaceType, int tireType, float friction)
{
    // One row per surface: with 4 tire types, surface 2 and tire 3 land at 2 * 4 + 3 = 11. The
    // tire type needs its own upper check, since tire 4 on surface 0 would otherwise reach the
    // first entry of surface 1.
    const size_t index = size_t(surfaceType * m_TireTypes + tireType);
    if (surfaceType >= 0 && tireType >= 0 && tireType < m_TireTypes && index < m_Friction.size())
        m_Friction[index] = friction;
}

float KitVehicleFrictionPairs::GetTypePairFriction(int surfaceType, int tireType) const
{
    const size_t index = size_t(surfaceType * m_TireTypes + tireType);
    if (surfaceType < 0 || tireType < 0 || tireType >= m_TireTypes || index >= m_Friction.size())
        return 1.0f;
    return m_Friction[index];
}

// Keeps only references and pointers, so the kit, scene, filter and both buffers must outlive the
// query. Each buffer needs room for capacity entries, because ray n uses slot n of both.
KitBatchQuery::KitBatchQuery(PhysicsKit& kit, KitScene& scene, KitRaycastQueryResult* results, KitQueryHit* hits, int capacity,
                             KitQueryFilter* preFilter)
    : m_Kit(kit), m_Scene(scene), m_Results(results), m_Hits(hits), m_Capacity(capacity), m_PreFilter(preFilter)
{
}

const KitRaycastQueryResult* KitBatchQuery::Raycast(const Vector3f& origin, const Vector3f& unitDirection, float distance,
                                                    const KitFilterData& data)
{
    // A full batch returns null, while a ray that was cast and missed returns a result whose block
    // is null. Callers must test both.
    if (m_Count >= m_Capacity)
        return nullptr;
    KitRaycastQueryResult& result = m_Results[m_Count];
    KitQueryHit& hit = m_Hits[m_Count];
    ++m_Count;
    KitHitBuffer buffer(nullptr, 0);
    const uint32_t flags = kKitQueryStatic | kKitQueryDynamic | (m_PreFilter != nullptr ? uint32_t(kKitQueryPreFilter) : 0u);
    m_Kit.SceneRaycast(m_Scene, origin, unitDirection, distance, buffer, kKitHitPosition | kKitHitNormal | kKitHitDistance, data, flags,
                       m_PreFilter);
    // Slots are reused after a Reset, so a miss must clear the pointer left there by an earlier
    // ray.
    result.block = nullptr;
    if (buffer.hasBlock)
    {
        // The local buffer dies on return, so the hit is copied to the caller's array. The pointer
        // then stays good until the slot is used again.
        hit = buffer.block;
        result.block = &hit;
    }
    return &result;
}

KitVehicleNoDrive::KitVehicleNoDrive(int wheelCount)
    : m_SimData(wheelCount), m_DynData(wheelCount), m_Controls(size_t(wheelCount)), m_Contacts(size_t(wheelCount))
{
}

KitVehicleNoDrive* KitVehicleNoDrive::Allocate(int wheelCount)
{
    // This is the only range check on the count. The private constructor converts it straight to
    // an unsigned size, so a negative value must not get past here.
    if (wheelCount < 1 || wheelCount > kMaxWheels)
        return nullptr;
    return new KitVehicleNoDrive(wheelCount);
}

void KitVehicleNoDrive::Release()
{
    // Pairs with the new in Allocate. The pointer must not be used afterwards, and the chassis
    // actor is left alone.
    delete this;
}

// Stores the kit and actor by address without owning them, so both must outlive their use here. If
// the wheel counts differ, only the shared slots are copied and the rest keep their settings.
// Spin, controls and contacts are not reset.
void KitVehicleNoDrive::Setup(PhysicsKit& kit, KitActor& actor, const KitVehicleWheelsSimData& data)
{
    m_Kit = &kit;
    m_Actor = &actor;
    for (int wheel = 0; wheel < std::min(GetNbWheels(), data.GetNbWheels()); ++wheel)
        m_SimData.Copy(data, wheel, wheel);
    // Recovers the two step counts through the speed lookup. With a threshold of 5, speed 0 gives
    // the count below it, and speed 5 gives the count above it because the comparison is strict.
    // With a threshold of 0 or less, both reads give the upper count, the only one a non-negative
    // speed can select.
    m_SimData.SetSubStepCount(data.GetSubStepThreshold(), data.GetSubStepCount(0.0f), data.GetSubStepCount(data.GetSubStepThreshold()));
    m_SimData.SetMinLongSlipDenominator(data.GetMinLongSlipDenominator());
    m_SimData.SetTireLoadFilterData(data.GetTireLoadFilterData());
}

// Leaves the chassis velocity, the user data and the tire function with its data as they are.
// Dropping the contacts means that every wheel counts as airborne until the next cast.
void KitVehicleNoDrive::SetToRestState()
{
    for (size_t wheel = 0; wheel < m_Controls.size(); ++wheel)
    {
        m_Controls[wheel] = Controls();
        m_Contacts[wheel] = Contact();
        KitVehicleWheelsDynData::Wheel& state = m_DynData.m_Wheels[wheel];
        state.rotationSpeed = 0.0f;
        state.rotationAngle = 0.0f;
        state.jounce = 0.0f;
        // Without this, the next update would measure the damper speed from the zeroed jounce and
        // see a jump that never happened.
        state.hadJounce = false;
    }
}

void KitVehicleNoDrive::CastSuspensionRays(KitBatchQuery& query)
{
    if (m_Kit == nullptr || m_Actor == nullptr)
        return;
    const KitPose pose = m_Kit->GetGlobalPose(*m_Actor);
    // Wheel offsets start at the centre of mass but run along the actor's axes, so only the
    // position of the mass frame is used, not its rotation.
    const Vector3f centre = m_Kit->GetCMassLocalPose(*m_Actor).p;
    for (int wheel = 0; wheel < GetNbWheels(); ++wheel)
    {
        Contact& contact = m_Contacts[size_t(wheel)];
        // Cleared before the disabled test, so a wheel that is switched off or gets no ray cannot
        // keep its previous ground.
        contact = Contact();
        if (m_SimData.GetIsWheelDisabled(wheel))
            continue;
        const KitWheelSuspensionData& suspension = m_SimData.GetSuspensionData(wheel);
        const float radius = m_SimData.GetWheelData(wheel).radius;
        const Vector3f direction = NormalizeSafe(RotateVectorByQuat(pose.q, m_SimData.GetSuspTravelDirection(wheel)), Vector3f(0, -1, 0));
        const Vector3f rest = pose.p + RotateVectorByQuat(pose.q, centre + m_SimData.GetWheelCentreOffset(wheel));
        // From the top of the wheel at full compression to its bottom at full droop.
        contact.start = rest - direction * (suspension.maxCompression + radius);
        contact.direction = direction;
        // With radius 0.5, compression 0.3 and droop 0.1, the ray starts 0.8 above the resting
        // wheel centre and is 1.4 long, ending 0.6 below it. Ground at distance 1.3 is then the
        // rest point.
        contact.length = suspension.maxCompression + suspension.maxDroop + 2.0f * radius;
        const KitRaycastQueryResult* result = query.Raycast(contact.start, direction, contact.length, m_SimData.GetSceneQueryFilterData(wheel));
        if (result != nullptr && result->block != nullptr)
        {
            contact.hit = true;
            // Copied by value, so the contact survives a Reset of the batch and its buffers being
            // reused.
            contact.block = *result->block;
        }
    }
}

void KitVehicleNoDrive::Update(float dt, const Vector3f& gravity, const KitVehicleFrictionPairs& friction, KitWheelQueryResult* results,
                               int resultCount)
{
    // Written as a negated comparison so that a NaN dt is rejected too. This and the next early
    // return leave the caller's results untouched.
    if (m_Kit == nullptr || m_Actor == nullptr || !(dt > 0.0f))
        return;
    PhysicsKit& kit = *m_Kit;
    const int wheels = GetNbWheels();
    bool driven = false;
    for (const Controls& controls : m_Controls)
        driven = driven || controls.drive != 0.0f;
    // A sleeping chassis is skipped unless some wheel has drive torque. A change of steering or
    // brake alone does not start the update.
    if (!kit.IsInScene(*m_Actor) || (kit.IsSleeping(*m_Actor) && !driven))
        return;

    const KitPose pose = kit.GetGlobalPose(*m_Actor);
    const KitPose massFrame = kit.GetCMassLocalPose(*m_Actor);
    ChassisMotion chassis;
    chassis.linear = kit.GetLinearVelocity(*m_Actor);
    chassis.angular = kit.GetAngularVelocity(*m_Actor);
    chassis.centre = pose.p + RotateVectorByQuat(pose.q, massFrame.p);
    const bool kinematic = (kit.GetRigidBodyFlags(*m_Actor) & kKitRigidBodyKinematic) != 0;
    // A kinematic body gets zero inverse mass and inertia, so impulses cannot move it, while its
    // wheels still spin against the ground.
    chassis.inverseMass = kinematic ? 0.0f : Inverse(kit.GetMass(*m_Actor));
    chassis.inertiaFrame = pose.q * massFrame.q;
    const Vector3f inertia = kit.GetMassSpaceInertiaTensor(*m_Actor);
    chassis.inverseInertia = kinematic ? Vector3f(0, 0, 0) : Vector3f(Inverse(inertia.x), Inverse(inertia.y), Inverse(inertia.z));

    // The suspension, once for the update.
    std::vector<WheelStep>& steps = m_Steps;
    // The member vector is reused to keep its storage from update to update. Assigning fresh
    // records also leaves disabled wheels with zero spring force.
    steps.assign(size_t(wheels), WheelStep());
    for (int wheel = 0; wheel < wheels; ++wheel)
    {
        if (m_SimData.GetIsWheelDisabled(wheel))
            continue;
        const KitWheelSuspensionData& suspension = m_SimData.GetSuspensionData(wheel);
        const float radius = m_SimData.GetWheelData(wheel).radius;
        const Contact& contact = m_Contacts[size_t(wheel)];
        KitVehicleWheelsDynData::Wheel& state = m_DynData.m_Wheels[size_t(wheel)];
        WheelStep& step = steps[size_t(wheel)];
        step.suspensionPoint = pose.p + RotateVectorByQuat(pose.q, massFrame.p + m_SimData.GetSuspForceAppPointOffset(wheel));
        step.tirePoint = pose.p + RotateVectorByQuat(pose.q, massFrame.p + m_SimData.GetTireForceAppPointOffset(wheel));
        float jounce = -suspension.maxDroop;
        if (contact.hit)
        {
            // With radius 0.5, compression 0.3 and droop 0.1, a hit at 1.2 gives 0.3 + 1.0 - 1.2 =
            // 0.1, a compression. A hit at 0.5 would give 0.8 and is held at 0.3.
            jounce = std::min(std::max(suspension.maxCompression + 2.0f * radius - contact.block.distance, -suspension.maxDroop),
                              suspension.maxCompression);
            // The speed is the change since the last update. The first update after a rest state
            // has nothing to compare with and uses 0, so a newly placed car is not kicked by its
            // damper.
            const float jounceSpeed = state.hadJounce ? (jounce - state.jounce) / dt : 0.0f;
            // Carries the wheel's share of the weight at zero jounce: 375 kg under 9.81 m/s² along
            // the travel gives about 3679 N before the spring adds anything.
            const float preload = suspension.sprungMass * Dot(gravity, contact.direction);
            step.springForce = std::max(preload + suspension.springStrength * jounce + suspension.springDamperRate * jounceSpeed, 0.0f);
        }
        state.jounce = jounce;
        // Set for airborne wheels too, so a landing is damped from full droop.
        state.hadJounce = true;
    }

    const Vector3f forward = RotateVectorByQuat(pose.q, Vector3f(0, 0, 1));
    // The absolute value makes reversing count like driving forwards. The floor of 1 keeps a zero
    // or negative setting from breaking the division below.
    const int substeps = std::max(m_SimData.GetSubStepCount(std::fabs(Dot(chassis.linear, forward))), 1);
    const float h = dt / float(substeps);
    const KitTireForceFunction tireForce = m_DynData.GetTireForceShaderFunction();
    const float minLongDenominator = m_SimData.GetMinLongSlipDenominator();
    std::vector<KitWheelQueryResult>& states = m_States;
    states.assign(size_t(wheels), KitWheelQueryResult());
    // Contacts, spring forces and the chassis pose are held for the whole update. Only the
    // velocities and the wheel spin move from one substep to the next.
    for (int substep = 0; substep < substeps; ++substep)
    {
        // Every wheel sees the chassis as the substep found it; their pushes add up after.
        const ChassisMotion start = chassis;
        for (int wheel = 0; wheel < wheels; ++wheel)
        {
            if (m_SimData.GetIsWheelDisabled(wheel))
                continue;
            const KitWheelData& data = m_SimData.GetWheelData(wheel);
            const Contact& contact = m_Contacts[size_t(wheel)];
            const Controls& controls = m_Controls[size_t(wheel)];
            const WheelStep& step = steps[size_t(wheel)];
            KitVehicleWheelsDynData::Wheel& state = m_DynData.m_Wheels[size_t(wheel)];
            KitWheelQueryResult& out = states[size_t(wheel)];
            const float steer = controls.steer + data.toeAngle;
            // A steer angle of 0 points along the actor's +Z, and a positive angle turns the wheel
            // towards +X.
            const Vector3f heading = RotateVectorByQuat(pose.q, Vector3f(std::sin(steer), 0.0f, std::cos(steer)));
            const float moi = std::max(data.moi, 1e-6f);
            float tireTorque = 0.0f;
            float tireStiffness = 0.0f;                 // -d(tire torque)/d(spin), for the implicit spin step
            if (contact.hit)
            {
                const Vector3f normal = contact.block.normal;
                // The heading is flattened into the contact plane so that tire forces act along
                // the ground, even on a slope. If nothing is left of it, the chassis's forward
                // direction stands in.
                const Vector3f longitudinal = NormalizeSafe(heading - normal * Dot(normal, heading), forward);
                const Vector3f lateral = NormalizeSafe(Cross(normal, longitudinal), Vector3f(1, 0, 0));
                const Vector3f velocity = start.PointVelocity(contact.block.position);
                const float along = Dot(velocity, longitudinal);
                const float across = Dot(velocity, lateral);
                auto slips = [&](float spin, float& longSlip, float& latSlip) {
                    const float rolling = spin * data.radius;
                    // With radius 0.5 and spin 20 the tread moves at 10 m/s; over ground passing
                    // at 8 the slip is 2 / 10 = 0.2. A locked wheel at 8 m/s gives -1. The floor
                    // matters only when both speeds are low.
                    longSlip = (rolling - along) / std::max(std::max(std::fabs(along), std::fabs(rolling)), minLongDenominator);
                    latSlip = std::atan2(across, std::max(std::fabs(along), kMinLateralSlipDenominator));
                };
                // Overwritten in each substep, so the results report the slips at the start of the
                // last one.
                slips(state.rotationSpeed, out.longitudinalSlip, out.lateralSlip);
                // Without a tire function or any load, the slips are still reported, but the wheel
                // turns under drive, damping and brake alone.
                if (tireForce != nullptr && step.springForce > 0.0f)
                {
                    const KitTireForces forces = tireForce(m_DynData.GetTireForceShaderData(wheel), out.longitudinalSlip, out.lateralSlip,
                                                           data.radius, step.springForce);
                    const Vector3f force = longitudinal * forces.longitudinalForce + lateral * forces.lateralForce;
                    chassis.ApplyImpulse(force * h, step.tirePoint);
                    tireTorque = forces.wheelTorque;
                    // The probe step is a thousandth of the spin, with a floor so that a standing
                    // wheel can still be measured. At 20 rad/s it is 0.02.
                    const float delta = std::max(std::fabs(state.rotationSpeed) * 1e-3f, 1e-3f);
                    float longSlip = 0.0f, latSlip = 0.0f;
                    slips(state.rotationSpeed + delta, longSlip, latSlip);
                    // The tire function runs twice per wheel and substep, and the second call is
                    // only a probe. A function that records something through its data would
                    // record both.
                    const KitTireForces nudged = tireForce(m_DynData.GetTireForceShaderData(wheel), longSlip, latSlip, data.radius, step.springForce);
                    // Where the torque rises with spin, the slope is held at 0. A negative
                    // stiffness could shrink the divisor of the spin step to zero or flip its
                    // sign.
                    tireStiffness = std::max((forces.wheelTorque - nudged.wheelTorque) / delta, 0.0f);
                }
                out.tireLongitudinalDir = longitudinal;
                out.tireLateralDir = lateral;
                chassis.ApplyImpulse(normal * (step.springForce * h), step.suspensionPoint);
            }
            // The spin, implicit in the damping and in the tire's answer to the spin.
            const float torque = controls.drive + tireTorque - data.dampingRate * state.rotationSpeed;
            // With inertia 2.5, h 0.01 and tire stiffness 1000, the divisor grows from 2.5 to
            // about 12.5, so a torque of 100 changes the spin by 0.08 rather than 0.4. An explicit
            // step would overshoot and swing back and forth at such stiffness.
            float spin = state.rotationSpeed + h * torque / (moi + h * (tireStiffness + data.dampingRate));
            const float braking = std::max(controls.brake, 0.0f) * h / moi;
            // The brake takes spin away but never reverses it. Torque 1500 with h 0.01 and inertia
            // 2.5 removes up to 6 rad/s: 20 becomes 14, -20 becomes -14, and 5 stops at 0. It
            // comes after the drive, so a strong brake can hold a driven wheel.
            spin = std::fabs(spin) <= braking ? 0.0f : spin - std::copysign(braking, spin);
            state.rotationSpeed = spin;
            // The remainder keeps its sign, so the angle lies between minus and plus one full
            // turn.
            state.rotationAngle = std::fmod(state.rotationAngle + spin * h, kTwoPi);
        }
    }
    // A kinematic or massless chassis took no linear change, and its velocities are not written
    // back.
    if (chassis.inverseMass > 0.0f)
    {
        kit.SetLinearVelocity(*m_Actor, chassis.linear, driven);
        kit.SetAngularVelocity(*m_Actor, chassis.angular, driven);
    }

    for (int wheel = 0; wheel < std::min(wheels, resultCount); ++wheel)
    {
        KitWheelQueryResult& out = results[wheel];
        // Brings over the slips and tire directions from the substeps. A disabled wheel has only
        // defaults here and is reported as in the air.
        out = states[size_t(wheel)];
        const Contact& contact = m_Contacts[size_t(wheel)];
        const KitVehicleWheelsDynData::Wheel& state = m_DynData.m_Wheels[size_t(wheel)];
        out.suspLineStart = contact.start;
        out.suspLineDir = contact.direction;
        out.suspLineLength = contact.length;
        out.isInAir = !contact.hit || m_SimData.GetIsWheelDisabled(wheel);
        out.steerAngle = m_Controls[size_t(wheel)].steer;
        out.suspJounce = state.jounce;
        if (!out.isInAir)
        {
            out.tireContactActor = contact.block.actor;
            out.tireContactShape = contact.block.shape;
            out.tireSurfaceType = 0;
            out.tireContactPoint = contact.block.position;
            out.tireContactNormal = contact.block.normal;
            // Only reported: the tire function is not handed this value, so the table changes no
            // force in this update.
            out.tireFriction = friction.GetTypePairFriction(0, m_SimData.GetTireData(wheel).type);
            out.suspSpringForce = steps[size_t(wheel)].springForce;
        }
        // The travel direction points away from the chassis, so a positive jounce is subtracted:
        // 0.1 along (0, -1, 0) raises the wheel by 0.1.
        out.localPose.p = massFrame.p + m_SimData.GetWheelCentreOffset(wheel) - m_SimData.GetSuspTravelDirection(wheel) * state.jounce;
        // The roll about the axle is applied first and the steering second. In the other order,
        // the steering axis would tumble with the wheel. The toe angle is not part of this pose.
        out.localPose.q = RotationAbout(Vector3f(0, 1, 0), out.steerAngle) * RotationAbout(Vector3f(1, 0, 0), state.rotationAngle);
    }
}

void KitVehicleSuspensionRaycasts(KitBatchQuery& query, int vehicleCount, KitVehicleNoDrive* const* vehicles)
{
    // All vehicles share one batch, and slots go out in list order. Three vehicles with four
    // enabled wheels need 12; with a capacity of 8, the third finds no ground. Disabled wheels use
    // no slot.
    query.Reset();
    for (int i = 0; i < vehicleCount; ++i)
        vehicles[i]->CastSuspensionRays(query);
}

void KitVehicleUpdates(float dt, const Vector3f& gravity, const KitVehicleFrictionPairs& friction, int vehicleCount,
                       KitVehicleNoDrive* const* vehicles, KitVehicleWheelQueryResult* results)
{
    // Null results become a null array with a count of 0, so the update never touches the pointer.
    for (int i = 0; i < vehicleCount; ++i)
        vehicles[i]->Update(dt, gravity, friction, results != nullptr ? results[i].wheelQueryResults : nullptr,
                            results != nullptr ? results[i].nbWheelQueryResults : 0);
}

void KitVehicleComputeSprungMasses(int count, const Vector3f* offsets, const Vector3f& centre, float totalMass, int gravityAxis,
                                   float* sprungMasses)
{
    if (count <= 0)
        return;
    // Picks the two axes across gravity: 0 and 2 for Y, 1 and 2 for X, 0 and 1 for Z.
    const int axisA = gravityAxis == 0 ? 1 : 0;
    const int axisB = gravityAxis == 2 ? 1 : 2;
    std::vector<double> a(static_cast<size_t>(count)), b(static_cast<size_t>(count));
    double meanA = 0.0, meanB = 0.0;
    for (int i = 0; i < count; ++i)
    {
        // Measuring from the centre of mass turns the balance condition into a zero sum of mass
        // times position.
        const Vector3f offset = offsets[i] - centre;
        a[size_t(i)] = offset[axisA];
        b[size_t(i)] = offset[axisB];
        meanA += a[size_t(i)] / count;
        meanB += b[size_t(i)] / count;
    }
    // The spread of the wheels about their middle: a plane of wheels, a line of them, or a point.
    double saa = 0.0, sab = 0.0, sbb = 0.0;
    for (int i = 0; i < count; ++i)
    {
        saa += (a[size_t(i)] - meanA) * (a[size_t(i)] - meanA);
        sab += (a[size_t(i)] - meanA) * (b[size_t(i)] - meanB);
        sbb += (b[size_t(i)] - meanB) * (b[size_t(i)] - meanB);
    }
    // The eigenvalues of the 2 by 2 spread matrix tell the cases apart. Wheels at (±1, ±1.5) give
    // 9 and 4, a plane; two wheels at ±1 on one axis give 2 and 0, a line.
    const double half = 0.5 * (saa + sbb);
    const double root = std::sqrt(std::max(0.25 * (saa - sbb) * (saa - sbb) + sab * sab, 0.0));
    const double largest = half + root, smallest = half - root;
    // All wheels sit at one place, as a single wheel does. No split can change the moment, so the
    // mass is shared evenly.
    if (largest <= 1e-12)
    {
        for (int i = 0; i < count; ++i)
            sprungMasses[i] = totalMass / float(count);
        return;
    }
    // Compared with the larger value, so the test does not depend on the size of the vehicle.
    // Without this branch, the 3 by 3 determinant below would be near zero.
    if (smallest <= 1e-9 * largest)
    {
        // Along the line: the sum and the moment about the centre, least squares.
        double ux = sab, uy = largest - saa;
        // For a line along the first axis both parts of the eigenvector formula vanish, so the
        // direction is taken from the axis with more spread.
        if (std::fabs(ux) + std::fabs(uy) < 1e-12)
        {
            ux = saa >= sbb ? 1.0 : 0.0;
            uy = saa >= sbb ? 0.0 : 1.0;
        }
        const double length = std::sqrt(ux * ux + uy * uy);
        double sc = 0.0, scc = 0.0;
        std::vector<double> c(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            c[size_t(i)] = (a[size_t(i)] * ux + b[size_t(i)] * uy) / length;
            sc += c[size_t(i)];
            scc += c[size_t(i)] * c[size_t(i)];
        }
        const double det = count * scc - sc * sc;
        // Wheels at -1 and 3 along the line with mass 1000 give sc 2, scc 10 and det 16, so y0 is
        // 625 and y1 is -125. The masses are 750 and 250, and their moments cancel.
        const double y0 = totalMass * scc / det, y1 = -totalMass * sc / det;
        for (int i = 0; i < count; ++i)
            sprungMasses[i] = float(y0 + y1 * c[size_t(i)]);
        return;
    }
    // m = Aᵀ y with (A Aᵀ) y = (M, 0, 0), A's rows 1, a and b.
    double sa = 0.0, sb = 0.0, qaa = 0.0, qab = 0.0, qbb = 0.0;
    for (int i = 0; i < count; ++i)
    {
        sa += a[size_t(i)];
        sb += b[size_t(i)];
        qaa += a[size_t(i)] * a[size_t(i)];
        qab += a[size_t(i)] * b[size_t(i)];
        qbb += b[size_t(i)] * b[size_t(i)];
    }
    const double m[3][3] = {{double(count), sa, sb}, {sa, qaa, qab}, {sb, qab, qbb}};
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // The first column of the inverse, times M.
    const double y0 = totalMass * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    const double y1 = -totalMass * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) / det;
    const double y2 = totalMass * (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    for (int i = 0; i < count; ++i)
        sprungMasses[i] = float(y0 + y1 * a[size_t(i)] + y2 * b[size_t(i)]);
}
