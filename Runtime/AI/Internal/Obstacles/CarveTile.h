#pragma once

#include <cstddef>
#include <cstdint>

struct CarveShape;

// What carving one tile came to.
enum CarveTileStatus : int32_t
{
    kCarveTileCarved = 0,           // newBlob is the carved tile, or none when nothing of the tile is left
    kCarveTileUnchanged = 1,        // nothing to carve or nothing cut: the baked tile stays or comes back
    kCarveTileInvalid = 2,          // the blob is not a valid tile: the tile is removed
    kCarveTileFailed = 3,           // the carved tile could not be built (logged): the baked tile stays
};

// Cuts the shapes (in the caller's order) out of the baked tile blob (read only). newBlob comes
// from the navigation allocator and is the caller's; none and 0 unless the status is carved with
// polygons left. Every scratch block is temporary memory of the calling thread, freed on return.
CarveTileStatus CarveTile(unsigned char*& newBlob, int& newSize, const unsigned char* blob, size_t blobSize, int shapeCount,
                          const CarveShape* shapes, float walkableHeight, float walkableRadius, float tileSize);
