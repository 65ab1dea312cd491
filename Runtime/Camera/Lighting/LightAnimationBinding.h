#pragma once

// Animation curves that drive lights: the custom binding (type 25 of class 108) through which a
// curve animates a light's colour channels, intensity, range, spot angle, cookie size, halo and
// shadow strength and biases, each named by the CRC-32 of its attribute path.

#include "Runtime/Graphics/AnimationBinding.h"

#include <cstdint>

class Light;

class LightAnimationBinding : public IAnimationBinding
{
public:
    enum { kLightCustomBinding = 25 };

    // the attribute's value; 0 for a hash that names none
    float    GetFloatValue(const BoundCurve& bind) const override;
    // through the light's setters (colour, intensity, spot angle, cookie size, range and halo
    // renew its halo and flare records); the shadow values are stored as they are
    void     SetFloatValue(const BoundCurve& bind, float value) const override;
    void     SetPPtrValue(const BoundCurve&, int) const override            {}
    int      GetPPtrValue(const BoundCurve&) const override                 { return 0; }
    // the attribute's hash; true when it names one of the light's animated values
    bool     GenerateBinding(const TolvaStr& attribute, bool pptrCurve, GenericBinding& outBinding) const override;
    // kBindFloat or kBindBool (the halo) with the hash as the bound attribute; kBindUnbound for an
    // object-reference curve or an unknown hash
    int      BindValue(Object& target, const GenericBinding& binding, uint32_t& boundAttribute) const override;
    TolvaStr SerializedPropertyPathToCurveAttribute(Object&, const char*) const override   { return TolvaStr(); }
    TolvaStr CurveAttributeToSerializedPath(const BoundCurve&) const override              { return TolvaStr(); }
};

// Made and registered with the animation module at the light's class initialisation (nothing
// without the module); freed at its cleanup.
void CreateLightAnimationBinding();
void DestroyLightAnimationBinding();
