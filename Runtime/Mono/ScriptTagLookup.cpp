#include "Runtime/Mono/ScriptTagLookup.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"

int TagFromScriptString(ScriptingStringPtr name)
{
    if (name == nullptr)
    {
        Scripting::RaiseNullException("Tag: tag name is null.");
        return -1;
    }
    const TolvaStr text = scripting_cpp_string_for(name);
    const TagManager* tags = GetTagManager();
    const int tag = tags != nullptr ? tags->NameToTag(text) : -1;
    if (tag == -1)
        Scripting::RaiseTolvaException("Tag: %s is not defined.", text.c_str());
    return tag;
}
