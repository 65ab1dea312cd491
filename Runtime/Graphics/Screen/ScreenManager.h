#pragma once

#include <cstdint>
#include <vector>

// The platform-neutral screen manager: requests that scripts record and the player loop
// carries out, cursor flags, the screen orientation values scripts read, and the screen blit
// texture and material that draw the screen onto itself. The one manager is the platform's kind
// (the player's ScreenManagerWin), made by the factory the platform shell registers.

class ChannelAssigns;
class ScreenBlitTexture;
namespace Tolva { class Material; }

struct Resolution
{
    int32_t width, height;
    int32_t refreshRate;    // Hz; 0 = unknown or default
};

class ScreenManager
{
public:
    virtual ~ScreenManager();
    // Stores the four request fields.
    virtual void    RequestResolution(int width, int height, bool fullscreen, int preferredRefreshRate);
    // Switches to a pending request, filling what is missing from the current state; true when
    // something was pending.
    virtual bool    ApplyRequestedResolution();
    virtual bool    SwitchResolution(int width, int height, bool fullscreen, int preferredRefreshRate);
    virtual void    GetResolutions(std::vector<Resolution>& resolutions, int preferredRefreshRate);
    virtual Resolution GetDisplayResolution() { return GetCurrentResolution(); }
    virtual Resolution GetCurrentResolution();
    virtual bool    GetShowCursor() const { return true; }
    virtual void    SetShowCursor(bool /*visible*/) {}
    virtual int     GetCursorLockMode() const { return 0; }
    virtual void    SetCursorLockMode(int /*mode*/) {}
    virtual int     GetSleepTimeout() const { return -1; }
    virtual void    SetSleepTimeout(int /*timeout*/) {}
    bool            IsCursorInsideView() const { return m_CursorInsideView; }
    // Stores the flag and shows the cursor again unless it is hidden or locked.
    virtual void    SetCursorInsideView(bool inside);
    virtual int     GetWidth() const = 0;       // the rendering size
    virtual int     GetHeight() const = 0;
    virtual float   GetDPI() const { return 0.0f; }
    virtual bool    IsFullscreen() const { return m_BaseFullscreen; }
    virtual bool    IsStereoscopic() const { return false; }
    virtual bool    IsMultiDisplayWindow() const { return false; }
    // The displays cameras can draw to: display 0 shows the main window; the platform's display
    // list adds the others.
    virtual int     GetDisplayCount() const { return 1; }
    // Display 0 always; another while rendering goes to it; false for one not in the list.
    virtual bool    IsDisplayActive(int index) const { return index == 0; }
    // The display's rendering size (display 0: the screen's); false, with the outputs untouched,
    // for a display not in the list.
    virtual bool    GetDisplaySize(int index, int& width, int& height) const;
    void            SetRequestedOrientation(int orientation) { m_RequestedOrientation = orientation; }
    int             GetScreenOrientation() const { return m_Orientation; }
    void            SetScreenOrientation(int orientation) { m_Orientation = orientation; }
    // bit: 1 portrait, 2 portrait upside down, 4 landscape left, 8 landscape right.
    void            SetAllowedAutorotation(int bit, bool allowed);
    int             GetAllowedAutorotation() const { return m_AllowedAutorotation; }

    // Switches full screen at the current size when it differs from IsFullscreen.
    void            SetFullscreenImmediate(bool fullscreen);
    // Stores the cursor-lock-allowed flag; not allowed unlocks the cursor.
    void            SetAllowCursorLock(bool allowed);
    bool            GetAllowCursorLock() const { return m_AllowCursorLock; }
    void            SetAllowCursorHiding(bool allowed) { m_AllowCursorHiding = allowed; }
    // Records a full-screen request without touching the size request.
    void            RequestFullscreen(bool fullscreen) { m_RequestedFullscreen = fullscreen ? 1 : 0; }
    int             GetRequestedFullscreen() const { return m_RequestedFullscreen; }   // -1: none

    // The index of the entry nearest to width x height (the sum of both differences; the earlier
    // entry on a tie), -1 for an empty list.
    static int      FindClosestResolution(const std::vector<Resolution>& resolutions, int width, int height);

    // Sizes the screen blit texture to the screen (made on first use), sets pass 0 of the blit
    // material (made on first use from the built-in "Internal-BlitCopy.shader" with the blit
    // texture as its "_MainTex") on the device with the global pass context, and answers the
    // pass's channel assignment for the draw; null, with an error, while that shader is not
    // among the built-in resources (said once).
    const ChannelAssigns* SetupScreenBlitPass();
    ScreenBlitTexture* GetScreenBlitTexture() const;    // null before the first set-up

protected:
    int32_t m_RequestedWidth = -1, m_RequestedHeight = -1;
    int32_t m_RequestedFullscreen = -1;
    int32_t m_RequestedRefreshRate = -1;
    bool    m_AllowCursorHiding = true;
    bool    m_AllowCursorLock = true;
    bool    m_CursorInsideView = false;
    bool    m_BaseFullscreen = false;
    int32_t m_AllowedAutorotation = 0;
    int32_t m_Orientation = 1;
    int32_t m_RequestedOrientation = 0;
    int32_t m_ScreenBlitTextureID = 0;      // instance IDs: each made on first use
    int32_t m_BlitMaterialID = 0;

private:
    // The blit material, made on first use; null while the shader is missing.
    Tolva::Material* GetScreenBlitMaterial(ScreenBlitTexture& texture);
};

typedef ScreenManager* (*ScreenManagerFactory)();
// The platform shell registers how its screen manager is made, before the engine starts.
void            SetScreenManagerFactory(ScreenManagerFactory factory);
// Engine start-up: makes the one manager with the registered factory (none without one).
void            CreateScreenManager();
ScreenManager&  GetScreenManager();             // must exist
ScreenManager*  GetScreenManagerPtr();          // null before CreateScreenManager
void            SetScreenManager(ScreenManager* manager);   // takes ownership; deletes the previous one
void            DestroyScreenManager();
