#pragma once

#include "PlatformDependent/Win/DUrivivExchange.h"

// The engine behind the second-screen exchange: the screen manager's size and resolution
// requests, the screen's read-back, and the input manager's keys and mouse.
class DUrivivEngineHost : public DUrivivHost
{
public:
    void    GetScreenSize(int& width, int& height) override;
    void    SetWindowedResolution(int width, int height) override;
    bool    ReadBackScreen(int width, int height, uint8_t* pixels) override;
    void    SetKeyState(int keyCode, bool pressed) override;
    void    SetMouse(float x, float y, float deltaX, float deltaY) override;
    void    ResetInput() override;
    void    SendMouseEventsFromKeyState() override;
};
