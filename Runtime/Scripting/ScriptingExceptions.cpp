#include "Runtime/Scripting/ScriptingExceptions.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InvokeManagedMethod.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cctype>
#include <limits>

namespace
{
// Mode bits of a logged managed exception: an exception entry with file and line.
const int kExceptionLogMode = 0x20104;

const char kFramePrefix[] = "(at ";

// One "(at <file>:<line>" frame found at or after from; false when there is none.
bool ParseFrame(const TolvaStr& trace, size_t& from, TolvaStr& file, int& line)
{
    const size_t start = trace.find(kFramePrefix, from);
    if (start == TolvaStr::npos)
        return false;
    const size_t fileStart = start + sizeof(kFramePrefix) - 1;
    // A drive letter's colon lies one character in; the line's colon at least two.
    const size_t colon = trace.find(':', fileStart + 2);
    if (colon == TolvaStr::npos)
        return false;
    file = trace.substr(fileStart, colon - fileStart);
    for (char& c : file)
    {
        if (c == '\\')
            c = '/';
    }
    line = 0;
    for (size_t i = colon + 1; i < trace.size() && std::isdigit(static_cast<unsigned char>(trace[i])); ++i)
    {
        const int digit = trace[i] - '0';
        if (line > (std::numeric_limits<int>::max() - digit) / 10)
        {
            // Too long for a line number: the frame has none.
            line = 0;
            break;
        }
        line = line * 10 + digit;
    }
    from = colon + 1;
    return true;
}

bool IsDrivePath(const TolvaStr& file)
{
    return file.size() >= 2 && file[1] == ':';
}
}

bool ExtractFileAndLineFromStackTrace(const TolvaStr& trace, int& line, TolvaStr& file)
{
    if (!HasVirtualFileSystem())
        return false;
    size_t position = 0;
    TolvaStr firstFile;
    int firstLine = 0;
    if (!ParseFrame(trace, position, firstFile, firstLine))
        return false;

    const TolvaStr currentDirectory = GetVirtualFileSystem()->GetCurrentDirectory();
    const bool belowCurrent = !currentDirectory.empty() && firstFile.compare(0, currentDirectory.size(), currentDirectory) == 0;
    if (belowCurrent || !IsDrivePath(firstFile))
    {
        file = firstFile;
        line = firstLine;
        return true;
    }
    TolvaStr laterFile;
    int laterLine = 0;
    while (ParseFrame(trace, position, laterFile, laterLine))
    {
        if (!IsDrivePath(laterFile))
        {
            file = laterFile;
            line = laterLine;
            return true;
        }
    }
    file = firstFile;
    line = firstLine;
    return true;
}

void PostprocessManagedStackTrace(const TolvaStr& trace, TolvaStr& result)
{
    const ScriptingMethodMono postprocess = GetCoreScriptingClasses().postprocessStacktrace;
    if (GetScriptingManagerPtr() == nullptr || scripting_method_is_empty(postprocess))
        return;
    bool strip = true;
    void* arguments[] = {scripting_string_new(trace.c_str(), static_cast<unsigned>(trace.size())), &strip};
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr text = InvokeManagedMethodProfiled(postprocess, nullptr, arguments, &exception, nullptr);
    if (exception != nullptr)
    {
        printf_console("Failed to postprocess stacktrace\n");
        return;
    }
    result = scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(text));
}

void scripting_exception_extract(ScriptingExceptionPtr exception, ScriptingExceptionDetails& details)
{
    const ScriptingMethodMono extract = GetCoreScriptingClasses().extractStringFromExceptionInternal;
    if (GetScriptingManagerPtr() == nullptr || scripting_method_is_empty(extract))
        return;
    ScriptingStringPtr message = nullptr;
    ScriptingStringPtr trace = nullptr;
    void* arguments[] = {exception, &message, &trace};
    ScriptingExceptionPtr thrown = nullptr;
    scripting_method_invoke(extract, nullptr, arguments, &thrown);
    if (thrown != nullptr)
    {
        ScriptingClassPtr thrownClass = scripting_object_get_class(reinterpret_cast<ScriptingObjectPtr>(thrown));
        ErrorString(Format("Couldn't extract exception string from exception (another exception of class '%s' was thrown "
                           "while processing the stack trace)",
                           scripting_class_get_name(thrownClass)).c_str());
        return;
    }
    details.message = scripting_cpp_string_for(message);
    details.stacktrace = scripting_cpp_string_for(trace);
    details.errorNum = 0;
    details.line = -1;
    if (!details.stacktrace.empty())
    {
        PostprocessManagedStackTrace(details.stacktrace, details.strippedStacktrace);
        ExtractFileAndLineFromStackTrace(details.strippedStacktrace, details.line, details.file);
    }
}

namespace Scripting
{
void LogException(ScriptingExceptionPtr exception, int instanceID, const TolvaStr& prefix)
{
    ScriptingExceptionDetails details;
    scripting_exception_extract(exception, details);
    if (!prefix.empty())
        details.message = prefix + details.message;
    WriteLogMessage(details.message.c_str(), details.strippedStacktrace.c_str(), details.stacktrace.c_str(), details.errorNum,
                    details.file.c_str(), details.line, kExceptionLogMode, instanceID);
}
}
