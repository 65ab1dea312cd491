/*
 * Turns a message box call into an answer by the first of three ways that works: an installed
 * handler, an SDL box, or a line on the standard error with the default button as the answer.
 * Buttons gives the buttons of a type in order, and both the SDL box and DefaultMessageBoxAnswer
 * build on it, so the printed way answers as the Return key would. The handler and the
 * presentation are process-wide atomics.
 */
#include "External/Win32/MessageBox.h"

#include "External/Win32/Win32Text.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
DialogPresentation InitialPresentation()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0') ? kDialogsOnDisplay : kDialogsPrinted;
}

// -1 means not decided yet: the environment is read at the first GetDialogPresentation, unless a
// presentation was set before.
std::atomic<int> gPresentation{ -1 };
std::atomic<MessageBoxHandler> gHandler{ nullptr };

Uint32 SDLIconFlag(UINT type)
{
    switch (type & MB_ICONMASK)
    {
        case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
        case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
        default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

// The order matters: MB_DEFBUTTON2 and MB_DEFBUTTON3 count along it, and ShowOnDisplay looks at
// the last entry to place the Escape key.
std::vector<int> Buttons(UINT type)
{
    switch (type & MB_TYPEMASK)
    {
        case MB_OKCANCEL: return { IDOK, IDCANCEL };
        case MB_YESNOCANCEL: return { IDYES, IDNO, IDCANCEL };
        case MB_YESNO: return { IDYES, IDNO };
        case MB_RETRYCANCEL: return { IDRETRY, IDCANCEL };
        default: return { IDOK };
    }
}

const char* ButtonText(int id)
{
    switch (id)
    {
        case IDCANCEL: return "Cancel";
        case IDYES: return "Yes";
        case IDNO: return "No";
        case IDRETRY: return "Retry";
        default: return "OK";
    }
}

void Print(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

// The SDL box's answer, or 0 when SDL could not show it.
int ShowOnDisplay(const std::string& caption, const std::string& text, UINT type)
{
    const std::vector<int> ids = Buttons(type);
    std::vector<SDL_MessageBoxButtonData> buttons;
    const int defaultAnswer = DefaultMessageBoxAnswer(type);
    for (int id : ids)
    {
        Uint32 flags = id == defaultAnswer ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        // Escape picks Cancel, No in a Yes/No box, or a lone OK. With Yes, No and Cancel, No is
        // not last and Cancel alone gets the key.
        if (id == IDCANCEL || (id == IDNO && ids.back() == IDNO) || ids.size() == 1)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({ flags, id, ButtonText(id) });
    }
    const SDL_MessageBoxData data = { SDLIconFlag(type), nullptr, caption.c_str(), text.c_str(), static_cast<int>(buttons.size()),
                                      buttons.data(), nullptr };
    int answer = 0;
    // Button IDs start at 1, which leaves 0 free to mean that there is no answer.
    return SDL_ShowMessageBox(&data, &answer) == 0 && answer > 0 ? answer : 0;
}
} // namespace

void SetDialogPresentation(DialogPresentation presentation)
{
    gPresentation.store(presentation);
}

DialogPresentation GetDialogPresentation()
{
    int presentation = gPresentation.load();
    if (presentation < 0)
    {
        presentation = InitialPresentation();
        gPresentation.store(presentation);
    }
    return static_cast<DialogPresentation>(presentation);
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    gHandler.store(handler);
}

int DefaultMessageBoxAnswer(UINT type)
{
    const std::vector<int> ids = Buttons(type);
    const size_t index = (type & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : ((type & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0);
    // MB_YESNO with MB_DEFBUTTON2 gives index 1, IDNO; MB_DEFBUTTON3 there gives 2, past the end,
    // and falls back to IDYES.
    return ids[index < ids.size() ? index : 0];
}

void PresentText(const std::string& caption, const std::string& text, UINT iconType)
{
    if (GetDialogPresentation() == kDialogsOnDisplay && ShowOnDisplay(caption, text, (iconType & MB_ICONMASK) | MB_OK) != 0)
        return;
    Print(caption, text);
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    const std::u16string wideText = text != nullptr ? text : u"";
    const std::u16string wideCaption = caption != nullptr ? caption : u"Error";
    if (MessageBoxHandler handler = gHandler.load())
        return handler(owner, wideText, wideCaption, type);
    const std::string utf8Text = WideToUtf8String(wideText);
    const std::string utf8Caption = WideToUtf8String(wideCaption);
    if (GetDialogPresentation() == kDialogsOnDisplay)
    {
        const int answer = ShowOnDisplay(utf8Caption, utf8Text, type);
        if (answer != 0)
            return answer;
    }
    Print(utf8Caption, utf8Text);
    return DefaultMessageBoxAnswer(type);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // A null caption is passed on as null for MessageBoxW to put its default in.
    return MessageBoxW(owner, Utf8ToWideString(text).c_str(), caption != nullptr ? Utf8ToWideString(caption).c_str() : nullptr, type);
}
