#pragma once

#include "Runtime/Graphics/AnimationBinding.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace kinetra { struct ClipMuscleConstant; }

// The map from a clip's muscle clip values to what they animate: one binding per animated
// property, in the order of the muscle clip's curves (a Transform position, scale or Euler
// binding covers three curves, a rotation binding four, any other one), and the objects that
// object-reference curves switch between (their values index it).
struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding>   genericBindings;
    dynamic_array<PPtr<Object>>     pptrCurveMapping;

    static const char* GetTypeString()              { return "AnimationClipBindingConstant"; }
    static bool MightContainPPtr()                  { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
    }
};

// Appends to bindings what an older muscle clip describes in its clip's binding values: a
// position, rotation or scale of a path on the Transform (three, four or three values), any other
// value on the Animator. Nothing for a constant without clip, binding or values.
void BuildGenericBindingsFromClipBinding(const kinetra::ClipMuscleConstant* constant, dynamic_array<GenericBinding>& bindings);
