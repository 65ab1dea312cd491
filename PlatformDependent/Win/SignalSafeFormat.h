#pragma once

#include <cstdarg>
#include <cstddef>

// printf-style formatting that is safe inside a signal handler: no allocation, no locale, no
// locks, only the caller's buffer. It serves the crash report and the crash-time stack trace,
// which are written in a damaged process. Conversions: d i u x X s c p %, with the flags "-"
// and "0", a field width, and the length modifiers l, ll and z. Anything else is copied as it
// stands.

// Formats into buffer (always terminated when size > 0); returns the length written, cut to
// size - 1.
int     SafeFormat(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int     SafeFormatV(char* buffer, size_t size, const char* format, va_list arguments);
// Writes text to a file descriptor, retrying short writes; false when a write fails.
bool    SafeWriteAll(int fd, const char* text, size_t length);
bool    SafeWriteText(int fd, const char* text);
