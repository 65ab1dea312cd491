#include "Runtime/Logging/LogConsole.h"

#include "Runtime/Logging/LogFile.h"
#include "Runtime/Logging/LogTargetFile.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/StringFormat.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace
{
    std::atomic<ConsoleWriteHook> gConsoleWriteHook{nullptr};
    std::atomic<std::FILE*> gCleanedLog{nullptr};

    // The printer list is copied on every change, so a thread calling printers keeps walking
    // the list it took while another adds or removes one. Never destroyed (see LogFile.cpp).
    typedef std::vector<LogPrinter> PrinterList;
    struct PrinterState
    {
        Mutex mutex;
        std::shared_ptr<const PrinterList> list;
    };

    PrinterState& Printers()
    {
        static PrinterState* state = new PrinterState;
        return *state;
    }

    std::shared_ptr<const PrinterList> CurrentPrinters()
    {
        PrinterState& state = Printers();
        Mutex::AutoLock lock(state.mutex);
        return state.list;
    }

    void CleanedLogPrinter(LogType, const char* format, va_list args)
    {
        std::FILE* stream = gCleanedLog.load();
        if (stream == nullptr)
            return;
        std::vfprintf(stream, format, args);
        std::fflush(stream);
    }

    bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
}

void WriteToConsole(LogType type, const char* format, va_list args)
{
    if (ConsoleWriteHook hook = gConsoleWriteHook.load())
    {
        va_list hookArgs;
        va_copy(hookArgs, args);
        bool writeLocally = hook(type, format, hookArgs);
        va_end(hookArgs);
        if (!writeLocally)
            return;
    }
    std::FILE* stream = GetLogFile();
    if (stream == nullptr)
        return;
    va_list retryArgs;
    va_copy(retryArgs, args);
    const bool written = std::vfprintf(stream, format, args) >= 0 && std::fflush(stream) == 0;
    // A log file that cannot take more loses nothing: the message and the rest go to standard error.
    if (!written)
    {
        if (std::FILE* next = MoveLogToStandardError())
        {
            std::vfprintf(next, format, retryArgs);
            std::fflush(next);
        }
    }
    va_end(retryArgs);
}

void SetConsoleWriteHook(ConsoleWriteHook hook)
{
    gConsoleWriteHook.store(hook);
}

void AddLogPrinter(LogPrinter printer)
{
    PrinterState& state = Printers();
    Mutex::AutoLock lock(state.mutex);
    auto list = state.list ? std::make_shared<PrinterList>(*state.list) : std::make_shared<PrinterList>();
    list->push_back(printer);
    state.list = std::move(list);
}

void RemoveLogPrinter(LogPrinter printer)
{
    PrinterState& state = Printers();
    Mutex::AutoLock lock(state.mutex);
    if (!state.list)
        return;
    auto list = std::make_shared<PrinterList>(*state.list);
    list->erase(std::remove(list->begin(), list->end(), printer), list->end());
    state.list = std::move(list);
}

void CallLogPrinters(LogType type, const char* format, ...)
{
    std::shared_ptr<const PrinterList> printers = CurrentPrinters();
    if (!printers)
        return;
    va_list args;
    va_start(args, format);
    for (LogPrinter printer : *printers)
    {
        va_list printerArgs;
        va_copy(printerArgs, args);
        printer(type, format, printerArgs);
        va_end(printerArgs);
    }
    va_end(args);
}

void CleanupLogPrinters()
{
    {
        PrinterState& state = Printers();
        Mutex::AutoLock lock(state.mutex);
        state.list.reset();
    }
    SetLogFilePath(TolvaStr());
}

void SetCleanedLogFile(std::FILE* stream)
{
    gCleanedLog.store(stream);
    AddLogPrinter(CleanedLogPrinter);
}

std::FILE* OpenCleanedLogFile(const char* path)
{
    int fd = OpenLogTarget(path, O_CREAT);
    bool usable = fd >= 0 && IsOwnPlainFile(fd) && ftruncate(fd, 0) == 0;
    std::FILE* stream = usable ? fdopen(fd, "w") : nullptr;
    if (stream == nullptr)
    {
        if (fd >= 0)
            close(fd);
        TolvaStr message = Format("The cleaned log file '%s' is not a plain file of this user and is not written.", path);
        ErrorString(message.c_str());
    }
    return stream;
}

void PrintConsoleLines(const TolvaStr& text, int maxLineLength)
{
    size_t maxLength = maxLineLength == -1 ? 1023 : static_cast<size_t>(std::max(maxLineLength, 1));
    size_t at = 0;
    while (at < text.size() && IsLineBreak(text[at]))
        ++at;
    while (at < text.size())
    {
        size_t end = at;
        while (end < text.size() && end - at < maxLength && !IsLineBreak(text[end]))
            ++end;
        TolvaStr line(text, at, end - at);
        printf_console("%s\n", line.c_str());
        at = end;
        while (at < text.size() && IsLineBreak(text[at]))
            ++at;
    }
}
