// The engine's additions to the Mono runtime library: the entry points the engine resolves by
// name that Debian's runtime does not export (engine additions, and calls the runtime removed or
// made private), written over the runtime's public embedding interface. This library links the
// runtime, so one look-up in it finds the runtime's own entry points and these alike.

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/threads.h>
#include <mono/utils/mono-dl-fallback.h>

#include "External/Mono/MonoAdditions.h"

#include <dlfcn.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace
{
// Type attribute bits of a class's flags.
const uint32_t kTypeAttributeInterface = 0x20;
const uint32_t kTypeAttributeAbstract = 0x80;

std::mutex& UserDataMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<MonoClass*, void*>& UserDataTable()
{
    static std::unordered_map<MonoClass*, void*> table;
    return table;
}

// Reads a bool property of a reflection object by its getter's name, dispatching to the override
// of the object's own class; false when the getter is missing or throws.
bool ReadReflectionFlag(MonoObject* object, MonoClass* declaringClass, const char* getterName)
{
    if (object == nullptr || declaringClass == nullptr)
        return false;
    MonoMethod* getter = mono_class_get_method_from_name(declaringClass, getterName, 0);
    if (getter == nullptr)
        return false;
    getter = mono_object_get_virtual_method(object, getter);
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(getter, object, nullptr, &exception);
    if (exception != nullptr || result == nullptr)
        return false;
    // A boxed System.Boolean holds one byte; the bytes after it are not the object's.
    return *static_cast<const MonoBoolean*>(mono_object_unbox(result)) != 0;
}

MonoClass* CorlibClass(const char* nameSpace, const char* name)
{
    MonoImage* corlib = mono_get_corlib();
    return corlib != nullptr ? mono_class_from_name(corlib, nameSpace, name) : nullptr;
}

bool ClassTypeFlag(MonoClass* klass, const char* getterName)
{
    MonoDomain* domain = mono_domain_get();
    if (klass == nullptr || domain == nullptr)
        return false;
    MonoReflectionType* type = mono_type_get_object(domain, mono_class_get_type(klass));
    return ReadReflectionFlag(reinterpret_cast<MonoObject*>(type), CorlibClass("System", "Type"), getterName);
}

bool MethodFlag(MonoMethod* method, const char* getterName)
{
    MonoDomain* domain = mono_domain_get();
    if (method == nullptr || domain == nullptr)
        return false;
    MonoReflectionMethod* info = mono_method_get_object(domain, method, nullptr);
    return ReadReflectionFlag(reinterpret_cast<MonoObject*>(info), CorlibClass("System.Reflection", "MethodBase"),
                              getterName);
}

bool IsInflatedClass(MonoClass* klass)
{
    return klass != nullptr && mono_type_get_type(mono_class_get_type(klass)) == MONO_TYPE_GENERICINST;
}

std::atomic<MonoUnhandledExceptionHandler> gUnhandledExceptionHandler{nullptr};

void ForwardUnhandledException(MonoObject* exception, void*)
{
    MonoUnhandledExceptionHandler handler = gUnhandledExceptionHandler.load();
    if (handler != nullptr)
        handler(exception);
}

std::atomic<MonoFindPluginCallback> gFindPluginCallback{nullptr};

void* LoadPlugin(const char* name, int, char**, void*)
{
    MonoFindPluginCallback callback = gFindPluginCallback.load();
    const char* path = callback != nullptr ? callback(name) : nullptr;
    return path != nullptr ? dlopen(path, RTLD_NOW) : nullptr;
}

void* FindPluginSymbol(void* handle, const char* name, char**, void*)
{
    return dlsym(handle, name);
}

void* ClosePlugin(void* handle, void*)
{
    dlclose(handle);
    return nullptr;
}
}

// Threads, shutdown and security switches the runtime now handles inside mono_jit_cleanup or no
// longer has: accepted and ignored.
TOLVA_MONO_EXPORT void mono_thread_suspend_all_other_threads() {}
TOLVA_MONO_EXPORT void mono_thread_pool_cleanup() {}
TOLVA_MONO_EXPORT void mono_threads_set_shutting_down() {}
TOLVA_MONO_EXPORT void mono_verifier_set_mode(int) {}
TOLVA_MONO_EXPORT void mono_security_set_mode(int) {}
TOLVA_MONO_EXPORT void mono_tolva_socket_security_enabled_set(mono_bool) {}
TOLVA_MONO_EXPORT void mono_tolva_set_embeddinghostname(const char*) {}
TOLVA_MONO_EXPORT void mono_set_ignore_version_and_key_when_finding_assemblies_already_loaded(mono_bool) {}
TOLVA_MONO_EXPORT void mono_thread_push_appdomain_ref(MonoDomain*) {}
TOLVA_MONO_EXPORT void mono_thread_pop_appdomain_ref() {}
// The runtime keeps its own unhandled-exception policy; the engine's choice is not settable.
TOLVA_MONO_EXPORT void mono_runtime_unhandled_exception_policy_set(int) {}
// There are no structured exceptions here: every fault goes on to the next handler.
TOLVA_MONO_EXPORT int mono_tolva_seh_handler(void*)
{
    return 0;
}

// The class user data lives in a side table: the runtime's class record has no word for it, so
// there is no offset to read (-1).
TOLVA_MONO_EXPORT int mono_class_get_userdata_offset()
{
    return -1;
}

TOLVA_MONO_EXPORT void* mono_class_get_userdata(MonoClass* klass)
{
    std::lock_guard<std::mutex> lock(UserDataMutex());
    const auto found = UserDataTable().find(klass);
    return found != UserDataTable().end() ? found->second : nullptr;
}

TOLVA_MONO_EXPORT void mono_class_set_userdata(MonoClass* klass, void* userData)
{
    std::lock_guard<std::mutex> lock(UserDataMutex());
    if (userData == nullptr)
        UserDataTable().erase(klass);
    else
        UserDataTable()[klass] = userData;
}

TOLVA_MONO_EXPORT void mono_tolva_set_unhandled_exception_handler(MonoUnhandledExceptionHandler handler)
{
    gUnhandledExceptionHandler.store(handler);
    mono_install_unhandled_exception_hook(ForwardUnhandledException, nullptr);
}

TOLVA_MONO_EXPORT void mono_set_commandline_arguments(int argc, const char** argv, const char*)
{
    mono_runtime_set_main_args(argc, const_cast<char**>(argv));
}

// A generic type definition (open type parameters); an inflated class is a generic instance.
TOLVA_MONO_EXPORT mono_bool mono_class_is_generic(MonoClass* klass)
{
    return !IsInflatedClass(klass) && ClassTypeFlag(klass, "get_IsGenericTypeDefinition");
}

TOLVA_MONO_EXPORT mono_bool mono_class_is_inflated(MonoClass* klass)
{
    return IsInflatedClass(klass);
}

// A method with type parameters of its own, open or instantiated.
TOLVA_MONO_EXPORT mono_bool tolva_mono_method_is_generic(MonoMethod* method)
{
    return MethodFlag(method, "get_IsGenericMethod");
}

// An instantiated generic method, or any method of a generic instance class.
TOLVA_MONO_EXPORT mono_bool tolva_mono_method_is_inflated(MonoMethod* method)
{
    if (method == nullptr)
        return false;
    if (IsInflatedClass(mono_method_get_class(method)))
        return true;
    return MethodFlag(method, "get_IsGenericMethod") && !MethodFlag(method, "get_IsGenericMethodDefinition");
}

TOLVA_MONO_EXPORT mono_bool mono_tolva_class_is_interface(MonoClass* klass)
{
    return (mono_class_get_flags(klass) & kTypeAttributeInterface) != 0;
}

TOLVA_MONO_EXPORT mono_bool mono_tolva_class_is_abstract(MonoClass* klass)
{
    return (mono_class_get_flags(klass) & kTypeAttributeAbstract) != 0;
}

// Native plug-ins the runtime cannot find by itself are asked of the callback, which maps a name
// to a file.
TOLVA_MONO_EXPORT void mono_set_find_plugin_callback(MonoFindPluginCallback callback)
{
    static std::once_flag registered;
    gFindPluginCallback.store(callback);
    std::call_once(registered, [] { mono_dl_fallback_register(LoadPlugin, FindPluginSymbol, ClosePlugin, nullptr); });
}

// Parsed names are kept for the run (a game names few assemblies), so callers never free them;
// null when the text is not an assembly name.
TOLVA_MONO_EXPORT MonoAssemblyName* mono_assembly_name_parse(const char* name)
{
    static std::mutex mutex;
    static std::map<std::string, MonoAssemblyName*> parsed;
    if (name == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = parsed.find(name);
    if (found != parsed.end())
        return found->second;
    MonoAssemblyName* result = mono_assembly_name_new(name);
    parsed.emplace(name, result);
    return result;
}

// A collected weak target belongs to no domain.
TOLVA_MONO_EXPORT mono_bool mono_gchandle_is_in_domain(uint32_t handle, MonoDomain* domain)
{
    MonoObject* target = mono_gchandle_get_target(handle);
    return target != nullptr && mono_object_get_domain(target) == domain;
}

// The runtime reports loader failures as exceptions at the failing call; there is no pending error.
TOLVA_MONO_EXPORT void* mono_loader_get_last_error()
{
    return nullptr;
}

TOLVA_MONO_EXPORT MonoException* mono_loader_error_prepare_exception(void*)
{
    return nullptr;
}

// The managed-heap liveness walk is not available on this runtime: a walk cannot begin (null
// state), and the steps of a walk that never began do nothing.
TOLVA_MONO_EXPORT MonoLivenessState* mono_tolva_liveness_allocate_struct(MonoClass*, int, MonoLivenessCallback, void*,
                                                                          MonoWorldStateChanged, MonoWorldStateChanged)
{
    return nullptr;
}
TOLVA_MONO_EXPORT MonoLivenessState* mono_tolva_liveness_calculation_begin(MonoClass*, int, MonoLivenessCallback, void*,
                                                                            MonoWorldStateChanged, MonoWorldStateChanged)
{
    return nullptr;
}
TOLVA_MONO_EXPORT void mono_tolva_liveness_stop_gc_world(MonoLivenessState*) {}
TOLVA_MONO_EXPORT void mono_tolva_liveness_finalize(MonoLivenessState*) {}
TOLVA_MONO_EXPORT void mono_tolva_liveness_start_gc_world(MonoLivenessState*) {}
TOLVA_MONO_EXPORT void mono_tolva_liveness_free_struct(MonoLivenessState*) {}
TOLVA_MONO_EXPORT void mono_tolva_liveness_calculation_end(MonoLivenessState*) {}
TOLVA_MONO_EXPORT void mono_tolva_liveness_calculation_from_root(MonoObject*, MonoLivenessState*) {}
TOLVA_MONO_EXPORT void mono_tolva_liveness_calculation_from_statics(MonoLivenessState*) {}

// Frees memory the runtime handed out (strings, names).
TOLVA_MONO_EXPORT void g_free(void* memory)
{
    mono_free(memory);
}

