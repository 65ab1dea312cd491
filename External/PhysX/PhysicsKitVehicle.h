#pragma once

// The kit's vehicles: a vehicle without a drive model on one dynamic actor (its chassis), with up
// to kMaxWheels wheels. Each wheel hangs on a suspension along its travel direction below a centre
// offset (actor axes, from the centre of mass); once per update a ray per wheel finds the ground,
// a pre-loaded spring and damper push the chassis along the ground's normal (spring force = sprung
// mass × gravity along the travel + strength × jounce + damper rate × jounce speed, never
// pulling: a tilted strut must not push the car sideways), and the tire-force
// function, which belongs to the caller, turns the slips and the load into longitudinal and
// lateral forces and a wheel torque. Wheel spin, tire forces and the chassis velocities are
// integrated in substeps (more below a forward speed threshold); the chassis pose is left to the
// scene's step. The vehicle works through the PhysicsKit interface alone.
//
// Conventions: lengths in metres, angles in radians, torques in newton metres; a positive jounce
// is a compression from the rest point; a positive rotation speed rolls the wheel forwards (the
// actor's +Z). Main thread only.

#include "External/PhysX/PhysicsKit.h"
#include "External/PhysX/PhysicsKitQueries.h"

#include <vector>

struct KitWheelSuspensionData
{
    float springStrength = 35000.0f;
    float springDamperRate = 4500.0f;
    float maxCompression = 0.3f;                // travel above the rest point
    float maxDroop = 0.1f;                      // travel below it
    float sprungMass = 0.0f;                    // the chassis mass the spring carries at rest
    float camberAtRest = 0.0f;
    float camberAtMaxCompression = 0.0f;
    float camberAtMaxDroop = 0.0f;
};

struct KitWheelData
{
    float radius = 0.5f;
    float width = 0.1f;
    float mass = 20.0f;
    float moi = 2.5f;                           // moment of inertia about the axle
    float dampingRate = 0.25f;                  // torque per rad/s against the spin
    float maxBrakeTorque = 1500.0f;
    float maxHandBrakeTorque = 0.0f;
    float maxSteer = 0.0f;
    float toeAngle = 0.0f;
};

// Kept for the caller; the tire-force function decides the forces.
struct KitTireData
{
    float latStiffX = 2.0f;
    float latStiffY = 17.90493f;
    float longitudinalStiffnessPerUnitGravity = 1000.0f;
    float camberStiffnessPerUnitGravity = 5.729578f;
    float frictionVsSlipGraph[3][2] = {{0.0f, 1.0f}, {0.1f, 1.0f}, {1.0f, 1.0f}};
    int   type = 0;
};

// Only the chassis's tire load filter is kept; the load reaches the tire function unfiltered.
struct KitTireLoadFilterData
{
    float minNormalisedLoad = 0.0f;
    float maxNormalisedLoad = 10.0f;
    float maxFilteredNormalisedLoad = 10.0f;
};

// A wheel's state after the last update.
struct KitWheelQueryResult
{
    Vector3f suspLineStart = Vector3f(0.0f, 0.0f, 0.0f);   // the ray, world space
    Vector3f suspLineDir = Vector3f(0.0f, 0.0f, 0.0f);
    float    suspLineLength = 0.0f;
    bool     isInAir = true;
    KitActor* tireContactActor = nullptr;
    KitShape* tireContactShape = nullptr;
    int      tireSurfaceType = -1;
    Vector3f tireContactPoint = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f tireContactNormal = Vector3f(0.0f, 0.0f, 0.0f);
    float    tireFriction = 0.0f;
    float    suspJounce = 0.0f;
    float    suspSpringForce = 0.0f;
    Vector3f tireLongitudinalDir = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f tireLateralDir = Vector3f(0.0f, 0.0f, 0.0f);
    float    longitudinalSlip = 0.0f;
    float    lateralSlip = 0.0f;                             // radians
    float    steerAngle = 0.0f;
    KitPose  localPose;                                      // the wheel in the actor's space
};

struct KitVehicleWheelQueryResult
{
    KitWheelQueryResult* wheelQueryResults = nullptr;
    int nbWheelQueryResults = 0;
};

// The caller's tire model: from the wheel's shader data, the slips (longitudinal ratio, lateral
// angle), the wheel radius and the tire load (newtons), the torque on the wheel and the forces
// along the tire's longitudinal and lateral directions.
struct KitTireForces
{
    float wheelTorque = 0.0f;
    float longitudinalForce = 0.0f;
    float lateralForce = 0.0f;
    float aligningMoment = 0.0f;
};
typedef KitTireForces (*KitTireForceFunction)(const void* shaderData, float longitudinalSlip, float lateralSlip, float wheelRadius,
                                              float tireLoad);

// The vehicle's wheel settings, by slot.
class KitVehicleWheelsSimData
{
public:
    explicit KitVehicleWheelsSimData(int wheelCount);

    int   GetNbWheels() const                         { return int(m_Wheels.size()); }
    void  EnableWheel(int wheel)                      { m_Wheels[size_t(wheel)].disabled = false; }
    void  DisableWheel(int wheel)                     { m_Wheels[size_t(wheel)].disabled = true; }
    bool  GetIsWheelDisabled(int wheel) const         { return m_Wheels[size_t(wheel)].disabled; }
    void  SetSuspensionData(int wheel, const KitWheelSuspensionData& data) { m_Wheels[size_t(wheel)].suspension = data; }
    const KitWheelSuspensionData& GetSuspensionData(int wheel) const     { return m_Wheels[size_t(wheel)].suspension; }
    void  SetWheelData(int wheel, const KitWheelData& data)              { m_Wheels[size_t(wheel)].wheel = data; }
    const KitWheelData& GetWheelData(int wheel) const                    { return m_Wheels[size_t(wheel)].wheel; }
    void  SetTireData(int wheel, const KitTireData& data)                { m_Wheels[size_t(wheel)].tire = data; }
    const KitTireData& GetTireData(int wheel) const                      { return m_Wheels[size_t(wheel)].tire; }
    void  SetSuspTravelDirection(int wheel, const Vector3f& direction)   { m_Wheels[size_t(wheel)].travelDirection = direction; }
    const Vector3f& GetSuspTravelDirection(int wheel) const              { return m_Wheels[size_t(wheel)].travelDirection; }
    // The wheel's centre at rest, from the centre of mass in the actor's axes.
    void  SetWheelCentreOffset(int wheel, const Vector3f& offset)        { m_Wheels[size_t(wheel)].centreOffset = offset; }
    const Vector3f& GetWheelCentreOffset(int wheel) const                { return m_Wheels[size_t(wheel)].centreOffset; }
    void  SetSuspForceAppPointOffset(int wheel, const Vector3f& offset)  { m_Wheels[size_t(wheel)].suspForcePoint = offset; }
    const Vector3f& GetSuspForceAppPointOffset(int wheel) const          { return m_Wheels[size_t(wheel)].suspForcePoint; }
    void  SetTireForceAppPointOffset(int wheel, const Vector3f& offset)  { m_Wheels[size_t(wheel)].tireForcePoint = offset; }
    const Vector3f& GetTireForceAppPointOffset(int wheel) const          { return m_Wheels[size_t(wheel)].tireForcePoint; }
    void  SetWheelShapeMapping(int wheel, int shape)                     { m_Wheels[size_t(wheel)].shapeMapping = shape; }   // -1: none
    int   GetWheelShapeMapping(int wheel) const                          { return m_Wheels[size_t(wheel)].shapeMapping; }
    // The suspension ray's filter record, handed to the vehicle filter.
    void  SetSceneQueryFilterData(int wheel, const KitFilterData& data)  { m_Wheels[size_t(wheel)].queryFilter = data; }
    const KitFilterData& GetSceneQueryFilterData(int wheel) const        { return m_Wheels[size_t(wheel)].queryFilter; }
    // Below the forward speed threshold the update runs stepsBelow substeps, else stepsAbove.
    void  SetSubStepCount(float thresholdSpeed, int stepsBelow, int stepsAbove);
    float GetSubStepThreshold() const                 { return m_SubStepThreshold; }
    int   GetSubStepCount(float forwardSpeed) const   { return forwardSpeed < m_SubStepThreshold ? m_StepsBelow : m_StepsAbove; }
    // The least denominator of the longitudinal slip (m/s), so that slow wheels do not jitter.
    void  SetMinLongSlipDenominator(float speed)      { m_MinLongSlipDenominator = speed; }
    float GetMinLongSlipDenominator() const           { return m_MinLongSlipDenominator; }
    void  SetTireLoadFilterData(const KitTireLoadFilterData& data) { m_TireLoadFilter = data; }
    const KitTireLoadFilterData& GetTireLoadFilterData() const     { return m_TireLoadFilter; }
    // Wheel srcWheel of src into wheel dstWheel of this.
    void  Copy(const KitVehicleWheelsSimData& src, int srcWheel, int dstWheel) { m_Wheels[size_t(dstWheel)] = src.m_Wheels[size_t(srcWheel)]; }

private:
    struct Wheel
    {
        bool disabled = false;
        KitWheelSuspensionData suspension;
        KitWheelData wheel;
        KitTireData tire;
        Vector3f travelDirection = Vector3f(0.0f, -1.0f, 0.0f);
        Vector3f centreOffset = Vector3f(0.0f, 0.0f, 0.0f);
        Vector3f suspForcePoint = Vector3f(0.0f, 0.0f, 0.0f);
        Vector3f tireForcePoint = Vector3f(0.0f, 0.0f, 0.0f);
        int shapeMapping = -1;
        KitFilterData queryFilter;
    };
    std::vector<Wheel> m_Wheels;
    float m_SubStepThreshold = 5.0f;
    int   m_StepsBelow = 3;
    int   m_StepsAbove = 1;
    float m_MinLongSlipDenominator = 4.0f;
    KitTireLoadFilterData m_TireLoadFilter;
};

// The vehicle's wheel state, by slot.
class KitVehicleWheelsDynData
{
public:
    explicit KitVehicleWheelsDynData(int wheelCount) : m_Wheels(size_t(wheelCount)) {}

    void  SetUserData(int wheel, void* data)          { m_Wheels[size_t(wheel)].userData = data; }
    void* GetUserData(int wheel) const                { return m_Wheels[size_t(wheel)].userData; }
    void  SetTireForceShaderFunction(KitTireForceFunction function) { m_TireForce = function; }
    KitTireForceFunction GetTireForceShaderFunction() const         { return m_TireForce; }
    void  SetTireForceShaderData(int wheel, const void* data)       { m_Wheels[size_t(wheel)].tireForceData = data; }
    const void* GetTireForceShaderData(int wheel) const             { return m_Wheels[size_t(wheel)].tireForceData; }
    void  SetWheelRotationSpeed(int wheel, float speed)             { m_Wheels[size_t(wheel)].rotationSpeed = speed; }
    float GetWheelRotationSpeed(int wheel) const                    { return m_Wheels[size_t(wheel)].rotationSpeed; }
    void  SetWheelRotationAngle(int wheel, float angle)             { m_Wheels[size_t(wheel)].rotationAngle = angle; }
    float GetWheelRotationAngle(int wheel) const                    { return m_Wheels[size_t(wheel)].rotationAngle; }

private:
    friend class KitVehicleNoDrive;
    struct Wheel
    {
        void* userData = nullptr;
        const void* tireForceData = nullptr;
        float rotationSpeed = 0.0f;
        float rotationAngle = 0.0f;
        float jounce = 0.0f;                          // of the last update, for the damper
        bool  hadJounce = false;
    };
    std::vector<Wheel> m_Wheels;
    KitTireForceFunction m_TireForce = nullptr;
};

// The friction of each tire type on each surface type (stored for the query results).
class KitVehicleFrictionPairs
{
public:
    KitVehicleFrictionPairs(int tireTypes, int surfaceTypes);
    void  SetTypePairFriction(int surfaceType, int tireType, float friction);
    float GetTypePairFriction(int surfaceType, int tireType) const;   // 1 outside the table

private:
    int m_TireTypes;
    std::vector<float> m_Friction;
};

// One ray's answer in a batch.
struct KitRaycastQueryResult
{
    KitQueryHit* block = nullptr;                     // null: nothing hit
};

// Rays cast one after the other into caller-owned result and hit buffers, through a pre-filter
// that sees each ray's filter record.
class KitBatchQuery
{
public:
    KitBatchQuery(PhysicsKit& kit, KitScene& scene, KitRaycastQueryResult* results, KitQueryHit* hits, int capacity,
                  KitQueryFilter* preFilter);

    int   GetCapacity() const                         { return m_Capacity; }
    // The ray's result, or null once capacity rays were cast since the last Reset.
    const KitRaycastQueryResult* Raycast(const Vector3f& origin, const Vector3f& unitDirection, float distance, const KitFilterData& data);
    void  Reset()                                     { m_Count = 0; }

private:
    PhysicsKit& m_Kit;
    KitScene& m_Scene;
    KitRaycastQueryResult* m_Results;
    KitQueryHit* m_Hits;
    int   m_Capacity;
    int   m_Count = 0;
    KitQueryFilter* m_PreFilter;
};

class KitVehicleNoDrive
{
public:
    static constexpr int kMaxWheels = 20;

    static KitVehicleNoDrive* Allocate(int wheelCount);   // null outside 1..kMaxWheels
    void  Release();
    // Takes the settings and the chassis actor (a dynamic actor of kit).
    void  Setup(PhysicsKit& kit, KitActor& actor, const KitVehicleWheelsSimData& data);
    void  SetToRestState();                           // no spin, no torques, no steering, suspension at rest

    int   GetNbWheels() const                         { return m_SimData.GetNbWheels(); }
    KitActor* GetRigidDynamicActor() const            { return m_Actor; }
    KitVehicleWheelsSimData& GetWheelsSimData()       { return m_SimData; }
    const KitVehicleWheelsSimData& GetWheelsSimData() const { return m_SimData; }
    KitVehicleWheelsDynData& GetWheelsDynData()       { return m_DynData; }
    const KitVehicleWheelsDynData& GetWheelsDynData() const { return m_DynData; }

    void  SetDriveTorque(int wheel, float torque)     { m_Controls[size_t(wheel)].drive = torque; }
    float GetDriveTorque(int wheel) const             { return m_Controls[size_t(wheel)].drive; }
    void  SetBrakeTorque(int wheel, float torque)     { m_Controls[size_t(wheel)].brake = torque; }
    float GetBrakeTorque(int wheel) const             { return m_Controls[size_t(wheel)].brake; }
    void  SetSteerAngle(int wheel, float angle)       { m_Controls[size_t(wheel)].steer = angle; }
    float GetSteerAngle(int wheel) const              { return m_Controls[size_t(wheel)].steer; }

    // The update's parts (KitVehicleSuspensionRaycasts, KitVehicleUpdates).
    void  CastSuspensionRays(KitBatchQuery& query);
    void  Update(float dt, const Vector3f& gravity, const KitVehicleFrictionPairs& friction, KitWheelQueryResult* results, int resultCount);

private:
    explicit KitVehicleNoDrive(int wheelCount);

    struct Controls
    {
        float drive = 0.0f;
        float brake = 0.0f;
        float steer = 0.0f;
    };
    struct Contact
    {
        bool hit = false;
        KitQueryHit block;
        Vector3f start = Vector3f(0.0f, 0.0f, 0.0f);
        Vector3f direction = Vector3f(0.0f, 0.0f, 0.0f);
        float length = 0.0f;
    };

    struct WheelStep
    {
        float springForce = 0.0f;
        Vector3f suspensionPoint = Vector3f(0.0f, 0.0f, 0.0f);
        Vector3f tirePoint = Vector3f(0.0f, 0.0f, 0.0f);
    };

    PhysicsKit* m_Kit = nullptr;
    KitActor* m_Actor = nullptr;
    KitVehicleWheelsSimData m_SimData;
    KitVehicleWheelsDynData m_DynData;
    std::vector<Controls> m_Controls;
    std::vector<Contact> m_Contacts;                  // the suspension rays of the last cast
    std::vector<WheelStep> m_Steps;                   // the update's working records
    std::vector<KitWheelQueryResult> m_States;
};

// Every enabled wheel's suspension ray of each vehicle through the batch query; wheels beyond
// its capacity find no ground.
void  KitVehicleSuspensionRaycasts(KitBatchQuery& query, int vehicleCount, KitVehicleNoDrive* const* vehicles);
// One update of each vehicle over dt from its last rays; results (one record per vehicle, may be
// null) receive the wheels' states.
void  KitVehicleUpdates(float dt, const Vector3f& gravity, const KitVehicleFrictionPairs& friction, int vehicleCount,
                        KitVehicleNoDrive* const* vehicles, KitVehicleWheelQueryResult* results);
// The masses (sprungMasses, count of them) that wheels at the offsets carry of a chassis of total
// mass whose centre of mass is centre, with gravity along the axis (0 X, 1 Y, 2 Z): their sum is
// the mass and their moment about the centre is zero in the plane across gravity; among the
// solutions, the one of least squares. Some may be negative when the centre lies outside the
// wheels.
void  KitVehicleComputeSprungMasses(int count, const Vector3f* offsets, const Vector3f& centre, float totalMass, int gravityAxis,
                                    float* sprungMasses);
