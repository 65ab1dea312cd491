#pragma once

// GI data files: one item a file, named by the item's hash ("3f/3f….vis" below the scene's GI
// data folder; "iws", "rsc" and "rpc" add a platform tag, ".iws.sse"), searched again in the
// "Lightmaps" folder of an archive. Every reader opens its item, reads and checks it, and returns
// whether it holds one: a missing file, a wrong magic or version, a size that the file cannot
// back or a file that ends early fails (logged unless silent; silent only drops the messages).
// Main thread.

#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

class FileAccessor;
class FileAccessorGeoStream;
struct ChartMask;
struct ProbeSetPositions;
namespace Geo { class GeoRGBXTexture; }
namespace Enlighten
{
struct InputWorkspace;
struct RadSystemCore;
struct RadProbeSetCore;
struct ClusterAlbedoWorkspaceMaterialData;
}

// A loaded visibility data block: its bytes, from the kit's allocator (16-byte aligned).
struct VisibilityData
{
    uint8_t*    bytes;
    uint32_t    length;
};
void FreeVisibilityData(VisibilityData* data);          // null is ignored

enum
{
    kGIPlatformPlayer = -1,                             // what the player asks for ("sse")
    kReadEveryBlock = 0xFF,
    kRadSystemCorePlayerMask = 0x4,                     // blocks 1 to 3; the fourth is skipped
};

TolvaStr    GetHashFilePath(const Hash128& hash, const char* extension);   // "<2 hex>/<32 hex>.<extension>"
const char* GetGIPlatformName(int32_t platform);                            // 0 "ref", 1 and -1 "sse", 3 "ps3", 5 "neo", others "nil"
// Opens dataFolder/relativePath for reading, then, for a folder below "archive:/", the same item
// in the archive's "Lightmaps" folder (the folder less its last two components); logs
// "Failed opening GI file: '<relativePath>'." unless silent.
bool        OpenHashFile(FileAccessor& accessor, const TolvaStr& dataFolder, const TolvaStr& relativePath, bool silent);

bool ReadInputWorkspaceFile(Enlighten::InputWorkspace*& out, const TolvaStr& dataFolder, const Hash128& hash, int32_t platform, bool silent);
bool ReadVisibilityDataFile(VisibilityData*& out, const TolvaStr& dataFolder, const Hash128& hash, int32_t platform, bool silent);
bool ReadAlbedoWorkspaceFile(Enlighten::ClusterAlbedoWorkspaceMaterialData*& out, const TolvaStr& dataFolder, const Hash128& hash, int32_t platform, bool silent);
bool ReadRadSystemCoreFile(Enlighten::RadSystemCore*& out, const TolvaStr& dataFolder, const Hash128& hash, int32_t platform, bool silent);
bool ReadRGBXTextureFile(Geo::GeoRGBXTexture*& out, const TolvaStr& dataFolder, const Hash128& hash, int32_t platform, bool silent);
bool ReadChartMaskFile(ChartMask*& out, const TolvaStr& dataFolder, const Hash128& hash, int32_t platform, bool silent);
bool ReadRadProbeSetCoreFile(Enlighten::RadProbeSetCore*& out, const TolvaStr& dataFolder, const Hash128& hash, int32_t platform, bool silent);
bool ReadProbeSetPositionsFile(ProbeSetPositions*& out, const TolvaStr& dataFolder, const Hash128& hash, int32_t platform, bool silent);

// The loaders behind the readers: the object, or null (nothing left allocated) when the stream
// does not hold a whole, consistent one. A mask bit clear skips its block (header read, payload
// passed over).
Enlighten::InputWorkspace*                      ReadKitObjectInputWorkspace(FileAccessorGeoStream& stream, uint32_t mask);
Enlighten::RadSystemCore*                       ReadKitObjectRadSystemCore(FileAccessorGeoStream& stream, uint32_t mask);
Enlighten::RadProbeSetCore*                     ReadKitObjectRadProbeSetCore(FileAccessorGeoStream& stream, uint32_t mask);
Enlighten::ClusterAlbedoWorkspaceMaterialData*  ReadKitObjectAlbedoWorkspace(FileAccessorGeoStream& stream);
VisibilityData*                                 ReadKitVisibilityData(FileAccessorGeoStream& stream);
