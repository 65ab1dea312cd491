#pragma once

// A test hook into the local file system: before each system call of the listed kinds the hook
// may inject a failure, because tests run as root and cannot make the system refuse access.
// The hook answers 0 to let the call run, an errno value to fail it with that error, or
// kLocalFileShortTransfer (reads and writes only) to move at most half the bytes asked.

enum LocalFileOperation
{
    kLocalFileOpen = 0,
    kLocalFileRead,
    kLocalFileWrite,
    kLocalFileDelete,   // each removal attempt of a file or directory
    kLocalFileMove,     // each rename attempt
    kLocalFileCreate,   // CreateAsFile, CreateAsDir, CopyTo's target
    kLocalFileLock,     // the lock an open, a Lock or IsLocked takes
    kLocalFileWatch,    // each file or folder a change watch asks to be told about
};

const int kLocalFileShortTransfer = -1;

typedef int (*LocalFileFaultHook)(LocalFileOperation operation, const char* path, void* userData);

// Installs the hook for every thread (null removes it). Not to be changed while files are in use.
void SetLocalFileFaultHook(LocalFileFaultHook hook, void* userData);
// The hook's answer for the call; 0 without a hook.
int  LocalFileFault(LocalFileOperation operation, const char* path);
