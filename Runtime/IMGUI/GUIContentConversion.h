#pragma once

// A script's GUIContent turned into the GUI's native content: its text and tooltip as UTF-16 and
// the instance ID of its image. Main thread only.

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Scripting/ScriptingApi.h"

// False for a null content, which logs "GUIContent is null. Use GUIContent.none.": the check a
// control that does not read its content makes in place of a conversion.
bool CheckGUIContent(ScriptingObjectPtr scriptContent);
// The process-wide temporary the next conversion overwrites; a null content logs
// "GUIContent is null. Use GUIContent.none." and gives empty content.
GUIContent& ConvertGUIContent(ScriptingObjectPtr scriptContent);
// The same into a second temporary, which the first conversion leaves intact.
GUIContent& ConvertGUIContentSecondary(ScriptingObjectPtr scriptContent);
