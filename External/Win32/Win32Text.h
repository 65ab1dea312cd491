#pragma once

#include "External/Win32/Win32Types.h"

#include <string>

// Text conversions between UTF-8 and UTF-16. The ANSI code page is UTF-8 here.

enum : UINT
{
    CP_ACP  = 0,
    CP_UTF8 = 65001,
};

// Converts count bytes (-1: up to and with the terminator) into at most outCount units (0: only
// the needed count). Returns the units written or needed; 0 with ERROR_INSUFFICIENT_BUFFER or
// ERROR_NO_UNICODE_TRANSLATION (1113) when the input is not UTF-8.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int count, WCHAR* out, int outCount);
// Converts count units (-1: up to and with the terminator) into at most outCount bytes (0: only
// the needed count); an unpaired surrogate becomes U+FFFD. Returns the bytes written or needed.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* text, int count, char* out, int outCount,
                        const char* defaultChar, BOOL* usedDefault);

std::u16string  Utf8ToWideString(const char* text);                     // "" for null or invalid UTF-8
std::u16string  Utf8ToWideString(const std::string& text);
std::string     WideToUtf8String(const WCHAR* text);                    // "" for null
std::string     WideToUtf8String(const std::u16string& text);
size_t          WideLength(const WCHAR* text);                          // units before the terminator
