#pragma once

// Animation curves that drive renderers: the custom binding that swaps the sprite of a sprite
// renderer from an object-reference curve on "m_Sprite" (binding type 23 of class 212), and the
// value reader of the renderer material-property binding (type 22 of class 25).

#include "Runtime/Graphics/AnimationBinding.h"

#include <cstdint>

class Object;
class Renderer;

// The sprite binding: stateless; its target is a SpriteRenderer and its bound attribute 0.
class SpriteAnimationBinding : public IAnimationBinding
{
public:
    float    GetFloatValue(const BoundCurve&) const override                 { return 0.0f; }
    void     SetFloatValue(const BoundCurve&, float) const override          {}
    void     SetPPtrValue(const BoundCurve& bind, int instanceID) const override;    // SetSprite
    int      GetPPtrValue(const BoundCurve& bind) const override;                    // the sprite's instance ID
    // only an object-reference curve named exactly "m_Sprite", attribute 0
    bool     GenerateBinding(const TolvaStr& attribute, bool pptrCurve, GenericBinding& outBinding) const override;
    int      BindValue(Object& target, const GenericBinding& binding, uint32_t& boundAttribute) const override;  // 213
    TolvaStr SerializedPropertyPathToCurveAttribute(Object&, const char*) const override   { return TolvaStr(); }
    TolvaStr CurveAttributeToSerializedPath(const BoundCurve&) const override              { return TolvaStr(); }
};

// Material-property bound attributes: bits 30-31 the kind, 28-29 the component, 0-27 the name.
enum MaterialPropertyKind
{
    kMaterialPropertyVector = 0,
    kMaterialPropertyColor = 1,
    kMaterialPropertyFloat = 2,
    kMaterialPropertyNone = 3,
};
uint32_t MakeMaterialPropertyAttribute(MaterialPropertyKind kind, int component, int nameID);

// The current value of the animated material property: the renderer's own property when its
// per-renderer sheet has it, else that of its first material (in slot order) whose shader has
// it; 0 when none does.
float ReadMaterialPropertyValue(Renderer& renderer, uint32_t boundAttribute);

// The binding object the sprite renderer registers with the animation system (made at its class
// initialisation, freed at its cleanup).
const IAnimationBinding* GetSpriteAnimationBinding();
void CreateSpriteAnimationBinding();
void DestroySpriteAnimationBinding();
