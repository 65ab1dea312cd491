// The fuzz target of GI data files: the first byte of an input picks one of the eight kinds, the
// rest is that kind's file, read by its reader from an in-memory folder as the radiosity data
// manager reads a scene's items. Bad data must be refused with a logged error; anything else
// (a crash, an overrun, a leak) aborts. Inputs above 1 MiB are skipped.

#include "External/Enlighten/EnlightenObjects.h"
#include "External/Enlighten/GeoRGBXTexture.h"
#include "Runtime/GI/HashFile/ChartMask.h"
#include "Runtime/GI/HashFile/HashFile.h"
#include "Runtime/GI/HashFile/ProbeSetPositions.h"
#include "Runtime/Logging/LogConsole.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstdint>

namespace
{
const size_t kMaxInputSize = 1 << 20;
const char kFolder[] = "gifuzz:/scene";
const char kHash[] = "3f00000000000000000000000000abcd";
const char* const kExtensions[8] = {"iws.sse", "vis", "caw", "rsc.sse", "rgb", "ecm", "rpc.sse", "pos"};

bool DropConsoleLine(LogType, const char*, va_list)
{
    return false;
}

template<class Object, class Reader, class Free>
void ReadAndFree(Reader reader, Free free, const Hash128& hash)
{
    Object* object = nullptr;
    if (reader(object, TolvaStr(kFolder), hash, kGIPlatformPlayer, false))
        free(object);
    else if (object != nullptr)
        __builtin_trap();       // a failed read hands nothing out
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFileSystem* const files = [] {
        MemoryFileSystem* made = new MemoryFileSystem("gifuzz:/");
        GetOrCreateVirtualFileSystem().Mount(made);
        return made;
    }();
    if (size == 0 || size > kMaxInputSize)
        return 0;
    const int kind = data[0] % 8;
    const Hash128 hash = HexStringToHash128(kHash, 32);
    const TolvaStr path = TolvaStr(kFolder) + "/" + GetHashFilePath(hash, kExtensions[kind]);
    if (!WriteBytesToFile(data + 1, size - 1, path))
        return 0;
    SetConsoleWriteHook(DropConsoleLine);
    switch (kind)
    {
        case 0: ReadAndFree<Enlighten::InputWorkspace>(ReadInputWorkspaceFile, Enlighten::ReleaseObject<Enlighten::InputWorkspace>, hash); break;
        case 1: ReadAndFree<VisibilityData>(ReadVisibilityDataFile, FreeVisibilityData, hash); break;
        case 2: ReadAndFree<Enlighten::ClusterAlbedoWorkspaceMaterialData>(
                    ReadAlbedoWorkspaceFile, Enlighten::ReleaseObject<Enlighten::ClusterAlbedoWorkspaceMaterialData>, hash); break;
        case 3: ReadAndFree<Enlighten::RadSystemCore>(ReadRadSystemCoreFile, Enlighten::ReleaseObject<Enlighten::RadSystemCore>, hash); break;
        case 4: ReadAndFree<Geo::GeoRGBXTexture>(ReadRGBXTextureFile, [](Geo::GeoRGBXTexture* t) { t->Release(); }, hash); break;
        case 5: ReadAndFree<ChartMask>(ReadChartMaskFile, ChartMask::Delete, hash); break;
        case 6: ReadAndFree<Enlighten::RadProbeSetCore>(ReadRadProbeSetCoreFile, Enlighten::ReleaseObject<Enlighten::RadProbeSetCore>, hash); break;
        default: ReadAndFree<ProbeSetPositions>(ReadProbeSetPositionsFile, ProbeSetPositions::Delete, hash); break;
    }
    SetConsoleWriteHook(nullptr);
    DeleteFileOrDirectory(path);
    (void)files;
    return 0;
}
