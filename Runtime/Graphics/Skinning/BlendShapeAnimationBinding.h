#pragma once

// Animation curves on blend-shape weights of skinned mesh renderers: attributes "blendShape."
// followed by a channel name, bound by the CRC-32 of the name to a channel of the renderer's
// current mesh, and the serialized paths "m_BlendShapeWeights.Array.data[<index>]" of the same
// weights. One stateless binding, registered with the animation module for (class 137, custom
// binding type 20) when that module is present.

#include "Runtime/Graphics/Skinning/SkinningModules.h"

class BlendShapeAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override;             // the renderer's weight of the channel
    void  SetFloatValue(const BoundCurve& bound, float value) const override; // stored unchanged
    void  SetPPtrValue(const BoundCurve&, int) const override {}
    int   GetPPtrValue(const BoundCurve&) const override { return 0; }
    // refuses object-reference curves and texts not starting with "blendShape." (case-sensitive)
    bool  GenerateBinding(const TolvaStr& attribute, bool pptrCurve, GenericBinding& outBinding) const override;
    // kBindFloat with the channel index, or kBindUnbound without a mesh or a matching channel
    int   BindValue(Object& target, const GenericBinding& binding, uint32_t& outAttribute) const override;
    TolvaStr SerializedPropertyPathToCurveAttribute(Object& target, const char* propertyPath) const override;
    TolvaStr CurveAttributeToSerializedPath(const BoundCurve& bound) const override;
};

// the binding made and registered when the animation module is there; nothing otherwise
void RegisterBlendShapeAnimationBinding();
void UnregisterBlendShapeAnimationBinding();
BlendShapeAnimationBinding* GetBlendShapeAnimationBinding();   // null when not registered
