#pragma once

#include "External/Win32/WindowMessages.h"

#include <SDL2/SDL_events.h>

#include <vector>

// SDL events become window messages. The translator is the pure part (tests feed it events); the
// pump runs it on the thread that initialised SDL video, inside GetMessage, PeekMessage and
// MsgWaitForMultipleObjects, and makes the SDL backend create real windows for the layer's
// top-level windows.

struct TranslatedMessage
{
    HWND        window;
    UINT        message;
    WPARAM      wParam;
    LPARAM      lParam;
    ULONG_PTR   extraInfo;
};

// The virtual key, set-1 scan code and extended flag of an SDL scancode; false for keys that
// have none.
bool VirtualKeyFromScancode(SDL_Scancode scancode, WPARAM& virtualKey, UINT& scanCode, bool& extended);

class SDLEventTranslator
{
public:
    // The messages of one event for the window it belongs to. Key events also record the key
    // state GetKeyState reads; window events bring the layer's window state up to date.
    std::vector<TranslatedMessage> Translate(const SDL_Event& event, HWND window);

private:
    WPARAM  MouseKeyFlags(uint16_t modifiers) const;

    uint32_t    m_Buttons = 0;          // SDL_BUTTON masks held
    POINT       m_LastPosition = {};    // last client position of the mouse
    uint16_t    m_Modifiers = 0;        // SDL_Keymod after the last key event
    int64_t     m_PrimaryFinger = -1;   // the SDL finger of the primary touch, -1 for none
    int         m_FingersDown = 0;
};

// Starts the pump on the calling thread, which must have initialised SDL video, and installs the
// SDL window backend; windowFlags are added to every SDL window made (SDL_WINDOW_OPENGL for GL).
// False with a logged error when SDL video does not run.
bool StartSDLMessagePump(uint32_t windowFlags);
// Stops it and removes the backend; existing SDL windows stay until their windows are destroyed.
void StopSDLMessagePump();
// The SDL window of a layer window, or null.
SDL_Window* GetSDLWindow(HWND window);
