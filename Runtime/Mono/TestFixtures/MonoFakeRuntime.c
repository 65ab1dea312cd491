/* A stand-in runtime library that exports every entry point of the engine's table except three
   (mono_domain_get, mono_class_get_flags, g_free), so the loader's failure path can be seen. */

#define mono_domain_get fake_absent_mono_domain_get
#define mono_class_get_flags fake_absent_mono_class_get_flags
#define g_free fake_absent_g_free

#define MONO_FUNCTION(result, name, params) void name(void) {}
#include "Runtime/Scripting/Backend/Mono/MonoFunctionList.h"
#define MONO_FUNCTION(result, name, params) void name(void) {}
#include "Runtime/Scripting/Backend/Mono/MonoExtraFunctionList.h"
