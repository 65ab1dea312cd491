#include "Runtime/Scripting/ScriptingExceptionRaising.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Threads/Thread.h"

#include <cstdarg>
#include <cstdio>

namespace
{
const size_t kMessageBufferSize = 5120;

const char kMainThreadOnly[] =
    " can only be called from the main thread.\n"
    "Constructors and field initializers will be executed from the loading thread when loading a scene.\n"
    "Don't use this function in the constructor or field initializers, instead move initialization code to the Awake or Start "
    "function.";

// Makes and raises the exception of the class in the image; a class the image lacks (the runtime
// would abort looking it up) becomes a System.Exception with the same message.
void RaiseFromImage(MonoImage* image, const char* nameSpace, const char* className, const char* message)
{
    if (image == nullptr || mono_class_from_name(image, nameSpace, className) == nullptr)
    {
        ErrorString("The managed exception class of a raised exception is not loaded; raising System.Exception");
        image = mono_get_corlib();
        nameSpace = "System";
        className = "Exception";
    }
    scripting_raise_exception(mono_exception_from_name_msg(image, nameSpace, className, message));
}

void VRaise(MonoImage* image, const char* nameSpace, const char* className, const char* format, va_list args)
{
    char message[kMessageBufferSize];
    std::vsnprintf(message, sizeof(message), format, args);
    RaiseFromImage(image, nameSpace, className, message);
}

MonoImage* EngineImage()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetCommonClasses().engineImage : nullptr;
}
}

#define RAISE_IN_IMAGE(image, nameSpace, className) \
    va_list args;                                   \
    va_start(args, format);                         \
    VRaise((image), (nameSpace), (className), format, args); \
    va_end(args)

namespace Scripting
{
void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...)
{
    RAISE_IN_IMAGE(mono_get_corlib(), nameSpace, className);
}

void RaiseNullException(const char* format, ...)             { RAISE_IN_IMAGE(mono_get_corlib(), "System", "NullReferenceException"); }
void RaiseArgumentException(const char* format, ...)         { RAISE_IN_IMAGE(mono_get_corlib(), "System", "ArgumentException"); }
void RaiseOutOfRangeException(const char* format, ...)       { RAISE_IN_IMAGE(mono_get_corlib(), "System", "IndexOutOfRangeException"); }
void RaiseInvalidOperationException(const char* format, ...) { RAISE_IN_IMAGE(mono_get_corlib(), "System", "InvalidOperationException"); }
void RaiseSecurityException(const char* format, ...)         { RAISE_IN_IMAGE(mono_get_corlib(), "System.Security", "SecurityException"); }
void RaiseTolvaException(const char* format, ...)            { RAISE_IN_IMAGE(EngineImage(), "TolvaEngine", "TolvaException"); }

void RaiseNullExceptionObject(ScriptingObjectPtr)
{
    RaiseFromImage(mono_get_corlib(), "System", "NullReferenceException", "");
}

void RaiseArgumentNullException(const char* parameterName)
{
    scripting_raise_exception(mono_get_exception_argument_null(parameterName));
}

bool RaiseIfNull(const void* pointer)
{
    if (pointer != nullptr)
        return false;
    RaiseNullException("(null)");
    return true;
}

bool CheckMainThread(const char* bindingName, const char* file, int line)
{
    if (Thread::CurrentThreadIsMainThread())
        return true;
    const TolvaStr message = TolvaStr(bindingName) + kMainThreadOnly;
    DebugStringToFile(message.c_str(), 0, file, line, kLogModeError);
    RaiseFromImage(mono_get_corlib(), "System", "ArgumentException", message.c_str());
    return false;
}
}
