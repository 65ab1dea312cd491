/*
 * Lets animation curves drive a renderer's material slots and its material properties through two
 * custom bindings. GenerateBinding turns an attribute path into a 32-bit number, BindValue checks
 * the target and converts that number to the form used at run time, and the get and set methods
 * then decode it for each access. Slot curves replace the material reference itself, while
 * property curves write to the renderer's own property block and leave the material alone. The two
 * binding objects are shared globals that exist between the register and unregister calls.
 */
#include "Runtime/Graphics/RendererAnimationBinding.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"

#include <cstdlib>
#include <cstring>

namespace
{
// A slot path looks like m_Materials.Array.data[2], and a property path like material._Color.g or
// material._Cutoff.
const char kSlotPrefix[] = "m_Materials.Array.data[";
const char kPropertyPrefix[] = "material.";
// The low 28 bits hold the property name, first as a hash and after BindValue as an index. The
// component takes bits 28 and 29, the kind bits 30 and 31.
const uint32_t kNameBits = 0x0FFFFFFFu;

MaterialReferenceAnimationBinding* gReferenceBinding = nullptr;
MaterialPropertyAnimationBinding* gPropertyBinding = nullptr;

// The cast is unchecked and relies on BindValue having refused a target not derived from Renderer.
Renderer& RendererOf(const BoundCurve& bound)
{
    return *static_cast<Renderer*>(bound.targetObject);
}

// For example, 0x60000005 splits into kind 1, component 2 and name 5.
uint32_t KindOf(uint32_t attribute)      { return attribute >> 30; }
int      ComponentOf(uint32_t attribute) { return int((attribute >> 28) & 3u); }
int      NameOf(uint32_t attribute)      { return int(attribute & kNameBits); }

// The component letter's index and kind: r g b a for colours, x y z w for vectors.
bool ParseComponent(char letter, MaterialPropertyKind& kind, int& component)
{
    const char* const colors = "rgba";
    const char* const vectors = "xyzw";
    for (int i = 0; i < 4; ++i)
    {
        // The two letter sets share no letter, so the match also settles the kind: b is component
        // 2 of a colour, z component 2 of a vector. Without a match the outputs stay untouched.
        if (letter == colors[i] || letter == vectors[i])
        {
            kind = letter == colors[i] ? kMaterialPropertyColor : kMaterialPropertyVector;
            component = i;
            return true;
        }
    }
    return false;
}
}

void MaterialReferenceAnimationBinding::SetPPtrValue(const BoundCurve& bound, int instanceID) const
{
    Renderer& renderer = RendererOf(bound);
    const int slot = int(bound.customBindingAttribute);
    // A curve may name a slot this renderer lacks. It is skipped here because SetMaterial would
    // report an error for it.
    if (slot < renderer.GetMaterialCount())
        renderer.SetMaterial(PPtr<Tolva::Material>(instanceID), slot);
}

int MaterialReferenceAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    const Renderer& renderer = RendererOf(bound);
    const int slot = int(bound.customBindingAttribute);
    // A slot beyond the count reads as instance ID 0, the same as no material.
    return slot < renderer.GetMaterialCount() ? renderer.GetMaterial(slot).GetInstanceID() : 0;
}

bool MaterialReferenceAnimationBinding::GenerateBinding(const TolvaStr& attribute, bool pptrCurve, GenericBinding& outBinding) const
{
    const size_t prefix = sizeof(kSlotPrefix) - 1;
    if (!pptrCurve || attribute.compare(0, prefix, kSlotPrefix) != 0 || attribute.find(']', prefix) == TolvaStr::npos)
        return false;
    const char* digits = attribute.c_str() + prefix;
    char* end = nullptr;
    const long slot = std::strtol(digits, &end, 10);
    // When strtol consumes no digit it leaves end at the start, which refuses an empty index such
    // as data[]; negative slots are refused too.
    if (end == digits || slot < 0)
        return false;
    outBinding.attribute = uint32_t(slot);
    outBinding.isPPtrCurve = true;
    return true;
}

int MaterialReferenceAnimationBinding::BindValue(Object& target, const GenericBinding& binding, uint32_t& outAttribute) const
{
    if (!target.IsDerivedFrom(Renderer::GetClassIDStatic()))
        return kBindUnbound;
    outAttribute = binding.attribute;
    // Success is reported as the class ID of the referenced type, not as a bind kind like
    // kBindFloat.
    return Tolva::Material::GetClassIDStatic();
}

float MaterialPropertyAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    return ReadMaterialPropertyValue(RendererOf(bound), bound.customBindingAttribute);
}

void MaterialPropertyAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    Renderer& renderer = RendererOf(bound);
    const uint32_t attribute = bound.customBindingAttribute;
    // The block is made if absent and copied if shared, so the write can't reach another renderer.
    ShaderPropertySheet& sheet = renderer.GetCustomPropertiesRememberToUpdateHash().GetSheet();
    const uint32_t kind = KindOf(attribute);
    if (kind == uint32_t(kMaterialPropertyFloat))
        sheet.SetFloat(NameOf(attribute), value);
    else if (kind == uint32_t(kMaterialPropertyColor) || kind == uint32_t(kMaterialPropertyVector))
        sheet.SetVectorComponent(NameOf(attribute), ComponentOf(attribute), value, Vector4f(0.0f, 0.0f, 0.0f, 0.0f), false);
    // Must follow the write, since the hash would otherwise still describe the old values.
    sheet.ComputeHash();
}

bool MaterialPropertyAnimationBinding::GenerateBinding(const TolvaStr& attribute, bool pptrCurve, GenericBinding& outBinding) const
{
    const size_t prefix = sizeof(kPropertyPrefix) - 1;
    if (pptrCurve || attribute.compare(0, prefix, kPropertyPrefix) != 0)
        return false;
    // The search starts after the prefix, whose own dot must not count. In material._Color.g the
    // prefix is 9 long and the dot is at 15, leaving _Color as the name.
    const size_t dot = attribute.find('.', prefix);
    const TolvaStr name = attribute.substr(prefix, dot == TolvaStr::npos ? TolvaStr::npos : dot - prefix);
    if (name.empty())
        return false;
    MaterialPropertyKind kind = kMaterialPropertyFloat;
    int component = 0;
    // Exactly one letter may follow the dot, so the size must be dot + 2. A path without a dot
    // stays a float with component 0.
    if (dot != TolvaStr::npos && (attribute.size() != dot + 2 || !ParseComponent(attribute[dot + 1], kind, component)))
        return false;
    GetFastPropertyNameID(name.c_str());
    // Stores the hash, not an index; BindValue looks the index up later.
    outBinding.attribute = MakeMaterialPropertyAttribute(kind, component, ComputePropertyNameHash(name.c_str()));
    outBinding.isPPtrCurve = false;
    return true;
}

int MaterialPropertyAnimationBinding::BindValue(Object& target, const GenericBinding& binding, uint32_t& outAttribute) const
{
    if (!target.IsDerivedFrom(Renderer::GetClassIDStatic()))
        return kBindUnbound;
    Tintforge::FastPropertyName property;
    property.InitByNameHash(int(binding.attribute & kNameBits));
    if (!property.IsValid())
        return kBindUnbound;
    // Swaps the hash for the property index and keeps the top four bits: 0x6ABCDEF1 with index 7
    // becomes 0x60000007.
    outAttribute = (binding.attribute & ~kNameBits) | (uint32_t(property.index) & kNameBits);
    return kBindFloat;
}

void RegisterRendererAnimationBindings()
{
    ISkinningAnimation* animation = GetISkinningAnimation();
    // The reference binding stands for both, as they are created and deleted together. Without an
    // animation interface nothing is allocated, so a later call can still register.
    if (animation == nullptr || gReferenceBinding != nullptr)
        return;
    gReferenceBinding = TOLVA_NEW(MaterialReferenceAnimationBinding, kMemAnimation)();
    gPropertyBinding = TOLVA_NEW(MaterialPropertyAnimationBinding, kMemAnimation)();
    animation->RegisterCustomBinding(Renderer::GetClassIDStatic(), Renderer::kMaterialReferenceCustomBinding, gReferenceBinding);
    animation->RegisterCustomBinding(Renderer::GetClassIDStatic(), Renderer::kMaterialPropertyCustomBinding, gPropertyBinding);
}

void UnregisterRendererAnimationBindings()
{
    if (gReferenceBinding == nullptr)
        return;
    TOLVA_DELETE(gReferenceBinding, kMemAnimation);
    TOLVA_DELETE(gPropertyBinding, kMemAnimation);
    // Clearing the pointers makes a second unregister do nothing and lets registration run again.
    gReferenceBinding = nullptr;
    gPropertyBinding = nullptr;
}
