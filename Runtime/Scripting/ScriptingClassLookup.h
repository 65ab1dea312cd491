#pragma once

// Managed classes and methods looked up by assembly file name, namespace and name.

#include "Runtime/Scripting/ScriptingApi.h"

// Maps an assembly file name to its loaded image; null when it is not loaded. The scripting
// manager installs one that knows its own assemblies first.
typedef MonoImage* (*ScriptingAssemblyResolver)(const char* assemblyName);

// Installs the resolver; null restores the default (the runtime's loaded assemblies).
void SetScriptingAssemblyResolver(ScriptingAssemblyResolver resolver);
// The installed resolver; null for the default.
ScriptingAssemblyResolver GetScriptingAssemblyResolver();

// The image of a loaded assembly by file name: "mscorlib.dll" is the core library; otherwise the
// name (without a ".dll" extension) is looked up among the assemblies the runtime has loaded.
MonoImage* FindLoadedAssemblyImage(const char* assemblyName);

// The class, or null when the assembly is not loaded or has no such class.
ScriptingClassPtr scripting_class_from_fullname(const char* assemblyName, const char* nameSpace, const char* name);

// As scripting_class_from_fullname; when null, logs "Unable to find type [%s]%s.%s".
ScriptingClassPtr GetRequiredScriptingClass(const char* assemblyName, const char* nameSpace, const char* name);
// As scripting_class_from_fullname, without a message.
ScriptingClassPtr GetOptionalScriptingClass(const char* assemblyName, const char* nameSpace, const char* name);
// The first method of that name (any parameter count) in the class or its bases; empty without a
// message when the class or the method is missing.
ScriptingMethodMono GetOptionalScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className,
                                               const char* methodName);
// As GetOptionalScriptingMethod; when empty, logs "Unable to find method %s in [%s]%s.%s".
ScriptingMethodMono GetRequiredScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className,
                                               const char* methodName);
