// The internal calls of the managed PhysicMaterial: its creation and its five values (the
// combine modes in the script order). Main thread only.

#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// Builds the native object behind a managed one that already exists: produce, reset, name,
// connect, then awaken. The object is produced with instance ID argument 0, the same way
// GetInstantiatedMaterial does it.
void PhysicMaterial_Internal_CreateDynamicsMaterial(ScriptingObjectPtr self, ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_CreateDynamicsMaterial");
    PhysicMaterial* material =
        static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    material->Reset();
    // A null name skips the call, so the object keeps the name it has after Reset.
    if (!name.IsNull())
        material->SetName(name.ToUTF8().c_str());
    // Connected before awakening, so the wrapper is already tied to the object when AwakeFromLoad
    // runs.
    Scripting::ConnectScriptingWrapperToObject(self, material);
    // Creates the kit material from the default values. If the kit refuses, the error is logged
    // and the managed object still has a working native one, whose setters then change only the
    // fields.
    material->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// Each pair forwards to the member named last, so range checks, logging and the copy into the kit
// happen in PhysicMaterial. The combine getters return the script order: after setting 1 a script
// reads 1, although the field holds 2.
SELF_GETTER(PhysicMaterial, get_dynamicFriction, GetDynamicFriction)
SELF_SETTER(PhysicMaterial, set_dynamicFriction, SetDynamicFriction)
SELF_GETTER(PhysicMaterial, get_staticFriction, GetStaticFriction)
SELF_SETTER(PhysicMaterial, set_staticFriction, SetStaticFriction)
SELF_GETTER(PhysicMaterial, get_bounciness, GetBounciness)
SELF_SETTER(PhysicMaterial, set_bounciness, SetBounciness)
SELF_GETTER(PhysicMaterial, get_frictionCombine, GetFrictionCombine)
SELF_SETTER(PhysicMaterial, set_frictionCombine, SetFrictionCombine)
SELF_GETTER(PhysicMaterial, get_bounceCombine, GetBounceCombine)
SELF_SETTER(PhysicMaterial, set_bounceCombine, SetBounceCombine)

// The retired second frictions: 0 whatever is set.
float PhysicMaterial_get_retiredFriction(ScriptingObjectPtr self)
{
    // The binding is still made, so self is resolved as on a live property, though the material's
    // value is not used.
    SELF_BINDING(PhysicMaterial, material, "get_dynamicFriction2", 0.0f);
    return 0.0f;
}

// One getter and one setter serve both dynamicFriction2 and staticFriction2 in the table below;
// the value passed in is dropped.
void PhysicMaterial_set_retiredFriction(ScriptingObjectPtr self, float)
{
    SELF_BINDING(PhysicMaterial, material, "set_dynamicFriction2");
}

// Pairs each managed method name with its native function. A string has to match the managed
// declaration exactly, as the compiler cannot check it. The macros above generate the function
// names, so renaming a property there means changing its rows here too.
const ScriptingInternalCallRegistrar kPhysicMaterialCalls[] = {
    {"TolvaEngine.PhysicMaterial::Internal_CreateDynamicsMaterial", SCRIPTING_ICALL(PhysicMaterial_Internal_CreateDynamicsMaterial)},
    {"TolvaEngine.PhysicMaterial::get_dynamicFriction", SCRIPTING_ICALL(PhysicMaterial_get_dynamicFriction)},
    {"TolvaEngine.PhysicMaterial::set_dynamicFriction", SCRIPTING_ICALL(PhysicMaterial_set_dynamicFriction)},
    {"TolvaEngine.PhysicMaterial::get_staticFriction", SCRIPTING_ICALL(PhysicMaterial_get_staticFriction)},
    {"TolvaEngine.PhysicMaterial::set_staticFriction", SCRIPTING_ICALL(PhysicMaterial_set_staticFriction)},
    {"TolvaEngine.PhysicMaterial::get_bounciness", SCRIPTING_ICALL(PhysicMaterial_get_bounciness)},
    {"TolvaEngine.PhysicMaterial::set_bounciness", SCRIPTING_ICALL(PhysicMaterial_set_bounciness)},
    {"TolvaEngine.PhysicMaterial::get_frictionCombine", SCRIPTING_ICALL(PhysicMaterial_get_frictionCombine)},
    {"TolvaEngine.PhysicMaterial::set_frictionCombine", SCRIPTING_ICALL(PhysicMaterial_set_frictionCombine)},
    {"TolvaEngine.PhysicMaterial::get_bounceCombine", SCRIPTING_ICALL(PhysicMaterial_get_bounceCombine)},
    {"TolvaEngine.PhysicMaterial::get_dynamicFriction2", SCRIPTING_ICALL(PhysicMaterial_get_retiredFriction)},
    {"TolvaEngine.PhysicMaterial::set_dynamicFriction2", SCRIPTING_ICALL(PhysicMaterial_set_retiredFriction)},
    {"TolvaEngine.PhysicMaterial::get_staticFriction2", SCRIPTING_ICALL(PhysicMaterial_get_retiredFriction)},
    {"TolvaEngine.PhysicMaterial::set_staticFriction2", SCRIPTING_ICALL(PhysicMaterial_set_retiredFriction)},
    {"TolvaEngine.PhysicMaterial::set_bounceCombine", SCRIPTING_ICALL(PhysicMaterial_set_bounceCombine)},
};
}
