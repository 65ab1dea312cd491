#pragma once

// How the Direct3D devices bring an engine texture's levels to the GPU, whatever runtime they
// speak: which formats are decoded on the processor first, which are copied as they are, the
// sizes of level chains and rows copied between pitches.

#include <cstddef>
#include <cstdint>

bool IsDXTTextureFormat(int format);
// Whether an upload of the format keeps its blocks, or is decoded to RGBA32 on the processor
// first: DXT stays compressed where the device samples it and no decode is asked for; the other
// block formats are always decoded.
void DecideTextureUploadConversion(int format, int colorSpace, bool& keptCompressed, bool& decompress);
// Bytes of the levels, largest first; 0 for a format without a known size.
int64_t TextureLevelChainBytes(int format, int width, int height, int depth, int levels);
// The driver memory of a texture: the top level (24-bit texels as 32-bit) times its faces or
// slices, times 1.33 with mip maps.
size_t ReportedTextureBytes(int format, int width, int height, int layers, int levels);
// Whether a level of the format goes to the GPU as it is; sixteenBitTextures: the 16-bit single
// channel (format 9) has a texture format of its own.
bool TextureCopiesRaw(int format, bool keptCompressed, bool sixteenBitTextures);
// rows rows of source into destination, each the shorter of the two pitches long.
void CopyTextureRows(const uint8_t* source, int sourcePitch, uint8_t* destination, int destinationPitch, int rows);
