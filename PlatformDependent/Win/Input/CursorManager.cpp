/*
 * Turns textures into mouse pointers and keeps them for reuse. A request takes the cached entry
 * when it fits; otherwise the old entry is destroyed and a new one made. Either way a copy becomes
 * the current cursor and is shown while the pointer is over the view. The cache owns the handles
 * made for scripts and the current entry only borrows one. All this lives in one state object,
 * made on first use and deleted by CleanupCursors; the resolver is kept apart from it.
 */
#include "PlatformDependent/Win/Input/CursorManager.h"

#include "External/Win32/Cursors.h"
#include "External/Win32/Dialog.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Input/InputScreen.h"
#include "Runtime/Graphics/Images/Image.h"

#include <cmath>
#include <cstring>
#include <map>

namespace
{
struct CursorEntry
{
    HCURSOR     handle = nullptr;       // null for a software cursor
    int         textureInstanceID = 0;  // set only for a software cursor
    Vector2f    hotSpot = Vector2f(0.0f, 0.0f);         // in the cursor's pixels
    Vector2f    requestedHotSpot = Vector2f(0.0f, 0.0f); // as the script asked, for reuse
};

struct CursorState
{
    CursorEntry                 defaultCursor;
    CursorEntry                 current;
    bool                        defaultIsArrow = false;
    // One entry per texture: a request with another hot spot or mode replaces it.
    std::map<int, CursorEntry>  cache;      // by texture ID
};

CursorState* gState = nullptr;
CursorTextureResolver gResolver = nullptr;

CursorState& State()
{
    if (gState == nullptr)
        gState = new CursorState();
    return *gState;
}

bool Near(float a, float b)
{
    return static_cast<float>(std::fabs(static_cast<double>(a) - static_cast<double>(b))) <= 0.000001f;
}

// A system cursor of the RGBA pixels (first row the bottom one); null when the system refuses.
HCURSOR CreateHardwareCursor(const uint8_t* pixels, int width, int height, const Vector2f& hotSpot)
{
    BITMAPV5HEADER header = {};
    header.bV5Size = sizeof(BITMAPV5HEADER);
    header.bV5Width = width;
    // A positive height makes the bitmap bottom-up, matching pixels whose first row is the bottom
    // one, so the copy below needs no flip.
    header.bV5Height = height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    HDC screen = GetDC(nullptr);
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(screen, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    HCURSOR cursor = nullptr;
    if (colour != nullptr && mask != nullptr && bits != nullptr)
    {
        uint8_t* to = static_cast<uint8_t*>(bits);
        for (int i = 0; i < width * height; ++i)
        {
            // RGBA becomes BGRA, the byte order the masks above describe in little-endian memory:
            // 10, 20, 30, 40 is stored as 30, 20, 10, 40.
            to[i * 4 + 0] = pixels[i * 4 + 2];
            to[i * 4 + 1] = pixels[i * 4 + 1];
            to[i * 4 + 2] = pixels[i * 4 + 0];
            to[i * 4 + 3] = pixels[i * 4 + 3];
        }
        ICONINFO info = { FALSE, static_cast<DWORD>(hotSpot.x), static_cast<DWORD>(hotSpot.y), mask, colour };
        cursor = CreateIconIndirect(&info);
    }
    // CreateIconIndirect copies both bitmaps, so they are deleted whether or not a cursor came of
    // it.
    if (colour != nullptr)
        DeleteObject(colour);
    if (mask != nullptr)
        DeleteObject(mask);
    return cursor;
}

CursorEntry CreateCursorEntry(CursorTexture& texture, const Vector2f& hotSpot, int mode)
{
    CursorEntry entry;
    entry.requestedHotSpot = hotSpot;
    // A software cursor keeps the instance ID rather than the texture's address, so a texture that
    // is gone resolves to null later. Its hot spot stays in texture pixels, unscaled.
    if (mode == kCursorModeForceSoftware)
    {
        entry.textureInstanceID = texture.GetInstanceID();
        entry.hotSpot = hotSpot;
        return entry;
    }
    const int width = GetSystemMetrics(SM_CXCURSOR);
    const int height = GetSystemMetrics(SM_CYCURSOR);
    Image image(width, height, kTexFormatRGBA32);
    ImageReference source;
    if (texture.GetWriteImageReference(&source, 0, 0))
        image.BlitImage(source, ImageReference::kBlitBilinear);
    const float textureWidth = static_cast<float>(texture.GetGLWidth());
    const float textureHeight = static_cast<float>(texture.GetGLHeight());
    // The hot spot scales with the image: at a 32 x 32 system size, x = 32 on a texture 64 wide
    // becomes 32 / 64 * 32 = 16. A texture size of 0 gives 0 instead of a division by zero.
    entry.hotSpot = Vector2f(textureWidth > 0.0f ? width / textureWidth * hotSpot.x : 0.0f,
                             textureHeight > 0.0f ? height / textureHeight * hotSpot.y : 0.0f);
    if (image.HasPixels())
        entry.handle = CreateHardwareCursor(image.GetImageData(), width, height, entry.hotSpot);
    return entry;
}

// A software entry has no handle, so it never fits the auto mode. A hardware entry has instance ID
// 0, which resolves to null, so it never fits the software mode. A cursor the system refused also
// has a null handle and is tried again at the next request.
bool Fits(const CursorEntry& entry, const Vector2f& hotSpot, int mode)
{
    if (mode == kCursorModeAuto && entry.handle == nullptr)
        return false;
    if (mode == kCursorModeForceSoftware && ResolveCursorTexture(entry.textureInstanceID) == nullptr)
        return false;
    // The requested hot spot is compared, not the one scaled to the system cursor's size.
    return Near(entry.requestedHotSpot.x, hotSpot.x) && Near(entry.requestedHotSpot.y, hotSpot.y);
}
} // namespace

void SetCursorTextureResolver(CursorTextureResolver resolver)
{
    gResolver = resolver;
}

CursorTexture* ResolveCursorTexture(int instanceID)
{
    return instanceID != 0 && gResolver != nullptr ? gResolver(instanceID) : nullptr;
}

void SetCursorFromTexture(CursorTexture* texture, const Vector2f& hotSpot, int mode)
{
    CursorState& state = State();
    if (texture == nullptr)
    {
        state.current = state.defaultCursor;
        ApplyCurrentCursor();
        return;
    }
    auto found = state.cache.find(texture->GetTextureID());
    if (found != state.cache.end() && Fits(found->second, hotSpot, mode))
    {
        state.current = found->second;
        ApplyCurrentCursor();
        return;
    }
    // The current cursor may still hold a copy of this handle until it is assigned below, so
    // nothing may apply the cursor in between.
    if (found != state.cache.end())
    {
        if (found->second.handle != nullptr)
            DestroyCursor(found->second.handle);
        state.cache.erase(found);
    }
    const CursorEntry entry = CreateCursorEntry(*texture, hotSpot, mode);
    state.cache[texture->GetTextureID()] = entry;
    state.current = entry;
    ApplyCurrentCursor();
}

void SetDefaultCursor(CursorTexture* texture, const Vector2f& hotSpot)
{
    CursorState& state = State();
    if (texture != nullptr)
    {
        state.defaultCursor = CreateCursorEntry(*texture, hotSpot, kCursorModeAuto);
        state.defaultIsArrow = false;
    }
    else
    {
        state.defaultCursor = CursorEntry();
        state.defaultCursor.handle = LoadCursorW(nullptr, IDC_ARROW);
        state.defaultIsArrow = true;
    }
    // Only the state changes here; the pointer follows at the next ApplyCurrentCursor or cursor
    // message over the view.
    state.current = state.defaultCursor;
}

CursorTexture* GetSoftwareCursorTexture()
{
    const CursorEntry& current = State().current;
    return current.handle == nullptr ? ResolveCursorTexture(current.textureInstanceID) : nullptr;
}

Vector2f GetCursorHotspot()
{
    return State().current.hotSpot;
}

void ApplyCurrentCursor()
{
    const InputScreen* screen = GetInputScreen();
    if (screen != nullptr && screen->IsCursorInsideView())
        SetCursor(State().current.handle);
}

bool HandleCursorMessage(unsigned message)
{
    const InputScreen* screen = GetInputScreen();
    if (screen == nullptr || !screen->IsCursorInsideView() || (message != WM_SETCURSOR && message != WM_MOUSEMOVE))
        return false;
    SetCursor(State().current.handle);
    // Answering WM_SETCURSOR keeps the default window procedure from putting the window class's
    // cursor back.
    return message == WM_SETCURSOR;
}

void CleanupCursors()
{
    if (gState == nullptr)
        return;
    // The default cursor is not in the cache, so it is destroyed apart from it and no handle is
    // destroyed twice. The system arrow is shared and must stay.
    if (!gState->defaultIsArrow && gState->defaultCursor.handle != nullptr)
        DestroyCursor(gState->defaultCursor.handle);
    for (auto& entry : gState->cache)
    {
        if (entry.second.handle != nullptr)
            DestroyCursor(entry.second.handle);
    }
    delete gState;
    gState = nullptr;
}
