#pragma once

// Whole-path file operations over the virtual file system: each builds an entry for the path,
// asks it one or two questions and drops it. Any thread may call them. A path that no file
// system accepts behaves as missing.

#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/VirtualFileSystem/FileSystemTypes.h"

#include <cstdint>
#include <set>

bool FileExists(const TolvaStr& path);         // the absolute form exists and is not a directory
bool DirectoryExists(const TolvaStr& path);    // the absolute form is a directory
bool PathExists(const TolvaStr& path);         // a file or directory at the path as given
bool IsFileLocked(const TolvaStr& path);       // someone else holds the file
// The path unchanged when its file system calls it absolute, else the local absolute form.
TolvaStr MakeAbsolutePath(const TolvaStr& path);
// New flags = (old and not mask) or value (FileFlags); false without a file system or on failure.
bool SetFileAttributeFlags(const TolvaStr& path, uint32_t mask, uint32_t value);

// One level, on the absolute form: an existing path succeeds only as a directory; a failed
// creation prints "CreateDirectory '%s' failed: %s\n".
bool CreateDirectoryAtPath(const TolvaStr& path);
// One level, as given, silent: an existing path succeeds only as a directory.
bool CreateDirectoryIfMissing(const char* path);
// An empty file unless something exists; false when a directory is there.
bool CreateFileIfMissing(const char* path);
// False when nothing exists; else whether deleting it (a directory with contents when recursive)
// succeeded.
bool DeleteFileIfExists(const char* path, bool recursive);
// The directory and every missing parent; false when a parent is a file or a creation fails.
bool CreateDirectoryRecursive(const TolvaStr& path);
// Whether the folder holding the path exists (true for a path without one).
bool ParentDirectoryExists(const TolvaStr& path);
// Renames from onto to, replacing an existing file (restored when the move fails); false when
// to's folder is missing or to is another existing directory (a change of case only is allowed).
bool MoveFileOrDirectory(const TolvaStr& from, const TolvaStr& to);
// The whole file into out; false, with out untouched when the file cannot be opened and emptied
// when the read fails, is short, or the file does not fit a string.
bool ReadFileToString(TolvaStr& out, const TolvaStr& path);
// count bytes at position into buffer; true when all were read.
bool ReadFromFile(const TolvaStr& path, void* buffer, uint64_t position, uint64_t count);
// Inserts the path of each entry of the directory (not recursive) that the EnumerateFlags keep;
// false when the directory cannot be listed.
bool ListDirectory(const TolvaStr& path, uint32_t flags, std::set<TolvaStr>& paths);
// Sets the virtual file system's current directory (at most 1,039 characters).
void SetCurrentDirectoryPath(const TolvaStr& path);
// Sets the current directory to an empty path (the run-time clean-up at shutdown).
void ResetCurrentDirectoryPath();
// A new owner-only directory named base + 32 GUID digits (base brings its own separator), made
// in one atomic step; up to attempts names are tried. Empty when every attempt fails.
TolvaStr CreateUniqueTemporaryDirectory(const TolvaStr& base, int attempts);

TolvaStr GetApplicationPath();          // the running executable, canonical
TolvaStr GetApplicationFolder();        // its folder
TolvaStr GetApplicationContentsPath();  // its folder joined with "Data"
TolvaStr GetUserAppDataFolder();        // the user's application-data folder + "Tolva", created when missing
