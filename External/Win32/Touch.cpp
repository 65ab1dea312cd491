#include "External/Win32/Touch.h"

#include "External/Win32/Win32Errors.h"

#include <cstring>
#include <mutex>
#include <unordered_set>

struct Win32TouchInput
{
    std::vector<TOUCHINPUT> inputs;
};

namespace
{
std::mutex gMutex;
std::unordered_set<Win32TouchInput*>& Live()
{
    static std::unordered_set<Win32TouchInput*>* live = new std::unordered_set<Win32TouchInput*>();
    return *live;
}
} // namespace

BOOL RegisterTouchWindow(HWND window, ULONG)
{
    return window != nullptr;
}

HTOUCHINPUT MakeTouchInputHandle(const std::vector<TOUCHINPUT>& inputs)
{
    Win32TouchInput* input = new Win32TouchInput{ inputs };
    std::lock_guard<std::mutex> lock(gMutex);
    Live().insert(input);
    return input;
}

BOOL GetTouchInputInfo(HTOUCHINPUT input, UINT count, TOUCHINPUT* inputs, int size)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (Live().count(input) == 0 || inputs == nullptr || size != static_cast<int>(sizeof(TOUCHINPUT)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const size_t copied = count < input->inputs.size() ? count : input->inputs.size();
    std::memcpy(inputs, input->inputs.data(), copied * sizeof(TOUCHINPUT));
    return TRUE;
}

BOOL CloseTouchInputHandle(HTOUCHINPUT input)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (Live().erase(input) == 0)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete input;
    return TRUE;
}
