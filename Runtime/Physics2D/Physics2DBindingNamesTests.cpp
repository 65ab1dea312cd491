// The module's internal calls against the members the managed 2D classes bind: every name of the
// 2D query, rigid body, collider, joint, constant force and effector classes registered once, and
// nothing else of those classes.

#include "Runtime/Physics2D/Physics2DBindingTables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// One managed class with the members it declares itself. Inherited ones stand under the base class
// alone: the break force is listed for Joint2D and not repeated for HingeJoint2D. A new binding
// needs its entry here and a higher total in the first test.
struct BoundClass
{
    // The bare class name without its namespace; both tests put "TolvaEngine." in front. It must
    // match the spelling of the registered name exactly, since the names are compared as whole
    // strings.
    const char* name;
    std::vector<const char*> members;
};

// The members by class, as the managed classes declare them.
const BoundClass kBoundClasses[] = {
    {"Physics2D",
     {"get_velocityIterations", "set_velocityIterations", "get_positionIterations", "set_positionIterations", "INTERNAL_get_gravity",
      "INTERNAL_set_gravity", "get_queriesHitTriggers", "set_queriesHitTriggers", "get_queriesStartInColliders",
      "set_queriesStartInColliders", "get_changeStopsCallbacks", "set_changeStopsCallbacks", "get_velocityThreshold",
      "set_velocityThreshold", "get_maxLinearCorrection", "set_maxLinearCorrection", "get_maxAngularCorrection",
      "set_maxAngularCorrection", "get_maxTranslationSpeed", "set_maxTranslationSpeed", "get_maxRotationSpeed", "set_maxRotationSpeed",
      "get_minPenetrationForPenalty", "set_minPenetrationForPenalty", "get_baumgarteScale", "set_baumgarteScale",
      "get_baumgarteTOIScale", "set_baumgarteTOIScale", "get_timeToSleep", "set_timeToSleep", "get_linearSleepTolerance",
      "set_linearSleepTolerance", "get_angularSleepTolerance", "set_angularSleepTolerance", "IgnoreCollision", "GetIgnoreCollision",
      "IgnoreLayerCollision", "GetIgnoreLayerCollision", "IsTouching", "IsTouchingLayers", "INTERNAL_CALL_Internal_Linecast",
      "INTERNAL_CALL_LinecastAll", "INTERNAL_CALL_LinecastNonAlloc", "INTERNAL_CALL_Internal_Raycast", "INTERNAL_CALL_RaycastAll",
      "INTERNAL_CALL_RaycastNonAlloc", "INTERNAL_CALL_Internal_CircleCast", "INTERNAL_CALL_CircleCastAll",
      "INTERNAL_CALL_CircleCastNonAlloc", "INTERNAL_CALL_Internal_BoxCast", "INTERNAL_CALL_BoxCastAll", "INTERNAL_CALL_BoxCastNonAlloc",
      "INTERNAL_CALL_Internal_GetRayIntersection", "INTERNAL_CALL_GetRayIntersectionAll", "INTERNAL_CALL_GetRayIntersectionNonAlloc",
      "INTERNAL_CALL_OverlapPoint", "INTERNAL_CALL_OverlapPointAll", "INTERNAL_CALL_OverlapPointNonAlloc", "INTERNAL_CALL_OverlapCircle",
      "INTERNAL_CALL_OverlapCircleAll", "INTERNAL_CALL_OverlapCircleNonAlloc", "INTERNAL_CALL_OverlapArea", "INTERNAL_CALL_OverlapAreaAll",
      "INTERNAL_CALL_OverlapAreaNonAlloc"}},
    {"Rigidbody2D",
     {"INTERNAL_get_position", "INTERNAL_set_position", "get_rotation", "set_rotation", "INTERNAL_CALL_MovePosition",
      "INTERNAL_CALL_MoveRotation", "INTERNAL_get_velocity", "INTERNAL_set_velocity", "get_angularVelocity", "set_angularVelocity",
      "get_useAutoMass", "set_useAutoMass", "get_mass", "set_mass", "INTERNAL_get_centerOfMass", "INTERNAL_set_centerOfMass",
      "INTERNAL_get_worldCenterOfMass", "get_inertia", "set_inertia", "get_drag", "set_drag", "get_angularDrag", "set_angularDrag",
      "get_gravityScale", "set_gravityScale", "get_isKinematic", "set_isKinematic", "get_fixedAngle", "set_fixedAngle",
      "get_freezeRotation", "set_freezeRotation", "get_constraints", "set_constraints", "get_simulated", "set_simulated",
      "get_interpolation", "set_interpolation", "get_sleepMode", "set_sleepMode", "get_collisionDetectionMode",
      "set_collisionDetectionMode", "IsSleeping", "IsAwake", "Sleep", "WakeUp", "INTERNAL_CALL_AddForce", "INTERNAL_CALL_AddRelativeForce",
      "INTERNAL_CALL_AddForceAtPosition", "AddTorque", "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPoint",
      "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint", "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetVector",
      "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector", "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity",
      "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity", "IsTouching", "IsTouchingLayers"}},
    {"Collider2D",
     {"get_density", "set_density", "get_isTrigger", "set_isTrigger", "get_usedByEffector", "set_usedByEffector", "INTERNAL_get_offset",
      "INTERNAL_set_offset", "get_attachedRigidbody", "get_shapeCount", "INTERNAL_get_bounds", "get_errorState",
      "INTERNAL_CALL_OverlapPoint", "get_sharedMaterial", "set_sharedMaterial", "IsTouching", "IsTouchingLayers"}},
    {"CircleCollider2D", {"get_radius", "set_radius"}},
    {"BoxCollider2D", {"INTERNAL_get_size", "INTERNAL_set_size"}},
    {"EdgeCollider2D", {"Reset", "get_edgeCount", "get_pointCount", "get_points", "set_points"}},
    {"PolygonCollider2D",
     {"get_points", "set_points", "GetPath", "SetPath", "get_pathCount", "set_pathCount", "GetTotalPointCount",
      "INTERNAL_CALL_CreatePrimitive"}},
    {"Joint2D",
     {"get_connectedBody", "set_connectedBody", "get_enableCollision", "set_enableCollision", "get_breakForce", "set_breakForce",
      "get_breakTorque", "set_breakTorque", "Joint2D_CUSTOM_INTERNAL_GetReactionForce", "INTERNAL_CALL_GetReactionTorque"}},
    {"AnchoredJoint2D",
     {"INTERNAL_get_anchor", "INTERNAL_set_anchor", "INTERNAL_get_connectedAnchor", "INTERNAL_set_connectedAnchor",
      "get_autoConfigureConnectedAnchor", "set_autoConfigureConnectedAnchor"}},
    {"SpringJoint2D",
     {"get_autoConfigureDistance", "set_autoConfigureDistance", "get_distance", "set_distance", "get_dampingRatio", "set_dampingRatio",
      "get_frequency", "set_frequency"}},
    {"DistanceJoint2D",
     {"get_autoConfigureDistance", "set_autoConfigureDistance", "get_distance", "set_distance", "get_maxDistanceOnly",
      "set_maxDistanceOnly"}},
    {"FrictionJoint2D", {"get_maxForce", "set_maxForce", "get_maxTorque", "set_maxTorque"}},
    {"HingeJoint2D",
     {"get_useMotor", "set_useMotor", "get_useLimits", "set_useLimits", "INTERNAL_get_motor", "INTERNAL_set_motor", "INTERNAL_get_limits",
      "INTERNAL_set_limits", "get_limitState", "get_referenceAngle", "get_jointAngle", "get_jointSpeed", "INTERNAL_CALL_GetMotorTorque"}},
    {"RelativeJoint2D",
     {"get_maxForce", "set_maxForce", "get_maxTorque", "set_maxTorque", "get_correctionScale", "set_correctionScale",
      "get_autoConfigureOffset", "set_autoConfigureOffset", "INTERNAL_get_linearOffset", "INTERNAL_set_linearOffset",
      "get_angularOffset", "set_angularOffset", "INTERNAL_get_target"}},
    {"SliderJoint2D",
     {"get_autoConfigureAngle", "set_autoConfigureAngle", "get_angle", "set_angle", "get_useMotor", "set_useMotor", "get_useLimits",
      "set_useLimits", "INTERNAL_get_motor", "INTERNAL_set_motor", "INTERNAL_get_limits", "INTERNAL_set_limits", "get_limitState",
      "get_referenceAngle", "get_jointTranslation", "get_jointSpeed", "INTERNAL_CALL_GetMotorForce"}},
    {"TargetJoint2D",
     {"INTERNAL_get_anchor", "INTERNAL_set_anchor", "INTERNAL_get_target", "INTERNAL_set_target", "get_autoConfigureTarget",
      "set_autoConfigureTarget", "get_maxForce", "set_maxForce", "get_dampingRatio", "set_dampingRatio", "get_frequency", "set_frequency"}},
    {"FixedJoint2D", {"get_dampingRatio", "set_dampingRatio", "get_frequency", "set_frequency", "get_referenceAngle"}},
    {"WheelJoint2D",
     {"INTERNAL_get_suspension", "INTERNAL_set_suspension", "get_useMotor", "set_useMotor", "INTERNAL_get_motor", "INTERNAL_set_motor",
      "get_jointTranslation", "get_jointSpeed", "INTERNAL_CALL_GetMotorTorque"}},
    {"PhysicsMaterial2D", {"Internal_Create"}},
    {"ConstantForce2D",
     {"INTERNAL_get_force", "INTERNAL_set_force", "INTERNAL_get_relativeForce", "INTERNAL_set_relativeForce", "get_torque", "set_torque"}},
    {"Effector2D",
     {"get_useColliderMask", "set_useColliderMask", "get_colliderMask", "set_colliderMask", "get_requiresCollider", "get_designedForTrigger", "get_designedForNonTrigger"}},
    {"AreaEffector2D",
     {"get_forceAngle", "set_forceAngle", "get_useGlobalAngle", "set_useGlobalAngle", "get_forceMagnitude", "set_forceMagnitude", "get_forceVariation", "set_forceVariation", "get_drag", "set_drag", "get_angularDrag", "set_angularDrag", "get_forceTarget", "set_forceTarget"}},
    {"BuoyancyEffector2D",
     {"get_surfaceLevel", "set_surfaceLevel", "get_density", "set_density", "get_linearDrag", "set_linearDrag", "get_angularDrag", "set_angularDrag", "get_flowAngle", "set_flowAngle", "get_flowMagnitude", "set_flowMagnitude", "get_flowVariation", "set_flowVariation"}},
    {"PointEffector2D",
     {"get_forceMagnitude", "set_forceMagnitude", "get_forceVariation", "set_forceVariation", "get_distanceScale", "set_distanceScale", "get_drag", "set_drag", "get_angularDrag", "set_angularDrag", "get_forceSource", "set_forceSource", "get_forceTarget", "set_forceTarget", "get_forceMode", "set_forceMode"}},
    {"PlatformEffector2D",
     {"get_useOneWay", "set_useOneWay", "get_useOneWayGrouping", "set_useOneWayGrouping", "get_useSideFriction", "set_useSideFriction", "get_useSideBounce", "set_useSideBounce", "get_surfaceArc", "set_surfaceArc", "get_sideArc", "set_sideArc"}},
    {"SurfaceEffector2D",
     {"get_speed", "set_speed", "get_speedVariation", "set_speedVariation", "get_forceScale", "set_forceScale", "get_useContactForce", "set_useContactForce", "get_useFriction", "set_useFriction", "get_useBounce", "set_useBounce"}},
};

// The members the classes above declare on top, bound elsewhere in the module (the material's
// properties).
const char* const kOtherBoundNames[] = {
    "TolvaEngine.PhysicsMaterial2D::get_friction", "TolvaEngine.PhysicsMaterial2D::set_friction",
    "TolvaEngine.PhysicsMaterial2D::get_bounciness", "TolvaEngine.PhysicsMaterial2D::set_bounciness",
};

// Counts how often each full name occurs in the module's tables. A plain set would hide a name
// entered twice, for example in two bindings files, and that is what the first test has to notice.
std::map<std::string, int> RegisteredCounts()
{
    // Keyed by std::string so that equal names meet by their text. With the const char* of the
    // entries as the key, two tables spelling the same name could count as two different keys.
    std::map<std::string, int> counts;
    // A name not seen before starts at 0 in the map, so its first entry makes it 1 and a second
    // entry makes it 2.
    for (const Physics2DInternalCall& call : GetPhysics2DInternalCalls())
        ++counts[call.name];
    return counts;
}
}

// Goes from the expected list to the registered calls, so it finds members that are absent or
// doubled. Names that are registered but not expected pass unseen here and are left to the test
// below.
TEST(Physics2DBindingNames, EveryBoundMemberIsRegisteredOnce)
{
    // Taken once before the loops, because each call gathers all the tables into a new vector and
    // counts them again.
    const std::map<std::string, int> registered = RegisteredCounts();
    // Counts the entries of the list above, not the registered calls, so the final check guards
    // the list itself against a line lost or added by mistake.
    size_t expected = 0;
    for (const BoundClass& bound : kBoundClasses)
    {
        for (const char* member : bound.members)
        {
            // The class is part of the name because members repeat between classes: get_drag
            // stands under Rigidbody2D, AreaEffector2D and PointEffector2D and gives three names,
            // such as "TolvaEngine.Rigidbody2D::get_drag". The chain begins with a std::string
            // since two C strings cannot be joined with +.
            const std::string name = std::string("TolvaEngine.") + bound.name + "::" + member;
            // Searched with find on a const map: a missing name gives end() and is not added with
            // a count of 0, as the index operator would do on a map that can be changed.
            const auto it = registered.find(name);
            // The end test has to come first, as it keeps the count from being read through an end
            // iterator. EXPECT lets the loop go on after a failure, so one run prints the name of
            // every member that is missing or doubled.
            EXPECT_TRUE(it != registered.end() && it->second == 1) << name;
            // Raised whether or not the name was found, so a missing registration fails on its own
            // line and does not also upset the total.
            ++expected;
        }
    }
    // 65 of Physics2D and the material's constructor, 57 of the rigid body, 34 of the colliders,
    // 103 of the joints, 81 of the constant force and the effectors.
    EXPECT_EQ(340u, expected);
}

// The opposite direction: it goes from the registered calls back to the list, and so finds a
// misspelt name or a call whose member has left the managed class. Together the two tests hold the
// tables and the list to the same names, apart from the material's properties.
TEST(Physics2DBindingNames, NothingOutsideTheBoundMembersIsRegistered)
{
    // The material's properties are allowed here but not demanded: the first test does not look
    // for them, and this one passes with or without them in the tables.
    std::set<std::string> bound(std::begin(kOtherBoundNames), std::end(kOtherBoundNames));
    // Names are built just as in the first test; a different prefix or separator here would make
    // every class member look unknown. A member listed twice melts into one in the set, and it is
    // the total of the first test that shows it.
    for (const BoundClass& boundClass : kBoundClasses)
        for (const char* member : boundClass.members)
            bound.insert(std::string("TolvaEngine.") + boundClass.name + "::" + member);
    // Walks the entries themselves and not the counts, because the function pointer is needed as
    // well. The temporary vector lives until the loop ends.
    for (const Physics2DInternalCall& call : GetPhysics2DInternalCalls())
    {
        // A set holds a name at most once, so count gives 1 for a known name and 0 for an unknown
        // one. A doubled registration passes this line.
        EXPECT_EQ(1u, bound.count(call.name)) << call.name;
        // A null entry would still have a correct name and pass the checks by name, so the pointer
        // is tested separately. The functions are only looked at, never called, so the tests need
        // no managed objects.
        EXPECT_NE(nullptr, call.function) << call.name;
    }
}
