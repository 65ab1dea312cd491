/*
 * Walks an image's methods, builds the lookup name of each one flagged as an internal call, and
 * collects those with no registration. One name writer serves the whole walk, so a class's prefix
 * is built once for its run of methods.
 */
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
        // Recursion writes the outermost class first, and only that one adds a namespace: C inside
        // B inside A of namespace N gives "N.A/B/C".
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

const TolvaStr& InternalCallNameWriter::NameOf(MonoMethod* method)
{
    MonoClass* klass = mono_method_get_class(method);
    if (klass != m_Class || m_ClassLength == 0)
    {
        m_Name.clear();
        AppendClassName(klass, m_Name);
        m_Name += "::";
        m_Class = klass;
        m_ClassLength = m_Name.size();
    }
    // Cuts the previous method's name off and keeps the class prefix with its "::".
    m_Name.resize(m_ClassLength);
    m_Name += mono_method_get_name(method);
    return m_Name;
}

std::vector<TolvaStr> FindUnboundInternalCalls(MonoImage* image)
{
    std::vector<TolvaStr> unbound;
    InternalCallNameWriter names;
    for (MonoClass* klass : GetAssemblyImageClasses(image))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementation = 0;
            // The implementation flags come back through the pointer; the returned flags are not
            // needed.
            mono_method_get_flags(method, &implementation);
            if ((implementation & kMethodImplInternalCall) == 0)
                continue;
            const TolvaStr& name = names.NameOf(method);
            // The name lives in the writer's buffer, which the next NameOf overwrites, so the list
            // keeps a copy.
            if (!IsInternalCallRegistered(name.c_str()))
                unbound.push_back(name);
        }
    }
    return unbound;
}
