/*
 * Turns a refused call's name into one log line, filed as a warning under the object's instance
 * ID.
 */
#include "Runtime/Math/FiniteValues.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

void WarnNonFiniteValue(const char* call, int instanceID)
{
    const TolvaStr message = Format("%s was given a NaN or infinite value; the call is ignored.", call);
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, instanceID);
}
