// The audio kit's memory and file callbacks: the kit allocates under the engine's labels and
// reads every file through the virtual file system.

#include "Runtime/Audio/AudioManager.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <atomic>
#include <cstring>

namespace
{
// Raised by a successful FileOpen and lowered by FileClose; atomic because FMOD also reads files
// on threads of its own.
std::atomic<int> gOpenAudioFiles{0};

// The label of a kit memory type: its low 16 bits.
MemLabelId LabelOf(unsigned int type)
{
    const unsigned int bits = type & 0xFFFFu;
    if (bits == 1 || bits == 2)
        return kMemFMODStream;
    if (bits == 4)
        return kMemFMODSample;
    if (bits == 8)
        return kMemFMODExtraDSP;
    // The tests are for exact values, so a type with several low bits set, such as 5, also comes
    // here.
    return kMemFMOD;
}

void* KitAlloc(unsigned int size, unsigned int type, const char*)
{
    return TOLVA_MALLOC_ALIGNED(LabelOf(type), size, 16);
}

void* KitRealloc(void* pointer, unsigned int size, unsigned int type, const char*)
{
    // The same alignment as in KitAlloc, so a block keeps it when it moves.
    return TOLVA_REALLOC_ALIGNED(LabelOf(type), pointer, size, 16);
}

void KitFree(void* pointer, unsigned int type, const char*)
{
    TOLVA_FREE(LabelOf(type), pointer);
}

// A name that climbs out of the folder it is resolved in is refused: data may name only files
// of the game.
bool ClimbsOut(const char* name)
{
    // Only a whole component counts: "a/../b" is refused, while "a..b" and "a/.../b" pass. Both
    // kinds of slash separate components.
    for (const char* at = name; (at = std::strstr(at, "..")) != nullptr; at += 2)
    {
        const bool startsComponent = at == name || at[-1] == '/' || at[-1] == '\\';
        const bool endsComponent = at[2] == 0 || at[2] == '/' || at[2] == '\\';
        if (startsComponent && endsComponent)
            return true;
    }
    return false;
}

FMOD_RESULT FileOpen(const char* name, int, unsigned int* fileSize, void** handle, void**)
{
    // A refused name looks to the kit just like a missing file.
    if (name == nullptr || fileSize == nullptr || handle == nullptr || ClimbsOut(name))
        return FMOD_ERR_FILE_NOTFOUND;
    // On success the handle owns the accessor until FileClose deletes it; on failure it is deleted
    // here.
    FileAccessor* file = TOLVA_NEW(FileAccessor, kMemAudio)();
    if (!file->Open(MakeAbsolutePath(name).c_str(), kReadPermission))
    {
        TOLVA_DELETE(file, kMemAudio);
        return FMOD_ERR_FILE_NOTFOUND;
    }
    *fileSize = unsigned(file->Size() & 0xFFFFFFFFu);
    *handle = file;
    ++gOpenAudioFiles;
    return FMOD_OK;
}

// The accessor is deleted even when closing fails, so the handle is dead after either result.
FMOD_RESULT FileClose(void* handle, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INVALID_ADDRESS;
    FileAccessor* file = static_cast<FileAccessor*>(handle);
    const bool closed = file->Close();
    TOLVA_DELETE(file, kMemAudio);
    --gOpenAudioFiles;
    return closed ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

FMOD_RESULT FileRead(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INVALID_ADDRESS;
    uint64_t actual = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(sizeBytes, buffer, &actual))
        return FMOD_ERR_FILE_BAD;
    if (bytesRead != nullptr)
        *bytesRead = unsigned(actual);
    // The byte count is already set when a short read is reported: asked for 4096 with 1000 left,
    // the kit gets 1000 bytes and the end-of-file result.
    return actual == sizeBytes ? FMOD_OK : FMOD_ERR_FILE_EOF;
}

FMOD_RESULT FileSeek(void* handle, unsigned int position, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INVALID_ADDRESS;
    return static_cast<FileAccessor*>(handle)->Seek(int64_t(position), kFileOriginBegin) ? FMOD_OK : FMOD_ERR_FILE_BAD;
}
}

// FMOD takes memory callbacks only before its first system exists, so this must run ahead of
// System_Create.
void InstallFMODMemoryCallbacks()
{
    FMOD::Memory_Initialize(nullptr, 0, &KitAlloc, &KitRealloc, &KitFree, FMOD_MEMORY_ALL);
}

void InstallFMODFileCallbacks(FMOD::System& system)
{
    // The -1 leaves FMOD's own block alignment for reads unchanged.
    system.setFileSystem(&FileOpen, &FileClose, &FileRead, &FileSeek, -1);
}

int GetOpenAudioFileCount()
{
    return gOpenAudioFiles.load();
}
