#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// Conversion between indexed triangle lists and single triangle strips. Triangle i of a strip s
// is (s[i], s[i+1], s[i+2]) for even i and (s[i+1], s[i], s[i+2]) for odd i; a triangle with two
// equal indices is degenerate and stands for nothing (separate runs are joined by such triangles).

// one strip of the list's count / 3 triangles in strip; false and an empty strip for an empty
// list or when an edge is shared by more than two triangles; strip keeps its label
bool Stripify(const uint32_t* indices, size_t count, dynamic_array<uint32_t>& strip);

// appends the strip's non-degenerate triangles to triangles
void Destripify(const uint16_t* strip, size_t count, dynamic_array<uint16_t>& triangles);
void Destripify(const uint16_t* strip, size_t count, dynamic_array<uint32_t>& triangles);
void Destripify(const uint32_t* strip, size_t count, dynamic_array<uint32_t>& triangles);

// number of non-degenerate triangles of the strip (0 for fewer than 3 indices)
size_t CountStripTriangles(const uint16_t* strip, size_t count);
size_t CountStripTriangles(const uint32_t* strip, size_t count);

// writes the strip's non-degenerate triangles from out on and returns the end of what it wrote
uint16_t* DestripifyRange(const uint16_t* strip, size_t count, uint16_t* out);
uint32_t* DestripifyRange(const uint16_t* strip, size_t count, uint32_t* out);
uint32_t* DestripifyRange(const uint32_t* strip, size_t count, uint32_t* out);
