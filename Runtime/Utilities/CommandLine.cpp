/*
 * Answers switch queries by scanning the stored argument array anew on each call, while three mode
 * flags are worked out once in SetupArgv and then just read. Before SetupArgv the count is 0, so
 * lookups find nothing and the flags are false.
 */
#include "Runtime/Utilities/CommandLine.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringCompare.h"


namespace
{
    int gArgc = 0;
    const char* const* gArgv = nullptr;
    bool gBatchmode = false;
    bool gAutomated = false;
    bool gNativeTests = false;

    TolvaStr SwitchText(const TolvaStr& name)
    {
        TolvaStr text;
        text.reserve(name.size() + 1);
        text += '-';
        text += name;
        return text;
    }

    // An absent value arrives as an empty text, matches no word and leaves the current type alone.
    // The comparison is case-sensitive, unlike the switch name.
    void SetStackTraceLogTypeFromArguments()
    {
        if (!HasARGV("stackTraceLogType"))
            return;
        TolvaStr value = GetFirstValueForARGV("stackTraceLogType");
        // The index of a word is cast to StackTraceLogType, so this order must follow the enum's
        // values.
        const char* const kWords[] = {"None", "ScriptOnly", "Full"};
        for (int type = 0; type < 3; ++type)
        {
            if (value == kWords[type])
                SetStackTraceLogType(static_cast<StackTraceLogType>(type));
        }
    }
}

void SetupArgv(int argc, const char* const* argv)
{
    // The array must be stored before the lookups below, which read it through gArgc and gArgv.
    gArgc = argc;
    gArgv = argv;
    gBatchmode = HasARGV("batchmode");
    gAutomated = HasARGV("automated");
    gNativeTests = HasARGV("runNativeTests");
    SetStackTraceLogTypeFromArguments();
}

bool HasARGV(const TolvaStr& name)
{
    TolvaStr text = SwitchText(name);
    for (int i = 0; i < gArgc; ++i)
    {
        if (StrICmp(gArgv[i], text.c_str()) == 0)
            return true;
    }
    return false;
}

std::vector<TolvaStr> GetValuesForARGV(const TolvaStr& name)
{
    std::vector<TolvaStr> values;
    // The argument count is an upper bound on the values, so the vector does not grow while
    // filling.
    values.reserve(static_cast<size_t>(gArgc));
    TolvaStr text = SwitchText(name);
    bool found = false;
    for (int i = 0; i < gArgc; ++i)
    {
        const char* argument = gArgv[i];
        // Skips ahead until the switch is found, then collects. With "-size 3 -1 -size 9" the
        // result is just "3", because "-1" begins with a dash and ends the scan before the repeat.
        if (!found)
            found = StrICmp(argument, text.c_str()) == 0;
        else if (argument[0] == '-')
            break;
        else
            values.emplace_back(argument);
    }
    return values;
}

TolvaStr GetFirstValueForARGV(const TolvaStr& name)
{
    std::vector<TolvaStr> values = GetValuesForARGV(name);
    return values.empty() ? TolvaStr() : values[0];
}

bool IsBatchmode()
{
    return gBatchmode;
}

bool IsInteractiveSession()
{
    return !gBatchmode && !gAutomated;
}

bool IsRunningNativeTests()
{
    return gNativeTests;
}

void PrintArguments()
{
    for (int i = 0; i < gArgc; ++i)
        printf_console("%s\n", gArgv[i]);
}
