#pragma once

#include "External/Win32/Win32Types.h"

// Expands every %NAME% of the text with the environment variable's value; unknown names stay as
// written. Writes at most size units with the terminator and returns the units needed with the
// terminator (more than size when it did not fit); 0 for a null text.
DWORD ExpandEnvironmentStringsW(LPCWSTR text, LPWSTR out, DWORD size);
