// The internal calls of the managed GraphicsSettings: the mode and the shader of each built-in
// deferred shader type. Main thread only; without loaded settings they answer 0 or null.

#include "Runtime/Camera/Settings/GraphicsSettings.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Expands to several statements and declares the local "settings" that the rest of the body uses,
// so it stands first in a binding and appears once per scope. The arguments after the name are the
// value returned without a manager; a void binding passes none, which leaves a plain return.
#define GRAPHICS_SETTINGS_BINDING(name, ...)                          \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                   \
    GraphicsSettings* settings = GetGraphicsSettingsPtr();            \
    if (settings == nullptr)                                          \
        return __VA_ARGS__

int GraphicsSettings_GetShaderMode(int type)
{
    GRAPHICS_SETTINGS_BINDING("GetShaderMode", 0);
    // A type outside 0..2 reads the deferred-shading record, so 7 answers the same mode as 0.
    return settings->GetBuiltinShaderSettings(type).m_Mode;
}

void GraphicsSettings_SetShaderMode(int type, int mode)
{
    GRAPHICS_SETTINGS_BINDING("SetShaderMode");
    // The mode is stored as given, and for a type outside 0..2 it lands in the deferred-shading
    // record.
    settings->GetBuiltinShaderSettings(type).m_Mode = mode;
}

ScriptingObjectPtr GraphicsSettings_GetCustomShader(int type)
{
    GRAPHICS_SETTINGS_BINDING("GetCustomShader", nullptr);
    Shader* shader = settings->GetBuiltinShaderSettings(type).m_Shader;
    return Scripting::ScriptingWrapperFor(shader);
}

void GraphicsSettings_SetCustomShader(int type, ScriptingObjectPtr shader)
{
    GRAPHICS_SETTINGS_BINDING("SetCustomShader");
    settings->GetBuiltinShaderSettings(type).m_Shader = Scripting::NativeOf<Shader>(shader);
}

const char* const kGraphicsSettingsNames[] = {
    "TolvaEngine.Rendering.GraphicsSettings::GetShaderMode",
    "TolvaEngine.Rendering.GraphicsSettings::SetShaderMode",
    "TolvaEngine.Rendering.GraphicsSettings::GetCustomShader",
    "TolvaEngine.Rendering.GraphicsSettings::SetCustomShader",
    nullptr,
};
// Paired with the names by position: entry i here implements name i, so both tables change
// together. Only the name table ends with a null entry.
const void* const kGraphicsSettingsFunctions[] = {
    SCRIPTING_ICALL(GraphicsSettings_GetShaderMode),
    SCRIPTING_ICALL(GraphicsSettings_SetShaderMode),
    SCRIPTING_ICALL(GraphicsSettings_GetCustomShader),
    SCRIPTING_ICALL(GraphicsSettings_SetCustomShader),
};
SCRIPTING_BINDINGS_TABLE(kRenderingClassesBindings, RegisterGraphicsSettingsBindings, kGraphicsSettingsNames, kGraphicsSettingsFunctions);
}
