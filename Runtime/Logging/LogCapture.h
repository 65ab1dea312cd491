#pragma once

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogConsole.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

// A test fixture that captures what the log sink hands to its receivers: the console-write
// hook (which keeps every line out of the real log), the log printers and the log-message
// callbacks. Shared by the log sink's tests.
class LogCapture : public ::testing::Test
{
public:
    struct Line
    {
        LogType type;
        TolvaStr format;
        TolvaStr text;
    };
    struct Callback
    {
        TolvaStr message;
        TolvaStr stacktrace;
        LogType type;
        bool mainThread;
    };

    inline static std::vector<Line> s_Console;
    inline static std::vector<Line> s_Printed;
    inline static std::vector<Callback> s_Callbacks;
    inline static std::mutex s_Mutex; // any thread may log

protected:
    void SetUp() override
    {
        s_Console.clear();
        s_Printed.clear();
        s_Callbacks.clear();
        SetConsoleWriteHook(CaptureConsole);
        AddLogPrinter(CapturePrinter);
        GlobalCallbacks::Get().logMessage.Register(CaptureCallback);
    }
    void TearDown() override
    {
        GlobalCallbacks::Get().logMessage.Unregister(CaptureCallback);
        RemoveLogPrinter(CapturePrinter);
        SetConsoleWriteHook(nullptr);
        SetLogPreprocessHook(nullptr);
        SetStackTraceLogType(StackTraceLogType_ScriptOnly);
    }

    // Console lines whose text contains the text.
    static size_t ConsoleLinesContaining(const char* text)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        size_t count = 0;
        for (const Line& line : s_Console)
            if (line.text.find(text) != TolvaStr::npos)
                ++count;
        return count;
    }
    // The messages of the errors logged since the test began.
    static std::vector<std::string> Errors()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        std::vector<std::string> errors;
        for (const Callback& callback : s_Callbacks)
        {
            if (callback.type == LogType_Error)
                errors.push_back(callback.message.c_str());
        }
        return errors;
    }
    static TolvaStr Formatted(const char* format, va_list args)
    {
        char text[4096];
        std::vsnprintf(text, sizeof(text), format, args);
        return text;
    }
    static bool CaptureConsole(LogType type, const char* format, va_list args)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Console.push_back({type, format, Formatted(format, args)});
        return false;
    }
    static void CapturePrinter(LogType type, const char* format, va_list args)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Printed.push_back({type, format, Formatted(format, args)});
    }
    static void CaptureCallback(const TolvaStr& message, const TolvaStr& stacktrace, LogType type, bool mainThread)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Callbacks.push_back({message, stacktrace, type, mainThread});
    }
};
