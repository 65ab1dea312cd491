#pragma once

#include "External/Win32/CrashFilter.h"

// The crash reporter. A crash writes a report folder: "error.log" (exception, time, machine,
// registers, code bytes, stack words, module list), the dump "crash.dmp" and whatever the crash
// callback copies in; every file and a few properties are announced to the process-wide
// reporter, and unless silent the user is told where the folder is. The report is written
// inside the crash (a signal handler on the crashed thread): fixed buffers, signal-safe calls.
// The folder and its files are the owner's alone (0700, 0600).

// Called with the report folder's path (ending with "/") before the report is written.
typedef void (*CrashHandlerCallback)(const char* folderPath);

class CrashHandler
{
public:
    // Without a submission mode (null or empty) the folder is baseFolder/"Crash_<time>/", named
    // after the local time now (two-second resolution); with one it is a new folder
    // "crash_<32 hex digits>/" in the temporary folder, and a report the reporter refuses to
    // submit is deleted. Nothing is written to disk here.
    CrashHandler(const char* submissionMode, const char* applicationName, const char* info, const char* baseFolder);
    ~CrashHandler();                                // uninstalls it when it is the installed one

    void            SetCrashCallback(CrashHandlerCallback callback, bool silent);
    // Makes this the process's one crash handler and its filter the process's crash filter;
    // when another is installed, only whether it is this one.
    bool            Install();
    bool            IsInstalled() const;
    void            AttachFile(const char* path, const char* description);   // announced after the report
    // Writes the report of a crash; false when a debugger is attached, when this handler
    // already handled a crash, when another report is being written, when the crash is in an
    // ignored module or when the report cannot be written or is refused.
    bool            ProcessCrash(EXCEPTION_POINTERS* exception);

    const char*     GetFolderName() const;          // empty with a submission mode
    const char*     GetFolderPath() const;

    struct Record;

private:
    Record*         m_Record;
};

// The installed handler, or null.
CrashHandler*       GetInstalledCrashHandler();
