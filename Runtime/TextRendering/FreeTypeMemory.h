#pragma once

// FreeType started and stopped over the engine's allocator (kMemFont, 16-byte aligned). The
// engine's own names: the library's own FT_Init_FreeType and FT_Done_FreeType stay FreeType's,
// for the other libraries of the process (the system's font list calls them).

struct FT_LibraryRec_;
struct FT_MemoryRec_;
typedef FT_LibraryRec_* FT_Library;

// The allocator's hooks, as FreeType calls them.
void* FreeTypeAlloc(FT_MemoryRec_* memory, long size);
void  FreeTypeFree(FT_MemoryRec_* memory, void* block);
void* FreeTypeRealloc(FT_MemoryRec_* memory, long currentSize, long newSize, void* block);

// Copies the record into a kMemFont allocation and makes a library with the default modules over
// it: 0, or FreeType's error (7, with "FT_Init_FreeType: cannot allocate memory manager" logged,
// when the record cannot be allocated).
int  InitFreeTypeOverEngineMemory(FT_Library* library, const FT_MemoryRec_& memory);
// Closes the library and frees its record; nothing for null. 0.
int  DoneFreeTypeOverEngineMemory(FT_Library library);
