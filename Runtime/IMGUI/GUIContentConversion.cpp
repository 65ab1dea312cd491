#include "Runtime/IMGUI/GUIContentConversion.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"

#include <cstring>

namespace
{
// Where the managed class keeps its text, image and tooltip, found once per class.
struct ContentFields
{
    ScriptingClassPtr klass = nullptr;
    uint32_t text = 0, image = 0, tooltip = 0;
};
ContentFields gFields;

bool FindFields(ScriptingClassPtr klass)
{
    if (klass == gFields.klass)
        return gFields.text != 0;
    gFields = ContentFields();
    gFields.klass = klass;
    ScriptingFieldPtr text = scripting_class_get_field_from_name(klass, "m_Text");
    ScriptingFieldPtr image = scripting_class_get_field_from_name(klass, "m_Image");
    ScriptingFieldPtr tooltip = scripting_class_get_field_from_name(klass, "m_Tooltip");
    if (text == nullptr || image == nullptr || tooltip == nullptr)
        return false;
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

void AssignString(UTF16String& target, ScriptingObjectPtr string)
{
    target.AssignUTF8(string != nullptr ? scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(string)).c_str() : "");
}

GUIContent& Convert(ScriptingObjectPtr scriptContent, GUIContent& content)
{
    content.m_Text.AssignUTF8("");
    content.m_Tooltip.AssignUTF8("");
    content.m_Image = 0;
    if (scriptContent == nullptr)
    {
        DebugStringToFile("GUIContent is null. Use GUIContent.none.", 0, "Runtime/IMGUI/GUIContent", 0, kLogModeWarning);
        return content;
    }
    if (!FindFields(scripting_object_get_class(scriptContent)))
        return content;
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
