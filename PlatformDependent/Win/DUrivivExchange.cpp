#include "PlatformDependent/Win/DUrivivExchange.h"

#include "PlatformDependent/Win/DUrivivSharedMem.h"

namespace
{
const int kMaxFrameSide = 16384;

// A size the block can hold: positive sides, at most 16,384, pixels within the capacity.
bool FitsBlock(int width, int height, size_t capacity)
{
    return width > 0 && height > 0 && width <= kMaxFrameSide && height <= kMaxFrameSide &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 <= capacity;
}
} // namespace

bool DUrivivExchange::Update(DUrivivSharedMem& block, DUrivivHost& host)
{
    if (!block.IsMapped())
        return false;
    int screenWidth = 0;
    int screenHeight = 0;
    host.GetScreenSize(screenWidth, screenHeight);
    if (!block.Lock(kLockTimeoutMilliseconds))
        return false;

    const int wantedWidth = block.ReadInt(kDUrivivWidth);
    const int wantedHeight = block.ReadInt(kDUrivivHeight);
    const size_t capacity = block.GetPixelCapacity();
    if (FitsBlock(wantedWidth, wantedHeight, capacity) && (wantedWidth != screenWidth || wantedHeight != screenHeight))
        host.SetWindowedResolution(wantedWidth, wantedHeight);
    else if (FitsBlock(screenWidth, screenHeight, capacity) && host.ReadBackScreen(screenWidth, screenHeight, block.GetPixels()))
    {
        uint8_t* pixels = block.GetPixels();
        const size_t bytes = static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight) * 4;
        for (size_t alpha = 3; alpha < bytes; alpha += 4)
            pixels[alpha] = 255;
    }

    const int button = block.ReadInt(kDUrivivMouseButton);
    const int buttonEvent = block.ReadInt(kDUrivivMouseButtonEvent);
    if ((buttonEvent == 0 || buttonEvent == 1) && button >= 0 && button < kMouseButtonCount)
        host.SetKeyState(kFirstMouseKey + button, buttonEvent == 0);

    int count = block.ReadInt(kDUrivivKeyEventCount);
    count = count < 0 ? 0 : (count > kDUrivivMaxKeyEvents ? kDUrivivMaxKeyEvents : count);
    for (int i = 0; i < count; ++i)
    {
        const int key = block.ReadInt(kDUrivivKeyCodes + 4 * static_cast<size_t>(i));
        const int kind = block.ReadInt(kDUrivivKeyEventKinds + 4 * static_cast<size_t>(i));
        if (key < 0 || key >= kKeyCodeCount || (kind != 4 && kind != 5))
            continue;
        host.SetKeyState(key, kind == 4);
    }
    block.WriteInt(kDUrivivKeyEventCount, 0);

    const float x = static_cast<float>(block.ReadInt(kDUrivivMouseX));
    const float y = static_cast<float>(block.ReadInt(kDUrivivMouseY));
    host.SetMouse(x, y, x - m_MouseX, y - m_MouseY);
    m_MouseX = x;
    m_MouseY = y;

    if (block.ReadInt(kDUrivivResetRequest) != 0)
    {
        host.ResetInput();
        block.WriteInt(kDUrivivMouseButtonEvent, 2);
        block.WriteInt(kDUrivivKeyEventCount, 0);
        block.WriteInt(kDUrivivResetRequest, 0);
    }
    host.SendMouseEventsFromKeyState();
    block.Unlock();
    return true;
}
