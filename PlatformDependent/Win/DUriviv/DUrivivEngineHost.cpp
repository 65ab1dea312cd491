#include "PlatformDependent/Win/DUriviv/DUrivivEngineHost.h"

#include "PlatformDependent/Win/Input/TouchMouseSynthesis.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/Screenshot.h"

#include <cstring>
#include <memory>

void DUrivivEngineHost::GetScreenSize(int& width, int& height)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    width = screen != nullptr ? screen->GetWidth() : 0;
    height = screen != nullptr ? screen->GetHeight() : 0;
}

void DUrivivEngineHost::SetWindowedResolution(int width, int height)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestResolution(width, height, false, 0);
}

bool DUrivivEngineHost::ReadBackScreen(int width, int height, uint8_t* pixels)
{
    if (!IsGfxDevice())
        return false;
    std::unique_ptr<Image> image(CaptureScreenshotImage(1));
    if (image == nullptr || image->GetWidth() != width || image->GetHeight() != height)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row)
        std::memcpy(pixels + row * rowBytes, image->GetImageData() + static_cast<size_t>(row) * image->GetRowBytes(), rowBytes);
    return true;
}

void DUrivivEngineHost::SetKeyState(int keyCode, bool pressed)
{
    if (InputManager* input = GetInputManager())
        input->SetKeyState(keyCode, pressed);
}

void DUrivivEngineHost::SetMouse(float x, float y, float deltaX, float deltaY)
{
    InputManager* input = GetInputManager();
    if (input == nullptr)
        return;
    input->SetMousePosition(Vector2f(x, y));
    input->SetMouseDelta(Vector2f(deltaX, deltaY));
    input->SetMouseScrollDelta(Vector2f(0.0f, 0.0f));
}

void DUrivivEngineHost::ResetInput()
{
    if (InputManager* input = GetInputManager())
    {
        input->ResetInputAxes();
        input->Reset();
    }
}

void DUrivivEngineHost::SendMouseEventsFromKeyState()
{
    ::SendMouseEventsFromKeyState(nullptr);
}
