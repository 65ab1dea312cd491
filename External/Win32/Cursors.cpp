#include "External/Win32/Cursors.h"

#include "External/Win32/Dialog.h"
#include "External/Win32/Win32Errors.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace
{
const LONG kMaxSide = 1024;

struct GdiObject
{
    virtual ~GdiObject() {}
};

struct Bitmap : GdiObject
{
    int                     width, height;
    int                     bitsPerPixel;
    bool                    bottomUp;
    std::vector<uint8_t>    bits;
};

struct Cursor : GdiObject
{
    ~Cursor() override
    {
        if (sdl != nullptr)
            SDL_FreeCursor(sdl);
    }
    SDL_Cursor* sdl = nullptr;
};

std::mutex gMutex;
std::unordered_set<GdiObject*>& Live()
{
    static std::unordered_set<GdiObject*>* live = new std::unordered_set<GdiObject*>();
    return *live;
}
template <typename T>
T* Find(void* handle)
{
    GdiObject* object = static_cast<GdiObject*>(handle);
    return Live().count(object) != 0 ? dynamic_cast<T*>(object) : nullptr;
}

CursorCounts gCounts = { 0, 0 };
HCURSOR gCurrent = nullptr;
SDL_Cursor* gArrow = nullptr;
SDL_Cursor* gHidden = nullptr;

HCURSOR Arrow()
{
    return LoadCursorW(nullptr, IDC_ARROW);
}

// An SDL colour cursor of top-down RGBA rows.
SDL_Cursor* MakeSDLCursor(const std::vector<uint8_t>& rgba, int width, int height, int hotX, int hotY)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
        return nullptr;
    for (int row = 0; row < height; ++row)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch, rgba.data() + row * width * 4, static_cast<size_t>(width) * 4);
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    return cursor;
}

void ShowSDLCursor(HCURSOR cursor, Cursor* record)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    SDL_Cursor* shown = nullptr;
    if (cursor == Arrow())
    {
        if (gArrow == nullptr)
            gArrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        shown = gArrow;
    }
    else if (record != nullptr)
        shown = record->sdl;
    if (shown == nullptr)
    {
        if (gHidden == nullptr)
            gHidden = MakeSDLCursor(std::vector<uint8_t>(4, 0), 1, 1, 0, 0);
        shown = gHidden;
    }
    if (shown != nullptr)
        SDL_SetCursor(shown);
}
} // namespace

HBITMAP CreateDIBSection(HDC, const void* header, UINT usage, void** bits, HANDLE, DWORD)
{
    const BITMAPV5HEADER* info = static_cast<const BITMAPV5HEADER*>(header);
    const LONG height = info != nullptr ? (info->bV5Height < 0 ? -info->bV5Height : info->bV5Height) : 0;
    if (info == nullptr || usage != DIB_RGB_COLORS || info->bV5BitCount != 32 || info->bV5Width < 1 ||
        info->bV5Width > kMaxSide || height < 1 || height > kMaxSide)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Bitmap* bitmap = new Bitmap();
    bitmap->width = info->bV5Width;
    bitmap->height = height;
    bitmap->bitsPerPixel = 32;
    bitmap->bottomUp = info->bV5Height > 0;
    bitmap->bits.assign(static_cast<size_t>(bitmap->width) * height * 4, 0);
    if (bits != nullptr)
        *bits = bitmap->bits.data();
    std::lock_guard<std::mutex> lock(gMutex);
    Live().insert(bitmap);
    return bitmap;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1 || bitsPerPixel != 1 || width < 1 || width > kMaxSide || height < 1 || height > kMaxSide)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Bitmap* bitmap = new Bitmap();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitsPerPixel = 1;
    bitmap->bottomUp = false;
    const size_t rowBytes = static_cast<size_t>((width + 15) / 16 * 2);
    bitmap->bits.assign(rowBytes * static_cast<size_t>(height), 0);
    if (bits != nullptr)
        std::memcpy(bitmap->bits.data(), bits, bitmap->bits.size());
    std::lock_guard<std::mutex> lock(gMutex);
    Live().insert(bitmap);
    return bitmap;
}

BOOL DeleteObject(HGDIOBJ object)
{
    Bitmap* bitmap = nullptr;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        bitmap = Find<Bitmap>(object);
        if (bitmap == nullptr)
            return FALSE;
        Live().erase(bitmap);
    }
    delete bitmap;
    return TRUE;
}

HICON CreateIconIndirect(const ICONINFO* info)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const Bitmap* colour = info != nullptr ? Find<Bitmap>(info->hbmColor) : nullptr;
    if (colour == nullptr || colour->bitsPerPixel != 32 || Find<Bitmap>(info->hbmMask) == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Cursor* cursor = new Cursor();
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        // BGRA rows, bottom-up in a positive-height section, become top-down RGBA rows.
        std::vector<uint8_t> rgba(colour->bits.size());
        const size_t rowBytes = static_cast<size_t>(colour->width) * 4;
        for (int row = 0; row < colour->height; ++row)
        {
            const uint8_t* from = colour->bits.data() + (colour->bottomUp ? colour->height - 1 - row : row) * rowBytes;
            uint8_t* to = rgba.data() + row * rowBytes;
            for (size_t pixel = 0; pixel < rowBytes; pixel += 4)
            {
                to[pixel] = from[pixel + 2];
                to[pixel + 1] = from[pixel + 1];
                to[pixel + 2] = from[pixel];
                to[pixel + 3] = from[pixel + 3];
            }
        }
        cursor->sdl = MakeSDLCursor(rgba, colour->width, colour->height, static_cast<int>(info->xHotspot), static_cast<int>(info->yHotspot));
    }
    Live().insert(cursor);
    ++gCounts.created;
    return cursor;
}

BOOL DestroyCursor(HCURSOR handle)
{
    Cursor* cursor = nullptr;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        cursor = Find<Cursor>(handle);
        if (cursor == nullptr)
            return FALSE;
        Live().erase(cursor);
        ++gCounts.destroyed;
        if (gCurrent == handle)
            gCurrent = nullptr;
    }
    delete cursor;
    return TRUE;
}

HCURSOR SetCursor(HCURSOR handle)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const HCURSOR previous = gCurrent;
    Cursor* record = Find<Cursor>(handle);
    gCurrent = record != nullptr || handle == Arrow() ? handle : nullptr;
    ShowSDLCursor(gCurrent, record);
    return previous;
}

HCURSOR GetCursor()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gCurrent;
}

CursorCounts GetCursorCounts()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gCounts;
}
