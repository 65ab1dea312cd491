#include "Runtime/Camera/Lighting/LightAnimationBinding.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Graphics/Skinning/SkinningModules.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
enum LightAttribute
{
    kColorR, kColorG, kColorB, kColorA, kCookieSize, kDrawHalo, kIntensity, kRange, kShadowStrength, kShadowBias, kShadowNormalBias,
    kSpotAngle, kLightAttributeCount
};

const char* const kAttributePaths[kLightAttributeCount] = {
    "m_Color.r", "m_Color.g", "m_Color.b", "m_Color.a", "m_CookieSize", "m_DrawHalo", "m_Intensity", "m_Range",
    "m_Shadows.m_Strength", "m_Shadows.m_Bias", "m_Shadows.m_NormalBias", "m_SpotAngle"};

uint32_t gAttributeHashes[kLightAttributeCount];
LightAnimationBinding* gLightBinding = nullptr;

int AttributeOf(uint32_t hash)
{
    for (int i = 0; i < kLightAttributeCount; ++i)
        if (gAttributeHashes[i] == hash)
            return i;
    return -1;
}

Light& TargetLight(const BoundCurve& bind)
{
    return *static_cast<Light*>(static_cast<Tolva::Component*>(bind.targetObject));
}
}

float LightAnimationBinding::GetFloatValue(const BoundCurve& bind) const
{
    const Light& light = TargetLight(bind);
    const ShadowSettings& shadows = light.GetShadowSettings();
    switch (AttributeOf(bind.customBindingAttribute))
    {
        case kColorR: return light.GetColor().r;
        case kColorG: return light.GetColor().g;
        case kColorB: return light.GetColor().b;
        case kColorA: return light.GetColor().a;
        case kCookieSize: return light.GetCookieSize();
        case kDrawHalo: return light.GetDrawHalo() ? 1.0f : 0.0f;
        case kIntensity: return light.GetIntensity();
        case kRange: return light.GetRange();
        case kShadowStrength: return shadows.m_Strength;
        case kShadowBias: return shadows.m_Bias;
        case kShadowNormalBias: return shadows.m_NormalBias;
        case kSpotAngle: return light.GetSpotAngle();
        default: return 0.0f;
    }
}

void LightAnimationBinding::SetFloatValue(const BoundCurve& bind, float value) const
{
    Light& light = TargetLight(bind);
    const int attribute = AttributeOf(bind.customBindingAttribute);
    if (attribute >= kColorR && attribute <= kColorA)
    {
        ColorRGBAf color = light.GetColor();
        float* channels[4] = {&color.r, &color.g, &color.b, &color.a};
        *channels[attribute - kColorR] = value;
        light.SetColor(color);
        return;
    }
    ShadowSettings& shadows = light.GetShadowSettingsForWrite();
    switch (attribute)
    {
        case kCookieSize: light.SetCookieSize(value); break;
        case kDrawHalo: light.SetDrawHalo(value != 0.0f); break;
        case kIntensity: light.SetIntensity(value); break;
        case kRange: light.SetRange(value); break;
        case kShadowStrength: shadows.m_Strength = value; break;
        case kShadowBias: shadows.m_Bias = value; break;
        case kShadowNormalBias: shadows.m_NormalBias = value; break;
        case kSpotAngle: light.SetSpotAngle(value); break;
        default: break;
    }
}

bool LightAnimationBinding::GenerateBinding(const TolvaStr& attribute, bool pptrCurve, GenericBinding& outBinding) const
{
    outBinding.attribute = ComputeStringCRC32(attribute.c_str());
    outBinding.isPPtrCurve = pptrCurve;
    return !pptrCurve && AttributeOf(outBinding.attribute) >= 0;
}

int LightAnimationBinding::BindValue(Object&, const GenericBinding& binding, uint32_t& boundAttribute) const
{
    const int attribute = AttributeOf(binding.attribute);
    if (binding.isPPtrCurve || attribute < 0)
        return kBindUnbound;
    boundAttribute = binding.attribute;
    return attribute == kDrawHalo ? kBindBool : kBindFloat;
}

void CreateLightAnimationBinding()
{
    ISkinningAnimation* animation = GetISkinningAnimation();
    if (animation == nullptr || gLightBinding != nullptr)
        return;
    for (int i = 0; i < kLightAttributeCount; ++i)
        gAttributeHashes[i] = ComputeStringCRC32(kAttributePaths[i]);
    gLightBinding = TOLVA_NEW(LightAnimationBinding, kMemAnimation)();
    animation->RegisterCustomBinding(Light::GetClassIDStatic(), LightAnimationBinding::kLightCustomBinding, gLightBinding);
}

void DestroyLightAnimationBinding()
{
    if (gLightBinding == nullptr)
        return;
    TOLVA_DELETE(gLightBinding, kMemAnimation);
    gLightBinding = nullptr;
}
