#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"

#include <cstddef>
#include <cstdint>

// Unpacks a crunched stream of mipCount levels and faceCount faces of width x height into DXT
// blocks, face after face, each face's whole chain from mip 0 down. On success size becomes the
// decoded byte size and format the DXT format of the data; the caller frees the result under
// label. Null on failure, logged.
uint8_t* CrunchDecompress(const uint8_t* data, size_t& size, TextureFormat& format, int mipCount,
                          int width, int height, int faceCount, MemLabelId label);
