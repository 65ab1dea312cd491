#include "Runtime/Mono/UnboundInternalCalls.h"

#include "Runtime/Mono/AssemblyClasses.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
const uint32_t kMethodImplInternalCall = 0x1000;

void AppendClassName(MonoClass* klass, TolvaStr& name)
{
    if (MonoClass* outer = mono_class_get_nesting_type(klass))
    {
        AppendClassName(outer, name);
        name += '/';
    }
    else
    {
        const char* space = mono_class_get_namespace(klass);
        if (space != nullptr && space[0] != '\0')
        {
            name += space;
            name += '.';
        }
    }
    name += mono_class_get_name(klass);
}
}

TolvaStr GetInternalCallName(MonoMethod* method)
{
    TolvaStr name;
    AppendClassName(mono_method_get_class(method), name);
    name += "::";
    name += mono_method_get_name(method);
    return name;
}

std::vector<TolvaStr> FindUnboundInternalCalls(MonoImage* image)
{
    std::vector<TolvaStr> unbound;
    // One buffer for every name: the class's part is written once, at its first internal call.
    TolvaStr name;
    for (MonoClass* klass : GetAssemblyImageClasses(image))
    {
        size_t classLength = 0;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementation = 0;
            mono_method_get_flags(method, &implementation);
            if ((implementation & kMethodImplInternalCall) == 0)
                continue;
            if (classLength == 0)
            {
                name.clear();
                AppendClassName(klass, name);
                name += "::";
                classLength = name.size();
            }
            name.resize(classLength);
            name += mono_method_get_name(method);
            if (!IsInternalCallRegistered(name.c_str()))
                unbound.push_back(name);
        }
    }
    return unbound;
}
