#pragma once

// Binds an entry straight to a file object, with no file system: the entry's `file` becomes an
// adapter that puts the object into the entry's open handle on Open and forwards every I/O
// operation to it. Closing the entry closes the object (destroying it when the adapter owns
// it), destroys the adapter and leaves the entry unbound; copies of the entry made before must
// not be used after that, and a bound entry must be closed once so nothing is left behind.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/VirtualFileSystem/FileSystemTypes.h"

class FileSystemEntry;
class MemoryFile;

void BindFileToEntry(FileSystemEntry& entry, MemLabelId label, MemoryFile* file, bool owns);

// Makes a memory file over the bytes (borrowed unless takeOwnership; see
// SingleBufferMemoryFileData) and binds the entry to it; opening the entry with any permission
// gives that file.
void CreateMemoryFileEntry(FileSystemEntry& entry, MemLabelId label, FilePermission permission, void* buffer,
                           uint64_t size, bool takeOwnership);
