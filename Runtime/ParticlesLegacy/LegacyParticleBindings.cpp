// The internal calls of the managed ParticleEmitter (its settings, bursts, single particles and
// the particles as an array), ParticleAnimator (its settings and colour keys) and ParticleRenderer
// (its settings and texture-sheet frames). Main thread only.

#include "Runtime/ParticlesLegacy/LegacyParticleBindings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
// One byte, 0 or 1, for the flag that get_autodestruct returns by hand.
typedef uint8_t ManagedBool;
typedef ParticleEmitter::ScriptParticle ScriptParticle;
// Script arrays are read and written as ScriptParticle in place, so a change of size would shift
// every element after the first. The assert sees the size only: two swapped fields of the same
// type would still pass.
static_assert(sizeof(ScriptParticle) == 60, "the managed Particle's 60 bytes");

// The argument record of a single particle, as the managed emitter packs it.
struct EmitParticleArguments
{
    // The order of the fields is part of the contract with the managed side. Position and velocity
    // take 24 bytes, size and energy end at 32, the colour at 48 and the two rotation values at
    // 56.
    Vector3f   position;
    Vector3f   velocity;
    float      size;
    float      energy;
    // Four floats here, unlike the byte colour a particle keeps; Emit3 converts it.
    ColorRGBAf color;
    float      rotation;
    float      angularVelocity;
};
// Emit3 reads the record straight through a pointer, so a field added on one side only would make
// it read the wrong bytes.
static_assert(sizeof(EmitParticleArguments) == 56, "the managed record's 56 bytes");

// The managed class when its array elements have the given layout; else null, with an error.
ScriptingClassPtr RecordClass(const char* name, size_t size)
{
    // The lookup is the optional one, so a class that is not there comes back as null and is
    // reported below together with a wrong layout.
    ScriptingClassPtr klass = GetOptionalScriptingClass("TolvaEngine.dll", "TolvaEngine", name);
    // The element size decides the stride of a managed array. Comparing it with the native
    // record's size before anything is allocated keeps the callers from writing records at the
    // wrong distance from each other.
    if (klass != nullptr && scripting_class_array_element_size(klass) == int32_t(size))
        return klass;
    // A missing class and a wrong size give the same message. Callers return null to the script
    // after it, so the getter yields no array rather than a damaged one.
    ErrorString(Format("The managed %s does not have the engine's layout of %zu bytes.", name, size).c_str());
    return nullptr;
}

// Sizes, lifetimes and rates are never negative.
#define NON_NEGATIVE_SETTER(Class, name, setter)                     \
    void Class##_##name(ScriptingObjectPtr self, float value)        \
    {                                                                \
        SELF_BINDING(Class, native, #name);                          \
        native->setter(std::max(value, 0.0f));                       \
    }

// Each line makes one function named Class_name, such as ParticleEmitter_get_emit, and the
// function table below refers to it by that name. The clamped setters turn -1 into 0 but let NaN
// through, because std::max returns its first argument when the comparison is false. They do not
// compare a minimum with its maximum. Velocities, the velocity scale and angularVelocity use the
// plain setters, since their sign has a meaning; rndAngularVelocity is clamped.
SELF_GETTER(ParticleEmitter, get_emit, GetEmit)
SELF_SETTER(ParticleEmitter, set_emit, SetEmit)
SELF_GETTER(ParticleEmitter, get_minSize, GetMinSize)
NON_NEGATIVE_SETTER(ParticleEmitter, set_minSize, SetMinSize)
SELF_GETTER(ParticleEmitter, get_maxSize, GetMaxSize)
NON_NEGATIVE_SETTER(ParticleEmitter, set_maxSize, SetMaxSize)
SELF_GETTER(ParticleEmitter, get_minEnergy, GetMinEnergy)
NON_NEGATIVE_SETTER(ParticleEmitter, set_minEnergy, SetMinEnergy)
SELF_GETTER(ParticleEmitter, get_maxEnergy, GetMaxEnergy)
NON_NEGATIVE_SETTER(ParticleEmitter, set_maxEnergy, SetMaxEnergy)
SELF_GETTER(ParticleEmitter, get_minEmission, GetMinEmission)
NON_NEGATIVE_SETTER(ParticleEmitter, set_minEmission, SetMinEmission)
SELF_GETTER(ParticleEmitter, get_maxEmission, GetMaxEmission)
NON_NEGATIVE_SETTER(ParticleEmitter, set_maxEmission, SetMaxEmission)
SELF_GETTER(ParticleEmitter, get_emitterVelocityScale, GetEmitterVelocityScale)
SELF_SETTER(ParticleEmitter, set_emitterVelocityScale, SetEmitterVelocityScale)
SELF_VALUE_GETTER(ParticleEmitter, INTERNAL_get_worldVelocity, GetWorldVelocity)
SELF_VALUE_SETTER(ParticleEmitter, INTERNAL_set_worldVelocity, SetWorldVelocity)
SELF_VALUE_GETTER(ParticleEmitter, INTERNAL_get_localVelocity, GetLocalVelocity)
SELF_VALUE_SETTER(ParticleEmitter, INTERNAL_set_localVelocity, SetLocalVelocity)
SELF_VALUE_GETTER(ParticleEmitter, INTERNAL_get_rndVelocity, GetRndVelocity)
SELF_VALUE_SETTER(ParticleEmitter, INTERNAL_set_rndVelocity, SetRndVelocity)
SELF_GETTER(ParticleEmitter, get_useWorldSpace, GetUseWorldSpace)
SELF_SETTER(ParticleEmitter, set_useWorldSpace, SetUseWorldSpace)
SELF_GETTER(ParticleEmitter, get_rndRotation, GetRndRotation)
SELF_SETTER(ParticleEmitter, set_rndRotation, SetRndRotation)
SELF_GETTER(ParticleEmitter, get_angularVelocity, GetAngularVelocity)
SELF_SETTER(ParticleEmitter, set_angularVelocity, SetAngularVelocity)
SELF_GETTER(ParticleEmitter, get_rndAngularVelocity, GetRndAngularVelocity)
NON_NEGATIVE_SETTER(ParticleEmitter, set_rndAngularVelocity, SetRndAngularVelocity)
SELF_GETTER(ParticleEmitter, get_enabled, GetEnabled)
SELF_SETTER(ParticleEmitter, set_enabled, SetEnabled)
#undef NON_NEGATIVE_SETTER

ScriptingArrayPtr ParticleEmitter_get_particles(ScriptingObjectPtr self)
{
    // Builds a new managed array and copies the particles into it. A script that changes the array
    // changes nothing in the emitter until it assigns the array back through set_particles.
    SELF_BINDING(ParticleEmitter, emitter, "get_particles", nullptr);
    // Checked before the array is made, since the copy below writes whole ScriptParticle records
    // into its memory.
    ScriptingClassPtr klass = RecordClass("Particle", sizeof(ScriptParticle));
    if (klass == nullptr)
        return nullptr;
    // Read once and used for both the allocation and the copy, so the copy cannot run past the
    // array.
    const int count = int(emitter->GetParticles().size());
    // With no particles this is still an array, of length 0. Null is kept for a class that failed
    // the layout check. The copy is skipped then, because an empty array has no element 0 to point
    // at.
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(ScriptParticle), size_t(count));
    if (count != 0)
        emitter->CopyParticlesOut(static_cast<ScriptParticle*>(scripting_array_element_ptr(array, 0, sizeof(ScriptParticle))), 0, count);
    return array;
}

void ParticleEmitter_set_particles(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    SELF_BINDING(ParticleEmitter, emitter, "set_particles");
    // A null array raises the managed exception and leaves the emitter's particles as they were.
    // An empty array is different: it goes on and replaces them with none.
    if (Scripting::RaiseIfNull(array))
        return;
    const size_t count = scripting_array_length_safe(array);
    // An empty array has no first element to take the address of, so the source is null exactly
    // when the count is 0.
    const ScriptParticle* source =
        count != 0 ? static_cast<const ScriptParticle*>(scripting_array_element_ptr(array, 0, sizeof(ScriptParticle))) : nullptr;
    // The limit is applied while the count is still a size_t. Converting first could turn a length
    // above INT32_MAX into a negative int.
    emitter->ReplaceParticles(source, int(std::min<size_t>(count, size_t(INT32_MAX))));
}

int32_t ParticleEmitter_get_particleCount(ScriptingObjectPtr self)
{
    SELF_BINDING(ParticleEmitter, emitter, "get_particleCount", 0);
    // The size of the current array, read without copying any particle, so it is much cheaper than
    // taking the length of get_particles.
    return int32_t(emitter->GetParticles().size());
}

void ParticleEmitter_INTERNAL_CALL_ClearParticles(ScriptingObjectPtr self)
{
    SELF_BINDING(ParticleEmitter, emitter, "INTERNAL_CALL_ClearParticles");
    emitter->ClearParticles();
}

void ParticleEmitter_Emit2(ScriptingObjectPtr self, int32_t count)
{
    SELF_BINDING(ParticleEmitter, emitter, "Emit2");
    // The count is passed on as the script gave it, zero and negative values included; any limit
    // is up to EmitBurst.
    emitter->EmitBurst(count);
}

// The args pointer must lead to a complete record. It is used only during this call and nothing
// here keeps it.
void ParticleEmitter_Emit3(ScriptingObjectPtr self, const EmitParticleArguments* args)
{
    SELF_BINDING(ParticleEmitter, emitter, "Emit3");
    const ColorRGBAf& c = args->color;
    // Particles store their colour as four bytes, so each float channel is converted by itself: 0
    // becomes 0 and 1 becomes 255. Finer steps between two byte values are lost.
    const ColorRGBA32 color(uint8_t(NormalizedToByte(c.r)), uint8_t(NormalizedToByte(c.g)), uint8_t(NormalizedToByte(c.b)),
                            uint8_t(NormalizedToByte(c.a)));
    // Unlike the property setters above, this passes size and energy on without clamping them to
    // 0.
    emitter->EmitSingle(args->position, args->velocity, args->size, args->energy, color, args->rotation, args->angularVelocity);
}

void ParticleEmitter_Simulate(ScriptingObjectPtr self, float deltaTime)
{
    SELF_BINDING(ParticleEmitter, emitter, "Simulate");
    // Runs one emitter frame of the given length. The time is not divided into smaller steps here,
    // nor is a negative value held back.
    emitter->UpdateEmitterFrame(deltaTime);
}

// The animator's values all go through the plain setters, so a negative sizeGrow or damping
// reaches the native object unchanged. Only get_autodestruct and the colour keys need functions of
// their own.
SELF_GETTER(ParticleAnimator, get_doesAnimateColor, GetDoesAnimateColor)
SELF_SETTER(ParticleAnimator, set_doesAnimateColor, SetDoesAnimateColor)
SELF_VALUE_GETTER(ParticleAnimator, INTERNAL_get_worldRotationAxis, GetWorldRotationAxis)
SELF_VALUE_SETTER(ParticleAnimator, INTERNAL_set_worldRotationAxis, SetWorldRotationAxis)
SELF_VALUE_GETTER(ParticleAnimator, INTERNAL_get_localRotationAxis, GetLocalRotationAxis)
SELF_VALUE_SETTER(ParticleAnimator, INTERNAL_set_localRotationAxis, SetLocalRotationAxis)
SELF_GETTER(ParticleAnimator, get_sizeGrow, GetSizeGrow)
SELF_SETTER(ParticleAnimator, set_sizeGrow, SetSizeGrow)
SELF_VALUE_GETTER(ParticleAnimator, INTERNAL_get_rndForce, GetRndForce)
SELF_VALUE_SETTER(ParticleAnimator, INTERNAL_set_rndForce, SetRndForce)
SELF_VALUE_GETTER(ParticleAnimator, INTERNAL_get_force, GetForce)
SELF_VALUE_SETTER(ParticleAnimator, INTERNAL_set_force, SetForce)
SELF_GETTER(ParticleAnimator, get_damping, GetDamping)
SELF_SETTER(ParticleAnimator, set_damping, SetDamping)
SELF_SETTER(ParticleAnimator, set_autodestruct, SetAutodestruct)

ManagedBool ParticleAnimator_get_autodestruct(ScriptingObjectPtr self)
{
    SELF_BINDING(ParticleAnimator, animator, "get_autodestruct", 0);
    // The native side keeps a state rather than a flag, so every state other than kAutodestructOff
    // reads as true in the script.
    return animator->GetAutodestructState() != ParticleAnimator::kAutodestructOff ? 1 : 0;
}

// Returns a fresh array with the colour keys on each call. Changing one of its elements has no
// effect on the animator until the array is set again.
ScriptingArrayPtr ParticleAnimator_get_colorAnimation(ScriptingObjectPtr self)
{
    SELF_BINDING(ParticleAnimator, animator, "get_colorAnimation", nullptr);
    ScriptingClassPtr klass = RecordClass("Color", sizeof(ColorRGBAf));
    if (klass == nullptr)
        return nullptr;
    // GetColorAnimation takes no length, so the buffer must have room for kColorKeyCount colours.
    ColorRGBAf colors[ParticleAnimator::kColorKeyCount];
    animator->GetColorAnimation(colors);
    // Made with the same constant as the buffer above, so the copy of sizeof(colors) bytes fills
    // it exactly: five colours of 16 bytes are 80.
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(ColorRGBAf), ParticleAnimator::kColorKeyCount);
    std::memcpy(scripting_array_element_ptr(array, 0, sizeof(ColorRGBAf)), colors, sizeof(colors));
    return array;
}

void ParticleAnimator_set_colorAnimation(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    SELF_BINDING(ParticleAnimator, animator, "set_colorAnimation");
    if (Scripting::RaiseIfNull(array))
        return;
    // SetColorAnimation receives only a pointer and cannot check the length itself. A shorter
    // array would let it read past the end, and a longer one would lose its extra colours without
    // a word, so the length has to match exactly.
    if (scripting_array_length_safe(array) != size_t(ParticleAnimator::kColorKeyCount))
    {
        // The 5 is written into the text, so it has to change along with kColorKeyCount.
        Scripting::RaiseTolvaException(" Array needs to contain exactly 5 Colors for colorAnimation.");
        // Leaves before the setter, so a wrong length keeps the animator's old keys.
        return;
    }
    animator->SetColorAnimation(static_cast<const ColorRGBAf*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBAf))));
}

// No value is clamped in these bindings. Tile counts, cycles, scales and the render mode go to the
// native setters as the script gave them, so any rule about their range belongs there.
SELF_GETTER(ParticleRenderer, get_particleRenderMode, GetRenderMode)
SELF_SETTER(ParticleRenderer, set_particleRenderMode, SetRenderMode)
SELF_GETTER(ParticleRenderer, get_lengthScale, GetLengthScale)
SELF_SETTER(ParticleRenderer, set_lengthScale, SetLengthScale)
SELF_GETTER(ParticleRenderer, get_velocityScale, GetVelocityScale)
SELF_SETTER(ParticleRenderer, set_velocityScale, SetVelocityScale)
SELF_GETTER(ParticleRenderer, get_cameraVelocityScale, GetCameraVelocityScale)
SELF_SETTER(ParticleRenderer, set_cameraVelocityScale, SetCameraVelocityScale)
SELF_GETTER(ParticleRenderer, get_maxParticleSize, GetMaxParticleSize)
SELF_SETTER(ParticleRenderer, set_maxParticleSize, SetMaxParticleSize)
SELF_GETTER(ParticleRenderer, get_uvAnimationXTile, GetUVAnimationXTile)
SELF_SETTER(ParticleRenderer, set_uvAnimationXTile, SetUVAnimationXTile)
SELF_GETTER(ParticleRenderer, get_uvAnimationYTile, GetUVAnimationYTile)
SELF_SETTER(ParticleRenderer, set_uvAnimationYTile, SetUVAnimationYTile)
SELF_GETTER(ParticleRenderer, get_uvAnimationCycles, GetUVAnimationCycles)
SELF_SETTER(ParticleRenderer, set_uvAnimationCycles, SetUVAnimationCycles)

ScriptingArrayPtr ParticleRenderer_get_uvTiles(ScriptingObjectPtr self)
{
    // Copies the renderer's frames into a new managed array, in the same way as get_particles does
    // for particles.
    SELF_BINDING(ParticleRenderer, renderer, "get_uvTiles", nullptr);
    // The elements are copied as raw memory below, so the managed Rect must have the size of
    // Rectf.
    ScriptingClassPtr klass = RecordClass("Rect", sizeof(Rectf));
    if (klass == nullptr)
        return nullptr;
    // A reference to the renderer's own frames, not a copy. It is used only until the memcpy
    // below, with no change to the frames in between.
    const dynamic_array<Rectf>& frames = renderer->GetUVFrames();
    // Without frames the script gets an array of length 0, and the copy is skipped because there
    // is no element 0.
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(Rectf), frames.size());
    if (!frames.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(Rectf)), frames.data(), frames.size() * sizeof(Rectf));
    return array;
}

void ParticleRenderer_set_uvTiles(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    SELF_BINDING(ParticleRenderer, renderer, "set_uvTiles");
    // Null raises and keeps the present frames, while an empty array passes a null pointer with a
    // count of 0 to SetUVFrames.
    if (Scripting::RaiseIfNull(array))
        return;
    // Limited here so that the conversion to int in the last line cannot become negative.
    const size_t count = std::min<size_t>(scripting_array_length_safe(array), size_t(INT32_MAX));
    const Rectf* rects = count != 0 ? static_cast<const Rectf*>(scripting_array_element_ptr(array, 0, sizeof(Rectf))) : nullptr;
    renderer->SetUVFrames(rects, int(count));
}

// The full managed names, as namespace, class and method. A name's place in this table decides
// which function it is bound to: the entry at index 30, get_particles, belongs to the function at
// index 30 of the next table. The closing null marks the end and has no function. A new call goes
// into both tables at the same place.
const char* const kLegacyParticleNames[] = {
    "TolvaEngine.ParticleEmitter::get_emit",
    "TolvaEngine.ParticleEmitter::set_emit",
    "TolvaEngine.ParticleEmitter::get_minSize",
    "TolvaEngine.ParticleEmitter::set_minSize",
    "TolvaEngine.ParticleEmitter::get_maxSize",
    "TolvaEngine.ParticleEmitter::set_maxSize",
    "TolvaEngine.ParticleEmitter::get_minEnergy",
    "TolvaEngine.ParticleEmitter::set_minEnergy",
    "TolvaEngine.ParticleEmitter::get_maxEnergy",
    "TolvaEngine.ParticleEmitter::set_maxEnergy",
    "TolvaEngine.ParticleEmitter::get_minEmission",
    "TolvaEngine.ParticleEmitter::set_minEmission",
    "TolvaEngine.ParticleEmitter::get_maxEmission",
    "TolvaEngine.ParticleEmitter::set_maxEmission",
    "TolvaEngine.ParticleEmitter::get_emitterVelocityScale",
    "TolvaEngine.ParticleEmitter::set_emitterVelocityScale",
    "TolvaEngine.ParticleEmitter::INTERNAL_get_worldVelocity",
    "TolvaEngine.ParticleEmitter::INTERNAL_set_worldVelocity",
    "TolvaEngine.ParticleEmitter::INTERNAL_get_localVelocity",
    "TolvaEngine.ParticleEmitter::INTERNAL_set_localVelocity",
    "TolvaEngine.ParticleEmitter::INTERNAL_get_rndVelocity",
    "TolvaEngine.ParticleEmitter::INTERNAL_set_rndVelocity",
    "TolvaEngine.ParticleEmitter::get_useWorldSpace",
    "TolvaEngine.ParticleEmitter::set_useWorldSpace",
    "TolvaEngine.ParticleEmitter::get_rndRotation",
    "TolvaEngine.ParticleEmitter::set_rndRotation",
    "TolvaEngine.ParticleEmitter::get_angularVelocity",
    "TolvaEngine.ParticleEmitter::set_angularVelocity",
    "TolvaEngine.ParticleEmitter::get_rndAngularVelocity",
    "TolvaEngine.ParticleEmitter::set_rndAngularVelocity",
    "TolvaEngine.ParticleEmitter::get_particles",
    "TolvaEngine.ParticleEmitter::set_particles",
    "TolvaEngine.ParticleEmitter::get_particleCount",
    "TolvaEngine.ParticleEmitter::INTERNAL_CALL_ClearParticles",
    "TolvaEngine.ParticleEmitter::Emit2",
    "TolvaEngine.ParticleEmitter::Emit3",
    "TolvaEngine.ParticleEmitter::Simulate",
    "TolvaEngine.ParticleEmitter::get_enabled",
    "TolvaEngine.ParticleEmitter::set_enabled",
    "TolvaEngine.ParticleAnimator::get_doesAnimateColor",
    "TolvaEngine.ParticleAnimator::set_doesAnimateColor",
    "TolvaEngine.ParticleAnimator::INTERNAL_get_worldRotationAxis",
    "TolvaEngine.ParticleAnimator::INTERNAL_set_worldRotationAxis",
    "TolvaEngine.ParticleAnimator::INTERNAL_get_localRotationAxis",
    "TolvaEngine.ParticleAnimator::INTERNAL_set_localRotationAxis",
    "TolvaEngine.ParticleAnimator::get_sizeGrow",
    "TolvaEngine.ParticleAnimator::set_sizeGrow",
    "TolvaEngine.ParticleAnimator::INTERNAL_get_rndForce",
    "TolvaEngine.ParticleAnimator::INTERNAL_set_rndForce",
    "TolvaEngine.ParticleAnimator::INTERNAL_get_force",
    "TolvaEngine.ParticleAnimator::INTERNAL_set_force",
    "TolvaEngine.ParticleAnimator::get_damping",
    "TolvaEngine.ParticleAnimator::set_damping",
    "TolvaEngine.ParticleAnimator::get_autodestruct",
    "TolvaEngine.ParticleAnimator::set_autodestruct",
    "TolvaEngine.ParticleAnimator::get_colorAnimation",
    "TolvaEngine.ParticleAnimator::set_colorAnimation",
    "TolvaEngine.ParticleRenderer::get_particleRenderMode",
    "TolvaEngine.ParticleRenderer::set_particleRenderMode",
    "TolvaEngine.ParticleRenderer::get_lengthScale",
    "TolvaEngine.ParticleRenderer::set_lengthScale",
    "TolvaEngine.ParticleRenderer::get_velocityScale",
    "TolvaEngine.ParticleRenderer::set_velocityScale",
    "TolvaEngine.ParticleRenderer::get_cameraVelocityScale",
    "TolvaEngine.ParticleRenderer::set_cameraVelocityScale",
    "TolvaEngine.ParticleRenderer::get_maxParticleSize",
    "TolvaEngine.ParticleRenderer::set_maxParticleSize",
    "TolvaEngine.ParticleRenderer::get_uvAnimationXTile",
    "TolvaEngine.ParticleRenderer::set_uvAnimationXTile",
    "TolvaEngine.ParticleRenderer::get_uvAnimationYTile",
    "TolvaEngine.ParticleRenderer::set_uvAnimationYTile",
    "TolvaEngine.ParticleRenderer::get_uvAnimationCycles",
    "TolvaEngine.ParticleRenderer::set_uvAnimationCycles",
    "TolvaEngine.ParticleRenderer::get_uvTiles",
    "TolvaEngine.ParticleRenderer::set_uvTiles",
    nullptr,
};

// Kept in the same order as the names. The entries are plain addresses without a type, so the
// compiler cannot notice two that are swapped; a script call would then run the wrong function
// with the wrong arguments.
const void* const kLegacyParticleFunctions[] = {
    SCRIPTING_ICALL(ParticleEmitter_get_emit),
    SCRIPTING_ICALL(ParticleEmitter_set_emit),
    SCRIPTING_ICALL(ParticleEmitter_get_minSize),
    SCRIPTING_ICALL(ParticleEmitter_set_minSize),
    SCRIPTING_ICALL(ParticleEmitter_get_maxSize),
    SCRIPTING_ICALL(ParticleEmitter_set_maxSize),
    SCRIPTING_ICALL(ParticleEmitter_get_minEnergy),
    SCRIPTING_ICALL(ParticleEmitter_set_minEnergy),
    SCRIPTING_ICALL(ParticleEmitter_get_maxEnergy),
    SCRIPTING_ICALL(ParticleEmitter_set_maxEnergy),
    SCRIPTING_ICALL(ParticleEmitter_get_minEmission),
    SCRIPTING_ICALL(ParticleEmitter_set_minEmission),
    SCRIPTING_ICALL(ParticleEmitter_get_maxEmission),
    SCRIPTING_ICALL(ParticleEmitter_set_maxEmission),
    SCRIPTING_ICALL(ParticleEmitter_get_emitterVelocityScale),
    SCRIPTING_ICALL(ParticleEmitter_set_emitterVelocityScale),
    SCRIPTING_ICALL(ParticleEmitter_INTERNAL_get_worldVelocity),
    SCRIPTING_ICALL(ParticleEmitter_INTERNAL_set_worldVelocity),
    SCRIPTING_ICALL(ParticleEmitter_INTERNAL_get_localVelocity),
    SCRIPTING_ICALL(ParticleEmitter_INTERNAL_set_localVelocity),
    SCRIPTING_ICALL(ParticleEmitter_INTERNAL_get_rndVelocity),
    SCRIPTING_ICALL(ParticleEmitter_INTERNAL_set_rndVelocity),
    SCRIPTING_ICALL(ParticleEmitter_get_useWorldSpace),
    SCRIPTING_ICALL(ParticleEmitter_set_useWorldSpace),
    SCRIPTING_ICALL(ParticleEmitter_get_rndRotation),
    SCRIPTING_ICALL(ParticleEmitter_set_rndRotation),
    SCRIPTING_ICALL(ParticleEmitter_get_angularVelocity),
    SCRIPTING_ICALL(ParticleEmitter_set_angularVelocity),
    SCRIPTING_ICALL(ParticleEmitter_get_rndAngularVelocity),
    SCRIPTING_ICALL(ParticleEmitter_set_rndAngularVelocity),
    SCRIPTING_ICALL(ParticleEmitter_get_particles),
    SCRIPTING_ICALL(ParticleEmitter_set_particles),
    SCRIPTING_ICALL(ParticleEmitter_get_particleCount),
    SCRIPTING_ICALL(ParticleEmitter_INTERNAL_CALL_ClearParticles),
    SCRIPTING_ICALL(ParticleEmitter_Emit2),
    SCRIPTING_ICALL(ParticleEmitter_Emit3),
    SCRIPTING_ICALL(ParticleEmitter_Simulate),
    SCRIPTING_ICALL(ParticleEmitter_get_enabled),
    SCRIPTING_ICALL(ParticleEmitter_set_enabled),
    SCRIPTING_ICALL(ParticleAnimator_get_doesAnimateColor),
    SCRIPTING_ICALL(ParticleAnimator_set_doesAnimateColor),
    SCRIPTING_ICALL(ParticleAnimator_INTERNAL_get_worldRotationAxis),
    SCRIPTING_ICALL(ParticleAnimator_INTERNAL_set_worldRotationAxis),
    SCRIPTING_ICALL(ParticleAnimator_INTERNAL_get_localRotationAxis),
    SCRIPTING_ICALL(ParticleAnimator_INTERNAL_set_localRotationAxis),
    SCRIPTING_ICALL(ParticleAnimator_get_sizeGrow),
    SCRIPTING_ICALL(ParticleAnimator_set_sizeGrow),
    SCRIPTING_ICALL(ParticleAnimator_INTERNAL_get_rndForce),
    SCRIPTING_ICALL(ParticleAnimator_INTERNAL_set_rndForce),
    SCRIPTING_ICALL(ParticleAnimator_INTERNAL_get_force),
    SCRIPTING_ICALL(ParticleAnimator_INTERNAL_set_force),
    SCRIPTING_ICALL(ParticleAnimator_get_damping),
    SCRIPTING_ICALL(ParticleAnimator_set_damping),
    SCRIPTING_ICALL(ParticleAnimator_get_autodestruct),
    SCRIPTING_ICALL(ParticleAnimator_set_autodestruct),
    SCRIPTING_ICALL(ParticleAnimator_get_colorAnimation),
    SCRIPTING_ICALL(ParticleAnimator_set_colorAnimation),
    SCRIPTING_ICALL(ParticleRenderer_get_particleRenderMode),
    SCRIPTING_ICALL(ParticleRenderer_set_particleRenderMode),
    SCRIPTING_ICALL(ParticleRenderer_get_lengthScale),
    SCRIPTING_ICALL(ParticleRenderer_set_lengthScale),
    SCRIPTING_ICALL(ParticleRenderer_get_velocityScale),
    SCRIPTING_ICALL(ParticleRenderer_set_velocityScale),
    SCRIPTING_ICALL(ParticleRenderer_get_cameraVelocityScale),
    SCRIPTING_ICALL(ParticleRenderer_set_cameraVelocityScale),
    SCRIPTING_ICALL(ParticleRenderer_get_maxParticleSize),
    SCRIPTING_ICALL(ParticleRenderer_set_maxParticleSize),
    SCRIPTING_ICALL(ParticleRenderer_get_uvAnimationXTile),
    SCRIPTING_ICALL(ParticleRenderer_set_uvAnimationXTile),
    SCRIPTING_ICALL(ParticleRenderer_get_uvAnimationYTile),
    SCRIPTING_ICALL(ParticleRenderer_set_uvAnimationYTile),
    SCRIPTING_ICALL(ParticleRenderer_get_uvAnimationCycles),
    SCRIPTING_ICALL(ParticleRenderer_set_uvAnimationCycles),
    SCRIPTING_ICALL(ParticleRenderer_get_uvTiles),
    SCRIPTING_ICALL(ParticleRenderer_set_uvTiles),
};
// The extra one is the closing null: 76 names stand against 75 functions. This catches an entry
// added to one table only, but not a difference in order.
static_assert(std::size(kLegacyParticleNames) == std::size(kLegacyParticleFunctions) + 1, "one function for each name");

// The player starts the scripting runtime before it loads the modules: the runtime's start
// registers the set.
const ScriptingInternalCallSetRegistrar gLegacyParticleInternalCallSet(&RegisterLegacyParticleBindings);
}

// Stands outside the unnamed namespace so that other source files can call it, while the tables
// and the bindings themselves stay private to this one. The registrar above is given its address,
// so defining that object does not call it directly.
void RegisterLegacyParticleBindings()
{
    // Both tables are constants that live as long as the program, so pointers to them stay valid
    // after this call.
    RegisterNewInternalCalls(kLegacyParticleNames, kLegacyParticleFunctions);
}
