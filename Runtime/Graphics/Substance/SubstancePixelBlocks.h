#pragma once

// Pixel blocks of uploaded outputs, kept for the worker's next outputs of the same size: a fresh
// block costs the first touch of each of its pages, a good share of the time the generator takes
// to fill it. At most kMaxKeptSubstancePixelBytes are kept; the system's first step that finds
// it idle frees them all. Any thread.

#include <cstddef>

const size_t kMaxKeptSubstancePixelBytes = size_t(32) << 20;

void* TakeSubstancePixelBlock(size_t size);                 // null when no block of the size is kept
// Keeps a block of at least size bytes for later takes of that size; false (the caller frees
// it) past the limit.
bool  KeepSubstancePixelBlock(void* block, size_t size);
void  FreeSubstancePixelBlocks(void (*release)(void*));     // every kept block, through release
size_t GetKeptSubstancePixelBytes();
