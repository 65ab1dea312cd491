/* A game's native plug-in that clicks or drags with the left mouse button in the player's window,
   or types there: it posts the pointer's moves, the button's press and release, the keys and the
   typed text to the window's event queue, as the window system would. */
#include <SDL.h>

static SDL_Window* PlayerWindow(void)
{
    for (Uint32 id = 1; id < 64; ++id)
    {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (window != NULL)
            return window;
    }
    return NULL;
}

static void PostButtonClicks(Uint32 window, Uint32 type, int x, int y, Uint8 clicks)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.button.windowID = window;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

static void PostButton(Uint32 window, Uint32 type, int x, int y)
{
    PostButtonClicks(window, type, x, y, 1);
}

static void PostMove(Uint32 window, Uint32 buttons, int x, int y)
{
    SDL_Event move;
    SDL_zero(move);
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = window;
    move.motion.state = buttons;
    move.motion.x = x;
    move.motion.y = y;
    move.motion.xrel = 1;
    move.motion.yrel = 1;
    SDL_PushEvent(&move);
}

/* 1 when the click was posted, 0 without a window. */
int GUIClicksClickAt(int x, int y)
{
    SDL_Window* window = PlayerWindow();
    if (window == NULL)
        return 0;
    const Uint32 id = SDL_GetWindowID(window);
    PostMove(id, 0, x, y);
    PostButton(id, SDL_MOUSEBUTTONDOWN, x, y);
    PostButton(id, SDL_MOUSEBUTTONUP, x, y);
    return 1;
}

/* Moves to the point and presses (down not 0) or releases the left button there; 1 when posted,
   0 without a window. */
int GUIClicksButton(int x, int y, int down)
{
    SDL_Window* window = PlayerWindow();
    if (window == NULL)
        return 0;
    const Uint32 id = SDL_GetWindowID(window);
    PostMove(id, down ? 0 : SDL_BUTTON_LMASK, x, y);
    PostButton(id, down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, x, y);
    return 1;
}

/* Clicks twice at the point, the second press counted as the second click of a double click; 1
   when posted, 0 without a window. */
int GUIClicksDoubleClickAt(int x, int y)
{
    SDL_Window* window = PlayerWindow();
    if (window == NULL)
        return 0;
    const Uint32 id = SDL_GetWindowID(window);
    PostMove(id, 0, x, y);
    PostButtonClicks(id, SDL_MOUSEBUTTONDOWN, x, y, 1);
    PostButtonClicks(id, SDL_MOUSEBUTTONUP, x, y, 1);
    PostButtonClicks(id, SDL_MOUSEBUTTONDOWN, x, y, 2);
    PostButtonClicks(id, SDL_MOUSEBUTTONUP, x, y, 2);
    return 1;
}

/* Presses at the first point, moves with the button held to the second and releases there; 1 when
   posted, 0 without a window. */
int GUIClicksDrag(int fromX, int fromY, int toX, int toY)
{
    SDL_Window* window = PlayerWindow();
    if (window == NULL)
        return 0;
    const Uint32 id = SDL_GetWindowID(window);
    PostMove(id, 0, fromX, fromY);
    PostButton(id, SDL_MOUSEBUTTONDOWN, fromX, fromY);
    PostMove(id, SDL_BUTTON_LMASK, toX, toY);
    PostButton(id, SDL_MOUSEBUTTONUP, toX, toY);
    return 1;
}

static void PostKey(Uint32 window, Uint32 type, SDL_Scancode scancode)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.key.windowID = window;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = type != SDL_KEYDOWN ? KMOD_NONE
                           : scancode == SDL_SCANCODE_LSHIFT ? KMOD_LSHIFT
                           : scancode == SDL_SCANCODE_LCTRL ? KMOD_LCTRL : KMOD_NONE;
    SDL_PushEvent(&event);
}

/* Types the text (UTF-8, at most 31 bytes); 1 when posted, 0 without a window. */
int GUIClicksType(const char* text)
{
    SDL_Window* window = PlayerWindow();
    if (window == NULL || text == NULL || SDL_strlen(text) >= SDL_TEXTINPUTEVENT_TEXT_SIZE)
        return 0;
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(window);
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    SDL_PushEvent(&event);
    return 1;
}

/* Presses (down not 0) or releases the left shift key; 1 when posted, 0 without a window. */
int GUIClicksShift(int down)
{
    SDL_Window* window = PlayerWindow();
    if (window == NULL)
        return 0;
    PostKey(SDL_GetWindowID(window), down ? SDL_KEYDOWN : SDL_KEYUP, SDL_SCANCODE_LSHIFT);
    return 1;
}

/* Presses and releases the key of the name ("Backspace", "Home", ...); 1 when posted, 0 without a
   window or for a name no key has. */
int GUIClicksKey(const char* name)
{
    SDL_Window* window = PlayerWindow();
    const SDL_Scancode scancode = name != NULL ? SDL_GetScancodeFromName(name) : SDL_SCANCODE_UNKNOWN;
    if (window == NULL || scancode == SDL_SCANCODE_UNKNOWN)
        return 0;
    PostKey(SDL_GetWindowID(window), SDL_KEYDOWN, scancode);
    PostKey(SDL_GetWindowID(window), SDL_KEYUP, scancode);
    return 1;
}

/* Presses (down not 0) or releases the left control key; 1 when posted, 0 without a window. */
int GUIClicksControl(int down)
{
    SDL_Window* window = PlayerWindow();
    if (window == NULL)
        return 0;
    PostKey(SDL_GetWindowID(window), down ? SDL_KEYDOWN : SDL_KEYUP, SDL_SCANCODE_LCTRL);
    return 1;
}
