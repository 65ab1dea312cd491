#include "Runtime/Core/Callbacks/CallbackArray.h"

#include "Runtime/Logging/LogAssert.h"

void ReportCallbackArrayFull()
{
    DebugStringToFile("Callback registration failed. Increase kMaxCallback.", 0,
                      "Runtime/Core/Callbacks/CallbackArray", 25, kLogModeError);
}
