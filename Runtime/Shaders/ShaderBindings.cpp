// The script side of shader assets and of the global shader state: the class TolvaEngine.Shader.
// Every binding runs on the main thread only.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/ComputeShaderBindings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ScriptingPropertyName.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTextureBinder.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Shaders/SharedPassContext.h"

namespace
{
// One byte wide, so a bool result crosses to the script side as 0 or 1.
typedef uint8_t ManagedBool;

// The result may be null. Each binding that takes a self tests it before use, so a wrapper without
// a shader reads as 0 and a set on it does nothing.
Shader* ShaderSelfOf(ScriptingObjectPtr self)
{
    return Scripting::SelfOf<Shader>(self);
}

// Looks the name up through the script mapper and wraps what it finds. The mapper and the name are
// both tested first, since either being null means there is nothing to look up and the answer is
// null.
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
    // Goes straight to the built-in resources by class and name, without the script mapper that
    // Find uses. The character pointer is used only inside this one expression, which is as long
    // as a temporary string would live.
    return Scripting::ScriptingWrapperFor(GetBuiltinResources().GetResource(Shader::GetClassIDStatic(), name.AsUTF8().c_str()));
}

ManagedBool Shader_Get_Custom_PropIsSupported(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isSupported", 0);
    Shader* shader = ShaderSelfOf(self);
    // The null test comes first, so a missing shader answers false and IsSupported is never called
    // through a null pointer.
    return shader != nullptr && shader->IsSupported();
}

int Shader_Get_Custom_PropMaximumLOD(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_maximumLOD", 0);
    Shader* shader = ShaderSelfOf(self);
    // A result of 0 can mean either a missing shader or a shader whose own limit is 0; callers
    // cannot tell the two apart.
    return shader != nullptr ? shader->GetMaximumLOD() : 0;
}

void Shader_Set_Custom_PropMaximumLOD(ScriptingObjectPtr self, int lod)
{
    SCRIPTINGAPI_THREAD_CHECK("set_maximumLOD");
    if (Shader* shader = ShaderSelfOf(self))
        shader->SetMaximumLOD(lod);
}

int Shader_Get_Custom_PropGlobalMaximumLOD()
{
    SCRIPTINGAPI_THREAD_CHECK("get_globalMaximumLOD", 0);
    return Shader::GetGlobalMaximumLOD();
}

// Needs no self, because the limit is shared by all shaders. A changed value reaches every loaded
// shader, so this does more work than the setter for a single shader.
void Shader_Set_Custom_PropGlobalMaximumLOD(int lod)
{
    SCRIPTINGAPI_THREAD_CHECK("set_globalMaximumLOD");
    Shader::SetGlobalMaximumLOD(lod);
}

int Shader_Get_Custom_PropRenderQueue(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_renderQueue", 0);
    Shader* shader = ShaderSelfOf(self);
    // Two things can be null here: the shader itself, and its runtime shader while none is known
    // yet. Both read as queue 0. A shader that stands in with the error shader shares that runtime
    // shader, so the queue reported is then the error shader's.
    return shader != nullptr && shader->GetShaderImpl() != nullptr ? shader->GetShaderImpl()->GetQueue() : 0;
}

int Shader_Get_Custom_PropDisableBatching(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_disableBatching", 0);
    Shader* shader = ShaderSelfOf(self);
    // Returns the mode as the runtime shader holds it, as an int and not as a yes or no. Fading is
    // not considered here; Shader::IsBatchingDisabled is the method that takes a fade value into
    // account.
    return shader != nullptr && shader->GetShaderImpl() != nullptr ? shader->GetShaderImpl()->GetDisableBatching() : 0;
}

int Shader_PropertyToID(MonoString* name)
{
    SCRIPTINGAPI_THREAD_CHECK("PropertyToID", 0);
    // Hands out only the index of the property name, a plain int like the nameID that the
    // SetGlobal bindings take, so scripts can resolve a name once and reuse the number.
    return ScriptingStringToFastPropertyName(name).index;
}

// The global keywords and values passes are applied with.
ShaderKeywordSet& GlobalKeywords()
{
    // Returns a reference into the default pass context, so enabling or disabling through it
    // changes the shared state directly and there is no separate step to apply it.
    return GetDefaultPassContext().keywords;
}

// The sheet belongs to the same default context as the keywords. All SetGlobal bindings that store
// a value write here, so they share one set of names.
ShaderPropertySheet& GlobalProperties()
{
    return GetDefaultPassContext().properties;
}

void Shader_EnableKeyword(ICallString keyword)
{
    SCRIPTINGAPI_THREAD_CHECK("EnableKeyword");
    // Enabling, disabling and querying all resolve the string through ShaderKeywords::Create,
    // which keeps the three in agreement about which keyword a name means.
    GlobalKeywords().Enable(ShaderKeywords::Create(keyword.AsUTF8().c_str()));
}

void Shader_DisableKeyword(ICallString keyword)
{
    SCRIPTINGAPI_THREAD_CHECK("DisableKeyword");
    GlobalKeywords().Disable(ShaderKeywords::Create(keyword.AsUTF8().c_str()));
}

ManagedBool Shader_IsKeywordEnabled(ICallString keyword)
{
    SCRIPTINGAPI_THREAD_CHECK("IsKeywordEnabled", 0);
    // Answers for the global set alone; a keyword enabled anywhere else does not show up here.
    return GlobalKeywords().IsEnabled(ShaderKeywords::Create(keyword.AsUTF8().c_str()));
}

void Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor(int nameID, const ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetGlobalColor");
    // The channels are stored in the order r, g, b, a, so a colour of (1, 0.5, 0, 1) becomes the
    // vector (1, 0.5, 0, 1). This binding converts nothing itself.
    GlobalProperties().SetVector(nameID, Vector4f(color->r, color->g, color->b, color->a), false);
}

void Shader_SetGlobalFloat(int nameID, float value)
{
    SCRIPTINGAPI_THREAD_CHECK("SetGlobalFloat");
    GlobalProperties().SetFloat(nameID, value, false);
}

void Shader_CUSTOM_INTERNAL_CALL_SetGlobalMatrix(int nameID, const Matrix4x4f* matrix)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetGlobalMatrix");
    GlobalProperties().SetMatrix(nameID, *matrix);
}

void Shader_SetGlobalTexture(int nameID, ScriptingObjectPtr texture)
{
    SCRIPTINGAPI_THREAD_CHECK("SetGlobalTexture");
    ShaderTextureObject bound;
    // The return value decides whether bound may be used: without a bindable texture the sheet is
    // given null instead of the contents of bound. The local bound exists only until this function
    // returns.
    const bool hasTexture = BindShaderTexture(Scripting::GetCachedPtrFromScriptingWrapper(texture), bound);
    GlobalProperties().SetTexture(nameID, hasTexture ? &bound : nullptr);
}

// A null, never initialised or released buffer sets none (identifier 0).
void Shader_SetGlobalBuffer(int nameID, ScriptingObjectPtr buffer)
{
    SCRIPTINGAPI_THREAD_CHECK("SetGlobalBuffer");
    // The sheet receives the buffer's identifier, not the script object.
    GlobalProperties().SetComputeBuffer(nameID, static_cast<int>(GetScriptComputeBufferID(buffer)));
}

// The parameters are unnamed because nothing is done with them. Only the thread check runs, and
// the same holds for the texture matrix name binding below; both remain in the tables so that
// their names resolve.
void Shader_SetGlobalTexGenMode(ICallString, int)
{
    SCRIPTINGAPI_THREAD_CHECK("SetGlobalTexGenMode");
}

void Shader_SetGlobalTextureMatrixName(ICallString, ICallString)
{
    SCRIPTINGAPI_THREAD_CHECK("SetGlobalTextureMatrixName");
}

void Shader_WarmupAllShaders()
{
    SCRIPTINGAPI_THREAD_CHECK("WarmupAllShaders");
    WarmupAllShaders();
}

// Entry i here names function i of kShaderFunctions, so the order must be the same in both: index
// 9, for example, is PropertyToID in each. The names are plain strings, so a swapped pair would
// compile and bind the wrong function. Only this array ends with a null entry.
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
    "TolvaEngine.Shader::EnableKeyword",
    "TolvaEngine.Shader::DisableKeyword",
    "TolvaEngine.Shader::IsKeywordEnabled",
    "TolvaEngine.Shader::INTERNAL_CALL_SetGlobalColor",
    "TolvaEngine.Shader::SetGlobalFloat",
    "TolvaEngine.Shader::INTERNAL_CALL_SetGlobalMatrix",
    "TolvaEngine.Shader::SetGlobalTexture",
    "TolvaEngine.Shader::SetGlobalTexGenMode",
    "TolvaEngine.Shader::SetGlobalTextureMatrixName",
    "TolvaEngine.Shader::WarmupAllShaders",
    "TolvaEngine.Shader::SetGlobalBuffer",
    nullptr};
// The pointers are stored untyped, so the compiler cannot compare a function's parameters with
// what the script side passes. SetGlobalBuffer comes last in both arrays, although its definition
// stands earlier above.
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
    SCRIPTING_ICALL(Shader_EnableKeyword),
    SCRIPTING_ICALL(Shader_DisableKeyword),
    SCRIPTING_ICALL(Shader_IsKeywordEnabled),
    SCRIPTING_ICALL(Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor),
    SCRIPTING_ICALL(Shader_SetGlobalFloat),
    SCRIPTING_ICALL(Shader_CUSTOM_INTERNAL_CALL_SetGlobalMatrix),
    SCRIPTING_ICALL(Shader_SetGlobalTexture),
    SCRIPTING_ICALL(Shader_SetGlobalTexGenMode),
    SCRIPTING_ICALL(Shader_SetGlobalTextureMatrixName),
    SCRIPTING_ICALL(Shader_WarmupAllShaders),
    SCRIPTING_ICALL(Shader_SetGlobalBuffer),
};
// Takes both arrays together; a new binding needs an entry in each, at the same index.
SCRIPTING_BINDINGS_TABLE(kShaderBindings, RegisterShaderBindings, kShaderNames, kShaderFunctions);
}
