/* A game's native plug-in that clicks the left mouse button at a point of the player's window:
   it posts the pointer's move and the button's press and release to the window's event queue,
   as the window system would. */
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

static void PostButton(Uint32 window, Uint32 type, int x, int y)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.button.windowID = window;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

/* 1 when the click was posted, 0 without a window. */
int GUIClicksClickAt(int x, int y)
{
    SDL_Window* window = PlayerWindow();
    if (window == NULL)
        return 0;
    const Uint32 id = SDL_GetWindowID(window);
    SDL_Event move;
    SDL_zero(move);
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = id;
    move.motion.x = x;
    move.motion.y = y;
    move.motion.xrel = 1;
    move.motion.yrel = 1;
    SDL_PushEvent(&move);
    PostButton(id, SDL_MOUSEBUTTONDOWN, x, y);
    PostButton(id, SDL_MOUSEBUTTONUP, x, y);
    return 1;
}
