#pragma once

// How bindings report bad arguments to the calling script: each function formats a message
// (printf rules, at most 5,119 bytes, cut at the end of the buffer), makes a managed exception of
// a fixed class and sets it pending in the runtime. The exception is thrown in the script as
// soon as the binding returns to managed code: the binding must return at once, with any native
// resources released, and nothing unwinds or jumps across native frames. Called on the thread
// that runs the managed call (the main thread for bindings).

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Threads/Thread.h"

namespace Scripting
{
// An exception of that namespace and class of the core library with the message.
void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));             // NullReferenceException
void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));         // ArgumentException
void RaiseOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));       // IndexOutOfRangeException
void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2))); // InvalidOperationException
void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));         // System.Security
// TolvaEngine.TolvaException of the engine's assembly; a System.Exception when that is not loaded.
void RaiseTolvaException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A NullReferenceException with an empty message; the object is not inspected.
void RaiseNullExceptionObject(ScriptingObjectPtr object);
// The runtime's ArgumentNullException for the parameter name.
void RaiseArgumentNullException(const char* parameterName);
// Raises a NullReferenceException "(null)" when the pointer is null; true when it raised.
bool RaiseIfNull(const void* pointer);

// True on the main thread. Elsewhere logs, as an error at file and line, the binding's name
// followed by " can only be called from the main thread." and the advice on constructors, raises
// an ArgumentException with the same text and answers false: the binding returns at once.
bool CheckMainThread(const char* bindingName, const char* file, int line);
}

// The first statement of a binding that runs only on the main thread; the rest is the value the
// binding returns when refused (nothing for a void binding). The main thread's own test is inline:
// every binding call makes it.
#define SCRIPTINGAPI_THREAD_CHECK(bindingName, ...)                                 \
    do                                                                              \
    {                                                                               \
        if (!::Thread::CurrentThreadIsMainThread() &&                               \
            !Scripting::CheckMainThread(bindingName, __FILE__, __LINE__))           \
            return __VA_ARGS__;                                                     \
    } while (0)
