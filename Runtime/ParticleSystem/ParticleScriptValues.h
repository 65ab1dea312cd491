#pragma once

// The curve, gradient and burst values scripts exchange with the particle modules, laid out as
// the managed records are on this machine: a managed reference is 8 bytes here, so the curve
// record is 32 bytes and the gradient record 56 (the designed 32-bit layout had 24 and 44). The
// conversions refuse a record whose managed size, asked of the runtime, differs.

#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstddef>
#include <cstdint>

struct MinMaxCurve;
struct MinMaxGradient;
class EmissionModule;

// The managed ParticleSystem.MinMaxCurve.
struct ScriptingMinMaxCurve
{
    int32_t            mode;            // 0 constant, 1 curve, 2 random curves, 3 random constants
    float              curveScalar;
    ScriptingObjectPtr curveMin;        // AnimationCurve
    ScriptingObjectPtr curveMax;
    float              constantMin;
    float              constantMax;
};
static_assert(sizeof(ScriptingMinMaxCurve) == 32, "the managed record's layout");
static_assert(offsetof(ScriptingMinMaxCurve, constantMin) == 24, "the managed record's layout");

// The managed ParticleSystem.MinMaxGradient.
struct ScriptingMinMaxGradient
{
    int32_t            mode;            // 0 colour, 1 gradient, 2 random colours, 3 random gradients
    ScriptingObjectPtr gradientMin;     // Gradient
    ScriptingObjectPtr gradientMax;
    ColorRGBAf         colorMin;
    ColorRGBAf         colorMax;
};
static_assert(sizeof(ScriptingMinMaxGradient) == 56, "the managed record's layout");
static_assert(offsetof(ScriptingMinMaxGradient, colorMin) == 24, "the managed record's layout");

// The managed ParticleSystem.Burst.
struct ScriptingBurst
{
    float    time;
    uint16_t minCount;
    uint16_t maxCount;
};
static_assert(sizeof(ScriptingBurst) == 8, "the managed record's layout");

// Whether the managed record of that name ("MinMaxCurve", nested in ParticleSystem) has the native
// size, asked of the runtime; logged when it differs or is missing. True when the engine assembly
// is not loaded (no managed caller exists then).
bool ManagedParticleRecordFits(const char* nestedName, size_t nativeSize);

// The curve from the record. A missing AnimationCurve of modes 1 and 2 raises the null-reference
// exception and changes nothing; false then.
bool ConvertMinMaxCurveFromScripting(const ScriptingMinMaxCurve& record, MinMaxCurve& curve);
// Constant modes only; the other modes write only the mode and log.
void ConvertMinMaxCurveToScripting(const MinMaxCurve& curve, ScriptingMinMaxCurve& record);
bool ConvertMinMaxGradientFromScripting(const ScriptingMinMaxGradient& record, MinMaxGradient& gradient);
void ConvertMinMaxGradientToScripting(const MinMaxGradient& gradient, ScriptingMinMaxGradient& record);

// The first count of the array's bursts (size, or the whole array when size is negative or too
// large; at most four) into the module's slots, and the burst count set to it.
void SetBurstsFromScripting(EmissionModule& emission, ScriptingArrayPtr bursts, int size);
// The module's bursts into the array, as many as both hold; returns how many.
int GetBurstsToScripting(const EmissionModule& emission, ScriptingArrayPtr bursts);
