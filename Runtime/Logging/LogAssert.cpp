#include "Runtime/Logging/LogAssert.h"

#include <cstdarg>
#include <cstdio>

LogType LogTypeFromMode(int mode)
{
    if (mode & 0x20000)
        return LogType_Exception;
    if (mode & 0x102951)
        return LogType_Error;
    if (mode & 0x200002)
        return LogType_Assert;
    if (mode & 0x1280)
        return LogType_Warning;
    return LogType_Log;
}

void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int /*mode*/,
                       int /*instanceID*/, int /*identifier*/, CppLogEntryCallback /*callback*/)
{
    if (errorNum != 0)
        std::fprintf(stdout, "%s (Error: %i Filename: %s Line: %i)\n", message, errorNum, file, line);
    else
        std::fprintf(stdout, "%s (Filename: %s Line: %i)\n", message, file, line);
    std::fflush(stdout);
}

void printf_console(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
}
