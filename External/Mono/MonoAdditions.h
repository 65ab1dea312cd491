/*
 * Declares C entry points that take and return runtime handles as plain pointers: process-wide
 * switches, class and method queries, callback registration, and a group of liveness calls that
 * pass one MonoLivenessState between them. Several typedefs arrive twice, from the runtime's
 * headers and from MonoHandleTypes.h; C++ accepts a repeated typedef only if both name the same
 * type, which is what turns a mismatch into a build error.
 */
#pragma once

// The entry points the engine's additions library exports over the runtime's public interface:
// calls the engine resolves by name that Debian's runtime does not export. Declared with the
// runtime's own types (its headers come first), so the engine's table can be checked against them.

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "External/Mono/MonoHandleTypes.h"

#include <cstdint>

// C linkage keeps each symbol equal to its plain function name, where C++ linkage would encode the
// parameter types and a lookup by that name would fail. Default visibility keeps the symbol
// exported even in a build that hides symbols by default. A symbol found this way carries no
// signature, so a changed parameter list still resolves.
#define TOLVA_MONO_EXPORT extern "C" __attribute__((visibility("default")))

TOLVA_MONO_EXPORT void mono_thread_suspend_all_other_threads();
TOLVA_MONO_EXPORT void mono_thread_pool_cleanup();
TOLVA_MONO_EXPORT void mono_threads_set_shutting_down();
TOLVA_MONO_EXPORT void mono_verifier_set_mode(int);
TOLVA_MONO_EXPORT void mono_security_set_mode(int);
// mono_bool is a 32-bit integer, so a function pointer declared with C++ bool would have a
// different type.
TOLVA_MONO_EXPORT void mono_tolva_socket_security_enabled_set(mono_bool);
TOLVA_MONO_EXPORT void mono_tolva_set_embeddinghostname(const char*);
TOLVA_MONO_EXPORT void mono_set_ignore_version_and_key_when_finding_assemblies_already_loaded(mono_bool);
TOLVA_MONO_EXPORT void mono_thread_push_appdomain_ref(MonoDomain*);
TOLVA_MONO_EXPORT void mono_thread_pop_appdomain_ref();
TOLVA_MONO_EXPORT void mono_runtime_unhandled_exception_policy_set(int);
TOLVA_MONO_EXPORT int mono_tolva_seh_handler(void*);
TOLVA_MONO_EXPORT int mono_class_get_userdata_offset();
TOLVA_MONO_EXPORT void* mono_class_get_userdata(MonoClass* klass);
TOLVA_MONO_EXPORT void mono_class_set_userdata(MonoClass* klass, void* userData);
// The handler type has no user data parameter, so any context it needs must be reachable through
// static state.
TOLVA_MONO_EXPORT void mono_tolva_set_unhandled_exception_handler(MonoUnhandledExceptionHandler handler);
TOLVA_MONO_EXPORT void mono_set_commandline_arguments(int argc, const char** argv, const char*);
TOLVA_MONO_EXPORT mono_bool mono_class_is_generic(MonoClass* klass);
TOLVA_MONO_EXPORT mono_bool mono_class_is_inflated(MonoClass* klass);
TOLVA_MONO_EXPORT mono_bool tolva_mono_method_is_generic(MonoMethod* method);
TOLVA_MONO_EXPORT mono_bool tolva_mono_method_is_inflated(MonoMethod* method);
TOLVA_MONO_EXPORT mono_bool mono_tolva_class_is_interface(MonoClass* klass);
TOLVA_MONO_EXPORT mono_bool mono_tolva_class_is_abstract(MonoClass* klass);
TOLVA_MONO_EXPORT void mono_set_find_plugin_callback(MonoFindPluginCallback callback);
TOLVA_MONO_EXPORT MonoAssemblyName* mono_assembly_name_parse(const char* name);
TOLVA_MONO_EXPORT mono_bool mono_gchandle_is_in_domain(uint32_t handle, MonoDomain* domain);
TOLVA_MONO_EXPORT void* mono_loader_get_last_error();
TOLVA_MONO_EXPORT MonoException* mono_loader_error_prepare_exception(void*);
// Both trailing callbacks have the same type, so swapping them compiles without a warning.
TOLVA_MONO_EXPORT MonoLivenessState* mono_tolva_liveness_allocate_struct(MonoClass*, int, MonoLivenessCallback, void*, MonoWorldStateChanged, MonoWorldStateChanged);
TOLVA_MONO_EXPORT MonoLivenessState* mono_tolva_liveness_calculation_begin(MonoClass*, int, MonoLivenessCallback, void*, MonoWorldStateChanged, MonoWorldStateChanged);
TOLVA_MONO_EXPORT void mono_tolva_liveness_stop_gc_world(MonoLivenessState*);
TOLVA_MONO_EXPORT void mono_tolva_liveness_finalize(MonoLivenessState*);
TOLVA_MONO_EXPORT void mono_tolva_liveness_start_gc_world(MonoLivenessState*);
TOLVA_MONO_EXPORT void mono_tolva_liveness_free_struct(MonoLivenessState*);
TOLVA_MONO_EXPORT void mono_tolva_liveness_calculation_end(MonoLivenessState*);
TOLVA_MONO_EXPORT void mono_tolva_liveness_calculation_from_root(MonoObject*, MonoLivenessState*);
TOLVA_MONO_EXPORT void mono_tolva_liveness_calculation_from_statics(MonoLivenessState*);
TOLVA_MONO_EXPORT void g_free(void* memory);
