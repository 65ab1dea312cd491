#pragma once

// Reading a file mapping safely: a page the file no longer holds (cut short by another process
// after it was mapped) raises a bus fault when read. ReadMappedBytes runs the work on the calling
// thread with a bus-fault handler standing by for the given range: a fault inside it ends the
// work there and the call answers false; any other bus fault goes to the handler installed
// before (the process's default: it ends). The work must hold no lock and own nothing that needs
// cleaning up where it reads the mapping (a plain decoder's loop), as it may end at any read.

#include <cstdint>

bool ReadMappedBytes(const void* begin, uint64_t size, void (*work)(void* context), void* context);
