#pragma once

// Animation curves on any renderer: object-reference curves on "m_Materials.Array.data[<slot>]"
// swap the material in a slot (custom binding type 21), and float curves on "material.<name>"
// or "material.<name>.<component>" (r g b a or x y z w) drive a float property or one component
// of a colour or vector property in the renderer's own property block, never in its shared
// materials (type 22). Both are registered with the animation module for class 25 when that
// module is present. Main thread only.

#include "Runtime/Graphics/Skinning/SkinningModules.h"
#include "Runtime/Graphics/Sprites/SpriteAnimationBinding.h"

// The generated property attribute is MakeMaterialPropertyAttribute's with the low 28 bits of the
// name's CRC-32 in place of the name; bound, it holds the interned name.

class MaterialReferenceAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void  SetFloatValue(const BoundCurve&, float) const override {}
    void  SetPPtrValue(const BoundCurve& bound, int instanceID) const override;    // ignored past the material count
    int   GetPPtrValue(const BoundCurve& bound) const override;                    // 0 past the material count
    bool  GenerateBinding(const TolvaStr& attribute, bool pptrCurve, GenericBinding& outBinding) const override;
    int   BindValue(Object& target, const GenericBinding& binding, uint32_t& outAttribute) const override;
    TolvaStr SerializedPropertyPathToCurveAttribute(Object&, const char*) const override { return TolvaStr(); }
    TolvaStr CurveAttributeToSerializedPath(const BoundCurve&) const override { return TolvaStr(); }
};

class MaterialPropertyAnimationBinding : public IAnimationBinding
{
public:
    // The property block's value when it holds the property, else the first loaded material's
    // in slot order that has it, else 0.
    float GetFloatValue(const BoundCurve& bound) const override;
    // Into the renderer's property block (a vector not yet there starts from zero), hash renewed.
    void  SetFloatValue(const BoundCurve& bound, float value) const override;
    void  SetPPtrValue(const BoundCurve&, int) const override {}
    int   GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool  GenerateBinding(const TolvaStr& attribute, bool pptrCurve, GenericBinding& outBinding) const override;
    int   BindValue(Object& target, const GenericBinding& binding, uint32_t& outAttribute) const override;
    TolvaStr SerializedPropertyPathToCurveAttribute(Object&, const char*) const override { return TolvaStr(); }
    TolvaStr CurveAttributeToSerializedPath(const BoundCurve&) const override { return TolvaStr(); }
};

void RegisterRendererAnimationBindings();      // when the animation module is there
void UnregisterRendererAnimationBindings();
