#pragma once

#include "Runtime/Math/Vector2.h"

class ImageReference;

// The player's mouse pointer: the default cursor the player settings name, the current one, and
// a cache of cursors already made from textures. A hardware cursor is a system cursor made from
// the texture's pixels at the system cursor size; a software cursor is drawn by the engine at the
// mouse position. Main thread only.

// What the cursor code reads of a texture.
class CursorTexture
{
public:
    virtual ~CursorTexture() {}
    virtual int     GetInstanceID() const = 0;      // how a software cursor refers to it
    virtual int     GetTextureID() const = 0;       // the cache key
    virtual int     GetGLWidth() const = 0;
    virtual int     GetGLHeight() const = 0;
    // A writable view of the pixels of a frame's mip level; false when there are none.
    virtual bool    GetWriteImageReference(ImageReference* image, int frame, int mipLevel) = 0;
};
// The texture of an instance ID, or null when it is gone; installed by the texture code.
typedef CursorTexture* (*CursorTextureResolver)(int instanceID);
void    SetCursorTextureResolver(CursorTextureResolver resolver);
CursorTexture* ResolveCursorTexture(int instanceID);    // null for 0, without a resolver or when gone

enum CursorMode { kCursorModeAuto = 0, kCursorModeForceSoftware = 1 };

// The scripts' cursor: the texture (null: the default cursor) with its hot spot in pixels from
// the left and top edges. Cursors are reused while the texture, mode and hot spot stay the same.
void    SetCursorFromTexture(CursorTexture* texture, const Vector2f& hotSpot, int mode);
// The player settings' default cursor (null: the system arrow); it becomes the current cursor.
void    SetDefaultCursor(CursorTexture* texture, const Vector2f& hotSpot);
// The current cursor's texture when it is a software cursor, else null; and its hot spot.
CursorTexture* GetSoftwareCursorTexture();
Vector2f GetCursorHotspot();
// Shows the current cursor while the pointer is over the rendered view (no cursor hides it).
void    ApplyCurrentCursor();
// For every message of the main window: over the view WM_SETCURSOR and WM_MOUSEMOVE apply the
// current cursor; true for WM_SETCURSOR there (the procedure answers it itself).
bool    HandleCursorMessage(unsigned message);
// Destroys every cursor made (never the system arrow) and forgets the state.
void    CleanupCursors();
