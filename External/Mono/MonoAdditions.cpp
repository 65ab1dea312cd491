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
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/image.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/profiler.h>
#include <mono/utils/mono-dl-fallback.h>
#include <mono/utils/mono-logger.h>

#include "Runtime/Scripting/Backend/Mono/MonoHandleTypes.h"

#include <dlfcn.h>

#include <atomic>
#include <type_traits>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#define TOLVA_MONO_EXPORT extern "C" __attribute__((visibility("default")))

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
    return *static_cast<mono_bool*>(mono_object_unbox(result)) != 0;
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

// Every entry point the engine resolves by name has, in the engine's table, the type of its
// definition here or of its declaration in the runtime's headers: a call through the table's
// pointer is a call of the function's own type. (The runtime's older profiler and start-up calls,
// which it exports without declaring them, cannot be checked.)
namespace EngineEntryPointTypes
{
#define MONO_FUNCTION(result, name, params) using name = result(*) params;
#include "Runtime/Scripting/Backend/Mono/MonoFunctionList.h"
#define MONO_FUNCTION(result, name, params) using name = result(*) params;
#include "Runtime/Scripting/Backend/Mono/MonoExtraFunctionList.h"
}

#define TOLVA_CHECK_ENTRY_POINT(name)                                                      \
    static_assert(std::is_same<decltype(&::name), EngineEntryPointTypes::name>::value, \
                  "the engine's table gives " #name " another type than its definition");
TOLVA_CHECK_ENTRY_POINT(mono_thread_suspend_all_other_threads)
TOLVA_CHECK_ENTRY_POINT(mono_thread_pool_cleanup)
TOLVA_CHECK_ENTRY_POINT(mono_threads_set_shutting_down)
TOLVA_CHECK_ENTRY_POINT(mono_runtime_set_shutting_down)
TOLVA_CHECK_ENTRY_POINT(mono_runtime_is_shutting_down)
TOLVA_CHECK_ENTRY_POINT(mono_domain_finalize)
TOLVA_CHECK_ENTRY_POINT(mono_runtime_cleanup)
TOLVA_CHECK_ENTRY_POINT(mono_object_get_virtual_method)
TOLVA_CHECK_ENTRY_POINT(mono_verifier_set_mode)
TOLVA_CHECK_ENTRY_POINT(mono_security_set_mode)
TOLVA_CHECK_ENTRY_POINT(mono_add_internal_call)
TOLVA_CHECK_ENTRY_POINT(mono_jit_cleanup)
TOLVA_CHECK_ENTRY_POINT(mono_jit_init)
TOLVA_CHECK_ENTRY_POINT(mono_jit_init_version)
TOLVA_CHECK_ENTRY_POINT(mono_jit_exec)
TOLVA_CHECK_ENTRY_POINT(mono_jit_info_get_code_start)
TOLVA_CHECK_ENTRY_POINT(mono_jit_info_get_code_size)
TOLVA_CHECK_ENTRY_POINT(mono_class_from_name)
TOLVA_CHECK_ENTRY_POINT(mono_class_from_name_case)
TOLVA_CHECK_ENTRY_POINT(mono_domain_assembly_open)
TOLVA_CHECK_ENTRY_POINT(mono_domain_create_appdomain)
TOLVA_CHECK_ENTRY_POINT(mono_domain_unload)
TOLVA_CHECK_ENTRY_POINT(mono_object_new)
TOLVA_CHECK_ENTRY_POINT(mono_runtime_object_init)
TOLVA_CHECK_ENTRY_POINT(mono_runtime_invoke)
TOLVA_CHECK_ENTRY_POINT(mono_field_set_value)
TOLVA_CHECK_ENTRY_POINT(mono_field_get_value)
TOLVA_CHECK_ENTRY_POINT(mono_field_get_offset)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_fields)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_methods)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_userdata_offset)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_userdata)
TOLVA_CHECK_ENTRY_POINT(mono_class_set_userdata)
TOLVA_CHECK_ENTRY_POINT(mono_domain_get)
TOLVA_CHECK_ENTRY_POINT(mono_get_root_domain)
TOLVA_CHECK_ENTRY_POINT(mono_domain_get_id)
TOLVA_CHECK_ENTRY_POINT(mono_assembly_foreach)
TOLVA_CHECK_ENTRY_POINT(mono_image_close)
TOLVA_CHECK_ENTRY_POINT(mono_tolva_socket_security_enabled_set)
TOLVA_CHECK_ENTRY_POINT(mono_image_get_name)
TOLVA_CHECK_ENTRY_POINT(mono_get_object_class)
TOLVA_CHECK_ENTRY_POINT(mono_set_signal_chaining)
TOLVA_CHECK_ENTRY_POINT(mono_tolva_seh_handler)
TOLVA_CHECK_ENTRY_POINT(mono_tolva_set_unhandled_exception_handler)
TOLVA_CHECK_ENTRY_POINT(mono_set_commandline_arguments)
TOLVA_CHECK_ENTRY_POINT(mono_runtime_invoke_array)
TOLVA_CHECK_ENTRY_POINT(mono_array_addr_with_size)
TOLVA_CHECK_ENTRY_POINT(mono_string_to_utf16)
TOLVA_CHECK_ENTRY_POINT(mono_field_get_name)
TOLVA_CHECK_ENTRY_POINT(mono_field_get_parent)
TOLVA_CHECK_ENTRY_POINT(mono_field_get_type)
TOLVA_CHECK_ENTRY_POINT(mono_type_get_type)
TOLVA_CHECK_ENTRY_POINT(mono_method_get_name)
TOLVA_CHECK_ENTRY_POINT(mono_method_full_name)
TOLVA_CHECK_ENTRY_POINT(mono_assembly_get_image)
TOLVA_CHECK_ENTRY_POINT(mono_method_get_class)
TOLVA_CHECK_ENTRY_POINT(mono_object_get_class)
TOLVA_CHECK_ENTRY_POINT(mono_object_isinst)
TOLVA_CHECK_ENTRY_POINT(mono_class_is_valuetype)
TOLVA_CHECK_ENTRY_POINT(mono_signature_get_param_count)
TOLVA_CHECK_ENTRY_POINT(mono_string_to_utf8)
TOLVA_CHECK_ENTRY_POINT(mono_string_new_wrapper)
TOLVA_CHECK_ENTRY_POINT(mono_string_new_len)
TOLVA_CHECK_ENTRY_POINT(mono_string_from_utf16)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_parent)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_namespace)
TOLVA_CHECK_ENTRY_POINT(mono_class_is_subclass_of)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_name)
TOLVA_CHECK_ENTRY_POINT(mono_type_get_name)
TOLVA_CHECK_ENTRY_POINT(mono_type_get_class)
TOLVA_CHECK_ENTRY_POINT(mono_exception_from_name_msg)
TOLVA_CHECK_ENTRY_POINT(mono_get_exception_argument_null)
TOLVA_CHECK_ENTRY_POINT(mono_raise_exception)
TOLVA_CHECK_ENTRY_POINT(mono_get_exception_class)
TOLVA_CHECK_ENTRY_POINT(mono_get_array_class)
TOLVA_CHECK_ENTRY_POINT(mono_get_string_class)
TOLVA_CHECK_ENTRY_POINT(mono_get_boolean_class)
TOLVA_CHECK_ENTRY_POINT(mono_get_byte_class)
TOLVA_CHECK_ENTRY_POINT(mono_get_char_class)
TOLVA_CHECK_ENTRY_POINT(mono_get_int16_class)
TOLVA_CHECK_ENTRY_POINT(mono_get_int32_class)
TOLVA_CHECK_ENTRY_POINT(mono_get_int64_class)
TOLVA_CHECK_ENTRY_POINT(mono_get_single_class)
TOLVA_CHECK_ENTRY_POINT(mono_get_double_class)
TOLVA_CHECK_ENTRY_POINT(mono_array_new)
TOLVA_CHECK_ENTRY_POINT(mono_array_new_full)
TOLVA_CHECK_ENTRY_POINT(mono_array_class_get)
TOLVA_CHECK_ENTRY_POINT(mono_class_array_element_size)
TOLVA_CHECK_ENTRY_POINT(mono_type_get_object)
TOLVA_CHECK_ENTRY_POINT(mono_class_is_generic)
TOLVA_CHECK_ENTRY_POINT(mono_class_is_inflated)
TOLVA_CHECK_ENTRY_POINT(tolva_mono_method_is_generic)
TOLVA_CHECK_ENTRY_POINT(tolva_mono_method_is_inflated)
TOLVA_CHECK_ENTRY_POINT(mono_thread_attach)
TOLVA_CHECK_ENTRY_POINT(mono_thread_detach)
TOLVA_CHECK_ENTRY_POINT(mono_thread_exit)
TOLVA_CHECK_ENTRY_POINT(mono_thread_current)
TOLVA_CHECK_ENTRY_POINT(mono_thread_set_main)
TOLVA_CHECK_ENTRY_POINT(mono_set_find_plugin_callback)
TOLVA_CHECK_ENTRY_POINT(mono_security_enable_core_clr)
TOLVA_CHECK_ENTRY_POINT(mono_security_set_core_clr_platform_callback)
TOLVA_CHECK_ENTRY_POINT(mono_runtime_unhandled_exception_policy_set)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_nesting_type)
TOLVA_CHECK_ENTRY_POINT(mono_class_vtable)
TOLVA_CHECK_ENTRY_POINT(mono_method_get_object)
TOLVA_CHECK_ENTRY_POINT(mono_method_signature)
TOLVA_CHECK_ENTRY_POINT(mono_signature_get_params)
TOLVA_CHECK_ENTRY_POINT(mono_signature_get_return_type)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_type)
TOLVA_CHECK_ENTRY_POINT(mono_set_ignore_version_and_key_when_finding_assemblies_already_loaded)
TOLVA_CHECK_ENTRY_POINT(mono_debug_init)
TOLVA_CHECK_ENTRY_POINT(mono_is_debugger_attached)
TOLVA_CHECK_ENTRY_POINT(mono_debug_open_image_from_memory)
TOLVA_CHECK_ENTRY_POINT(mono_field_get_flags)
TOLVA_CHECK_ENTRY_POINT(mono_image_open_from_data_full)
TOLVA_CHECK_ENTRY_POINT(mono_image_open_from_data_with_name)
TOLVA_CHECK_ENTRY_POINT(mono_assembly_load_from)
TOLVA_CHECK_ENTRY_POINT(mono_assembly_fill_assembly_name)
TOLVA_CHECK_ENTRY_POINT(mono_stringify_assembly_name)
TOLVA_CHECK_ENTRY_POINT(mono_assembly_name_parse)
TOLVA_CHECK_ENTRY_POINT(mono_assembly_loaded)
TOLVA_CHECK_ENTRY_POINT(mono_image_get_table_rows)
TOLVA_CHECK_ENTRY_POINT(mono_class_get)
TOLVA_CHECK_ENTRY_POINT(mono_metadata_signature_equal)
TOLVA_CHECK_ENTRY_POINT(mono_value_box)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_image)
TOLVA_CHECK_ENTRY_POINT(mono_signature_is_instance)
TOLVA_CHECK_ENTRY_POINT(mono_method_get_last_managed)
TOLVA_CHECK_ENTRY_POINT(mono_get_enum_class)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_byref_type)
TOLVA_CHECK_ENTRY_POINT(mono_field_static_get_value)
TOLVA_CHECK_ENTRY_POINT(mono_tolva_set_embeddinghostname)
TOLVA_CHECK_ENTRY_POINT(mono_set_assemblies_path)
TOLVA_CHECK_ENTRY_POINT(mono_gchandle_new)
TOLVA_CHECK_ENTRY_POINT(mono_gchandle_get_target)
TOLVA_CHECK_ENTRY_POINT(mono_gchandle_new_weakref)
TOLVA_CHECK_ENTRY_POINT(mono_gchandle_is_in_domain)
TOLVA_CHECK_ENTRY_POINT(mono_assembly_get_object)
TOLVA_CHECK_ENTRY_POINT(mono_gchandle_free)
TOLVA_CHECK_ENTRY_POINT(mono_stack_walk)
TOLVA_CHECK_ENTRY_POINT(mono_runtime_delegate_invoke)
TOLVA_CHECK_ENTRY_POINT(mono_jit_info_table_find)
TOLVA_CHECK_ENTRY_POINT(mono_debug_lookup_source_location)
TOLVA_CHECK_ENTRY_POINT(mono_debug_free_source_location)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_properties)
TOLVA_CHECK_ENTRY_POINT(mono_property_get_get_method)
TOLVA_CHECK_ENTRY_POINT(mono_object_new_alloc_specific)
TOLVA_CHECK_ENTRY_POINT(mono_object_new_specific)
TOLVA_CHECK_ENTRY_POINT(mono_gc_collect)
TOLVA_CHECK_ENTRY_POINT(mono_gc_max_generation)
TOLVA_CHECK_ENTRY_POINT(mono_gc_get_used_size)
TOLVA_CHECK_ENTRY_POINT(mono_gc_get_heap_size)
TOLVA_CHECK_ENTRY_POINT(mono_gc_wbarrier_generic_store)
TOLVA_CHECK_ENTRY_POINT(mono_image_get_assembly)
TOLVA_CHECK_ENTRY_POINT(mono_assembly_open)
TOLVA_CHECK_ENTRY_POINT(mono_class_is_enum)
TOLVA_CHECK_ENTRY_POINT(mono_class_enum_basetype)
TOLVA_CHECK_ENTRY_POINT(mono_class_instance_size)
TOLVA_CHECK_ENTRY_POINT(mono_object_get_size)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_type_token)
TOLVA_CHECK_ENTRY_POINT(mono_image_get_filename)
TOLVA_CHECK_ENTRY_POINT(mono_assembly_load_from_full)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_interfaces)
TOLVA_CHECK_ENTRY_POINT(mono_assembly_close)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_property_from_name)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_method_from_name)
TOLVA_CHECK_ENTRY_POINT(mono_class_from_mono_type)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_rank)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_element_class)
TOLVA_CHECK_ENTRY_POINT(mono_tolva_class_is_interface)
TOLVA_CHECK_ENTRY_POINT(mono_tolva_class_is_abstract)
TOLVA_CHECK_ENTRY_POINT(mono_array_element_size)
TOLVA_CHECK_ENTRY_POINT(mono_domain_set)
TOLVA_CHECK_ENTRY_POINT(mono_thread_push_appdomain_ref)
TOLVA_CHECK_ENTRY_POINT(mono_thread_pop_appdomain_ref)
TOLVA_CHECK_ENTRY_POINT(mono_runtime_exec_main)
TOLVA_CHECK_ENTRY_POINT(mono_get_corlib)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_field_from_name)
TOLVA_CHECK_ENTRY_POINT(mono_class_get_flags)
TOLVA_CHECK_ENTRY_POINT(mono_config_parse)
TOLVA_CHECK_ENTRY_POINT(mono_set_dirs)
TOLVA_CHECK_ENTRY_POINT(mono_set_break_policy)
TOLVA_CHECK_ENTRY_POINT(mono_jit_parse_options)
TOLVA_CHECK_ENTRY_POINT(mono_object_unbox)
TOLVA_CHECK_ENTRY_POINT(mono_custom_attrs_get_attr)
TOLVA_CHECK_ENTRY_POINT(mono_custom_attrs_construct)
TOLVA_CHECK_ENTRY_POINT(mono_custom_attrs_has_attr)
TOLVA_CHECK_ENTRY_POINT(mono_custom_attrs_from_field)
TOLVA_CHECK_ENTRY_POINT(mono_custom_attrs_from_method)
TOLVA_CHECK_ENTRY_POINT(mono_custom_attrs_from_class)
TOLVA_CHECK_ENTRY_POINT(mono_custom_attrs_from_assembly)
TOLVA_CHECK_ENTRY_POINT(mono_reflection_get_custom_attrs_by_type)
TOLVA_CHECK_ENTRY_POINT(mono_custom_attrs_free)
TOLVA_CHECK_ENTRY_POINT(mono_loader_get_last_error)
TOLVA_CHECK_ENTRY_POINT(mono_loader_error_prepare_exception)
TOLVA_CHECK_ENTRY_POINT(mono_dl_fallback_register)
TOLVA_CHECK_ENTRY_POINT(mono_dl_fallback_unregister)
TOLVA_CHECK_ENTRY_POINT(mono_tolva_liveness_allocate_struct)
TOLVA_CHECK_ENTRY_POINT(mono_tolva_liveness_stop_gc_world)
TOLVA_CHECK_ENTRY_POINT(mono_tolva_liveness_finalize)
TOLVA_CHECK_ENTRY_POINT(mono_tolva_liveness_start_gc_world)
TOLVA_CHECK_ENTRY_POINT(mono_tolva_liveness_free_struct)
TOLVA_CHECK_ENTRY_POINT(mono_tolva_liveness_calculation_begin)
TOLVA_CHECK_ENTRY_POINT(mono_tolva_liveness_calculation_end)
TOLVA_CHECK_ENTRY_POINT(mono_tolva_liveness_calculation_from_root)
TOLVA_CHECK_ENTRY_POINT(mono_tolva_liveness_calculation_from_statics)
TOLVA_CHECK_ENTRY_POINT(g_free)
TOLVA_CHECK_ENTRY_POINT(mono_trace_set_level_string)
TOLVA_CHECK_ENTRY_POINT(mono_trace_set_mask_string)
TOLVA_CHECK_ENTRY_POINT(mono_runtime_set_pending_exception)
TOLVA_CHECK_ENTRY_POINT(mono_jit_info_get_method)
TOLVA_CHECK_ENTRY_POINT(mono_array_length)
TOLVA_CHECK_ENTRY_POINT(mono_string_length)
TOLVA_CHECK_ENTRY_POINT(mono_string_chars)
TOLVA_CHECK_ENTRY_POINT(mono_reflection_type_get_type)
TOLVA_CHECK_ENTRY_POINT(mono_object_get_domain)
#undef TOLVA_CHECK_ENTRY_POINT
