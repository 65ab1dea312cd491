// The script side of shader assets: the class TolvaEngine.Shader. Every binding runs on the main
// thread only.

#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ScriptingPropertyName.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"

namespace
{
typedef uint8_t ManagedBool;

Shader* SelfOf(ScriptingObjectPtr self)
{
    return Scripting::SelfOf<Shader>(self);
}

ScriptingObjectPtr Shader_Find(ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("Find", nullptr);
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr && !name.IsNull() ? Scripting::ScriptingWrapperFor(mapper->FindShader(name.AsUTF8())) : nullptr;
}

ScriptingObjectPtr Shader_FindBuiltin(ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("FindBuiltin", nullptr);
    if (name.IsNull())
        return nullptr;
    return Scripting::ScriptingWrapperFor(GetBuiltinResources().GetResource(Shader::GetClassIDStatic(), name.AsUTF8().c_str()));
}

ManagedBool Shader_Get_Custom_PropIsSupported(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isSupported", 0);
    Shader* shader = SelfOf(self);
    return shader != nullptr && shader->IsSupported();
}

int Shader_Get_Custom_PropMaximumLOD(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_maximumLOD", 0);
    Shader* shader = SelfOf(self);
    return shader != nullptr ? shader->GetMaximumLOD() : 0;
}

void Shader_Set_Custom_PropMaximumLOD(ScriptingObjectPtr self, int lod)
{
    SCRIPTINGAPI_THREAD_CHECK("set_maximumLOD");
    if (Shader* shader = SelfOf(self))
        shader->SetMaximumLOD(lod);
}

int Shader_Get_Custom_PropGlobalMaximumLOD()
{
    SCRIPTINGAPI_THREAD_CHECK("get_globalMaximumLOD", 0);
    return Shader::GetGlobalMaximumLOD();
}

void Shader_Set_Custom_PropGlobalMaximumLOD(int lod)
{
    SCRIPTINGAPI_THREAD_CHECK("set_globalMaximumLOD");
    Shader::SetGlobalMaximumLOD(lod);
}

int Shader_Get_Custom_PropRenderQueue(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_renderQueue", 0);
    Shader* shader = SelfOf(self);
    return shader != nullptr && shader->GetShaderImpl() != nullptr ? shader->GetShaderImpl()->GetQueue() : 0;
}

int Shader_Get_Custom_PropDisableBatching(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_disableBatching", 0);
    Shader* shader = SelfOf(self);
    return shader != nullptr && shader->GetShaderImpl() != nullptr ? shader->GetShaderImpl()->GetDisableBatching() : 0;
}

int Shader_PropertyToID(MonoString* name)
{
    SCRIPTINGAPI_THREAD_CHECK("PropertyToID", 0);
    return ScriptingStringToFastPropertyName(name).index;
}

const char* const kShaderNames[] = {
    "TolvaEngine.Shader::Find",
    "TolvaEngine.Shader::FindBuiltin",
    "TolvaEngine.Shader::get_isSupported",
    "TolvaEngine.Shader::get_maximumLOD",
    "TolvaEngine.Shader::set_maximumLOD",
    "TolvaEngine.Shader::get_globalMaximumLOD",
    "TolvaEngine.Shader::set_globalMaximumLOD",
    "TolvaEngine.Shader::get_renderQueue",
    "TolvaEngine.Shader::get_disableBatching",
    "TolvaEngine.Shader::PropertyToID",
    nullptr};
const void* const kShaderFunctions[] = {
    SCRIPTING_ICALL(Shader_Find),
    SCRIPTING_ICALL(Shader_FindBuiltin),
    SCRIPTING_ICALL(Shader_Get_Custom_PropIsSupported),
    SCRIPTING_ICALL(Shader_Get_Custom_PropMaximumLOD),
    SCRIPTING_ICALL(Shader_Set_Custom_PropMaximumLOD),
    SCRIPTING_ICALL(Shader_Get_Custom_PropGlobalMaximumLOD),
    SCRIPTING_ICALL(Shader_Set_Custom_PropGlobalMaximumLOD),
    SCRIPTING_ICALL(Shader_Get_Custom_PropRenderQueue),
    SCRIPTING_ICALL(Shader_Get_Custom_PropDisableBatching),
    SCRIPTING_ICALL(Shader_PropertyToID),
};
SCRIPTING_BINDINGS_TABLE(kShaderBindings, RegisterShaderBindings, kShaderNames, kShaderFunctions);
}
