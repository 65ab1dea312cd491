#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// printf-style and ordered-placeholder formatting into engine strings.

// The printf formatting of the arguments; text beyond 10,239 characters is cut off.
TolvaStr Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Format for an already started argument list.
TolvaStr VFormat(const char* format, va_list args);
// Bounded vsnprintf into the caller's buffer; returns the formatter's result.
int VsnPrintf(char* buffer, size_t size, const char* format, va_list args);
// Characters the formatting would produce (no terminator), or -1 for an invalid format.
int VsnPrintfLength(const char* format, va_list args);
// Replaces "{d}" by the d-th of up to ten texts that follow, ended by a null pointer;
// "{{" and "}}" give single braces. With no texts the format comes back unchanged.
TolvaStr FormatOrdered(const char* format, ...);
// "511 B", "0.5 KB", "0.5 MB", "0.50 GB"; "Unknown" for a negative count.
TolvaStr FormatBytes(std::int64_t bytes);
