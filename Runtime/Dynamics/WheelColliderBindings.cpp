// The internal calls of the managed WheelCollider. Main thread only.

#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstddef>
#include <cstring>

namespace
{
// Where the managed WheelHit keeps its collider: after the fifteen floats of the record, at the
// offset the runtime gives it (looked up again after an assembly reload).
struct WheelHitLayout
{
    // Null until the first successful lookup, so the first class found differs from it and gets
    // its offsets filled in.
    ScriptingClassPtr klass = nullptr;
    // Byte offsets inside the managed record: values is where m_Point starts, and with it the run
    // of floats; collider is where the reference lies.
    size_t values = 0, collider = 0;
};

// Looks the class up by name on each call, but asks for field offsets only when the class pointer
// differs from the cached one. The result is null when the class or either field is missing, which
// GetGroundHit reports as no hit. The cached record is shared and written without a lock, so this
// relies on the file's main thread rule.
const WheelHitLayout* GetWheelHitLayout()
{
    static WheelHitLayout layout;
    ScriptingClassPtr klass = scripting_class_from_fullname("TolvaEngine.dll", "TolvaEngine", "WheelHit");
    if (klass == nullptr)
        return nullptr;
    if (klass != layout.klass)
    {
        // The offsets are gathered in a local first. If m_Point is found but m_Collider is not,
        // the cache keeps its old class together with its old offsets, and the next call tries
        // again.
        WheelHitLayout found;
        found.klass = klass;
        if (!Scripting::GetValueFieldOffset(klass, "m_Point", found.values) || !Scripting::GetValueFieldOffset(klass, "m_Collider", found.collider))
            return nullptr;
        layout = found;
    }
    return &layout;
}

// The hit goes out with its collider as a script object; without a ground contact the record is
// left as it was.
uint8_t WheelCollider_GetGroundHit(ScriptingObjectPtr self, void* managedHit)
{
    SELF_BINDING(WheelCollider, wheel, "GetGroundHit", 0);
    WheelHit hit;
    const WheelHitLayout* layout = GetWheelHitLayout();
    // The layout is tested first, so without it the wheel is not even asked. Both failures leave
    // before the first write to managedHit, and the script sees 0.
    if (layout == nullptr || !wheel->GetGroundHit(hit))
        return 0;
    char* out = static_cast<char*>(managedHit);
    // With floats of 4 bytes, sidewaysSlip must start at byte 56, which makes it the fifteenth
    // float and lets the copy of 60 bytes end right behind it. A field slipped in before it stops
    // the build here instead of shifting values in the script's record.
    static_assert(offsetof(WheelHit, sidewaysSlip) == 14 * sizeof(float), "the record's floats lie together");
    // One block copy from the first byte of hit to m_Point. Only m_Point's offset is looked up, so
    // the managed fields after it must keep the order and size of the native ones.
    std::memcpy(out + layout->values, &hit, 15 * sizeof(float));
    // A hit without a collider still stores a null below, so a record the script uses again does
    // not keep the reference of an earlier hit.
    ScriptingObjectPtr collider = hit.collider != nullptr ? Scripting::ScriptingWrapperFor(hit.collider) : nullptr;
    // The record may lie inside a heap object, so the reference goes through the collector's write
    // barrier. With a plain pointer write a generational collection could miss it and free or move
    // the wrapper while the record still points to it.
    mono_gc_wbarrier_generic_store(out + layout->collider, reinterpret_cast<MonoObject*>(collider));
    return 1;
}

// The pose is written straight into the caller's storage. Both pointers are turned into references
// without a test, so both must be valid.
void WheelCollider_GetWorldPose(ScriptingObjectPtr self, Vector3f* position, Quaternionf* rotation)
{
    SELF_BINDING(WheelCollider, wheel, "GetWorldPose");
    wheel->GetWorldPose(*position, *rotation);
}

// The three values go on unchecked, as judging them is left to the wheel: the tests have a count
// of 0 refused there with a console message. The setting belongs to the body's whole vehicle, so
// calling it on one wheel changes it for all of them.
void WheelCollider_ConfigureVehicleSubsteps(ScriptingObjectPtr self, float speedThreshold, int stepsBelow, int stepsAbove)
{
    SELF_BINDING(WheelCollider, wheel, "ConfigureVehicleSubsteps");
    wheel->ConfigureVehicleSubsteps(speedThreshold, stepsBelow, stepsAbove);
}

// Each line makes one function named WheelCollider_ plus the second argument, and the table below
// names that function, so a new property needs a line here and a row there. The VALUE forms go
// with the INTERNAL_ names, the plain forms with the rest. isGrounded, sprungMass and rpm have
// getters only and cannot be set by scripts.
SELF_VALUE_GETTER(WheelCollider, INTERNAL_get_center, GetCenter)
SELF_VALUE_SETTER(WheelCollider, INTERNAL_set_center, SetCenter)
SELF_GETTER(WheelCollider, get_radius, GetRadius)
SELF_SETTER(WheelCollider, set_radius, SetRadius)
SELF_GETTER(WheelCollider, get_suspensionDistance, GetSuspensionDistance)
SELF_SETTER(WheelCollider, set_suspensionDistance, SetSuspensionDistance)
SELF_VALUE_GETTER(WheelCollider, INTERNAL_get_suspensionSpring, GetSuspensionSpring)
SELF_VALUE_SETTER(WheelCollider, INTERNAL_set_suspensionSpring, SetSuspensionSpring)
SELF_GETTER(WheelCollider, get_forceAppPointDistance, GetForceAppPointDistance)
SELF_SETTER(WheelCollider, set_forceAppPointDistance, SetForceAppPointDistance)
SELF_GETTER(WheelCollider, get_mass, GetMass)
SELF_SETTER(WheelCollider, set_mass, SetMass)
SELF_GETTER(WheelCollider, get_wheelDampingRate, GetWheelDampingRate)
SELF_SETTER(WheelCollider, set_wheelDampingRate, SetWheelDampingRate)
SELF_VALUE_GETTER(WheelCollider, INTERNAL_get_forwardFriction, GetForwardFriction)
SELF_VALUE_SETTER(WheelCollider, INTERNAL_set_forwardFriction, SetForwardFriction)
SELF_VALUE_GETTER(WheelCollider, INTERNAL_get_sidewaysFriction, GetSidewaysFriction)
SELF_VALUE_SETTER(WheelCollider, INTERNAL_set_sidewaysFriction, SetSidewaysFriction)
SELF_GETTER(WheelCollider, get_motorTorque, GetMotorTorque)
SELF_SETTER(WheelCollider, set_motorTorque, SetMotorTorque)
SELF_GETTER(WheelCollider, get_brakeTorque, GetBrakeTorque)
SELF_SETTER(WheelCollider, set_brakeTorque, SetBrakeTorque)
SELF_GETTER(WheelCollider, get_steerAngle, GetSteerAngle)
SELF_SETTER(WheelCollider, set_steerAngle, SetSteerAngle)
SELF_GETTER(WheelCollider, get_isGrounded, IsGrounded)
SELF_GETTER(WheelCollider, get_sprungMass, GetSprungMass)
SELF_GETTER(WheelCollider, get_rpm, GetRpm)

const ScriptingInternalCallRegistrar kWheelColliderCalls[] = {
    {"TolvaEngine.WheelCollider::INTERNAL_get_center", SCRIPTING_ICALL(WheelCollider_INTERNAL_get_center)},
    {"TolvaEngine.WheelCollider::INTERNAL_set_center", SCRIPTING_ICALL(WheelCollider_INTERNAL_set_center)},
    {"TolvaEngine.WheelCollider::get_radius", SCRIPTING_ICALL(WheelCollider_get_radius)},
    {"TolvaEngine.WheelCollider::set_radius", SCRIPTING_ICALL(WheelCollider_set_radius)},
    {"TolvaEngine.WheelCollider::get_suspensionDistance", SCRIPTING_ICALL(WheelCollider_get_suspensionDistance)},
    {"TolvaEngine.WheelCollider::set_suspensionDistance", SCRIPTING_ICALL(WheelCollider_set_suspensionDistance)},
    {"TolvaEngine.WheelCollider::INTERNAL_get_suspensionSpring", SCRIPTING_ICALL(WheelCollider_INTERNAL_get_suspensionSpring)},
    {"TolvaEngine.WheelCollider::INTERNAL_set_suspensionSpring", SCRIPTING_ICALL(WheelCollider_INTERNAL_set_suspensionSpring)},
    {"TolvaEngine.WheelCollider::get_forceAppPointDistance", SCRIPTING_ICALL(WheelCollider_get_forceAppPointDistance)},
    {"TolvaEngine.WheelCollider::set_forceAppPointDistance", SCRIPTING_ICALL(WheelCollider_set_forceAppPointDistance)},
    {"TolvaEngine.WheelCollider::get_mass", SCRIPTING_ICALL(WheelCollider_get_mass)},
    {"TolvaEngine.WheelCollider::set_mass", SCRIPTING_ICALL(WheelCollider_set_mass)},
    {"TolvaEngine.WheelCollider::get_wheelDampingRate", SCRIPTING_ICALL(WheelCollider_get_wheelDampingRate)},
    {"TolvaEngine.WheelCollider::set_wheelDampingRate", SCRIPTING_ICALL(WheelCollider_set_wheelDampingRate)},
    {"TolvaEngine.WheelCollider::INTERNAL_get_forwardFriction", SCRIPTING_ICALL(WheelCollider_INTERNAL_get_forwardFriction)},
    {"TolvaEngine.WheelCollider::INTERNAL_set_forwardFriction", SCRIPTING_ICALL(WheelCollider_INTERNAL_set_forwardFriction)},
    {"TolvaEngine.WheelCollider::INTERNAL_get_sidewaysFriction", SCRIPTING_ICALL(WheelCollider_INTERNAL_get_sidewaysFriction)},
    {"TolvaEngine.WheelCollider::INTERNAL_set_sidewaysFriction", SCRIPTING_ICALL(WheelCollider_INTERNAL_set_sidewaysFriction)},
    {"TolvaEngine.WheelCollider::get_motorTorque", SCRIPTING_ICALL(WheelCollider_get_motorTorque)},
    {"TolvaEngine.WheelCollider::set_motorTorque", SCRIPTING_ICALL(WheelCollider_set_motorTorque)},
    {"TolvaEngine.WheelCollider::get_brakeTorque", SCRIPTING_ICALL(WheelCollider_get_brakeTorque)},
    {"TolvaEngine.WheelCollider::set_brakeTorque", SCRIPTING_ICALL(WheelCollider_set_brakeTorque)},
    {"TolvaEngine.WheelCollider::get_steerAngle", SCRIPTING_ICALL(WheelCollider_get_steerAngle)},
    {"TolvaEngine.WheelCollider::set_steerAngle", SCRIPTING_ICALL(WheelCollider_set_steerAngle)},
    {"TolvaEngine.WheelCollider::get_isGrounded", SCRIPTING_ICALL(WheelCollider_get_isGrounded)},
    {"TolvaEngine.WheelCollider::get_sprungMass", SCRIPTING_ICALL(WheelCollider_get_sprungMass)},
    {"TolvaEngine.WheelCollider::get_rpm", SCRIPTING_ICALL(WheelCollider_get_rpm)},
    {"TolvaEngine.WheelCollider::ConfigureVehicleSubsteps", SCRIPTING_ICALL(WheelCollider_ConfigureVehicleSubsteps)},
    {"TolvaEngine.WheelCollider::GetGroundHit", SCRIPTING_ICALL(WheelCollider_GetGroundHit)},
    {"TolvaEngine.WheelCollider::GetWorldPose", SCRIPTING_ICALL(WheelCollider_GetWorldPose)},
};
}
