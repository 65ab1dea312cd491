/*
 * Stores generated images as one LZ4 file per output and loads them back. ReadSubstanceCache
 * builds the paths from the job's outputs, decodes the files in parallel where it can, then, back
 * on the calling thread, moves the good images into the table and drops the bad files from the
 * folder's list. The UIDs it puts into cached are the ones WriteSubstanceCache skips, so the same
 * set has to reach both. Reading and writing a file share SubstanceCacheImageSize, so a shape it
 * cannot size is neither written nor decoded.
 */
#include "Runtime/Graphics/Substance/SubstanceOutputCache.h"

#include "External/Substance/SubstanceGraph.h"
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Preload/CachingManager.h"
#include "Runtime/Utilities/Compression/Lz4Compression.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/RealtimeClock.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

namespace
{
const int kFourBytesAPixel = 0;

uint32_t Get32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void Put32(uint8_t* bytes, uint32_t value)
{
    for (int index = 0; index < 4; ++index)
        bytes[index] = uint8_t(value >> (8 * index));
}

// Closes files opened for reading; unique_ptr does not call it for a null file. The writer closes
// by hand because it needs the result of fclose.
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
typedef std::unique_ptr<std::FILE, FileCloser> FilePtr;

// The header and the block's length as the file holds them, once the signature and the length
// (S + 20) agree.
bool ReadHeader(std::FILE* file, uint8_t header[kSubstanceCacheHeaderSize])
{
    // The length comes from seeking to the end, so the file must be rewound before the header is
    // read. On success it stands at byte 20, where the block begins, and the caller reads on from
    // there.
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long length = std::ftell(file);
    if (length < long(kSubstanceCacheHeaderSize) || std::fseek(file, 0, SEEK_SET) != 0 ||
        std::fread(header, 1, kSubstanceCacheHeaderSize, file) != kSubstanceCacheHeaderSize)
        return false;
    // A block of 100 bytes needs a file of exactly 120. The sum is made in 64 bits so that a huge
    // stored length cannot wrap around.
    return Get32(header) == kSubstanceCacheSignature && uint64_t(Get32(header + 12)) + kSubstanceCacheHeaderSize == uint64_t(length);
}

void RemoveListed(std::vector<TolvaStr>& list, const TolvaStr& path)
{
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
}

// The outputs of one material read from their files, each by its own job where the engine has
// job workers (decoding is most of a cached load), else one after the other.
struct CacheRead
{
    // The three lists run parallel: one index names the same output in each of them and in
    // job.outputs.
    std::vector<TolvaStr> paths;
    std::vector<SubstanceOutputImage> images;
    // Bytes and not vector<bool>, whose packed bits would make jobs with neighbouring indices
    // write to the same memory.
    std::vector<uint8_t> read;
    SubstanceMallocFunction allocate;
    SubstanceFreeFunction release;

    static void ReadOne(void* user, unsigned index)
    {
        CacheRead& batch = *static_cast<CacheRead*>(user);
        batch.read[index] = ReadSubstanceCacheFile(batch.paths[index], &batch.images[index], batch.allocate, batch.release) ? 1 : 0;
    }
    void ReadAll()
    {
        const int count = int(paths.size());
        // Both lists get their full size before a job starts. Each job then writes just its own
        // elements and nothing is reallocated under it.
        images.assign(paths.size(), SubstanceOutputImage());
        read.assign(paths.size(), 0);
        if (count > 1 && HasJobQueue() && GetJobWorkerThreadCount() > 0)
        {
            JobFence fence = JobFence();
            ScheduleForEachJobWithFence(fence, &CacheRead::ReadOne, this, count, nullptr);
            // The jobs hold a pointer to this batch, which lives on the caller's stack, so they
            // must end before the return. They may call allocate and release at the same time.
            SyncJobFence(fence);
            return;
        }
        for (int index = 0; index < count; ++index)
            ReadOne(this, unsigned(index));
    }
};

// Turns a table key, the texture's instance ID, back into the UID that names its file; 0 when no
// output of the job has that texture.
uint32_t AuthoredUIDOf(const ProceduralMaterialData& job, int texture)
{
    for (const ProceduralMaterialData::Output& output : job.outputs)
        if (output.texture == texture)
            return output.uid;
    return 0;
}
}

TolvaStr GetSubstanceCacheFolder(const Hash128& hash)
{
    return GetCachingManager().GetCachePath(Hash128ToString(hash), false);
}

TolvaStr GetSubstanceCacheFilePath(const TolvaStr& folder, uint32_t authoredUID)
{
    return folder + Format("/%u.cache", authoredUID).c_str();
}

size_t SubstanceCacheImageSize(int width, int height, int pixelFormat, int mipCount)
{
    if (pixelFormat != kFourBytesAPixel || width < 1 || height < 1 || width > kSubstanceGraphMaxSide || height > kSubstanceGraphMaxSide)
        return 0;
    // An 8 x 4 image has the levels 8 x 4, 4 x 2, 2 x 1 and 1 x 1, so a count of 5 is refused and
    // a count of 0 is sized as 4: 128 + 32 + 8 + 4 = 172 bytes.
    const int chain = SubstanceMipCount(width, height, true);
    if (mipCount < 0 || mipCount > chain)
        return 0;
    return SubstanceOutputByteCount(width, height, mipCount == 0 ? chain : mipCount);
}

bool ReadSubstanceCacheFile(const TolvaStr& path, SubstanceOutputImage* image, SubstanceMallocFunction allocate, SubstanceFreeFunction release)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    uint8_t header[kSubstanceCacheHeaderSize];
    if (file == nullptr || !ReadHeader(file.get(), header))
        return false;
    // The check-only call ends here, before allocate and release are used, so both may be null
    // with a null image.
    if (image == nullptr)
        return true;
    const int width = header[4] | header[5] << 8;
    const int height = header[6] | header[7] << 8;
    const uint32_t compressedSize = Get32(header + 12);
    const uint32_t size = Get32(header + 16);
    const size_t expected = SubstanceCacheImageSize(width, height, header[8], header[10]);
    // U is compared with the shape before memory is taken for it. The test for 0 is needed too: a
    // shape that cannot be sized gives an expected size of 0, which a stored U of 0 would match.
    if (compressedSize == 0 || size == 0 || expected != size)
    {
        ErrorString(Format("Procedural output cache file %s holds %u bytes where its %d x %d image needs %u; it is computed again",
                           path.c_str(), size, width, height, unsigned(expected)).c_str());
        return false;
    }
    // Left unset: the read fills it whole or the file is refused.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[compressedSize]);
    if (block == nullptr || std::fread(block.get(), 1, compressedSize, file.get()) != compressedSize)
        return false;
    uint8_t* pixels = static_cast<uint8_t*>(allocate(size, 16));
    if (pixels == nullptr)
        return false;
    uint32_t blockSize = compressedSize;
    // Holds the room in the buffer before the call and the bytes produced after it. A block that
    // decodes cleanly to 80 bytes is still refused against a U of 84.
    uint32_t decoded = size;
    if (!Lz4Decompressor().Decompress(block.get(), &blockSize, pixels, &decoded) || decoded != size)
    {
        ErrorString(Format("Procedural output cache file %s decodes to %u bytes instead of %u; it is computed again", path.c_str(), decoded, size).c_str());
        release(pixels);
        return false;
    }
    // The image is filled in after the last check, so a refused file leaves it as it was. From
    // here the pixels belong to the caller.
    image->pixels = pixels;
    image->width = uint16_t(width);
    image->height = uint16_t(height);
    image->pixelFormat = header[8];
    image->channelOrder = header[9];
    image->mipCount = uint8_t(header[10] == 0 ? SubstanceMipCount(width, height, true) : header[10]);
    return true;
}

bool WriteSubstanceCacheFile(const TolvaStr& path, const SubstanceOutputImage& image)
{
    const size_t size = SubstanceCacheImageSize(image.width, image.height, image.pixelFormat, image.mipCount);
    if (size == 0 || image.pixels == nullptr)
        return false;
    const Lz4Compressor compressor;
    const uint32_t bound = compressor.GetMaxCompressedSize(uint32_t(size));
    // The block is compressed straight into its place behind the header, with room for the worst
    // case; the unused tail is cut off once the real length is known.
    std::vector<uint8_t> bytes(kSubstanceCacheHeaderSize + bound);
    uint32_t compressedSize = bound;
    if (bound == 0 || !compressor.Compress(image.pixels, uint32_t(size), bytes.data() + kSubstanceCacheHeaderSize, &compressedSize) || compressedSize == 0)
    {
        ErrorString("LZ4 compression failure during cache data compression");
        return false;
    }
    bytes.resize(kSubstanceCacheHeaderSize + compressedSize);
    // Asked after the trim, so room is made for the real file size and not for the worst case.
    if (!GetCachingManager().FreeSpace(bytes.size()))
        return false;
    Put32(bytes.data(), kSubstanceCacheSignature);
    bytes[4] = uint8_t(image.width);
    bytes[5] = uint8_t(image.width >> 8);
    bytes[6] = uint8_t(image.height);
    bytes[7] = uint8_t(image.height >> 8);
    bytes[8] = image.pixelFormat;
    bytes[9] = image.channelOrder;
    bytes[10] = image.mipCount;
    bytes[11] = 0;
    Put32(bytes.data() + 12, compressedSize);
    Put32(bytes.data() + 16, uint32_t(size));

    const TolvaStr temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file != nullptr)
        written = std::fclose(file) == 0 && written;
    // Until the rename a reader finds the earlier file or none, not a half-written one.
    if (!written || !MoveFileOrDirectory(temporary, path))
    {
        ErrorString("Error while writing compressed cache data");
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool ReadSubstanceCache(const ProceduralMaterialData& job, SubstanceOutputTable& outputs, SubstanceOutputSet& cached,
                        SubstanceMallocFunction allocate, SubstanceFreeFunction release)
{
    if (!job.usesCache)
        return false;
    const TolvaStr folder = GetSubstanceCacheFolder(job.hash);
    std::vector<TolvaStr> list;
    if (folder.empty() || !CachingManager::ReadInfoFile(folder, nullptr, &list) || list.empty())
        return false;
    CacheRead batch;
    batch.allocate = allocate;
    batch.release = release;
    // The paths come from the job's outputs and not from the list, which keeps the batch in step
    // with job.outputs.
    for (const ProceduralMaterialData::Output& output : job.outputs)
        batch.paths.push_back(GetSubstanceCacheFilePath(folder, output.uid));
    batch.ReadAll();
    bool complete = true;
    for (size_t index = 0; index < job.outputs.size(); ++index)
    {
        const ProceduralMaterialData::Output& output = job.outputs[index];
        if (batch.read[index] != 0)
        {
            // The table may already hold an image for this texture; its pixels are released before
            // the slot takes over the new ones, or they would leak.
            SubstanceOutputImage& slot = outputs[output.texture];
            if (slot.pixels != nullptr)
                release(slot.pixels);
            slot = batch.images[index];
            cached.insert(output.uid);
            continue;
        }
        // One bad file does not end the load. With three outputs and one bad file, two images
        // reach the table and cached, and the result is false.
        complete = false;
        DeleteFileIfExists(batch.paths[index].c_str(), false);
        RemoveListed(list, batch.paths[index]);
    }
    if (list.empty())
    {
        DeleteFileIfExists(folder.c_str(), true);
        return false;
    }
    // One clock reading goes to both the folder's info file and the cache's entry, so the two
    // agree on the time of this use.
    const int64_t now = GetTimeSinceEpoch();
    CachingManager::WriteInfoFile(folder, list, now);
    GetCachingManager().GetCurrentCache().TouchEntry(folder, now);
    return complete;
}

void WriteSubstanceCache(ProceduralMaterialData& job, const SubstanceOutputTable& outputs, const SubstanceOutputSet& cached)
{
    if (!job.usesCache || job.cacheWritten)
        return;
    const TolvaStr folder = GetSubstanceCacheFolder(job.hash);
    if (folder.empty() || !CreateDirectoryRecursive(folder))
        return;
    std::vector<TolvaStr> list;
    // Starting from the stored list keeps the files that were read from the cache, and are skipped
    // below, listed.
    if (!CachingManager::ReadInfoFile(folder, nullptr, &list))
        list.clear();
    for (const auto& entry : outputs)
    {
        const uint32_t uid = AuthoredUIDOf(job, entry.first);
        if (cached.count(uid) != 0)
            continue;
        const TolvaStr path = GetSubstanceCacheFilePath(folder, uid);
        // After a failed write an older file may still lie at the path. It is deleted and unlisted
        // so that it does not pass for the new image.
        if (!WriteSubstanceCacheFile(path, entry.second))
        {
            DeleteFileIfExists(path.c_str(), false);
            RemoveListed(list, path);
        }
        else if (std::find(list.begin(), list.end(), path) == list.end())
            list.push_back(path);
    }
    // Nothing could be stored: the folder goes, and cacheWritten stays false so that a later call
    // tries again.
    if (list.empty())
    {
        DeleteFileIfExists(folder.c_str(), true);
        return;
    }
    CachingManager::WriteInfoFileNow(folder, list);
    job.cacheWritten = true;
}

bool IsSubstanceCacheComplete(const Hash128& hash, const std::vector<uint32_t>& authoredUIDs)
{
    const TolvaStr folder = GetSubstanceCacheFolder(hash);
    std::vector<TolvaStr> list;
    if (folder.empty() || !CachingManager::ReadInfoFile(folder, nullptr, &list) || list.empty())
        return false;
    // Just signature and length are checked here, without decoding, so a file that passes can
    // still be refused by the full read.
    for (uint32_t uid : authoredUIDs)
        if (!ReadSubstanceCacheFile(GetSubstanceCacheFilePath(folder, uid), nullptr, nullptr, nullptr))
            return false;
    return true;
}
