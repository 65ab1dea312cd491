#pragma once

#include "External/Win32/Win32Types.h"

#include <string>

// Formats text with the message formatter's inserts ("%1", "%2!u!", ... take the arguments in
// order; strings are passed as LPCWSTR) into result, letting the formatter allocate the text and
// freeing it afterwards. An empty result when the text cannot be formatted.
void FormatWideMessage(std::u16string& result, LPCWSTR format, const ULONG_PTR* arguments);
