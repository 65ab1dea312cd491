/*
 * Writes start-up errors to the log and the original standard error; the fatal path puts the
 * errors collected earlier on standard error first and never returns.
 */
#include "PlatformDependent/WinPlayer/StartupFailure.h"

#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogFile.h"

void ReportStartupFailure(const char* text)
{
    printf_console("%s\n", text);
    WriteToOriginalStandardError((TolvaStr(text) + "\n").c_str());
}

void FailStartup(const char* fatalText)
{
    const TolvaStr collected = winutils::GetErrorText();
    if (!collected.empty())
        WriteToOriginalStandardError((collected + "\n").c_str());
    ReportStartupFailure(fatalText);
    winutils::ShowErrorTextAndExit(fatalText);
}
