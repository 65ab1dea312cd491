#pragma once

// Copying one vertex channel between two layouts, converting its components where the formats
// differ.

#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"

// Copies vertexCount vertices of channel from source (stride bytes apart, format from) to
// destination. Same formats copy the common components; other supported pairs convert each one
// (float to colour or signed byte and back, half to float). Components the destination has and
// the source lacks are 0, except component 3, which is 1 for the position. An unsupported pair
// logs "Unsupported conversion of vertex formats" and writes nothing.
void CopyVertexChannel(int channel, const uint8_t* source, uint32_t sourceStride, ChannelFormatDimension from,
                       uint8_t* destination, uint32_t destinationStride, ChannelFormatDimension to, uint32_t vertexCount);
