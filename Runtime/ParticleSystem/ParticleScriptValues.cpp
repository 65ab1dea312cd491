/*
 * Converts curves, gradients and bursts between the managed records of scripts and the engine's
 * own values. For curves and gradients the mode decides which record fields count; the managed
 * objects a mode needs are fetched before the target is touched, so a failed fetch leaves it as it
 * was. Curves are stored as shapes times one scalar, so constants become flat curves. Reading back
 * supports only the constant modes. Because records and burst elements are accessed as raw memory,
 * managed and native sizes must agree, which a separate check compares.
 */
#include "Runtime/ParticleSystem/ParticleScriptValues.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Utilities/StringFormat.h"

#include <string>

#include <algorithm>

namespace
{
// Makes the key the curve's only key.
void SetCurveToSingleKey(AnimationCurve& curve, const AnimationCurve::Keyframe& key)
{
    // The key is written directly into the curve, so the cache has to be dropped afterwards.
    // Stripping can leave the curve without keys if it finds the key invalid.
    curve.ResizeUninitialized(1);
    curve.GetKey(0) = key;
    curve.StripInvalidKeys();
    curve.InvalidateCache();
}

void SetCurveToValue(AnimationCurve& curve, float value)
{
    SetCurveToSingleKey(curve, AnimationCurve::Keyframe(0.0f, value));
}

// The engine value behind a managed AnimationCurve or Gradient; raises the null-reference
// exception for a null one.
template<class T>
const T* NativeValueOf(ScriptingObjectPtr managed)
{
    // The cast checks nothing, so T has to match the managed object's class. Callers treat a null
    // result as failure.
    return static_cast<const T*>(Scripting::GetNativeRecordOrRaise(managed));
}

float ToFloat(double value)
{
    return static_cast<float>(value);
}

ColorRGBA32 ToBytes(const ColorRGBAf& color)
{
    return ColorRGBA32(uint8_t(NormalizedToByte(color.r)), uint8_t(NormalizedToByte(color.g)), uint8_t(NormalizedToByte(color.b)),
                       uint8_t(NormalizedToByte(color.a)));
}

ColorRGBAf FromBytes(const ColorRGBA32& color)
{
    // Divides in double and rounds to float once: 255 gives 1 and 51 gives 0.2.
    return ColorRGBAf(ToFloat(color.r / 255.0), ToFloat(color.g / 255.0), ToFloat(color.b / 255.0), ToFloat(color.a / 255.0));
}
}

bool ManagedParticleRecordFits(const char* nestedName, size_t nativeSize)
{
    // Without the managed particle class there are no records to exchange, so the size counts as
    // fitting.
    if (GetOptionalScriptingClass("TolvaEngine.dll", "TolvaEngine", "ParticleSystem") == nullptr)
        return true;
    const std::string name = std::string("ParticleSystem/") + nestedName;
    ScriptingClassPtr record = GetRequiredScriptingClass("TolvaEngine.dll", "TolvaEngine", name.c_str());
    ScriptingClassPtr object = GetRequiredScriptingClass("mscorlib.dll", "System", "Object");
    if (record == nullptr || object == nullptr)
        return false;
    // An instance size includes the object header, which the size of a plain System.Object takes
    // off again: 128 - 16 leaves 112 bytes.
    const int32_t managedSize = scripting_class_instance_size(record) - scripting_class_instance_size(object);
    if (managedSize == int32_t(nativeSize))
        return true;
    ErrorString(Format("The managed %s is %d bytes, the engine's %d: particle values of that kind are not exchanged", name.c_str(),
                       int(managedSize), int(nativeSize)).c_str());
    return false;
}

bool ConvertMinMaxCurveFromScripting(const ScriptingMinMaxCurve& record, MinMaxCurve& curve)
{
    const AnimationCurve* curveMin = nullptr;
    const AnimationCurve* curveMax = nullptr;
    // The two constant modes never look at the curve objects, so these may be null there.
    if (record.mode == kCurveStateCurve || record.mode == kCurveStateRandomCurves)
    {
        curveMax = NativeValueOf<AnimationCurve>(record.curveMax);
        if (curveMax == nullptr)
            return false;
        if (record.mode == kCurveStateRandomCurves)
        {
            curveMin = NativeValueOf<AnimationCurve>(record.curveMin);
            if (curveMin == nullptr)
                return false;
        }
    }
    curve.minMaxState = int16_t(record.mode);
    switch (record.mode)
    {
    // Both curves are flat at 1, so the scalar alone is the value.
    case kCurveStateConstant:
        SetCurveToValue(curve.minCurve, 1.0f);
        SetCurveToValue(curve.maxCurve, 1.0f);
        curve.scalar = record.constantMax;
        break;
    case kCurveStateCurve:
        SetCurveToValue(curve.minCurve, 1.0f);
        curve.maxCurve = *curveMax;
        curve.scalar = record.curveScalar;
        break;
    case kCurveStateRandomCurves:
        curve.minCurve = *curveMin;
        curve.maxCurve = *curveMax;
        curve.scalar = record.curveScalar;
        break;
    default:
    {
        // The larger constant becomes the scalar and the curves hold the ratios: 2 and 4 give
        // scalar 4 with curves at 0.5 and 1. The scalar is at least 0.001, which avoids a division
        // by zero or a negative scale; -4 and -2 are stored as about -4000 and -2000 times 0.001.
        // Modes not listed above are handled here too.
        float d = record.constantMax > record.constantMin ? record.constantMax : record.constantMin;
        if (0.001f > d)
            d = 0.001f;
        SetCurveToValue(curve.minCurve, ToFloat(double(record.constantMin) / double(d)));
        SetCurveToValue(curve.maxCurve, ToFloat(double(record.constantMax) / double(d)));
        curve.scalar = d;
        break;
    }
    }
    // Comes last, once the curves and the scalar are final.
    curve.BuildPolynomialForms();
    return true;
}

void ConvertMinMaxCurveToScripting(const MinMaxCurve& curve, ScriptingMinMaxCurve& record)
{
    record.mode = curve.minMaxState;
    if (curve.minMaxState == kCurveStateConstant)
    {
        record.constantMin = 0.0f;
        record.constantMax = curve.scalar;
    }
    else if (curve.minMaxState == kCurveStateRandomConstants)
    {
        // Undoes the split into ratio and scalar: 0.5 times 4 gives back 2. Only the first key is
        // read, as these curves are flat; a curve without keys counts as 0.
        const float low = curve.minCurve.GetKeyCount() > 0 ? curve.minCurve.GetKey(0).value : 0.0f;
        const float high = curve.maxCurve.GetKeyCount() > 0 ? curve.maxCurve.GetKey(0).value : 0.0f;
        record.constantMin = ToFloat(double(low) * double(curve.scalar));
        record.constantMax = ToFloat(double(high) * double(curve.scalar));
    }
    else
    {
        // The mode has been written, but the record's other fields keep what they held.
        ErrorString("Reading particle curves from script is unsupported unless they are in constant mode");
    }
}

bool ConvertMinMaxGradientFromScripting(const ScriptingMinMaxGradient& record, MinMaxGradient& gradient)
{
    const Gradient* gradientMin = nullptr;
    const Gradient* gradientMax = nullptr;
    // Modes 0 and 2 use plain colours and 1 a single gradient; the remaining ones need two
    // gradients.
    if (record.mode != 0 && record.mode != 2)
    {
        gradientMax = NativeValueOf<Gradient>(record.gradientMax);
        if (gradientMax == nullptr)
            return false;
        if (record.mode != 1)
        {
            gradientMin = NativeValueOf<Gradient>(record.gradientMin);
            if (gradientMin == nullptr)
                return false;
        }
    }
    gradient.minMaxState = int16_t(record.mode);
    switch (record.mode)
    {
    case 0:
        // The minimum colour isn't used in this mode and keeps its old value.
        gradient.maxColor = ToBytes(record.colorMax);
        break;
    case 1:
        gradient.maxGradient = *gradientMax;
        break;
    case 2:
        gradient.minColor = ToBytes(record.colorMin);
        gradient.maxColor = ToBytes(record.colorMax);
        break;
    default:
        gradient.minGradient = *gradientMin;
        gradient.maxGradient = *gradientMax;
        break;
    }
    return true;
}

void ConvertMinMaxGradientToScripting(const MinMaxGradient& gradient, ScriptingMinMaxGradient& record)
{
    record.mode = gradient.minMaxState;
    if (gradient.minMaxState == 0)
    {
        // Only the maximum is written; the record's minimum colour is left as the caller passed
        // it.
        record.colorMax = FromBytes(gradient.maxColor);
    }
    else if (gradient.minMaxState == 2)
    {
        record.colorMin = FromBytes(gradient.minColor);
        record.colorMax = FromBytes(gradient.maxColor);
    }
    else
    {
        ErrorString("Reading particle gradients from script is unsupported unless they are in constant mode");
    }
}

void SetBurstsFromScripting(EmissionModule& emission, ScriptingArrayPtr bursts, int size)
{
    const size_t length = mono_array_length_safe_wrapper(bursts);
    // A negative size, or one above the array's length, means the whole array: size 10 with 3
    // elements gives 3. The engine's burst limit then cuts it further.
    size_t count = size >= 0 && size_t(size) <= length ? size_t(size) : length;
    count = std::min<size_t>(count, EmissionModule::kMaxBursts);
    for (size_t i = 0; i < count; ++i)
    {
        // The element address is computed with the native size, so the managed burst has to have
        // the same one.
        const ScriptingBurst& burst = *static_cast<const ScriptingBurst*>(scripting_array_element_ptr(bursts, i, sizeof(ScriptingBurst)));
        emission.SetBurst(int(i), burst.time, burst.minCount, burst.maxCount);
    }
    emission.SetBurstCount(int(count));
}

int GetBurstsToScripting(const EmissionModule& emission, ScriptingArrayPtr bursts)
{
    // Stops at whichever is shorter, so array elements past the returned count aren't written.
    const size_t count = std::min<size_t>(size_t(emission.GetBurstCount()), mono_array_length_safe_wrapper(bursts));
    for (size_t i = 0; i < count; ++i)
    {
        ScriptingBurst& burst = *static_cast<ScriptingBurst*>(scripting_array_element_ptr(bursts, i, sizeof(ScriptingBurst)));
        burst.time = emission.GetBurstTime(int(i));
        burst.minCount = emission.GetBurstMinCount(int(i));
        burst.maxCount = emission.GetBurstMaxCount(int(i));
    }
    return int(count);
}
