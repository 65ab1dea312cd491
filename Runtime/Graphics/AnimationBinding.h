#pragma once

// The custom-binding interface through which animation curves drive what a class keeps itself
// (blend-shape weights, a sprite renderer's sprite, material properties), and what a curve
// carries before and after binding.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

class Object;

// A curve bound to its target: the target object and the binding's own attribute word.
struct BoundCurve
{
    Object*  targetObject = nullptr;
    uint32_t customBindingAttribute = 0;
};

// What a curve names before binding: its attribute and whether it is an object-reference curve,
// and, as a clip stores it, the target's path, the property's script and the bound class.
struct GenericBinding
{
    uint32_t     attribute = 0;
    bool         isPPtrCurve = false;
    uint32_t     path = 0;                          // CRC-32 of the target's transform path
    PPtr<Object> script;                            // a script property's script, else null
    uint16_t     classID = 0;
    uint8_t      customType = 0;                    // kind of custom binding, 0 for none

    static const char* GetTypeString()              { return "GenericBinding"; }
    static bool MightContainPPtr()                  { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        uint8_t pptrCurve = isPPtrCurve ? 1 : 0;
        transfer.Transfer(pptrCurve, "isPPtrCurve");
        isPPtrCurve = pptrCurve != 0;
    }
};

enum AnimationBindingValueType
{
    kBindInt = 100000,
    kBindBool = 100001,
    kBindFloat = 100002,
    kBindManagedObject = 100003,
    kBindUnbound = -1,
};

// The custom-binding interface of the animation system, its eight operations in slot order.
class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() {}
    virtual float    GetFloatValue(const BoundCurve& bind) const = 0;
    virtual void     SetFloatValue(const BoundCurve& bind, float value) const = 0;
    virtual void     SetPPtrValue(const BoundCurve& bind, int instanceID) const = 0;
    virtual int      GetPPtrValue(const BoundCurve& bind) const = 0;
    // true, filling outBinding, when the attribute names something this binding animates
    virtual bool     GenerateBinding(const TolvaStr& attribute, bool pptrCurve, GenericBinding& outBinding) const = 0;
    // the value type of the bound curve (a class ID for object references), or kBindUnbound
    virtual int      BindValue(Object& target, const GenericBinding& binding, uint32_t& boundAttribute) const = 0;
    virtual TolvaStr SerializedPropertyPathToCurveAttribute(Object& target, const char* propertyPath) const = 0;
    // the serialized property path of a bound curve; empty when it has none
    virtual TolvaStr CurveAttributeToSerializedPath(const BoundCurve& bound) const = 0;
};
