#pragma once

// The quad the device's full-screen passes draw: four vertices of position (xyz) and texture
// coordinate (uv) covering the whole target, top row at v 0, and six 16-bit indices of its two
// triangles, in two static buffers filled through the current context on the first request.

#include "External/D3D12/D3D12.h"

struct VertexChannelsLayout;

// Null views (location 0) when the buffers cannot be made (logged).
D3D12_VERTEX_BUFFER_VIEW GetQuadVertexBufferView();
D3D12_INDEX_BUFFER_VIEW  GetQuadIndexBufferView();
// Position as 3 floats at offset 0 and the first texture coordinate as 2 floats at 12.
const VertexChannelsLayout& GetQuadVertexLayout();
// Hands the two buffers to the deferred release (the device's end).
void ReleaseQuadBuffers();
