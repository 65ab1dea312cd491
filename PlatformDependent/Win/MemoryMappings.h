#pragma once

#include <cstddef>
#include <cstdint>

// The process's memory mappings and loaded images, read from /proc/self/maps, and guarded reads
// of its memory. Everything here is safe inside a signal handler (system calls and fixed
// buffers only), so the crash report and the crash dump use it in a damaged process.

const size_t kMappingPathSize = 1039;   // a path of at most 1,038 characters

struct MemoryMapping
{
    uintptr_t   start;
    uintptr_t   end;
    uint64_t    fileOffset;
    bool        readable;
    bool        executable;
    char        path[kMappingPathSize];  // empty for anonymous memory; "[stack]" and the like for the kernel's
};

// Calls visit for every mapping in address order until it returns false. False when the list
// cannot be read.
typedef bool (*MappingVisitor)(const MemoryMapping& mapping, void* context);
bool        ForEachMemoryMapping(MappingVisitor visit, void* context);
// The mapping that holds address; false when none does.
bool        FindMemoryMapping(uintptr_t address, MemoryMapping& mapping);

// Copies size bytes at address through the kernel, so that unmapped memory fails instead of
// faulting. True when every byte was read.
bool        ReadProcessMemory(uintptr_t address, void* destination, size_t size);

// A loaded ELF image: where it begins and how far its loadable segments reach.
struct LoadedImage
{
    uintptr_t   base;
    uint64_t    size;
    const char* path;       // the mapping's path, valid during the visit
};
// Calls visit for every mapped file whose first page is an ELF header ("\x7F" "ELF"), once per
// image, in address order, until it returns false.
typedef bool (*ImageVisitor)(const LoadedImage& image, void* context);
bool        ForEachLoadedImage(ImageVisitor visit, void* context);

// The last path component: the text after the last "/".
const char* MappingFileName(const char* path);
