#pragma once

// Tiled textures and tile pools: how a tiled texture is cut into 64 KiB tiles, the mapping of its
// tiles into a pool, and the writes of whole tiles. The context's calls answer false (or
// E_INVALIDARG) when the runtime refuses them, and then change nothing.

#include "External/D3D11/SoftwareObjects.h"

// The texels of one tile of the format (a square or twice as wide as high); false for a format
// a tiled texture cannot have.
bool GetSoftwareTileShape(DXGI_FORMAT format, UINT& width, UINT& height);
// Cuts a tiled texture into tiles, all unmapped; false when the texture cannot be tiled (only
// single-sampled default 2D textures of one slice, sampled or written at random, are).
bool MakeSoftwareTiles(SoftwareTexels& texels);
void GetSoftwareResourceTiling(ID3D11Resource* resource, UINT* tileCount, D3D11_PACKED_MIP_DESC* packedMips, D3D11_TILE_SHAPE* standardShape,
                               UINT* subresourceTilingCount, UINT firstSubresourceTiling, D3D11_SUBRESOURCE_TILING* subresourceTilings);

HRESULT UpdateSoftwareTileMappings(ID3D11Resource* resource, UINT regionCount, const D3D11_TILED_RESOURCE_COORDINATE* coordinates,
                                   const D3D11_TILE_REGION_SIZE* sizes, ID3D11Buffer* pool, UINT rangeCount, const UINT* rangeFlags,
                                   const UINT* startOffsets, const UINT* rangeTileCounts);
bool UpdateSoftwareTiles(ID3D11Resource* resource, const D3D11_TILED_RESOURCE_COORDINATE* coordinate, const D3D11_TILE_REGION_SIZE* size,
                         const void* data);
HRESULT ResizeSoftwareTilePool(ID3D11Buffer* pool, uint64_t size);
