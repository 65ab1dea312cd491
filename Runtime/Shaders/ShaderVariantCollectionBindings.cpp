// The script side of shader variant collections: the class TolvaEngine.ShaderVariantCollection.
// Every binding runs on the main thread only.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <vector>

namespace
{
// Script booleans cross the boundary as one byte, so the bindings return 1 or 0 explicitly.
typedef uint8_t ManagedBool;

// The collection of self; raises and answers null when it is gone.
ShaderVariantCollection* CollectionOf(ScriptingObjectPtr self)
{
    Object* object = Scripting::GetCachedPtrFromScriptingWrapper(self);
    // The class is checked before the cast, so a wrapper around an object of another class is
    // treated like one whose object is gone.
    if (object == nullptr || !object->IsDerivedFrom(ShaderVariantCollection::GetClassIDStatic()))
    {
        // The bindings below still test the result for null after this and answer 0 or do nothing.
        Scripting::RaiseNullExceptionObject(self);
        return nullptr;
    }
    return static_cast<ShaderVariantCollection*>(object);
}

// The shader of a script wrapper; null for a null or destroyed one.
Shader* ShaderOf(ScriptingObjectPtr wrapper)
{
    // Unlike CollectionOf this raises nothing: a missing shader becomes null, which the
    // collection's methods answer with false.
    Object* object = wrapper != nullptr ? Scripting::GetCachedPtrFromScriptingWrapper(wrapper) : nullptr;
    if (object == nullptr || !object->IsDerivedFrom(Shader::GetClassIDStatic()))
        return nullptr;
    return static_cast<Shader*>(object);
}

// The keyword set of a script string array (null: the empty set).
ShaderKeywordSet KeywordsOf(ScriptingArrayPtr keywords)
{
    std::vector<TolvaStr> names;
    // The length comes from the wrapper that accepts a null array, so a null array runs the loop
    // zero times and gives the empty set.
    const size_t length = mono_array_length_safe_wrapper(keywords);
    names.reserve(length);
    for (size_t i = 0; i < length; ++i)
        names.push_back(scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(Scripting::GetScriptingArrayElement(keywords, i))));
    // Trimming and the skipping of blank names happen there, so the strings are passed on as they
    // are.
    return KeywordSetFromScriptNames(names);
}

// Makes the native object behind a new script object. The order counts: the collection is produced
// and reset first, then tied to its wrapper, and awakened last, when the wrapper can already reach
// it.
void ShaderVariantCollection_Internal_Create(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_Create");
    ShaderVariantCollection* collection = static_cast<ShaderVariantCollection*>(
        Object::Produce(ShaderVariantCollection::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    collection->Reset();
    Scripting::ConnectScriptingWrapperToObject(self, collection);
    collection->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

int ShaderVariantCollection_get_shaderCount(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_shaderCount", 0);
    ShaderVariantCollection* collection = CollectionOf(self);
    // A missing collection has already raised in CollectionOf; the 0 only gives the function
    // something to return.
    return collection != nullptr ? collection->GetShaderCount() : 0;
}

int ShaderVariantCollection_get_variantCount(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_variantCount", 0);
    ShaderVariantCollection* collection = CollectionOf(self);
    return collection != nullptr ? collection->GetVariantCount() : 0;
}

ManagedBool ShaderVariantCollection_get_isWarmedUp(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isWarmedUp", 0);
    ShaderVariantCollection* collection = CollectionOf(self);
    // The conditional applies to the whole && expression, so a missing collection gives 0 as well.
    return collection != nullptr && collection->IsWarmedUp() ? 1 : 0;
}

ManagedBool ShaderVariantCollection_AddInternal(ScriptingObjectPtr self, ScriptingObjectPtr shader, int passType, ScriptingArrayPtr keywords)
{
    SCRIPTINGAPI_THREAD_CHECK("Add", 0);
    ShaderVariantCollection* collection = CollectionOf(self);
    // When the collection is missing, && stops before the shader and the keywords are looked at.
    // With a collection present the keywords are converted even if the shader is null, as
    // arguments are evaluated before AddVariant can refuse them. A duplicate variant gives 0, like
    // a refused one.
    return collection != nullptr && collection->AddVariant(ShaderOf(shader), passType, KeywordsOf(keywords)) ? 1 : 0;
}

ManagedBool ShaderVariantCollection_RemoveInternal(ScriptingObjectPtr self, ScriptingObjectPtr shader, int passType, ScriptingArrayPtr keywords)
{
    SCRIPTINGAPI_THREAD_CHECK("Remove", 0);
    ShaderVariantCollection* collection = CollectionOf(self);
    // Gives 1 only when a variant was really taken out; an unknown variant, a null shader and a
    // pass type out of range all give 0.
    return collection != nullptr && collection->RemoveVariant(ShaderOf(shader), passType, KeywordsOf(keywords)) ? 1 : 0;
}

ManagedBool ShaderVariantCollection_ContainsInternal(ScriptingObjectPtr self, ScriptingObjectPtr shader, int passType, ScriptingArrayPtr keywords)
{
    SCRIPTINGAPI_THREAD_CHECK("Contains", 0);
    ShaderVariantCollection* collection = CollectionOf(self);
    // The names take the same path as in adding, so differences in surrounding blanks, order or
    // repetition do not affect the match.
    return collection != nullptr && collection->ContainsVariant(ShaderOf(shader), passType, KeywordsOf(keywords)) ? 1 : 0;
}

void ShaderVariantCollection_Clear(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("Clear");
    // Nothing is returned, so a missing collection shows itself only through the exception raised
    // in CollectionOf.
    if (ShaderVariantCollection* collection = CollectionOf(self))
        collection->Clear();
}

void ShaderVariantCollection_WarmUp(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("WarmUp");
    // Runs the draws within this call, so the script waits for them; a collection already warmed
    // up returns at once.
    if (ShaderVariantCollection* collection = CollectionOf(self))
        collection->WarmUp();
}

// Names and functions are paired by position, so a new binding goes at the same place in both
// arrays. Swapping two entries in one of them would send script calls to the wrong function, which
// the compiler would not notice. Only this array ends with a null entry, which has to stay last.
const char* const kCollectionNames[] = {
    "TolvaEngine.ShaderVariantCollection::Internal_Create",
    "TolvaEngine.ShaderVariantCollection::get_shaderCount",
    "TolvaEngine.ShaderVariantCollection::get_variantCount",
    "TolvaEngine.ShaderVariantCollection::get_isWarmedUp",
    "TolvaEngine.ShaderVariantCollection::AddInternal",
    "TolvaEngine.ShaderVariantCollection::RemoveInternal",
    "TolvaEngine.ShaderVariantCollection::ContainsInternal",
    "TolvaEngine.ShaderVariantCollection::Clear",
    "TolvaEngine.ShaderVariantCollection::WarmUp",
    nullptr};
// Nine functions for the nine names, with no closing null here.
const void* const kCollectionFunctions[] = {
    SCRIPTING_ICALL(ShaderVariantCollection_Internal_Create),
    SCRIPTING_ICALL(ShaderVariantCollection_get_shaderCount),
    SCRIPTING_ICALL(ShaderVariantCollection_get_variantCount),
    SCRIPTING_ICALL(ShaderVariantCollection_get_isWarmedUp),
    SCRIPTING_ICALL(ShaderVariantCollection_AddInternal),
    SCRIPTING_ICALL(ShaderVariantCollection_RemoveInternal),
    SCRIPTING_ICALL(ShaderVariantCollection_ContainsInternal),
    SCRIPTING_ICALL(ShaderVariantCollection_Clear),
    SCRIPTING_ICALL(ShaderVariantCollection_WarmUp),
};
SCRIPTING_BINDINGS_TABLE(kShaderBindings, RegisterShaderVariantCollectionBindings, kCollectionNames, kCollectionFunctions);
}
