// The internal calls of the managed ConstantForce2D and of the effectors. Every clamp is the
// engine setter's; the effectors' 8-bit selections cross as 32-bit integers, set through their
// low 8 bits. Main thread only.

#include "Runtime/Physics2D/AreaEffector2D.h"
#include "Runtime/Physics2D/BuoyancyEffector2D.h"
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/Physics2DBindingTables.h"
#include "Runtime/Physics2D/PlatformEffector2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/SurfaceEffector2D.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Each line makes one function, named from the class and the accessor with an underscore between
// them, such as ConstantForce2D_get_torque. The table at the end names the same functions again,
// so an accessor has to be added, renamed or removed in both places; a table entry without its
// function does not compile. The INTERNAL_ prefix goes with the value macros and is part of the
// name, so it has to appear in the table as well.
SELF_VALUE_GETTER(ConstantForce2D, INTERNAL_get_force, GetForce)
SELF_VALUE_SETTER(ConstantForce2D, INTERNAL_set_force, SetForce)
SELF_VALUE_GETTER(ConstantForce2D, INTERNAL_get_relativeForce, GetRelativeForce)
SELF_VALUE_SETTER(ConstantForce2D, INTERNAL_set_relativeForce, SetRelativeForce)
SELF_GETTER(ConstantForce2D, get_torque, GetTorque)
SELF_SETTER(ConstantForce2D, set_torque, SetTorque)

SELF_GETTER(Effector2D, get_useColliderMask, GetUseColliderMask)
SELF_SETTER(Effector2D, set_useColliderMask, SetUseColliderMask)
int Effector2D_get_colliderMask(ScriptingObjectPtr self)
{
    // Has to come first, since it introduces the effector variable used below. The extra 0 belongs
    // to a function that returns an int; the void setter passes no such argument.
    SELF_BINDING(Effector2D, effector, "get_colliderMask", 0);
    // The mask crosses as a signed integer with the same 32 bits, so the default mask of every
    // layer, 0xFFFFFFFF, reads as -1 in script code. A negative result therefore only means that
    // the bit of layer 31 is set.
    return int(effector->GetColliderMask());
}

// Written out, like its getter, because the script side passes an int while the engine setter
// takes a uint32_t, and the conversion is visible this way.
void Effector2D_set_colliderMask(ScriptingObjectPtr self, int mask)
{
    SELF_BINDING(Effector2D, effector, "set_colliderMask");
    // The conversion to unsigned is modular, so it undoes the getter's exactly: -1 becomes
    // 0xFFFFFFFF again, and -2 becomes 0xFFFFFFFE, every layer but 0. No value is refused or
    // clamped. SetColliderMask does not compare with the old mask, so assigning the same value
    // again still filters the contacts anew and wakes the recorded bodies, as long as the effector
    // is enabled.
    effector->SetColliderMask(uint32_t(mask));
}

// These have no setters, because they describe the kind of effector and are not stored settings.
// They are virtual in Effector2D, so one binding on the base class answers for each derived kind.
// GetRequiresCollider is true unless a kind overrides it; the other two are pure virtual, so a
// concrete kind has to define them. The accessors after them are bound per class: AreaEffector2D
// and PointEffector2D both have get_drag, and the class prefix keeps the two functions apart.
SELF_GETTER(Effector2D, get_requiresCollider, GetRequiresCollider)
SELF_GETTER(Effector2D, get_designedForTrigger, GetDesignedForTrigger)
SELF_GETTER(Effector2D, get_designedForNonTrigger, GetDesignedForNonTrigger)

SELF_GETTER(AreaEffector2D, get_forceAngle, GetForceAngle)
SELF_SETTER(AreaEffector2D, set_forceAngle, SetForceAngle)
SELF_GETTER(AreaEffector2D, get_useGlobalAngle, GetUseGlobalAngle)
SELF_SETTER(AreaEffector2D, set_useGlobalAngle, SetUseGlobalAngle)
SELF_GETTER(AreaEffector2D, get_forceMagnitude, GetForceMagnitude)
SELF_SETTER(AreaEffector2D, set_forceMagnitude, SetForceMagnitude)
SELF_GETTER(AreaEffector2D, get_forceVariation, GetForceVariation)
SELF_SETTER(AreaEffector2D, set_forceVariation, SetForceVariation)
SELF_GETTER(AreaEffector2D, get_drag, GetDrag)
SELF_SETTER(AreaEffector2D, set_drag, SetDrag)
SELF_GETTER(AreaEffector2D, get_angularDrag, GetAngularDrag)
SELF_SETTER(AreaEffector2D, set_angularDrag, SetAngularDrag)
SELF_GETTER(AreaEffector2D, get_forceTarget, GetForceTarget)
SELF_SETTER(AreaEffector2D, set_forceTarget, SetForceTarget)

SELF_GETTER(BuoyancyEffector2D, get_surfaceLevel, GetSurfaceLevel)
SELF_SETTER(BuoyancyEffector2D, set_surfaceLevel, SetSurfaceLevel)
SELF_GETTER(BuoyancyEffector2D, get_density, GetDensity)
SELF_SETTER(BuoyancyEffector2D, set_density, SetDensity)
SELF_GETTER(BuoyancyEffector2D, get_linearDrag, GetLinearDrag)
SELF_SETTER(BuoyancyEffector2D, set_linearDrag, SetLinearDrag)
SELF_GETTER(BuoyancyEffector2D, get_angularDrag, GetAngularDrag)
SELF_SETTER(BuoyancyEffector2D, set_angularDrag, SetAngularDrag)
SELF_GETTER(BuoyancyEffector2D, get_flowAngle, GetFlowAngle)
SELF_SETTER(BuoyancyEffector2D, set_flowAngle, SetFlowAngle)
SELF_GETTER(BuoyancyEffector2D, get_flowMagnitude, GetFlowMagnitude)
SELF_SETTER(BuoyancyEffector2D, set_flowMagnitude, SetFlowMagnitude)
SELF_GETTER(BuoyancyEffector2D, get_flowVariation, GetFlowVariation)
SELF_SETTER(BuoyancyEffector2D, set_flowVariation, SetFlowVariation)

SELF_GETTER(PointEffector2D, get_forceMagnitude, GetForceMagnitude)
SELF_SETTER(PointEffector2D, set_forceMagnitude, SetForceMagnitude)
SELF_GETTER(PointEffector2D, get_forceVariation, GetForceVariation)
SELF_SETTER(PointEffector2D, set_forceVariation, SetForceVariation)
SELF_GETTER(PointEffector2D, get_distanceScale, GetDistanceScale)
SELF_SETTER(PointEffector2D, set_distanceScale, SetDistanceScale)
SELF_GETTER(PointEffector2D, get_drag, GetDrag)
SELF_SETTER(PointEffector2D, set_drag, SetDrag)
SELF_GETTER(PointEffector2D, get_angularDrag, GetAngularDrag)
SELF_SETTER(PointEffector2D, set_angularDrag, SetAngularDrag)
SELF_GETTER(PointEffector2D, get_forceSource, GetForceSource)
SELF_SETTER(PointEffector2D, set_forceSource, SetForceSource)
SELF_GETTER(PointEffector2D, get_forceTarget, GetForceTarget)
SELF_SETTER(PointEffector2D, set_forceTarget, SetForceTarget)
SELF_GETTER(PointEffector2D, get_forceMode, GetForceMode)
SELF_SETTER(PointEffector2D, set_forceMode, SetForceMode)

SELF_GETTER(PlatformEffector2D, get_useOneWay, GetUseOneWay)
SELF_SETTER(PlatformEffector2D, set_useOneWay, SetUseOneWay)
SELF_GETTER(PlatformEffector2D, get_useOneWayGrouping, GetUseOneWayGrouping)
SELF_SETTER(PlatformEffector2D, set_useOneWayGrouping, SetUseOneWayGrouping)
SELF_GETTER(PlatformEffector2D, get_useSideFriction, GetUseSideFriction)
SELF_SETTER(PlatformEffector2D, set_useSideFriction, SetUseSideFriction)
SELF_GETTER(PlatformEffector2D, get_useSideBounce, GetUseSideBounce)
SELF_SETTER(PlatformEffector2D, set_useSideBounce, SetUseSideBounce)
SELF_GETTER(PlatformEffector2D, get_surfaceArc, GetSurfaceArc)
SELF_SETTER(PlatformEffector2D, set_surfaceArc, SetSurfaceArc)
SELF_GETTER(PlatformEffector2D, get_sideArc, GetSideArc)
SELF_SETTER(PlatformEffector2D, set_sideArc, SetSideArc)

SELF_GETTER(SurfaceEffector2D, get_speed, GetSpeed)
SELF_SETTER(SurfaceEffector2D, set_speed, SetSpeed)
SELF_GETTER(SurfaceEffector2D, get_speedVariation, GetSpeedVariation)
SELF_SETTER(SurfaceEffector2D, set_speedVariation, SetSpeedVariation)
SELF_GETTER(SurfaceEffector2D, get_forceScale, GetForceScale)
SELF_SETTER(SurfaceEffector2D, set_forceScale, SetForceScale)
SELF_GETTER(SurfaceEffector2D, get_useContactForce, GetUseContactForce)
SELF_SETTER(SurfaceEffector2D, set_useContactForce, SetUseContactForce)
SELF_GETTER(SurfaceEffector2D, get_useFriction, GetUseFriction)
SELF_SETTER(SurfaceEffector2D, set_useFriction, SetUseFriction)
SELF_GETTER(SurfaceEffector2D, get_useBounce, GetUseBounce)
SELF_SETTER(SurfaceEffector2D, set_useBounce, SetUseBounce)
}

// Makes a table entry from one spelling of the class and the accessor: # turns them into text,
// which joins the neighbouring literals into one string, and ## pastes them into the function's
// name. EFFECTOR2D_CALL(AreaEffector2D, get_drag) gives "TolvaEngine.AreaEffector2D::get_drag" and
// AreaEffector2D_get_drag. The text and the function therefore cannot drift apart, but renaming a
// function here also changes the name under which the managed side has to look for it.
#define EFFECTOR2D_CALL(Class, name) {"TolvaEngine." #Class "::" #name, SCRIPTING_ICALL(Class##_##name)}
// Hands out the table that pairs each managed name with its function. The array is initialised by
// the first call and reused by later ones. A binding function left out of the table still compiles
// but is not offered under any name, so compare the two lists when adding one.
Physics2DBindingsPart GetEffector2DBindings()
{
    // Made on first use, whatever the order of the start-up initialisers.
    static const Physics2DInternalCall calls[] = {
        EFFECTOR2D_CALL(ConstantForce2D, INTERNAL_get_force),
        EFFECTOR2D_CALL(ConstantForce2D, INTERNAL_set_force),
        EFFECTOR2D_CALL(ConstantForce2D, INTERNAL_get_relativeForce),
        EFFECTOR2D_CALL(ConstantForce2D, INTERNAL_set_relativeForce),
        EFFECTOR2D_CALL(ConstantForce2D, get_torque),
        EFFECTOR2D_CALL(ConstantForce2D, set_torque),
        EFFECTOR2D_CALL(Effector2D, get_useColliderMask),
        EFFECTOR2D_CALL(Effector2D, set_useColliderMask),
        EFFECTOR2D_CALL(Effector2D, get_colliderMask),
        EFFECTOR2D_CALL(Effector2D, set_colliderMask),
        EFFECTOR2D_CALL(Effector2D, get_requiresCollider),
        EFFECTOR2D_CALL(Effector2D, get_designedForTrigger),
        EFFECTOR2D_CALL(Effector2D, get_designedForNonTrigger),
        EFFECTOR2D_CALL(AreaEffector2D, get_forceAngle),
        EFFECTOR2D_CALL(AreaEffector2D, set_forceAngle),
        EFFECTOR2D_CALL(AreaEffector2D, get_useGlobalAngle),
        EFFECTOR2D_CALL(AreaEffector2D, set_useGlobalAngle),
        EFFECTOR2D_CALL(AreaEffector2D, get_forceMagnitude),
        EFFECTOR2D_CALL(AreaEffector2D, set_forceMagnitude),
        EFFECTOR2D_CALL(AreaEffector2D, get_forceVariation),
        EFFECTOR2D_CALL(AreaEffector2D, set_forceVariation),
        EFFECTOR2D_CALL(AreaEffector2D, get_drag),
        EFFECTOR2D_CALL(AreaEffector2D, set_drag),
        EFFECTOR2D_CALL(AreaEffector2D, get_angularDrag),
        EFFECTOR2D_CALL(AreaEffector2D, set_angularDrag),
        EFFECTOR2D_CALL(AreaEffector2D, get_forceTarget),
        EFFECTOR2D_CALL(AreaEffector2D, set_forceTarget),
        EFFECTOR2D_CALL(BuoyancyEffector2D, get_surfaceLevel),
        EFFECTOR2D_CALL(BuoyancyEffector2D, set_surfaceLevel),
        EFFECTOR2D_CALL(BuoyancyEffector2D, get_density),
        EFFECTOR2D_CALL(BuoyancyEffector2D, set_density),
        EFFECTOR2D_CALL(BuoyancyEffector2D, get_linearDrag),
        EFFECTOR2D_CALL(BuoyancyEffector2D, set_linearDrag),
        EFFECTOR2D_CALL(BuoyancyEffector2D, get_angularDrag),
        EFFECTOR2D_CALL(BuoyancyEffector2D, set_angularDrag),
        EFFECTOR2D_CALL(BuoyancyEffector2D, get_flowAngle),
        EFFECTOR2D_CALL(BuoyancyEffector2D, set_flowAngle),
        EFFECTOR2D_CALL(BuoyancyEffector2D, get_flowMagnitude),
        EFFECTOR2D_CALL(BuoyancyEffector2D, set_flowMagnitude),
        EFFECTOR2D_CALL(BuoyancyEffector2D, get_flowVariation),
        EFFECTOR2D_CALL(BuoyancyEffector2D, set_flowVariation),
        EFFECTOR2D_CALL(PointEffector2D, get_forceMagnitude),
        EFFECTOR2D_CALL(PointEffector2D, set_forceMagnitude),
        EFFECTOR2D_CALL(PointEffector2D, get_forceVariation),
        EFFECTOR2D_CALL(PointEffector2D, set_forceVariation),
        EFFECTOR2D_CALL(PointEffector2D, get_distanceScale),
        EFFECTOR2D_CALL(PointEffector2D, set_distanceScale),
        EFFECTOR2D_CALL(PointEffector2D, get_drag),
        EFFECTOR2D_CALL(PointEffector2D, set_drag),
        EFFECTOR2D_CALL(PointEffector2D, get_angularDrag),
        EFFECTOR2D_CALL(PointEffector2D, set_angularDrag),
        EFFECTOR2D_CALL(PointEffector2D, get_forceSource),
        EFFECTOR2D_CALL(PointEffector2D, set_forceSource),
        EFFECTOR2D_CALL(PointEffector2D, get_forceTarget),
        EFFECTOR2D_CALL(PointEffector2D, set_forceTarget),
        EFFECTOR2D_CALL(PointEffector2D, get_forceMode),
        EFFECTOR2D_CALL(PointEffector2D, set_forceMode),
        EFFECTOR2D_CALL(PlatformEffector2D, get_useOneWay),
        EFFECTOR2D_CALL(PlatformEffector2D, set_useOneWay),
        EFFECTOR2D_CALL(PlatformEffector2D, get_useOneWayGrouping),
        EFFECTOR2D_CALL(PlatformEffector2D, set_useOneWayGrouping),
        EFFECTOR2D_CALL(PlatformEffector2D, get_useSideFriction),
        EFFECTOR2D_CALL(PlatformEffector2D, set_useSideFriction),
        EFFECTOR2D_CALL(PlatformEffector2D, get_useSideBounce),
        EFFECTOR2D_CALL(PlatformEffector2D, set_useSideBounce),
        EFFECTOR2D_CALL(PlatformEffector2D, get_surfaceArc),
        EFFECTOR2D_CALL(PlatformEffector2D, set_surfaceArc),
        EFFECTOR2D_CALL(PlatformEffector2D, get_sideArc),
        EFFECTOR2D_CALL(PlatformEffector2D, set_sideArc),
        EFFECTOR2D_CALL(SurfaceEffector2D, get_speed),
        EFFECTOR2D_CALL(SurfaceEffector2D, set_speed),
        EFFECTOR2D_CALL(SurfaceEffector2D, get_speedVariation),
        EFFECTOR2D_CALL(SurfaceEffector2D, set_speedVariation),
        EFFECTOR2D_CALL(SurfaceEffector2D, get_forceScale),
        EFFECTOR2D_CALL(SurfaceEffector2D, set_forceScale),
        EFFECTOR2D_CALL(SurfaceEffector2D, get_useContactForce),
        EFFECTOR2D_CALL(SurfaceEffector2D, set_useContactForce),
        EFFECTOR2D_CALL(SurfaceEffector2D, get_useFriction),
        EFFECTOR2D_CALL(SurfaceEffector2D, set_useFriction),
        EFFECTOR2D_CALL(SurfaceEffector2D, get_useBounce),
        EFFECTOR2D_CALL(SurfaceEffector2D, set_useBounce),
    };
    // The array is static, so a pointer into it stays valid after the return, which would not hold
    // for an automatic array. No count is written by hand, so a new entry above needs no other
    // change here.
    return MakePhysics2DBindingsPart(calls);
}
#undef EFFECTOR2D_CALL
