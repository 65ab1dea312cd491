#pragma once

// Opening the files the log writes to without being led elsewhere: the final path component
// is never followed as a symbolic link, and only regular files are accepted.

// Opens path write-only with the extra open flags (O_CREAT, O_APPEND); returns the descriptor,
// or -1 (errno set; EINVAL for a file that is not regular).
int OpenLogTarget(const char* path, int extraFlags);
// True when the open regular file may be emptied: owned by this user and with no other name.
bool IsOwnPlainFile(int fd);
