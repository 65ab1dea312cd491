#pragma once

#include "Runtime/Logging/LogAssert.h"

#include <cstdarg>
#include <cstdio>

// Where formatted log text goes besides the callbacks: the console-write hook, the log printers
// (the editor connection, the cleaned log) and the log file. Hooks and printers may be changed
// by one thread while others log.

// Returns false to keep the line out of the local log.
typedef bool (*ConsoleWriteHook)(LogType type, const char* format, va_list args);
typedef void (*LogPrinter)(LogType type, const char* format, va_list args);

// Hands formatted text to the hook, then (unless it refused) to the log file, flushed at once.
void WriteToConsole(LogType type, const char* format, va_list args);
// Installs the console-write hook, or removes it with null.
void SetConsoleWriteHook(ConsoleWriteHook hook);

// Appends a printer.
void AddLogPrinter(LogPrinter printer);
// Removes every entry equal to the printer.
void RemoveLogPrinter(LogPrinter printer);
// Calls every printer in the order added.
void CallLogPrinters(LogType type, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Removes every printer and empties the log file path; called once at shutdown.
void CleanupLogPrinters();

// Stores the cleaned-log stream and adds the printer that writes every message to it.
void SetCleanedLogFile(std::FILE* stream);
// Opens the cleaned log for writing, truncated; refuses anything but a regular file of ours.
std::FILE* OpenCleanedLogFile(const char* path);

// Prints a multi-line text one line per printf_console call, lines cut at maxLineLength
// characters (-1: 1023); runs of line breaks print nothing.
void PrintConsoleLines(const TolvaStr& text, int maxLineLength = -1);
