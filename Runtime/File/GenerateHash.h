#pragma once

// SHA-1 digests as text.

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>

// The SHA-1 digest of the bytes as 40 lower-case hexadecimal digits; empty, with a console
// message, when the digest cannot be made.
TolvaStr GenerateHash(const void* bytes, size_t length);
