/*
 * Defines the fixed-width integers, handle types, callback signatures and word-packing helpers
 * that the Win32 calls share.
 */
#pragma once

#include <cstdint>

// The basic types and handle kinds of the Win32 calls the engine makes. Handles are opaque
// pointers; text is UTF-16 (char16_t, as Linux wchar_t is 4 bytes) or UTF-8 for the A calls.

typedef int32_t         BOOL;
typedef uint8_t         BYTE;
typedef uint16_t        WORD;
typedef uint32_t        DWORD;
typedef uint32_t        ULONG;
// int32_t rather than long, which has 8 bytes on 64-bit Linux; RECT and the 4-byte window slots
// count on 4.
typedef int32_t         LONG;
typedef uint32_t        UINT;
typedef uint16_t        ATOM;
typedef char16_t        WCHAR;
// The pointer-sized types let a message parameter carry an address, as WM_CREATE does with its
// CREATESTRUCTW.
typedef intptr_t        LONG_PTR;
typedef uintptr_t       ULONG_PTR;
typedef uintptr_t       WPARAM;
typedef intptr_t        LPARAM;
typedef intptr_t        LRESULT;
typedef intptr_t        INT_PTR;
typedef const char*     LPCSTR;
typedef const WCHAR*    LPCWSTR;
typedef WCHAR*          LPWSTR;

// Distinct incomplete types keep the compiler from accepting an HKEY where an HWND is expected;
// the void* handles below have no such check.
struct Win32Window;
struct Win32Module;
struct Win32Key;
typedef Win32Window*    HWND;
typedef Win32Module*    HINSTANCE;
typedef HINSTANCE       HMODULE;
typedef Win32Key*       HKEY;
typedef void*           HANDLE;
typedef void*           HICON;
typedef void*           HCURSOR;
typedef void*           HBRUSH;
typedef void*           HMENU;

typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
typedef INT_PTR (*DLGPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
typedef BOOL    (*WNDENUMPROC)(HWND window, LPARAM lParam);
typedef void    (*FARPROC)();

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct POINT { LONG x, y; };
struct RECT  { LONG left, top, right, bottom; };

inline WORD   LOWORD(uintptr_t value)         { return static_cast<WORD>(value & 0xFFFF); }
inline WORD   HIWORD(uintptr_t value)         { return static_cast<WORD>((value >> 16) & 0xFFFF); }
// The int16_t step restores the sign of packed coordinates: MAKELPARAM(-5, 10) gives 0x000AFFFB,
// whose low word 0xFFFB reads back as -5 and not 65531.
inline int    GET_X_LPARAM(LPARAM value)      { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(value))); }
inline int    GET_Y_LPARAM(LPARAM value)      { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(value))); }
inline LPARAM MAKELPARAM(int low, int high)   { return static_cast<LPARAM>(static_cast<uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16))); }
inline WPARAM MAKEWPARAM(int low, int high)   { return static_cast<WPARAM>(static_cast<uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16))); }
