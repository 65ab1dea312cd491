#pragma once

// The runtime's handle types, its basic value types and the callback types of the engine's entry
// points, declared with the very types the runtime's own definitions use: a function resolved by
// name and called through a pointer of the engine's table has the type of its definition. The
// engine's additions library and the check of the engine's table compile this header beside the
// runtime's headers, so a declaration here that differs from the runtime's does not build.

#include <cstdint>

typedef struct _MonoObject MonoObject;
typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoDomain MonoDomain;
typedef struct _MonoImage MonoImage;
typedef struct _MonoAssembly MonoAssembly;
typedef struct _MonoAssemblyName MonoAssemblyName;
typedef struct _MonoString MonoString;
typedef struct _MonoArray MonoArray;
typedef struct _MonoType MonoType;
typedef struct _MonoClassField MonoClassField;
typedef struct _MonoProperty MonoProperty;
typedef struct _MonoMethodSignature MonoMethodSignature;
typedef struct MonoVTable MonoVTable;
typedef struct _MonoThread MonoThread;
typedef struct _MonoException MonoException;
typedef struct _MonoJitInfo MonoJitInfo;
typedef struct _MonoReflectionType MonoReflectionType;
typedef struct _MonoReflectionMethod MonoReflectionMethod;
typedef struct _MonoReflectionAssembly MonoReflectionAssembly;
typedef struct MonoDlFallbackHandler MonoDlFallbackHandler;
typedef struct _MonoProfiler MonoProfiler;

typedef int32_t  mono_bool;
typedef uint8_t  mono_byte;
typedef uint16_t mono_unichar2;

typedef void (*MonoFunc)(void* data, void* userData);
typedef mono_bool (*MonoStackWalk)(MonoMethod* method, int32_t nativeOffset, int32_t ilOffset,
                                   mono_bool managed, void* userData);
typedef mono_bool (*MonoCoreClrPlatformCB)(const char* imageName);
typedef void* (*MonoDlFallbackLoad)(const char* name, int flags, char** error, void* userData);
typedef void* (*MonoDlFallbackSymbol)(void* handle, const char* name, char** error, void* userData);
typedef void* (*MonoDlFallbackClose)(void* handle, void* userData);

// The engine's additions: the state of a liveness walk, and the callbacks of their entry points.
struct MonoLivenessState;
// Maps a native plug-in name to the path of its file; null when the name is unknown.
typedef const char* (*MonoFindPluginCallback)(const char* name);
// Receives an exception that no managed code caught.
typedef void (*MonoUnhandledExceptionHandler)(MonoObject* exception);
// Receives a batch of objects found by a liveness walk.
typedef void (*MonoLivenessCallback)(MonoObject** objects, int count, void* userData);
typedef void (*MonoWorldStateChanged)();
