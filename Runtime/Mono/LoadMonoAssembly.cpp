/*
 * Reads an assembly file into memory and hands the bytes to Mono, so the runtime itself never
 * opens the file. The path is made absolute first. The bytes become an image, symbols are attached
 * to it, and the assembly is then loaded from it.
 */
#include "Runtime/Mono/LoadMonoAssembly.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

MonoAssembly* LoadMonoAssembly(const TolvaStr& path)
{
    const TolvaStr absolutePath = MakeAbsolutePath(path);
    TolvaStr data;
    if (!ReadFileToString(data, absolutePath))
        return nullptr;

    MonoImageOpenStatus status = MONO_IMAGE_OK;
    // The 1 asks Mono to copy the bytes, since data is freed when this function returns.
    MonoImage* image = mono_image_open_from_data_with_name(&data[0], static_cast<uint32_t>(data.size()), 1, &status, 0,
                                                           absolutePath.c_str());
    if (status != MONO_IMAGE_OK || image == nullptr)
    {
        printf_console("Failed loading assembly %s\n", path.c_str());
        return nullptr;
    }

    TolvaStr symbols;
    // The suffix is appended to the whole name: "Game.dll" looks for "Game.dll.mdb". Missing
    // symbols are not an error.
    if (ReadFileToString(symbols, MakeAbsolutePath(path + ".mdb")))
        mono_debug_open_image_from_memory(image, reinterpret_cast<const mono_byte*>(symbols.data()),
                                          static_cast<int>(symbols.size()));

    printf_console("Loading %s into Tolva Child Domain\n", absolutePath.c_str());
    MonoAssembly* assembly = mono_assembly_load_from_full(image, absolutePath.c_str(), &status, 0);
    // Gives up this function's own reference, on success and failure alike; a loaded assembly
    // holds the image itself.
    mono_image_close(image);
    if (assembly == nullptr)
    {
        printf_console("Failed loading assembly '%s'\n", path.c_str());
        return nullptr;
    }
    return assembly;
}
