#pragma once

#include <cstddef>

// The three small interfaces the crash handler works through, each with the default the player
// uses. They are called inside a crash (a signal handler): implementations must not allocate,
// lock or log. Texts are UTF-8, zero-terminated.
namespace tolva
{
class ExecutionEnvironment
{
public:
    virtual ~ExecutionEnvironment() = default;
    virtual bool    IsDebuggerAttached() = 0;
};

// Whether the system reports a tracer attached to the process.
class DefaultExecutionEnvironment : public ExecutionEnvironment
{
public:
    bool            IsDebuggerAttached() override;
};

// Receives what a crash report holds and may submit it.
class CrashReporter
{
public:
    virtual ~CrashReporter() = default;
    virtual void    AddProperty(const char* name, const char* value) = 0;
    virtual void    AddFile(const char* description, const char* path) = 0;
    virtual bool    Submit(const char* options) = 0;    // false: the report is refused
};

// Keeps nothing; every submission succeeds.
class DefaultCrashReporter : public CrashReporter
{
public:
    void            AddProperty(const char*, const char*) override {}
    void            AddFile(const char*, const char*) override {}
    bool            Submit(const char*) override { return true; }
};

// The file operations of a crash report. Files and folders are the owner's alone (mode 0600 and
// 0700): a report holds memory of the crashed process.
class WindowsFileTool
{
public:
    virtual ~WindowsFileTool() = default;
    // Creates or empties a file for writing, each write reaching the disk at once; -1 on failure.
    virtual int     CreateFileUtf8(const char* path) = 0;
    virtual bool    WriteToFile(int file, const void* bytes, size_t count, size_t* written) = 0;
    virtual void    CloseFile(int file) = 0;
    virtual bool    DeleteFileUtf8(const char* path) = 0;
    virtual bool    CreateDirectoryUtf8(const char* path) = 0;
    virtual bool    RemoveDirectoryUtf8(const char* path) = 0;
};

namespace detail
{
// Over the POSIX calls, which are safe in a signal handler.
class WindowsFileToolImpl : public WindowsFileTool
{
public:
    int             CreateFileUtf8(const char* path) override;
    bool            WriteToFile(int file, const void* bytes, size_t count, size_t* written) override;
    void            CloseFile(int file) override;
    bool            DeleteFileUtf8(const char* path) override;
    bool            CreateDirectoryUtf8(const char* path) override;
    bool            RemoveDirectoryUtf8(const char* path) override;
};
} // namespace detail
} // namespace tolva

// The process-wide objects a crash handler takes at construction; set before the entry point
// runs to the defaults. Tests replace them before constructing a handler.
extern tolva::ExecutionEnvironment* gExecutionEnvironment;
extern tolva::CrashReporter*        gCrashReporter;
extern tolva::WindowsFileTool*      gWindowsFileTool;
