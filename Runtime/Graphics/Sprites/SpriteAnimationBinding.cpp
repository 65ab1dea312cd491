/*
 * Reads and writes what animation curves drive on a renderer. A sprite curve is first accepted by
 * GenerateBinding and typed by BindValue; after that each write lands in SetPPtrValue, which hands
 * the instance ID to the SpriteRenderer behind the curve's target. Material properties take
 * another way: MakeMaterialPropertyAttribute packs kind, component and name into 32 bits, and
 * ReadMaterialPropertyValue unpacks them to look the value up. The one binding object sits in
 * gSpriteBinding, which is null until CreateSpriteAnimationBinding runs and again after
 * DestroySpriteAnimationBinding.
 */
#include "Runtime/Graphics/Sprites/SpriteAnimationBinding.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"
#include "Runtime/Shaders/Material.h"

namespace
{
SpriteAnimationBinding* gSpriteBinding = nullptr;

SpriteRenderer* TargetRenderer(const BoundCurve& bind)
{
    // The casts are unchecked, so the curve must have been bound to a SpriteRenderer.
    return static_cast<SpriteRenderer*>(static_cast<Tolva::Component*>(bind.targetObject));
}
}

void SpriteAnimationBinding::SetPPtrValue(const BoundCurve& bind, int instanceID) const
{
    TargetRenderer(bind)->SetSprite(PPtr<Sprite>(instanceID));
}

int SpriteAnimationBinding::GetPPtrValue(const BoundCurve& bind) const
{
    return TargetRenderer(bind)->GetSprite().GetInstanceID();
}

bool SpriteAnimationBinding::GenerateBinding(const TolvaStr& attribute, bool pptrCurve, GenericBinding& outBinding) const
{
    if (!pptrCurve || attribute != "m_Sprite")
        return false;
    outBinding.attribute = 0;
    outBinding.isPPtrCurve = true;
    return true;
}

int SpriteAnimationBinding::BindValue(Object&, const GenericBinding&, uint32_t&) const
{
    return Sprite::GetClassIDStatic();
}

uint32_t MakeMaterialPropertyAttribute(MaterialPropertyKind kind, int component, int nameID)
{
    // Kind 1, component 1 and name 5 give 0x50000005. A name ID must fit in 28 bits, since higher
    // bits are cut off.
    return (uint32_t(kind) << 30) | ((uint32_t(component) & 3) << 28) | (uint32_t(nameID) & 0x0FFFFFFF);
}

float ReadMaterialPropertyValue(Renderer& renderer, uint32_t boundAttribute)
{
    const int kind = int(boundAttribute >> 30);
    const int component = int((boundAttribute >> 28) & 3);
    Tintforge::FastPropertyName name;
    name.index = int(boundAttribute & 0x0FFFFFFF);
    if (const SharedPropertySheet* custom = renderer.GetCustomProperties())
    {
        const ShaderPropertySheet& sheet = custom->GetSheet();
        float value = 0;
        Vector4f vector;
        if (kind == kMaterialPropertyFloat && sheet.GetFloat(name.index, value))
            return value;
        if ((kind == kMaterialPropertyVector || kind == kMaterialPropertyColor) && sheet.GetVector(name.index, vector))
            return vector[component];
    }
    // Without this return, kind None would reach the colour read below, which serves whatever
    // isn't a float.
    if (kind == kMaterialPropertyNone)
        return 0.0f;
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
    {
        Tolva::Material* material = renderer.GetMaterial(slot);
        if (material == nullptr || !material->HasProperty(name))
            continue;
        if (kind == kMaterialPropertyFloat)
            return material->GetFloat(name);
        const ColorRGBAf color = material->GetColor(name);
        const float components[4] = {color.r, color.g, color.b, color.a};
        return components[component];
    }
    return 0.0f;
}

const IAnimationBinding* GetSpriteAnimationBinding()
{
    return gSpriteBinding;
}

void CreateSpriteAnimationBinding()
{
    // A second call keeps the object that is already there.
    if (gSpriteBinding == nullptr)
        gSpriteBinding = TOLVA_NEW(SpriteAnimationBinding, kMemAnimation)();
}

void DestroySpriteAnimationBinding()
{
    TOLVA_DELETE(gSpriteBinding, kMemAnimation);
    gSpriteBinding = nullptr;
}
