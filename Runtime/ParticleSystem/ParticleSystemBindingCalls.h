#pragma once

// The particle internal calls that the binding table names as calls of their own (bursts, planes,
// sub-emitters, playback, particle transfer, emission and collision events), each defined in its
// own bindings file, and the steps they share with the table's generated calls.

#include "Runtime/Math/Color.h"
#include "Runtime/ParticleSystem/ScriptingParticle.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>

class ParticleSystem;

// The system a module call reaches, or null.
ParticleSystem* ParticleSystemOfModuleCall(ScriptingObjectPtr system);
// A module setter's system with the frame's particle jobs finished, or null (nothing to do).
ParticleSystem* ParticleSystemToWrite(ScriptingObjectPtr system);
// A module setter's last step: the system no longer counts as procedural.
void ParticleSystemWrittenByScript(ParticleSystem& system);

#define PARTICLE_MODULE_VALUE(Module, Name, access, Conversion, getter, setter)
#define PARTICLE_MODULE_VECTOR(Module, Name, access, Conversion, getter, setter)
#define PARTICLE_MODULE_CURVE(Module, Name, access, curve)
#define PARTICLE_MODULE_GRADIENT(Module, Name, access, gradient)
#define PARTICLE_MODULE_OBJECT(Module, Name, access, Type, getter, setter)
#define PARTICLE_SYSTEM_PROPERTY(name, CsType, Conversion, getter, setter)
#define PARTICLE_SYSTEM_READONLY(name, CsType, Conversion, getter)
#define PARTICLE_SYSTEM_VALUE_PROPERTY(name, CsType, Type, getter, setter)
#define PARTICLE_RENDERER_PROPERTY(name, CsType, Conversion, getter, setter)
#define PARTICLE_RENDERER_VALUE_PROPERTY(name, CsType, Type, getter, setter)
#define PARTICLE_CALL(Owner, Name, Result, NativeParameters, CsDeclaration, CsParameters) Result Owner##_##Name NativeParameters;
#include "Runtime/ParticleSystem/ParticleSystemBindingTable.h"
