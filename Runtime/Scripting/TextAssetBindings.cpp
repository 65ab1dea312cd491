// The internal calls of the managed TextAsset: its contents as text and as bytes. Main thread only.

#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/TextAsset.h"

#include <cstring>

namespace
{
// The text ends at the first NUL byte of the contents.
ScriptingStringPtr TextAsset_get_text(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_text", nullptr);
    TextAsset* asset = Scripting::SelfOf<TextAsset>(self);
    return asset != nullptr ? scripting_string_new(asset->GetScript().c_str()) : nullptr;
}

// Every byte of the contents, NULs included.
ScriptingArrayPtr TextAsset_get_bytes(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_bytes", nullptr);
    TextAsset* asset = Scripting::SelfOf<TextAsset>(self);
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (asset == nullptr || manager == nullptr)
        return nullptr;
    const TolvaStr& contents = asset->GetScript();
    ScriptingArrayPtr bytes = scripting_array_new(manager->GetCommonClasses().byteClass, 1, contents.size());
    if (!contents.empty())
        std::memcpy(scripting_array_element_ptr(bytes, 0, 1), contents.data(), contents.size());
    return bytes;
}

const char* const kTextAssetNames[] = {
    "TolvaEngine.TextAsset::get_text",
    "TolvaEngine.TextAsset::get_bytes",
    nullptr,
};

const void* const kTextAssetFunctions[] = {
    SCRIPTING_ICALL(TextAsset_get_text),
    SCRIPTING_ICALL(TextAsset_get_bytes),
};

SCRIPTING_BINDINGS_TABLE(kTextAssetBindings, RegisterTextAssetBindings, kTextAssetNames, kTextAssetFunctions);
}
