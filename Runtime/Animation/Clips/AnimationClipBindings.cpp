/*
 * Walks the flat value list of a muscle clip's binding once. The type hash of the value at the
 * cursor decides both which binding is appended and how many values it covers. Only the leading X
 * value of a group is compared; the values after it are stepped over unread.
 */
#include "Runtime/Animation/Clips/AnimationClipBindings.h"

#include "Runtime/Animation/Bindings/AnimationClassIDs.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/ClipMuscleConstant.h"

namespace
{
enum TransformAttribute : uint32_t
{
    kBindPosition = 1,
    kBindRotation = 2,
    kBindScale = 3,
};
}

void BuildGenericBindingsFromClipBinding(const kinetra::ClipMuscleConstant* constant, dynamic_array<GenericBinding>& bindings)
{
    const kinetra::Clip* clip = constant != nullptr ? constant->m_Clip.Get() : nullptr;
    const kinetra::ValueArrayConstant* values = clip != nullptr ? clip->m_Binding.Get() : nullptr;
    if (values == nullptr || values->m_Count == 0 || values->m_ValueArray.IsNull())
        return;
    static const uint32_t kPositionX = ComputeStringCRC32("PositionX");
    static const uint32_t kQuaternionX = ComputeStringCRC32("QuaternionX");
    static const uint32_t kScaleX = ComputeStringCRC32("ScaleX");
    const kinetra::ValueConstant* value = values->m_ValueArray.Get();
    // The step depends on the kind of value, so the loop has no increment of its own: each branch
    // has to advance k, or the loop would not end.
    for (uint64_t k = 0; k < values->m_Count;)
    {
        const kinetra::ValueConstant& entry = value[k];
        bindings.push_back(GenericBinding());
        GenericBinding& binding = bindings.back();
        binding.classID = kTransformClassID;
        binding.path = entry.m_ID;
        if (entry.m_TypeID == kPositionX)
        {
            binding.attribute = kBindPosition;
            k += 3;
        }
        else if (entry.m_TypeID == kQuaternionX)
        {
            binding.attribute = kBindRotation;
            k += 4;
        }
        else if (entry.m_TypeID == kScaleX)
        {
            binding.attribute = kBindScale;
            k += 3;
        }
        else
        {
            // Replaces the Transform class and path set above: the value's ID identifies the
            // animator value itself, so it becomes the attribute.
            binding.classID = kAnimatorClassID;
            binding.path = 0;
            binding.attribute = entry.m_ID;
            k += 1;
        }
    }
}
