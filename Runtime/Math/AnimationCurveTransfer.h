#pragma once

#include <cstddef>
#include <cstdint>

// The check the streamed readers make on a stored array count (a curve's keys) before they resize
// the array: files and bundles may be damaged or hostile, so a count is refused when negative or
// when its records cannot fit in the bytes left to read.

// true when count records of recordSize bytes fit in bytesLeft; otherwise logs an error naming the
// damaged count and returns false, and the reader leaves the array empty
bool CheckStoredArrayCount(int32_t count, size_t recordSize, size_t bytesLeft);
