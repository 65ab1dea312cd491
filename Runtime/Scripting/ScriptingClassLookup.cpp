#include "Runtime/Scripting/ScriptingClassLookup.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
ScriptingAssemblyResolver gResolver = nullptr;

struct AssemblySearch
{
    TolvaStr   name;
    MonoImage* found;
};

void MatchAssembly(void* assembly, void* userData)
{
    AssemblySearch& search = *static_cast<AssemblySearch*>(userData);
    if (search.found != nullptr)
        return;
    MonoImage* image = mono_assembly_get_image(static_cast<MonoAssembly*>(assembly));
    const char* imageName = image != nullptr ? mono_image_get_name(image) : nullptr;
    if (imageName != nullptr && search.name == imageName)
        search.found = image;
}
}

void SetScriptingAssemblyResolver(ScriptingAssemblyResolver resolver)
{
    gResolver = resolver;
}

ScriptingAssemblyResolver GetScriptingAssemblyResolver()
{
    return gResolver;
}

MonoImage* FindLoadedAssemblyImage(const char* assemblyName)
{
    if (std::strcmp(assemblyName, "mscorlib.dll") == 0)
        return mono_get_corlib();
    AssemblySearch search = {assemblyName, nullptr};
    const size_t length = search.name.size();
    if (length > 4 && search.name.compare(length - 4, 4, ".dll") == 0)
        search.name.resize(length - 4);
    mono_assembly_foreach(MatchAssembly, &search);
    return search.found;
}

ScriptingClassPtr scripting_class_from_fullname(const char* assemblyName, const char* nameSpace, const char* name)
{
    MonoImage* image = gResolver != nullptr ? gResolver(assemblyName) : FindLoadedAssemblyImage(assemblyName);
    return image != nullptr ? mono_class_from_name(image, nameSpace, name) : nullptr;
}

ScriptingClassPtr GetRequiredScriptingClass(const char* assemblyName, const char* nameSpace, const char* name)
{
    ScriptingClassPtr klass = scripting_class_from_fullname(assemblyName, nameSpace, name);
    if (klass == nullptr)
        ErrorString(Format("Unable to find type [%s]%s.%s", assemblyName, nameSpace, name).c_str());
    return klass;
}

ScriptingClassPtr GetOptionalScriptingClass(const char* assemblyName, const char* nameSpace, const char* name)
{
    return scripting_class_from_fullname(assemblyName, nameSpace, name);
}

ScriptingMethodMono GetOptionalScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className,
                                               const char* methodName)
{
    ScriptingClassPtr klass = scripting_class_from_fullname(assemblyName, nameSpace, className);
    return klass != nullptr ? scripting_class_get_method_from_name(klass, methodName, -1) : ScriptingMethodMono{nullptr};
}

ScriptingMethodMono GetRequiredScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className,
                                               const char* methodName)
{
    const ScriptingMethodMono method = GetOptionalScriptingMethod(assemblyName, nameSpace, className, methodName);
    if (scripting_method_is_empty(method))
        ErrorString(Format("Unable to find method %s in [%s]%s.%s", methodName, assemblyName, nameSpace, className).c_str());
    return method;
}
