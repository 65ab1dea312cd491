#pragma once

#include "External/Win32/Win32Types.h"

// GUIDs: random (version 4) ones from the kernel's random source, and their registry text form.

struct GUID
{
    DWORD   Data1;
    WORD    Data2;
    WORD    Data3;
    BYTE    Data4[8];
};

typedef LONG HRESULT;
const HRESULT S_OK = 0;
const HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

HRESULT CoCreateGuid(GUID* guid);
// Writes "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case digits, 38 characters and the
// terminator); returns the units written with the terminator, 0 when size is below 39.
int     StringFromGUID2(const GUID& guid, LPWSTR text, int size);
