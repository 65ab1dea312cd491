/*
 * Copies a managed HumanDescription into the native one by reading raw memory at field offsets
 * obtained from the scripting runtime. GetLayout looks the offsets up by class and field name and
 * caches them for the current engine image; ConvertHumanDescription then walks the record and its
 * two arrays through Read and ReadString. The cache is a plain static without a lock, which is why
 * this code belongs on one thread.
 */
#include "Runtime/Animation/Avatars/KinetraAnimation.h"

#include "Runtime/Animation/Avatars/AvatarBuilder.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
// Where the managed records keep each field, asked of the runtime once per engine image.
struct ManagedDescriptionLayout
{
    // The image the offsets were taken from, and so the key of the cache; null until a lookup has
    // succeeded.
    MonoImage*  image = nullptr;
    size_t      human = 0, skeleton = 0, armTwist = 0, foreArmTwist = 0, upperLegTwist = 0, legTwist = 0, armStretch = 0, legStretch = 0,
                feetSpacing = 0, hasTranslationDoF = 0;
    // boneSize is the distance between array elements; the other offsets count from the start of
    // one element.
    size_t      boneSize = 0, boneTransformName = 0, boneHumanName = 0, boneLimit = 0;
    // These count from the start of the limit, not of the bone that contains it.
    size_t      limitMin = 0, limitMax = 0, limitCentre = 0, limitAxisLength = 0, limitUseDefault = 0;
    size_t      skeletonSize = 0, skeletonName = 0, skeletonPosition = 0, skeletonRotation = 0, skeletonScale = 0, skeletonPoseGiven = 0;
};

// Logs the first field the class lacks.
bool Offsets(ScriptingClassPtr klass, const char* className, std::initializer_list<std::pair<const char*, size_t*>> fields)
{
    // Stops at the first missing field. A null class is reported as lacking its first field, so a
    // caller that gets true also knows the class exists.
    for (const auto& field : fields)
        if (klass == nullptr || !Scripting::GetValueFieldOffset(klass, field.first, *field.second))
        {
            ErrorString(Format("The engine assembly's %s lacks the field %s that the avatar builder reads", className, field.first).c_str());
            return false;
        }
    return true;
}

// Returns the cached offsets, or null when there is no engine image or a field is missing. A
// failure is not cached: the next call looks everything up again and logs again. The pointer leads
// to the one static record, whose contents change when a different engine image is met.
const ManagedDescriptionLayout* GetLayout()
{
    static ManagedDescriptionLayout layout;
    MonoImage* image = GetMonoManagerPtr() != nullptr ? GetMonoManager().GetEngineImage() : nullptr;
    if (image == nullptr)
        return nullptr;
    if (layout.image == image)
        return &layout;
    // Filled on the side and copied over at the end, so a lookup that fails halfway never leaves a
    // mix of old and new offsets in the cache.
    ManagedDescriptionLayout found;
    found.image = image;
    ScriptingClassPtr description = scripting_class_from_name(image, "TolvaEngine", "HumanDescription");
    ScriptingClassPtr bone = scripting_class_from_name(image, "TolvaEngine", "HumanBone");
    ScriptingClassPtr limit = scripting_class_from_name(image, "TolvaEngine", "HumanLimit");
    ScriptingClassPtr skeleton = scripting_class_from_name(image, "TolvaEngine", "SkeletonBone");
    const bool complete =
        Offsets(description, "HumanDescription", {{"human", &found.human}, {"skeleton", &found.skeleton}, {"m_ArmTwist", &found.armTwist},
                              {"m_ForeArmTwist", &found.foreArmTwist}, {"m_UpperLegTwist", &found.upperLegTwist}, {"m_LegTwist", &found.legTwist},
                              {"m_ArmStretch", &found.armStretch}, {"m_LegStretch", &found.legStretch}, {"m_FeetSpacing", &found.feetSpacing},
                              {"m_HasTranslationDoF", &found.hasTranslationDoF}}) &&
        Offsets(bone, "HumanBone", {{"m_BoneName", &found.boneTransformName}, {"m_HumanName", &found.boneHumanName}, {"limit", &found.boneLimit}}) &&
        Offsets(limit, "HumanLimit", {{"m_Min", &found.limitMin}, {"m_Max", &found.limitMax}, {"m_Center", &found.limitCentre},
                        {"m_AxisLength", &found.limitAxisLength}, {"m_UseDefaultValues", &found.limitUseDefault}}) &&
        Offsets(skeleton, "SkeletonBone", {{"name", &found.skeletonName}, {"position", &found.skeletonPosition}, {"rotation", &found.skeletonRotation},
                           {"scale", &found.skeletonScale}, {"transformModified", &found.skeletonPoseGiven}});
    if (!complete)
        return nullptr;
    // Asked only once complete is true, because that proves bone and skeleton are not null.
    found.boneSize = size_t(scripting_class_array_element_size(bone));
    found.skeletonSize = size_t(scripting_class_array_element_size(skeleton));
    layout = found;
    return &layout;
}

// memcpy avoids any assumption about the alignment or the declared type of the memory at that
// offset. T has to be trivially copyable and as wide as the managed field.
template<class T>
T Read(const char* record, size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof(T));
    return value;
}

// The record holds a reference to the managed string, so the reference is read first and the text
// converted from it.
TolvaStr ReadString(const char* record, size_t offset)
{
    return scripting_cpp_string_for(Read<ScriptingStringPtr>(record, offset));
}
} // namespace

bool ConvertHumanDescription(const void* script, HumanDescription& description)
{
    // Fetched before description is touched, so a false return leaves the caller's description as
    // it was.
    const ManagedDescriptionLayout* layout = GetLayout();
    if (layout == nullptr)
        return false;
    const char* record = static_cast<const char*>(script);
    description.m_Human.clear();
    description.m_Skeleton.clear();
    ScriptingArrayPtr human = Read<ScriptingArrayPtr>(record, layout->human);
    for (size_t i = 0; i < scripting_array_length_safe(human); ++i)
    {
        // The elements are structs stored inline in the array, so this is an address inside the
        // array and not a reference to follow.
        const char* bone = static_cast<const char*>(scripting_array_element_ptr(human, i, layout->boneSize));
        // The limit is embedded in the bone, so the offsets add up: with boneLimit 16 and limitMax
        // 12, the maximum is read 28 bytes into the bone.
        const char* limit = bone + layout->boneLimit;
        ::HumanBone out;
        out.m_TransformName = ReadString(bone, layout->boneTransformName);
        out.m_HumanBoneName = ReadString(bone, layout->boneHumanName);
        out.m_Limit.m_Min = Read<Vector3f>(limit, layout->limitMin);
        out.m_Limit.m_Max = Read<Vector3f>(limit, layout->limitMax);
        out.m_Limit.m_Centre = Read<Vector3f>(limit, layout->limitCentre);
        out.m_Limit.m_AxisLength = Read<float>(limit, layout->limitAxisLength);
        // The managed flag has the opposite sense of m_Custom. Only exactly 1 means defaults, so
        // both 0 and 2 give a custom limit.
        out.m_Limit.m_Custom = Read<int32_t>(limit, layout->limitUseDefault) != 1;
        description.m_Human.push_back(out);
    }
    ScriptingArrayPtr skeleton = Read<ScriptingArrayPtr>(record, layout->skeleton);
    for (size_t i = 0; i < scripting_array_length_safe(skeleton); ++i)
    {
        const char* bone = static_cast<const char*>(scripting_array_element_ptr(skeleton, i, layout->skeletonSize));
        SkeletonBone out;
        out.m_Name = ReadString(bone, layout->skeletonName);
        out.m_Position = Read<Vector3f>(bone, layout->skeletonPosition);
        out.m_Rotation = Read<Quaternionf>(bone, layout->skeletonRotation);
        out.m_Scale = Read<Vector3f>(bone, layout->skeletonScale);
        out.m_PoseGiven = Read<int32_t>(bone, layout->skeletonPoseGiven) != 0;
        description.m_Skeleton.push_back(out);
    }
    description.m_ArmTwist = Read<float>(record, layout->armTwist);
    description.m_ForeArmTwist = Read<float>(record, layout->foreArmTwist);
    description.m_UpperLegTwist = Read<float>(record, layout->upperLegTwist);
    description.m_LegTwist = Read<float>(record, layout->legTwist);
    description.m_ArmStretch = Read<float>(record, layout->armStretch);
    description.m_LegStretch = Read<float>(record, layout->legStretch);
    description.m_FeetSpacing = Read<float>(record, layout->feetSpacing);
    description.m_HasTranslationDoF = Read<int32_t>(record, layout->hasTranslationDoF) != 0;
    return true;
}
