/*
 * Turns blend-shape curve names into channel indices and moves curve values in and out of a
 * SkinnedMeshRenderer. GenerateBinding hashes the channel name without looking at a mesh,
 * BindValue later resolves that hash to an index in the target's mesh, and the float accessors
 * then use the index directly. The object holds no state of its own; the registered instance lives
 * in gBlendShapeBinding between the register and unregister calls.
 */
#include "Runtime/Graphics/Skinning/BlendShapeAnimationBinding.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Mesh/BlendShapeOperations.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/StringConversion.h"

#include <cstdlib>
#include <cstring>

namespace
{
const char kAttributePrefix[] = "blendShape.";
const char kPathPrefix[] = "m_BlendShapeWeights.Array.data[";

BlendShapeAnimationBinding* gBlendShapeBinding = nullptr;

// The cast is unchecked; it relies on BindValue having refused targets that are not skinned mesh
// renderers.
SkinnedMeshRenderer& BlendShapeRendererOf(const BoundCurve& bound)
{
    return *static_cast<SkinnedMeshRenderer*>(bound.targetObject);
}
}

float BlendShapeAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    return BlendShapeRendererOf(bound).GetBlendShapeWeight(int(bound.customBindingAttribute));
}

void BlendShapeAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    BlendShapeRendererOf(bound).SetBlendShapeWeight(int(bound.customBindingAttribute), value);
}

bool BlendShapeAnimationBinding::GenerateBinding(const TolvaStr& attribute, bool pptrCurve, GenericBinding& outBinding) const
{
    const size_t prefix = sizeof(kAttributePrefix) - 1;
    if (pptrCurve || attribute.compare(0, prefix, kAttributePrefix) != 0)
        return false;
    // Only the part after the prefix is hashed, so for blendShape.Smile the stored CRC is that of
    // Smile.
    outBinding.attribute = ComputeStringCRC32(attribute.c_str() + prefix);
    return true;
}

int BlendShapeAnimationBinding::BindValue(Object& target, const GenericBinding& binding, uint32_t& outAttribute) const
{
    if (!target.IsDerivedFrom(SkinnedMeshRenderer::GetClassIDStatic()))
        return kBindUnbound;
    const Mesh* mesh = static_cast<SkinnedMeshRenderer&>(target).GetMesh();
    if (mesh == nullptr)
        return kBindUnbound;
    // The index is a position in the current mesh's channel list, so another mesh may give the
    // same name another index.
    const int channel = GetBlendShapeChannelIndexByHash(mesh->GetBlendShapeData(), binding.attribute);
    if (channel < 0)
        return kBindUnbound;
    outAttribute = uint32_t(channel);
    return kBindFloat;
}

TolvaStr BlendShapeAnimationBinding::SerializedPropertyPathToCurveAttribute(Object& target, const char* propertyPath) const
{
    const size_t prefix = sizeof(kPathPrefix) - 1;
    if (propertyPath == nullptr || std::strncmp(propertyPath, kPathPrefix, prefix) != 0 || !target.IsDerivedFrom(SkinnedMeshRenderer::GetClassIDStatic()))
        return TolvaStr();
    const char* digits = propertyPath + prefix;
    char* end = nullptr;
    const long index = std::strtol(digits, &end, 10);
    // No digits, as in data[], leave end at the start; without this test strtol's 0 would pass for
    // channel 0.
    if (end == digits)
        return TolvaStr();
    const Mesh* mesh = static_cast<SkinnedMeshRenderer&>(target).GetMesh();
    // A number too large for long saturates in strtol and fails this range test too.
    if (mesh == nullptr || index < 0 || size_t(index) >= mesh->GetBlendShapeData().channels.size())
        return TolvaStr();
    return TolvaStr(kAttributePrefix) + GetBlendShapeChannelName(mesh->GetBlendShapeData(), int(index));
}

TolvaStr BlendShapeAnimationBinding::CurveAttributeToSerializedPath(const BoundCurve& bound) const
{
    return TolvaStr(kPathPrefix) + IntToString(int32_t(bound.customBindingAttribute)) + "]";
}

void RegisterBlendShapeAnimationBinding()
{
    ISkinningAnimation* animation = GetISkinningAnimation();
    // A second call keeps the first instance, and without a module nothing is allocated.
    if (animation == nullptr || gBlendShapeBinding != nullptr)
        return;
    gBlendShapeBinding = TOLVA_NEW(BlendShapeAnimationBinding, kMemAnimation)();
    animation->RegisterCustomBinding(SkinnedMeshRenderer::GetClassIDStatic(), SkinnedMeshRenderer::kBlendShapesCustomBinding, gBlendShapeBinding);
}

void UnregisterBlendShapeAnimationBinding()
{
    if (gBlendShapeBinding == nullptr)
        return;
    TOLVA_DELETE(gBlendShapeBinding, kMemAnimation);
    gBlendShapeBinding = nullptr;
}

BlendShapeAnimationBinding* GetBlendShapeAnimationBinding()
{
    return gBlendShapeBinding;
}
