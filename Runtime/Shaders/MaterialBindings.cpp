// The script side of materials: the class TolvaEngine.Material, a part of the shader bindings.
// Every binding runs on the main thread only.

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/ComputeShaderBindings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPassOptions.h"
#include "Runtime/Shaders/ScriptPassState.h"
#include "Runtime/Shaders/ScriptingPropertyName.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <vector>

namespace
{
// A single byte, so a boolean result has a fixed size when it crosses to script code. Zero is
// false and anything else true, which is why Material_GetTag tests the incoming flag against 0 and
// not against 1.
typedef uint8_t ManagedBool;
using Tolva::Material;

// Short form of the typed lookup for this class. The bindings that call it test the result for
// null and then do nothing or return a neutral value (nullptr, 0 or 0.0f), so a new binding has to
// make the same test before it uses the pointer.
Material* SelfOf(ScriptingObjectPtr self)
{
    return Scripting::SelfOf<Material>(self);
}

// Puts an integer from script straight into the name's index, with no string lookup. Nothing
// checks the number here, so it has to be an index that already stands for a property. Bindings
// that get a managed string use ScriptingStringToFastPropertyName instead.
Tintforge::FastPropertyName IDName(int nameID)
{
    Tintforge::FastPropertyName name;
    name.index = nameID;
    return name;
}

// The managed wrapper already exists when this runs; the native material is made second and then
// tied to it. The UTF-8 text is converted inside the call expression, so a temporary string lives
// until CreateMaterialFromString has returned. Storing the c_str() pointer in a local first could
// leave it dangling.
void Material_Internal_CreateWithString(ScriptingObjectPtr self, ICallString source)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_CreateWithString");
    Material* material = Material::CreateMaterialFromString(source.AsUTF8().c_str(), 0);
    Scripting::ConnectScriptingWrapperToObject(self, material);
}

// Raises a script exception for a shader that has no native object. This happens before any
// material is created, so on that path no native object is left over and self stays unconnected.
// The return after the raise is needed because the shader is dereferenced below.
void Material_Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shaderObject)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_CreateWithShader");
    Shader* shader = Scripting::NativeOf<Shader>(shaderObject);
    if (shader == nullptr)
    {
        Scripting::RaiseNullExceptionObject(shaderObject);
        return;
    }
    Scripting::ConnectScriptingWrapperToObject(self, Material::CreateMaterial(*shader, 0));
}

// Follows the shader variant, but the new material is a copy of another one. The source is only
// read, and it must resolve to a native object before it can be bound to the reference that
// CreateMaterial takes.
void Material_Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr sourceObject)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_CreateWithMaterial");
    Material* source = Scripting::NativeOf<Material>(sourceObject);
    if (source == nullptr)
    {
        Scripting::RaiseNullExceptionObject(sourceObject);
        return;
    }
    Scripting::ConnectScriptingWrapperToObject(self, Material::CreateMaterial(*source, 0));
}

ScriptingObjectPtr Material_Get_Custom_PropShader(ScriptingObjectPtr self)
{
    // The thread check comes before self is touched. Bindings with a result also give it a value
    // of their return type, the same one they return when there is no material; keep the two equal
    // when adding a getter.
    SCRIPTINGAPI_THREAD_CHECK("get_shader", nullptr);
    Material* material = SelfOf(self);
    return material != nullptr ? Scripting::ScriptingWrapperFor(material->GetShader()) : nullptr;
}

// Unlike the constructor binding, this one does not reject a missing shader: whatever NativeOf
// yields, null included, goes on to SetShader, which has to deal with it.
void Material_Set_Custom_PropShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    SCRIPTINGAPI_THREAD_CHECK("set_shader");
    if (Material* material = SelfOf(self))
        material->SetShader(Scripting::NativeOf<Shader>(shader));
}

// The colour arrives by address and is read without a null test, so the caller must pass a valid
// pointer. It is read only once the material has been found.
void Material_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, int nameID, const ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetColor");
    if (Material* material = SelfOf(self))
        material->SetColor(IDName(nameID), *color);
}

// The result goes out through the pointer. If self does not resolve, nothing is written and the
// caller's variable keeps its earlier content, so the caller should initialise it.
void Material_CUSTOM_INTERNAL_CALL_GetColor(ScriptingObjectPtr self, int nameID, ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetColor");
    if (Material* material = SelfOf(self))
        *color = material->GetColor(IDName(nameID));
}

void Material_SetFloat(ScriptingObjectPtr self, int nameID, float value)
{
    SCRIPTINGAPI_THREAD_CHECK("SetFloat");
    if (Material* material = SelfOf(self))
        material->SetFloat(IDName(nameID), value);
}

// A missing material gives 0.0f, which a script cannot tell apart from a property whose value is
// zero.
float Material_GetFloat(ScriptingObjectPtr self, int nameID)
{
    SCRIPTINGAPI_THREAD_CHECK("GetFloat", 0.0f);
    Material* material = SelfOf(self);
    return material != nullptr ? material->GetFloat(IDName(nameID)) : 0.0f;
}

// Takes the matrix by address as SetColor does its colour, with the same need for a valid pointer.
void Material_CUSTOM_INTERNAL_CALL_SetMatrix(ScriptingObjectPtr self, int nameID, const Matrix4x4f* matrix)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetMatrix");
    if (Material* material = SelfOf(self))
        material->SetMatrix(IDName(nameID), *matrix);
}

// Leaves the caller's matrix untouched when there is no material, like the colour getter.
void Material_CUSTOM_INTERNAL_CALL_GetMatrix(ScriptingObjectPtr self, int nameID, Matrix4x4f* matrix)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetMatrix");
    if (Material* material = SelfOf(self))
        *matrix = material->GetMatrix(IDName(nameID));
}

// The texture goes through the untyped wrapper lookup, not through NativeOf with a class, so this
// binding makes no check of its own on which kind of object it was given.
void Material_SetTexture(ScriptingObjectPtr self, int nameID, ScriptingObjectPtr texture)
{
    SCRIPTINGAPI_THREAD_CHECK("SetTexture");
    if (Material* material = SelfOf(self))
        material->SetTexture(IDName(nameID), Scripting::GetCachedPtrFromScriptingWrapper(texture));
}

ScriptingObjectPtr Material_GetTexture(ScriptingObjectPtr self, int nameID)
{
    SCRIPTINGAPI_THREAD_CHECK("GetTexture", nullptr);
    Material* material = SelfOf(self);
    return material != nullptr ? Scripting::ScriptingWrapperFor(material->GetTexture(IDName(nameID))) : nullptr;
}

// False can mean two things here: the material lacks the property, or self has no native material.
ManagedBool Material_HasProperty(ScriptingObjectPtr self, int nameID)
{
    SCRIPTINGAPI_THREAD_CHECK("HasProperty", 0);
    Material* material = SelfOf(self);
    return material != nullptr && material->HasProperty(IDName(nameID));
}

// Fills one vector with both pairs: x and y hold the scale, z and w the offset. The two setters
// below rely on the same layout. The name comes as a string, not as an ID, and the output stays as
// it was if self does not resolve.
void Material_Internal_GetTextureScaleAndOffset(ScriptingObjectPtr self, MonoString* name, Vector4f* output)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_GetTextureScaleAndOffset");
    if (Material* material = SelfOf(self))
        *output = material->GetTextureScaleAndOffset(ScriptingStringToFastPropertyName(name));
}

// A null, never initialised or released buffer sets none (identifier 0).
void Material_SetBuffer(ScriptingObjectPtr self, MonoString* name, ScriptingObjectPtr buffer)
{
    SCRIPTINGAPI_THREAD_CHECK("SetBuffer");
    // The material is given the buffer's identifier and not the buffer object, so this call passes
    // it no reference that could keep the buffer alive.
    if (Material* material = SelfOf(self))
        material->SetComputeBuffer(ScriptingStringToFastPropertyName(name), static_cast<int>(GetScriptComputeBufferID(buffer)));
}

// Scale and offset can only be stored together, so the current pair is read first and the scale
// written back unchanged. With a current value of (2, 3, 0, 0) and a new offset of (0.5, 0), the
// material gets scale (2, 3) and offset (0.5, 0).
void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(ScriptingObjectPtr self, MonoString* name, const Vector2f* offset)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetTextureOffset");
    Material* material = SelfOf(self);
    if (material == nullptr)
        return;
    const Tintforge::FastPropertyName property = ScriptingStringToFastPropertyName(name);
    const Vector4f current = material->GetTextureScaleAndOffset(property);
    material->SetTextureScaleAndOffset(property, Vector2f(current.x, current.y), *offset);
}

// Mirror image of the offset setter: z and w of the current value are written back as the offset.
// With (2, 3, 0.5, 0) and a new scale of (1, 1), the offset stays (0.5, 0).
void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(ScriptingObjectPtr self, MonoString* name, const Vector2f* scale)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetTextureScale");
    Material* material = SelfOf(self);
    if (material == nullptr)
        return;
    // Resolved once, so the read and the write below are sure to use the same property.
    const Tintforge::FastPropertyName property = ScriptingStringToFastPropertyName(name);
    const Vector4f current = material->GetTextureScaleAndOffset(property);
    material->SetTextureScaleAndOffset(property, *scale, Vector2f(current.z, current.w));
}

ScriptingStringPtr Material_GetTag(ScriptingObjectPtr self, ICallString tag, ManagedBool searchFallbacks, ICallString defaultValue)
{
    SCRIPTINGAPI_THREAD_CHECK("GetTag", nullptr);
    Material* material = SelfOf(self);
    if (material == nullptr)
        return nullptr;
    // The flag is turned round on the way: the script says whether to search fallbacks, while
    // GetTag gets true when they are not to be searched. A script value of 1 is therefore passed
    // as false, and 0 as true. The result is copied into a new managed string.
    return scripting_string_new(material->GetTag(tag.AsUTF8(), searchFallbacks == 0, defaultValue.AsUTF8()).c_str());
}

void Material_SetOverrideTag(ScriptingObjectPtr self, ICallString tag, ICallString value)
{
    SCRIPTINGAPI_THREAD_CHECK("SetOverrideTag");
    if (Material* material = SelfOf(self))
        material->SetOverrideTag(tag.AsUTF8(), value.AsUTF8());
}

// Blends the property values of two materials into self. All three objects are looked up with
// NativeOf and tested together, because this binding raises the exception itself and needs to know
// which object to report.
void Material_Lerp(ScriptingObjectPtr self, ScriptingObjectPtr startObject, ScriptingObjectPtr endObject, float t)
{
    SCRIPTINGAPI_THREAD_CHECK("Lerp");
    Material* start = Scripting::NativeOf<Material>(startObject);
    Material* end = Scripting::NativeOf<Material>(endObject);
    Material* material = Scripting::NativeOf<Material>(self);
    if (start == nullptr || end == nullptr || material == nullptr)
    {
        // Reports the first missing object in the order start, end, self. If start is valid and
        // both end and self are missing, the exception names end.
        Scripting::RaiseNullExceptionObject(start == nullptr ? startObject : end == nullptr ? endObject : self);
        return;
    }
    // Keeps the blend between the two ends: 1.5 becomes 1, -0.25 becomes 0, and 0.3 is left alone.
    const float clamped = std::min(std::max(t, 0.0f), 1.0f);
    // Only the property sheets take part. The shader, keywords, tags and render queue of start and
    // end are not read, so self keeps its own.
    material->GetWritableProperties().LerpProperties(start->GetProperties(), end->GetProperties(), clamped);
}

int Material_Get_Custom_PropPassCount(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_passCount", 0);
    Material* material = SelfOf(self);
    return material != nullptr ? material->GetPassCount() : 0;
}

// Makes one pass current for drawing from script and records it in the shared ScriptPassState. The
// result is 0 for a missing material, a pass number out of range, an unavailable pass, or a pass
// that yields no channels.
ManagedBool Material_SetPass(ScriptingObjectPtr self, int pass)
{
    SCRIPTINGAPI_THREAD_CHECK("SetPass", 0);
    Material* material = SelfOf(self);
    if (material == nullptr)
        return 0;
    const int passCount = material->GetPassCount();
    // Passes count from 0: with a count of 2, passes 0 and 1 are accepted, while 2 and -1 are
    // logged against the material and refused. This has to precede the availability test, which is
    // given the pass number as valid.
    if (pass < 0 || pass >= passCount)
    {
        ErrorStringObject(Format("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                                 material->GetName(), passCount).c_str(),
                          material->GetInstanceID());
        return 0;
    }
    // A pass the quality level leaves out (it requires soft vegetation, which is off).
    if (!IsMaterialPassAvailable(*material, pass))
        return 0;
    // The shared state is touched only after every refusal above, so a rejected call leaves the
    // shader and channels of the previous successful call in place.
    ScriptPassState& state = GetScriptPassState();
    state.shaderInstanceID = material->GetShaderReference().GetInstanceID();
    // The pass count above is the active sub-shader's, so that is the sub-shader whose pass is set.
    const Tintforge::ShaderImpl* parsed = material->GetShader()->GetShaderImpl();
    // The channels are stored even when they are null. A failed set therefore replaces the earlier
    // channels, and readers of the state must be ready for null next to a filled-in shader ID.
    state.channels = material->SetPassSlow(pass, GetDefaultPassContext(), parsed->GetActiveSubShaderIndex(), true);
    return state.channels != nullptr;
}

// Reports the queue in effect, whereas the setter below writes the custom queue. The two are not a
// plain pair around one field.
int Material_Get_Custom_PropRenderQueue(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_renderQueue", 0);
    Material* material = SelfOf(self);
    return material != nullptr ? material->GetActualRenderQueue() : 0;
}

void Material_Set_Custom_PropRenderQueue(ScriptingObjectPtr self, int queue)
{
    SCRIPTINGAPI_THREAD_CHECK("set_renderQueue");
    if (Material* material = SelfOf(self))
        material->SetCustomRenderQueue(queue);
}

// A missing source is logged as an error and not raised as an exception, so the script carries on,
// unlike in Lerp. The source is tested first, so the message appears even when self is missing
// too.
void Material_CopyPropertiesFromMaterial(ScriptingObjectPtr self, ScriptingObjectPtr sourceObject)
{
    SCRIPTINGAPI_THREAD_CHECK("CopyPropertiesFromMaterial");
    Material* source = Scripting::NativeOf<Material>(sourceObject);
    if (source == nullptr)
    {
        ErrorString("Trying to copy properties from null material.");
        return;
    }
    if (Material* material = SelfOf(self))
        material->CopyPropertiesFromMaterial(*source);
}

void Material_EnableKeyword(ScriptingObjectPtr self, ICallString keyword)
{
    SCRIPTINGAPI_THREAD_CHECK("EnableKeyword");
    if (Material* material = SelfOf(self))
        material->EnableKeyword(keyword.AsUTF8());
}

void Material_DisableKeyword(ScriptingObjectPtr self, ICallString keyword)
{
    SCRIPTINGAPI_THREAD_CHECK("DisableKeyword");
    if (Material* material = SelfOf(self))
        material->DisableKeyword(keyword.AsUTF8());
}

ManagedBool Material_IsKeywordEnabled(ScriptingObjectPtr self, ICallString keyword)
{
    SCRIPTINGAPI_THREAD_CHECK("IsKeywordEnabled", 0);
    Material* material = SelfOf(self);
    return material != nullptr && material->IsKeywordEnabled(keyword.AsUTF8());
}

// Null means no material. Otherwise the array is built from a local list of names, so changing its
// elements in script does not affect the material; the array has to be assigned back through the
// setter.
ScriptingArrayPtr Material_Get_Custom_PropShaderKeywords(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_shaderKeywords", nullptr);
    Material* material = SelfOf(self);
    if (material == nullptr)
        return nullptr;
    std::vector<TolvaStr> names;
    material->GetShaderKeywordNames(names);
    return Scripting::StringVectorToScriptingArray(names);
}

// Collects all the names first and hands them over in one call as the complete list. An array
// without elements results in an empty list being set.
void Material_Set_Custom_PropShaderKeywords(ScriptingObjectPtr self, ScriptingArrayPtr keywords)
{
    SCRIPTINGAPI_THREAD_CHECK("set_shaderKeywords");
    Material* material = SelfOf(self);
    if (material == nullptr)
        return;
    std::vector<TolvaStr> names;
    const size_t count = scripting_array_length_safe(keywords);
    for (size_t i = 0; i < count; i++)
        names.push_back(scripting_cpp_string_for(
            reinterpret_cast<ScriptingStringPtr>(Scripting::GetScriptingArrayElement(keywords, i))));
    material->SetShaderKeywordNames(names);
}

int Material_Get_Custom_PropGlobalIlluminationFlags(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_globalIlluminationFlags", 0);
    Material* material = SelfOf(self);
    return material != nullptr ? static_cast<int>(material->GetGlobalIlluminationFlags()) : 0;
}

// The cast keeps the bit pattern, so -1 from script arrives as 0xFFFFFFFF, and the getter's cast
// turns it back into -1. No bits are masked out here.
void Material_Set_Custom_PropGlobalIlluminationFlags(ScriptingObjectPtr self, int flags)
{
    SCRIPTINGAPI_THREAD_CHECK("set_globalIlluminationFlags");
    if (Material* material = SelfOf(self))
        material->SetGlobalIlluminationFlags(static_cast<uint32_t>(flags));
}

// Script names, paired by position with kMaterialFunctions: index 3 is get_shader here and
// Material_Get_Custom_PropShader there. A new binding must go in at the same place in both tables,
// or the names after it would reach the wrong functions. The closing nullptr marks the end and has
// no partner.
const char* const kMaterialNames[] = {
    "TolvaEngine.Material::Internal_CreateWithString",
    "TolvaEngine.Material::Internal_CreateWithShader",
    "TolvaEngine.Material::Internal_CreateWithMaterial",
    "TolvaEngine.Material::get_shader",
    "TolvaEngine.Material::set_shader",
    "TolvaEngine.Material::INTERNAL_CALL_SetColor",
    "TolvaEngine.Material::INTERNAL_CALL_GetColor",
    "TolvaEngine.Material::SetFloat",
    "TolvaEngine.Material::GetFloat",
    "TolvaEngine.Material::INTERNAL_CALL_SetMatrix",
    "TolvaEngine.Material::INTERNAL_CALL_GetMatrix",
    "TolvaEngine.Material::SetTexture",
    "TolvaEngine.Material::GetTexture",
    "TolvaEngine.Material::HasProperty",
    "TolvaEngine.Material::Internal_GetTextureScaleAndOffset",
    "TolvaEngine.Material::INTERNAL_CALL_SetTextureOffset",
    "TolvaEngine.Material::INTERNAL_CALL_SetTextureScale",
    "TolvaEngine.Material::GetTag",
    "TolvaEngine.Material::SetOverrideTag",
    "TolvaEngine.Material::Lerp",
    "TolvaEngine.Material::get_passCount",
    "TolvaEngine.Material::SetPass",
    "TolvaEngine.Material::get_renderQueue",
    "TolvaEngine.Material::set_renderQueue",
    "TolvaEngine.Material::CopyPropertiesFromMaterial",
    "TolvaEngine.Material::EnableKeyword",
    "TolvaEngine.Material::DisableKeyword",
    "TolvaEngine.Material::IsKeywordEnabled",
    "TolvaEngine.Material::get_shaderKeywords",
    "TolvaEngine.Material::set_shaderKeywords",
    "TolvaEngine.Material::get_globalIlluminationFlags",
    "TolvaEngine.Material::set_globalIlluminationFlags",
    "TolvaEngine.Material::SetBuffer",
    nullptr};
// Functions in the order of the names above. The entries are untyped pointers, so the compiler
// cannot notice a swapped pair or a signature that differs from the script declaration.
const void* const kMaterialFunctions[] = {
    SCRIPTING_ICALL(Material_Internal_CreateWithString),
    SCRIPTING_ICALL(Material_Internal_CreateWithShader),
    SCRIPTING_ICALL(Material_Internal_CreateWithMaterial),
    SCRIPTING_ICALL(Material_Get_Custom_PropShader),
    SCRIPTING_ICALL(Material_Set_Custom_PropShader),
    SCRIPTING_ICALL(Material_CUSTOM_INTERNAL_CALL_SetColor),
    SCRIPTING_ICALL(Material_CUSTOM_INTERNAL_CALL_GetColor),
    SCRIPTING_ICALL(Material_SetFloat),
    SCRIPTING_ICALL(Material_GetFloat),
    SCRIPTING_ICALL(Material_CUSTOM_INTERNAL_CALL_SetMatrix),
    SCRIPTING_ICALL(Material_CUSTOM_INTERNAL_CALL_GetMatrix),
    SCRIPTING_ICALL(Material_SetTexture),
    SCRIPTING_ICALL(Material_GetTexture),
    SCRIPTING_ICALL(Material_HasProperty),
    SCRIPTING_ICALL(Material_Internal_GetTextureScaleAndOffset),
    SCRIPTING_ICALL(Material_CUSTOM_INTERNAL_CALL_SetTextureOffset),
    SCRIPTING_ICALL(Material_CUSTOM_INTERNAL_CALL_SetTextureScale),
    SCRIPTING_ICALL(Material_GetTag),
    SCRIPTING_ICALL(Material_SetOverrideTag),
    SCRIPTING_ICALL(Material_Lerp),
    SCRIPTING_ICALL(Material_Get_Custom_PropPassCount),
    SCRIPTING_ICALL(Material_SetPass),
    SCRIPTING_ICALL(Material_Get_Custom_PropRenderQueue),
    SCRIPTING_ICALL(Material_Set_Custom_PropRenderQueue),
    SCRIPTING_ICALL(Material_CopyPropertiesFromMaterial),
    SCRIPTING_ICALL(Material_EnableKeyword),
    SCRIPTING_ICALL(Material_DisableKeyword),
    SCRIPTING_ICALL(Material_IsKeywordEnabled),
    SCRIPTING_ICALL(Material_Get_Custom_PropShaderKeywords),
    SCRIPTING_ICALL(Material_Set_Custom_PropShaderKeywords),
    SCRIPTING_ICALL(Material_Get_Custom_PropGlobalIlluminationFlags),
    SCRIPTING_ICALL(Material_Set_Custom_PropGlobalIlluminationFlags),
    SCRIPTING_ICALL(Material_SetBuffer),
};
// Joins both tables to the shader bindings. A function that is missing from the tables is not
// registered by this line, even if it is defined above.
SCRIPTING_BINDINGS_TABLE(kShaderBindings, RegisterMaterialBindings, kMaterialNames, kMaterialFunctions);
}
