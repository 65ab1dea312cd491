#pragma once

#include "External/Win32/Desktop.h"
#include "External/Win32/Win32Types.h"

// Bitmaps and colour cursors: a 32-bit device-independent section and a monochrome mask make a
// cursor (CreateIconIndirect), SetCursor shows it over the windows. While SDL video runs a cursor
// is an SDL colour cursor (SetCursor with null shows a transparent one); without it cursors are
// records only. The system arrow (LoadCursorW with IDC_ARROW) is never freed.

typedef void* HBITMAP;
typedef void* HGDIOBJ;

enum : DWORD { BI_RGB = 0, BI_BITFIELDS = 3 };
enum : UINT { DIB_RGB_COLORS = 0 };

struct CIEXYZ { LONG ciexyzX, ciexyzY, ciexyzZ; };
struct CIEXYZTRIPLE { CIEXYZ ciexyzRed, ciexyzGreen, ciexyzBlue; };

struct BITMAPV5HEADER
{
    DWORD           bV5Size;
    LONG            bV5Width;
    LONG            bV5Height;          // positive: the first row in memory is the bottom row
    WORD            bV5Planes;
    WORD            bV5BitCount;
    DWORD           bV5Compression;
    DWORD           bV5SizeImage;
    LONG            bV5XPelsPerMeter;
    LONG            bV5YPelsPerMeter;
    DWORD           bV5ClrUsed;
    DWORD           bV5ClrImportant;
    DWORD           bV5RedMask;
    DWORD           bV5GreenMask;
    DWORD           bV5BlueMask;
    DWORD           bV5AlphaMask;
    DWORD           bV5CSType;
    CIEXYZTRIPLE    bV5Endpoints;
    DWORD           bV5GammaRed;
    DWORD           bV5GammaGreen;
    DWORD           bV5GammaBlue;
    DWORD           bV5Intent;
    DWORD           bV5ProfileData;
    DWORD           bV5ProfileSize;
    DWORD           bV5Reserved;
};

struct ICONINFO
{
    BOOL    fIcon;                      // FALSE: a cursor with the hot spot
    DWORD   xHotspot;
    DWORD   yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};

// A 32-bit section (BITMAPV5HEADER with 32 bits per pixel) whose pixels *bits points at; null for
// other formats or sizes outside 1..1024.
HBITMAP CreateDIBSection(HDC context, const void* header, UINT usage, void** bits, HANDLE section, DWORD offset);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);   // 1 bit only
BOOL    DeleteObject(HGDIOBJ object);
// A cursor of the colour bitmap's pixels (BGRA, as the section holds them) with the hot spot.
HICON   CreateIconIndirect(const ICONINFO* info);
BOOL    DestroyCursor(HCURSOR cursor);          // FALSE for the system arrow and unknown handles
HCURSOR SetCursor(HCURSOR cursor);              // returns the previous one
HCURSOR GetCursor();

// The cursors made and destroyed so far (tests).
struct CursorCounts { int created, destroyed; };
CursorCounts GetCursorCounts();
