#pragma once

// The keyframed curves of a clip, each bound to its target by a transform path relative to the
// animated root ("" for the root itself). Rotation curves are the QuaternionCurve records of the
// compressed rotation curve code.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

class MonoScript;

// Local Euler angles, position or scale of the transform at path, by the vector that holds it.
struct Vector3Curve
{
    TolvaStr            path;
    AnimationCurveVec3  curve;
    uint32_t            hash = 0;                   // curve identifier the binding code caches; not stored

    static const char* GetTypeString()              { return "Vector3Curve"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

// From time on the property refers to value.
struct PPtrKeyframe
{
    float           time = 0.0f;
    PPtr<Object>    value;

    static const char* GetTypeString()              { return "PPtrKeyframe"; }
    static bool MightContainPPtr()                  { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

// A property of a component of the object at path (for the Animator an animator value name),
// over time: stored curve first, then the property.
template<class Curve>
struct PropertyCurveRecord
{
    TolvaStr            path;
    TolvaStr            attribute;
    int32_t             classID = 0;                // class of the component that owns the property
    PPtr<MonoScript>    script;                     // its script when the component is a MonoBehaviour
    Curve               curve;

    static bool MightContainPPtr()                  { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};

struct FloatCurve : PropertyCurveRecord<AnimationCurve>
{
    uint32_t            hash = 0;                   // curve identifier the binding code caches; not stored

    static const char* GetTypeString()              { return "FloatCurve"; }
};

// An object-reference property, its keys in time order.
struct PPtrCurve : PropertyCurveRecord<dynamic_array<PPtrKeyframe>>
{
    static const char* GetTypeString()              { return "PPtrCurve"; }
};
