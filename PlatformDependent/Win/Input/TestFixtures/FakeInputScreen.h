/*
 * Answers the screen questions from public fields, so a test changes the screen by assigning to a
 * field before the next call. The DPI is the exception, a constant 96.
 */
#pragma once

#include "PlatformDependent/Win/Input/InputScreen.h"

// A screen of fixed answers for the input layer's tests.
class FakeInputScreen : public InputScreen
{
public:
    HWND    GetWindow() const override                          { return window; }
    int     GetWidth() const override                           { return width; }
    int     GetHeight() const override                          { return height; }
    void    GetViewOrigin(int& x, int& y) const override        { x = originX; y = originY; }
    float   GetScaleX() const override                          { return scaleX; }
    float   GetScaleY() const override                          { return scaleY; }
    float   GetDPI() const override                             { return 96.0f; }
    bool    IsFullscreen() const override                       { return fullscreen; }
    bool    IsCursorInsideView() const override                 { return insideView; }

    HWND    window = nullptr;
    int     width = 400, height = 300;
    // With no offset and a scale of 1, client pixels equal rendered pixels, so tests need no
    // conversion until they change these.
    int     originX = 0, originY = 0;
    float   scaleX = 1.0f, scaleY = 1.0f;
    bool    fullscreen = false;
    bool    insideView = true;
};
