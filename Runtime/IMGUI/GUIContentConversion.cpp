#include "Runtime/IMGUI/GUIContentConversion.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoCallbackThunks.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"

#include <cstring>

namespace
{
// Where the managed class keeps its text, image and tooltip, found once per class.
struct ContentFields
{
    ScriptingClassPtr klass = nullptr;
    const void* vtable = nullptr;   // of the class, once its fields were found
    uint32_t text = 0, image = 0, tooltip = 0;
};
ContentFields gFields;

bool FindFields(ScriptingObjectPtr object)
{
    // Control after control brings content of one class: the object's vtable tells it without
    // asking the runtime for the class.
    if (gFields.vtable != nullptr && MonoObjectVTable(object) == gFields.vtable)
        return true;
    ScriptingClassPtr klass = scripting_object_get_class(object);
    if (klass == gFields.klass)
        return gFields.text != 0;
    gFields = ContentFields();
    gFields.klass = klass;
    ScriptingFieldPtr text = scripting_class_get_field_from_name(klass, "m_Text");
    ScriptingFieldPtr image = scripting_class_get_field_from_name(klass, "m_Image");
    ScriptingFieldPtr tooltip = scripting_class_get_field_from_name(klass, "m_Tooltip");
    if (text == nullptr || image == nullptr || tooltip == nullptr)
        return false;
    gFields.vtable = MonoObjectVTable(object);
    gFields.text = scripting_field_get_offset(text);
    gFields.image = scripting_field_get_offset(image);
    gFields.tooltip = scripting_field_get_offset(tooltip);
    return true;
}

ScriptingObjectPtr FieldObject(ScriptingObjectPtr object, uint32_t offset)
{
    ScriptingObjectPtr value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(object) + offset, sizeof(value));
    return value;
}

// The managed string's UTF-16 units copied as they are. A control after control with the same
// text (or none) finds it already there and copies nothing.
void AssignString(UTF16String& target, ScriptingObjectPtr object)
{
    MonoString* string = reinterpret_cast<MonoString*>(object);
    const int32_t length = string != nullptr ? mono_string_length(string) : 0;
    const char16_t* units = length > 0 ? reinterpret_cast<const char16_t*>(mono_string_chars(string)) : nullptr;
    AssignGUIText(target, units, length);
}

GUIContent& Convert(ScriptingObjectPtr scriptContent, GUIContent& content)
{
    content.m_Image = 0;
    if (!CheckGUIContent(scriptContent) || !FindFields(scriptContent))
    {
        AssignString(content.m_Text, nullptr);
        AssignString(content.m_Tooltip, nullptr);
        return content;
    }
    AssignString(content.m_Text, FieldObject(scriptContent, gFields.text));
    AssignString(content.m_Tooltip, FieldObject(scriptContent, gFields.tooltip));
    if (ScriptingObjectPtr image = FieldObject(scriptContent, gFields.image))
    {
        if (Object* native = Scripting::GetCachedPtrFromScriptingWrapper(image))
            content.m_Image = native->GetInstanceID();
    }
    return content;
}
} // namespace

bool CheckGUIContent(ScriptingObjectPtr scriptContent)
{
    if (scriptContent == nullptr)
        DebugStringToFile("GUIContent is null. Use GUIContent.none.", 0, "Runtime/IMGUI/GUIContent", 0, kLogModeWarning);
    return scriptContent != nullptr;
}

GUIContent& ConvertGUIContent(ScriptingObjectPtr scriptContent)
{
    static GUIContent temporary;
    return Convert(scriptContent, temporary);
}

GUIContent& ConvertGUIContentSecondary(ScriptingObjectPtr scriptContent)
{
    static GUIContent temporary;
    return Convert(scriptContent, temporary);
}
