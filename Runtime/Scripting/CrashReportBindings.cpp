// The script side of crash reports: the class TolvaEngine.CrashReport. This player keeps no
// reports for scripts: the list is empty and no report can be read or removed. No thread check.

#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
typedef uint8_t ManagedBool;

ScriptingArrayPtr CrashReport_GetReports()
{
    return scripting_array_new(GetScriptingManagerPtr()->GetCommonClasses().stringClass, sizeof(ScriptingStringPtr), 0);
}

void CrashReport_GetReportData(ScriptingStringPtr /*id*/, double* time, ScriptingStringPtr* message)
{
    *time = 0.0;
    *message = scripting_string_new("");
}

ManagedBool CrashReport_RemoveReport(ScriptingStringPtr /*id*/)
{
    return 0;
}

const char* const kCrashReportNames[] = {
    "TolvaEngine.CrashReport::GetReports",
    "TolvaEngine.CrashReport::GetReportData",
    "TolvaEngine.CrashReport::RemoveReport",
    nullptr,
};

const void* const kCrashReportFunctions[] = {
    SCRIPTING_ICALL(CrashReport_GetReports),
    SCRIPTING_ICALL(CrashReport_GetReportData),
    SCRIPTING_ICALL(CrashReport_RemoveReport),
};

SCRIPTING_BINDINGS_TABLE(kCrashReportBindings, RegisterCrashReportBindings, kCrashReportNames, kCrashReportFunctions);
}
