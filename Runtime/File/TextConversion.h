#pragma once

// Conversions between the engine's UTF-8 text and UTF-16 (char16_t) text, for code that keeps
// text in the platform's wide form, and the path forms of both. Malformed input is replaced
// by U+FFFD; nothing fails loudly. The only narrow code page is UTF-8.

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <string>

// The engine's UTF-16 string.
typedef std::basic_string<char16_t, std::char_traits<char16_t>, stl_allocator<char16_t, MemLabelIdentifier_String, 16>> TolvaWStr;

const int kCodePageUTF8 = 65001;

// Exactly byteCount bytes (no terminator counted); empty for 0 bytes.
void   ConvertUTF8ToWide(const char* utf8, size_t byteCount, TolvaWStr& out);
// count units into the code page (UTF-8; the ANSI code page 0 counts as UTF-8); empty for any
// other code page or for 0 units.
void   ConvertWideToMultiByte(const char16_t* text, size_t count, TolvaStr& out, int codePage);
// The zero-terminated text into UTF-8; empty for null.
void   ConvertWideToUTF8(const char16_t* text, TolvaStr& out);
// Into the caller's buffer of bufferSize units; the units written with the terminator, or 0
// with an empty string when it does not fit.
size_t ConvertUTF8ToWideBuffer(const char* utf8, char16_t* buffer, size_t bufferSize);

// UTF-16 with every "/" turned into "\"; empty for an empty path.
void   ConvertUTF8PathToWindowsPath(const char* path, TolvaWStr& out);
void   ConvertUTF8PathToWindowsPath(const TolvaStr& path, TolvaWStr& out);
// UTF-8 with every "\" turned into "/"; empty for null.
void   ConvertWindowsPathToUTF8(const char16_t* path, TolvaStr& out);
