// The internal calls of the managed LayerMask: layer names of the tag manager. Main thread only.

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// The name of layer 0 to 31; any other value logs "Layer index out of bounds" and gives "".
ScriptingStringPtr LayerMask_LayerToName(int layer)
{
    SCRIPTINGAPI_THREAD_CHECK("LayerToName", nullptr);
    const TagManager* tags = GetTagManager();
    if (tags == nullptr)
        return scripting_string_new("");
    const TolvaStr& name = tags->LayerToName(static_cast<unsigned>(layer));
    return scripting_string_new(name.c_str(), static_cast<unsigned>(name.size()));
}

int LayerMask_NameToLayer(ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("NameToLayer", -1);
    const TagManager* tags = GetTagManager();
    return tags != nullptr ? tags->NameToLayer(name.AsUTF8()) : -1;
}

const char* const kLayerMaskNames[] = {
    "TolvaEngine.LayerMask::LayerToName",
    "TolvaEngine.LayerMask::NameToLayer",
    nullptr};
const void* const kLayerMaskFunctions[] = {
    SCRIPTING_ICALL(LayerMask_LayerToName),
    SCRIPTING_ICALL(LayerMask_NameToLayer),
};
SCRIPTING_BINDINGS_TABLE(kLayerMaskBindings, RegisterLayerMaskBindings, kLayerMaskNames, kLayerMaskFunctions);
}
