/*
 * Finds GI data files by the hash of their content and loads them into kit or engine objects. Each
 * public reader names its kind of file and supplies a load function; ReadItem does the rest: it
 * builds the path, opens the file through OpenHashFile, runs the load over a stream and reports a
 * failure unless silent. The object then belongs to the caller. On failure the caller's pointer is
 * left untouched, so it should be set to null beforehand if it is tested later.
 */
#include "Runtime/GI/HashFile/HashFile.h"

#include "External/Enlighten/EnlightenObjects.h"
#include "External/Enlighten/GeoRGBXTexture.h"
#include "Runtime/GI/HashFile/ChartMask.h"
#include "Runtime/GI/HashFile/FileAccessorGeoStream.h"
#include "Runtime/GI/HashFile/ProbeSetPositions.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstring>

namespace
{
const char kArchivePrefix[] = "archive:/";

TolvaStr ItemPath(const TolvaStr& dataFolder, const TolvaStr& relativePath)
{
    // The item is joined to the folder first; only a folder that is not already absolute has the
    // joined path made absolute.
    const TolvaStr path = AppendPathComponent(dataFolder, relativePath);
    return IsAbsoluteFilePath(dataFolder.c_str()) ? path : MakeAbsolutePath(path);
}

// The relative path of an item of the kind; the platform tag follows the kinds that carry one.
TolvaStr ItemRelativePath(const Hash128& hash, const char* kind, bool tagged, int32_t platform)
{
    // With platform 1 the kind "rsc" becomes "rsc.sse", while an untagged kind such as "vis" stays
    // as it is and is shared by all platforms.
    const TolvaStr extension = tagged ? Format("%s.%s", kind, GetGIPlatformName(platform)) : TolvaStr(kind);
    return GetHashFilePath(hash, extension.c_str());
}

// Opens the item, has load make its object from a stream over it, and closes it again. The
// object lands in out only when there is one; a reader reports failure whenever there is none.
template<class Object, class Load>
bool ReadItem(Object*& out, const TolvaStr& dataFolder, const Hash128& hash, const char* kind, bool tagged, int32_t platform,
              bool silent, Load load)
{
    const TolvaStr relativePath = ItemRelativePath(hash, kind, tagged, platform);
    FileAccessor accessor;
    // OpenHashFile has already logged its own message here, so a file that cannot be opened is
    // reported once.
    if (!OpenHashFile(accessor, dataFolder, relativePath, silent))
        return false;
    Object* object = nullptr;
    {
        // The stream holds a reference to the accessor, so it lives in an inner scope that ends
        // first.
        FileAccessorGeoStream stream(accessor);
        object = load(stream);
    }
    // Null is the one sign of failure a load can give, so a load has to free a half-read object
    // itself before returning.
    if (object == nullptr)
    {
        if (!silent)
            ErrorString(Format("Failed reading from: '%s'.\n", relativePath.c_str()).c_str());
        return false;
    }
    out = object;
    return true;
}
}

TolvaStr GetHashFilePath(const Hash128& hash, const char* extension)
{
    const TolvaStr text = Hash128ToString(hash);
    // The first two characters of the hash name the folder: a hash text starting "3fa9" with
    // extension "vis" gives "3f/3fa9....vis", the dots standing for the remaining characters.
    return Format("%.2s/%s.%s", text.c_str(), text.c_str(), extension);
}

const char* GetGIPlatformName(int32_t platform)
{
    // These names are part of the file names on disk, so changing one makes existing tagged files
    // unfindable. A platform without a case, 2 for instance, still gets a valid path, tagged
    // "nil".
    switch (platform)
    {
        case 0: return "ref";
        case -1:
        case 1: return "sse";
        case 3: return "ps3";
        case 5: return "neo";
        default: return "nil";
    }
}

bool OpenHashFile(FileAccessor& accessor, const TolvaStr& dataFolder, const TolvaStr& relativePath, bool silent)
{
    FileSystemEntry entry(ItemPath(dataFolder, relativePath));
    if (accessor.Open(entry, kReadPermission, kGIReadBehavior))
        return true;
    // The size of the array counts the terminating zero, so 1 is taken off to compare the prefix
    // alone.
    if (std::strncmp(dataFolder.c_str(), kArchivePrefix, sizeof(kArchivePrefix) - 1) == 0)
    {
        // Data inside an archive has a second home: the last two components of the folder are
        // replaced by "Lightmaps", so "archive:/a/b/c" is tried again as "archive:/a/Lightmaps"
        // with the same relative path.
        const TolvaStr lightmaps = AppendPathComponent(DeleteLastPathNameComponent(DeleteLastPathNameComponent(dataFolder)), "Lightmaps");
        entry.Set(ItemPath(lightmaps, relativePath));
        if (accessor.Open(entry, kReadPermission, kGIReadBehavior))
            return true;
    }
    // Reached only after every location has failed, so a miss in the first folder followed by a
    // hit in the second logs nothing.
    if (!silent)
        ErrorString(Format("Failed opening GI file: '%s'.\n", relativePath.c_str()).c_str());
    return false;
}

bool ReadInputWorkspaceFile(Enlighten::InputWorkspace*& out, const TolvaStr& dataFolder, const Hash128& hash, int32_t platform, bool silent)
{
    return ReadItem(out, dataFolder, hash, "iws", true, platform, silent,
                    [](FileAccessorGeoStream& stream) { return ReadKitObjectInputWorkspace(stream, kReadEveryBlock); });
}

bool ReadVisibilityDataFile(VisibilityData*& out, const TolvaStr& dataFolder, const Hash128& hash, int32_t, bool silent)
{
    // The platform argument has no effect for this kind: the path carries no tag, and the 0 passed
    // on is not looked at.
    return ReadItem(out, dataFolder, hash, "vis", false, 0, silent, ReadKitVisibilityData);
}

bool ReadAlbedoWorkspaceFile(Enlighten::ClusterAlbedoWorkspaceMaterialData*& out, const TolvaStr& dataFolder, const Hash128& hash,
                             int32_t, bool silent)
{
    return ReadItem(out, dataFolder, hash, "caw", false, 0, silent, ReadKitObjectAlbedoWorkspace);
}

bool ReadRadSystemCoreFile(Enlighten::RadSystemCore*& out, const TolvaStr& dataFolder, const Hash128& hash, int32_t platform, bool silent)
{
    // Unlike the input workspace and probe set readers, which pass kReadEveryBlock, this one
    // passes a narrower mask made for the player; code that needs other blocks of the core cannot
    // count on them being loaded.
    return ReadItem(out, dataFolder, hash, "rsc", true, platform, silent,
                    [](FileAccessorGeoStream& stream) { return ReadKitObjectRadSystemCore(stream, kRadSystemCorePlayerMask); });
}

bool ReadRGBXTextureFile(Geo::GeoRGBXTexture*& out, const TolvaStr& dataFolder, const Hash128& hash, int32_t, bool silent)
{
    return ReadItem(out, dataFolder, hash, "rgb", false, 0, silent, [](FileAccessorGeoStream& stream) {
        Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
        // The texture exists before its content is read, so a failed load has to release it here;
        // ReadItem sees just the null and could not free it.
        if (texture != nullptr && !texture->Load(stream, -1))
        {
            texture->Release();
            texture = nullptr;
        }
        return texture;
    });
}

bool ReadChartMaskFile(ChartMask*& out, const TolvaStr& dataFolder, const Hash128& hash, int32_t, bool silent)
{
    return ReadItem(out, dataFolder, hash, "ecm", false, 0, silent, [](FileAccessorGeoStream& stream) {
        // Starting from an empty size gives a record whose data is null, which Load needs because
        // it frees the old indices before reading new ones.
        ChartMask* mask = ChartMask::New(0, 0);
        if (!mask->Load(stream))
        {
            ChartMask::Delete(mask);
            mask = nullptr;
        }
        return mask;
    });
}

bool ReadRadProbeSetCoreFile(Enlighten::RadProbeSetCore*& out, const TolvaStr& dataFolder, const Hash128& hash, int32_t platform, bool silent)
{
    return ReadItem(out, dataFolder, hash, "rpc", true, platform, silent,
                    [](FileAccessorGeoStream& stream) { return ReadKitObjectRadProbeSetCore(stream, kReadEveryBlock); });
}

bool ReadProbeSetPositionsFile(ProbeSetPositions*& out, const TolvaStr& dataFolder, const Hash128& hash, int32_t, bool silent)
{
    return ReadItem(out, dataFolder, hash, "pos", false, 0, silent, [](FileAccessorGeoStream& stream) {
        ProbeSetPositions* positions = ProbeSetPositions::New();
        // A failed allocation passes through as null and is reported by ReadItem like a failed
        // read.
        if (positions != nullptr && !positions->Load(stream))
        {
            ProbeSetPositions::Delete(positions);
            positions = nullptr;
        }
        return positions;
    });
}
