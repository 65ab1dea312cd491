#include "Runtime/TextRendering/FreeTypeMemory.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <map>

namespace
{
// The record each library was made over; FreeType keeps it but does not hand it back.
std::map<FT_Library, FT_Memory>& GetLibraryRecords()
{
    static std::map<FT_Library, FT_Memory> records;
    return records;
}
}

// FreeType asks for what a damaged face makes it ask for: a request the allocator cannot meet
// comes back null, which FreeType reports as its own out-of-memory error.
void* FreeTypeAlloc(FT_MemoryRec_*, long size)
{
    if (size <= 0)
        return nullptr;
    return malloc_internal(size_t(size), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void FreeTypeFree(FT_MemoryRec_*, void* block)
{
    TOLVA_FREE(kMemFont, block);
}

void* FreeTypeRealloc(FT_MemoryRec_*, long, long newSize, void* block)
{
    if (newSize <= 0)
        return nullptr;
    return realloc_internal(block, size_t(newSize), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

int InitFreeTypeOverEngineMemory(FT_Library* library, const FT_MemoryRec_& memory)
{
    *library = nullptr;
    FT_Memory record = static_cast<FT_Memory>(malloc_internal(sizeof(FT_MemoryRec_), 16, kMemFont,
                                                              kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (record == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return FT_Err_Out_Of_Memory;
    }
    *record = memory;
    const FT_Error error = FT_New_Library(record, library);
    if (error != 0)
    {
        TOLVA_FREE(kMemFont, record);
        *library = nullptr;
        return error;
    }
    FT_Add_Default_Modules(*library);
    GetLibraryRecords()[*library] = record;
    return 0;
}

int DoneFreeTypeOverEngineMemory(FT_Library library)
{
    if (library == nullptr)
        return 0;
    FT_Done_Library(library);
    std::map<FT_Library, FT_Memory>& records = GetLibraryRecords();
    const auto found = records.find(library);
    if (found != records.end())
    {
        TOLVA_FREE(kMemFont, found->second);
        records.erase(found);
    }
    return 0;
}
