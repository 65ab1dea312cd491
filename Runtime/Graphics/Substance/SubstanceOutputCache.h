#pragma once

// The output cache: the generated images of materials that load with behaviour 4 or 5, kept in
// the download cache so that a later load skips the computation. Each material has one folder
// named after its hash (32 hex digits), holding "<authored UID>.cache" per output and the
// folder's "__info" list of those files. A file is little-endian:
//   u32 0xF0000D01, u16 width, u16 height, u8 pixel format, u8 channel order, u8 mip count
//   (0: the full chain down to 1 x 1), u8 padding, u32 S, u32 U, then one raw LZ4 block of S
//   bytes holding the U bytes of every level, largest first.
// Nothing in a file is taken on trust: its length must be S + 20, U must be the size its shape
// and pixel format give, and the block must decode to exactly U bytes. Files are written to a
// temporary file first and renamed into place. The worker reads and writes; the main thread only
// asks whether a material's cache is complete.

#include "External/Substance/SubstanceKit.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

struct ProceduralMaterialData;

const uint32_t kSubstanceCacheSignature = 0xF0000D01u;
const size_t kSubstanceCacheHeaderSize = 20;

// The images of one pass by texture instance ID; the pixels come from the system's allocator.
typedef std::map<int, SubstanceOutputImage> SubstanceOutputTable;

// The material's folder in the current download cache; "" without a cache root.
TolvaStr GetSubstanceCacheFolder(const Hash128& hash);
TolvaStr GetSubstanceCacheFilePath(const TolvaStr& folder, uint32_t authoredUID);
// The bytes of every level of a width x height image of the kit's pixel format (0: four bytes a
// pixel) over mipCount levels, 0 meaning the full chain; 0 for a format the cache does not know,
// a side of 0 or above the kit's largest, or more levels than the chain has.
size_t SubstanceCacheImageSize(int width, int height, int pixelFormat, int mipCount);

// Reads one file; without an image it only checks the signature and the length. The image gets
// the stored shape (its mip count the levels held) and U bytes from allocate (given back through
// release on failure). False, the image untouched, for a missing, short, long or inconsistent file.
bool ReadSubstanceCacheFile(const TolvaStr& path, SubstanceOutputImage* image, SubstanceMallocFunction allocate,
                            SubstanceFreeFunction release);
// Writes one file through a temporary file renamed over the path; false (nothing left at the
// path's temporary name) when the image's size is unknown, the download cache cannot make room
// or a write fails.
bool WriteSubstanceCacheFile(const TolvaStr& path, const SubstanceOutputImage& image);

// With a job that uses the cache: reads every output listed in the folder's "__info" into the
// table and its UID into cached. A file that cannot be read is deleted and leaves the list; the
// folder goes when nothing is left. True when every output of the job was read.
bool ReadSubstanceCache(const ProceduralMaterialData& job, SubstanceOutputTable& outputs, SubstanceOutputSet& cached,
                        SubstanceMallocFunction allocate, SubstanceFreeFunction release);
// With a job that uses the cache and has not written it since load: writes the table's images
// that were not read from it, lists them in "__info" and marks the job's cache written.
void WriteSubstanceCache(ProceduralMaterialData& job, const SubstanceOutputTable& outputs, const SubstanceOutputSet& cached);
// Whether the folder's list is non-empty and a valid file exists for every one of the UIDs.
bool IsSubstanceCacheComplete(const Hash128& hash, const std::vector<uint32_t>& authoredUIDs);
