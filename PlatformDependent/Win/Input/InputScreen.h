#pragma once

#include "External/Win32/Win32Types.h"

// What the input layer reads of the screen manager: the rendering size, where the rendered image
// sits in the window and how window pixels scale to rendered ones, and the window state. The
// player installs the screen manager's answers at start-up; without them the input layer sees no
// window and a 0 x 0 screen.

class InputScreen
{
public:
    virtual ~InputScreen() {}
    virtual HWND    GetWindow() const = 0;
    virtual int     GetWidth() const = 0;                   // the rendering size
    virtual int     GetHeight() const = 0;
    virtual void    GetViewOrigin(int& x, int& y) const = 0; // of the rendered image in the client area
    virtual float   GetScaleX() const = 0;                  // window pixels to rendered pixels
    virtual float   GetScaleY() const = 0;
    virtual float   GetDPI() const = 0;
    virtual bool    IsFullscreen() const = 0;
    virtual bool    IsCursorInsideView() const = 0;
};

void            SetInputScreen(InputScreen* screen);    // not owned; null removes it
InputScreen*    GetInputScreen();                       // null when none is installed
