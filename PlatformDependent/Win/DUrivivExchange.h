#pragma once

#include <cstdint>

class DUrivivSharedMem;

// What the second-screen exchange needs of the engine, once a frame on the main thread: the
// screen, its read-back and the input manager's key and mouse state.
class DUrivivHost
{
public:
    virtual ~DUrivivHost() = default;
    virtual void    GetScreenSize(int& width, int& height) = 0;
    virtual void    SetWindowedResolution(int width, int height) = 0;   // the default refresh rate
    // Reads back the frame buffer from (0, 0) into 4-byte pixels; false when the device cannot.
    virtual bool    ReadBackScreen(int width, int height, uint8_t* pixels) = 0;
    virtual void    SetKeyState(int keyCode, bool pressed) = 0;
    virtual void    SetMouse(float x, float y, float deltaX, float deltaY) = 0;  // the scroll delta becomes 0
    virtual void    ResetInput() = 0;           // input axes reset, default axes restored
    virtual void    SendMouseEventsFromKeyState() = 0;
};

// The per-frame exchange with the companion: frame size requests, the frame, mouse and key
// events, input resets. Everything the companion wrote is checked before it is used: a frame
// size whose pixels exceed the block, key codes outside 0..569, mouse buttons outside 0..6 and
// unknown event kinds are ignored, and more than 32 key events count as 32.
class DUrivivExchange
{
public:
    enum { kLockTimeoutMilliseconds = 100 };
    enum { kKeyCodeCount = 570, kMouseButtonCount = 7, kFirstMouseKey = 323 };

    // False when the block's lock was not had in time (the frame is skipped) or the block is
    // not mapped.
    bool            Update(DUrivivSharedMem& block, DUrivivHost& host);

private:
    // The mouse position of the previous update, from which the delta is taken.
    float           m_MouseX = 0.0f;
    float           m_MouseY = 0.0f;
};
