// The internal calls of the managed ProceduralMaterial (inputs, caching, rebuilding, presets,
// generated textures) and ProceduralTexture (output type, format, pixels). Main thread only.

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <algorithm>
#include <cstring>

namespace
{
// Booleans cross the managed boundary as one byte. The setters written out below compare it with
// 0, so any nonzero byte counts as true; in the other direction a C++ bool converts to 0 or 1.
typedef uint8_t ManagedBool;
using Scripting::NativeOf;

// Copies a value into the named field of a managed object (no reference fields).
template<class T>
void SetValueField(ScriptingObjectPtr object, const char* name, const T& value)
{
    // The field is looked up by name at run time in the object's own class. A name the class lacks
    // is skipped without a report, so renaming a managed field without changing the string here
    // leaves that field at its initial value.
    ScriptingFieldPtr field = scripting_class_get_field_from_name(scripting_object_get_class(object), name);
    // The copy writes sizeof(T) bytes at the field's offset, so T must have exactly the size of
    // the managed field: an int32_t written to a one-byte bool would also overwrite the three
    // bytes after it. Strings and arrays are references and go through SetScriptingReferenceField
    // instead.
    if (field != nullptr)
        std::memcpy(reinterpret_cast<char*>(object) + scripting_field_get_offset(field), &value, sizeof(T));
}

// Builds a new managed object that describes one input. Strings and arrays are set as references,
// numbers and the flag by raw copy. The numbers are a snapshot, so a later change to the native
// input does not reach a description already handed out.
ScriptingObjectPtr NewPropertyDescription(const SubstanceInput& input)
{
    ScriptingObjectPtr description = scripting_object_new(GetCoreScriptingClasses().proceduralPropertyDescription);
    Scripting::SetScriptingReferenceField(description, "name", reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(input.name.c_str())));
    Scripting::SetScriptingReferenceField(description, "label", reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(input.label.c_str())));
    Scripting::SetScriptingReferenceField(description, "group", reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(input.group.c_str())));
    // The template argument is spelled out to fix how many bytes are written: the type is
    // converted to four bytes whatever the size of its native field. The same holds for the
    // one-byte flag and the floats below.
    SetValueField<int32_t>(description, "type", input.type);
    // The minimum and maximum are copied whether or not the clamp flag is set, so hasRange, and
    // not their values, tells managed code that the input is limited to them.
    SetValueField<ManagedBool>(description, "hasRange", input.HasFlag(kSubstanceInputClamp) ? 1 : 0);
    SetValueField<float>(description, "minimum", input.minimum);
    SetValueField<float>(description, "maximum", input.maximum);
    SetValueField<float>(description, "step", input.step);
    std::vector<TolvaStr> options;
    // The text of each enum item is passed on, in the order of enumValues. An input without enum
    // items leaves the list empty, and the field is still set from that empty list.
    for (const SubstanceEnumItem& item : input.enumValues)
        options.push_back(item.text);
    Scripting::SetScriptingReferenceField(description, "enumOptions", reinterpret_cast<ScriptingObjectPtr>(Scripting::StringVectorToScriptingArray(options)));
    Scripting::SetScriptingReferenceField(description, "componentLabels",
                                          reinterpret_cast<ScriptingObjectPtr>(Scripting::StringVectorToScriptingArray(input.componentLabels)));
    return description;
}

// --- ProceduralMaterial ---

ScriptingArrayPtr ProceduralMaterial_GetProceduralPropertyDescriptions(ScriptingObjectPtr self)
{
    // SELF_BINDING resolves the managed self to the native pointer named by its second argument.
    // The last argument, left out in void functions, has the function's return type and is the
    // result when the macro returns early: nullptr for objects and arrays, 0 for flags, -1 for the
    // enum getter.
    SELF_BINDING(ProceduralMaterial, material, "GetProceduralPropertyDescriptions", nullptr);
    std::vector<ScriptingObjectPtr> descriptions;
    for (const SubstanceInput& input : material->GetInputs())
        descriptions.push_back(NewPropertyDescription(input));
    // The element class matches the one NewPropertyDescription instantiates; the two must change
    // together. For a material without inputs the count passed is 0.
    return Scripting::CreateScriptingArrayFromPointers(descriptions.data(), descriptions.size(),
                                                       GetCoreScriptingClasses().proceduralPropertyDescription);
}

ManagedBool ProceduralMaterial_HasProceduralProperty(ScriptingObjectPtr self, ICallString name)
{
    SELF_BINDING(ProceduralMaterial, material, "HasProceduralProperty", 0);
    // The comparison makes a bool out of the lookup's pointer, which then converts to the one-byte
    // result.
    return material->FindInput(name.AsUTF8()) != nullptr;
}

ManagedBool ProceduralMaterial_GetProceduralBoolean(ScriptingObjectPtr self, ICallString name)
{
    SELF_BINDING(ProceduralMaterial, material, "GetProceduralBoolean", 0);
    return material->GetBoolean(name.AsUTF8());
}

ManagedBool ProceduralMaterial_IsProceduralPropertyVisible(ScriptingObjectPtr self, ICallString name)
{
    SELF_BINDING(ProceduralMaterial, material, "IsProceduralPropertyVisible", 0);
    return material->IsInputVisible(name.AsUTF8());
}

void ProceduralMaterial_SetProceduralBoolean(ScriptingObjectPtr self, ICallString name, ManagedBool value)
{
    SELF_BINDING(ProceduralMaterial, material, "SetProceduralBoolean");
    material->SetBoolean(name.AsUTF8(), value != 0);
}

float ProceduralMaterial_GetProceduralFloat(ScriptingObjectPtr self, ICallString name)
{
    SELF_BINDING(ProceduralMaterial, material, "GetProceduralFloat", 0.0f);
    return material->GetFloat(name.AsUTF8());
}

void ProceduralMaterial_SetProceduralFloat(ScriptingObjectPtr self, ICallString name, float value)
{
    SELF_BINDING(ProceduralMaterial, material, "SetProceduralFloat");
    material->SetFloat(name.AsUTF8(), value);
}

// The vector is not returned by value but written through a pointer the caller supplies. If
// SELF_BINDING returns early nothing is written, so the caller's variable keeps what it held
// before the call.
void ProceduralMaterial_INTERNAL_CALL_GetProceduralVector(ScriptingObjectPtr self, ICallString name, Vector4f* value)
{
    SELF_BINDING(ProceduralMaterial, material, "INTERNAL_CALL_GetProceduralVector");
    *value = material->GetVector(name.AsUTF8());
}

void ProceduralMaterial_INTERNAL_CALL_SetProceduralVector(ScriptingObjectPtr self, ICallString name, const Vector4f* value)
{
    SELF_BINDING(ProceduralMaterial, material, "INTERNAL_CALL_SetProceduralVector");
    material->SetVector(name.AsUTF8(), *value);
}

// A colour takes the same path as a vector: both getters call GetVector and both setters call
// SetVector. A value set as a colour can therefore be read back as a vector under the same name,
// and the other way round.
void ProceduralMaterial_INTERNAL_CALL_GetProceduralColor(ScriptingObjectPtr self, ICallString name, Vector4f* value)
{
    SELF_BINDING(ProceduralMaterial, material, "INTERNAL_CALL_GetProceduralColor");
    *value = material->GetVector(name.AsUTF8());
}

void ProceduralMaterial_INTERNAL_CALL_SetProceduralColor(ScriptingObjectPtr self, ICallString name, const Vector4f* value)
{
    SELF_BINDING(ProceduralMaterial, material, "INTERNAL_CALL_SetProceduralColor");
    // The four components go on as they are, with no clamping or colour-space conversion at this
    // level.
    material->SetVector(name.AsUTF8(), *value);
}

int ProceduralMaterial_GetProceduralEnum(ScriptingObjectPtr self, ICallString name)
{
    // The fallback is -1 because 0 would read as the first option.
    SELF_BINDING(ProceduralMaterial, material, "GetProceduralEnum", -1);
    return material->GetEnum(name.AsUTF8());
}

void ProceduralMaterial_SetProceduralEnum(ScriptingObjectPtr self, ICallString name, int index)
{
    SELF_BINDING(ProceduralMaterial, material, "SetProceduralEnum");
    // The index is handed on as given; nothing at this level compares it with the number of
    // options.
    material->SetEnum(name.AsUTF8(), index);
}

ScriptingObjectPtr ProceduralMaterial_GetProceduralTexture(ScriptingObjectPtr self, ICallString name)
{
    SELF_BINDING(ProceduralMaterial, material, "GetProceduralTexture", nullptr);
    return Scripting::ScriptingWrapperFor(material->GetTexture(name.AsUTF8()));
}

void ProceduralMaterial_SetProceduralTexture(ScriptingObjectPtr self, ICallString name, ScriptingObjectPtr texture)
{
    SELF_BINDING(ProceduralMaterial, material, "SetProceduralTexture");
    // The managed texture is resolved to its native Texture2D before the call, the reverse of the
    // wrapper lookup in the getter above.
    material->SetTexture(name.AsUTF8(), NativeOf<Texture2D>(texture));
}

ManagedBool ProceduralMaterial_IsProceduralPropertyCached(ScriptingObjectPtr self, ICallString name)
{
    SELF_BINDING(ProceduralMaterial, material, "IsProceduralPropertyCached", 0);
    return material->IsCached(name.AsUTF8());
}

void ProceduralMaterial_CacheProceduralProperty(ScriptingObjectPtr self, ICallString name, ManagedBool value)
{
    SELF_BINDING(ProceduralMaterial, material, "CacheProceduralProperty");
    material->SetCached(name.AsUTF8(), value != 0);
}

// These macros define the functions that need nothing but a forwarded call: SELF_CALL runs a
// method, SELF_GETTER returns its result and SELF_SETTER passes a value to it. The second argument
// is the managed name, the third the native method. The function table below refers to the results
// as class, underscore, managed name, for example ProceduralMaterial_get_cacheSize, so changing
// the second argument means changing both tables.
SELF_CALL(ProceduralMaterial, ClearCache, ClearCache)
SELF_GETTER(ProceduralMaterial, get_cacheSize, GetCacheSize)
SELF_SETTER(ProceduralMaterial, set_cacheSize, SetCacheSize)
SELF_GETTER(ProceduralMaterial, get_animationUpdateRate, GetAnimationUpdateRate)
SELF_SETTER(ProceduralMaterial, set_animationUpdateRate, SetAnimationUpdateRate)
SELF_CALL(ProceduralMaterial, RebuildTextures, RebuildTextures)
SELF_CALL(ProceduralMaterial, RebuildTexturesImmediately, RebuildTexturesImmediately)
SELF_GETTER(ProceduralMaterial, get_isProcessing, IsProcessing)

void ProceduralMaterial_StopRebuilds()
{
    // There is no self here: the call empties the queue of the one system, so waiting jobs of all
    // materials are dropped, not those of a single one. Without SELF_BINDING the thread check has
    // to be made directly.
    SCRIPTINGAPI_THREAD_CHECK("StopRebuilds");
    // The system pointer is null outside the life of the procedural-material class; the call then
    // does nothing.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->ClearQueue();
}

// The loading behaviour and the availability of cached data have getters alone, so through this
// table managed code can read them but not set them.
SELF_GETTER(ProceduralMaterial, get_isCachedDataAvailable, IsCachedDataAvailable)
SELF_GETTER(ProceduralMaterial, get_isLoadTimeGenerated, IsLoadTimeGenerated)
SELF_SETTER(ProceduralMaterial, set_isLoadTimeGenerated, SetLoadTimeGenerated)
SELF_GETTER(ProceduralMaterial, get_loadingBehavior, GetLoadingBehavior)

ManagedBool ProceduralMaterial_get_isSupported()
{
    // The answer is a constant that depends on no device or setting, yet the call is still subject
    // to the thread check.
    SCRIPTINGAPI_THREAD_CHECK("get_isSupported", 0);
    return 1;
}

int ProceduralMaterial_get_substanceProcessorUsage()
{
    SCRIPTINGAPI_THREAD_CHECK("get_substanceProcessorUsage", 0);
    SubstanceSystem* system = GetSubstanceSystem();
    // Without a system the usage reads as 0 and the setter below drops its value, so a usage set
    // too early is not remembered for a system made later.
    return system != nullptr ? system->GetProcessorUsage() : 0;
}

void ProceduralMaterial_set_substanceProcessorUsage(int value)
{
    SCRIPTINGAPI_THREAD_CHECK("set_substanceProcessorUsage");
    // The system stores the usage and derives the worker's priority from it. After setting 3 the
    // getter returns 3, while the priority becomes 2.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->SetProcessorUsage(value);
}

ScriptingStringPtr ProceduralMaterial_get_preset(ScriptingObjectPtr self)
{
    SELF_BINDING(ProceduralMaterial, material, "get_preset", nullptr);
    // Should GetPreset return a temporary, it lives until the end of this full expression, so the
    // character pointer stays valid while the managed string is made.
    return scripting_string_new(material->GetPreset().c_str());
}

void ProceduralMaterial_set_preset(ScriptingObjectPtr self, ICallString text)
{
    SELF_BINDING(ProceduralMaterial, material, "set_preset");
    material->ApplyPreset(text.AsUTF8());
}

ScriptingArrayPtr ProceduralMaterial_GetGeneratedTextures(ScriptingObjectPtr self)
{
    SELF_BINDING(ProceduralMaterial, material, "GetGeneratedTextures", nullptr);
    std::vector<ScriptingObjectPtr> wrappers;
    // Each reference is resolved to a native pointer and adds one entry. None is skipped, so the
    // array has the length and order of the material's reference list.
    for (const PPtr<ProceduralTexture>& reference : material->GetTextureReferences())
        wrappers.push_back(Scripting::ScriptingWrapperFor(static_cast<ProceduralTexture*>(reference)));
    // The element class is Texture and not ProceduralTexture, so managed code receives an array of
    // the more general type, although its entries are made from ProceduralTexture pointers.
    return Scripting::CreateScriptingArrayFromPointers(wrappers.data(), wrappers.size(), ClassIDToScriptingClass(Texture::GetClassIDStatic()));
}

ScriptingObjectPtr ProceduralMaterial_GetGeneratedTexture(ScriptingObjectPtr self, ICallString name)
{
    SELF_BINDING(ProceduralMaterial, material, "GetGeneratedTexture", nullptr);
    // This lookup differs from the one in GetProceduralTexture: that one reads the kind of texture
    // SetProceduralTexture assigns, this one a texture the material generates.
    return Scripting::ScriptingWrapperFor(material->GetGeneratedTexture(name.AsUTF8()));
}

SELF_GETTER(ProceduralMaterial, get_isReadable, IsReadable)
SELF_SETTER(ProceduralMaterial, set_isReadable, SetReadable)

// --- ProceduralTexture ---

SELF_GETTER(ProceduralTexture, GetProceduralOutputType, GetOutputType)
SELF_GETTER(ProceduralTexture, GetProceduralMaterial, GetSubstanceMaterial)
SELF_GETTER(ProceduralTexture, get_hasAlpha, HasAlpha)
SELF_GETTER(ProceduralTexture, HasBeenGenerated, HasBeenGenerated)

int ProceduralTexture_get_format(ScriptingObjectPtr self)
{
    SELF_BINDING(ProceduralTexture, texture, "get_format", 0);
    const ProceduralMaterial* material = texture->GetSubstanceMaterial();
    // For two loading behaviours the reported format is that of the uploaded data, otherwise that
    // of the generated data. A texture can be without a material, so the null test must come
    // first; such a texture counts as not baked and reports its generated format.
    const bool baked = material != nullptr && (material->GetLoadingBehavior() == kLoadingAtLoadAlt || material->GetLoadingBehavior() == kLoadingBaked);
    return baked ? texture->GetUploadedTextureFormat() : texture->GetGeneratedTextureFormat();
}

ScriptingArrayPtr ProceduralTexture_GetPixels32(ScriptingObjectPtr self)
{
    SELF_BINDING(ProceduralTexture, texture, "GetPixels32", nullptr);
    // Each side is raised to at least 1, so a texture whose data size is 0 x 0 still gives an
    // array of one element. The raised sizes are also what GetPixels32 receives, which keeps the
    // size it is told equal to the room in the array.
    const int width = std::max(texture->GetDataWidth(), 1);
    const int height = std::max(texture->GetDataHeight(), 1);
    // Both factors are widened before the multiplication, so the product is not computed in int,
    // where large sides could overflow.
    const size_t count = size_t(width) * size_t(height);
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().color32, sizeof(ColorRGBA32), count);
    // The pixels are written straight into the managed array from element 0, with no buffer
    // between. This relies on ColorRGBA32 having the layout of the managed colour, and on the
    // element size here being the one the array was created with.
    texture->GetPixels32(static_cast<ColorRGBA32*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBA32))), width, height);
    return array;
}

// This table and kSubstanceUtilityFunctions run in parallel: the name at one index belongs to the
// function at the same index, as IsProceduralPropertyVisible is fourth in both. A call added,
// removed or moved in one must be changed at the same place in the other, or a managed method
// would reach a function with another signature. The closing nullptr marks the end of the names.
const char* const kSubstanceUtilityNames[] = {
    "TolvaEngine.ProceduralMaterial::GetProceduralPropertyDescriptions",
    "TolvaEngine.ProceduralMaterial::HasProceduralProperty",
    "TolvaEngine.ProceduralMaterial::GetProceduralBoolean",
    "TolvaEngine.ProceduralMaterial::IsProceduralPropertyVisible",
    "TolvaEngine.ProceduralMaterial::SetProceduralBoolean",
    "TolvaEngine.ProceduralMaterial::GetProceduralFloat",
    "TolvaEngine.ProceduralMaterial::SetProceduralFloat",
    "TolvaEngine.ProceduralMaterial::INTERNAL_CALL_GetProceduralVector",
    "TolvaEngine.ProceduralMaterial::INTERNAL_CALL_SetProceduralVector",
    "TolvaEngine.ProceduralMaterial::INTERNAL_CALL_GetProceduralColor",
    "TolvaEngine.ProceduralMaterial::INTERNAL_CALL_SetProceduralColor",
    "TolvaEngine.ProceduralMaterial::GetProceduralEnum",
    "TolvaEngine.ProceduralMaterial::SetProceduralEnum",
    "TolvaEngine.ProceduralMaterial::GetProceduralTexture",
    "TolvaEngine.ProceduralMaterial::SetProceduralTexture",
    "TolvaEngine.ProceduralMaterial::IsProceduralPropertyCached",
    "TolvaEngine.ProceduralMaterial::CacheProceduralProperty",
    "TolvaEngine.ProceduralMaterial::ClearCache",
    "TolvaEngine.ProceduralMaterial::get_cacheSize",
    "TolvaEngine.ProceduralMaterial::set_cacheSize",
    "TolvaEngine.ProceduralMaterial::get_animationUpdateRate",
    "TolvaEngine.ProceduralMaterial::set_animationUpdateRate",
    "TolvaEngine.ProceduralMaterial::RebuildTextures",
    "TolvaEngine.ProceduralMaterial::RebuildTexturesImmediately",
    "TolvaEngine.ProceduralMaterial::get_isProcessing",
    "TolvaEngine.ProceduralMaterial::StopRebuilds",
    "TolvaEngine.ProceduralMaterial::get_isCachedDataAvailable",
    "TolvaEngine.ProceduralMaterial::get_isLoadTimeGenerated",
    "TolvaEngine.ProceduralMaterial::set_isLoadTimeGenerated",
    "TolvaEngine.ProceduralMaterial::get_loadingBehavior",
    "TolvaEngine.ProceduralMaterial::get_isSupported",
    "TolvaEngine.ProceduralMaterial::get_substanceProcessorUsage",
    "TolvaEngine.ProceduralMaterial::set_substanceProcessorUsage",
    "TolvaEngine.ProceduralMaterial::get_preset",
    "TolvaEngine.ProceduralMaterial::set_preset",
    "TolvaEngine.ProceduralMaterial::GetGeneratedTextures",
    "TolvaEngine.ProceduralMaterial::GetGeneratedTexture",
    "TolvaEngine.ProceduralMaterial::get_isReadable",
    "TolvaEngine.ProceduralMaterial::set_isReadable",
    "TolvaEngine.ProceduralTexture::GetProceduralOutputType",
    "TolvaEngine.ProceduralTexture::GetProceduralMaterial",
    "TolvaEngine.ProceduralTexture::get_hasAlpha",
    "TolvaEngine.ProceduralTexture::HasBeenGenerated",
    "TolvaEngine.ProceduralTexture::get_format",
    "TolvaEngine.ProceduralTexture::GetPixels32",
    nullptr};
// The entries are untyped pointers, so the compiler cannot notice a function paired with the wrong
// name or a signature that differs from the managed declaration. There is no closing null here,
// which makes this table one entry shorter than the names; its length has to come from them.
const void* const kSubstanceUtilityFunctions[] = {
    SCRIPTING_ICALL(ProceduralMaterial_GetProceduralPropertyDescriptions),
    SCRIPTING_ICALL(ProceduralMaterial_HasProceduralProperty),
    SCRIPTING_ICALL(ProceduralMaterial_GetProceduralBoolean),
    SCRIPTING_ICALL(ProceduralMaterial_IsProceduralPropertyVisible),
    SCRIPTING_ICALL(ProceduralMaterial_SetProceduralBoolean),
    SCRIPTING_ICALL(ProceduralMaterial_GetProceduralFloat),
    SCRIPTING_ICALL(ProceduralMaterial_SetProceduralFloat),
    SCRIPTING_ICALL(ProceduralMaterial_INTERNAL_CALL_GetProceduralVector),
    SCRIPTING_ICALL(ProceduralMaterial_INTERNAL_CALL_SetProceduralVector),
    SCRIPTING_ICALL(ProceduralMaterial_INTERNAL_CALL_GetProceduralColor),
    SCRIPTING_ICALL(ProceduralMaterial_INTERNAL_CALL_SetProceduralColor),
    SCRIPTING_ICALL(ProceduralMaterial_GetProceduralEnum),
    SCRIPTING_ICALL(ProceduralMaterial_SetProceduralEnum),
    SCRIPTING_ICALL(ProceduralMaterial_GetProceduralTexture),
    SCRIPTING_ICALL(ProceduralMaterial_SetProceduralTexture),
    SCRIPTING_ICALL(ProceduralMaterial_IsProceduralPropertyCached),
    SCRIPTING_ICALL(ProceduralMaterial_CacheProceduralProperty),
    SCRIPTING_ICALL(ProceduralMaterial_ClearCache),
    SCRIPTING_ICALL(ProceduralMaterial_get_cacheSize),
    SCRIPTING_ICALL(ProceduralMaterial_set_cacheSize),
    SCRIPTING_ICALL(ProceduralMaterial_get_animationUpdateRate),
    SCRIPTING_ICALL(ProceduralMaterial_set_animationUpdateRate),
    SCRIPTING_ICALL(ProceduralMaterial_RebuildTextures),
    SCRIPTING_ICALL(ProceduralMaterial_RebuildTexturesImmediately),
    SCRIPTING_ICALL(ProceduralMaterial_get_isProcessing),
    SCRIPTING_ICALL(ProceduralMaterial_StopRebuilds),
    SCRIPTING_ICALL(ProceduralMaterial_get_isCachedDataAvailable),
    SCRIPTING_ICALL(ProceduralMaterial_get_isLoadTimeGenerated),
    SCRIPTING_ICALL(ProceduralMaterial_set_isLoadTimeGenerated),
    SCRIPTING_ICALL(ProceduralMaterial_get_loadingBehavior),
    SCRIPTING_ICALL(ProceduralMaterial_get_isSupported),
    SCRIPTING_ICALL(ProceduralMaterial_get_substanceProcessorUsage),
    SCRIPTING_ICALL(ProceduralMaterial_set_substanceProcessorUsage),
    SCRIPTING_ICALL(ProceduralMaterial_get_preset),
    SCRIPTING_ICALL(ProceduralMaterial_set_preset),
    SCRIPTING_ICALL(ProceduralMaterial_GetGeneratedTextures),
    SCRIPTING_ICALL(ProceduralMaterial_GetGeneratedTexture),
    SCRIPTING_ICALL(ProceduralMaterial_get_isReadable),
    SCRIPTING_ICALL(ProceduralMaterial_set_isReadable),
    SCRIPTING_ICALL(ProceduralTexture_GetProceduralOutputType),
    SCRIPTING_ICALL(ProceduralTexture_GetProceduralMaterial),
    SCRIPTING_ICALL(ProceduralTexture_get_hasAlpha),
    SCRIPTING_ICALL(ProceduralTexture_HasBeenGenerated),
    SCRIPTING_ICALL(ProceduralTexture_get_format),
    SCRIPTING_ICALL(ProceduralTexture_GetPixels32),
};
}

// Joins the two tables under RegisterSubstanceUtilityBindings. The functions and tables sit in the
// unnamed namespace and cannot be named from other source files, so this line is what makes them
// reachable for registration.
SCRIPTING_BINDINGS_TABLE(kSubstanceUtilityBindings, RegisterSubstanceUtilityBindings, kSubstanceUtilityNames, kSubstanceUtilityFunctions);
