/*
 * Hashes managed strings and builds the managed arrays that scripts receive. Both array builders
 * find their element class by name through the object they are given, allocate the array at full
 * length and then fill it by index. Clip records are copied in as raw bytes, while each parameter
 * becomes an object of its own whose fields are set by name.
 */
#include "Runtime/Animation/Controllers/ControllerScriptRecords.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstring>

namespace ControllerScripting
{
namespace
{
// Writes a value type at a named field of a managed object; false when the class lacks it.
template<class T>
bool SetField(ScriptingObjectPtr object, const char* name, const T& value)
{
    ScriptingFieldPtr field = scripting_class_get_field_from_name(scripting_object_get_class(object), name);
    if (field == nullptr)
        return false;
    // Overwrites sizeof(T) bytes, so T needs the managed field's width: hence the int32_t for
    // m_Type and the uint8_t for m_DefaultBool below.
    std::memcpy(reinterpret_cast<char*>(object) + scripting_field_get_offset(field), &value, sizeof(T));
    return true;
}
} // namespace

uint32_t HashOfManagedString(ScriptingStringPtr name)
{
    if (name == nullptr)
        return 0;
    static_assert(sizeof(mono_unichar2) == sizeof(char16_t), "UTF-16 code units");
    // The length counts UTF-16 code units, not bytes, so a character outside the basic plane
    // counts as two.
    return Animator::StringToHash(reinterpret_cast<const char16_t*>(mono_string_chars(name)), size_t(mono_string_length(name)));
}

ScriptingClassPtr EngineClassNear(ScriptingObjectPtr near, const char* name)
{
    // The most derived class of near picks the assembly, so an instance of a subclass from another
    // assembly would send the search there.
    return scripting_class_from_name(scripting_class_get_image(scripting_object_get_class(near)), "TolvaEngine", name);
}

ScriptingArrayPtr ClipInfoArray(ScriptingObjectPtr near, const std::vector<AnimatorClipInfo>& clips)
{
    ScriptingArrayPtr array = scripting_array_new(EngineClassNear(near, "AnimatorClipInfo"), sizeof(AnimatorClipInfo), clips.size());
    for (size_t i = 0; i < clips.size(); ++i)
    {
        // Changed on a copy: the caller's record keeps its ID, and the element keeps its weight
        // and index.
        AnimatorClipInfo info = clips[i];
        if (PPtr<AnimationClip>(info.m_ClipInstanceID).operator AnimationClip*() == nullptr)
            info.m_ClipInstanceID = 0;
        // Elements lie inline in the array, 8 bytes each (ID, then weight), so the managed struct
        // must have the same layout.
        std::memcpy(scripting_array_element_ptr(array, i, sizeof(AnimatorClipInfo)), &info, sizeof(info));
    }
    return array;
}

ScriptingArrayPtr ParameterArray(ScriptingObjectPtr near, const std::vector<AnimatorControllerParameterInfo>& parameters)
{
    const ScriptingClassPtr klass = EngineClassNear(near, "AnimatorControllerParameter");
    if (klass == nullptr)
    {
        ErrorString("The engine assembly has no class AnimatorControllerParameter.");
        return nullptr;
    }
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(ScriptingObjectPtr), parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const AnimatorControllerParameterInfo& info = parameters[i];
        ScriptingObjectPtr parameter = scripting_object_new(klass);
        // The name is a reference, so it does not go through SetField's plain byte copy.
        Scripting::SetScriptingReferenceField(parameter, "m_Name", reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(info.m_Name.c_str())));
        // SetField's result is ignored: a field the class lacks is passed over and the others are
        // still set.
        SetField(parameter, "m_Type", int32_t(info.m_Type));
        SetField(parameter, "m_DefaultFloat", info.m_DefaultFloat);
        SetField(parameter, "m_DefaultInt", info.m_DefaultInt);
        SetField(parameter, "m_DefaultBool", uint8_t(info.m_DefaultBool ? 1 : 0));
        Scripting::SetScriptingArrayElement(array, i, parameter);
    }
    return array;
}
}
