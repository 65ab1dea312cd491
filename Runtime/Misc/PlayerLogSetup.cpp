#include "Runtime/Misc/PlayerLogSetup.h"

#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Logging/LogFile.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
    TolvaStr ChosenLogPath(const TolvaStr& dataFolder)
    {
        if (HasARGV("nolog"))
            return TolvaStr();
        const TolvaStr chosen = GetFirstValueForARGV("logfile");
        if (!chosen.empty())
            return chosen;
        if (dataFolder.empty())
            return "output_log.txt";
        return dataFolder.back() == '/' ? dataFolder + "output_log.txt" : dataFolder + "/output_log.txt";
    }
}

TolvaStr SetupPlayerLog(const TolvaStr& dataFolder)
{
    TolvaStr cleanedLog = GetFirstValueForARGV("cleanedLogFile");
    if (!cleanedLog.empty())
    {
        if (std::FILE* stream = OpenCleanedLogFile(cleanedLog.c_str()))
            SetCleanedLogFile(stream);
    }

    // The path is checked before the log may use it: the warning of a refusal must not open the
    // refused file.
    TolvaStr path = ResolveLogFilePath(ChosenLogPath(dataFolder));
    if (!path.empty() && !ResetLogFile(path))
        path.clear();
    return SetLogFilePath(path);
}
