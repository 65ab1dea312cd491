/*
 * Formats printf-style messages into a fixed buffer and writes them to the log with a severity and
 * the context's instance ID, provided the network manager's debug level lets them through.
 */
#include "Runtime/NetworkLegacy/NetworkLogging.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/NetworkLegacy/NetworkManager.h"

#include <cstdarg>
#include <cstdio>

namespace
{
void Write(const Object* context, int mode, const char* format, va_list args)
{
    // vsnprintf cuts longer messages to 4095 characters plus the terminator.
    char text[4096];
    std::vsnprintf(text, sizeof(text), format, args);
    DebugStringToFile(text, 0, __FILE__, __LINE__, mode, context != nullptr ? context->GetInstanceID() : 0);
}
}

int GetNetworkDebugLevel()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetDebugLevel() : 0;
}

// Returns from the enclosing function when the level is too low, before va_start, so no va_end is
// missed. It relies on parameters named context and format.
#define TOLVA_NET_LOG(condition, mode)          \
    if (!(condition))                           \
        return;                                 \
    va_list args;                               \
    va_start(args, format);                     \
    Write(context, mode, format, args);         \
    va_end(args)

void NetErrorLog(const Object* context, const char* format, ...)
{
    TOLVA_NET_LOG(GetNetworkDebugLevel() >= 0, kLogModeError);
}

void NetErrorLogDetail(const Object* context, const char* format, ...)
{
    TOLVA_NET_LOG(GetNetworkDebugLevel() >= 0, kLogModeError);
}

void NetLog(const Object* context, const char* format, ...)
{
    TOLVA_NET_LOG(GetNetworkDebugLevel() >= 1, kLogModeLog);
}

void NetLogFull(const Object* context, const char* format, ...)
{
    TOLVA_NET_LOG(GetNetworkDebugLevel() >= 2, kLogModeLog);
}
