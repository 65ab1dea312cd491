#pragma once

#include "Runtime/Logging/LogAssert.h"

// A warning about one object (its instance ID goes with the message), from the caller's line.
#define WarningStringObject(message, instanceID) \
    DebugStringToFile((message), 0, __FILE__, __LINE__, kLogModeWarning, (instanceID))
