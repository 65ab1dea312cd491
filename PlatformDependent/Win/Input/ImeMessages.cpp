#include "PlatformDependent/Win/Input/ImeMessages.h"

#include "External/Win32/InputMethod.h"
#include "External/Win32/Win32Text.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Input/InputLayer.h"
#include "PlatformDependent/Win/Input/InputScreen.h"
#include "PlatformDependent/Win/Input/WindowInputEvents.h"
#include "Runtime/Input/InputManager.h"

#include <string>

namespace
{
const LONG kCandidateOffset = 30;

std::u16string CompositionString(HIMC context, DWORD index)
{
    const LONG bytes = ImmGetCompositionStringW(context, index, nullptr, 0);
    if (bytes <= 0)
        return std::u16string();
    std::u16string text(static_cast<size_t>(bytes) / sizeof(WCHAR), u'\0');
    const LONG read = ImmGetCompositionStringW(context, index, &text[0], static_cast<DWORD>(bytes));
    text.resize(read > 0 ? static_cast<size_t>(read) / sizeof(WCHAR) : 0);
    return text;
}

// Each unit becomes a typed character and a character event, in order.
void TypeUnits(HWND window, const std::u16string& units)
{
    for (char16_t unit : units)
    {
        QueueWindowInputEvent(window, WM_CHAR, unit, 0);
        AppendTypedCharacter(unit);
    }
}

bool Handle(HWND window, HIMC context, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, InputManager& manager)
{
    switch (message)
    {
        case WM_IME_STARTCOMPOSITION:
            // The game draws the composition itself.
            result = 0;
            return true;
        case WM_IME_COMPOSITION:
        {
            const std::u16string composition = CompositionString(context, GCS_COMPSTR);
            if (!composition.empty())
                manager.SetCompositionString(WideToUtf8String(composition).c_str());
            if ((static_cast<DWORD>(lParam) & GCS_RESULTSTR) != 0)
                TypeUnits(window, CompositionString(context, GCS_RESULTSTR));
            result = 0;
            return true;
        }
        case WM_IME_ENDCOMPOSITION:
            manager.SetCompositionString("");
            return false;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        {
            const std::u16string composition = CompositionString(context, GCS_COMPSTR);
            if (composition.empty())
                return false;
            TypeUnits(window, composition);
            ImmSetOpenStatus(context, FALSE);
            ImmSetCompositionStringW(context, SCS_SETSTR, u"", 0, nullptr, 0);
            // No end-of-composition message follows here, so the text shown as composing goes now.
            manager.SetCompositionString("");
            return false;
        }
        case WM_IME_NOTIFY:
        {
            if (wParam == IMN_SETCONVERSIONMODE)
            {
                DWORD conversion = 0;
                DWORD sentence = 0;
                if (ImmGetConversionStatus(context, &conversion, &sentence))
                    manager.SetIMEIsSelected((conversion & IME_CMODE_NATIVE) != 0);
            }
            const InputScreen* screen = GetInputScreen();
            const bool candidate = wParam == IMN_CHANGECANDIDATE || wParam == IMN_CLOSECANDIDATE || wParam == IMN_OPENCANDIDATE;
            if (screen != nullptr && screen->IsFullscreen() && candidate)
            {
                result = 0;
                return true;
            }
            return false;
        }
        case WM_IME_REQUEST:
        {
            if (wParam != IMR_QUERYCHARPOSITION || lParam == 0)
                return false;
            IMECHARPOSITION* position = reinterpret_cast<IMECHARPOSITION*>(lParam);
            RECT rect = {};
            GetWindowRect(window, &rect);
            position->pt.x = static_cast<LONG>(manager.GetCompositionCursorPos().x) + rect.left;
            position->pt.y = static_cast<LONG>(manager.GetCompositionCursorPos().y) + rect.top + kCandidateOffset;
            result = 1;
            return true;
        }
        default:
            return false;
    }
}
} // namespace

bool HandleImeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    InputManager* manager = GetInputManager();
    if (manager == nullptr)
        return false;
    HIMC context = ImmGetContext(window);
    if (context == nullptr)
    {
        ImmAssociateContextEx(window, nullptr, IACE_DEFAULT);
        context = ImmGetContext(window);
    }
    const bool handled = Handle(window, context, message, wParam, lParam, result, *manager);
    ImmReleaseContext(window, context);
    return handled;
}
